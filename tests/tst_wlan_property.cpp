// The WLAN exchange against two routers whose WLAN clients are the
// simulator's model, played at random: the user searches, ticks networks,
// types keys right or wrong or cancels, switches between the routers and
// plays the demo; the routers join and lose networks by themselves and answer
// late, and one of them is reached over TCP. Whenever everything has come to
// rest, no router keeps an entry that an attempt added or filled without
// connecting, the panel names no network the router is not on, and no router
// got a command for another's interface.
//
// WLAN_PROPERTY_RUNS sets the number of runs, WLAN_PROPERTY_SEED the seed of
// the first one. Every run prints its seed, and a failing run its steps (with
// WLAN_PROPERTY_VERBOSE every run); the seed with WLAN_PROPERTY_RUNS=1 plays
// that run again (its timing aside).

#include "devicelink.h"
#include "fakehandlers.h"
#include "sentence.h"
#include "statusroad.h"
#include "wlanmodel.h"
#include "wlanreplies.h"
#include "wlansession.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using TarvolinSim::WlanModel;

namespace {

constexpr int default_runs = 3;
constexpr int steps_per_run = 40;

// A status sentence comes from the linked router this often (ms); the first
// one after a WLAN reply ends its listing, as on the real link.
constexpr int status_period = 25;
// The longest a router holds its output back, and the longest the user takes
// over a dialog (now and then beyond the click guard) or a box.
constexpr int longest_hold = 300;
constexpr int longest_dialog = 2000;
constexpr int longest_box = 500;
// Status sentences that pass with nothing else happening before the checks.
constexpr int calm_periods = 4;
constexpr int quiet_limit = 20000;

const QByteArray status_sentence = "$GPTXT,MGSTA,-61,99,40";

// What the demo plays: a connection to a network no router has, its
// address, and a search's answers.
const QStringList recording = {
    u"$GPTXT,SHELL,WLAN,ssid=Aufnahme"_s,
    u"$GPTXT,SHELL,WLAN,wpa_state=COMPLETED"_s,
    u"$GPTXT,SHELL,WLAN,ip_address=10.9.9.9"_s,
    u"$GPTXT,MGSTA,-61,99,40"_s,
    u"$GPTXT,DHCPCON,wlan7,10.9.9.9"_s,
    u"$GPTXT,SHELL,WLAN,wlan7"_s,
    u"$GPTXT,SHELL,WLAN,OK"_s,
    u"$GPTXT,SHELL,WLAN,7"_s,
    u"$GPTXT,SHELL,WLAN,bssid / frequency / signal level / flags / ssid"_s,
    u"$GPTXT,SHELL,WLAN,00:1a:2b:3c:4d:99 2437 -40 [ESS] Aufnahme"_s,
    u"$GPTXT,MGSTA,-61,99,40"_s,
};

// The networks the routers may see, and what the user knows of them; a
// network has the same key wherever it is seen.
struct Known
{
    QString ssid;
    QString flags;
    QString key;
    QString user;
    QString password;
};

const QList<Known> shared_networks = {
    {u"Depot"_s, u"[WPA2-PSK-CCMP][ESS]"_s, u"Tor'7 \"Nord\""_s, {}, {}},
    {u"Werkstatt"_s, u"[WPA2-EAP-CCMP][ESS]"_s, {}, u"monteur"_s, u"Pa55 w0rd"_s},
    {u"Gast Netz"_s, u"[ESS]"_s, {}, {}, {}},
};

const QString wrong_key = u"falsch-x"_s;
const QString wrong_user = u"niemand"_s;

// label_wlan shows these when it names no network (or nothing at all).
const QStringList no_network = {u"keine Verbindung"_s, u"keine Daten"_s, u"unbekannt"_s};
const QString interrupted = u"Verbindung unterbrochen"_s;

// The window's dispatch of what the road hands out, to the session.
class Receiver : public FakeWindow
{
public:
    explicit Receiver(WlanSession &session) : session(session) {}

    void analyze_msg_new(const QString &msg) override
    {
        calls.clear();
        dispatchKestrovaSentence(msg, *this, session);
    }

private:
    WlanSession &session;
};

// The link keys the road reads; no link is opened, the test feeds the road.
struct LinkKeys
{
    QString data_input;
    QString ip = u"127.0.0.1"_s;
    int udp_port = 0;
    QString device_ip;
    int tcp_port = 0;
    QString serial_port;
    QString baud_rate;
};

// One router: its WLAN client, what it has not delivered yet and, over TCP,
// the commands that wait for their gap.
struct Device
{
    QString name;
    QString peer;
    QByteArray interface;
    bool tcp = false;
    std::unique_ptr<WlanModel> model;
    QList<QByteArray> outbox;
    qint64 held_until = 0;
    QStringList waiting;
    QElapsedTimer last_command;
    QTimer gap_timer;
    // Entries whose id, the answer to "add", never reached the program.
    QSet<int> lost_ids;
    QList<int> preset_ids;
};

// One run: the session, the view it shows itself through (this), the road
// of the routers' sentences, the two routers and the user.
class Run : public WlanView
{
public:
    explicit Run(quint32 seed);
    ~Run() override;

    // Plays the run; false when a check failed, with `failure` saying why.
    bool play();

    QString failure;
    QStringList log;

    // --- WlanView ---------------------------------------------------------
    void show_wlan_network(const QString &text) override;
    void show_wlan_address(const QString &text) override { address = text; }
    void show_wlan_status(const QString &text) override;
    int wlan_box_count() const override { return int(boxes.size()); }
    void show_wlan_box(int i, const WlanNetwork &network) override;
    void hide_wlan_box(int i) override;
    bool wlan_box_ticked(int i) const override { return boxes.at(i).ticked; }
    void tick_wlan_box(int i, bool ticked) override;
    void enable_wlan_search(bool enabled) override { search_enabled = enabled; }
    void enable_wlan_list(bool enabled) override { list_enabled = enabled; }
    void show_wlan_busy(bool on) override { busy = on; }
    void open_wlan_psk_dialog() override { open_dialog(false); }
    void open_wlan_unpw_dialog() override { open_dialog(true); }
    void close_wlan_dialog() override;
    void close_wlan_status_box(const QString &text) override;
    bool wlan_status_box(Icon icon, const QString &title, const QString &text,
                         std::function<void()> closed) override;
    void wlan_message_box(Icon icon, const QString &title, const QString &text) override;
    void write_debug_window(const QString &text) override;
    bool send_device_command(const QString &command) override;
    QString wlan_peer() const override { return linked->peer; }
    bool wlan_played() const override { return demo; }

private:
    enum class Answer
    {
        Right,
        WrongKey,
        WrongUser,
        Cancel
    };
    struct Box
    {
        WlanNetwork network;
        bool shown = false;
        bool ticked = false;
    };
    struct OpenBox
    {
        int serial = 0;
        std::function<void()> closed;
    };

    void note(const QString &line);
    void fail(const QString &why);
    QByteArray model_text(Device &device, const QString &entry0, const QString &entry1, int number);
    void set_up_device(Device &device, const QString &name, const QString &peer,
                       const QByteArray &interface, const QString &entry0, const QString &entry1,
                       int number);
    QList<Device *> devices() const { return {a.get(), b.get()}; }
    Device *other(const Device *device) const { return device == a.get() ? b.get() : a.get(); }
    bool link_up(const Device *device) const { return !demo && link_open && device == linked; }
    int pick(int bound) { return int(user_rng.bounded(bound)); }
    // The user's answers come from a stream of their own, so that the order
    // of the steps does not hang on when a dialog or box happened to open.
    int pick_answer(int bound) { return int(answer_rng.bounded(bound)); }

    // The user.
    void act();
    void search();
    void tick();
    void switch_link();
    void start_demo();
    void stop_demo();
    void clear_display();
    void open_dialog(bool login);
    void answer_dialog(int asked, Answer answer);
    Answer choose_answer(bool login);
    void close_box(const QString &text, int serial);

    // The routers.
    void device_event();
    void hold_output();
    void output(Device *device, const QList<QByteArray> &sentences);
    void schedule_delivery(Device *device);
    void deliver(Device *device);
    void lose_output(Device *device);
    void note_lost(Device *device, const QString &sentence);
    void send_next(Device *device);
    void reach(Device *device, const QString &command);
    void close_link(Device *device);
    void send_status();
    void play_recording();

    // The checks.
    void check_always();
    void quiet_spell();
    QString unrest() const;
    void check_at_rest();
    QString describe() const;

    QRandomGenerator user_rng;
    QRandomGenerator answer_rng;
    QRandomGenerator device_rng;
    QElapsedTimer clock;
    quint64 activity = 0;
    bool quiet = false;

    // The panel as the window would show it.
    QString network = u"keine Verbindung"_s;
    QString address;
    QString status = u"inaktiv"_s;
    QList<Box> boxes;
    bool search_enabled = true;
    bool list_enabled = true;
    bool busy = false;
    bool dialog_open = false;
    bool dialog_login = false;
    Answer dialog_answer = Answer::Cancel;
    int dialog_count = 0;
    // The network of the box the user ticked last.
    QString ticked_ssid;
    QHash<QString, OpenBox> open_boxes;
    int box_serial = 0;
    QStringList secrets;
    QStringList violations;

    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
    Device *linked = nullptr;
    bool link_open = true;
    bool demo = false;
    int played = 0;
    // No search, tick or demo since the last link set-up.
    bool untouched = true;

    LinkKeys keys;
    WlanSession session{*this};
    Receiver receiver{session};
    StatusRoad road{RoadProfile::kestrova(), receiver, keys};
    QTimer status_timer;
    QTimer demo_timer;
    // Destroyed first: no timer of the run fires into a run half gone.
    QObject context;
};

Run::Run(quint32 seed)
    : user_rng(seed), answer_rng(seed ^ 0x68e31da4u), device_rng(seed ^ 0x5bd1e995u)
{
    clock.start();
    QRandomGenerator setup(seed ^ 0x27d4eb2fu);
    boxes = QList<Box>(3 + int(setup.bounded(6)));

    a = std::make_unique<Device>();
    b = std::make_unique<Device>();
    // Each router has an open network of its own as entry 0 and another
    // saved one: the attempt's own "select <dev> 0" may join the first.
    set_up_device(*a, u"A"_s, u"127.0.0.2"_s, "wlan0", u"Halle"_s, u"Lager"_s,
                  int(setup.generate()));
    set_up_device(*b, u"B"_s, u"127.0.0.3"_s, "wlan1", u"Hof"_s, u"Rampe"_s, int(setup.generate()));
    (setup.bounded(2) ? a : b)->tcp = true;
    for (const Known &known : shared_networks) {
        for (const QString &secret : {known.key, known.password}) {
            if (!secret.isEmpty())
                secrets << secret;
        }
    }
    secrets << wrong_key;

    // The guards stay well above the longest a reply takes (a hold and a few
    // TCP gaps): the id of an add that comes after the click guard is, by
    // design, no longer removed.
    session.wlan_scan_delay = 40;
    session.wlan_search_guard = 3000;
    session.wlan_click_guard = 1500;
    session.wlan_check_interval = 300;
    session.wlan_timeout_interval = 600;
    session.wlan_status_retry = 60;
    session.wlan_answer_guard = 250;

    QObject::connect(&status_timer, &QTimer::timeout, &context, [this] { send_status(); });
    QObject::connect(&demo_timer, &QTimer::timeout, &context, [this] { play_recording(); });
}

Run::~Run()
{
    status_timer.stop();
    demo_timer.stop();
}

void Run::note(const QString &line)
{
    log << QStringLiteral("%1 ").arg(clock.elapsed(), 6) + line;
}

void Run::fail(const QString &why)
{
    if (!failure.isEmpty())
        return;
    failure = why;
    note(u"FAILED: "_s + why);
    note(describe());
}

QByteArray Run::model_text(Device &device, const QString &entry0, const QString &entry1, int number)
{
    QRandomGenerator r{quint32(number)};
    QStringList lines;
    lines << u"interface\t"_s + QString::fromLatin1(device.interface);
    lines << u"associate\t%1"_s.arg(20 + r.bounded(130));
    lines << u"dhcp\t%1"_s.arg(20 + r.bounded(130));
    lines << u"records\tyes"_s;
    lines << (device.name == "A"_L1 ? u"address\t10.20.30.41"_s : u"address\t10.20.40.17"_s);

    // Entry 0 may be the one in use at the start, or entry 1 (if in range).
    const bool entry1_in_range = r.bounded(10) < 7;
    const int start = int(r.bounded(10));
    lines << u"entry\t0\t"_s + entry0 + (start < 5 ? u"\tCURRENT"_s : u"\tDISABLED"_s);
    lines << u"entry\t1\t"_s + entry1 +
                 (start >= 5 && start < 7 && entry1_in_range ? u"\tCURRENT"_s : u"\tDISABLED"_s);
    device.preset_ids = {0, 1};
    // Now and then an entry without SSID, which an attempt fills in.
    if (r.bounded(10) < 3) {
        lines << u"entry\t2\t\tDISABLED"_s;
        device.preset_ids << 2;
    }

    struct InRange
    {
        QString ssid;
        QString flags;
    };
    QList<InRange> seen{{entry0, u"[ESS]"_s}};
    if (entry1_in_range)
        seen.append({entry1, u"[WPA2-PSK-CCMP][ESS]"_s});
    for (const Known &known : shared_networks) {
        if (r.bounded(10) < 8)
            seen.append({known.ssid, known.flags});
        if (!known.key.isEmpty())
            lines << u"psk\t"_s + known.ssid + u'\t' + known.key;
        if (!known.user.isEmpty())
            lines << u"login\t"_s + known.ssid + u'\t' + known.user + u'\t' + known.password;
    }
    while (!seen.isEmpty()) {
        const InRange n = seen.takeAt(int(r.bounded(int(seen.size()))));
        lines << u"network\t-%1\t%2\t%3"_s.arg(40 + r.bounded(45)).arg(n.flags, n.ssid);
    }
    return lines.join(u'\n').toLatin1();
}

void Run::set_up_device(Device &device, const QString &name, const QString &peer,
                        const QByteArray &interface, const QString &entry0, const QString &entry1,
                        int number)
{
    device.name = name;
    device.peer = peer;
    device.interface = interface;
    device.model = std::make_unique<WlanModel>();
    const QByteArray text = model_text(device, entry0, entry1, number);
    QString error;
    if (!device.model->loadText(text, &error))
        fail(name + u": "_s + error);
    // The model as the log shows it, without its keys.
    QStringList shown;
    for (const QString &line : QString::fromLatin1(text).split(u'\n')) {
        const QStringList f = line.split(u'\t');
        if (f.first() == "psk"_L1 || f.first() == "login"_L1)
            shown << f.first() + u' ' + f.at(1) + u" ***"_s;
        else
            shown << f.join(u' ');
    }
    note(name + u" at "_s + peer + u":\n    "_s + shown.join("\n    "_L1));
    Device *d = &device;
    QObject::connect(device.model.get(), &WlanModel::send, &context,
                     [this, d](const QList<QByteArray> &sentences) { output(d, sentences); });
    device.gap_timer.setSingleShot(true);
    QObject::connect(&device.gap_timer, &QTimer::timeout, &context, [this, d] { send_next(d); });
}

// --- the view -------------------------------------------------------------------

void Run::show_wlan_network(const QString &text)
{
    network = text;
    ++activity;
    note(u"panel: network "_s + text);
}

void Run::show_wlan_status(const QString &text)
{
    status = text;
    ++activity;
    note(u"panel: status "_s + text);
}

void Run::show_wlan_box(int i, const WlanNetwork &shown)
{
    boxes[i].network = shown;
    boxes[i].shown = true;
    ++activity;
    note(u"panel: box %1 shows %2 (%3)"_s.arg(i).arg(shown.ssid, shown.key_management));
}

void Run::hide_wlan_box(int i)
{
    boxes[i].shown = false;
    ++activity;
}

// Auto-exclusive: a tick takes every other box's.
void Run::tick_wlan_box(int i, bool ticked)
{
    if (ticked) {
        for (Box &box : boxes)
            box.ticked = false;
    }
    boxes[i].ticked = ticked;
    ++activity;
}

void Run::close_wlan_dialog()
{
    if (!dialog_open)
        return;
    dialog_open = false;
    ++activity;
    note(u"panel: the program closes the dialog"_s);
    session.wlan_credentials_done();
}

void Run::close_wlan_status_box(const QString &text)
{
    if (open_boxes.remove(text)) {
        ++activity;
        note(u"panel: the program closes the box "_s + text);
    }
}

bool Run::wlan_status_box(Icon, const QString &, const QString &text, std::function<void()> closed)
{
    if (open_boxes.contains(text))
        return false;
    const int serial = ++box_serial;
    open_boxes.insert(text, OpenBox{serial, std::move(closed)});
    ++activity;
    const int delay = quiet ? 0 : pick_answer(longest_box);
    note(u"panel: box "_s + QString(text).replace(u'\n', u' ') +
         u" (closed after %1 ms)"_s.arg(delay));
    QTimer::singleShot(delay, &context, [this, text, serial] { close_box(text, serial); });
    return true;
}

void Run::close_box(const QString &text, int serial)
{
    const auto open = open_boxes.constFind(text);
    if (open == open_boxes.cend() || open->serial != serial)
        return;
    const std::function<void()> closed = open->closed;
    open_boxes.erase(open);
    ++activity;
    note(u"user: closes the box "_s + QString(text).replace(u'\n', u' '));
    if (closed)
        closed();
}

void Run::wlan_message_box(Icon, const QString &, const QString &text)
{
    ++activity;
    note(u"panel: modal box "_s + QString(text).replace(u'\n', u' '));
}

void Run::write_debug_window(const QString &text)
{
    for (const QString &secret : std::as_const(secrets)) {
        if (text.contains(secret))
            violations << u"a secret in the debug window: "_s + masked_command(text);
    }
    note(u"debug: "_s + text);
}

// A command leaves over the linked router's link: at once as a datagram, or
// taken by the TCP link and sent a gap after the one before.
bool Run::send_device_command(const QString &command)
{
    if (demo || !link_open) {
        note(u"program: "_s + masked_command(command) + u" (not sent)"_s);
        return false;
    }
    ++activity;
    Device *d = linked;
    if (!d->tcp) {
        reach(d, command);
        return true;
    }
    note(u"program: "_s + masked_command(command) + u" (taken by the TCP link)"_s);
    d->waiting << command;
    if (!d->gap_timer.isActive())
        send_next(d);
    return true;
}

// As the TCP link sends the next command that waits for its gap.
void Run::send_next(Device *d)
{
    if (d->waiting.isEmpty())
        return;
    if (d->last_command.isValid() && d->last_command.elapsed() < TcpLink::command_gap) {
        d->gap_timer.start(int(TcpLink::command_gap - d->last_command.elapsed()));
        return;
    }
    reach(d, d->waiting.takeFirst());
    d->last_command.start();
    if (!d->waiting.isEmpty())
        d->gap_timer.start(TcpLink::command_gap);
}

void Run::reach(Device *d, const QString &command)
{
    note(d->name + u" < "_s + masked_command(command));
    bool ok = false;
    const QList<QByteArray> words = TarvolinSim::shellWords(command.toLatin1(), &ok);
    // "SHELL:", "wlan", the verb and the interface: every verb but "devs"
    // names the interface it is for.
    if (ok && words.size() >= 3 && words.at(0) == "SHELL:" && words.at(1) == "wlan" &&
        words.at(2) != "devs") {
        const QByteArray named = words.value(3);
        if (named != d->interface) {
            violations << u"router %1 (%2) got a command for \"%3\": %4"_s.arg(
                d->name, QString::fromLatin1(d->interface), QString::fromLatin1(named),
                masked_command(command));
        }
        if (words.at(2) == "remove" && words.size() == 5)
            d->lost_ids.remove(words.at(4).toInt());
    }
    d->model->handle(command.toLatin1());
}

// --- the routers ----------------------------------------------------------------

// What a router sends reaches the program only over its link; the rest is lost.
void Run::output(Device *d, const QList<QByteArray> &sentences)
{
    if (!link_up(d)) {
        for (const QByteArray &sentence : sentences) {
            note(d->name + u" (unheard) > "_s + QString::fromLatin1(sentence).trimmed());
            note_lost(d, QString::fromLatin1(sentence));
        }
        return;
    }
    d->outbox += sentences;
    schedule_delivery(d);
}

void Run::schedule_delivery(Device *d)
{
    const qint64 wait = qMax<qint64>(0, d->held_until - clock.elapsed());
    QTimer::singleShot(int(wait), &context, [this, d] { deliver(d); });
}

void Run::deliver(Device *d)
{
    if (d->outbox.isEmpty() || !link_up(d) || clock.elapsed() < d->held_until)
        return;
    const QList<QByteArray> sentences = std::exchange(d->outbox, {});
    QByteArray bytes;
    for (const QByteArray &sentence : sentences) {
        note(d->name + u" > "_s + QString::fromLatin1(sentence).trimmed());
        bytes += sentence;
    }
    ++activity;
    road.add_data(bytes);
}

// A link change or the demo start: what the router has not delivered, and
// the sentence that waits in the road's queue, never reach the program.
void Run::lose_output(Device *d)
{
    for (const QByteArray &sentence : std::exchange(d->outbox, {})) {
        note(d->name + u" (lost) > "_s + QString::fromLatin1(sentence).trimmed());
        note_lost(d, QString::fromLatin1(sentence));
    }
    if (road.queue().hasWaiting())
        note_lost(d, road.queue().waiting());
    road.clear();
}

// An id that answers "add" and never reaches the program: the program
// cannot know the entry, and no check can ask it to remove it.
void Run::note_lost(Device *d, const QString &sentence)
{
    const auto prefix = "$GPTXT,SHELL,WLAN,"_L1;
    if (!sentence.startsWith(prefix))
        return;
    const QString reply = sentence.mid(prefix.size()).section(u'*', 0, 0).trimmed();
    if (!is_wlan_network_id(reply))
        return;
    d->lost_ids.insert(reply.toInt());
    note(d->name + u": the program never learns of entry "_s + reply);
}

// The links close: commands that wait for their TCP gap are dropped and
// reported, as the TCP link does.
void Run::close_link(Device *d)
{
    link_open = false;
    d->gap_timer.stop();
    for (const QString &command : std::exchange(d->waiting, {})) {
        note(d->name + u" dropped: "_s + masked_command(command));
        session.command_dropped(command);
    }
}

void Run::send_status()
{
    if (!link_up(linked))
        return;
    road.add_data(TarvolinSim::makeSentence(status_sentence));
}

void Run::play_recording()
{
    road.play(recording.at(played++ % recording.size()));
}

void Run::device_event()
{
    Device *d = device_rng.bounded(3) == 0 ? other(linked) : linked;
    if (device_rng.bounded(3) == 0) {
        note(u"router "_s + d->name + u" loses its connection"_s);
        d->model->disconnectNow();
        return;
    }
    const int id = d->preset_ids.at(int(device_rng.bounded(int(d->preset_ids.size()))));
    note(u"router %1 joins its entry %2 by itself"_s.arg(d->name).arg(id));
    d->model->join(id);
}

void Run::hold_output()
{
    Device *d = device_rng.bounded(4) == 0 ? other(linked) : linked;
    const int hold = 50 + int(device_rng.bounded(longest_hold - 50));
    note(u"router %1 holds its output for %2 ms"_s.arg(d->name).arg(hold));
    d->held_until = clock.elapsed() + hold;
    schedule_delivery(d);
}

// --- the user -------------------------------------------------------------------

void Run::act()
{
    // The demo is left again soon: nothing reaches the routers while it plays.
    if (demo && pick(3) == 0) {
        stop_demo();
        return;
    }
    const int roll = pick(100);
    if (roll < 8)
        search();
    else if (roll < 38)
        tick();
    else if (roll < 43)
        switch_link();
    else if (roll < 46)
        start_demo();
    else if (roll < 58)
        device_event();
    else if (roll < 66)
        hold_output();
    else if (roll < 90)
        QTest::qWait(30 + pick(220));
    else
        quiet_spell();
}

void Run::search()
{
    // The dialog is modal, and a disabled button takes no click.
    if (dialog_open || !search_enabled)
        return;
    note(u"user: search"_s);
    untouched = false;
    session.check_wlan_devs();
}

// A click as the user makes it: nothing happens on a disabled list, and an
// auto-exclusive box stays ticked.
void Run::tick()
{
    if (dialog_open || !list_enabled)
        return;
    QList<int> shown;
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i).shown)
            shown << i;
    }
    // Nothing to tick: the user searches first.
    if (shown.isEmpty()) {
        search();
        return;
    }
    const int i = shown.at(pick(int(shown.size())));
    ticked_ssid = boxes.at(i).network.ssid;
    note(u"user: ticks box %1, %2"_s.arg(i).arg(ticked_ssid));
    untouched = false;
    tick_wlan_box(i, true);
    session.connect_wlan(true);
}

// The connection dialog chooses a router (now and then the same one again):
// the old link still reaches it while the exchange lets go, then the link
// closes and the new one is set up.
void Run::switch_link()
{
    if (demo)
        return;
    Device *to = pick(4) == 0 ? linked : other(linked);
    note(u"user: link from "_s + linked->name + u" to "_s + to->name);
    session.links_closed();
    close_link(linked);
    lose_output(linked);
    linked = to;
    link_open = true;
    clear_display();
    session.link_set_up();
    untouched = true;
}

void Run::start_demo()
{
    if (demo)
        return;
    note(u"user: demo on"_s);
    untouched = false;
    session.links_closed();
    close_link(linked);
    lose_output(linked);
    demo = true;
    clear_display();
    demo_timer.start(30);
}

void Run::stop_demo()
{
    note(u"user: demo off"_s);
    demo_timer.stop();
    road.clear();
    demo = false;
    clear_display();
    link_open = true;
    session.link_set_up();
    untouched = true;
}

// As the window resets its displays at a link change and the demo's start
// and end.
void Run::clear_display()
{
    session.show_network(u"keine Daten"_s);
    session.show_status(u"keine Daten"_s);
}

Run::Answer Run::choose_answer(bool login)
{
    const int roll = pick_answer(100);
    if (quiet)
        return roll < 75 ? Answer::Right : Answer::Cancel;
    if (roll < 45)
        return Answer::Right;
    if (roll < 75)
        return login && roll < 60 ? Answer::WrongUser : Answer::WrongKey;
    return Answer::Cancel;
}

void Run::open_dialog(bool login)
{
    dialog_open = true;
    dialog_login = login;
    const int asked = ++dialog_count;
    ++activity;
    const Answer answer = choose_answer(login);
    dialog_answer = answer;
    // Mostly at once, now and then after the click guard has run out.
    const int delay = quiet ? 0 : pick_answer(4) ? pick_answer(400) : pick_answer(longest_dialog);
    static const char *const names[] = {"type it right", "type a wrong key or password",
                                        "type a wrong user", "cancel"};
    note(u"panel: %1 dialog for %2; the user will %3 after %4 ms"_s
             .arg(login ? u"login"_s : u"key"_s, ticked_ssid, QLatin1StringView(names[int(answer)]))
             .arg(delay));
    QTimer::singleShot(delay, &context, [this, asked, answer] { answer_dialog(asked, answer); });
}

void Run::answer_dialog(int asked, Answer answer)
{
    if (!dialog_open || asked != dialog_count)
        return;
    dialog_open = false;
    ++activity;
    Known known;
    for (const Known &candidate : shared_networks) {
        if (candidate.ssid == ticked_ssid)
            known = candidate;
    }
    switch (answer) {
    case Answer::Right:
        note(u"user: types the right credentials"_s);
        if (dialog_login)
            session.return_unpw(known.user, known.password);
        else
            session.return_psk(known.key);
        break;
    case Answer::WrongKey:
        note(u"user: types a wrong key or password"_s);
        if (dialog_login)
            session.return_unpw(known.user, wrong_key);
        else
            session.return_psk(wrong_key);
        break;
    case Answer::WrongUser:
        note(u"user: types a wrong user"_s);
        session.return_unpw(wrong_user, known.password);
        break;
    case Answer::Cancel:
        note(u"user: cancels the dialog"_s);
        break;
    }
    session.wlan_credentials_done();
}

// --- the checks -----------------------------------------------------------------

bool Run::play()
{
    session.start_showing(network, status);
    linked = a.get();
    status_timer.start(status_period);
    note(u"link to A"_s);
    session.link_set_up();
    for (int i = 0; i < steps_per_run && failure.isEmpty(); ++i) {
        act();
        if (failure.isEmpty())
            QTest::qWait(pick(120));
        check_always();
    }
    if (failure.isEmpty())
        quiet_spell();
    return failure.isEmpty();
}

// What holds at every moment between two events.
void Run::check_always()
{
    if (!violations.isEmpty()) {
        fail(violations.first());
        return;
    }
    const bool attempt = session.wlan_attempt_running();
    const bool searching = session.wlan_search_running();
    // Nothing leaves while the demo plays: nothing can be under way.
    if (demo && (attempt || searching))
        fail(u"an attempt or a search runs while the demo plays"_s);
    if (!attempt && (!list_enabled || busy))
        fail(u"no attempt runs, but the list is locked or busy"_s);
    if (search_enabled != (!attempt && !searching))
        fail(u"the search button is %1 while %2 attempt and %3 search run"_s.arg(
            search_enabled ? u"enabled"_s : u"disabled"_s, attempt ? u"an"_s : u"no"_s,
            searching ? u"a"_s : u"no"_s));
}

// The user stops, open dialogs and boxes are answered at once, the routers
// stop holding their output and do nothing by themselves; once nothing has
// happened for a few status sentences, the checks run.
void Run::quiet_spell()
{
    note(u"quiet: the user and the routers come to rest"_s);
    quiet = true;
    for (Device *d : devices()) {
        d->held_until = 0;
        schedule_delivery(d);
    }
    if (dialog_open)
        answer_dialog(dialog_count, dialog_answer);
    for (auto open = open_boxes.cbegin(); open != open_boxes.cend(); ++open) {
        QTimer::singleShot(0, &context, [this, text = open.key(), serial = open->serial] {
            close_box(text, serial);
        });
    }
    QElapsedTimer waited;
    waited.start();
    int calm = 0;
    quint64 seen = activity;
    while (calm < calm_periods && failure.isEmpty()) {
        QTest::qWait(status_period);
        check_always();
        if (!unrest().isEmpty() || activity != seen) {
            calm = 0;
            seen = activity;
        } else {
            ++calm;
        }
        if (waited.elapsed() > quiet_limit) {
            const QString why = unrest();
            fail(u"nothing comes to rest: "_s +
                 (why.isEmpty() ? u"something happens every %1 ms"_s.arg(status_period) : why));
        }
    }
    if (failure.isEmpty())
        check_at_rest();
    quiet = false;
}

// What keeps the run from rest, or nothing.
QString Run::unrest() const
{
    if (dialog_open)
        return u"a dialog is open"_s;
    if (!open_boxes.isEmpty())
        return u"a box is open"_s;
    if (session.wlan_attempt_running())
        return u"an attempt runs"_s;
    if (session.wlan_search_running())
        return u"a search runs"_s;
    for (const Device *d : devices()) {
        if (!d->model->settled())
            return u"router "_s + d->name + u" is associating"_s;
        if (!d->outbox.isEmpty() || !d->waiting.isEmpty())
            return u"router "_s + d->name + u" has output or commands on their way"_s;
    }
    // An unanswered question is asked again.
    if (!demo && session.wlan_report.asked != WlanReport::Question::None)
        return u"a question to the router is out"_s;
    // A link set up asks its router first.
    if (!demo && (session.wlan_query == WlanQuery::Pending ||
                  session.wlan_query == WlanQuery::AwaitingDevice))
        return u"the query after the link set-up has not asked yet"_s;
    return {};
}

void Run::check_at_rest()
{
    note(u"checks at rest"_s);
    // 1. An entry stays on a router when it was saved before the run (with
    // its SSID: one an attempt gave its network is the attempt's) or the
    // router has been connected with it. An entry whose id never reached the
    // program is left out: the program cannot know it. A router the link
    // does not reach now may still hold entries whose remove the session
    // keeps for it: they go once it is reached again.
    for (const Device *d : devices()) {
        QSet<int> held;
        if (!link_up(d)) {
            for (const WlanSession::HeldRemove &remove : session.wlan_pending_removes) {
                if (remove.peer == d->peer)
                    held.insert(remove.command.section(u' ', -1).toInt());
            }
        }
        for (const WlanModel::EntryState &entry : d->model->entryStates()) {
            if ((entry.savedBeforeRun && !entry.filled) || entry.joined ||
                d->lost_ids.contains(entry.id) || held.contains(entry.id))
                continue;
            fail(u"router %1 keeps entry %2 (\"%3\"), added or filled by an attempt that did "
                 "not connect"_s.arg(d->name)
                     .arg(entry.id)
                     .arg(QString::fromLatin1(entry.ssid)));
            return;
        }
    }

    if (demo)
        return;
    // 2. label_wlan names a network unless it is empty or shows a text that
    // names none.
    // The name that a WLANCON DISCONNECTED record leaves in place beside
    // "Verbindung unterbrochen" is that of the network lost, not of a
    // current one. A network named is the one the router has joined (its
    // wpa_state is COMPLETED).
    const QString joined = QString::fromLatin1(linked->model->joinedSsid());
    const bool names_none =
        network.isEmpty() || no_network.contains(network) || status == interrupted;
    if (!names_none && network != joined) {
        fail(u"the panel names \"%1\" (%2), router %3 is on %4"_s.arg(
            network, status, linked->name,
            joined.isEmpty() ? u"no network"_s : u"\"%1\""_s.arg(joined)));
        return;
    }
    // The router is asked for its connection after every link set-up and
    // every command that may change it, and it reports every connection it
    // makes by itself: a router on a network has it named, with its address.
    if (!joined.isEmpty() && (network != joined || (status != u"verbunden"_s &&
                                                    status != u"verbunden über MobileIP"_s))) {
        fail(u"%1 the panel shows \"%2\" (%3), router %4 is on \"%5\""_s.arg(
            untouched ? u"after the link set-up"_s : u"at rest"_s, network, status, linked->name,
            joined));
        return;
    }
    // 3. is checked as every command reaches its router.
}

QString Run::describe() const
{
    QStringList lines;
    lines << u"  panel: network \"%1\", status \"%2\", address \"%3\"; linked: %4%5"_s.arg(
        network, status, address, linked ? linked->name : u"-"_s, demo ? u" (demo)"_s : u""_s);
    lines << u"  session: state %1, search %2, query %3, interface \"%4\""_s
                 .arg(int(session.wlan_state))
                 .arg(int(session.wlan_search))
                 .arg(int(session.wlan_query))
                 .arg(session.wlan_dev());
    for (const WlanSession::HeldRemove &remove : session.wlan_pending_removes)
        lines << u"  held for "_s + remove.peer + u": "_s + remove.command;
    for (const Device *d : devices()) {
        QStringList entries;
        for (const WlanModel::EntryState &entry : d->model->entryStates()) {
            entries << u"%1 \"%2\"%3%4"_s.arg(entry.id).arg(
                QString::fromLatin1(entry.ssid), entry.savedBeforeRun ? u" saved"_s : QString(),
                entry.joined ? u" joined"_s : QString());
        }
        lines << u"  router %1%2: on \"%3\"; entries %4"_s.arg(
            d->name, d->tcp ? u" (TCP)"_s : QString(), QString::fromLatin1(d->model->joinedSsid()),
            entries.join(u", "_s));
    }
    return lines.join(u'\n');
}

} // namespace

class TestWlanProperty : public QObject
{
    Q_OBJECT

private slots:
    void random_runs();
};

// Every run is a new pair of routers and a new session.
void TestWlanProperty::random_runs()
{
    bool ok = false;
    int runs = qEnvironmentVariableIntValue("WLAN_PROPERTY_RUNS", &ok);
    if (!ok || runs < 1)
        runs = default_runs;
    quint32 seed = quint32(qEnvironmentVariable("WLAN_PROPERTY_SEED").toULong(&ok));
    if (!ok)
        seed = QRandomGenerator::global()->generate();
    const bool verbose = qEnvironmentVariableIsSet("WLAN_PROPERTY_VERBOSE");
    for (int i = 0; i < runs; ++i, ++seed) {
        qInfo("run %d of %d: seed %u", i + 1, runs, seed);
        Run run(seed);
        const bool passed = run.play();
        if (passed && !verbose)
            continue;
        for (const QString &line : std::as_const(run.log))
            qInfo().noquote() << line;
        if (!passed)
            QFAIL(qPrintable(u"seed %1: "_s.arg(seed) + run.failure));
    }
}

QTEST_MAIN(TestWlanProperty)
#include "tst_wlan_property.moc"
