#ifndef PTYFIXTURE_H
#define PTYFIXTURE_H

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// A pseudo-terminal of the test's own: the program opens its terminal end
// (`path()`) as a serial port, the test holds the other end and may end it,
// as a device that goes away does.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd < 0)
            return;
        const char *name = grantpt(m_fd) == 0 && unlockpt(m_fd) == 0 ? ptsname(m_fd) : nullptr;
        if (!name) {
            end();
            return;
        }
        m_path = QString::fromLocal8Bit(name);
    }
    ~PseudoTerminal() { end(); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }

    bool write(const QByteArray &data) const
    {
        return m_fd >= 0 && ::write(m_fd, data.constData(), size_t(data.size())) == data.size();
    }

    // The device's end closes: the terminal end is hung up.
    void end()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    QString m_path;
};

#endif
