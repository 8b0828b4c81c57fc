// WLAN management: the search, the connection state machine over tables of
// reply sequences, the credential dialogs, and what a hostile or broken
// device must not achieve. The scripts drive the WLAN session through the
// dispatcher against a stand-in of the window's view; those that need the
// window itself (its dialogs, boxes over dialogs, button texts, mobile IP, a
// new link) drive the real window, whose commands are caught at the device's
// address as the datagrams they are.

#include "fakehandlers.h"
#include "testbed.h"
#include "wlanfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Secrets typed in the dialogs of these tests; none may show anywhere.
const QStringList secrets{u"Ge'heim \"1\""_s, u"falsch-x"_s, u"Pa55 w0rd"_s, u"schl\u00fcssel"_s};

// Holds every message that reaches `capture_output` while it is installed, in order. `init` clears
// it, `expect_no_secret` searches it for the secrets, and the debug step looks for one whole
// message in it.
QStringList platform_output;

// Replaces the default message output, so nothing is printed while it is installed. `run` puts the
// previous handler back before printing the failing step; otherwise that warning would land here
// as well.
void capture_output(QtMsgType, const QMessageLogContext &, const QString &text)
{
    platform_output << text;
}

// The program's debug output is seen whatever the logging rules of the run say.
QLoggingCategory::CategoryFilter previous_filter = nullptr;

// Lets the filter that was in place decide for every category first, then forces debug messages on
// for the "default" category, the one plain `qDebug` writes to. `init` must have stored
// `previous_filter` before this is installed, since this calls it unconditionally.
void debug_on(QLoggingCategory *category)
{
    previous_filter(category);
    if (qstrcmp(category->categoryName(), "default") == 0)
        category->setEnabled(QtDebugMsg, true);
}

// Lifts three inherited members into public use and takes over the base constructors. This lets
// the tests read the demo state and the open credentials dialog, and ask for the peer the window
// computes.
class Window : public KestrovaProbe
{
public:
    using kestrova::demo;
    using kestrova::wlan_credentials_dialog;
    using kestrova::wlan_peer;
    using KestrovaProbe::KestrovaProbe;
};

// What the WLAN session sees of the window: labels, boxes and buttons as
// data. Boxes are answered and dialogs filled in from the event loop, as the
// user does; commands are collected as they leave.
class FakeView : public WlanView
{
public:
    // One check box of the form, kept as data: the network it last showed, whether it is visible
    // and whether it is ticked. A hidden box keeps its network, so `box()` can still find it.
    struct Box
    {
        WlanNetwork network;
        bool shown = false;
        bool ticked = false;
    };
    // A raised box as "title|text" together with whether it was modal. `wlan_status_box` records
    // false and `wlan_message_box` records true, and the box and modal steps compare both.
    struct Message
    {
        QString text;
        bool modal;
    };

    // `start_session` sets this right after building the session. The dialog callbacks,
    // `close_wlan_dialog` and `cancel_dialog` call through it, so it must be set before any dialog
    // can open.
    WlanSession *session = nullptr;
    // These point into lists of `TestWlan`. `commands` collects what would be sent, `answers` is
    // the queue the answer step fills and `ask()` consumes from the front, and `dialogs` logs the
    // kind of each dialog opened.
    QList<QByteArray> *commands = nullptr;
    QStringList *answers = nullptr;
    QStringList *dialogs = nullptr;

    // As the form shows them at start.
    QString network = u"keine Verbindung"_s;
    QString address;
    QString status = u"inaktiv"_s;
    QString search_text = u"WLAN suchen"_s;
    // Twenty boxes exist from the start, and `wlan_box_count` reports that fixed number, so every
    // index the session passes to the box methods must stay below twenty.
    QList<Box> boxes = QList<Box>(20);
    bool search_enabled = true;
    bool list_enabled = true;
    bool busy = false;
    // True from opening a dialog until it is confirmed, cancelled or closed. The queued answer in
    // `ask()` checks it, so it does nothing for a dialog already gone.
    bool dialog_open = false;
    QList<Message> messages;
    QStringList debug;

    void show_wlan_network(const QString &text) override { network = text; }
    void show_wlan_address(const QString &text) override { address = text; }
    void show_wlan_status(const QString &text) override { status = text; }
    int wlan_box_count() const override { return int(boxes.size()); }
    void show_wlan_box(int i, const WlanNetwork &shown) override
    {
        boxes[i].network = shown;
        boxes[i].shown = true;
    }
    void hide_wlan_box(int i) override { boxes[i].shown = false; }
    bool wlan_box_ticked(int i) const override { return boxes.at(i).ticked; }
    // Auto-exclusive: a tick takes every other box's.
    void tick_wlan_box(int i, bool ticked) override
    {
        // Unticking clears only this box and leaves the others as they are.
        if (ticked) {
            for (Box &box : boxes)
                box.ticked = false;
        }
        boxes[i].ticked = ticked;
    }
    void enable_wlan_search(bool enabled) override { search_enabled = enabled; }
    // Changes the button text as the window does once a search has started; the button step
    // compares this text.
    void wlan_search_started() override { search_text = u"WLAN-Liste aktualisieren"_s; }
    void enable_wlan_list(bool enabled) override { list_enabled = enabled; }
    void show_wlan_busy(bool on) override { busy = on; }
    void open_wlan_psk_dialog() override { ask(u"psk"_s); }
    void open_wlan_unpw_dialog() override { ask(u"unpw"_s); }
    // Does nothing without an open dialog, so `wlan_credentials_done` is reported once per dialog.
    // Clearing the flag first also keeps the answer that `ask()` queued from reaching the session
    // afterwards.
    void close_wlan_dialog() override
    {
        if (!dialog_open)
            return;
        dialog_open = false;
        session->wlan_credentials_done();
    }
    // A second box with the text of one still open is refused with false. Otherwise the box is
    // recorded as non-modal and closes itself on the next turn of the event loop: its text is
    // freed, and then the closed callback, if any, runs. The callback is bound to `context`, so it
    // is dropped if the view is destroyed first.
    bool wlan_status_box(Icon, const QString &title, const QString &text,
                         std::function<void()> closed) override
    {
        if (open_boxes.contains(text))
            return false;
        open_boxes.insert(text);
        messages << Message{title + u'|' + text, false};
        QTimer::singleShot(0, &context, [this, text, closed] {
            open_boxes.remove(text);
            if (closed)
                closed();
        });
        return true;
    }
    // Recorded as modal and never closed: unlike a status box, nothing is called back.
    void wlan_message_box(Icon, const QString &title, const QString &text) override
    {
        messages << Message{title + u'|' + text, true};
    }
    void write_debug_window(const QString &text) override { debug << text; }
    // With sending off, the command is refused with false; the unsent step uses this to show the
    // session a command that did not leave. Accepted commands are kept as Latin-1 bytes, the same
    // form the window path receives as datagrams, so the > step compares both paths alike.
    bool send_device_command(const QString &command) override
    {
        if (!sending)
            return false;
        *commands << command.toLatin1();
        return true;
    }

    // The user cancels the dialog left open.
    void cancel_dialog()
    {
        if (!dialog_open)
            return;
        dialog_open = false;
        session->wlan_credentials_done();
    }

    // Whether a command leaves.
    bool sending = true;
    // The device commands go to, and whether the demo plays.
    QString peer = u"127.0.0.2"_s;
    bool played = false;
    QString wlan_peer() const override { return peer; }
    bool wlan_played() const override { return played; }
    // Frees the text, so a box with it can be raised again; the callback queued by
    // `wlan_status_box` still runs later.
    void close_wlan_status_box(const QString &text) override { open_boxes.remove(text); }

    // The box of a network, shown or not.
    Box *box(const QString &ssid)
    {
        for (Box &b : boxes) {
            if (b.network.ssid == ssid)
                return &b;
        }
        return nullptr;
    }

private:
    // "cancel" cancels, "hold" leaves the dialog open, anything else is
    // typed (the key, or "user|password") and confirmed.
    void ask(const QString &kind)
    {
        *dialogs << kind;
        dialog_open = true;
        const int asked = ++dialog_count;
        const QString answer = answers->isEmpty() ? u"cancel"_s : answers->takeFirst();
        if (answer == "hold"_L1)
            return;
        // The callback is dropped if its dialog was closed in the meantime, or if a newer dialog
        // was opened, which moves `dialog_count` past the number it captured.
        QTimer::singleShot(0, &context, [this, kind, answer, asked] {
            if (!dialog_open || asked != dialog_count)
                return;
            dialog_open = false;
            if (answer != "cancel"_L1) {
                // A key answer is handed over whole, even when it is empty. A user answer is split
                // at its first bar: the part before it is the user, and everything after it,
                // possibly empty, is the password.
                if (kind == "psk"_L1)
                    session->return_psk(answer);
                else
                    session->return_unpw(answer.section(u'|', 0, 0), answer.section(u'|', 1));
            }
            // Every delivered answer, cancel included, ends by reporting the dialog done, as
            // closing a real dialog would.
            session->wlan_credentials_done();
        });
    }

    // Owns the queued callbacks and is destroyed with the view, so a callback still pending at
    // cleanup never runs on a deleted view.
    QObject context;
    // Texts of the status boxes that have not closed yet, used to refuse a duplicate.
    QSet<QString> open_boxes;
    // Counts the dialogs opened, so a queued answer can tell whether its dialog is still the
    // current one.
    int dialog_count = 0;
};

// Steps that only the window can take.
bool needs_window(const QStringList &script)
{
    for (const QString &line : script) {
        if (line.startsWith("relink"_L1) || line == "hold box"_L1 ||
            line.startsWith("close box"_L1) || line.startsWith("shortcuts"_L1) ||
            line.startsWith("<< $GPTXT,MIP,"_L1) || line.startsWith("demo "_L1) ||
            line.startsWith("type "_L1) || line.startsWith("gone "_L1) ||
            line.startsWith("switch "_L1))
            return true;
    }
    return false;
}

} // namespace

// Each test function builds either the bare session or the window and drives it with scripts of
// words for `step()`. `cleanup` then checks that nothing unexpected is left and that no secret
// leaked.
class TestWlan : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls `init` before and `cleanup` after every test function, and once per row for
    // data-driven ones. Between them they install the message handler and filter and remove them
    // again.
    void init();
    void cleanup();

    void search_lists_networks();
    void search_failures_data();
    void search_failures();
    void connection_data();
    void connection();
    void link_setup_shows_connection_data();
    void link_setup_shows_connection();
    void device_known_by_its_address_data();
    void device_known_by_its_address();
    void connected_network_after_search_and_disconnect();
    void search_leaves_the_connected_box_alone();
    void scan_names_never_read_as_status();
    void interface_reply_with_shell_characters();
    void attempts_have_their_own_timers();
    void lists_from_the_device_are_bounded();
    void scan_listing_ends_data();
    void scan_listing_ends();
    void orphan_continuations_data();
    void orphan_continuations();
    void orphan_continuations_bounded();
    void saved_entries_collected_once();
    void first_status_sentence_asks_data();
    void first_status_sentence_asks();
    void replies_while_typing_are_ignored();
    void credential_dialogs();
    void credential_dialog_refuses_data();
    void credential_dialog_refuses();
    void printed_lines_hide_secrets();

private:
    // The WLAN session alone, with a stand-in of the window's view, or the
    // real window.
    void start_session();
    void start_window();
    void start(const QStringList &script);
    // Returns the window's own session when a window was started and the bare one otherwise, so
    // `start()` must have run first.
    WlanSession &session() const { return window ? window->wlan_session : *bare_session; }
    // Runs a script of steps; see the step() switch for the words.
    void run(const QStringList &script);
    void step(const QString &line);
    void dispatch(const QString &sentence);
    QTimer *timer(const QString &name) const;
    QCheckBox *box(const QString &ssid) const;
    bool click_box(const QString &ssid);
    QString box_tip(const QString &ssid);
    int box_count() const;
    bool search_enabled() const;
    QString debug_text() const;
    QStringList shown_boxes() const;
    QStringList ticked_boxes() const;
    QStringList message_boxes();
    // `message_boxes` fills this alongside its result, so index i of both belongs to the same box;
    // its contents are current only right after that call.
    QList<bool> message_modal;
    void expect_quiet();
    void expect_no_secret();
    QMessageBox *open_box(const QString &text) const;
    void write_demo_log(const QByteArrayList &sentences) const;

    WindowBed *bed = nullptr;
    Window *window = nullptr;
    BoxCatcher *catcher = nullptr;
    // Receives the window's commands as datagrams; its readyRead handler drains them into
    // `received`.
    QUdpSocket *device = nullptr;
    // Another device the window may switch to, and what it received.
    QUdpSocket *other = nullptr;
    QList<QByteArray> other_received;
    FakeView *view = nullptr;
    WlanSession *bare_session = nullptr;
    // The other handlers of the dispatcher, for a session without window.
    FakeWindow *others = nullptr;
    // Every command seen, in arrival order, from either path. `next_command` is the index of the
    // first one that no > step has matched yet.
    QList<QByteArray> received;
    qsizetype next_command = 0;
    // How many boxes the box and modal steps have matched; `expect_quiet` fails when more boxes
    // than that exist.
    qsizetype next_box = 0;
    // Queue of dialog answers shared by FakeView and the catcher's handler. Each dialog takes the
    // first answer, and an empty queue means cancel.
    QStringList answers;
    // The credential dialog left open by a hold answer. The QPointer turns null when the dialog is
    // deleted, so later steps see it gone.
    QPointer<QWidget> held;
    QStringList dialogs;
    // While true, every message box shown is kept open for the close step instead of being left to
    // the catcher.
    bool hold_boxes = false;
    QPointer<QMessageBox> held_box;
    // The handler replaced in `init`; `cleanup` puts it back, and so does `run` before printing a
    // failing step.
    QtMessageHandler previous_handler = nullptr;
};

// Search with three networks (and a WEP one that is never offered).
const QStringList search = {
    "click search",
    "> SHELL: wlan devs",
    "< wlan0",
    "> SHELL: wlan update wlan0",
    "shows keine Verbindung|scanning WLAN...",
    "< OK",
    "fire scan",
    "> SHELL: wlan scan wlan0",
    "< bssid / frequency / signal level / flags / ssid",
    "< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot",
    "< 00:1a:2b:3c:4d:6f 2462 -67 [WPA2-EAP-CCMP][ESS] Werkstatt",
    "< 00:1a:2b:3c:4d:70 2412 -74 [ESS] Gast Netz",
    "< 00:1a:2b:3c:4d:71 2412 -80 [WEP][ESS] Alt",
    "end",
    "shown Depot / -52 dBm|Werkstatt / -67 dBm|Gast Netz / -74 dBm",
    "shows keine Verbindung|inaktiv",
    "state 0",
};

// A search up to the header of its scan's listing.
const QStringList listing = {"click search",
                             "> SHELL: wlan devs",
                             "< wlan0",
                             "> SHELL: wlan update wlan0",
                             "< OK",
                             "fire scan",
                             "> SHELL: wlan scan wlan0",
                             "< bssid / frequency / signal level / flags / ssid"};

// The scan of a search that has its update answered: Depot alone.
const QStringList scan_depot = {"fire scan",
                                "> SHELL: wlan scan wlan0",
                                "< bssid / frequency / signal level / flags / ssid",
                                "< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot",
                                "end",
                                "shown Depot / -52 dBm"};

void TestWlan::init()
{
    // Output from earlier test functions is dropped, so `expect_no_secret` sees only what this one
    // produced.
    platform_output.clear();
    // The filter is applied at once, so the one it follows must be known first.
    previous_filter = QLoggingCategory::installFilter(nullptr);
    QLoggingCategory::installFilter(debug_on);
    // The handler that was active is kept, so it can be restored after the function or before a
    // failure is printed.
    previous_handler = qInstallMessageHandler(capture_output);
}

// The FakeView comes first because the session is built on it. The back link `view->session` can
// only be set once the session exists, and it must be in place before any dialog opens.
void TestWlan::start_session()
{
    view = new FakeView;
    view->commands = &received;
    view->answers = &answers;
    view->dialogs = &dialogs;
    bare_session = new WlanSession(*view);
    view->session = bare_session;
    // The session starts from the texts the view already shows, the same first labels as the form.
    bare_session->start_showing(view->network, view->status);
    // As on a link that is up: its first sentence was dispatched long ago.
    bare_session->wlan_query = WlanQuery::Idle;
    // The session's own device starts as the view's peer, so entries and removes held for it
    // belong to that peer until a peer step changes it.
    bare_session->wlan_device = view->peer;
    // An unanswered question is asked again only where a step fires it.
    bare_session->wlan_answer_guard = 600000;
    others = new FakeWindow;
}

void TestWlan::start_window()
{
    bed = new WindowBed;
    device = new QUdpSocket;
    // Port 0 lets the system pick a free port; the window is pointed at that port once the window
    // exists.
    QVERIFY(device->bind(QHostAddress(u"127.0.0.2"_s), 0));
    connect(device, &QUdpSocket::readyRead, this, [this] {
        while (device->hasPendingDatagrams())
            received << device->receiveDatagram().data();
    });
    catcher = new BoxCatcher;
    // Called for each widget the catcher reports. It returns false for every widget it leaves
    // alone: any widget other than the two credential dialogs, unless boxes are held and the
    // widget is a message box.
    catcher->handler = [this](QWidget *widget) {
        const bool credentials =
            qobject_cast<wlanpskdialog *>(widget) || qobject_cast<wlanunpwdialog *>(widget);
        if (!credentials) {
            // Left open for the test to read and close as the user would.
            auto *message = qobject_cast<QMessageBox *>(widget);
            if (!hold_boxes || !message)
                return false;
            held_box = message;
            return true;
        }
        // A held dialog that shows up again is neither logged nor answered a second time.
        if (widget == held)
            return true;
        dialogs << (qobject_cast<wlanpskdialog *>(widget) ? u"psk"_s : u"unpw"_s);
        // Follows the same queue rule as FakeView: the first queued answer, or cancel when none is
        // left.
        const QString answer = answers.isEmpty() ? u"cancel"_s : answers.takeFirst();
        if (answer == "hold"_L1) {
            held = widget;
            return true;
        }
        // Any other answer is typed into the dialog and confirmed by `answer_wlan_dialog`, whose
        // result is returned as the handler's.
        return answer_wlan_dialog(widget, answer);
    };
    // Built with no arguments; its UDP port is then set to the device socket's port, so every
    // command reaches `received`.
    window = new Window(QStringList{});
    window->cfg.udp_port = device->localPort();
    // As on a link that is up: its first sentence was dispatched long ago.
    window->wlan_session.wlan_query = WlanQuery::Idle;
    window->wlan_session.wlan_answer_guard = 600000;
}

// One script can run on either path; only a step that needs the window, as `needs_window` decides,
// brings the window up.
void TestWlan::start(const QStringList &script)
{
    if (needs_window(script))
        start_window();
    else
        start_session();
}

// Checks for leftovers only when the test passed and something was started, so a failure is not
// followed by a second, misleading one. Then it deletes everything and resets counters, queues and
// holding for the next function.
void TestWlan::cleanup()
{
    if (!QTest::currentTestFailed() && (window || view)) {
        expect_quiet();
        expect_no_secret();
    }
    delete window;
    window = nullptr;
    delete catcher;
    catcher = nullptr;
    delete device;
    device = nullptr;
    delete other;
    other = nullptr;
    other_received.clear();
    delete bed;
    bed = nullptr;
    // The bare session is deleted before the view it was built on.
    delete bare_session;
    bare_session = nullptr;
    delete view;
    view = nullptr;
    delete others;
    others = nullptr;
    received.clear();
    next_command = next_box = 0;
    answers.clear();
    dialogs.clear();
    hold_boxes = false;
    // Handler and filter are restored last, after the window and session are gone, so messages
    // from their destruction are still captured rather than printed.
    qInstallMessageHandler(previous_handler);
    QLoggingCategory::installFilter(previous_filter);
}

// The window path goes through the window's whole sentence analysis. The bare path hands the
// sentence to the dispatcher, with FakeWindow for every handler except the WLAN session.
void TestWlan::dispatch(const QString &sentence)
{
    if (window)
        window->analyze_msg_new(sentence);
    else
        dispatchKestrovaSentence(sentence, *others, *bare_session);
}

// Maps the names used by the fire, idle and running steps to the session's timers. "retry" is the
// status timer, and an unknown name gives null.
QTimer *TestWlan::timer(const QString &name) const
{
    WlanSession &s = session();
    if (name == "check"_L1)
        return &s.wlan_check_timer;
    if (name == "timeout"_L1)
        return &s.wlan_timeout_timer;
    if (name == "retry"_L1)
        return &s.wlan_status_timer;
    if (name == "click"_L1)
        return &s.wlan_click_timer;
    if (name == "scan"_L1)
        return &s.wlan_scan_timer;
    if (name == "search"_L1)
        return &s.wlan_search_timer;
    if (name == "answer"_L1)
        return &s.wlan_answer_timer;
    return nullptr;
}

// The text a button shows: "&&" is one "&", a single "&" only marks the
// letter after it as a shortcut.
static QString displayed(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            result += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            result += u'&';
            ++i;
        }
    }
    return result;
}

// Finds the window's box whose SSID, read by `get_ssid` from the displayed text, equals the one
// asked for. Escaped ampersands are undone first, so the device's own spelling matches; null when
// no box matches.
QCheckBox *TestWlan::box(const QString &ssid) const
{
    for (QCheckBox *box : window->wlan_boxes) {
        if (get_ssid(displayed(box->text())) == ssid)
            return box;
    }
    return nullptr;
}

// A click as the user makes it: nothing happens on a disabled list, and an
// auto-exclusive box stays ticked.
bool TestWlan::click_box(const QString &ssid)
{
    if (window) {
        QCheckBox *target = box(ssid);
        if (target)
            target->click();
        return target;
    }
    FakeView::Box *target = view->box(ssid);
    if (!target)
        return false;
    if (view->list_enabled) {
        view->tick_wlan_box(int(target - view->boxes.data()), true);
        bare_session->connect_wlan(true);
    }
    return true;
}

// The window path reads the box's tool tip. The FakeView path reads the network's key management,
// which `search_lists_networks` expects the tool tip to show.
QString TestWlan::box_tip(const QString &ssid)
{
    if (window)
        return box(ssid)->toolTip();
    return view->box(ssid)->network.key_management;
}

int TestWlan::box_count() const
{
    return window ? int(window->wlan_boxes.size()) : int(view->boxes.size());
}

bool TestWlan::search_enabled() const
{
    return window ? window->ButtonWLAN->isEnabled() : view->search_enabled;
}

// FakeView lines are joined with line breaks, so a search for one message works the same on either
// path.
QString TestWlan::debug_text() const
{
    return window ? window->debugText() : view->debug.join(u'\n');
}

// FakeView boxes are labelled through `wlan_box_label` and then displayed, so both paths give the
// same text to the shown step.
QStringList TestWlan::shown_boxes() const
{
    QStringList shown;
    if (!window) {
        for (const FakeView::Box &box : std::as_const(view->boxes)) {
            if (box.shown)
                shown << displayed(wlan_box_label(box.network));
        }
        return shown;
    }
    for (QCheckBox *box : window->wlan_boxes) {
        if (!box->isHidden())
            shown << displayed(box->text());
    }
    return shown;
}

// Ticked boxes are listed by SSID; on the window the SSID is read from the displayed text, as in
// `box()`.
QStringList TestWlan::ticked_boxes() const
{
    QStringList ticked;
    if (!window) {
        for (const FakeView::Box &box : std::as_const(view->boxes)) {
            if (box.ticked)
                ticked << box.network.ssid;
        }
        return ticked;
    }
    for (QCheckBox *b : window->wlan_boxes) {
        if (b->isChecked())
            ticked << get_ssid(displayed(b->text()));
    }
    return ticked;
}

// Window boxes titled "Dialog" are the credential dialogs themselves and are skipped, so only
// message boxes count against `next_box`.
QStringList TestWlan::message_boxes()
{
    QStringList result;
    message_modal.clear();
    if (!window) {
        for (const FakeView::Message &message : std::as_const(view->messages)) {
            result << message.text;
            message_modal << message.modal;
        }
        return result;
    }
    for (const BoxCatcher::Box &box : std::as_const(catcher->boxes)) {
        if (box.title != "Dialog"_L1) {
            result << box.title + u'|' + box.text;
            message_modal << box.modal;
        }
    }
    return result;
}

// A line as a failing test may print it: a typed credential, every secret of
// these tests (as typed and as quoted for the device) and the value of a psk
// or password command show as "***".
static QString printable(const QString &line)
{
    QString text = line;
    if (text.startsWith("answer "_L1) && text != "answer hold"_L1 && text != "answer cancel"_L1) {
        const qsizetype bar = text.indexOf(u'|');
        text = bar < 0 ? u"answer ***"_s : text.left(bar + 1) + u"***"_s;
    }
    for (const QString &secret : secrets) {
        text.replace(wlan_quoted(secret), "***"_L1);
        text.replace(secret, "***"_L1);
    }
    if (text.startsWith("> "_L1))
        return "> "_L1 + masked_command(text.mid(2));
    return masked_command(text);
}

// Commands as they may be shown when a comparison fails.
static QString shown(const QByteArray &command)
{
    return printable(QString::fromLatin1(command));
}

// The message box in view with this title and text, or null.
QMessageBox *TestWlan::open_box(const QString &text) const
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible() && box->windowTitle() + u'|' + box->text() == text)
            return box;
    }
    return nullptr;
}

// A recording whose last sentence is a signal level.
void TestWlan::write_demo_log(const QByteArrayList &sentences) const
{
    QFile log(bed->filePath(u"Kestrova_log.txt"_s));
    QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray &sentence : sentences + QByteArrayList{"$GPTXT,MGSTA,-61,99,40"})
        QVERIFY(log.write("01.01.2024 10:00:00 " + sentence + "*00\n") > 0);
}

// Waits 30 ms so commands and boxes still on their way can arrive, then fails if anything came
// beyond what the > and box steps have matched.
void TestWlan::expect_quiet()
{
    QTest::qWait(30);
    QVERIFY2(received.size() == next_command,
             qPrintable(u"unexpected command: "_s + shown(received.value(next_command))));
    QVERIFY2(message_boxes().size() == next_box,
             qPrintable(u"unexpected box: "_s + message_boxes().value(next_box)));
}

void TestWlan::expect_no_secret()
{
    const QString debug = debug_text();
    const QString platform = platform_output.join(u'\n');
    for (const QString &secret : secrets) {
        // QVERIFY rather than QCOMPARE, so a failure prints no values and the secret stays out of
        // the log.
        QVERIFY(!debug.contains(secret));
        QVERIFY(!platform.contains(secret));
    }
    // Nothing keeps a secret once it was sent.
    QVERIFY(session().wlan_psk.isEmpty());
    QVERIFY(session().wlan_password.isEmpty());
}

// Does nothing once the test has failed, so later calls to `run` after a failure add nothing. On
// the first failing step it restores the previous handler, so the warning that names the step
// reaches the test log instead of `platform_output`; the step is printed through `printable`.
void TestWlan::run(const QStringList &script)
{
    if (QTest::currentTestFailed())
        return;
    for (const QString &line : script) {
        step(line);
        if (QTest::currentTestFailed()) {
            qInstallMessageHandler(previous_handler);
            qWarning("failed at step: %s", qPrintable(printable(line)));
            return;
        }
    }
}

void TestWlan::step(const QString &line)
{
    const QString word = line.section(u' ', 0, 0);
    // `section(' ', 1)` keeps every later blank, so "< a b c" gives the rest "a b c"; a line
    // without a blank gives an empty rest.
    const QString rest = line.section(u' ', 1);
    if (word == ">"_L1) {
        // Waits up to two seconds for the next unmatched command, then compares its bytes with the
        // rest of the line; the failure message shows both through `printable`.
        QTRY_VERIFY_WITH_TIMEOUT(received.size() > next_command, 2000);
        const QByteArray command = received.at(next_command++);
        QVERIFY2(command == rest.toLatin1(),
                 qPrintable(shown(command) + u" instead of "_s + shown(rest.toLatin1())));
    } else if (word == "<"_L1) {
        // A WLAN shell reply: the rest is wrapped into the sentence the device sends for each
        // reply line.
        dispatch("$GPTXT,SHELL,WLAN,"_L1 + rest);
    } else if (word == "<<"_L1) {
        dispatch(rest);
    } else if (word == "end"_L1) {
        // A status record that is no WLAN reply. `scan_listing_ends` shows that such a sentence
        // ends a scan listing, and `saved_entries_collected_once` shows that it ends a list of
        // saved entries.
        dispatch(u"$GPTXT,MGSTC,REGISTERED"_s);
    } else if (word == "click"_L1) {
        if (rest == "search"_L1) {
            // On the FakeView path the search starts only while it is enabled, as a disabled
            // button ignores a click.
            if (window)
                window->ButtonWLAN->click();
            else if (view->search_enabled)
                bare_session->check_wlan_devs();
        } else {
            QVERIFY2(click_box(rest), qPrintable(rest));
        }
    } else if (word == "answer"_L1) {
        // Answers are queued before the dialog they answer appears, and each dialog takes the
        // first one.
        answers << rest;
    } else if (word == "asked"_L1) {
        // The kinds of all dialogs opened so far, joined by blanks; "asked " with nothing after it
        // checks that none was opened.
        QTRY_COMPARE(dialogs.join(u' '), rest);
    } else if (word == "box"_L1 || word == "modal"_L1) {
        // Boxes raised by replies and timers leave the status road free;
        // those that answer the user's own action are modal.
        QTRY_VERIFY_WITH_TIMEOUT(message_boxes().size() > next_box, 2000);
        // A written \n in the script stands for a line break in the box text.
        QCOMPARE(message_boxes().at(next_box), QString(rest).replace("\\n"_L1, "\n"_L1));
        QCOMPARE(message_modal.at(next_box++), word == "modal"_L1);
    } else if (word == "fire"_L1) {
        // The timer must already be running. `start(0)` makes it expire on the next turn of the
        // event loop instead of after its interval, and the step waits until one timeout has been
        // seen.
        QTimer *t = timer(rest);
        QVERIFY2(t->isActive(), qPrintable(rest));
        QSignalSpy fired(t, &QTimer::timeout);
        t->start(0);
        QTRY_COMPARE(fired.count(), 1);
    } else if (word == "idle"_L1) {
        QVERIFY2(!timer(rest)->isActive(), qPrintable(rest));
    } else if (word == "running"_L1) {
        QVERIFY2(timer(rest)->isActive(), qPrintable(rest));
    } else if (word == "state"_L1) {
        QCOMPARE(int(session().wlan_state), rest.toInt());
    } else if (word == "shows"_L1) {
        // The network label and the status label, joined by a bar.
        const QString shows =
            window ? window->label_wlan->text() + u'|' + window->label_wlan_status->text()
                   : view->network + u'|' + view->status;
        QCOMPARE(shows, rest);
    } else if (word == "tip"_L1) {
        QCOMPARE(window ? window->label_wlan->toolTip() : view->address, rest);
    } else if (word == "shown"_L1) {
        QCOMPARE(shown_boxes().join(u'|'), rest);
    } else if (word == "ticked"_L1) {
        // A lone dash stands for no ticked box.
        QCOMPARE(ticked_boxes().join(u'|'), rest == "-"_L1 ? QString() : rest);
    } else if (word == "list"_L1) {
        const bool free = window ? window->scrollArea_wlan->isEnabled() : view->list_enabled;
        QCOMPARE(free ? u"free"_s : u"locked"_s, rest);
    } else if (word == "busy"_L1) {
        // The wait cursor over the list.
        const bool busy = window ? window->widget_extended->testAttribute(Qt::WA_SetCursor) &&
                                       window->widget_extended->cursor().shape() == Qt::WaitCursor
                                 : view->busy;
        // On the window, only a cursor set on the widget itself counts, so an inherited wait
        // cursor would read as no.
        QCOMPARE(busy ? u"yes"_s : u"no"_s, rest);
    } else if (word == "query"_L1) {
        // Script names for the four query states; an unknown name fails the step.
        static const QHash<QString, WlanQuery> queries{{u"idle"_s, WlanQuery::Idle},
                                                       {u"pending"_s, WlanQuery::Pending},
                                                       {u"device"_s, WlanQuery::AwaitingDevice},
                                                       {u"reading"_s, WlanQuery::Reading}};
        QVERIFY2(queries.contains(rest), qPrintable(line));
        QCOMPARE(session().wlan_query, queries.value(rest));
    } else if (word == "link"_L1) {
        // "link set up": what the window does for the WLAN exchange then.
        session().link_set_up();
    } else if (word == "relink"_L1) {
        // The link is set up again, as after a switch in the connection dialog;
        // "relink soon" does it from the event loop, whatever runs then.
        QVERIFY2(window, qPrintable(u"a step for the window: "_s + line));
        // `singleShot` with the window as context: the link opens on a later turn of the event
        // loop, and not at all if the window is gone by then.
        if (rest == "soon"_L1)
            QTimer::singleShot(0, window, [this] { window->road.open(LinkKind::Udp); });
        else
            window->road.open(LinkKind::Udp);
    } else if (word == "hold"_L1) {
        QVERIFY2(window, qPrintable(u"a step for the window: "_s + line));
        hold_boxes = true;
    } else if (word == "close"_L1) {
        // The box (the held one, or the open one of that title and text) is
        // in view, nothing modal covers it, and a click on its button closes it.
        QVERIFY2(window, qPrintable(u"a step for the window: "_s + line));
        // Worked example: for "close box", the rest is "box", whose second section is empty, so
        // the held box is closed. "close box T|x" closes the open box titled T with text x.
        const QString text = rest.section(u' ', 1).replace("\\n"_L1, "\n"_L1);
        QPointer<QMessageBox> target;
        if (text.isEmpty()) {
            QTRY_VERIFY(held_box && held_box->isVisible());
            target = held_box;
        } else {
            QTRY_VERIFY((target = open_box(text)));
        }
        QVERIFY(!QApplication::activeModalWidget());
        // The click is a mouse event at the OK button's centre, mapped into the box's coordinates
        // and sent to its window, so it travels the way a user's click does rather than through
        // `click()`.
        QAbstractButton *ok = target->button(QMessageBox::Ok);
        QTest::mouseClick(target->windowHandle(), Qt::LeftButton, {},
                          ok->mapTo(target.data(), ok->rect().center()));
        // Done when the box has been deleted, which clears the QPointer, or hidden.
        QTRY_VERIFY(!target || !target->isVisible());
        // Closing the held box also ends holding, so later boxes go to the catcher again.
        if (text.isEmpty())
            hold_boxes = false;
    } else if (word == "gone"_L1) {
        QTRY_VERIFY(!open_box(rest));
    } else if (word == "type"_L1) {
        // Typed into the open key dialog and confirmed, from the event loop.
        auto *dialog = qobject_cast<wlanpskdialog *>(held.data());
        QVERIFY2(dialog, qPrintable(line));
        dialog->ui.psk->setText(rest);
        QMetaObject::invokeMethod(dialog->ui.buttonBox->button(QDialogButtonBox::Ok), "click",
                                  Qt::QueuedConnection);
    } else if (word == "demo"_L1) {
        QVERIFY2(window, qPrintable(u"a step for the window: "_s + line));
        // Both words write a recording and then switch the demo on; any other word switches it off
        // again, which must leave the demo state false.
        if (rest == "on"_L1 || rest == "scan"_L1) {
            // A device that completes a connection to Depot, or one that
            // answers a search of its own.
            if (rest == "on"_L1)
                write_demo_log({"$GPTXT,SHELL,WLAN,ssid=Depot",
                                "$GPTXT,SHELL,WLAN,wpa_state=COMPLETED",
                                "$GPTXT,SHELL,WLAN,ip_address=10.9.9.9"});
            else
                write_demo_log({"$GPTXT,SHELL,WLAN,wlan7", "$GPTXT,SHELL,WLAN,OK",
                                "$GPTXT,SHELL,WLAN,bssid / frequency / signal level / flags / ssid",
                                "$GPTXT,SHELL,WLAN,00:1a 2437 -40 [ESS] Aufnahme",
                                "$GPTXT,DHCPCON,wlan7,1"});
            // Triggering the demo action flips the demo on or off; the check that follows shows
            // which way it went.
            window->actionDemo->trigger();
            QVERIFY(window->Window::demo);
            // Played to its last sentence.
            QTRY_COMPARE(window->label_rx->text(), u"-61 dBm"_s);
        } else {
            window->actionDemo->trigger();
            QVERIFY(!window->Window::demo);
        }
    } else if (word == "cancel"_L1) {
        // The dialog left open is cancelled, from the event loop.
        if (window)
            QVERIFY2(answer_wlan_dialog(held, u"cancel"_s), qPrintable(line));
        else
            QTimer::singleShot(0, this, [this] { view->cancel_dialog(); });
    } else if (word == "switch"_L1) {
        // The connection dialog switches to another device over UDP.
        other = new QUdpSocket;
        // A second socket stands for the other device; its datagrams go to `other_received`, apart
        // from the first device's `received`.
        QVERIFY(other->bind(QHostAddress(rest), 0));
        connect(other, &QUdpSocket::readyRead, this, [this] {
            while (other->hasPendingDatagrams())
                other_received << other->receiveDatagram().data();
        });
        window->change_udp(rest, u"udp"_s, u"127.0.0.1"_s, other->localPort(), {}, {}, {});
    } else if (word == "other"_L1) {
        // What the second device received, datagrams joined by bars, compared as bytes.
        QTRY_COMPARE(other_received.join('|'), rest.toLatin1());
    } else if (word == "peer"_L1) {
        // Commands go to another device from now on (the same link kind and
        // address as before: back to the first).
        QVERIFY2(view, qPrintable(u"a step for the session: "_s + line));
        // Only the FakeView path has a peer the test can change; the window's peer comes from its
        // link settings.
        view->peer = rest;
    } else if (word == "dropped"_L1) {
        // The link took the command but dropped it.
        session().command_dropped(rest);
    } else if (word == "sending"_L1) {
        QVERIFY2(view, qPrintable(u"a step for the session: "_s + line));
        view->sending = true;
    } else if (word == "search"_L1) {
        QCOMPARE(search_enabled() ? u"on"_s : u"off"_s, rest);
    } else if (word == "dialog"_L1) {
        const bool open = window ? bool(window->wlan_credentials_dialog) : view->dialog_open;
        // On the window, whether it still points at a credentials dialog; on the FakeView, whether
        // one is open.
        QCOMPARE(open ? u"open"_s : u"closed"_s, rest);
    } else if (word == "forgotten"_L1) {
        QVERIFY(session().wlan_psk.isEmpty());
        QVERIFY(session().wlan_password.isEmpty());
    } else if (word == "debug"_L1) {
        // The message must appear as one whole captured message, not just as part of one.
        QVERIFY2(platform_output.contains(rest), qPrintable(rest));
    } else if (word == "shortcuts"_L1) {
        QVERIFY2(window, qPrintable(u"a step for the window: "_s + line));
        // Collects the shortcuts of visible boxes only; a dash means none, as the row with
        // ampersands in SSIDs expects.
        QStringList keys;
        for (QCheckBox *b : window->wlan_boxes) {
            if (!b->isHidden() && !b->shortcut().isEmpty())
                keys << b->shortcut().toString();
        }
        QCOMPARE(keys.join(u'|'), rest == "-"_L1 ? QString() : rest);
    } else if (word == "button"_L1) {
        QCOMPARE(window ? window->ButtonWLAN->text() : view->search_text, rest);
    } else if (word == "unsent"_L1) {
        // From now on no command leaves (no link, or the demo plays).
        QVERIFY2(view, qPrintable(u"a step for the session: "_s + line));
        // Only FakeView can refuse commands; the sending step lets them leave again.
        view->sending = false;
    } else if (word == "quiet"_L1) {
        expect_quiet();
    } else {
        // An unknown word fails at once, printed through `printable`.
        QFAIL(qPrintable(u"unknown step: "_s + printable(line)));
    }
}

// The button's text, the boxes' tool tips and their number are the window's.
void TestWlan::search_lists_networks()
{
    start_window();
    // Window only: the button text and the tool tips are the window's own.
    QCOMPARE(window->ButtonWLAN->text(), u"WLAN suchen"_s);
    run(search);
    QCOMPARE(window->ButtonWLAN->text(), u"WLAN-Liste aktualisieren"_s);
    QVERIFY(window->ButtonWLAN->isEnabled());
    // Each tool tip names the key management of its network: PSK, EAP, or NONE for the open one.
    QCOMPARE(box(u"Depot"_s)->toolTip(), u"WPA-PSK"_s);
    QCOMPARE(box(u"Werkstatt"_s)->toolTip(), u"WPA-EAP"_s);
    QCOMPARE(box(u"Gast Netz"_s)->toolTip(), u"NONE"_s);
    // The search is over, and its guard with it: it cannot free the
    // controls of an attempt started after it.
    QVERIFY(!window->wlan_session.wlan_search_timer.isActive());

    // A second search hides the list until the new one is there; the
    // stronger of two lines of one network wins, a long list is cut.
    window->wlan_boxes.resize(2);
    // With two boxes: Depot's lines at -70 and -50 become one at -50, Halle 2 and Depot fill both
    // boxes, and Lager gets none even though it is strongest. The empty shown step comes before
    // the listing, while the list is hidden.
    run({"click search", "> SHELL: wlan devs", "< wlan0", "> SHELL: wlan update wlan0", "< OK",
         "fire scan", "> SHELL: wlan scan wlan0", "shown ",
         "< bssid / frequency / signal level / flags / ssid", "< a 1 -70 [ESS] Depot",
         "< b 1 -60 [ESS] Halle 2", "< c 1 -50 [ESS] Depot", "< d 1 -40 [ESS] Lager", "end",
         "shown Halle 2 / -60 dBm|Depot / -50 dBm"});
}

// Each row is one script; `search_failures` runs it on whichever path `needs_window` chooses and
// then checks that the search button is enabled again.
void TestWlan::search_failures_data()
{
    QTest::addColumn<QStringList>("script");
    // The scan asked, its listing not begun.
    const QStringList scan_sent = listing.mid(0, listing.size() - 1);
    // ERR to devs means the device is off: an error box is raised and the status goes back to
    // idle.
    QTest::newRow("device off") << QStringList{"click search", "> SHELL: wlan devs", "< ERR",
                                               "box Fehler|WLAN-Device ist nicht eingeschaltet.",
                                               "shows keine Verbindung|inaktiv"};
    // With no command leaving, the click changes nothing at all, and a later wlan0 reply is not
    // taken as an answer.
    QTest::newRow("not sent: nothing changes") << QStringList{"unsent",
                                                              "click search",
                                                              "quiet",
                                                              "idle search",
                                                              "button WLAN suchen",
                                                              "shows keine Verbindung|inaktiv",
                                                              "< wlan0",
                                                              "quiet"};
    // FAIL to devs shows the failed scan in the status label, without a box.
    QTest::newRow("fail") << QStringList{"click search", "> SHELL: wlan devs", "< FAIL",
                                         "shows keine Verbindung|Scan fehlgeschlagen"};
    // ERR to the scan raises a box of its own and leaves state 0.
    QTest::newRow("scan refused") << scan_sent +
                                         QStringList{"< ERR", "box Fehler|scan nicht möglich",
                                                     "shows keine Verbindung|inaktiv", "state 0"};
    // The search timer is the search's guard: firing it gives up waiting for the devs answer and
    // puts the idle status back.
    QTest::newRow("device never answers") << QStringList{
        "click search", "> SHELL: wlan devs", "fire search", "shows keine Verbindung|inaktiv"};
    // A reply that is no listing ends the scan and counts as a reply.
    QTest::newRow("scan answered without a listing")
        << scan_sent + QStringList{"< FAIL", "shows keine Verbindung|inaktiv", "state 0", "quiet"} +
               search;
    // While a connected device scans, a status answer of DISCONNECTED sets state 0, but the panel
    // keeps the scanning text until the listing has ended.
    QTest::newRow("status while a connected device scans")
        << search +
               QStringList{"<< $GPTXT,DHCPCON,wlan0,1", "> SHELL: wlan status wlan0", "state 14"} +
               scan_sent +
               QStringList{"< wpa_state=DISCONNECTED",
                           "state 0",
                           "shows keine Verbindung|scanning WLAN...",
                           "quiet",
                           "< bssid / frequency / signal level / flags / ssid",
                           "< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot",
                           "end",
                           "shown Depot / -52 dBm",
                           "shows keine Verbindung|inaktiv"};
    // Each step of the search takes only its own answer; the status of the
    // connected network passes on to the exchange that asked for it.
    QTest::newRow("status lines pass the search's steps")
        << search + QStringList{"<< $GPTXT,DHCPCON,wlan0,1", "> SHELL: wlan status wlan0",
                                "state 14", "click search", "> SHELL: wlan devs",
                                "< wpa_state=COMPLETED", "< wlan0", "> SHELL: wlan update wlan0",
                                "< ip_address=10.0.0.7", "tip 10.0.0.7", "idle scan", "< OK",
                                "fire scan", "> SHELL: wlan scan wlan0", "< ssid=Depot",
                                "< wpa_state=COMPLETED",
                                "< bssid / frequency / signal level / flags / ssid",
                                "< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot",
                                "< 00:1a:2b:3c:4d:70 2412 -74 [ESS] Gast Netz", "end",
                                "shown Depot / -52 dBm|Gast Netz / -74 dBm",
                                // The network the status named is ticked and watched.
                                "shows Depot|verbunden", "ticked Depot",
                                "> SHELL: wlan status wlan0", "state 14", "idle search", "quiet"};
    // The query after a link set-up and a search both ask for the interface:
    // one update goes out, the query's status is asked and shown, and the
    // list ticks the connected network.
    QTest::newRow("search beside the query after a link set-up")
        << QStringList{"link set up",
                       "<< $GPTXT,MGSTC,REGISTERED",
                       "> SHELL: wlan devs",
                       "click search",
                       "> SHELL: wlan devs",
                       "< wlan0",
                       "> SHELL: wlan update wlan0",
                       "> SHELL: wlan status wlan0",
                       "shows keine Verbindung|scanning WLAN...",
                       "< wlan0",
                       "quiet",
                       "< ssid=Depot",
                       "< wpa_state=COMPLETED",
                       "< ip_address=10.0.0.7",
                       "shows Depot|scanning WLAN...",
                       "tip 10.0.0.7",
                       "< OK"} +
               scan_depot +
               QStringList{"ticked Depot", "> SHELL: wlan status wlan0", "state 14",
                           "shows Depot|verbunden", "tip 10.0.0.7"};
    // What the device says during a search is what shows after it, and the
    // list follows it: a network the device has left is not ticked.
    QTest::newRow("connection dropped during a search")
        << search + QStringList{"<< $GPTXT,DHCPCON,wlan0,1",
                                "> SHELL: wlan status wlan0",
                                "< ssid=Depot",
                                "< wpa_state=COMPLETED",
                                "< ip_address=10.0.0.7",
                                "shows Depot|verbunden",
                                "state 14"} +
               QStringList{"click search", "> SHELL: wlan devs", "< wlan0",
                           "> SHELL: wlan update wlan0", "shows Depot|scanning WLAN...", "< OK",
                           "<< $GPTXT,WLANCON,wlan0,DISCONNECTED", "shows Depot|scanning WLAN...",
                           "fire scan", "> SHELL: wlan scan wlan0",
                           "< bssid / frequency / signal level / flags / ssid",
                           "< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot", "end",
                           "shows Depot|Verbindung unterbrochen", "ticked -", "quiet",
                           "shown Depot / -52 dBm",
                           // The device's next report brings it back.
                           "<< $GPTXT,WLANCON,wlan0,CONNECTED", "<< $GPTXT,DHCPCON,wlan0,1",
                           "> SHELL: wlan status wlan0", "< ssid=Depot", "< wpa_state=COMPLETED",
                           "< ip_address=10.0.0.7", "shows Depot|verbunden", "ticked Depot",
                           "state 14", "shown Depot / -52 dBm", "quiet"};
    // A status asked while the scan is on its way would be answered inside
    // its listing, where no line is read as a status: it is asked after it.
    QTest::newRow("status wanted during the scan is asked after the listing")
        << scan_sent + QStringList{"<< $GPTXT,DHCPCON,wlan0,1",
                                   "quiet",
                                   "< bssid / frequency / signal level / flags / ssid",
                                   "< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot",
                                   "end",
                                   "> SHELL: wlan status wlan0",
                                   "< ssid=Depot",
                                   "< wpa_state=COMPLETED",
                                   "< ip_address=10.0.0.7",
                                   "shows Depot|verbunden",
                                   "ticked Depot",
                                   "quiet"};
    // A search that cannot go on ends, and brings the status back.
    QTest::newRow("update not sent") << QStringList{"click search",
                                                    "> SHELL: wlan devs",
                                                    "unsent",
                                                    "< wlan0",
                                                    "quiet",
                                                    "idle search",
                                                    "shows keine Verbindung|inaktiv"};
    // After the guard ended the unanswered scan, the query of a later link set-up reads the status
    // lines as a status, not as lines of the old listing.
    QTest::newRow("scan never answered")
        << scan_sent + QStringList{"fire search",
                                   "shows keine Verbindung|inaktiv",
                                   "link set up",
                                   "<< $GPTXT,MGSTC,REGISTERED",
                                   "> SHELL: wlan devs",
                                   "< wlan0",
                                   "> SHELL: wlan status wlan0",
                                   "query reading",
                                   "< ssid=Depot",
                                   "< wpa_state=COMPLETED",
                                   "< ip_address=10.0.0.7",
                                   "shows Depot|verbunden",
                                   "query idle"};
    // An OK that arrives after the guard ended the search starts no scan timer and sends nothing.
    QTest::newRow("update answered after the guard")
        << QStringList{"click search",
                       "> SHELL: wlan devs",
                       "< wlan0",
                       "> SHELL: wlan update wlan0",
                       "fire search",
                       "< OK",
                       "idle scan",
                       "quiet",
                       "shows keine Verbindung|inaktiv"};
    // A second header inside a listing is skipped and is not shown as a network.
    QTest::newRow("a header again names no network")
        << listing + QStringList{"< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot",
                                 "< bssid / frequency / signal level / flags / ssid", "end",
                                 "shown Depot / -52 dBm"};
    // The guard ends a listing that nothing else ends with what came.
    QTest::newRow("listing cut by the guard")
        << listing + QStringList{"< 00:1a:2b:3c:4d:5e 2437 -52 [WPA2-PSK-CCMP][ESS] Depot",
                                 "fire search",
                                 "shown Depot / -52 dBm",
                                 "shows keine Verbindung|inaktiv",
                                 "idle search",
                                 "< 00:1a:2b:3c:4d:70 2412 -74 [ESS] Gast Netz",
                                 "end",
                                 "shown Depot / -52 dBm"};
    // The guard also ends a search stuck on its update answer and puts the status text back.
    QTest::newRow("update never answered") << QStringList{"click search",
                                                          "> SHELL: wlan devs",
                                                          "< wlan0",
                                                          "> SHELL: wlan update wlan0",
                                                          "shows keine Verbindung|scanning WLAN...",
                                                          "fire search",
                                                          "shows keine Verbindung|inaktiv"};
}

void TestWlan::search_failures()
{
    QFETCH(QStringList, script);
    start(script);
    run(script);
    // Every failure row must leave the search button enabled.
    QVERIFY(search_enabled());
}

void TestWlan::connection_data()
{
    QTest::addColumn<QStringList>("script");

    // A tick sends select 0 first, locks the list and shows the wait cursor, then asks for the
    // saved entries; state 2 is expected while their lines come in.
    const QStringList start = {"click Depot",
                               "> SHELL: wlan select wlan0 0",
                               "list locked",
                               "busy yes",
                               "shows keine Verbindung|verbinden.",
                               "< OK",
                               "> SHELL: wlan list wlan0",
                               "< network id / ssid / bssid / flags",
                               "state 2"};
    // Werkstatt has no entry: one is added; the dialog for its credentials comes next.
    const QStringList eap_added = {"click Werkstatt",
                                   "> SHELL: wlan select wlan0 0",
                                   "< OK",
                                   "> SHELL: wlan list wlan0",
                                   "< network id / ssid / bssid / flags",
                                   "end",
                                   "> SHELL: wlan add wlan0",
                                   "< 7",
                                   "> SHELL: wlan set wlan0 7 ssid '\"Werkstatt\"'",
                                   "< OK",
                                   "> SHELL: wlan set wlan0 7 key_mgmt WPA-EAP"};
    // Depot has no entry either: entry 4 is added for it.
    const QStringList depot_added = {"end",  "> SHELL: wlan add wlan0",
                                     "< 4",  "> SHELL: wlan set wlan0 4 ssid '\"Depot\"'",
                                     "< OK", "> SHELL: wlan set wlan0 4 key_mgmt WPA-PSK"};
    // No saved entry is Depot, so entry 4 is added. In the key command the key sits in double
    // quotes inside single quotes, and a single quote within the key is written as '\''. The
    // answer is queued before the OK that opens the dialog.
    const QStringList add = {"< 0 Halle any [CURRENT]",
                             "< 1 Lager any [DISABLED]",
                             "end",
                             "> SHELL: wlan add wlan0",
                             "state 4",
                             "< 4",
                             "> SHELL: wlan set wlan0 4 ssid '\"Depot\"'",
                             "< OK",
                             "> SHELL: wlan set wlan0 4 key_mgmt WPA-PSK",
                             "answer Ge'heim \"1\"",
                             "< OK",
                             "asked psk",
                             "> SHELL: wlan set wlan0 4 psk '\"Ge'\\''heim \"1\"\"'",
                             "busy yes"};
    // The key's OK brings the select of entry 4: state 12 while the select is unanswered, then 13
    // with the check timer running while the connection is awaited.
    const QStringList select = {
        "< OK", "> SHELL: wlan select wlan0 4", "state 12", "< OK", "state 13", "running check"};
    // The check timer asks for the status. COMPLETED without an address shows "hole IP-Adresse",
    // and the address completes the attempt: box, labels, state 0, list and search free, every
    // attempt timer idle. The address line that comes after the end must change nothing.
    const QStringList connected = {"fire check",
                                   "> SHELL: wlan status wlan0",
                                   "< bssid=00:1a:2b:3c:4d:5e",
                                   "< ssid=Depot",
                                   "< wpa_state=COMPLETED",
                                   "shows Depot|hole IP-Adresse",
                                   "< ip_address=10.20.30.41",
                                   "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                                   "shows Depot|verbunden",
                                   "tip 10.20.30.41",
                                   "state 0",
                                   "list free",
                                   "busy no",
                                   "idle check",
                                   "idle timeout",
                                   "idle click",
                                   "search on",
                                   "< address=00:11:22:33:44:55"};

    // Depot is the current entry already, so no select of its own is sent and the connection is
    // awaited at once.
    QTest::newRow("saved entry current")
        << search + start +
               QStringList{"< 0 Depot any [CURRENT]", "end", "state 13", "running check"} +
               connected;
    // With a saved Depot entry present, the entry without SSID is passed over and the disabled
    // entry 3 is selected.
    QTest::newRow("saved entry disabled")
        << search + start + QStringList{"< 0 any", "< 3 Depot any [DISABLED]",
                                        "end",     "> SHELL: wlan select wlan0 3",
                                        "< OK",    "state 13"} +
               connected;
    // An enabled saved entry needs no select of its own either.
    QTest::newRow("saved entry enabled")
        << search + start + QStringList{"< 3 Depot any", "end", "state 13"} + connected;
    QTest::newRow("missing: added, psk") << search + start + add + select + connected;
    // An entry without SSID is used only once the list has ended, so every later entry is seen
    // first; here entry 3 then gets Depot's SSID and key management.
    QTest::newRow("entry without ssid, set once the list has ended")
        << search + start +
               QStringList{"< 3 any",
                           "quiet",
                           "< 4 Lager any",
                           "end",
                           "> SHELL: wlan set wlan0 3 ssid '\"Depot\"'",
                           "state 5",
                           "< OK",
                           "> SHELL: wlan set wlan0 3 key_mgmt WPA-PSK",
                           "answer schl\u00fcssel",
                           "< OK",
                           "> SHELL: wlan set wlan0 3 psk '\"schl\u00fcssel\"'",
                           "< OK",
                           "> SHELL: wlan select wlan0 3",
                           "< OK"} +
               connected;
    // EAP sends the identity and then the password, each waiting for its OK; states 8 and 9 mark
    // those waits, and the select follows the password.
    QTest::newRow("eap") << search + eap_added +
                                QStringList{"answer anna|Pa55 w0rd",
                                            "< OK",
                                            "asked unpw",
                                            "> SHELL: wlan set wlan0 7 identity '\"anna\"'",
                                            "state 8",
                                            "< OK",
                                            "> SHELL: wlan set wlan0 7 password '\"Pa55 w0rd\"'",
                                            "state 9",
                                            "< OK",
                                            "> SHELL: wlan select wlan0 7",
                                            "< OK",
                                            "fire check",
                                            "> SHELL: wlan status wlan0",
                                            "< wpa_state=COMPLETED",
                                            "< ip_address=10.1.1.9",
                                            "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                                            "shows Werkstatt|verbunden"};
    // An empty password is still sent, as an empty quoted value, and the attempt goes on to the
    // select.
    QTest::newRow("eap, empty password goes on")
        << search + eap_added +
               QStringList{"answer anna|",
                           "< OK",
                           "> SHELL: wlan set wlan0 7 identity '\"anna\"'",
                           "< OK",
                           "> SHELL: wlan set wlan0 7 password '\"\"'",
                           "< OK",
                           "> SHELL: wlan select wlan0 7",
                           "state 12"};
    // An open network needs no dialog: the script ends by checking that none was asked.
    QTest::newRow("open network") << search + QStringList{
                                                  "click Gast Netz",
                                                  "> SHELL: wlan select wlan0 0",
                                                  "< OK",
                                                  "> SHELL: wlan list wlan0",
                                                  "< network id / ssid / bssid / flags",
                                                  "end",
                                                  "> SHELL: wlan add wlan0",
                                                  "< 2",
                                                  "> SHELL: wlan set wlan0 2 ssid '\"Gast Netz\"'",
                                                  "< OK",
                                                  "> SHELL: wlan set wlan0 2 key_mgmt NONE",
                                                  "< OK",
                                                  "> SHELL: wlan select wlan0 2",
                                                  "< OK",
                                                  "state 13",
                                                  "asked "};

    // Refusals and failures, step by step.
    QTest::newRow("wrong key asked again; timed out counts as accepted")
        << search + start + add +
               QStringList{"answer falsch-x",
                           "< FAIL",
                           "box WLAN-Verbindung|Passwort falsch",
                           "asked psk psk",
                           "> SHELL: wlan set wlan0 4 psk '\"falsch-x\"'",
                           "< timed out",
                           "> SHELL: wlan select wlan0 4"};
    // FAIL to the identity reads as a wrong user name, ERR to the password as a wrong password.
    // Each refusal opens the dialog again, and each new answer sends the identity anew.
    QTest::newRow("eap refusals") << search + eap_added +
                                         QStringList{
                                             "answer bert|Pa55 w0rd",
                                             "< OK",
                                             "> SHELL: wlan set wlan0 7 identity '\"bert\"'",
                                             "answer anna|falsch-x",
                                             "< FAIL",
                                             "box WLAN-Verbindung|Username falsch",
                                             "> SHELL: wlan set wlan0 7 identity '\"anna\"'",
                                             "< OK",
                                             "> SHELL: wlan set wlan0 7 password '\"falsch-x\"'",
                                             "answer anna|Pa55 w0rd",
                                             "< ERR",
                                             "box WLAN-Verbindung|Passwort falsch",
                                             "> SHELL: wlan set wlan0 7 identity '\"anna\"'",
                                             "< OK",
                                             "> SHELL: wlan set wlan0 7 password '\"Pa55 w0rd\"'",
                                             "< OK",
                                             "> SHELL: wlan select wlan0 7",
                                             "asked unpw unpw unpw"};
    // A refused add ends the attempt, and the status is asked to learn what the device is on. An
    // id that arrives later is no longer taken as the add's answer.
    QTest::newRow("add refused")
        << search + start +
               QStringList{"end", "> SHELL: wlan add wlan0", "< ERR",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           // What the device is on now, its status says.
                           "> SHELL: wlan status wlan0", "state 0",
                           "shows keine Verbindung|inaktiv", "ticked -", "list free", "search on",
                           "idle click",
                           // Answered: a later number is no id of it.
                           "< 5", "quiet"};
    // Only a number answers "add": anything else is no answer to it, and the
    // attempt waits for its guard.
    QTest::newRow("add answered with a command")
        << search + start +
               QStringList{"end",
                           "> SHELL: wlan add wlan0",
                           "< 4;reboot",
                           "quiet",
                           "state 4",
                           "fire click",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           "> SHELL: wlan status wlan0",
                           "state 0",
                           "quiet"};
    // The end of an attempt through its click guard: the error box, state 0, the idle panel, no
    // tick and a free list.
    const QStringList abandoned = {
        "fire click", "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
        "state 0",    "shows keine Verbindung|inaktiv",
        "ticked -",   "list free"};
    // A refused select 0 leaves state 1 without any further command until the guard ends the
    // attempt.
    QTest::newRow("select 0 refused")
        << search +
               QStringList{"click Depot", "> SHELL: wlan select wlan0 0", "< FAIL", "state 1",
                           "quiet"} +
               abandoned + QStringList{"> SHELL: wlan status wlan0"};
    // When the SSID of an added entry is refused, the guard's end removes entry 4 before the
    // status is asked.
    QTest::newRow("ssid refused")
        << search + start + QStringList{"end",    "> SHELL: wlan add wlan0",
                                        "< 4",    "> SHELL: wlan set wlan0 4 ssid '\"Depot\"'",
                                        "< FAIL", "state 5",
                                        "quiet"} +
               abandoned +
               QStringList{"> SHELL: wlan remove wlan0 4", "> SHELL: wlan status wlan0"};
    // Refused key management also removes the entry, and no key dialog is opened.
    QTest::newRow("key management refused")
        << search + start + depot_added + QStringList{"< FAIL", "state 6", "asked "} + abandoned +
               QStringList{"> SHELL: wlan remove wlan0 4", "> SHELL: wlan status wlan0"};
    // A saved entry is not removed when its select goes unanswered; only the status is asked.
    QTest::newRow("saved entry, select never answered")
        << search + start +
               QStringList{"< 3 Depot any [DISABLED]", "end", "> SHELL: wlan select wlan0 3",
                           "state 12", "quiet"} +
               abandoned + QStringList{"> SHELL: wlan status wlan0"};
    // An entry the attempt added is removed when the guard ends it.
    QTest::newRow("added entry, select never answered")
        << search + start + add +
               QStringList{"< OK",
                           "> SHELL: wlan select wlan0 4",
                           "state 12",
                           "fire click",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "state 0"};

    // The user gives up.
    QTest::newRow("key dialog cancelled: the added entry goes")
        << search + start + depot_added +
               QStringList{"answer cancel",
                           "< OK",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "modal WLAN-Verbindung|Verbindungsaufbau abgebrochen",
                           "state 0",
                           "shows keine Verbindung|inaktiv",
                           "ticked -",
                           "list free",
                           "search on",
                           "idle click"};
    // An empty key answer is handled like cancel: the added entry goes and a modal box reports the
    // abort.
    QTest::newRow("empty key counts as cancelled")
        << search + start + depot_added +
               QStringList{"answer ",
                           "< OK",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "modal WLAN-Verbindung|Verbindungsaufbau abgebrochen",
                           "state 0"};
    // A saved entry without SSID that the attempt gave its network is the
    // attempt's own: kept, its next attempt would select it without a key.
    QTest::newRow("cancelled: a filled entry goes")
        << search + start +
               QStringList{"< 3 any",
                           "end",
                           "> SHELL: wlan set wlan0 3 ssid '\"Depot\"'",
                           "< OK",
                           "> SHELL: wlan set wlan0 3 key_mgmt WPA-PSK",
                           "answer cancel",
                           "< OK",
                           "> SHELL: wlan remove wlan0 3",
                           "> SHELL: wlan status wlan0",
                           "modal WLAN-Verbindung|Verbindungsaufbau abgebrochen",
                           "state 0",
                           "quiet"};
    // A new link set-up while the second key dialog is held ends the attempt, and the entry it
    // filled with Depot's SSID is removed.
    QTest::newRow("wrong key, then a new link: a filled entry goes")
        << search + start +
               QStringList{"< 0 any [DISABLED]",
                           "end",
                           "> SHELL: wlan set wlan0 0 ssid '\"Depot\"'",
                           "< OK",
                           "> SHELL: wlan set wlan0 0 key_mgmt WPA-PSK",
                           "answer falsch-x",
                           "< OK",
                           "> SHELL: wlan set wlan0 0 psk '\"falsch-x\"'",
                           "answer hold",
                           "< FAIL",
                           "box WLAN-Verbindung|Passwort falsch",
                           "asked psk psk",
                           "link set up",
                           "> SHELL: wlan remove wlan0 0",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           "state 0",
                           "quiet"};
    // The timeout ends an attempt that is still scanning after two checks; the filled entry 0 is
    // removed before the status is asked.
    QTest::newRow("timed out: a filled entry goes")
        << search +
               QStringList{"click Gast Netz",
                           "> SHELL: wlan select wlan0 0",
                           "< OK",
                           "> SHELL: wlan list wlan0",
                           "< network id / ssid / bssid / flags",
                           "< 0 any [DISABLED]",
                           "end",
                           "> SHELL: wlan set wlan0 0 ssid '\"Gast Netz\"'",
                           "< OK",
                           "> SHELL: wlan set wlan0 0 key_mgmt NONE",
                           "< OK",
                           "> SHELL: wlan select wlan0 0",
                           "< OK",
                           "state 13",
                           "fire check",
                           "> SHELL: wlan status wlan0",
                           "< wpa_state=SCANNING",
                           "fire check",
                           "> SHELL: wlan status wlan0",
                           "< wpa_state=SCANNING",
                           "fire timeout",
                           "> SHELL: wlan remove wlan0 0",
                           "> SHELL: wlan status wlan0",
                           "box WLAN-Verbindung|WLAN-Verbindung konnte nicht hergestellt werden.",
                           "state 0"};

    // Waiting for the connection.
    const QStringList waiting = {
        "fire check", "> SHELL: wlan status wlan0", "< wpa_state=SCANNING", "running retry",
        "< address=00:11", "< ERR", "quiet", "fire retry", "> SHELL: wlan status wlan0",
        "< wpa_state=ASSOCIATING", "fire retry", "> SHELL: wlan status wlan0",
        // One status request waits for its answer at a time.
        "fire check", "quiet", "running timeout", "idle check", "< wpa_state=SCANNING"};
    // After the waiting steps, the timeout removes the added entry; a late DISCONNECTED status
    // afterwards only confirms the idle panel.
    QTest::newRow("time-out: the added entry goes")
        << search + start + add + select + waiting +
               QStringList{"fire timeout",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "box WLAN-Verbindung|WLAN-Verbindung konnte nicht hergestellt werden.",
                           "state 0",
                           "shows keine Verbindung|inaktiv",
                           "ticked -",
                           "list free",
                           "idle retry",
                           "< wpa_state=DISCONNECTED",
                           "shows keine Verbindung|inaktiv"};
    // With a saved entry the timeout sends no remove, only the status question.
    QTest::newRow("time-out: a saved entry stays")
        << search + start +
               QStringList{"< 3 Depot any [DISABLED]", "end", "> SHELL: wlan select wlan0 3",
                           "< OK"} +
               waiting +
               QStringList{"fire timeout", "> SHELL: wlan status wlan0",
                           "box WLAN-Verbindung|WLAN-Verbindung konnte nicht hergestellt werden.",
                           "state 0", "quiet"};
    // A status with only a hardware address does not complete the attempt, and the retry timer
    // stays idle; the next DHCPCON asks again.
    QTest::newRow("status without address waits for the next")
        << search + start + add + select +
               QStringList{"fire check",
                           "> SHELL: wlan status wlan0",
                           "< wpa_state=COMPLETED",
                           "< address=00:11",
                           "quiet",
                           "idle retry",
                           "shows Depot|hole IP-Adresse",
                           "<< $GPTXT,DHCPCON,wlan0,10.0.0.8",
                           "> SHELL: wlan status wlan0",
                           "state 13",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.0.0.8",
                           "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                           "shows Depot|verbunden",
                           "tip 10.0.0.8",
                           "list free"};
    // An ip_address value that is no address completes nothing, and the retry timer asks again.
    QTest::newRow("text that is no address is no connection")
        << search + start + add + select +
               QStringList{"fire check",
                           "> SHELL: wlan status wlan0",
                           "< wpa_state=COMPLETED",
                           "< ip_address=<i>x</i>",
                           "running retry",
                           "fire retry",
                           "> SHELL: wlan status wlan0",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.0.0.9",
                           "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                           "tip 10.0.0.9"};
    // A mobile IP record that names the attempt's network completes it. The tip is emptied, the
    // debug output names the mobile IP connection, and a status is asked afterwards.
    QTest::newRow("mobile ip over the new network")
        << search + start + add + select +
               QStringList{"fire check",
                           "> SHELL: wlan status wlan0",
                           "< wpa_state=COMPLETED",
                           "<< $GPTXT,MIP,wlan0(Depot),Connected,1,2,3,up",
                           "shows Depot|verbunden über MobileIP",
                           "ticked Depot",
                           "< address=00:11",
                           "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                           "debug verbunden mit MobileIP",
                           "state 0",
                           "tip ",
                           "list free",
                           "shows Depot|verbunden über MobileIP",
                           "> SHELL: wlan status wlan0"};

    // Two networks of one access point hand out the same address.
    QTest::newRow("same address on another network")
        << search + start + add + select + connected +
               QStringList{"click Gast Netz", "> SHELL: wlan select wlan0 0", "< OK",
                           "> SHELL: wlan list wlan0", "< network id / ssid / bssid / flags",
                           "< 4 Depot any [CURRENT]", "< 5 Gast Netz any", "end", "state 13",
                           "fire check", "> SHELL: wlan status wlan0",
                           // Still the network before.
                           "< ssid=Depot", "< wpa_state=COMPLETED", "< ip_address=10.20.30.41",
                           "running retry", "quiet", "fire retry", "> SHELL: wlan status wlan0",
                           "< ssid=Gast Netz", "< wpa_state=COMPLETED", "< ip_address=10.20.30.41",
                           "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                           "shows Gast Netz|verbunden", "tip 10.20.30.41", "state 0"};

    // A new link ends an attempt as its guard does.
    const QStringList relinked = {"relink",
                                  "> FXCTL:gpi",
                                  "> SHELL: wlan remove wlan0 4",
                                  "> FXCTL:ekfsettings",
                                  "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                                  "dialog closed",
                                  "shows keine Verbindung|inaktiv",
                                  "ticked -",
                                  "list free",
                                  "forgotten",
                                  "query pending",
                                  "idle check",
                                  "idle timeout"};
    // While the key dialog is held, a new link closes it, forgets the credentials, removes the
    // entry and leaves the query pending. The next status sentence then lets the query ask devs
    // and status.
    QTest::newRow("link set up while the key is typed")
        << search + start + depot_added + QStringList{"answer hold", "< OK",    "asked psk",
                                                      "dialog open", "busy no", "state 7"} +
               relinked +
               QStringList{"<< $GPTXT,MGSTC,REGISTERED", "> SHELL: wlan devs", "< wlan0",
                           "> SHELL: wlan status wlan0", "quiet"};
    // The same end comes while the connection is awaited.
    QTest::newRow("link set up while the connection is awaited")
        << search + start + add + select + relinked;
    // A new link while the identity is unanswered removes entry 7 and forgets the credentials as
    // well.
    QTest::newRow("link set up while the identity is checked")
        << search + eap_added +
               QStringList{"answer anna|Pa55 w0rd",
                           "< OK",
                           "> SHELL: wlan set wlan0 7 identity '\"anna\"'",
                           "state 8",
                           "relink",
                           "> FXCTL:gpi",
                           "> SHELL: wlan remove wlan0 7",
                           "> FXCTL:ekfsettings",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           "forgotten",
                           "query pending"};

    // The password waits for the answer to the identity; every end of the
    // attempt forgets it.
    const QStringList identity_sent = {"answer anna|Pa55 w0rd", "< OK",
                                       "> SHELL: wlan set wlan0 7 identity '\"anna\"'", "state 8"};
    // The click guard ends it: first the box, then the remove of entry 7 and the status question,
    // with state 0 at the end.
    QTest::newRow("identity never answered")
        << search + eap_added + identity_sent +
               QStringList{"fire click",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           "> SHELL: wlan remove wlan0 7",
                           "> SHELL: wlan status wlan0",
                           "state 0",
                           "forgotten"};
    // A DHCPCON asks the status; only one that names the attempt's network
    // ends it. The entry it added and never selected is not needed then.
    QTest::newRow("connected before the identity was answered")
        << search + eap_added + identity_sent +
               QStringList{"<< $GPTXT,DHCPCON,wlan0,1",
                           "> SHELL: wlan status wlan0",
                           "state 8",
                           "< ssid=Werkstatt",
                           "< wpa_state=COMPLETED",
                           "> SHELL: wlan remove wlan0 7",
                           "state 14",
                           "shows Werkstatt|hole IP-Adresse",
                           "forgotten",
                           "< ip_address=10.0.0.8",
                           "shows Werkstatt|verbunden",
                           "tip 10.0.0.8",
                           "list free",
                           "idle click",
                           "< OK",
                           "quiet"};
    // A status that names another network lets the attempt go on; the panel
    // names what the device is on, never the attempt's network.
    QTest::newRow("another network joined before the identity was answered")
        << search + eap_added + identity_sent +
               QStringList{"<< $GPTXT,WLANCON,wlan0,CONNECTED",
                           "shows keine Verbindung|verbinden...",
                           "<< $GPTXT,DHCPCON,wlan0,1",
                           "> SHELL: wlan status wlan0",
                           "< ssid=Halle",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.0.0.9",
                           "state 8",
                           "shows Halle|verbinden...",
                           "tip 10.0.0.9",
                           "< OK",
                           "> SHELL: wlan set wlan0 7 password '\"Pa55 w0rd\"'",
                           "< OK",
                           "> SHELL: wlan select wlan0 7",
                           "< OK",
                           "state 13",
                           "fire check",
                           "> SHELL: wlan status wlan0",
                           "< ssid=Werkstatt",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.1.1.9",
                           "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                           "shows Werkstatt|verbunden",
                           "tip 10.1.1.9"};

    // The device's own text, shown as it is.
    QTest::newRow("ssid with ampersands")
        << listing + QStringList{"< 00:1a:2b:3c:4d:80 2437 -50 [ESS] &Zentrale",
                                 "< 00:1a:2b:3c:4d:81 2437 -60 [WPA2-PSK-CCMP][ESS] A&&B",
                                 "end",
                                 "shown &Zentrale / -50 dBm|A&&B / -60 dBm",
                                 "shortcuts -",
                                 "click &Zentrale",
                                 "> SHELL: wlan select wlan0 0",
                                 "< OK",
                                 "> SHELL: wlan list wlan0",
                                 "< network id / ssid / bssid / flags",
                                 "< 1 &Zentrale any",
                                 "end",
                                 "state 13",
                                 "fire check",
                                 "> SHELL: wlan status wlan0",
                                 "< ssid=&Zentrale",
                                 "< wpa_state=COMPLETED",
                                 "< ip_address=10.0.0.3",
                                 "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                                 "shows &Zentrale|verbunden",
                                 "click &Zentrale",
                                 "> SHELL: wlan select wlan0 0",
                                 "> SHELL: wlan status wlan0",
                                 "shows keine Verbindung|inaktiv",
                                 "click A&&B",
                                 "> SHELL: wlan select wlan0 0",
                                 "< OK",
                                 "> SHELL: wlan list wlan0",
                                 "< network id / ssid / bssid / flags",
                                 "end",
                                 "> SHELL: wlan add wlan0",
                                 "< 2",
                                 "> SHELL: wlan set wlan0 2 ssid '\"A&&B\"'",
                                 "< OK",
                                 "> SHELL: wlan set wlan0 2 key_mgmt WPA-PSK"};

    // Only the end of the list's output ends it; a reply with those words does not.
    QTest::newRow("reply end_list")
        << search + start + QStringList{"< 3 any",
                                        "< end_list",
                                        "end",
                                        "> SHELL: wlan set wlan0 3 ssid '\"Depot\"'",
                                        "state 5",
                                        "< end_list",
                                        "quiet",
                                        "< OK",
                                        "> SHELL: wlan set wlan0 3 key_mgmt WPA-PSK"};

    // "Passwort falsch" is read and closed before the key is asked again.
    QTest::newRow("refusal box before the key dialog")
        << search + start + add +
               QStringList{"hold box",
                           "answer schl\u00fcssel",
                           "< FAIL",
                           "box WLAN-Verbindung|Passwort falsch",
                           "asked psk",
                           "dialog closed",
                           "state 6",
                           "< OK",
                           "quiet",
                           "asked psk",
                           "close box",
                           "asked psk psk",
                           "> SHELL: wlan set wlan0 4 psk '\"schl\u00fcssel\"'",
                           "< OK",
                           "> SHELL: wlan select wlan0 4"};

    // A loss that only WLANCON reported: the list of a search afterwards
    // ticks no network and watches none.
    QTest::newRow("search after a loss only WLANCON reported")
        << search + start + add + select + connected +
               QStringList{"<< $GPTXT,WLANCON,wlan0,DISCONNECTED",
                           "shows Depot|Verbindung unterbrochen",
                           "click search",
                           "> SHELL: wlan devs",
                           "< wlan0",
                           "> SHELL: wlan update wlan0",
                           "< OK"} +
               scan_depot +
               QStringList{"ticked -",
                           "state 0",
                           "shows Depot|Verbindung unterbrochen",
                           "quiet",
                           "< wpa_state=DISCONNECTED",
                           "shown Depot / -52 dBm",
                           "shows keine Verbindung|inaktiv"};
    // However many records report the connection, one status request waits
    // for its answer at a time.
    QStringList flood = {"<< $GPTXT,DHCPCON,wlan0,1", "> SHELL: wlan status wlan0"};
    // Two hundred more DHCPCON records follow the first while its status is still unanswered.
    for (int i = 0; i < 200; ++i)
        flood << u"<< $GPTXT,DHCPCON,wlan0,1"_s;
    // Once the status is answered, the next DHCPCON may ask again; another one while that question
    // is open sends nothing.
    QTest::newRow("a flood of DHCPCON asks the status once")
        << search + flood +
               QStringList{"quiet",
                           "< ssid=Depot",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.0.0.7",
                           "shows Depot|verbunden",
                           "<< $GPTXT,DHCPCON,wlan0,1",
                           "> SHELL: wlan status wlan0",
                           "<< $GPTXT,DHCPCON,wlan0,1",
                           "quiet"};

    // After the connection.
    QTest::newRow("drop after connect") << search + start + add + select + connected +
                                               QStringList{"<< $GPTXT,WLANCON,wlan0,DISCONNECTED",
                                                           "shows Depot|Verbindung unterbrochen",
                                                           "state 0",
                                                           "<< $GPTXT,WLANCON,wlan0,CONNECTED",
                                                           "shows Depot|hole IP-Adresse",
                                                           "<< $GPTXT,DHCPCON,wlan0,10.20.30.41",
                                                           "state 14",
                                                           "> SHELL: wlan status wlan0",
                                                           "< wpa_state=COMPLETED",
                                                           "< ip_address=10.20.30.41",
                                                           "shows Depot|verbunden",
                                                           "tip 10.20.30.41",
                                                           "< ip_address=10.20.30.42",
                                                           "shows Depot|verbunden",
                                                           "tip 10.20.30.42",
                                                           "< wpa_state=DISCONNECTED",
                                                           "shows keine Verbindung|inaktiv",
                                                           "tip ",
                                                           "shown ",
                                                           "state 0"};
    // Clicking the connected box again disconnects with select 0 and asks the status; a
    // DISCONNECTED answer keeps the idle panel.
    QTest::newRow("disconnect by ticking the connected network again")
        << search + start + add + select + connected +
               QStringList{"ticked Depot",
                           "idle click",
                           "click Depot",
                           "> SHELL: wlan select wlan0 0",
                           "> SHELL: wlan status wlan0",
                           "shows keine Verbindung|inaktiv",
                           "tip ",
                           "ticked -",
                           "state 0",
                           "list free",
                           "idle click",
                           "< wpa_state=DISCONNECTED",
                           "shows keine Verbindung|inaktiv",
                           "ticked -"};
    // The network is the device's entry 0: "select <dev> 0" keeps it.
    QTest::newRow("disconnect from the network of entry 0: the status shows it stays")
        << search + start + QStringList{"< 0 Depot any [CURRENT]", "end", "state 13"} + connected +
               QStringList{"click Depot",
                           "> SHELL: wlan select wlan0 0",
                           "> SHELL: wlan status wlan0",
                           "shows keine Verbindung|inaktiv",
                           "ticked -",
                           "< ssid=Depot",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.20.30.41",
                           "shows Depot|verbunden",
                           "tip 10.20.30.41",
                           "ticked Depot",
                           "state 0"};

    // A search and an attempt never run at once: their replies look alike.
    QTest::newRow("a tick during the search is refused")
        << search +
               QStringList{"click search",
                           "> SHELL: wlan devs",
                           "< wlan0",
                           "> SHELL: wlan update wlan0",
                           "< OK",
                           "click Depot",
                           "modal WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           "state 0",
                           "quiet"} +
               scan_depot + QStringList{"ticked -"} + start + QStringList{"quiet"};
    // After the click guard the list is free again, but the search stays off while the connection
    // is awaited, so the click on search sends nothing.
    QTest::newRow("no search while the connection is awaited")
        << search + start + add + select +
               QStringList{"fire click", "list free", "search off",   "click search",
                           "quiet",      "state 13",  "running check"} +
               connected + QStringList{"search on"};

    // A tick between a link set-up and its first status sentence: the query
    // waits until the attempt is over.
    QTest::newRow("attempt before the query of a link set-up")
        << search +
               QStringList{"link set up",
                           "click Depot",
                           "> SHELL: wlan select wlan0 0",
                           "<< $GPTXT,MGSTC,REGISTERED",
                           "state 1",
                           "quiet",
                           "< OK",
                           "> SHELL: wlan list wlan0",
                           "< network id / ssid / bssid / flags",
                           "< 0 Depot any [CURRENT]",
                           "end",
                           "state 13"} +
               connected.mid(0, 8) +
               // The sentence that ends the attempt lets the query go.
               QStringList{"> SHELL: wlan devs",         "query device",  "< wlan0",
                           "> SHELL: wlan status wlan0", "query reading", "shows Depot|verbunden"};

    // When a command does not leave, nothing changes but the ticks put back.
    QTest::newRow("clicks whose command does not leave change nothing")
        << search + start + add + select + connected +
               QStringList{"unsent",
                           "click Depot",
                           "quiet",
                           "ticked Depot",
                           "shows Depot|verbunden",
                           "tip 10.20.30.41",
                           "click Gast Netz",
                           "quiet",
                           "ticked Depot",
                           "shows Depot|verbunden",
                           "list free",
                           "busy no",
                           "state 0",
                           "sending",
                           "click Gast Netz",
                           "> SHELL: wlan select wlan0 0",
                           "ticked Gast Netz",
                           "shows Depot|verbinden.",
                           "list locked",
                           "state 1"};
    // An added entry whose remove could not leave is removed later.
    QTest::newRow("time-out while no command leaves")
        << search + start + add + select + waiting +
               QStringList{"unsent",
                           "fire timeout",
                           "box WLAN-Verbindung|WLAN-Verbindung konnte nicht hergestellt werden.",
                           "state 0",
                           "sending",
                           "quiet",
                           "link set up",
                           "> SHELL: wlan remove wlan0 4",
                           "query pending",
                           "link set up",
                           "quiet"};
    // A DHCPCON during the wait asks the status; a status that names Depot completes the attempt
    // and stops every attempt timer.
    QTest::newRow("connected while the connection is awaited: the status decides")
        << search + start + add + select +
               QStringList{"<< $GPTXT,DHCPCON,wlan0,1",
                           "> SHELL: wlan status wlan0",
                           "state 13",
                           "< ssid=Depot",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.0.0.8",
                           "box WLAN-Verbindung|WLAN-Verbindung ist hergestellt.",
                           "state 0",
                           "idle check",
                           "idle timeout",
                           "idle retry",
                           "list free",
                           "forgotten",
                           "quiet"};

    // Closing the dialog from outside while it shows a box of its own.
    QTest::newRow("link set up while the key's refusal is open")
        << search + start + depot_added +
               QStringList{"answer hold",
                           "< OK",
                           "asked psk",
                           "dialog open",
                           "hold box",
                           "type x\u20acy",
                           "relink soon",
                           "modal Fehler|Das Passwort darf nur Zeichen aus Latin-1 enthalten"} +
               relinked.mid(1) +
               QStringList{"gone Fehler|Das Passwort darf nur Zeichen aus Latin-1 enthalten"};
    // The demo's replies complete nothing the live device was asked.
    QTest::newRow("demo start ends the attempt")
        << search + start + add + select +
               QStringList{"demo on",
                           // Over the link, before it closes.
                           "> SHELL: wlan remove wlan0 4",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen", "state 0",
                           "forgotten", "idle check", "idle timeout", "ticked -", "list free",
                           "tip ", "quiet", "demo off", "quiet"};
    // A refusal box left open by an attempt the user gives up for another:
    // the new tick ends that attempt, its entry and its box go.
    QStringList start_again = start;
    // `start_again` is `start` with the remove of the EAP attempt's entry 7, and the vanishing of
    // its refusal box, placed right after the select.
    start_again.insert(2, u"> SHELL: wlan remove wlan0 7"_s);
    start_again.insert(3, u"gone WLAN-Verbindung|Username falsch"_s);
    // The Username falsch box held open from the EAP attempt goes with the new tick. Only the
    // Depot key dialogs follow the one unpw dialog, so the old box asks nothing of the new
    // attempt.
    QTest::newRow("a box of an ended attempt asks nothing of a later one")
        << search + eap_added +
               QStringList{"hold box", "answer anna|Pa55 w0rd",
                           "< OK",     "> SHELL: wlan set wlan0 7 identity '\"anna\"'",
                           "< FAIL",   "box WLAN-Verbindung|Username falsch",
                           "state 6",  "fire click",
                           "list free"} +
               start_again + depot_added +
               QStringList{"answer falsch-x",
                           "< OK",
                           "> SHELL: wlan set wlan0 4 psk '\"falsch-x\"'",
                           "< FAIL",
                           "box WLAN-Verbindung|Passwort falsch",
                           "quiet",
                           "asked unpw psk",
                           "state 6",
                           "answer schl\u00fcssel",
                           "close box WLAN-Verbindung|Passwort falsch",
                           "asked unpw psk psk",
                           "> SHELL: wlan set wlan0 4 psk '\"schl\u00fcssel\"'"};

    // Every end of an attempt gives the search back, also one that comes
    // after the click guard freed the list.
    QTest::newRow("key dialog cancelled after the guard")
        << search + start + depot_added +
               QStringList{"answer hold",
                           "< OK",
                           "asked psk",
                           "fire click",
                           "list free",
                           "search off",
                           "cancel",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "modal WLAN-Verbindung|Verbindungsaufbau abgebrochen",
                           "search on",
                           "idle click",
                           "state 0"};
    // The key dialog opens again only once the held refusal box is closed; cancelling it then ends
    // the attempt and gives the search back.
    QTest::newRow("refusal read after the guard, then cancelled")
        << search + start + depot_added +
               QStringList{"hold box",
                           "answer falsch-x",
                           "< OK",
                           "> SHELL: wlan set wlan0 4 psk '\"falsch-x\"'",
                           "< FAIL",
                           "box WLAN-Verbindung|Passwort falsch",
                           "fire click",
                           "list free",
                           "search off",
                           "state 6",
                           "answer cancel",
                           "close box",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "modal WLAN-Verbindung|Verbindungsaufbau abgebrochen",
                           "search on",
                           "asked psk psk"};

    // A new tick ends the attempt the guard has given up waiting for: the
    // entry it added goes, before the next one is asked for.
    QTest::newRow("a new tick after the guard removes the added entry")
        << search + start + add + select +
               QStringList{
                   "fire click", "list free", "click Gast Netz", "> SHELL: wlan select wlan0 0",
                   "> SHELL: wlan remove wlan0 4", "state 1", "idle check", "running click",
                   "shows keine Verbindung|verbinden.", "ticked Gast Netz",
                   // The answers to the select and to the remove.
                   "< OK", "< OK", "> SHELL: wlan list wlan0",
                   "< network id / ssid / bssid / flags", "< 5 Gast Netz any", "end", "state 13",
                   // Entry 5 was saved, and entry 4 is gone already.
                   "link set up", "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                   "quiet"};
    // Ticking the same network again after the guard removes the old entry 4 and adds a new one,
    // id 8.
    QTest::newRow("the same network ticked again after the guard")
        << search + start + add + select +
               QStringList{"fire click",
                           "list free",
                           "click Depot",
                           "> SHELL: wlan select wlan0 0",
                           "> SHELL: wlan remove wlan0 4",
                           "< OK",
                           "< OK",
                           "> SHELL: wlan list wlan0",
                           "< network id / ssid / bssid / flags",
                           "end",
                           "> SHELL: wlan add wlan0",
                           "< 8",
                           "> SHELL: wlan set wlan0 8 ssid '\"Depot\"'"};

    // A status asked at DHCPCON that names the attempt's network ends it,
    // whatever it waits for.
    QTest::newRow("connected while the key is typed")
        << search + start + depot_added +
               QStringList{"answer hold",
                           "< OK",
                           "asked psk",
                           "dialog open",
                           "<< $GPTXT,DHCPCON,wlan0,1",
                           "> SHELL: wlan status wlan0",
                           "dialog open",
                           "< ssid=Depot",
                           "< wpa_state=COMPLETED",
                           "dialog closed",
                           "> SHELL: wlan remove wlan0 4",
                           "state 14",
                           "< ip_address=10.0.0.8",
                           "shows Depot|verbunden",
                           "tip 10.0.0.8",
                           "list free",
                           "search on",
                           "idle click",
                           "forgotten",
                           "quiet"};
    // The attempt's own "select wlan0 0" makes the device join its saved
    // entry 0: that connection is no success of the attempt, which goes on.
    const QStringList halle_joined = {"<< $GPTXT,WLANCON,wlan0,CONNECTED",
                                      "<< $GPTXT,DHCPCON,wlan0,1",
                                      "> SHELL: wlan status wlan0",
                                      "< ssid=Halle",
                                      "< wpa_state=COMPLETED",
                                      "< ip_address=10.0.0.9",
                                      "shows Halle|verbinden...",
                                      "tip 10.0.0.9"};
    // Halle joined during state 7 leaves the dialog open and the state unchanged; the typed key
    // then carries the attempt on to the connected steps.
    QTest::newRow("another network joined while the key is typed")
        << search + start + depot_added +
               QStringList{"answer hold", "< OK", "asked psk", "dialog open", "state 7"} +
               halle_joined +
               QStringList{"dialog open",
                           "state 7",
                           "type schl\u00fcssel",
                           "> SHELL: wlan set wlan0 4 psk '\"schl\u00fcssel\"'",
                           "< OK",
                           "> SHELL: wlan select wlan0 4",
                           "< OK",
                           "state 13"} +
               connected;
    // Before the key was asked, as the device's own records come.
    QTest::newRow("another network joined before the key is asked")
        << search + start +
               QStringList{"end", "> SHELL: wlan add wlan0", "< 4",
                           "> SHELL: wlan set wlan0 4 ssid '\"Depot\"'"} +
               halle_joined.mid(0, 3) +
               QStringList{"< OK", "> SHELL: wlan set wlan0 4 key_mgmt WPA-PSK"} +
               halle_joined.mid(3, 3) + QStringList{"shows Halle|verbinden..", "tip 10.0.0.9"} +
               QStringList{"answer Ge'heim \"1\"", "< OK", "asked psk",
                           "> SHELL: wlan set wlan0 4 psk '\"Ge'\\''heim \"1\"\"'"} +
               select + connected;
    // Given up: the entry goes, and the status shows what the device is on.
    QTest::newRow("another network joined, then the key dialog cancelled")
        << search + start + depot_added + QStringList{"answer hold", "< OK", "asked psk"} +
               halle_joined +
               QStringList{"cancel",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "modal WLAN-Verbindung|Verbindungsaufbau abgebrochen",
                           "shows keine Verbindung|inaktiv",
                           "< ssid=Halle",
                           "< wpa_state=COMPLETED",
                           "< ip_address=10.0.0.9",
                           "shows Halle|verbunden",
                           "tip 10.0.0.9",
                           "ticked -",
                           "state 0"};
    // The id of an add whose attempt the device's status ended is removed.
    QTest::newRow("connected while the new id is awaited")
        << search + start +
               QStringList{"end",
                           "> SHELL: wlan add wlan0",
                           "<< $GPTXT,DHCPCON,wlan0,1",
                           "> SHELL: wlan status wlan0",
                           "< ssid=Depot",
                           "< wpa_state=COMPLETED",
                           "state 14",
                           "shows Depot|hole IP-Adresse",
                           "< 4",
                           "> SHELL: wlan remove wlan0 4",
                           "quiet"};

    // "list" is asked once per attempt, and only a number answers "add": a
    // listing asked twice is not taken for its answer.
    QTest::newRow("a repeated OK asks for the list once")
        << search + QStringList{"click Depot",
                                "> SHELL: wlan select wlan0 0",
                                "< OK",
                                "> SHELL: wlan list wlan0",
                                "< OK",
                                "quiet",
                                "< network id / ssid / bssid / flags",
                                "end",
                                "> SHELL: wlan add wlan0",
                                "< network id / ssid / bssid / flags",
                                "< 0 Halle any [CURRENT]",
                                "<< $GPTXT,MGSTC,REGISTERED",
                                "quiet",
                                "state 4",
                                "< 4",
                                "> SHELL: wlan set wlan0 4 ssid '\"Depot\"'",
                                "state 5"};

    // The id of an entry whose attempt ended before it came is removed, on
    // the device that made it only.
    const QStringList add_unanswered = {
        "end",
        "> SHELL: wlan add wlan0",
        "state 4",
        "link set up",
        "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
        "state 0"};
    // The late id 4 is removed once. The devs question that follows comes from the set-up's query,
    // and a second 4 is ignored.
    QTest::newRow("link set up while the new id is awaited")
        << search + start + add_unanswered +
               QStringList{"< 4", "> SHELL: wlan remove wlan0 4",
                           // The sentence lets the query of the set-up go.
                           "> SHELL: wlan devs", "< 4", "quiet"};
    // With the peer changed before the id arrives, the id came from another device: only the
    // query's devs question goes out.
    QTest::newRow("an id from another device is not removed")
        << search + start + add_unanswered +
               QStringList{"peer 127.0.0.3", "< 4", "> SHELL: wlan devs", "quiet"};

    // A remove that could not leave waits for the device that holds the
    // entry: another one never gets it, however it is reached.
    QTest::newRow("a held remove goes to its own device only")
        << search + start + add + select + waiting +
               QStringList{"unsent", "fire timeout",
                           "box WLAN-Verbindung|WLAN-Verbindung konnte nicht hergestellt werden.",
                           "sending", "peer 127.0.0.3", "link set up", "<< $GPTXT,MGSTC,REGISTERED",
                           "> SHELL: wlan devs", "quiet", "peer serial /dev/ttyUSB0",
                           "<< $GPTXT,MGSTC,REGISTERED", "quiet",
                           // The first device, whatever link reaches it.
                           "peer 127.0.0.2", "<< $GPTXT,MGSTC,REGISTERED",
                           "> SHELL: wlan remove wlan0 4", "<< $GPTXT,MGSTC,REGISTERED",
                           "link set up", "quiet"};
    // A remove the link took but dropped (it waited for the TCP command gap
    // when the link closed) is held like one that could not leave.
    QTest::newRow("a remove the link drops is held for its device")
        << search + start + add + select + waiting +
               QStringList{"fire timeout",
                           "> SHELL: wlan remove wlan0 4",
                           "> SHELL: wlan status wlan0",
                           "box WLAN-Verbindung|WLAN-Verbindung konnte nicht hergestellt werden.",
                           "dropped SHELL: wlan remove wlan0 4",
                           "peer 127.0.0.3",
                           "link set up",
                           "<< $GPTXT,MGSTC,REGISTERED",
                           "> SHELL: wlan devs",
                           "quiet",
                           "peer 127.0.0.2",
                           "link set up",
                           "> SHELL: wlan remove wlan0 4",
                           "dropped SHELL: wlan status wlan0",
                           "quiet",
                           "link set up",
                           "quiet"};
    // A search waits for no answer to a step the link dropped.
    QTest::newRow("a search step the link drops ends the search") << QStringList{
        "click search", "> SHELL: wlan devs", "search off", "dropped SHELL: wlan devs",
        "search on",    "idle search",        "< wlan0",    "quiet"};

    // The demo start ends a running search; nothing played answers it or
    // names the interface for commands to the live device.
    QTest::newRow("demo start during a search")
        << search + QStringList{"click search",
                                "> SHELL: wlan devs",
                                "search off",
                                "demo scan",
                                "search on",
                                "idle search",
                                "idle scan",
                                "shown Depot / -52 dBm|Werkstatt / -67 dBm|Gast Netz / -74 dBm",
                                "state 0",
                                "quiet",
                                "demo off",
                                "click Depot",
                                "> SHELL: wlan select wlan0 0"};

    // A link change removes the entry on the device that holds it, over the
    // old link; the new device gets nothing of it.
    QTest::newRow("switched to another device while the connection is awaited")
        << search + start + add + select +
               QStringList{"switch 127.0.0.3",
                           "> SHELL: wlan remove wlan0 4",
                           "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
                           "other FXCTL:gpi|FXCTL:ekfsettings",
                           "state 0",
                           "<< $GPTXT,MGSTC,REGISTERED",
                           "other FXCTL:gpi|FXCTL:ekfsettings|SHELL: wlan devs",
                           "quiet"};
}

void TestWlan::connection()
{
    QFETCH(QStringList, script);
    start(script);
    run(script);
}

void TestWlan::link_setup_shows_connection_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("ssid");

    // A link set-up and the first status sentence, followed by the devs and status questions they
    // bring.
    const QStringList asked = {
        "link set up", "<< $GPTXT,MGSTC,REGISTERED", "> SHELL: wlan devs", "query device",
        "< wlan0",     "> SHELL: wlan status wlan0"};
    // The query is reading while the status lines come, and idle once the state line is in, before
    // the address.
    QTest::newRow("connected") << asked + QStringList{"< bssid=00:1a",
                                                      "< ssid=Depot Halle",
                                                      "< id=0",
                                                      "query reading",
                                                      "< wpa_state=COMPLETED",
                                                      "shows Depot Halle|hole IP-Adresse",
                                                      "query idle",
                                                      "< ip_address=10.20.30.41",
                                                      "shows Depot Halle|verbunden",
                                                      "tip 10.20.30.41"}
                               << "Depot Halle";
    QTest::newRow("no ssid line")
        << asked + QStringList{"< wpa_state=COMPLETED", "< ip_address=10.20.30.41",
                               "shows  wpa_state=COMPLETED ip_address=10.20.30.41|verbunden"}
        << " wpa_state=COMPLETED ip_address=10.20.30.41";
    // A disconnected status sets state 0 and the idle panel, and the report keeps no network name.
    QTest::newRow("not connected") << asked + QStringList{"< wpa_state=DISCONNECTED", "state 0",
                                                          "shows keine Verbindung|inaktiv"}
                                   << "";
    // "No such device" anywhere in the reply shows unbekannt in both labels and ends the query.
    QTest::newRow("no such device")
        << asked + QStringList{"< Failed to connect: No such device", "shows unbekannt|unbekannt",
                               "query idle"}
        << "";
    // A bare "No such device" at the start of the reply counts the same.
    QTest::newRow("no such device, at the start")
        << asked + QStringList{"< No such device", "shows unbekannt|unbekannt", "query idle"} << "";
    // Neither ERR nor a name followed by a blank and a shell character is taken as the interface;
    // the query waits until a plain name comes.
    QTest::newRow("no interface name") << QStringList{"link set up",
                                                      "<< $GPTXT,MGSTC,REGISTERED",
                                                      "> SHELL: wlan devs",
                                                      "< ERR",
                                                      "quiet",
                                                      "< wlan0 ;reboot",
                                                      "quiet",
                                                      "< wlan1",
                                                      "> SHELL: wlan status wlan1"}
                                       << "";
    // Every set-up shows what the device reports, asked with the interface
    // it names now.
    QTest::newRow("known interface: asked again") << QStringList{"link set up",
                                                                 "<< $GPTXT,MGSTC,REGISTERED",
                                                                 "> SHELL: wlan devs",
                                                                 "< wlan0",
                                                                 "> SHELL: wlan status wlan0",
                                                                 "< wpa_state=DISCONNECTED",
                                                                 "state 0",
                                                                 "link set up",
                                                                 "<< $GPTXT,MGSTC,REGISTERED",
                                                                 "> SHELL: wlan devs",
                                                                 "< wlan0",
                                                                 "> SHELL: wlan status wlan0",
                                                                 "< ssid=Werk",
                                                                 "< wpa_state=COMPLETED",
                                                                 "< ip_address=10.0.0.4",
                                                                 "shows Werk|verbunden",
                                                                 "query idle",
                                                                 "link set up",
                                                                 "<< $GPTXT,MGSTC,REGISTERED",
                                                                 "> SHELL: wlan devs",
                                                                 "< wlan1",
                                                                 "> SHELL: wlan status wlan1",
                                                                 "< wpa_state=SCANNING",
                                                                 "shows keine Verbindung|inaktiv",
                                                                 "tip ",
                                                                 "quiet"}
                                                  << "";
    // A connection reported while the set-up asks for the interface: the
    // status that follows shows it, asked with the interface the device names.
    QTest::newRow("connected while the interface is asked")
        << QStringList{"peer 127.0.0.3",
                       "link set up",
                       "<< $GPTXT,MGSTC,REGISTERED",
                       "> SHELL: wlan devs",
                       "<< $GPTXT,DHCPCON,wlan1,1",
                       "quiet",
                       "< wlan1",
                       "> SHELL: wlan status wlan1",
                       "< ssid=Werk",
                       "< wpa_state=COMPLETED",
                       "< ip_address=10.0.0.4",
                       "shows Werk|verbunden"}
        << "Werk";
    // ... and before it is asked: no status goes out without an interface.
    QTest::newRow("connected before the interface is asked")
        << QStringList{"peer 127.0.0.3",
                       "link set up",
                       "<< $GPTXT,DHCPCON,wlan1,1",
                       "> SHELL: wlan devs",
                       "quiet",
                       "< wlan1",
                       "> SHELL: wlan status wlan1"}
        << "";
    // No wait for the device lasts for good: a question it left unanswered
    // is asked again a few times, and then by its next record.
    const QStringList werk = {"< ssid=Werk", "< wpa_state=COMPLETED", "< ip_address=10.0.0.4",
                              "shows Werk|verbunden", "query idle"};
    // The answer timer sends devs again when its first answer was lost.
    QTest::newRow("answer to devs lost: asked again") << QStringList{"link set up",
                                                                     "<< $GPTXT,MGSTC,REGISTERED",
                                                                     "> SHELL: wlan devs",
                                                                     "running answer",
                                                                     "fire answer",
                                                                     "> SHELL: wlan devs",
                                                                     "query device",
                                                                     "< wlan0",
                                                                     "> SHELL: wlan status wlan0"} +
                                                             werk
                                                      << "Werk";
    // devs goes out at most three times in all. The third firing sends nothing and stops the
    // timer, and the next WLANCON record asks anew.
    QTest::newRow("answer to devs lost: the next record asks again")
        << QStringList{"link set up", "<< $GPTXT,MGSTC,REGISTERED", "> SHELL: wlan devs",
                       "fire answer", "> SHELL: wlan devs", "fire answer", "> SHELL: wlan devs",
                       "fire answer", "quiet", "idle answer",
                       // The router joins a network by itself.
                       "<< $GPTXT,WLANCON,wlan0,CONNECTED", "> SHELL: wlan devs",
                       "<< $GPTXT,DHCPCON,wlan0,1", "quiet", "< wlan0",
                       "> SHELL: wlan status wlan0"} +
               werk
        << "Werk";
    // The status question follows the same rule: three sends, then a DHCPCON record asks again.
    QTest::newRow("answer to the status lost: asked again, then by the next record")
        << QStringList{"link set up",
                       "<< $GPTXT,MGSTC,REGISTERED",
                       "> SHELL: wlan devs",
                       "< wlan0",
                       "> SHELL: wlan status wlan0",
                       "fire answer",
                       "> SHELL: wlan status wlan0",
                       "fire answer",
                       "> SHELL: wlan status wlan0",
                       "fire answer",
                       "quiet",
                       "<< $GPTXT,DHCPCON,wlan0,1",
                       "> SHELL: wlan status wlan0",
                       "< ssid=Werk",
                       "< wpa_state=COMPLETED",
                       "< ip_address=10.0.0.4",
                       "shows Werk|verbunden"}
        << "Werk";
    // The status is read by key: no number of other lines pushes out the
    // network's name.
    QStringList long_status = {"link set up", "<< $GPTXT,MGSTC,REGISTERED", "> SHELL: wlan devs",
                               "< wlan0",     "> SHELL: wlan status wlan0", "< ssid=Werk"};
    // One hundred other key lines come between the ssid line and the state line.
    for (int i = 0; i < 100; ++i)
        long_status << u"< key_%1=value %1"_s.arg(i);
    QTest::newRow("a long status") << long_status + werk << "Werk";
    // Another device starts the view afresh: the old one's networks are no
    // longer offered, and its interface is never named to the new one.
    QTest::newRow("another device") << search + QStringList{"peer 127.0.0.3",
                                                            "link set up",
                                                            "shown ",
                                                            "<< $GPTXT,MGSTC,REGISTERED",
                                                            "> SHELL: wlan devs",
                                                            "< wlan1",
                                                            "> SHELL: wlan status wlan1",
                                                            "< ssid=Werk",
                                                            "< wpa_state=COMPLETED",
                                                            "< ip_address=10.0.0.4",
                                                            "shows Werk|verbunden",
                                                            "tip 10.0.0.4",
                                                            "click search",
                                                            "> SHELL: wlan devs",
                                                            "< wlan1",
                                                            "> SHELL: wlan update wlan1",
                                                            "quiet"}
                                    << "Werk";
}

void TestWlan::link_setup_shows_connection()
{
    QFETCH(QStringList, script);
    QFETCH(QString, ssid);
    start(script);
    run(script);
    // After the script, the session's report must name the network of the row.
    QCOMPARE(session().wlan_report.network, ssid);
}

// Held removes and the view's device follow the address, whichever link
// reaches it; over the serial line, the port.
void TestWlan::device_known_by_its_address_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<bool>("same");
    // UDP and TCP to one address are the same device, whatever the serial port setting holds.
    QTest::newRow("udp, then tcp to the same address")
        << QStringList{"udp", "127.0.0.2", "/dev/ttyS0"} << QStringList{"tcp", "127.0.0.2", ""}
        << true;
    QTest::newRow("another address") << QStringList{"udp", "127.0.0.2", "/dev/ttyS0"}
                                     << QStringList{"udp", "127.0.0.3", "/dev/ttyS0"} << false;
    // Over the serial line only the port counts, so the same port at another address is the same
    // device.
    QTest::newRow("serial, the same port at another address")
        << QStringList{"serial", "127.0.0.2", "/dev/ttyS0"}
        << QStringList{"serial", "127.0.0.3", "/dev/ttyS0"} << true;
    QTest::newRow("serial, another port")
        << QStringList{"serial", "127.0.0.2", "/dev/ttyS0"}
        << QStringList{"serial", "127.0.0.2", "/dev/ttyS1"} << false;
    // A serial link and a UDP link are different devices even with equal address and port
    // settings.
    QTest::newRow("serial, then udp") << QStringList{"serial", "127.0.0.2", "/dev/ttyS0"}
                                      << QStringList{"udp", "127.0.0.2", "/dev/ttyS0"} << false;
}

void TestWlan::device_known_by_its_address()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(bool, same);
    start_window();
    const auto peer = [this](const QStringList &link) {
        window->cfg.data_input = link.at(0);
        window->cfg.device_ip = link.at(1);
        window->cfg.serial_port = link.at(2);
        return window->wlan_peer();
    };
    // Only the three link settings change between the two calls, so equal peers mean the window
    // treats both links as one device.
    QCOMPARE(peer(first) == peer(second), same);
}

void TestWlan::connected_network_after_search_and_disconnect()
{
    // Mobile IP is the window's display.
    start_window();
    // At link set-up the device reports its connection; a search then
    // ticks that network and watches it.
    run({"relink", "> FXCTL:gpi", "> FXCTL:ekfsettings", "<< $GPTXT,MGSTC,REGISTERED",
         "> SHELL: wlan devs", "< wlan0", "> SHELL: wlan status wlan0", "< ssid=Werkstatt",
         "< wpa_state=COMPLETED", "< ip_address=10.20.30.41", "shows Werkstatt|verbunden"});
    // `search` without its last three steps (the shown list, the idle panel and state 0), and with
    // step 4 naming Werkstatt, since the panel keeps the connected network while scanning.
    QStringList search_again = search.mid(0, search.size() - 3);
    search_again.replace(4, u"shows Werkstatt|scanning WLAN..."_s);
    run(search_again);
    // After the listing, the connected network is ticked and watched; clicking it again
    // disconnects.
    run({"> SHELL: wlan status wlan0", "shows Werkstatt|verbunden", "ticked Werkstatt", "state 14",
         "< wpa_state=COMPLETED", "< ip_address=10.20.30.41", "shows Werkstatt|verbunden",
         "click Werkstatt", "> SHELL: wlan select wlan0 0", "> SHELL: wlan status wlan0",
         "shows keine Verbindung|inaktiv", "ticked -", "state 0", "< wpa_state=DISCONNECTED"});

    // Mobile IP names a network of the list: its box is ticked; leaving it
    // unticks every box.
    run({"<< $GPTXT,MIP,wlan0(Depot),Connected,1,2,3,up", "ticked Depot",
         "shows Depot|verbunden über MobileIP", "<< $GPTXT,MIP,ppp0,Connected,1,2,3,up", "ticked -",
         "shows keine Verbindung|inaktiv"});
}

// A new list that still holds the connected network keeps its box ticked
// without unticking it in between.
void TestWlan::search_leaves_the_connected_box_alone()
{
    start_window();
    QStringList search_again = search.mid(0, search.size() - 3);
    search_again.replace(4, u"shows Werkstatt|scanning WLAN..."_s);
    const QStringList watched = {
        "> SHELL: wlan status wlan0", "ticked Werkstatt",         "state 14",
        "< wpa_state=COMPLETED",      "< ip_address=10.20.30.41", "shows Werkstatt|verbunden"};
    run({"relink", "> FXCTL:gpi", "> FXCTL:ekfsettings", "<< $GPTXT,MGSTC,REGISTERED",
         "> SHELL: wlan devs", "< wlan0", "> SHELL: wlan status wlan0", "< ssid=Werkstatt",
         "< wpa_state=COMPLETED", "< ip_address=10.20.30.41", "shows Werkstatt|verbunden"});
    run(search_again + watched);

    // One spy per box on toggled, set up after the first search, so the second search must toggle
    // no box at all.
    std::vector<std::unique_ptr<QSignalSpy>> toggles;
    for (QCheckBox *b : window->wlan_boxes)
        toggles.push_back(std::make_unique<QSignalSpy>(b, &QCheckBox::toggled));
    run(search_again + watched);
    for (size_t i = 0; i < toggles.size(); ++i)
        QVERIFY2(toggles.at(i)->isEmpty(), qPrintable(u"box %1"_s.arg(i)));
}

void TestWlan::scan_names_never_read_as_status()
{
    start_session();
    // A scan line whose network name reads like status lines.
    const QString hostile = u"< 00:1a 2437 -40 [ESS] wpa_state=COMPLETED ip_address=1.2.3.4"_s;
    // At link set-up, while the status is collected, and while connected.
    run({"link set up", "<< $GPTXT,MGSTC,REGISTERED", "> SHELL: wlan devs", "< wlan0",
         "> SHELL: wlan status wlan0", "query reading", "< wpa_state=DISCONNECTED"});
    run(listing + QStringList{hostile, "< 00:1a 2437 -40 [ESS] ssid=x ip_address=1.2.3.4", "end",
                              "shown wpa_state=COMPLETED ip_address=1.2.3.4 / -40 dBm|ssid=x "
                              "ip_address=1.2.3.4 / -40 "
                              "dBm",
                              "shows keine Verbindung|inaktiv", "tip ", "state 0"});
    // None of the listing's lines reached the collected replies.
    QVERIFY(!session().wlan_replies.has_key(u"ip_address"_s));

    // An attempt that waits for its connection ignores the scan as well.
    run({"<< $GPTXT,DHCPCON,wlan0,1", "> SHELL: wlan status wlan0", "state 14"});
    run(listing + QStringList{hostile, "end", "shows keine Verbindung|hole IP-Adresse", "tip "});
}

void TestWlan::interface_reply_with_shell_characters()
{
    start_session();
    run({"click search", "> SHELL: wlan devs", "< wlan0;reboot", "quiet",
         "shows keine Verbindung|inaktiv"});
    // The name with a shell character is not kept as the interface, and the debug output reports
    // it.
    QVERIFY(session().wlan_dev().isEmpty());
    QVERIFY(debug_text().contains(u"WLAN: unerwartete Antwort: wlan0;reboot"_s));
    // The search still waits for its answer.
    run({"< wlan0", "> SHELL: wlan update wlan0"});
    // The plain name that follows is accepted and used for the update.
    QCOMPARE(session().wlan_dev(), u"wlan0"_s);
}

void TestWlan::attempts_have_their_own_timers()
{
    start_session();
    // An attempt that adds entry 4 and waits for the connection is still waiting when its click
    // guard frees the list.
    const QStringList first = {
        "click Depot", "> SHELL: wlan select wlan0 0", "< OK", "> SHELL: wlan list wlan0",
        "< network id / ssid / bssid / flags", "end", "> SHELL: wlan add wlan0", "< 4",
        "> SHELL: wlan set wlan0 4 ssid '\"Depot\"'", "< OK",
        "> SHELL: wlan set wlan0 4 key_mgmt WPA-PSK", "answer Ge'heim \"1\"", "< OK",
        "> SHELL: wlan set wlan0 4 psk '\"Ge'\\''heim \"1\"\"'", "< OK",
        "> SHELL: wlan select wlan0 4", "< OK", "fire check", "> SHELL: wlan status wlan0",
        "< wpa_state=SCANNING", "running retry", "fire check", "> SHELL: wlan status wlan0",
        "running timeout", "running retry", "< wpa_state=SCANNING",
        // The guard of the click runs out: the list
        // is free again while the attempt waits.
        "fire click", "list free", "state 13"};
    run(search + first);
    // A second attempt, for a saved network: the first one's waits are over.
    run({"click Gast Netz", "idle timeout", "idle check", "idle retry", "running click",
         "> SHELL: wlan select wlan0 0",
         // The first attempt ended with the tick: its entry goes.
         "> SHELL: wlan remove wlan0 4", "< OK", "< OK", "> SHELL: wlan list wlan0",
         "< network id / ssid / bssid / flags", "< 4 Depot any [DISABLED]",
         "< 6 Gast Netz any [DISABLED]", "end", "> SHELL: wlan select wlan0 6", "< OK", "state 13",
         "running check", "idle timeout", "fire check", "> SHELL: wlan status wlan0",
         "< wpa_state=SCANNING", "fire check", "> SHELL: wlan status wlan0", "< wpa_state=SCANNING",
         "fire timeout", "> SHELL: wlan status wlan0",
         "box WLAN-Verbindung|WLAN-Verbindung konnte nicht hergestellt werden.",
         // Entry 6 was saved before this attempt.
         "quiet", "state 0"});
    // The second attempt selected entry 6, and its id is still held after that attempt's timeout.
    QVERIFY(session().wlan_netid == u"6"_s);
}

void TestWlan::lists_from_the_device_are_bounded()
{
    start_session();
    // A scan that never ends.
    run(listing);
    // Two thousand scan lines arrive, but only 512 are kept.
    for (int i = 0; i < 2000; ++i)
        dispatch(u"$GPTXT,SHELL,WLAN,00:1a 2437 -50 [ESS] net%1"_s.arg(i));
    QCOMPARE(session().wlan_scan.size(), 512);
    run({"end"});
    // Every box shows a network, since the kept lines outnumber the boxes.
    QCOMPARE(shown_boxes().size(), box_count());

    // A list of saved entries that never ends.
    run({"click net1", "> SHELL: wlan select wlan0 0", "< OK", "> SHELL: wlan list wlan0",
         "< network id / ssid / bssid / flags"});
    // Each line is 2 + 200 + 4 = 206 characters, so 2000 of them would be about 412000 characters.
    const QString line = u"$GPTXT,SHELL,WLAN,1 "_s + QString(200, u'x') + u" any"_s;
    for (int i = 0; i < 2000; ++i)
        dispatch(line);
    // Still reading: the overflow does not end the list; only the end step does.
    QCOMPARE(session().wlan_state, WlanState::ReadingList);
    // The collected text may exceed 16 * 1024 characters by at most 210, room for one
    // 206-character line and a few more.
    QVERIFY(session().wlan_known_networks.size() <= 16 * 1024 + 210);
    run({"end", "> SHELL: wlan add wlan0"});
}

// The first sentence that is no WLAN reply ends a scan listing.
void TestWlan::scan_listing_ends_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("ends");

    QTest::newRow("status record ends it") << u"$GPTXT,MGSTA,-67"_s << true;
    QTest::newRow("GGA ends it") << u"$GPGGA,1,2"_s << true;
    QTest::newRow("ignored sentence ends it too") << u"$GPRMC,1,2"_s << true;
    QTest::newRow("further WLAN reply") << u"$GPTXT,SHELL,WLAN,line"_s << false;
    QTest::newRow("continuation") << u"$GPTXT,CONT,rest"_s << false;
    QTest::newRow("two entries") << u"$GPVTG,1"_s << false;
}

void TestWlan::scan_listing_ends()
{
    QFETCH(QString, sentence);
    QFETCH(bool, ends);
    start_session();
    // The search button is off while the listing runs.
    run(listing + QStringList{"< 00:1a 2437 -50 [ESS] Depot", "search off"});
    dispatch(sentence);
    // The listing and the scan end together, or neither does.
    QCOMPARE(session().wlan_scan_listing(), !ends);
    QCOMPARE(session().wlan_scanning(), !ends);
    // The list is filled, and the search may start again.
    QCOMPARE(view->search_enabled, ends);
    QCOMPARE(shown_boxes(), ends ? QStringList{u"Depot / -50 dBm"_s} : QStringList{});
}

// A continuation with no record before it continues the last scan line.
void TestWlan::orphan_continuations_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("result");

    const QString a = u"00:1a 2437 -50 [ESS] a"_s;
    const QString b = u"00:1b 2437 -60 [ESS] b"_s;
    // A continuation joins the last scan line directly, with nothing between: b followed by c
    // becomes one line ending in c.
    QTest::newRow("appended to the last line") << listing + QStringList{"< " + a, "< " + b}
                                               << u"$GPTXT,CONT,c"_s << QStringList{a, b + u'c'};
    QTest::newRow("not scanning") << listing + QStringList{"< " + a, "end"} << u"$GPTXT,CONT,c"_s
                                  << QStringList{a};
    // Without the header no scan line exists yet, so the continuation adds nothing.
    QTest::newRow("no scan line yet")
        << listing.mid(0, listing.size() - 1) << u"$GPTXT,CONT,c"_s << QStringList{};
    QTest::newRow("no entry 2") << listing + QStringList{"< " + a} << u"$GPTXT,CONT"_s
                                << QStringList{a};
}

void TestWlan::orphan_continuations()
{
    QFETCH(QStringList, script);
    QFETCH(QString, sentence);
    QFETCH(QStringList, result);
    start_session();
    run(script);
    dispatch(sentence);
    QCOMPARE(session().wlan_scan, result);
}

void TestWlan::orphan_continuations_bounded()
{
    start_session();
    run(listing + QStringList{"< 00:1a 2437 -50 [ESS] net"});
    // Two thousand pieces of 1200 characters each, far beyond the cap.
    const QString piece(1200, u'x');
    for (int i = 0; i < 2000; ++i)
        dispatch(u"$GPTXT,CONT,"_s + piece);
    // As long as a joined sentence, and said once.
    QCOMPARE(session().wlan_scan.last().size(), ContinuationQueue::MaxJoined);
    // The start of the line is kept, and the joined continuations are cut off where the cap is
    // reached.
    QVERIFY(session().wlan_scan.last().startsWith(u"00:1a 2437 -50 [ESS] netxx"_s));
    QCOMPARE(view->debug,
             QStringList{u"Zu langer Satz, der Rest wird verworfen (mehr als 16384 Zeichen)"_s});
}

// The saved entries of the run's first list are noted; a sentence that is no
// WLAN reply ends the list, one of two entries does not.
void TestWlan::saved_entries_collected_once()
{
    start_session();
    const QStringList list = {"click Depot", "> SHELL: wlan select wlan0 0", "< OK",
                              "> SHELL: wlan list wlan0", "< network id / ssid / bssid / flags"};
    // Worked example: an empty WLAN reply and a two-entry VTG sentence come between the entry and
    // the end, and state 2 still shows the list being read.
    run(search + list +
        QStringList{"< 0 home any", "<< $GPTXT,SHELL,WLAN", "<< $GPVTG,1", "state 2"});
    // The collected text is compared exactly, trailing blanks included.
    QCOMPARE(session().wlan_known_networks, u"0 home any  "_s);
    run({"end", "> SHELL: wlan add wlan0", "state 4", "< ERR",
         "box WLAN-Verbindung|Fehler:\\nVerbindungsaufbau abgebrochen",
         "> SHELL: wlan status wlan0"});
    // Once the first list's attempt has ended, the first-list flag is cleared.
    QVERIFY(!session().wlan_first_list);

    run(list + QStringList{"< 1 work any", "end", "> SHELL: wlan add wlan0"});
    // A later list does not change what was collected from the first.
    QCOMPARE(session().wlan_known_networks, u"0 home any  "_s);
}

// After a link set-up the first status sentence asks for the WLAN devices.
void TestWlan::first_status_sentence_asks_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("asks");

    QTest::newRow("GGA") << u"$GPGGA,1"_s << true;
    QTest::newRow("VTG") << u"$GNVTG,1"_s << true;
    QTest::newRow("known record") << u"$GPTXT,MGSTC,X"_s << true;
    QTest::newRow("unknown keyword") << u"$GPTXT,FOO"_s << true;
    QTest::newRow("too few entries") << u"$GPTXT,MGSTA"_s << true;
    QTest::newRow("RMC") << u"$GPRMC,1,2,3"_s << false;
    QTest::newRow("no type") << u"garbage"_s << false;
}

void TestWlan::first_status_sentence_asks()
{
    QFETCH(QString, sentence);
    QFETCH(bool, asks);
    start_session();
    session().link_set_up();
    dispatch(sentence);
    // The pending flag stays set only when the sentence did not ask.
    QCOMPARE(session().wlan_query_pending(), !asks);
    QCOMPARE(session().wlan_query, asks ? WlanQuery::AwaitingDevice : WlanQuery::Pending);
    if (asks)
        run({"> SHELL: wlan devs"});
    // Once only.
    dispatch(sentence);
    expect_quiet();
}

void TestWlan::replies_while_typing_are_ignored()
{
    // The dialog, and the displays behind it, are the window's.
    start_window();
    run(search + QStringList{"click Depot", "> SHELL: wlan select wlan0 0", "< OK",
                             "> SHELL: wlan list wlan0", "< network id / ssid / bssid / flags",
                             "end", "> SHELL: wlan add wlan0", "< 4",
                             "> SHELL: wlan set wlan0 4 ssid '\"Depot\"'", "< OK",
                             "> SHELL: wlan set wlan0 4 key_mgmt WPA-PSK", "answer hold", "< OK",
                             "asked psk", "state 7"});
    // The catcher holds the key dialog, so the test can act on it directly.
    QTRY_VERIFY(window->wlan_credentials_dialog);
    // Stray replies while the user types: no "Passwort falsch", no second dialog.
    run({"< FAIL", "< wpa_state=COMPLETED", "< ip_address=1.2.3.4", "quiet", "asked psk",
         "state 7"});
    // The status road goes on behind the dialog.
    dispatch(u"$GPTXT,MGSTA,-61,99,40"_s);
    QCOMPARE(window->label_rx->text(), u"-61 dBm"_s);

    auto *dialog = qobject_cast<wlanpskdialog *>(window->wlan_credentials_dialog.data());
    QVERIFY(dialog);
    // The key field hides what is typed.
    QCOMPARE(dialog->ui.psk->echoMode(), QLineEdit::Password);
    dialog->ui.psk->setText(secrets.at(3));
    dialog->ui.buttonBox->button(QDialogButtonBox::Ok)->click();
    // The typed key goes out at once, followed by the select.
    run({"> SHELL: wlan set wlan0 4 psk '\"schl\u00fcssel\"'", "list locked", "< OK",
         "> SHELL: wlan select wlan0 4", "state 12"});
    QTRY_VERIFY(!window->wlan_credentials_dialog);
}

void TestWlan::credential_dialogs()
{
    start_window();
    {
        wlanpskdialog dialog(window);
        QCOMPARE(dialog.objectName(), u"wlanpskdialog"_s);
        QCOMPARE(dialog.windowTitle(), u"Dialog"_s);
        // The dialog's size and the field's geometry are exact values.
        QCOMPARE(dialog.size(), QSize(321, 60));
        QCOMPARE(dialog.ui.label->text(), u"Passwort (psk) eingeben:"_s);
        QCOMPARE(dialog.ui.psk->geometry(), QRect(133, 7, 181, 20));
        QCOMPARE(dialog.ui.psk->echoMode(), QLineEdit::Password);
        QSignalSpy spy(&dialog, &wlanpskdialog::request_psk);
        // OK with nothing typed hands over an empty key.
        dialog.ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    {
        wlanunpwdialog dialog(window);
        QCOMPARE(dialog.objectName(), u"wlanunpwdialog"_s);
        QCOMPARE(dialog.windowTitle(), u"Dialog"_s);
        QCOMPARE(dialog.size(), QSize(323, 84));
        QCOMPARE(dialog.ui.label->text(), u"Username eingeben:"_s);
        QCOMPARE(dialog.ui.label_2->text(), u"Passwort eingeben:"_s);
        QCOMPARE(dialog.ui.username->echoMode(), QLineEdit::Normal);
        QCOMPARE(dialog.ui.password->echoMode(), QLineEdit::Password);
        QSignalSpy spy(&dialog, &wlanunpwdialog::request_unpw);
        dialog.ui.username->setText(u"anna"_s);
        dialog.ui.password->setText(secrets.at(2));
        // Cancel hands over nothing, even with both fields filled.
        dialog.ui.buttonBox->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(spy.count(), 0);
        dialog.ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), u"anna"_s);
        // QVERIFY rather than QCOMPARE, so a failure prints no values and the secret stays out of
        // the log.
        QVERIFY(spy.at(0).at(1).toString() == secrets.at(2));
    }
}

// Each row is refused by the dialog itself: control characters in either field, DEL included, and
// key characters outside Latin-1.
void TestWlan::credential_dialog_refuses_data()
{
    QTest::addColumn<bool>("eap");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("box");
    QTest::newRow("psk with a tab") << false << ""
                                    << "ab\tcd"
                                    << "Fehler|Das Passwort darf keine Steuerzeichen enthalten";
    QTest::newRow("psk with a line feed")
        << false << ""
        << "ab\ncd"
        << "Fehler|Das Passwort darf keine Steuerzeichen enthalten";
    QTest::newRow("psk outside latin-1")
        << false << "" << QString::fromUtf8("5€uro")
        << "Fehler|Das Passwort darf nur Zeichen aus Latin-1 enthalten";
    QTest::newRow("user name with a control character")
        << true << "an\x01na"
        << "x"
        << "Fehler|Der Username darf keine Steuerzeichen enthalten";
    QTest::newRow("password with a control character")
        << true << "anna"
        << "x\x7f"
        << "Fehler|Das Passwort darf keine Steuerzeichen enthalten";
}

void TestWlan::credential_dialog_refuses()
{
    QFETCH(bool, eap);
    QFETCH(QString, user);
    QFETCH(QString, secret);
    QFETCH(QString, box);
    start_window();
    QDialog *dialog = nullptr;
    QDialogButtonBox *buttons = nullptr;
    int emitted = 0;
    if (eap) {
        auto *unpw = new wlanunpwdialog(window);
        unpw->ui.username->setText(user);
        unpw->ui.password->setText(secret);
        connect(unpw, &wlanunpwdialog::request_unpw, this, [&emitted] { ++emitted; });
        dialog = unpw;
        buttons = unpw->ui.buttonBox;
    } else {
        auto *psk = new wlanpskdialog(window);
        psk->ui.psk->setText(secret);
        connect(psk, &wlanpskdialog::request_psk, this, [&emitted] { ++emitted; });
        dialog = psk;
        buttons = psk->ui.buttonBox;
    }
    // hold makes the catcher keep the dialog, so `held` is set once it shows and the test presses
    // OK itself.
    answers << u"hold"_s;
    // Shown application-modal before the OK click.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    QTRY_VERIFY(held == dialog);
    buttons->button(QDialogButtonBox::Ok)->click();
    // Refused: said why, nothing handed over, the dialog stays for a correction.
    QCOMPARE(message_boxes(), QStringList{box});
    // The refusal box has been checked here, so cleanup's `expect_quiet` must not count it as
    // unexpected.
    next_box = 1;
    QCOMPARE(emitted, 0);
    QVERIFY(dialog->isVisible());
    // Deleting the dialog also clears `held`.
    delete dialog;
}

void TestWlan::printed_lines_hide_secrets()
{
    // The lines a failing step prints: the step itself, and the commands
    // compared.
    const QStringList lines = {
        u"answer Ge'heim \"1\""_s,
        u"answer anna|Pa55 w0rd"_s,
        u"> SHELL: wlan set wlan0 4 psk '\"Ge'\\''heim \"1\"\"'"_s,
        u"> SHELL: wlan set wlan0 7 password '\"Pa55 w0rd\"'"_s,
        u"> SHELL: wlan set wlan0 3 psk '\"schl\u00fcssel\"'"_s,
        shown("SHELL: wlan set wlan0 4 psk '\"falsch-x\"'"),
        u"< falsch-x"_s,
    };
    // Every line passed through `printable` must hide each secret, both as typed and in the
    // escaped form it takes inside the device's quotes.
    for (const QString &line : lines) {
        const QString out = printable(line);
        for (const QString &secret : secrets) {
            const QString quoted = wlan_quoted(secret);
            // Strips the two quote characters that `wlan_quoted` adds at each end, leaving the
            // secret as it is escaped between them.
            const QString inner = quoted.mid(2, quoted.size() - 4);
            QVERIFY2(!out.contains(secret) && !out.contains(inner), qPrintable(printable(out)));
        }
    }
    // What the step was stays readable.
    QCOMPARE(printable(lines.at(1)), u"answer anna|***"_s);
    // Worked example: the user name before the bar and the command up to its keyword survive, so
    // both outputs can be compared exactly.
    QCOMPARE(printable(lines.at(3)), u"> SHELL: wlan set wlan0 7 password ***"_s);
}

// `QTEST_MAIN` creates a full application object, which the window, dialogs and message boxes of
// these tests need.
QTEST_MAIN(TestWlan)
#include "tst_wlan.moc"
