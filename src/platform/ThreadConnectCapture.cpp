/*
 * Stands in for the C library's connect() to note which socket a thread connects to a chosen host
 * and port. A capture resolves the host in its constructor and then puts itself at the head of a
 * thread-local list linked through m_previous. The wrapper makes the real call first and passes
 * successful or pending connects to connected(), which offers them to each capture in the list.
 * The noted socket is atomic, so another thread can read it.
 */
#include "platform/ThreadConnectCapture.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace {

// The capture running on this thread, if any.
thread_local ThreadConnectCapture* runningCapture = nullptr;

using ConnectFunction = int (*)(int, const sockaddr*, socklen_t);

ConnectFunction systemConnect()
{
    // RTLD_NEXT finds the definition that follows this one in the search order, where an ordinary
    // lookup could return the wrapper itself and recurse without end.
    static const ConnectFunction next = reinterpret_cast<ConnectFunction>(::dlsym(RTLD_NEXT, "connect"));
    return next;
}

} // namespace

// Every library of the program connects through this one, so a driver's own
// socket is known the moment the driver makes it; it passes the call on
// unchanged.
extern "C" int connect(int socket, const sockaddr* address, socklen_t size)
{
    const ConnectFunction next = systemConnect();
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    const int result = next(socket, address, size);
    if (runningCapture) {
        // The caller reads errno to interpret the result, so whatever the bookkeeping does to it
        // is undone below.
        const int savedError = errno;
        // A non-blocking connect reports EINPROGRESS while the handshake is still under way, and
        // its socket is wanted too.
        if (result == 0 || savedError == EINPROGRESS)
            ThreadConnectCapture::connected(socket, address, size);
        errno = savedError;
    }
    return result;
}

ThreadConnectCapture::ThreadConnectCapture(const QString& host, int port)
    : m_port(port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // When the lookup fails the list stays empty, no peer matches and socket() remains -1.
    if (!host.isEmpty() && ::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) == 0) {
        for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
            Address address;
            address.family = entry->ai_family;
            if (entry->ai_family == AF_INET)
                std::memcpy(address.bytes, &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, 4);
            else if (entry->ai_family == AF_INET6)
                std::memcpy(address.bytes, &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr, 16);
            else
                continue;
            m_addresses.push_back(address);
        }
        ::freeaddrinfo(found);
    }
    // Registered after the lookup, so connects made by getaddrinfo() on this thread are not
    // offered to this capture.
    m_previous = runningCapture;
    runningCapture = this;
    m_running = true;
}

ThreadConnectCapture::~ThreadConnectCapture()
{
    // Does nothing after an explicit stop(). Otherwise it must run on the constructing thread,
    // whose list holds this capture.
    stop();
}

void ThreadConnectCapture::stop()
{
    // Captures end in the reverse order they began on their thread.
    if (!m_running || runningCapture != this)
        return;
    runningCapture = m_previous;
    m_running = false;
}

void ThreadConnectCapture::connected(int socket, const void* address, unsigned size)
{
    // The walk goes on after a match, so nested captures of the same server each learn the socket;
    // a later connect replaces an earlier one.
    for (ThreadConnectCapture* capture = runningCapture; capture; capture = capture->m_previous) {
        if (capture->isServer(address, size))
            capture->m_socket.store(socket, std::memory_order_release);
    }
}

bool ThreadConnectCapture::isServer(const void* address, unsigned size) const
{
    const auto* generic = static_cast<const sockaddr*>(address);
    if (!address || size < sizeof(sa_family_t))
        return false;
    Address peer;
    int port = 0;
    if (generic->sa_family == AF_INET && size >= sizeof(sockaddr_in)) {
        const auto* v4 = static_cast<const sockaddr_in*>(address);
        peer.family = AF_INET;
        std::memcpy(peer.bytes, &v4->sin_addr, 4);
        port = ntohs(v4->sin_port);
    } else if (generic->sa_family == AF_INET6 && size >= sizeof(sockaddr_in6)) {
        const auto* v6 = static_cast<const sockaddr_in6*>(address);
        port = ntohs(v6->sin6_port);
        // An IPv4 server reached over an IPv6 socket.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            // The last 4 of the 16 bytes hold the IPv4 address, so the peer can match an entry
            // stored as AF_INET.
            peer.family = AF_INET;
            std::memcpy(peer.bytes, v6->sin6_addr.s6_addr + 12, 4);
        } else {
            peer.family = AF_INET6;
            std::memcpy(peer.bytes, &v6->sin6_addr, 16);
        }
    } else {
        return false;
    }
    if (port != m_port)
        return false;
    for (const Address& server : m_addresses) {
        if (server.family == peer.family && std::memcmp(server.bytes, peer.bytes, peer.family == AF_INET ? 4 : 16) == 0)
            return true;
    }
    return false;
}
