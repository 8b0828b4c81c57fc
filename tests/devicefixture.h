#ifndef DEVICEFIXTURE_H
#define DEVICEFIXTURE_H

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QNetworkDatagram>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// The device's end of the links, in the test's own process: it records what
// the program sends (device 127.0.0.2, program 127.0.0.1).
namespace DeviceFixture {

inline const QHostAddress program_ip(QStringLiteral("127.0.0.1"));
inline const QHostAddress device_ip(QStringLiteral("127.0.0.2"));

// A status sentence with its checksum and line end.
inline QByteArray sentence(const QByteArray &body)
{
    uchar sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// Commands carry no terminator: a text read from TCP is cut before each
// command prefix.
inline QList<QByteArray> split_commands(const QByteArray &text)
{
    QList<QByteArray> commands;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype next = -1;
        for (const char *prefix : {"FXCTL:", "SHELL: "}) {
            const qsizetype at = text.indexOf(prefix, from + 1);
            if (at > 0 && (next < 0 || at < next))
                next = at;
        }
        if (next < 0)
            next = text.size();
        commands << text.mid(from, next - from);
        from = next;
    }
    return commands;
}

// UDP command port and TCP server of the device; what arrives is kept with
// the time it came.
class Device : public QObject
{
public:
    struct Chunk
    {
        QByteArray data;
        qint64 at;
    };

    Device()
    {
        clock.start();
        udp.bind(device_ip, 0, QAbstractSocket::DontShareAddress);
        connect(&udp, &QUdpSocket::readyRead, this, [this] {
            while (udp.hasPendingDatagrams()) {
                const QNetworkDatagram d = udp.receiveDatagram();
                datagrams << d.data();
                senders << d.senderAddress().toString() + QLatin1Char(':') +
                               QString::number(d.senderPort());
            }
        });
        server.listen(device_ip, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                peers << peer;
                accepted << clock.elapsed();
                connect(peer, &QTcpSocket::readyRead, this, [this, peer] {
                    received << Chunk{peer->readAll(), clock.elapsed()};
                });
            }
        });
    }

    quint16 udpPort() const { return udp.localPort(); }
    quint16 tcpPort() const { return server.serverPort(); }
    void send(const QByteArray &data) { udp.writeDatagram(data, program_ip, udpPort()); }
    QTcpSocket *peer() const { return peers.isEmpty() ? nullptr : peers.last(); }
    QByteArray tcpText() const
    {
        QByteArray all;
        for (const Chunk &c : received)
            all += c.data;
        return all;
    }
    // Every command received on either link, in order of arrival per link.
    QList<QByteArray> commands() const { return datagrams + split_commands(tcpText()); }
    void forget()
    {
        datagrams.clear();
        senders.clear();
        received.clear();
    }
    // Sends status sentences over the TCP connection when there is one,
    // else as datagrams.
    void reply(const QList<QByteArray> &bodies)
    {
        QByteArray data;
        for (const QByteArray &body : bodies)
            data += sentence(body);
        if (QTcpSocket *p = peer(); p && p->state() == QAbstractSocket::ConnectedState)
            p->write(data);
        else
            send(data);
    }

    QElapsedTimer clock;
    QUdpSocket udp;
    QTcpServer server;
    QList<QByteArray> datagrams;
    QStringList senders;
    QList<QTcpSocket *> peers;
    QList<qint64> accepted;
    QList<Chunk> received;
};

} // namespace DeviceFixture

#endif
