#ifndef DEVICELINK_H
#define DEVICELINK_H

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

#include <optional>

class QSerialPort;
class QTcpSocket;
class QTimer;
class QUdpSocket;

// The links to the device, one object per transport. Each owns its socket or
// port, its own notifications, its reconnection and its texts; the status
// road (statusroad.h) opens them and frames what they receive. Nothing here
// knows the sentences.
class DeviceLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // TCP and the serial line hand on at most this many bytes per turn of
    // the event loop; the rest waits with the system.
    static constexpr int read_chunk = 4096;

    // Seam for tests: when set, nothing leaves for an address off loopback.
    static bool loopback_only;
    // False, with the debug line that says why, when `address` is off limits.
    static bool may_send_to(const QHostAddress &address, QString *refusal);

signals:
    // A line for the program's debug window.
    void debugLine(const QString &text);
    // Received data is waiting to be read.
    void readyRead();
};

// Receives the status stream as datagrams, and sends datagrams from the same
// port (the device answers to it).
class UdpLink : public DeviceLink
{
    Q_OBJECT

public:
    explicit UdpLink(QObject *parent = nullptr);
    ~UdpLink() override;

    QUdpSocket *socket() const { return m_socket; }
    // The other senders dropped and named so far (since the last renew()).
    const QStringList &foreign_senders() const { return m_foreign_senders; }

    // Binds to the local address and port. A failed bind is reported; the
    // link stays chosen (nothing arrives then, and nothing is sent).
    void open(const QString &local_address, int port);
    void close();
    // Bound by open() as configured. Only then may anything be sent: a
    // datagram from an unbound socket would bind it on every interface.
    bool is_bound() const;
    // Replaces the socket by a fresh one. The old one may be inside its own
    // notification, so it goes once control is back in the event loop.
    void renew();

    // The next datagram from `device`, or nothing when none is pending or
    // this turn's batch is read. The view is valid until the next call (one
    // buffer serves every datagram). Empty datagrams are taken and skipped
    // (an unread one would block all that follow); other senders are
    // dropped, each new one with a debug line.
    std::optional<QByteArrayView> next_datagram(const QHostAddress &device);

    // One datagram to `address`:`port` from this link's socket. False, with
    // `error` set, when it could not be sent (also when the socket is not
    // bound).
    bool send(const QByteArray &bytes, const QHostAddress &address, int port, QString *error);

    // The datagrams the system dropped because the receive buffer was full,
    // since the socket was bound; -1 where the system does not tell.
    qint64 kernel_drops() const;

    // Spoofed addresses must not grow the list without end: past this many,
    // new senders are dropped without a line.
    static constexpr int max_foreign_senders = 32;
    // Receive buffer asked for (bytes).
    static constexpr int receive_buffer = 4 * 1024 * 1024;
    // One turn of the event loop reads at most this many datagrams, or for
    // this long (ms); the rest is read at the next turn, so that a flood
    // leaves the window running (what the system drops then is counted).
    static constexpr int batch = 64;
    static constexpr int batch_time = 5;
    // The device sends its records in bursts: once a turn found more than
    // one datagram, reading waits this long (ms) after the first datagram
    // that comes next, to read a burst at one wake-up instead of one each.
    static constexpr int gather_interval = 2;
    // How often (ms) the system's drop counter is read while data comes in
    // (a seam for tests); a growth is one debug line.
    int drop_check_interval = 3000;

    // readyRead() comes when data is pending on the socket (also after
    // renew()): at once, or gather_interval ms later while bursts come.

private:
    void read_turn();
    void check_drops();

    QUdpSocket *m_socket = nullptr;
    QTimer *m_gather = nullptr;
    QTimer *m_drop_timer = nullptr;
    bool m_bound = false;
    // This turn's datagrams, and whether it ended at the bound.
    int m_read = 0;
    bool m_bounded = false;
    // The last turn that read anything found a burst, and read it all.
    bool m_bursts = false;
    QElapsedTimer m_turn;
    qint64 m_dropped = 0;
    QElapsedTimer m_drop_check;
    QStringList m_foreign_senders;
    // Room for the largest datagram; longer ones could only be cut.
    QByteArray m_buffer;
    QHostAddress m_sender;
};

// A TCP client to the device that keeps connecting while it is wanted: a lost
// or refused connection is tried again from the event loop after 1 s,
// doubling to at most 10 s, back to 1 s once connected.
class TcpLink : public DeviceLink
{
    Q_OBJECT

public:
    static constexpr int first_retry = 1000;
    static constexpr int longest_retry = 10000;
    // Commands carry no terminator, so two in a row would reach the device as one.
    static constexpr int command_gap = 150;
    // Commands waiting for their gap, at most: a device that keeps asking for
    // follow-ups must not make the queue grow without end.
    static constexpr int max_commands = 32;

    explicit TcpLink(QObject *parent = nullptr);
    ~TcpLink() override;

    QTcpSocket *socket() const { return m_socket; }
    QTimer *retry_timer() const { return m_retry; }

    // Drops any connection or attempt and connects to `host`:`port`.
    void open(const QString &host, int port);
    // No longer wanted: closes the connection (what was written leaves
    // first), stops the retry and drops the commands still waiting for their
    // gap, reported as not sent.
    void close();

    // The socket's notifications, connected by the link itself.
    void connected();
    void disconnected();
    void failed();

    // Whether the end of a connection is said also when the socket had
    // already closed by itself (Pelzano), or only while it was still open.
    void set_report_every_end(bool every) { m_report_every_end = every; }

    // All received bytes, NUL bytes made blanks.
    QByteArray read();

    // Queues a command; it leaves at least command_gap ms after the one before.
    // A `follow_up` (a command that a reply asks for) that already waits in
    // the queue is not queued again. False, reported through sendFailed(), when
    // the command is not taken: no connection, or the queue is full.
    bool write(const QByteArray &command, bool follow_up = false);
    // The commands waiting for their gap.
    qsizetype waiting() const { return m_commands.size(); }

signals:
    // A connection is up (after the link's own debug line).
    void established();
    // The connection has ended, before the link closes the socket.
    void lost();
    // The next connection attempt is due: the owner opens the link again.
    void retryDue();
    void sendFailed(const QByteArray &command, const QString &reason);
    // The connection ended or was given up while these commands waited: none
    // of them leaves, neither now nor on a later connection.
    void commandsDropped(const QByteArrayList &commands, const QString &reason);

private:
    void schedule_retry();
    void send_next_command();
    void drop_commands();

    QTcpSocket *m_socket = nullptr;
    QTimer *m_retry = nullptr;
    QTimer *m_command_timer = nullptr;
    bool m_wanted = false;
    bool m_report_every_end = false;
    int m_retry_delay = first_retry;
    QByteArrayList m_commands;
    QElapsedTimer m_last_command;
};

// The serial line: 8 data bits, no parity, 1 stop bit, a rate of the offered
// table. A port that fails while open (a read error or a hang-up: its other
// end gone, an adapter unplugged) is closed once, with a debug line; the link
// stays chosen and receives nothing until another one is opened.
class SerialLink : public DeviceLink
{
    Q_OBJECT

public:
    explicit SerialLink(QObject *parent = nullptr);
    ~SerialLink() override;

    QSerialPort *port() const { return m_port; }
    // False when the port cannot be opened or `rate` is not one of the offered
    // rate names; the owner shows the failure, and open_error() says why.
    bool open(const QString &name, const QString &rate);
    const QString &open_error() const { return m_open_error; }
    void close();
    QByteArray read();

private:
    QSerialPort *m_port = nullptr;
    // The port failed and is about to be closed.
    bool m_failure_pending = false;
    QString m_open_error;
};

#endif
