#include "devicelink.h"

#include "config.h"

#include <QDebug>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <utility>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/sock_diag.h>
#include <sys/socket.h>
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

UdpLink::UdpLink(QObject *parent)
    : DeviceLink(parent), m_gather(new QTimer(this)), m_drop_timer(new QTimer(this))
{
    m_gather->setSingleShot(true);
    m_gather->setTimerType(Qt::PreciseTimer);
    m_gather->setInterval(gather_interval);
    connect(m_gather, &QTimer::timeout, this, &UdpLink::read_turn);
    m_drop_timer->setSingleShot(true);
    connect(m_drop_timer, &QTimer::timeout, this, [this] {
        const qint64 since = m_drop_check.elapsed();
        if (since < drop_check_interval)
            m_drop_timer->start(int(drop_check_interval - since));
        else
            check_drops();
    });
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
    m_gather->stop();
    m_drop_timer->stop();
    m_dropped = 0;
    m_socket = new QUdpSocket;
    m_bursts = false;
    connect(m_socket, &QUdpSocket::readyRead, this, [this] {
        // While a burst is gathered the socket is left unread; it then stops
        // notifying until it is read.
        if (m_gather->isActive())
            return;
        if (m_bursts)
            m_gather->start();
        else
            read_turn();
    });
    m_foreign_senders.clear();
}

// One turn of reading: what is pending, up to the batch. While datagrams
// come one at a time, each is read as it comes (one wake-up each); once they
// come in bursts, the first of a burst waits a little for the rest (two
// wake-ups a burst).
void UdpLink::read_turn()
{
    m_read = 0;
    m_bounded = false;
    m_turn.start();
    emit readyRead();
    if (m_bounded) {
        // More is waiting: the socket notifies again at the next turn. Drops
        // are looked at after the flood too, when nothing more may come.
        m_bursts = false;
        if (!m_drop_timer->isActive())
            m_drop_timer->start(drop_check_interval);
    } else if (m_read > 0) {
        m_bursts = m_read > 1;
    }
    if (m_drop_check.isValid() && m_drop_check.hasExpired(drop_check_interval))
        check_drops();
    // Reads outside a turn get a batch of their own, bounded by its size.
    m_read = 0;
    m_bounded = false;
    m_turn.invalidate();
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
    m_dropped = qMax<qint64>(kernel_drops(), 0);
    m_drop_check.start();
}

void UdpLink::close()
{
    m_bound = false;
    m_bursts = false;
    m_gather->stop();
    m_drop_timer->stop();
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
        if (m_read >= batch || (m_read > 0 && m_turn.isValid() && m_turn.hasExpired(batch_time))) {
            m_bounded = true;
            return std::nullopt;
        }
        // Read until the socket has nothing left (asking first would cost a
        // second system call per datagram); the socket then reports a
        // temporary error and notifies again when more comes.
        const qint64 size = m_socket->readDatagram(m_buffer.data(), m_buffer.size(), &m_sender);
        if (size < 0)
            return std::nullopt;
        ++m_read;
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

qint64 UdpLink::kernel_drops() const
{
#if defined(Q_OS_LINUX) && defined(SO_MEMINFO)
    quint32 info[SK_MEMINFO_VARS] = {};
    socklen_t size = sizeof(info);
    const qintptr fd = m_socket->socketDescriptor();
    if (fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_MEMINFO, info, &size) == 0 &&
        size > SK_MEMINFO_DROPS * sizeof(quint32))
        return info[SK_MEMINFO_DROPS];
#endif
    return -1;
}

// At most once per drop_check_interval while data comes in, and once more
// after a flood, a line says what the system dropped since the last one.
void UdpLink::check_drops()
{
    m_drop_check.start();
    const qint64 dropped = kernel_drops();
    if (dropped < 0 || dropped == m_dropped)
        return;
    if (dropped > m_dropped) {
        emit debugLine(
            tr("UDP: %1 Datagramme verworfen (Empfangspuffer voll)").arg(dropped - m_dropped));
        if (!m_drop_timer->isActive())
            m_drop_timer->start(drop_check_interval);
    }
    // The counter is 32 bits wide and may wrap.
    m_dropped = dropped;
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
    // A flood is handed on a chunk per turn of the event loop.
    m_socket->setReadBufferSize(read_chunk);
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
    drop_commands();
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
    // What was written leaves before the socket goes: a new connection
    // aborts the socket, and with it what Qt still buffers.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->flush();
    m_socket->close();
    m_retry->stop();
    m_retry_delay = first_retry;
    drop_commands();
}

// Commands meant for a connection that is gone: the next one does not get
// them. Said once for all of them, so that a full queue costs no time.
void TcpLink::drop_commands()
{
    m_command_timer->stop();
    if (m_commands.isEmpty())
        return;
    emit commandsDropped(std::exchange(m_commands, {}), tr("keine TCP Verbindung"));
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
    drop_commands();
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
    drop_commands();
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

bool TcpLink::write(const QByteArray &command, bool follow_up)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        emit sendFailed(command, tr("keine TCP Verbindung"));
        return false;
    }
    // The one that waits will carry the reply's request.
    if (follow_up && m_commands.contains(command))
        return true;
    if (m_commands.size() >= max_commands) {
        emit sendFailed(command, tr("zu viele Befehle warten"));
        return false;
    }
    m_commands.append(command);
    if (!m_command_timer->isActive())
        send_next_command();
    return true;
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
    m_port->setReadBufferSize(read_chunk);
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
    m_open_error.clear();
    // Only the rates of the table are offered; anything else is refused.
    if (!BaudRateName.contains(rate)) {
        m_open_error = tr("Baudrate %1 wird nicht unterstützt").arg(rate);
        return false;
    }
    m_port->setPortName(name);
    m_port->setBaudRate(rate.toInt());
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    if (m_port->open(QIODevice::ReadWrite))
        return true;
    m_open_error = m_port->errorString();
    return false;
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
