/*
 * Polls the TCP counters of one database connection from a background thread and shuts the socket
 * down when sent data goes unanswered for longer than the limit. Until opened() has stored the
 * driver's own descriptor, the socket comes from the connect capture; once stored, the driver's
 * takes precedence. The mutex and condition variable serve only to stop the thread: the destructor
 * sets the flag, wakes it and joins it.
 */
#include "platform/StalledServerGuard.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <libpq-fe.h>

#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstddef>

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
    // A kernel with a shorter tcp_info reports the smaller length in size, so the byte counter is
    // used only when it lies wholly within what was returned.
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || size < sizeof info.tcpi_bytes_received
        || offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received > size)
        return false;
    traffic.received = info.tcpi_bytes_received;
    traffic.sinceSent = info.tcpi_last_data_sent;
    traffic.sinceReceived = info.tcpi_last_data_recv;
    return true;
}

StalledServerGuard::StalledServerGuard(const QString& host, int port, int limitMilliseconds)
    : m_limit(std::max(1, limitMilliseconds))
    , m_capture(host, port)
{
    m_watcher = std::thread([this] { watch(); });
}

StalledServerGuard::~StalledServerGuard()
{
    if (!m_watcher.joinable())
        return;
    {
        // Set under the lock, so the watcher cannot test the flag and then go to sleep between the
        // change and the notification.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stopRequested.notify_all();
    m_watcher.join();
}

void StalledServerGuard::opened(const QSqlDatabase& db)
{
    // Has to run on the thread that made the guard, because the capture is registered per thread.
    m_capture.stop();
    const int own = socketOf(db);
    if (own >= 0)
        m_socket.store(own, std::memory_order_release);
}

int StalledServerGuard::watchedSocket() const
{
    const int own = m_socket.load(std::memory_order_acquire);
    return own >= 0 ? own : m_capture.socket();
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
        const int socket = watchedSocket();
        Traffic now;
        if (socket < 0 || !traffic(socket, now))
            continue;
        // New bytes or a different socket end the current wait; the next test may start a fresh
        // one.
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
            // Back-dated to the send: data that went out 30 ms ago starts the wait 30 ms ago.
            // Later sends without an answer leave this start alone.
            waitingSince = Clock::now() - std::chrono::milliseconds(now.sinceSent);
        }
        if (waiting && Clock::now() - waitingSince > std::chrono::milliseconds(m_limit)) {
            end(socket);
            return;
        }
    }
}
