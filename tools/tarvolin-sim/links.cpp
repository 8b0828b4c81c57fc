/*
 * Implements the device end of the three link kinds: UDP, a TCP server, and a serial line on
 * either a real port or a pseudo-terminal. Each link emits opened and closed as receivers come and
 * go, commandReceived for each command and report for event lines, and takes outgoing data through
 * send or sendSentences. The UDP and serial links both take commands as datagrams through
 * readCommandDatagrams. The TCP link splits each client's byte stream into commands at known
 * prefixes, with a quiet timer for each client. On a pseudo-terminal the serial link polls the
 * master every 20 ms for a hang-up to tell whether the far end is open, and drains whatever the
 * far end writes.
 */
#include "links.h"

#include <QNetworkDatagram>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace TarvolinSim {

namespace {

// Commands carry no terminator; on TCP the next command's prefix ends the one
// before it, and a pause in the stream ends the last one.
const int commandQuietMs = 30;
// A command can only begin with one of these prefixes, so finding one past the start of the buffer
// ends the command before it.
const char *const commandStarts[] = {"SHELL: ", "FXCTL:"};

// Returns the earliest position at or after from where any prefix begins, or -1: in "SHELL:
// gyroFXCTL:x" searched from 1 it returns 11.
qsizetype nextCommandStart(const QByteArray &buffer, qsizetype from)
{
    qsizetype first = -1;
    for (const char *start : commandStarts) {
        const qsizetype at = buffer.indexOf(start, from);
        if (at >= 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}

QByteArray addressText(const QHostAddress &address, quint16 port)
{
    return address.toString().toLatin1() + ':' + QByteArray::number(port);
}

} // namespace

// All sentences are joined into one write; if the joined bytes are empty, nothing is sent.
void DeviceLink::sendSentences(const QList<QByteArray> &sentences)
{
    QByteArray bytes;
    for (const QByteArray &sentence : sentences)
        bytes += sentence;
    if (!bytes.isEmpty())
        send(bytes);
}

void DeviceLink::readCommandDatagrams(QUdpSocket *socket)
{
    // Every datagram is one command, an empty one included.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        // An invalid datagram stops the loop; datagrams still queued are read on the next
        // readyRead.
        if (!datagram.isValid())
            break;
        emit commandReceived(datagram.data());
    }
}

// sendSocket starts out as the command socket, so by default the stream leaves from the device
// address and port.
UdpLink::UdpLink(const QHostAddress &device, const QHostAddress &sender,
                 const QHostAddress &program, quint16 port, QObject *parent)
    : DeviceLink(parent), deviceAddress(device), senderAddress(sender), programAddress(program),
      port(port), commandSocket(new QUdpSocket(this)), sendSocket(commandSocket)
{
    connect(commandSocket, &QUdpSocket::readyRead, this,
            [this] { readCommandDatagrams(commandSocket); });
}

bool UdpLink::start(QString *error)
{
    // Commands arrive at the device address on the same port number that the stream is sent to at
    // the program address.
    if (!commandSocket->bind(deviceAddress, port)) {
        *error = QStringLiteral("cannot bind %1:%2: %3")
                     .arg(deviceAddress.toString())
                     .arg(port)
                     .arg(commandSocket->errorString());
        return false;
    }
    report("BOUND " + addressText(deviceAddress, port));
    if (senderAddress != deviceAddress) {
        // A stranger's stream: same port if free, so only the address differs.
        sendSocket = new QUdpSocket(this);
        // Port 0 as the fallback lets the system pick a free port when the shared one is taken at
        // the sender address.
        if (!sendSocket->bind(senderAddress, port) && !sendSocket->bind(senderAddress, 0)) {
            *error = QStringLiteral("cannot bind %1: %2")
                         .arg(senderAddress.toString(), sendSocket->errorString());
            return false;
        }
        report("SENDER " + addressText(senderAddress, sendSocket->localPort()));
    }
    return true;
}

void UdpLink::send(const QByteArray &bytes)
{
    sendSocket->writeDatagram(bytes, programAddress, port);
}

// Overrides the base so that each sentence becomes its own datagram instead of one joined write.
void UdpLink::sendSentences(const QList<QByteArray> &sentences)
{
    for (const QByteArray &sentence : sentences)
        send(sentence);
}

TcpLink::TcpLink(const QHostAddress &device, quint16 port, int refuseForMs, int closeAfterMs,
                 QObject *parent)
    : DeviceLink(parent), deviceAddress(device), port(port), refuseForMs(refuseForMs),
      closeAfterMs(closeAfterMs), server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &TcpLink::acceptClients);
}

bool TcpLink::start(QString *error)
{
    // Without a refusal time, a listen error goes back to the caller; with one, start returns true
    // at once and a later listen error leaves through failed.
    if (refuseForMs <= 0)
        return listen(error);
    report("REFUSING " + QByteArray::number(refuseForMs) + " ms");
    QTimer::singleShot(refuseForMs, this, [this] {
        QString error;
        if (!listen(&error))
            emit failed(error);
    });
    return true;
}

bool TcpLink::listen(QString *error)
{
    if (!server->listen(deviceAddress, port)) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(deviceAddress.toString())
                     .arg(port)
                     .arg(server->errorString());
        return false;
    }
    report("LISTEN " + addressText(deviceAddress, server->serverPort()));
    return true;
}

void TcpLink::acceptClients()
{
    // Loops because one newConnection signal can stand for several pending clients.
    while (QTcpSocket *client = server->nextPendingConnection()) {
        const QByteArray peer = addressText(client->peerAddress(), client->peerPort());
        clients.append(client);
        // The timer is a child of the client, so it goes away with it. Each readyRead restarts it,
        // so it fires 30 ms after the last data and flushes the command still pending.
        auto *quiet = new QTimer(client);
        quiet->setSingleShot(true);
        quiet->setInterval(commandQuietMs);
        connect(quiet, &QTimer::timeout, this, [this, client] { flushCommand(client); });
        connect(client, &QTcpSocket::readyRead, this, [this, client, quiet] {
            readClient(client);
            quiet->start();
        });
        // The unfinished command is flushed before the client is forgotten, so a last command sent
        // just before closing is not lost; closed is emitted only when no client is left.
        connect(client, &QTcpSocket::disconnected, this, [this, client, peer] {
            flushCommand(client);
            clients.removeOne(client);
            pending.remove(client);
            client->deleteLater();
            report("DISCONNECTED " + peer);
            if (clients.isEmpty())
                emit closed();
        });
        if (closeAfterMs > 0) {
            // The client is the context, so the timer is dropped if the client is deleted first.
            QTimer::singleShot(closeAfterMs, client, [this, client, peer] {
                report("CLOSING " + peer);
                client->disconnectFromHost();
            });
        }
        report("CONNECTED " + peer);
        // opened is emitted for every accepted client, not only the first.
        emit opened();
    }
}

void TcpLink::readClient(QTcpSocket *client)
{
    // Searching from 1 keeps a prefix at the buffer start from splitting off an empty command.
    // Pending "SHELL: a" plus read "FXCTL:b" gives a split at 8: "SHELL: a" is complete and
    // "FXCTL:b" waits for the next prefix or the quiet timer.
    QByteArray buffer = pending.take(client) + client->readAll();
    QList<QByteArray> complete;
    for (qsizetype at = nextCommandStart(buffer, 1); at > 0; at = nextCommandStart(buffer, 1)) {
        complete.append(buffer.left(at));
        buffer.remove(0, at);
    }
    // The rest stays pending for this client, so a command split across reads is joined on the
    // next one.
    pending.insert(client, buffer);
    for (const QByteArray &command : std::as_const(complete))
        emit commandReceived(command);
}

void TcpLink::flushCommand(QTcpSocket *client)
{
    // take also clears the entry; if nothing is pending, no command is emitted.
    const QByteArray command = pending.take(client);
    if (!command.isEmpty())
        emit commandReceived(command);
}

void TcpLink::send(const QByteArray &bytes)
{
    // Only connected clients get the bytes; a client that is closing is skipped.
    for (QTcpSocket *client : std::as_const(clients)) {
        if (client->state() == QAbstractSocket::ConnectedState)
            client->write(bytes);
    }
}

SerialLink::SerialLink(const QString &path, qint32 baud, const QHostAddress &device,
                       quint16 commandPort, QObject *parent)
    : DeviceLink(parent), path(path), baud(baud), deviceAddress(device), commandPort(commandPort),
      commandSocket(new QUdpSocket(this))
{
    connect(commandSocket, &QUdpSocket::readyRead, this,
            [this] { readCommandDatagrams(commandSocket); });
}

SerialLink::~SerialLink()
{
    // Only the pseudo-terminal master is a raw descriptor; the serial port and sockets are child
    // objects.
    if (master >= 0)
        ::close(master);
}

bool SerialLink::start(QString *error)
{
    if (path.isEmpty()) {
        if (!openPseudoTerminal(error))
            return false;
    } else {
        // The port is set to 8N1 without flow control at the given rate.
        serial = new QSerialPort(path, this);
        serial->setBaudRate(baud);
        serial->setDataBits(QSerialPort::Data8);
        serial->setParity(QSerialPort::NoParity);
        serial->setStopBits(QSerialPort::OneStop);
        serial->setFlowControl(QSerialPort::NoFlowControl);
        if (!serial->open(QIODevice::ReadWrite)) {
            *error = QStringLiteral("cannot open %1: %2").arg(path, serial->errorString());
            return false;
        }
        // Nothing the far end writes means anything to the device.
        connect(serial, &QSerialPort::readyRead, serial, [this] { serial->readAll(); });
        // A real port counts as open from the start, because only the pseudo-terminal is watched
        // for a hang-up.
        lineOpen = true;
        report("SERIAL " + path.toLocal8Bit());
    }
    // A command port that cannot be bound is only reported; the line itself keeps working.
    if (commandSocket->bind(deviceAddress, commandPort))
        report("BOUND " + addressText(deviceAddress, commandPort));
    else
        report("NOTE no command port " + addressText(deviceAddress, commandPort) + ": " +
               commandSocket->errorString().toLocal8Bit());
    return true;
}

bool SerialLink::openPseudoTerminal(QString *error)
{
    // Non-blocking, so the drain loop and writes never stall the event loop.
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // ptsname gives the path of the far end that another program opens.
    const QByteArray farEnd = ::ptsname(master);
    termios settings;
    // Raw mode lets bytes pass unchanged, without echo or line-end conversion.
    if (::tcgetattr(master, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(master, TCSANOW, &settings);
    }
    // Before its first open the far end shows no hang-up; open and close it
    // once so that from now on the hang-up tells whether anyone listens.
    const int probe = ::open(farEnd.constData(), O_RDWR | O_NOCTTY);
    if (probe >= 0)
        ::close(probe);
    path = QString::fromLocal8Bit(farEnd);
    report("PTY " + farEnd);

    watch = new QTimer(this);
    watch->setInterval(20);
    connect(watch, &QTimer::timeout, this, &SerialLink::watchFarEnd);
    watch->start();
    return true;
}

void SerialLink::watchFarEnd()
{
    pollfd fd = {master, POLLIN, 0};
    // A zero timeout makes this a single look; if poll fails, the known state is kept.
    if (::poll(&fd, 1, 0) < 0)
        return;
    // POLLHUP on the master means nobody has the far end open.
    const bool open = !(fd.revents & POLLHUP);
    if (open && (fd.revents & POLLIN)) {
        char discard[256];
        // Reads until the non-blocking master returns 0 or an error such as EAGAIN, so input never
        // piles up.
        while (::read(master, discard, sizeof discard) > 0) {
        }
    }
    // Signals fire only on a change of state, not on every look.
    if (open == lineOpen)
        return;
    lineOpen = open;
    if (open) {
        report("CONNECTED " + path.toLocal8Bit());
        emit opened();
    } else {
        report("DISCONNECTED " + path.toLocal8Bit());
        emit closed();
    }
}

void SerialLink::send(const QByteArray &bytes)
{
    // The far end may have opened since the last look: a reply to its first
    // command comes at once.
    if (!lineOpen && !serial)
        watchFarEnd();
    if (!lineOpen)
        return;
    if (serial) {
        serial->write(bytes);
        return;
    }
    // A reader that does not keep up loses what does not fit, as on a real line.
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Partial writes continue from done and EINTR is retried; a zero result or any other
        // error, such as EAGAIN on a full buffer, drops the rest.
        const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
}

} // namespace TarvolinSim
