#ifndef WLANSESSION_H
#define WLANSESSION_H

#include "statusdispatch.h"
#include "wlanreplies.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

// Where a connection attempt stands, and the watch of a connected network.
// The numbers are the exchange's own; the tests name the states by them.
// States 1 to 13 are the attempt. Each of them also ends at a link set-up or
// change, the demo start, a new tick once the click guard (30 s) has freed
// the list, and a status that names the attempt's network; every end goes
// through WlanSession::wlan_end_attempt, and every end but one decided by
// the device's status asks for the status. A status that names another
// network (the attempt's own "select <dev> 0" may join the saved entry 0)
// lets the attempt go on.
//
// clang-format off
// state                 waits for                 moves on                       also ends it
//  0 Idle               nothing (replies pass by) a tick: 1; DHCPCON, or a list  -
//                                                 with the connected network: 14
//  1 Started            OK to "select <dev> 0"    OK: "list" (once); its         box gone, guard
//                                                 header: 2
//  2 ReadingList        the lines of "list"       a sentence that is no WLAN     box gone, guard
//                                                 reply: 3, 5 (the entry without
//                                                 SSID is filled), 10 or 12
//  3 AddEntry           nothing: acts at once     "add" sent: 4                  -
//  4 AwaitingId         a number (the new entry)  the number: "ssid" sent, 5     ERR, FAIL, guard
//  5 SsidSet            OK to "ssid"              OK: "key_mgmt" sent, 6         box gone, guard
//  6 KeyManagementSet   OK to "key_mgmt", or a    the dialog: 7 or 8; NONE: 10   box gone, guard
//                       refusal box closed                                       (not while open)
//  7 PskSet             the key, then OK or       10; other: refusal box, 6      cancel, guard
//                       "timed out" to "psk"                                     (once sent)
//  8 IdentitySet        user and password, then   "password" sent, 9; other:     cancel, guard
//                       OK to "identity"          refusal box, 6                 (once sent)
//  9 PasswordSet        OK to "password"          10; other: refusal box, 6      guard
// 10 SelectEntry        nothing: acts at once     "select <dev> <id>" sent: 12   -
// 11 Unused             never taken               -                              -
// 12 Selected           any reply but a status    13, the checks start           guard
// 13 AwaitingConnection the status                COMPLETED and an address for   time-out 120 s
//                                                 the network, or mobile IP      after 12
//                                                 over it: success, 0; a
//                                                 DHCPCON asks the status
// 14 Connected          the status (the watch)    another wpa_state: 0;          -
//                                                 DISCONNECTED also hides the
//                                                 list
// 15 LinkSetUp          never taken: the query after a link set-up has its own WlanQuery
// clang-format on
enum class WlanState
{
    Idle = 0,
    Started = 1,
    ReadingList = 2,
    AddEntry = 3,
    AwaitingId = 4,
    SsidSet = 5,
    KeyManagementSet = 6,
    PskSet = 7,
    IdentitySet = 8,
    PasswordSet = 9,
    SelectEntry = 10,
    Unused = 11,
    Selected = 12,
    AwaitingConnection = 13,
    Connected = 14,
    LinkSetUp = 15,
};

// Why an attempt ended; each end asks its own box, labels and ticks of
// WlanSession::wlan_end_attempt, which does the rest alike for all.
enum class WlanEnd
{
    // Connected with an address, as the status says: the entry stays.
    Succeeded,
    // Mobile IP runs over the attempt's network: the entry stays.
    SucceededOverMobileIp,
    // A status names the attempt's network before its wait for the
    // connection: the watch takes over. An entry the attempt added or filled
    // but had not selected goes.
    Connected,
    // The user cancelled the credentials, or typed none.
    Cancelled,
    // The device refused a step, the chosen box went, or the click guard ran
    // out while the device still had to answer.
    Aborted,
    // Its box was gone when the SSID or the key management was confirmed.
    AbortedAfterSsid,
    AbortedAfterKeyManagement,
    // No connection 120 s after the selection.
    TimedOut,
    // The user ticked a network once the guard had freed the list: another
    // one, or the one shown as connected to disconnect it. What the tick
    // starts shows itself.
    NewTick,
    // A link set-up or change, or the demo start.
    LinkChanged,
};

// Where the search for networks stands. It shares the device's replies with
// a connection attempt and the query after a link set-up, so each step takes
// only the reply it waits for.
enum class WlanSearch
{
    Idle,
    // "SHELL: wlan devs" sent: an interface name is awaited.
    AwaitingDevice,
    // "SHELL: wlan update" sent: OK, FAIL or ERR is awaited.
    AwaitingUpdate,
    // The device refreshes its scan; "scan" is sent after a pause.
    Pausing,
    // "SHELL: wlan scan" sent: the header or ERR is awaited.
    AwaitingScan,
    // The header has been seen: WLAN replies are scan lines until another
    // sentence (or the search's guard) ends the listing.
    Listing,
};

// Where the query after a link set-up stands: it asks for the WLAN interface
// and then the status, which shows the network the device is on. It takes
// the replies while it waits for the interface; a tick, a DHCPCON record or
// a filled list ends it.
enum class WlanQuery
{
    Idle,
    // A link was set up: the next live status sentence asks "SHELL: wlan
    // devs", once no attempt or search keeps the device busy.
    Pending,
    // "devs" asked: the answer is the interface, and its status is asked
    // next. Unanswered, it is asked again; given up, the device's next
    // WLANCON or DHCPCON record asks it again.
    AwaitingDevice,
    // The status is asked; its wpa_state line ends the query.
    Reading,
};

// What the device last reported of its WLAN client. Only its replies and
// records change it; the WLAN panel (label_wlan, its tool tip, the status
// word and the ticked box) is drawn from it and from the exchange's own
// state, in WlanSession::draw.
//
// clang-format off
// field       what the device said                      the panel, with no attempt running
// dev         its answer to "devs": the interface       -
// wpa_state   "wpa_state=" of its last status; empty:   COMPLETED: the network, "hole IP-Adresse"
//             none since the link set-up                or, with an address, "verbunden"; any
//                                                       other (or none): "keine Verbindung",
//                                                       "inaktiv"
// network     "ssid=" of that status, when COMPLETED    label_wlan, and its box ticked
// address     "ip_address=" of that status, if one      the tool tip
// link        WLANCON since that status: CONNECTED or   "hole IP-Adresse", or "Verbindung
//             DISCONNECTED                              unterbrochen" with no box ticked
// no_device   the status said "No such device"          "unbekannt", "unbekannt"
// asked       the question out to the device: "devs",   -
//             "status" or none, asked `tries` times
// clang-format on
//
// While an attempt runs, the status word is the attempt's progress; while a
// search runs, "scanning WLAN..." (what the device says meanwhile shows
// after it). After a command that may change the connection (the disconnect,
// an attempt that ended without a connection) the panel names no network
// until the status asked after it answers.
struct WlanReport
{
    enum class Question
    {
        None,
        Interface,
        Status,
    };

    QString dev;
    QString wpa_state;
    QString network;
    QString address;
    QString link;
    bool no_device = false;
    Question asked = Question::None;
    int tries = 0;

    // On `network`, as the device said last.
    bool connected() const;
    // Forgets the connection, as after a link set-up: nothing reported yet.
    void forget_connection();
};

// What the exchange shows and asks through the main window: the WLAN labels,
// the network boxes, the search button, the credential dialogs, boxes, debug
// lines and the commands to the device. The defaults show nothing and send
// nothing, as no window would.
class WlanView
{
public:
    enum class Icon
    {
        Information,
        Critical
    };

    virtual ~WlanView() = default;

    // label_wlan, its tool tip and label_wlan_status; called only on a change.
    virtual void show_wlan_network(const QString & /*text*/) {}
    virtual void show_wlan_address(const QString & /*address*/) {}
    virtual void show_wlan_status(const QString & /*text*/) {}

    // The network boxes, all of them auto-exclusive: box i shows a network or
    // is hidden; the user ticks them too.
    virtual int wlan_box_count() const { return 0; }
    virtual void show_wlan_box(int /*i*/, const WlanNetwork & /*network*/) {}
    virtual void hide_wlan_box(int /*i*/) {}
    virtual bool wlan_box_ticked(int /*i*/) const { return false; }
    virtual void tick_wlan_box(int /*i*/, bool /*ticked*/) {}

    // The search button, the list of boxes and the wait cursor over them.
    virtual void enable_wlan_search(bool /*enabled*/) {}
    // The button's text tells from now on that the search refreshes the list.
    virtual void wlan_search_started() {}
    virtual void enable_wlan_list(bool /*enabled*/) {}
    virtual void show_wlan_busy(bool /*busy*/) {}

    // The credential dialogs are modal for the user but return at once; the
    // typed values come back through WlanSession::return_psk or return_unpw,
    // and the end of the dialog through WlanSession::wlan_credentials_done.
    virtual void open_wlan_psk_dialog() {}
    virtual void open_wlan_unpw_dialog() {}
    // Closes an open credential dialog as cancelled.
    virtual void close_wlan_dialog() {}
    // Closes the box that wlan_status_box shows with this text, if it is open.
    virtual void close_wlan_status_box(const QString & /*text*/) {}

    // A box raised by a reply or a timer: it never blocks the status road, and
    // one with the same text is not shown twice at a time (false then).
    // `closed` runs once the user has closed it.
    virtual bool wlan_status_box(Icon /*icon*/, const QString & /*title*/, const QString & /*text*/,
                                 std::function<void()> /*closed*/)
    {
        return false;
    }
    // A box that answers the user's own action: modal.
    virtual void wlan_message_box(Icon /*icon*/, const QString & /*title*/,
                                  const QString & /*text*/)
    {
    }

    virtual void write_debug_window(const QString & /*text*/) {}
    // False when the command did not leave (demo, no link).
    virtual bool send_device_command(const QString & /*command*/) { return false; }
    // The device commands go to now, known by its address (serial: its
    // port) whatever the link kind. An entry added on one device is removed
    // on that one only, and a link set-up to another starts the view afresh.
    virtual QString wlan_peer() const { return {}; }
    // The sentences come from a recording (the demo plays): none of them
    // answers the exchange with the live device.
    virtual bool wlan_played() const { return false; }
};

// The exchange with the device's WLAN client: the search for networks, the
// connection attempt, the query after a link set-up and the watch of the
// connected network. It reads the replies the dispatcher hands over, keeps
// what the device reported (WlanReport) and shows its results through a
// WlanView. Everything runs on the GUI thread; the waits are single-shot
// timers, and nothing waits in a nested event loop.
class WlanSession : public WlanStatusHandlers
{
    Q_DECLARE_TR_FUNCTIONS(WlanSession)

public:
    explicit WlanSession(WlanView &view);

    // The labels' texts as the form shows them at start.
    void start_showing(const QString &network, const QString &status);

    // --- the user ---------------------------------------------------------
    // The search button.
    void check_wlan_devs();
    // A network box was clicked.
    void connect_wlan(bool check);
    // The click guard's end: the list is free again (the search button only
    // once no attempt runs).
    void enable_buttons();
    // Mobile IP runs over this network ("disconnected": over none).
    void mip_wlan_status(const QString &mip_status_ssid);
    void return_psk(const QString &key);
    void return_unpw(const QString &un, const QString &pw);
    // The credential dialog has ended, confirmed or not.
    void wlan_credentials_done();

    // --- the device -------------------------------------------------------
    // A link was set up: an attempt made over the old one ends, removes held
    // back for this device go out, and the next status sentence asks for the
    // WLAN interface and its status. Another device starts the view afresh.
    void link_set_up();
    // The links are about to close (the demo starts, or the link changes):
    // the attempt, the search and the query end while the old link still
    // reaches the device that holds what the attempt added or filled.
    void links_closed();
    void request_wlan_devs();
    // A command the link had taken did not leave: a remove is held for its
    // device, a search whose step it was ends, a question is no longer out.
    void command_dropped(const QString &command);
    void wlan_check_connection();
    void wlan_connection_timeout();
    void fill_wlan_list();
    void wlan_connect_step(const QString &reply);

    // WlanStatusHandlers: what the dispatcher hands over.
    void analyze_wlan_msg(const QString &reply) override;
    void set_wlan_link_state(const QString &link_state) override;
    void wlan_connected() override;
    void wlan_output_line(const QString &line) override;
    void wlan_output_interrupted(bool continuation) override;
    void wlan_orphan_continuation(const QString &text) override;
    void status_sentence_handled() override;

    // --- the labels -------------------------------------------------------
    // What label_wlan, its tool tip (the address) and label_wlan_status show.
    // The mobile IP display and the display's reset write them too; the
    // exchange writes only what its own drawing changes.
    const QString &shown_network() const { return network_shown; }
    const QString &shown_status() const { return status_shown; }
    void show_network(const QString &text);
    void show_address(const QString &address);
    void show_status(const QString &text);

    // --- state --------------------------------------------------------------
    // An attempt runs from the tick until it ends (see WlanState); a search
    // from the button until its list is filled or it fails. The two never run
    // at once: their replies look alike.
    bool wlan_attempt_running() const;
    bool wlan_search_running() const { return wlan_search != WlanSearch::Idle; }
    // "SHELL: wlan scan" was sent.
    bool wlan_scanning() const
    {
        return wlan_search == WlanSearch::AwaitingScan || wlan_search == WlanSearch::Listing;
    }
    // The scan's header line has been seen: replies are scan lines.
    bool wlan_scan_listing() const { return wlan_search == WlanSearch::Listing; }
    // The query after a link set-up waits for its first status sentence.
    bool wlan_query_pending() const { return wlan_query == WlanQuery::Pending; }
    // The device's WLAN interface, argument of every command.
    const QString &wlan_dev() const { return wlan_report.dev; }

    WlanState wlan_state = WlanState::Idle;
    WlanSearch wlan_search = WlanSearch::Idle;
    WlanQuery wlan_query = WlanQuery::Pending;
    // What the device last reported.
    WlanReport wlan_report;
    // The status being read, since the last status request.
    WlanStatusLines wlan_replies;
    // Id of the device's entry for the network being connected.
    QString wlan_netid;
    // Scan lines as received; after fill_wlan_list the kept lines in order.
    QStringList wlan_scan;
    // The kept scan lines split into words, index-aligned with wlan_scan.
    QList<QStringList> wlan_entries;
    // The state to take when the output of "SHELL: wlan list" ends.
    WlanState wlan_next_state = WlanState::Idle;
    bool wlan_second_check = false;
    // The box of the network being connected, or -1.
    int wlan_selected = -1;
    // The networks of the shown boxes, index-aligned with the boxes, and the
    // one being connected: what is compared and sent is the device's own
    // text, never read back from a box.
    QList<WlanNetwork> wlan_networks;
    WlanNetwork wlan_chosen;
    // Typed credentials; each is forgotten once sent and at every end of an
    // attempt.
    QString wlan_psk;
    QString wlan_user;
    QString wlan_password;
    // The attempt's own status word ("verbinden." ...).
    QString wlan_progress;
    // The status word shown again after "scanning WLAN...".
    QString wlan_status_text;
    // No "wlan list" output has ended yet in this run.
    bool wlan_first_list = true;
    // The entries of the run's first "wlan list" output, joined with blanks.
    QString wlan_known_networks;
    // The entry `wlan_netid` is this attempt's own: it added it, or gave the
    // saved entry without SSID its network.
    bool wlan_netid_own = false;
    // This attempt has asked for the list of saved entries.
    bool wlan_list_asked = false;
    // This attempt's "add" awaits its answer.
    bool wlan_add_pending = false;
    // A command that may change the connection was sent: until a status
    // asked after it answers, the panel names no network.
    enum class StatusOwed
    {
        No,
        // The status asked after it is awaited.
        Asked,
        // A status asked before it is out: its answer is no answer to this.
        AskAgain,
    };
    StatusOwed wlan_status_owed = StatusOwed::No;
    // A status was wanted while a scan was on its way: asked after it.
    bool wlan_status_after_scan = false;
    // A remove for the device that holds the entry.
    struct HeldRemove
    {
        QString peer;
        QString command;
    };
    // Removes that could not leave: sent once that device is reached again
    // (a link set-up, or its first live status sentence), never to another
    // one.
    QList<HeldRemove> wlan_pending_removes;
    // Removes handed to the link lately: one it drops instead of sending is
    // held like one that could not leave.
    QList<HeldRemove> wlan_removes_sent;
    static constexpr int max_pending_removes = 16;
    // The device the networks, the interface and the connection shown are
    // of (as wlan_peer() names it).
    QString wlan_device;
    // An attempt ended while the id of the entry its "add" made was still on
    // its way: the id, once it comes from that device, is removed.
    struct UnansweredAdd
    {
        QString peer;
        QString dev;
        QDeadlineTimer until;
    };
    std::optional<UnansweredAdd> wlan_unanswered_add;
    // Counts the attempts, so that a box of an ended attempt cannot act on a
    // later one.
    quint64 wlan_attempt = 0;
    // The box the exchange or the user ticked last, or -1: a click whose
    // command did not leave puts the ticks back.
    int wlan_ticked = -1;
    WlanListChoice wlan_list_choice;
    // A credential dialog is open.
    bool wlan_asking = false;
    // The text of the refusal box this attempt has open, or empty; the
    // credentials are asked again when it closes.
    QString wlan_refusal;

    // Waits in ms; tests shorten them.
    int wlan_scan_delay = 5000;
    int wlan_search_guard = 20000;
    int wlan_click_guard = 30000;
    int wlan_check_interval = 30000;
    int wlan_timeout_interval = 60000;
    int wlan_status_retry = 1000;
    // How long an answer to "devs" or "status" is awaited before the
    // question is asked again, and how often it is asked in all.
    int wlan_answer_guard = 5000;
    static constexpr int max_question_tries = 3;
    static constexpr int max_wlan_scan_lines = 512;
    static constexpr qsizetype max_known_networks = 16 * 1024;

    // The pause before "scan" and the search's guard.
    QTimer wlan_scan_timer;
    QTimer wlan_search_timer;
    // The attempt's waits: every end of the attempt stops them all.
    QTimer wlan_click_timer;
    QTimer wlan_check_timer;
    QTimer wlan_timeout_timer;
    QTimer wlan_status_timer;
    // The wait for the answer to the question out.
    QTimer wlan_answer_timer;

private:
    void wlan_end_attempt(WlanEnd why);
    void wlan_begin_attempt(int box);
    void wlan_disconnect(int box);
    bool wlan_search_step(const QString &reply);
    bool wlan_search_refused(const QString &reply);
    void start_wlan_scan();
    void end_wlan_search();
    void show_search_text();
    void wlan_search_guard_expired();
    bool take_interface(const QString &reply);
    void wlan_forget_device(const QString &peer);
    void wlan_start_query();
    void wlan_end_query();
    void wlan_read_interface(const QString &reply);
    bool wlan_unanswered_add_done(const QString &reply);
    void wlan_list_ended();
    void wlan_read_list(const QString &reply);
    void wlan_take_id(const QString &reply);
    bool wlan_send_ssid();
    void wlan_send_key_management();
    void wlan_add_entry();
    void wlan_select_entry();
    void wlan_await_start();
    void wlan_ask_credentials();
    void wlan_credentials_refused(const QString &text);
    void wlan_refusal_closed(quint64 attempt);
    bool wlan_waits_for_user() const;
    bool wlan_over_mobile_ip();
    void wlan_read_status(const QString &line);
    bool wlan_status_refused(const QString &reply);
    QString wlan_named_network() const;
    void wlan_status_reported(bool state_line);
    void wlan_await_connection(bool state_line);
    void wlan_show_progress(const QString &text);
    void draw();
    void wlan_drop_list();
    bool wlan_ask(WlanReport::Question question);
    void wlan_question_answered(WlanReport::Question question);
    void wlan_answer_guard_expired();
    bool wlan_drop_question();
    void wlan_report_came();
    bool wlan_request_status();
    void wlan_ask_status_after_change();
    void wlan_request_status_soon();
    void wlan_repeat_status();
    void wlan_click_guard_expired();
    void tick_box(int i, bool ticked);
    bool selected_shown() const;
    void lock_wlan_list();
    void release_wlan_list();
    void wlan_remove_own_entry();
    void wlan_send_remove(const QString &peer, const QString &command);
    void wlan_hold_remove(const HeldRemove &remove);
    std::optional<HeldRemove> wlan_take_sent_remove(const QString &command);
    void send_pending_removes();
    bool wlan_live() const;
    void wlan_report_box(WlanView::Icon icon, const QString &title, const QString &text);

    WlanView &view;
    QString network_shown;
    QString address_shown;
    QString status_shown;
    // What the exchange drew last; it writes a label again only when that
    // changes, or after the display was reset (a link set-up, the demo).
    struct Drawn
    {
        QString network;
        QString address;
        QString status;
    };
    std::optional<Drawn> drawn;
    // label_wlan_status shows "scanning WLAN...", put there by the search.
    bool status_by_search = false;
    // The device of the last live status sentence (empty while the demo
    // plays): a new one may be owed a held remove.
    QString live_peer;
};

#endif
