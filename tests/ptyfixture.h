#ifndef PTYFIXTURE_H
#define PTYFIXTURE_H

#include "devicefixture.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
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

    // What the program has written to the line so far; never waits.
    QByteArray readAvailable() const
    {
        QByteArray data;
        if (m_fd < 0)
            return data;
        pollfd ready = {m_fd, POLLIN, 0};
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
            char chunk[256];
            const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
            if (got <= 0)
                break;
            data.append(chunk, qsizetype(got));
        }
        return data;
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

// The device's end of the line goes away: the port reports a hang-up (every
// read returns nothing, the port raises a read error at every turn of the
// event loop). It is closed once, said once, and nothing polls it after; the
// serial link stays chosen, as after a failed open, without a box.
// `open(path)` opens the window's serial link on a terminal; once a status
// sentence "REGISTERED" has come through, `shown()` equals `registered`.
template <typename Window, typename Catcher, typename Open, typename Shown, typename Value>
void serialHangUpClosesThePortOnce(Window *window, const Catcher &catcher, Open open, Shown shown,
                                   const Value &registered)
{
    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    open(pty.path());
    QVERIFY(window->road.serial.port()->isOpen());
    int errors = 0;
    // Ends the count with this check, before `errors` goes.
    QObject counting;
    QObject::connect(window->road.serial.port(), &QSerialPort::errorOccurred, &counting,
                     [&errors](QSerialPort::SerialPortError error) {
                         if (error != QSerialPort::NoError)
                             ++errors;
                     });
    QVERIFY(pty.write(DeviceFixture::sentence("GPTXT,MGSTC,REGISTERED")));
    QTRY_COMPARE(shown(), registered);

    pty.end();
    QTRY_VERIFY_WITH_TIMEOUT(!window->road.serial.port()->isOpen(), 3000);
    const int at_close = errors;
    QVERIFY2(at_close < 10, QByteArray::number(at_close));
    QTest::qWait(200);
    QCOMPARE(errors, at_close);
    QCOMPARE(window->debugCount(QStringLiteral("Serielle Schnittstelle ausgefallen: ")), 1);
    QVERIFY(window->debugText().endsWith(
        QStringLiteral("Serielle Schnittstelle ausgefallen: Verbindung getrennt")));
    QVERIFY(window->road.serial_active());
    QVERIFY(catcher.boxes.isEmpty());
}

// Ports that cannot be opened, and the reason the debug line names: the
// system's, or the refused rate.
inline void serialOpenFailureRows()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such port") << QStringLiteral("/nonexistent/ttyTarvolin")
                                  << QStringLiteral("38400") << qt_error_string(ENOENT);
    QTest::newRow("not a serial line")
        << QStringLiteral("/dev/null") << QStringLiteral("38400") << qt_error_string(ENOTTY);
    // A pseudo-terminal of the test's, which nobody may open.
    QTest::newRow("no permission")
        << QString() << QStringLiteral("38400") << qt_error_string(EACCES);
    QTest::newRow("rate outside the table")
        << QStringLiteral("/dev/null") << QStringLiteral("31250")
        << QStringLiteral("Baudrate 31250 wird nicht unterstützt");
}

// The port cannot be opened: the box stays as it was, one debug line names
// the reason, and the serial link stays chosen until the user picks another.
template <typename Window, typename Catcher, typename Open>
void serialOpenFailureNamesTheReason(Window *window, const Catcher &catcher, Open open)
{
    QFETCH(QString, port);
    QFETCH(QString, rate);
    QFETCH(QString, reason);

    PseudoTerminal pty;
    if (port.isEmpty()) {
        if (::geteuid() == 0)
            QSKIP("root may open any port");
        QVERIFY(pty.isOpen());
        port = pty.path();
        QCOMPARE(::chmod(QFile::encodeName(port).constData(), 0), 0);
    }
    open(port, rate);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes[0].title, QStringLiteral("Fehler"));
    QCOMPARE(catcher.boxes[0].text,
             QStringLiteral("Serielle Schnittstelle konnte nicht geöffnet werden\n Bitte "
                            "überprüfen Sie Ihre Einstellungen"));
    const QString line = QStringLiteral("Serielle Schnittstelle konnte nicht geöffnet werden");
    QCOMPARE(window->debugCount(line), 1);
    QVERIFY2(window->debugText().endsWith(line + QStringLiteral(": ") + reason),
             qPrintable(window->debugText()));
    QVERIFY(!window->road.serial.port()->isOpen());
    QVERIFY(window->road.serial_active());
}

#endif
