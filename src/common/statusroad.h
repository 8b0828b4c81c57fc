#ifndef STATUSROAD_H
#define STATUSROAD_H

#include "continuationqueue.h"
#include "devicelink.h"
#include "idledeadline.h"
#include "sentenceframer.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUdpSocket>

class QTimer;

// The link the configuration chooses ("data_input"). Any other text than the
// three names chooses none: no link is opened, and commands leave as
// datagrams as on the serial link.
enum class LinkKind
{
    None,
    Udp,
    Tcp,
    Serial,
};

LinkKind link_kind(const QString &data_input);

// Where the status road delivers; the program's main window implements it.
class StatusReceiver
{
public:
    virtual ~StatusReceiver() = default;

    // One sentence for the dispatcher: as the continuation queue hands it out
    // (without "*" and checksum), or as framed or played where there is no
    // queue.
    virtual void analyze_msg_new(const QString &msg) = 0;
    virtual void write_debug_window(const QString &text) = 0;
    // Every sentence the framing accepts, as framed, before it goes on (the
    // log, while recording).
    virtual void log_sentence(const QString &line);
    // UDP was opened, TCP connected or the serial port opened: what the
    // program asks at set-up.
    virtual void link_set_up(LinkKind kind);
    // The serial port could not be opened; the link stays chosen.
    virtual void serial_open_failed();
    // A command that send() had taken did not leave after all (the TCP link
    // dropped it while it waited for its gap, or closed first).
    virtual void command_dropped(const QString &command);
};

// What the two programs do differently on the road.
struct RoadProfile
{
    // The framing of UDP datagrams and of the serial line, and of TCP.
    SentenceFramer::Rules udp_rules;
    SentenceFramer::Rules tcp_rules;
    // Sentences wait in the continuation queue for their successor (or a
    // pause in the data); without it each goes on at once.
    bool continuation_queue = false;
    // A TCP connection that brings no accepted sentence for this long (ms)
    // is closed and connected again; 0: no such watchdog.
    int tcp_watchdog = 0;
    // The end of a TCP connection is said every time, not only while the
    // socket was still open.
    bool report_every_tcp_end = false;

    static RoadProfile kestrova();
    static RoadProfile pelzano();
};

// The status road of one program, from the configured link to the receiver:
// the three links and which one is active, opening and closing them, the TCP
// retry and watchdog, the UDP sender check, a framer per kind of link, the
// continuation queue with its flush after a pause, and the commands to the
// device over the chosen link. It reads the link keys of the program's
// configuration where the program keeps them, whenever it needs them; what
// it parses from them (the link kind, the device address) only when they
// changed.
class StatusRoad : public QObject
{
    Q_OBJECT

public:
    // `config` is the program's configuration (either program's kind); the
    // road reads its link keys in place, so it must outlive the road.
    template <typename Config>
    StatusRoad(const RoadProfile &profile, StatusReceiver &receiver, const Config &config)
        : StatusRoad(profile, receiver,
                     LinkConfig{&config.data_input, &config.ip, &config.udp_port, &config.device_ip,
                                &config.tcp_port, &config.serial_port, &config.baud_rate})
    {
    }
    ~StatusRoad() override;

    UdpLink udp;
    TcpLink tcp;
    SerialLink serial;

    // The link chosen by the configuration, and the device's address.
    LinkKind kind() const;
    const QHostAddress &device_address() const;

    // Which link is active: at most one of them. UDP bound (or tried), TCP
    // wanted (connected or connecting), serial opened (or tried).
    const bool &udp_active() const { return m_udp_active; }
    const bool &tcp_wanted() const { return m_tcp_wanted; }
    const bool &serial_active() const { return m_serial_active; }

    // Opens the configured link, or the one given.
    void open_configured();
    void open(LinkKind kind);
    // Ends whichever link is active, its flag cleared before it closes (so
    // the close that TCP reports does not connect again), and clears the road.
    void close();
    // Empties the framers and the queue (link change, demo start and stop).
    void clear();

    // The readers of the links.
    void read_udp();
    void read_tcp();
    void read_serial();
    // Received bytes into the framing of UDP and serial, or of TCP. Bytes
    // received keep a waiting sentence waiting.
    void add_data(QByteArrayView bytes);
    void add_data_tcp(QByteArrayView bytes);
    // An accepted sentence into the queue.
    void queue_msg(QString msg);
    // A sentence played back from the log: the way of a received one, after
    // the framing.
    void play(QString sentence);
    // Dispatches the sentence that waits in the queue (the data paused).
    void flush();
    // The watchdog's step: closes the TCP connection (the link connects again).
    void reconnect_tcp();

    // A command as one datagram or TCP write over the configured link, or
    // the one given (serial and none: datagrams from a socket of their own).
    // False, with a debug line, when it could not leave. True for TCP means
    // taken: a command that waits for the gap and never leaves is reported
    // to the receiver's command_dropped(). A command sent while the receiver
    // handles a sentence is a follow-up that a reply asked for: over TCP it
    // joins the same command when that still waits.
    bool send(const QString &command);
    bool send(const QString &command, LinkKind via);
    // Whether a command reaches the device now: the TCP connection is up or
    // the UDP socket bound as configured (the serial line's datagrams are
    // not tested).
    bool link_up() const;

    // Closes a silent TCP connection after this many ms (a seam for tests).
    int watchdog_interval = 0;
    QTimer *watchdog() const { return m_watchdog ? m_watchdog->timer() : nullptr; }
    QTimer *flush_timer() const { return m_flush ? m_flush->timer() : nullptr; }
    // The deadlines behind the two timers (null where the profile has none).
    IdleDeadline *watchdog_deadline() const { return m_watchdog; }
    IdleDeadline *flush_deadline() const { return m_flush; }
    QUdpSocket *datagram_socket() { return &m_datagrams; }
    const ContinuationQueue &queue() const { return m_queue; }
    const SentenceFramer &udp_framer() const { return m_udp_framer; }
    const SentenceFramer &tcp_framer() const { return m_tcp_framer; }

    // A sentence that waits in the queue is dispatched once the data has
    // paused this long (ms).
    static constexpr int flush_interval = 500;

private:
    // The link keys of the program's configuration.
    struct LinkConfig
    {
        const QString *data_input;
        const QString *local_address;
        const int *udp_port;
        const QString *device_ip;
        const int *tcp_port;
        const QString *serial_port;
        const QString *baud_rate;
    };

    StatusRoad(const RoadProfile &profile, StatusReceiver &receiver, const LinkConfig &config);
    void pass_on(QString &sentence);
    void hand_on(const QString &sentence);
    void not_sent(const QStringList &commands, const QString &reason);
    void data_came();
    void kick_watchdog();
    void connection_up();
    void connection_lost();

    RoadProfile m_profile;
    StatusReceiver &m_receiver;
    LinkConfig m_config;
    bool m_udp_active = false;
    bool m_tcp_wanted = false;
    bool m_serial_active = false;
    SentenceFramer m_udp_framer;
    SentenceFramer m_tcp_framer;
    ContinuationQueue m_queue;
    IdleDeadline *m_flush = nullptr;
    IdleDeadline *m_watchdog = nullptr;
    // Inside the framing of received bytes, which touched the flush already.
    bool m_receiving = false;
    // Inside the receiver's handling of a sentence.
    bool m_answering = false;
    QUdpSocket m_datagrams;
    // What was parsed from the configuration, and the texts it came from.
    mutable QString m_kind_text;
    mutable LinkKind m_kind = LinkKind::None;
    mutable QString m_device_text;
    mutable QHostAddress m_device;
};

#endif
