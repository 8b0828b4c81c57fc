#ifndef LINKS_H
#define LINKS_H

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QSerialPort;
class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

// The simulator's classes live in a namespace of their own: the common library
// it links has link classes of the same names.
namespace TarvolinSim {

// The device's end of one link to the program.
class DeviceLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool start(QString *error) = 0;
    // One datagram on UDP, one write on TCP and serial.
    virtual void send(const QByteArray &bytes) = 0;
    // A cycle or a reply: one datagram per sentence on UDP, else one write.
    virtual void sendSentences(const QList<QByteArray> &sentences);
    // Someone is there to receive: always on UDP, a client on TCP, the far
    // end of the line opened on a pseudo-terminal.
    virtual bool isOpen() const = 0;

signals:
    void opened();
    void closed();
    void commandReceived(const QByteArray &command);
    void report(const QByteArray &line);
    void failed(const QString &error);

protected:
    void readCommandDatagrams(QUdpSocket *socket);
};

class UdpLink : public DeviceLink
{
    Q_OBJECT

public:
    UdpLink(const QHostAddress &device, const QHostAddress &sender, const QHostAddress &program,
            quint16 port, QObject *parent = nullptr);

    bool start(QString *error) override;
    void send(const QByteArray &bytes) override;
    void sendSentences(const QList<QByteArray> &sentences) override;
    bool isOpen() const override { return true; }

private:
    QHostAddress deviceAddress;
    QHostAddress senderAddress;
    QHostAddress programAddress;
    quint16 port;
    QUdpSocket *commandSocket;
    QUdpSocket *sendSocket;
};

class TcpLink : public DeviceLink
{
    Q_OBJECT

public:
    TcpLink(const QHostAddress &device, quint16 port, int refuseForMs, int closeAfterMs,
            QObject *parent = nullptr);

    bool start(QString *error) override;
    void send(const QByteArray &bytes) override;
    bool isOpen() const override { return !clients.isEmpty(); }

private:
    bool listen(QString *error);
    void acceptClients();
    void readClient(QTcpSocket *client);
    void flushCommand(QTcpSocket *client);

    QHostAddress deviceAddress;
    quint16 port;
    int refuseForMs;
    int closeAfterMs;
    QTcpServer *server;
    QList<QTcpSocket *> clients;
    QHash<QTcpSocket *, QByteArray> pending;
};

class SerialLink : public DeviceLink
{
    Q_OBJECT

public:
    // An empty path opens a pseudo-terminal pair. Commands never travel on
    // the line, so they are taken as datagrams at device:commandPort.
    SerialLink(const QString &path, qint32 baud, const QHostAddress &device, quint16 commandPort,
               QObject *parent = nullptr);
    ~SerialLink() override;

    bool start(QString *error) override;
    void send(const QByteArray &bytes) override;
    bool isOpen() const override { return lineOpen; }

private:
    bool openPseudoTerminal(QString *error);
    void watchFarEnd();

    QString path;
    qint32 baud;
    QHostAddress deviceAddress;
    quint16 commandPort;
    QSerialPort *serial = nullptr;
    QUdpSocket *commandSocket;
    QTimer *watch = nullptr;
    int master = -1;
    bool lineOpen = false;
};

} // namespace TarvolinSim

#endif
