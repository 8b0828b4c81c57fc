#ifndef SIMPROCESS_H
#define SIMPROCESS_H

#include "bed.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

// The device simulator as a separate process on loopback, and the ports it
// needs, for tests that run the window against a real status stream.
namespace SimFixture {

inline const QString program_ip = QStringLiteral("127.0.0.1");
inline const QString device_ip = QStringLiteral("127.0.0.2");
// A second device, for link changes that must follow the address.
inline const QString other_device_ip = QStringLiteral("127.0.0.3");

// A UDP port free at the device (its command port) and at the program (where
// the stream arrives): both sides use the same number.
inline quint16 free_udp_port(const QString &device = device_ip)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress(device), 0, QAbstractSocket::DontShareAddress))
            continue;
        QUdpSocket program;
        if (program.bind(QHostAddress(program_ip), probe.localPort(),
                         QAbstractSocket::DontShareAddress))
            return probe.localPort();
    }
    return 0;
}

inline quint16 free_tcp_port(const QString &device = device_ip)
{
    QTcpServer probe;
    probe.listen(QHostAddress(device), 0);
    return probe.serverPort();
}

// The simulator process and what it reports, one line each with the time it
// arrived after the start.
class Simulator : public QObject
{
public:
    struct Line
    {
        QByteArray text;
        qint64 at;
    };

    ~Simulator() override { stop(); }

    // Starts the simulator for `device` and waits for its READY line.
    bool start(const QStringList &args, const QString &device = device_ip)
    {
        clock.start();
        connect(&process, &QProcess::readyReadStandardOutput, this, [this] {
            while (process.canReadLine())
                lines << Line{process.readLine().trimmed(), clock.elapsed()};
        });
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TARVOLIN_BIN_DIR "/tarvolin-sim"),
                      args + QStringList{QStringLiteral("--device-ip"), device,
                                         QStringLiteral("--program-ip"), program_ip,
                                         QStringLiteral("--exit-on-stdin-close")});
        if (!process.waitForStarted(3000))
            return false;
        return QTest::qWaitFor([this] { return has("READY"); }, 5000);
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(2000))
            process.kill();
        process.waitForFinished(1000);
    }

    bool has(const QByteArray &prefix) const { return count(prefix) > 0; }
    int count(const QByteArray &prefix) const
    {
        int n = 0;
        for (const Line &line : lines)
            n += line.text.startsWith(prefix);
        return n;
    }
    QByteArray value(const QByteArray &prefix) const
    {
        for (const Line &line : lines) {
            if (line.text.startsWith(prefix))
                return line.text.mid(prefix.size());
        }
        return {};
    }
    QList<QByteArray> commands() const
    {
        QList<QByteArray> result;
        for (const Line &line : lines) {
            if (line.text.startsWith("CMD "))
                result << line.text.mid(4);
        }
        return result;
    }
    // When the lines starting with `prefix` arrived, in ms after the start.
    QList<qint64> times(const QByteArray &prefix) const
    {
        QList<qint64> result;
        for (const Line &line : lines) {
            if (line.text.startsWith(prefix))
                result << line.at;
        }
        return result;
    }

    QProcess process;
    QElapsedTimer clock;
    QList<Line> lines;
};

// The simulator's INTT counters after `cycles` cycles: it starts them at the
// configured values and adds (4 + n mod 5) sixths of the steps in cycle n.
struct Counters
{
    qint64 up;
    qint64 down;
    qint64 up_delta;
    qint64 down_delta;
};

inline Counters intt_counters(int cycles, qint64 up = 1000000, qint64 down = 5000000,
                              qint64 up_step = 1500, qint64 down_step = 6000)
{
    Counters counters{up, down, 0, 0};
    for (int n = 1; n < cycles; ++n) {
        const int factor = 4 + n % 5;
        counters.up_delta = up_step * factor / 6;
        counters.down_delta = down_step * factor / 6;
        counters.up += counters.up_delta;
        counters.down += counters.down_delta;
    }
    return counters;
}

} // namespace SimFixture

#endif
