#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

class QSqlDatabase;

// Ends a connection whose server took the login and then stopped answering.
// A server-side statement limit cannot stop a server that says nothing, and
// the driver would wait in its read for ever: a thread watches the socket and,
// when a request has had no answer for longer than the limit, shuts the socket
// down so the waiting read ends with an error.
//
// Made before open(), as the driver runs statements of its own while opening:
// until opened() names the connection's socket, the guard watches the sockets
// to the server's port that appeared since it was made. Watches PostgreSQL
// connections (QPSQL) over TCP; on any other connection it does nothing.
// Destroy it before the connection is closed: the socket number may be reused.
class StalledServerGuard
{
public:
    StalledServerGuard(const QSqlDatabase& db, int limitMilliseconds);
    ~StalledServerGuard();
    StalledServerGuard(const StalledServerGuard&) = delete;
    StalledServerGuard& operator=(const StalledServerGuard&) = delete;

    // The connection is open: watch its own socket from now on.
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
    // A socket to the server opened since the guard was made, or -1.
    int newServerSocket() const;
    void end(int socket);

    const int m_limit;
    int m_port = 0;
    std::set<int> m_earlierDescriptors;
    std::atomic<int> m_socket{-1};
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_ended{false};
    std::mutex m_mutex;
    std::condition_variable m_stopRequested;
    bool m_stopping = false;
    std::thread m_watcher;
};
