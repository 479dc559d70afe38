#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

// A TCP peer on 127.0.0.1 that takes a login as a PostgreSQL or MariaDB
// server would, with any user and password, and then answers nothing more:
// what a server does that stalls after the login. It serves one connection
// after another until it is destroyed; a connection the client has not ended
// after QuietMilliseconds it ends itself, so a client without a limit of its
// own comes back with some other failure instead of holding the test.
class SilentServerPeer
{
public:
    enum Kind { PostgreSQL, MariaDB };

    SilentServerPeer(Kind kind, int quietMilliseconds);
    ~SilentServerPeer();
    SilentServerPeer(const SilentServerPeer&) = delete;
    SilentServerPeer& operator=(const SilentServerPeer&) = delete;

    int port() const { return m_port; }
    // Stops serving; the counts below are final after it.
    void stop();
    // Logins it accepted, and how many of those the client ended itself.
    int loginsAccepted() const { return m_logins; }
    int connectionsEndedByClient() const { return m_endedByClient; }

private:
    void serve();
    bool login(int client);
    bool postgresLogin(int client);
    bool mariaDbLogin(int client);
    // Reads until the client ends the connection or the peer is stopped.
    void stayQuiet(int client);
    bool readExactly(int client, char* data, int size);
    // Whether Socket became readable before the peer was stopped.
    bool waitReadable(int socket, int milliseconds = -1);

    Kind m_kind;
    int m_quiet;
    int m_listener = -1;
    int m_port = 0;
    int m_stopPipe[2] = {-1, -1};
    std::atomic<int> m_logins{0};
    std::atomic<int> m_endedByClient{0};
    std::thread m_thread;
};
