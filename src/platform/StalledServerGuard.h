#pragma once

#include "platform/ThreadConnectCapture.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QSqlDatabase;
class QString;

// Ends a connection whose server took the login and then stopped answering.
// A server-side statement limit cannot stop a server that says nothing, and
// the driver would wait in its read for ever: a thread watches the socket and,
// when a request has had no answer for longer than the limit, shuts the socket
// down so the waiting read ends with an error.
//
// Made before open() on the thread that opens the connection, as the driver
// runs statements of its own while opening: until opened(), the guard watches
// the socket this thread connects to the server's host and port, and no
// other. Then the driver's own socket takes over where the driver gives it
// (QPSQL). Connections over TCP only.
// Destroy it before the connection is closed: the socket number may be reused.
class StalledServerGuard
{
public:
    StalledServerGuard(const QString& host, int port, int limitMilliseconds);
    ~StalledServerGuard();
    StalledServerGuard(const StalledServerGuard&) = delete;
    StalledServerGuard& operator=(const StalledServerGuard&) = delete;

    // open() has returned, opened or not: this thread's later connects are
    // none of the guard's business.
    void opened(const QSqlDatabase& db);
    // Whether the guard ended a connection because its server did not answer.
    bool hasEndedConnection() const { return m_ended; }

    // The socket of an open connection whose driver gives one, or -1.
    static int socketOf(const QSqlDatabase& db);
    // What a TCP socket tells of its traffic.
    struct Traffic
    {
        unsigned long long received = 0;   // bytes
        unsigned sinceSent = 0;            // milliseconds since data last went out
        unsigned sinceReceived = 0;        // and since data last came in
    };
    // False when the socket tells nothing.
    static bool traffic(int socket, Traffic& traffic);

private:
    void watch();
    // The connection's socket as far as known, or -1.
    int watchedSocket() const;
    void end(int socket);

    const int m_limit;
    ThreadConnectCapture m_capture;
    std::atomic<int> m_socket{-1};   // the driver's own, once it gives it
    std::atomic<bool> m_ended{false};
    std::mutex m_mutex;
    std::condition_variable m_stopRequested;
    bool m_stopping = false;
    std::thread m_watcher;
};
