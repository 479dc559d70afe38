#pragma once

#include <QString>

#include <atomic>
#include <vector>

// Tells which socket the calling thread connects to one server while the
// capture lives: the socket a database driver makes inside its open(), which
// the driver hands out only once open() has returned. Connects of other
// threads, and this thread's to other addresses or ports, are not looked at.
class ThreadConnectCapture
{
public:
    // Host is a name or an address; the server's addresses are looked up once.
    ThreadConnectCapture(const QString& host, int port);
    ~ThreadConnectCapture();
    ThreadConnectCapture(const ThreadConnectCapture&) = delete;
    ThreadConnectCapture& operator=(const ThreadConnectCapture&) = delete;

    // The last socket this thread connected to the server, or -1. Safe to
    // read from any thread.
    int socket() const { return m_socket.load(std::memory_order_acquire); }
    // Stops looking at this thread's connects; socket() keeps its answer.
    void stop();

    // Called for each connect of a thread with a capture running.
    static void connected(int socket, const void* address, unsigned size);

private:
    bool isServer(const void* address, unsigned size) const;

    struct Address
    {
        int family = 0;
        unsigned char bytes[16] = {};
    };
    std::vector<Address> m_addresses;
    int m_port = 0;
    ThreadConnectCapture* m_previous = nullptr;
    bool m_running = false;
    std::atomic<int> m_socket{-1};
};
