/*
 * Connects three device links (UDP, TCP, serial) to a StatusReceiver. Bytes from UDP and serial go
 * through one framer and TCP bytes through another, and each accepted sentence reaches the
 * receiver's analyze_msg_new, either at once or through the continuation queue when the profile
 * asks for it. With the queue, a flush deadline dispatches a waiting sentence once data pauses. An
 * optional watchdog closes a TCP connection that brings no sentences. Configuration keys are read
 * through pointers on each use, and the link kind and device address are parsed again only when
 * their text changes. Commands go back through send, and a failure becomes one debug line with
 * wlan secrets masked.
 */
#include "statusroad.h"

#include "wlanreplies.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

// The match is exact and case-sensitive, so "UDP" or " udp" gives None.
LinkKind link_kind(const QString &data_input)
{
    if (data_input == QLatin1String("udp"))
        return LinkKind::Udp;
    if (data_input == QLatin1String("tcp"))
        return LinkKind::Tcp;
    if (data_input == QLatin1String("serial"))
        return LinkKind::Serial;
    return LinkKind::None;
}

void StatusReceiver::log_sentence(const QString &line)
{
    Q_UNUSED(line);
}

void StatusReceiver::link_set_up(LinkKind kind)
{
    Q_UNUSED(kind);
}

void StatusReceiver::serial_open_failed() {}

void StatusReceiver::command_dropped(const QString &command)
{
    Q_UNUSED(command);
}

RoadProfile RoadProfile::kestrova()
{
    RoadProfile profile;
    // The serial line is framed as UDP is.
    profile.udp_rules = SentenceFramer::Rules::kestrovaUdp();
    profile.tcp_rules = SentenceFramer::Rules::kestrovaTcp();
    // Sentences wait for a successor, and the TCP watchdog closes a connection that stays silent
    // for 30000 ms.
    profile.continuation_queue = true;
    profile.tcp_watchdog = 30000;
    return profile;
}

RoadProfile RoadProfile::pelzano()
{
    RoadProfile profile;
    // There is no queue, so each framed sentence goes straight to the receiver, and tcp_watchdog
    // stays 0, so no watchdog is made.
    profile.udp_rules = SentenceFramer::Rules::pelzanoUdp();
    profile.tcp_rules = SentenceFramer::Rules::pelzanoTcp();
    // Its watchdog counts the seconds since the last signal level instead.
    profile.report_every_tcp_end = true;
    return profile;
}

StatusRoad::StatusRoad(const RoadProfile &profile, StatusReceiver &receiver,
                       const LinkConfig &config)
    : m_profile(profile), m_receiver(receiver), m_config(config), m_udp_framer(profile.udp_rules),
      m_tcp_framer(profile.tcp_rules)
{
    // One lambda serves links, both framers and the queue, so every debug line ends in the
    // receiver's window.
    const auto debug = [this](const QString &line) { m_receiver.write_debug_window(line); };
    for (DeviceLink *link : std::initializer_list<DeviceLink *>{&udp, &tcp, &serial})
        connect(link, &DeviceLink::debugLine, this, debug);
    connect(&udp, &DeviceLink::readyRead, this, &StatusRoad::read_udp);
    connect(&tcp, &DeviceLink::readyRead, this, &StatusRoad::read_tcp);
    connect(&serial, &DeviceLink::readyRead, this, &StatusRoad::read_serial);
    connect(&tcp, &TcpLink::established, this, &StatusRoad::connection_up);
    connect(&tcp, &TcpLink::lost, this, &StatusRoad::connection_lost);
    // Reopening through open() also drops the TCP framer's partial line before the new attempt.
    connect(&tcp, &TcpLink::retryDue, this, [this] { open(LinkKind::Tcp); });
    connect(&tcp, &TcpLink::sendFailed, this,
            [this](const QByteArray &command, const QString &reason) {
                const QString text = QString::fromLatin1(command);
                not_sent({text}, reason);
                m_receiver.command_dropped(text);
            });
    connect(&tcp, &TcpLink::commandsDropped, this,
            [this](const QByteArrayList &commands, const QString &reason) {
                QStringList texts;
                for (const QByteArray &command : commands)
                    texts << QString::fromLatin1(command);
                not_sent(texts, reason);
                for (const QString &text : std::as_const(texts))
                    m_receiver.command_dropped(text);
            });
    tcp.set_report_every_end(profile.report_every_tcp_end);

    for (SentenceFramer *framer : {&m_udp_framer, &m_tcp_framer}) {
        framer->logSentence = [this](const QString &line) { m_receiver.log_sentence(line); };
        framer->debugLine = debug;
        // The framer hands the sentence by reference, so pass_on may move it away.
        framer->sentence = [this](QString &line) { pass_on(line); };
    }
    m_queue.debugLine = debug;

    // m_flush stays null without the queue, which is why data_came, clear and queue_msg test it
    // first.
    if (profile.continuation_queue)
        m_flush = new IdleDeadline(
            flush_interval, [this] { flush(); }, this);
    if (profile.tcp_watchdog > 0) {
        watchdog_interval = profile.tcp_watchdog;
        m_watchdog = new IdleDeadline(
            watchdog_interval, [this] { reconnect_tcp(); }, this);
        m_watchdog->setRepeating(true);
        // Each sentence the TCP framer accepts restarts the watchdog deadline.
        m_tcp_framer.watchdogKick = [this] { kick_watchdog(); };
    }
}

// The links outlive the framers and the queue (they are declared first): from
// here on nothing they say reaches the road.
StatusRoad::~StatusRoad()
{
    for (DeviceLink *link : std::initializer_list<DeviceLink *>{&udp, &tcp, &serial})
        link->disconnect(this);
}

LinkKind StatusRoad::kind() const
{
    // link_kind runs again only when the configured text differs from the one last parsed; the
    // mutable members let this const getter update the cache.
    if (*m_config.data_input != m_kind_text) {
        m_kind_text = *m_config.data_input;
        m_kind = link_kind(m_kind_text);
    }
    return m_kind;
}

// Read for every burst of datagrams, so parsed once per change only.
const QHostAddress &StatusRoad::device_address() const
{
    // A text that is no address gives a null QHostAddress, which is cached like any other.
    if (*m_config.device_ip != m_device_text) {
        m_device_text = *m_config.device_ip;
        m_device = QHostAddress(m_device_text);
    }
    return m_device;
}

void StatusRoad::open_configured()
{
    open(kind());
}

void StatusRoad::open(LinkKind kind)
{
    // The active flag is set before opening, so close() ends a link even when opening failed. For
    // TCP, link_set_up is not called here but from connection_up once the link reports it is
    // established.
    switch (kind) {
    case LinkKind::Udp:
        m_udp_active = true;
        udp.open(*m_config.local_address, *m_config.udp_port);
        m_receiver.link_set_up(LinkKind::Udp);
        break;
    case LinkKind::Tcp:
        // The partial line of a lost connection would only spoil the next one.
        m_tcp_framer.clear();
        m_tcp_wanted = true;
        tcp.open(*m_config.device_ip, *m_config.tcp_port);
        break;
    case LinkKind::Serial:
        m_serial_active = true;
        // A failed serial open leaves m_serial_active set.
        if (serial.open(*m_config.serial_port, *m_config.baud_rate))
            m_receiver.link_set_up(LinkKind::Serial);
        else
            m_receiver.serial_open_failed();
        break;
    case LinkKind::None:
        break;
    }
}

void StatusRoad::close()
{
    if (m_udp_active) {
        m_udp_active = false;
        udp.close();
    }
    if (m_tcp_wanted) {
        m_tcp_wanted = false;
        tcp.close();
    }
    if (m_serial_active) {
        m_serial_active = false;
        serial.close();
    }
    // The watchdog stops whether or not TCP was active. clear() then empties the framers and the
    // queue and stops the flush.
    if (m_watchdog)
        m_watchdog->stop();
    clear();
}

void StatusRoad::clear()
{
    m_udp_framer.clear();
    m_tcp_framer.clear();
    m_queue.clear();
    if (m_flush)
        m_flush->stop();
}

void StatusRoad::read_udp()
{
    const QHostAddress &device = device_address();
    // Reads until the link has no datagram left; the device address is given to the link on each
    // call.
    while (const std::optional<QByteArrayView> data = udp.next_datagram(device)) {
        // No copy: the framer keeps what it needs before the buffer is reused.
        add_data(*data);
    }
}

void StatusRoad::read_tcp()
{
    const QByteArray data = tcp.read();
    // An empty read passes nothing, so the flush deadline is not touched either.
    if (!data.isEmpty())
        add_data_tcp(data);
}

// The serial line is framed by the rules of UDP.
void StatusRoad::read_serial()
{
    const QByteArray data = serial.read();
    if (!data.isEmpty())
        add_data(data);
}

void StatusRoad::add_data(QByteArrayView bytes)
{
    // data_came touches the flush first. m_receiving is true while the framer runs, so a queue_msg
    // it causes does not touch the flush a second time. The outer value is restored afterwards for
    // nested calls.
    data_came();
    const bool receiving = std::exchange(m_receiving, true);
    m_udp_framer.addData(bytes);
    m_receiving = receiving;
}

void StatusRoad::add_data_tcp(QByteArrayView bytes)
{
    data_came();
    const bool receiving = std::exchange(m_receiving, true);
    m_tcp_framer.addData(bytes);
    m_receiving = receiving;
}

void StatusRoad::queue_msg(QString msg)
{
    // push may hand back a sentence that is now due. The flush is touched only outside add_data,
    // for example for a played sentence, because inside add_data data_came has touched it already.
    std::optional<QString> due = m_queue.push(std::move(msg));
    // A sentence left waiting goes out when the data pauses; received bytes
    // have marked the time already.
    if (m_flush && !m_receiving && m_queue.hasWaiting())
        m_flush->touch();
    if (due)
        hand_on(*due);
}

void StatusRoad::play(QString sentence)
{
    // A played sentence skips framing and log_sentence but waits in the queue like a received one.
    pass_on(sentence);
}

void StatusRoad::flush()
{
    // Called by the flush deadline; with nothing waiting it does nothing.
    if (std::optional<QString> waiting = m_queue.takeWaiting())
        hand_on(*waiting);
}

void StatusRoad::pass_on(QString &sentence)
{
    // The sentence is moved into the queue, so the caller's string may be left empty.
    if (m_profile.continuation_queue)
        queue_msg(std::move(sentence));
    else
        hand_on(sentence);
}

// What the receiver sends while it handles a sentence is a follow-up that a
// reply asked for.
void StatusRoad::hand_on(const QString &sentence)
{
    // m_answering is true during analyze_msg_new, and send passes it to tcp.write. The outer value
    // is restored so nested dispatches keep it.
    const bool answering = std::exchange(m_answering, true);
    m_receiver.analyze_msg_new(sentence);
    m_answering = answering;
}

// Bytes came from the device: a waiting sentence waits on.
void StatusRoad::data_came()
{
    if (m_flush)
        m_flush->touch();
}

void StatusRoad::kick_watchdog()
{
    // The interval is set again on each kick, so a changed watchdog_interval takes effect at the
    // next kick.
    m_watchdog->setInterval(watchdog_interval);
    m_watchdog->touch();
}

void StatusRoad::connection_up()
{
    if (m_watchdog)
        kick_watchdog();
    m_receiver.link_set_up(LinkKind::Tcp);
}

void StatusRoad::connection_lost()
{
    // Without a watchdog there is nothing to stop. Otherwise it stops, so the closed connection is
    // not closed again.
    if (!m_watchdog)
        return;
    qDebug() << "TCPPORT state disconnected" << tcp.socket()->state();
    m_watchdog->stop();
}

void StatusRoad::reconnect_tcp()
{
    m_receiver.write_debug_window(tr("TCP Verbindung unterbrochen"));
    qDebug() << "TCPPORT state" << tcp.socket()->state();
    // A connected socket reports the close at once; its end stops the
    // watchdog and arranges the next attempt.
    tcp.socket()->close();
    qDebug() << "TCPPORT state" << tcp.socket()->state();
}

bool StatusRoad::send(const QString &command)
{
    return send(command, kind());
}

bool StatusRoad::send(const QString &command, LinkKind via)
{
    // Characters outside Latin-1 become '?'.
    const QByteArray bytes = command.toLatin1();
    QString error;
    switch (via) {
    case LinkKind::Tcp:
        // A command the link does not take it reports as not sent.
        return tcp.write(bytes, m_answering);
    case LinkKind::Udp:
        // On failure udp.send fills `error`, and the switch falls through to not_sent.
        if (udp.send(bytes, device_address(), *m_config.udp_port, &error))
            return true;
        break;
    case LinkKind::Serial:
    case LinkKind::None: {
        // The serial line never carries commands; they go out as datagrams.
        QString refusal;
        // A refused address gives only the refusal line, not the "could not be sent" line.
        if (!DeviceLink::may_send_to(device_address(), &refusal)) {
            m_receiver.write_debug_window(refusal);
            return false;
        }
        // writeDatagram returns -1 on error.
        if (m_datagrams.writeDatagram(bytes, device_address(), quint16(*m_config.udp_port)) >= 0)
            return true;
        error = m_datagrams.errorString();
        break;
    }
    }
    not_sent({command}, error);
    return false;
}

// One line, however many commands.
void StatusRoad::not_sent(const QStringList &commands, const QString &reason)
{
    // For example, one failed "SHELL: wlan set wlan0 1 psk 'x'" becomes "Befehl konnte nicht
    // gesendet werden: SHELL: wlan set wlan0 1 psk *** (reason)". Any count other than one uses
    // the plural text.
    QStringList shown;
    for (const QString &command : commands)
        shown << masked_command(command);
    const QString text = commands.size() == 1 ? tr("Befehl konnte nicht gesendet werden: ")
                                              : tr("Befehle konnten nicht gesendet werden: ");
    m_receiver.write_debug_window(text + shown.join(QStringLiteral(", ")) + QStringLiteral(" (") +
                                  reason + QLatin1Char(')'));
}

bool StatusRoad::link_up() const
{
    switch (kind()) {
    case LinkKind::Tcp:
        return tcp.socket()->state() == QAbstractSocket::ConnectedState;
    case LinkKind::Udp:
        // Bound as configured: a socket Qt bound by itself is no link.
        return udp.is_bound();
    case LinkKind::Serial:
    case LinkKind::None:
        break;
    }
    // Serial and None are not tested and count as up.
    return true;
}
