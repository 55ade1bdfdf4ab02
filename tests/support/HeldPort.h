#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A port on 127.0.0.1 in front of a server's port: connections wait in the kernel's backlog,
// the client getting no word from the server, until release(); from then on each is relayed
// to the server, until hold() again. Shows what a client does before its server has answered,
// without timing.
class HeldPort
{
public:
    explicit HeldPort(int serverPort)
        : m_serverPort(serverPort)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = loopback(0);
        socklen_t len = sizeof addr;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
            && ::listen(m_fd, 64) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            m_port = ntohs(addr.sin_port);
    }
    ~HeldPort()
    {
        m_stop = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        std::lock_guard lock(m_mutex);
        for (std::thread &relay : m_relays)
            relay.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    // 0 when no port could be had.
    int port() const { return m_port; }
    // Connections taken from the backlog and relayed so far.
    int relayed() const { return m_relayed; }

    void release()
    {
        if (m_acceptor.joinable())
            return;
        m_holding = false;
        m_acceptor = std::thread([this] { accept(); });
    }
    // New connections wait again; those relayed go on.
    void hold()
    {
        m_holding = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
    }

private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(uint16_t(port));
        return addr;
    }

    void accept()
    {
        while (!m_stop && !m_holding) {
            pollfd p {m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in addr = loopback(m_serverPort);
            if (server < 0
                || ::connect(server, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            ++m_relayed;
            std::lock_guard lock(m_mutex);
            m_relays.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    void relay(int a, int b)
    {
        char buffer[16384];
        pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        while (!m_stop) {
            if (::poll(p, 2, 50) <= 0)
                continue;
            bool closed = false;
            for (int i = 0; i < 2 && !closed; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t got = ::read(p[i].fd, buffer, sizeof buffer);
                closed = got <= 0 || ::send(p[1 - i].fd, buffer, size_t(got), MSG_NOSIGNAL) != got;
            }
            if (closed)
                break;
        }
        ::close(a);
        ::close(b);
    }

    int m_serverPort;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_holding {true};
    std::atomic<int> m_relayed {0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_relays;
};
