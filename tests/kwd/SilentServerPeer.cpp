/*
 * Plays a database server on the loopback address that completes a PostgreSQL or MariaDB login and
 * then never answers again. The constructor opens the listening socket and starts a thread, which
 * serves one client at a time: accept, login, then read and drop what arrives until the client
 * leaves or stays silent too long. Each wait for input goes through waitReadable, which also
 * watches a pipe, so that stop can end the thread with a single byte. The small functions at the
 * top build the replies byte by byte.
 */
#include "SilentServerPeer.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed connection
// an error return; otherwise SIGPIPE could end the whole test program.
bool sendAll(int socket, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The lowest byte comes first: 300 with size 3 gives 2c 01 00. Bits that do not fit into size
// bytes are dropped.
QByteArray littleEndian(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

// A PostgreSQL backend message: type, length, body.
QByteArray pgMessage(char type, const QByteArray& body)
{
    // The length counts its own four bytes but not the type byte, so the one-byte body of 'Z' is
    // sent with length 5.
    return type + bigEndian32(quint32(body.size() + 4)) + body;
}

QByteArray pgParameter(const char* name, const char* value)
{
    return pgMessage('S', QByteArray(name) + '\0' + QByteArray(value) + '\0');
}

// A MariaDB packet: three length bytes, the sequence number, the payload.
QByteArray mariaPacket(quint8 sequence, const QByteArray& payload)
{
    // Unlike in the PostgreSQL message, the length covers the payload only and not the four bytes
    // before it.
    return littleEndian(quint32(payload.size()), 3) + char(sequence) + payload;
}

} // namespace

SilentServerPeer::SilentServerPeer(Kind kind, int quietMilliseconds)
    : m_kind(kind)
    , m_quiet(quietMilliseconds)
{
    if (::pipe(m_stopPipe) != 0)
        return;
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one, and getsockname reads it back. The
    // socket already listens when the thread starts, so a client may connect as soon as the
    // constructor returns.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 4) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

void SilentServerPeer::stop()
{
    // The byte is never read, so the pipe stays readable and each later wait sees it as well. A
    // second call does nothing, because the thread is no longer joinable.
    if (m_stopPipe[1] >= 0 && m_thread.joinable())
        (void)::write(m_stopPipe[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
}

SilentServerPeer::~SilentServerPeer()
{
    // The thread has to end before the descriptors are closed, since it polls them.
    stop();
    for (int fd : {m_listener, m_stopPipe[0], m_stopPipe[1]})
        if (fd >= 0)
            ::close(fd);
}

// True when the socket has data, has ended or has failed, even if the stop byte is there too.
// False on a timeout, on a poll error, or when only the stop byte is waiting. A negative time
// means no limit.
bool SilentServerPeer::waitReadable(int socket, int milliseconds)
{
    pollfd fds[2] = {{socket, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    if (::poll(fds, 2, milliseconds) <= 0)
        return false;
    // What the client sent, or its end, is still read when the peer stops.
    return fds[0].revents & (POLLIN | POLLHUP | POLLERR);
}

void SilentServerPeer::serve()
{
    while (waitReadable(m_listener)) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        if (login(client)) {
            // Counted before the quiet phase, so the number is up to date while the client is
            // still connected.
            ++m_logins;
            stayQuiet(client);
        }
        ::close(client);
    }
}

bool SilentServerPeer::login(int client)
{
    return m_kind == PostgreSQL ? postgresLogin(client) : mariaDbLogin(client);
}

// TCP may deliver a message in pieces, so this collects until size bytes are there. Waiting before
// each recv lets stop interrupt a client that sends only half a message.
bool SilentServerPeer::readExactly(int client, char* data, int size)
{
    int done = 0;
    while (done < size) {
        if (!waitReadable(client))
            return false;
        const ssize_t n = ::recv(client, data + done, size_t(size - done), 0);
        if (n <= 0)
            return false;
        done += int(n);
    }
    return true;
}

bool SilentServerPeer::postgresLogin(int client)
{
    constexpr quint32 sslRequest = 80877103;
    constexpr quint32 gssRequest = 80877104;
    constexpr quint32 protocol3 = 196608;
    for (;;) {
        char header[8];
        if (!readExactly(client, header, 8))
            return false;
        const quint32 length = qFromBigEndian<quint32>(header);
        const quint32 code = qFromBigEndian<quint32>(header + 4);
        // The length includes the eight bytes already read. A smaller value would wrap around in
        // the subtraction below, and the upper limit bounds the memory taken for the rest.
        if (length < 8 || length > 10000)
            return false;
        QByteArray rest(int(length - 8), '\0');
        if (!readExactly(client, rest.data(), rest.size()))
            return false;
        if (code == sslRequest || code == gssRequest) {
            // A request for encryption is declined with a single bare byte, not a full message.
            // The client may then go on unencrypted on the same connection, so the loop reads the
            // next header.
            if (!sendAll(client, "N"))
                return false;
            continue;
        }
        if (code != protocol3)
            return false;
        // Trust: no password asked for.
        return sendAll(client, pgMessage('R', bigEndian32(0)) + pgParameter("server_version", "15.4")
                                   + pgParameter("server_encoding", "UTF8") + pgParameter("client_encoding", "UTF8")
                                   + pgParameter("standard_conforming_strings", "on")
                                   + pgParameter("integer_datetimes", "on") + pgParameter("DateStyle", "ISO, MDY")
                                   + pgMessage('K', bigEndian32(4242) + bigEndian32(1))
                                   + pgMessage('Z', QByteArray("I")));
    }
}

bool SilentServerPeer::mariaDbLogin(int client)
{
    // Long password, found rows, long flag, connect with db, protocol 4.1,
    // transactions, secure connection, multi results, plugin authentication.
    constexpr quint32 capabilities = 0x1 | 0x2 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x20000 | 0x40000 | 0x80000;
    const QByteArray scramble("abcdefghijklmnopqrst");
    QByteArray greeting;
    greeting += char(10);
    greeting += QByteArray("5.5.5-10.11.6-MariaDB") + '\0';
    greeting += littleEndian(7, 4);
    greeting += scramble.left(8) + '\0';
    // The capabilities travel in two halves: 0xea20f gives a20f here and 000e after the status.
    greeting += littleEndian(capabilities & 0xffff, 2);
    greeting += char(45);                                   // utf8mb4
    greeting += littleEndian(0x0002, 2);                    // autocommit
    greeting += littleEndian(capabilities >> 16, 2);
    // The scramble's 20 characters are split into 8 and 12, but the length given here is for the
    // whole, with its closing zero: 21.
    greeting += char(scramble.size() + 1);
    greeting += QByteArray(10, '\0');
    greeting += scramble.mid(8) + '\0';
    greeting += QByteArray("mysql_native_password") + '\0';
    if (!sendAll(client, mariaPacket(0, greeting)))
        return false;
    char header[4];
    if (!readExactly(client, header, 4))
        return false;
    // The casts to quint8 keep a byte above 127 from turning negative and spoiling the sum.
    const int length = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
    QByteArray response(length, '\0');
    if (!readExactly(client, response.data(), length))
        return false;
    // Any password is taken: an OK packet.
    const QByteArray ok = QByteArray(1, '\0') + char(0) + char(0) + littleEndian(0x0002, 2) + littleEndian(0, 2);
    // The reply takes the number after the client's: greeting 0, response 1, OK 2.
    return sendAll(client, mariaPacket(quint8(header[3]) + 1, ok));
}

void SilentServerPeer::stayQuiet(int client)
{
    char buffer[4096];
    // The time limit starts afresh with each arrival, so it measures silence and not the length of
    // the connection. Running out of time, or being stopped, leaves the loop without raising
    // m_endedByClient.
    while (waitReadable(client, m_quiet)) {
        if (::recv(client, buffer, sizeof buffer, 0) <= 0) {
            ++m_endedByClient;
            return;
        }
    }
}
