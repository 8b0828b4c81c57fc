#include "devicelink.h"

#include "config.h"

#include <QDebug>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

bool DeviceLink::loopback_only = false;

bool DeviceLink::may_send_to(const QHostAddress &address, QString *refusal)
{
    if (!loopback_only || address.isLoopback())
        return true;
    if (refusal)
        *refusal = tr("Nicht gesendet (nur Loopback erlaubt): ") + address.toString();
    return false;
}

UdpLink::UdpLink(QObject *parent) : DeviceLink(parent), m_gather(new QTimer(this))
{
    m_gather->setSingleShot(true);
    m_gather->setTimerType(Qt::PreciseTimer);
    m_gather->setInterval(gather_interval);
    connect(m_gather, &QTimer::timeout, this, &UdpLink::readyRead);
    renew();
}

UdpLink::~UdpLink()
{
    delete m_socket;
}

void UdpLink::renew()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
    }
    m_bound = false;
    m_socket = new QUdpSocket;
    // An unread socket does not notify again, so waiting costs no wake-ups.
    connect(m_socket, &QUdpSocket::readyRead, this, [this] {
        if (!m_gather->isActive())
            m_gather->start();
    });
    m_foreign_senders.clear();
}

void UdpLink::open(const QString &local_address, int port)
{
    emit debugLine(tr("Daten Eingang über UDP"));
    m_bound = false;
    if (!m_socket->bind(QHostAddress(local_address), quint16(port))) {
        qDebug() << "bind failed";
        emit debugLine(tr("UDP Port konnte nicht gebunden werden: ") + m_socket->errorString());
        return;
    }
    m_bound = true;
    // Room for a few seconds of a flood, so that a short stall of the window
    // (a box opening, a slow repaint) loses nothing; the system may grant less.
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, receive_buffer);
}

void UdpLink::close()
{
    m_bound = false;
    m_socket->close();
}

bool UdpLink::is_bound() const
{
    return m_bound && m_socket->state() == QAbstractSocket::BoundState;
}

std::optional<QByteArrayView> UdpLink::next_datagram(const QHostAddress &device)
{
    // A gathered notification may outlive the socket's binding.
    if (m_socket->state() != QAbstractSocket::BoundState)
        return std::nullopt;
    if (m_buffer.isEmpty())
        m_buffer.resize(65536);
    for (;;) {
        // Read until the socket has nothing left (asking first would cost a
        // second system call per datagram); the socket then reports a
        // temporary error and notifies again when more comes.
        const qint64 size = m_socket->readDatagram(m_buffer.data(), m_buffer.size(), &m_sender);
        if (size < 0)
            return std::nullopt;
        if (!m_sender.isEqual(device)) {
            const QString name = m_sender.toString();
            if (m_foreign_senders.size() < max_foreign_senders &&
                !m_foreign_senders.contains(name)) {
                m_foreign_senders.append(name);
                emit debugLine(tr("UDP Daten von fremdem Absender verworfen: ") + name);
                if (m_foreign_senders.size() == max_foreign_senders)
                    emit debugLine(tr("Weitere fremde Absender werden nicht gemeldet"));
            }
            continue;
        }
        if (size > 0)
            return QByteArrayView(m_buffer.constData(), size);
    }
}

bool UdpLink::send(const QByteArray &bytes, const QHostAddress &address, int port, QString *error)
{
    if (!is_bound()) {
        if (error)
            *error = tr("UDP Port nicht gebunden");
        return false;
    }
    QString refusal;
    if (!may_send_to(address, &refusal)) {
        emit debugLine(refusal);
        return true; // refused on purpose, and said so
    }
    if (m_socket->writeDatagram(bytes, address, quint16(port)) >= 0)
        return true;
    if (error)
        *error = m_socket->errorString();
    return false;
}

TcpLink::TcpLink(QObject *parent)
    : DeviceLink(parent), m_socket(new QTcpSocket), m_retry(new QTimer(this)),
      m_command_timer(new QTimer(this))
{
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (m_wanted)
            emit retryDue();
    });
    m_command_timer->setSingleShot(true);
    m_command_timer->setTimerType(Qt::PreciseTimer);
    connect(m_command_timer, &QTimer::timeout, this, &TcpLink::send_next_command);
    connect(m_socket, &QTcpSocket::readyRead, this, &DeviceLink::readyRead);
    connect(m_socket, &QTcpSocket::connected, this, &TcpLink::connected);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpLink::disconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TcpLink::failed);
}

TcpLink::~TcpLink()
{
    // The socket must not report its end to an owner that is going away.
    m_socket->disconnect();
    delete m_socket;
}

void TcpLink::open(const QString &host, int port)
{
    m_socket->abort();
    // A fresh attempt makes a pending retry moot (the abort may have set one).
    m_retry->stop();
    m_wanted = true;
    emit debugLine(tr("Daten Eingang über TCP\nVerbindungsaufbau..."));
    QString refusal;
    if (!may_send_to(QHostAddress(host), &refusal)) {
        emit debugLine(refusal);
        return;
    }
    m_socket->connectToHost(host, quint16(port), QIODevice::ReadWrite);
}

void TcpLink::close()
{
    m_wanted = false;
    m_socket->close();
    m_retry->stop();
    m_retry_delay = first_retry;
    m_command_timer->stop();
    m_commands.clear();
}

void TcpLink::connected()
{
    emit debugLine(tr("TCP Verbindung aufgebaut"));
    qDebug() << "Connected!";
    m_retry_delay = first_retry;
    emit established();
}

void TcpLink::disconnected()
{
    emit lost();
    const bool open = m_socket->state() != QAbstractSocket::UnconnectedState;
    if (open || m_report_every_end)
        emit debugLine(tr("TCP-Verbindung beendet"));
    if (open)
        m_socket->close();
    schedule_retry();
}

void TcpLink::failed()
{
    const QString error = m_socket->errorString();
    m_socket->close();
    emit debugLine(tr("TCP Verbindung: ") + error);
    schedule_retry();
}

// Never at once from inside the socket's own signal, and backing off, so that
// a refusing device is not hammered. A loss while a retry is pending changes
// nothing.
void TcpLink::schedule_retry()
{
    if (!m_wanted || m_retry->isActive())
        return;
    m_retry->start(m_retry_delay);
    m_retry_delay = qMin(m_retry_delay * 2, longest_retry);
}

QByteArray TcpLink::read()
{
    QByteArray data = m_socket->readAll();
    data.replace('\0', ' ');
    return data;
}

void TcpLink::write(const QByteArray &command)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        emit sendFailed(command, tr("keine TCP Verbindung"));
        return;
    }
    m_commands.append(command);
    if (!m_command_timer->isActive())
        send_next_command();
}

void TcpLink::send_next_command()
{
    if (m_commands.isEmpty())
        return;
    if (m_last_command.isValid()) {
        const qint64 since = m_last_command.elapsed();
        if (since < command_gap) {
            m_command_timer->start(int(command_gap - since));
            return;
        }
    }
    const QByteArray command = m_commands.takeFirst();
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        emit sendFailed(command, tr("keine TCP Verbindung"));
    else if (m_socket->write(command) != command.size())
        emit sendFailed(command, m_socket->errorString());
    else
        m_last_command.start();
    if (!m_commands.isEmpty())
        m_command_timer->start(command_gap);
}

// After a hang-up every read returns nothing, and the port's error text names
// whatever error came last, not this one.
static bool hung_up(const QSerialPort *port)
{
#ifdef Q_OS_UNIX
    pollfd entry{int(port->handle()), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & POLLHUP);
#else
    Q_UNUSED(port);
    return false;
#endif
}

SerialLink::SerialLink(QObject *parent) : DeviceLink(parent), m_port(new QSerialPort)
{
    connect(m_port, &QSerialPort::readyRead, this, &DeviceLink::readyRead);
    // A port whose other end is gone (a pseudo-terminal's peer ended, an
    // adapter unplugged) raises its error again at every turn of the event
    // loop for as long as it stays open. It is closed once, from the event
    // loop rather than inside the port's own notification; the link stays
    // chosen.
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError &&
            error != QSerialPort::DeviceNotFoundError)
            return;
        if (m_failure_pending || !m_port->isOpen())
            return;
        m_failure_pending = true;
        const QString reason = hung_up(m_port) ? tr("Verbindung getrennt") : m_port->errorString();
        QMetaObject::invokeMethod(
            this,
            [this, reason] {
                if (!m_failure_pending)
                    return;
                m_failure_pending = false;
                m_port->close();
                emit debugLine(tr("Serielle Schnittstelle ausgefallen: ") + reason);
            },
            Qt::QueuedConnection);
    });
}

SerialLink::~SerialLink()
{
    m_port->disconnect();
    delete m_port;
}

bool SerialLink::open(const QString &name, const QString &rate)
{
    emit debugLine(tr("Daten Eingang über die serielle Schnittstelle"));
    m_failure_pending = false;
    if (m_port->isOpen())
        m_port->close();
    // Only the rates of the table are offered; anything else is refused.
    if (!BaudRateName.contains(rate))
        return false;
    m_port->setPortName(name);
    m_port->setBaudRate(rate.toInt());
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    return m_port->open(QIODevice::ReadWrite);
}

void SerialLink::close()
{
    m_failure_pending = false;
    m_port->close();
}

QByteArray SerialLink::read()
{
    return m_port->readAll();
}
