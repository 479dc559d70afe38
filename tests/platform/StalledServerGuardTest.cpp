// The guard against a server that goes silent ends only the connection it
// guards: the socket its own thread connected to that server, no other.

#include "platform/StalledServerGuard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A server on 127.0.0.1 that takes connections and says nothing.
class QuietServer
{
public:
    QuietServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(m_listener, 4) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~QuietServer() { ::close(m_listener); }
    int port() const { return m_port; }
    int accept() const { return ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC); }

private:
    int m_listener = -1;
    int m_port = 0;
};

// A client socket connected to Port that has sent a request.
int connectAndAsk(int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::send(client, "?", 1, 0) != 1) {
        ::close(client);
        return -1;
    }
    return client;
}

// Whether the client ended the connection within WaitMs (the server reads
// the end of the stream).
bool endedWithin(int accepted, int waitMs)
{
    char request = 0;
    if (::recv(accepted, &request, 1, 0) != 1)
        return true;
    pollfd end{accepted, POLLIN, 0};
    return ::poll(&end, 1, waitMs) == 1 && ::recv(accepted, &request, 1, 0) == 0;
}

} // namespace

TEST(StalledServerGuard, EndsOnlyTheSocketItsOwnThreadConnectedToTheGuardedServer)
{
    constexpr int Limit = 200;
    // Long enough for the guard to have ended a socket it watched many times over.
    constexpr int Wait = 8 * Limit;
    const struct {
        const char* name;
        bool ownThread;
        bool guardedServer;
        bool ended;
    } cases[] = {
        {"the connection the guard's own thread made to the server", true, true, true},
        {"another thread's connection to the same server, such as a later connection's", false, true, false},
        {"the guard's thread's connection to another server", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuietServer guarded;
        QuietServer other;
        ASSERT_GT(guarded.port(), 0);
        ASSERT_GT(other.port(), 0);
        auto guard = std::make_unique<StalledServerGuard>("127.0.0.1", guarded.port(), Limit);
        const int port = c.guardedServer ? guarded.port() : other.port();
        int client = -1;
        if (c.ownThread)
            client = connectAndAsk(port);
        else
            std::thread([&] { client = connectAndAsk(port); }).join();
        ASSERT_GE(client, 0);
        const int accepted = (c.guardedServer ? guarded : other).accept();
        ASSERT_GE(accepted, 0);
        EXPECT_EQ(endedWithin(accepted, Wait), c.ended);
        EXPECT_EQ(guard->hasEndedConnection(), c.ended);
        guard.reset();   // before the socket it may watch is closed
        ::close(accepted);
        ::close(client);
    }
}
