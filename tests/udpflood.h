#ifndef UDPFLOOD_H
#define UDPFLOOD_H

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Sends one datagram over and over from the device address (127.0.0.2) to
// the program's port on 127.0.0.1, as fast as it can, from two threads of its
// own (one could fall behind the receiver on a busy machine), until stopped
// (or, should the receiver never let go, after `limit`, which is longer than
// the tests wait).
class UdpFlood
{
public:
    UdpFlood(const QByteArray &datagram, quint16 port,
             std::chrono::seconds limit = std::chrono::seconds(40))
    {
        for (std::thread &thread : m_threads)
            thread = std::thread([this, datagram, port, limit] { send(datagram, port, limit); });
    }
    ~UdpFlood() { stop(); }
    UdpFlood(const UdpFlood &) = delete;
    UdpFlood &operator=(const UdpFlood &) = delete;

    void stop()
    {
        m_stop = true;
        for (std::thread &thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }
    bool running() const { return m_done == 0; }

private:
    void send(const QByteArray &datagram, quint16 port, std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.2", &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof(from)) == 0) {
            for (int sent = 1; !m_stop; ++sent) {
                ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                         reinterpret_cast<sockaddr *>(&to), sizeof(to));
                if (sent % 1024 == 0 && std::chrono::steady_clock::now() > end)
                    break;
            }
        }
        if (fd >= 0)
            ::close(fd);
        ++m_done;
    }

    std::atomic<bool> m_stop = false;
    std::atomic<int> m_done = 0;
    std::thread m_threads[2];
};

#endif
