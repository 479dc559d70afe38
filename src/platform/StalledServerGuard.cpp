#include "platform/StalledServerGuard.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstddef>

namespace {

constexpr int PostgreSqlPort = 5432;

std::set<int> openDescriptors()
{
    std::set<int> descriptors;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
        descriptors.insert(name.toInt());
    return descriptors;
}

// The remote port of a TCP socket, or 0.
int peerPort(int descriptor)
{
    struct stat status{};
    if (fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode))
        return 0;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

} // namespace

int StalledServerGuard::socketOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || db.driverName() != QLatin1String("QPSQL") || !db.driver())
        return -1;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "PGconn*") != 0)
        return -1;
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    return connection ? PQsocket(connection) : -1;
}

bool StalledServerGuard::traffic(int socket, Traffic& traffic)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || size < sizeof info.tcpi_bytes_received
        || offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received > size)
        return false;
    traffic.received = info.tcpi_bytes_received;
    traffic.sinceSent = info.tcpi_last_data_sent;
    traffic.sinceReceived = info.tcpi_last_data_recv;
    return true;
}

StalledServerGuard::StalledServerGuard(const QSqlDatabase& db, int limitMilliseconds)
    : m_limit(std::max(1, limitMilliseconds))
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return;
    m_port = db.port() > 0 ? db.port() : PostgreSqlPort;
    m_earlierDescriptors = openDescriptors();
    m_watcher = std::thread([this] { watch(); });
}

StalledServerGuard::~StalledServerGuard()
{
    if (!m_watcher.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stopRequested.notify_all();
    m_watcher.join();
}

void StalledServerGuard::opened(const QSqlDatabase& db)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_socket = socketOf(db);
    m_opened = true;
}

int StalledServerGuard::newServerSocket() const
{
    for (int descriptor : openDescriptors()) {
        if (m_earlierDescriptors.count(descriptor) == 0 && peerPort(descriptor) == m_port)
            return descriptor;
    }
    return -1;
}

void StalledServerGuard::end(int socket)
{
    m_ended = true;
    // The blocked read sees the end of the stream; the descriptor stays the
    // driver's to close.
    ::shutdown(socket, SHUT_RDWR);
}

void StalledServerGuard::watch()
{
    using Clock = std::chrono::steady_clock;
    // Looks often enough that the connection ends close to the limit.
    const auto period = std::chrono::milliseconds(std::clamp(m_limit / 8, 50, 1000));
    int watched = -1;
    unsigned long long answered = 0;
    bool waiting = false;
    Clock::time_point waitingSince;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopRequested.wait_for(lock, period, [this] { return m_stopping; })) {
        const int socket = m_opened ? int(m_socket) : newServerSocket();
        Traffic now;
        if (socket < 0 || !traffic(socket, now))
            continue;
        if (socket != watched || now.received != answered) {
            watched = socket;
            answered = now.received;
            waiting = false;
        }
        // A request is awaited when data went out no earlier than the last
        // that came in (the kernel's clock may give both the same tick), and
        // nothing has come in since.
        if (!waiting && now.sinceSent <= now.sinceReceived) {
            waiting = true;
            waitingSince = Clock::now() - std::chrono::milliseconds(now.sinceSent);
        }
        if (waiting && Clock::now() - waitingSince > std::chrono::milliseconds(m_limit)) {
            end(socket);
            return;
        }
    }
}
