#ifndef WLANSESSION_H
#define WLANSESSION_H

#include "statusdispatch.h"
#include "wlanreplies.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

// Where the exchange with the device's WLAN client stands. The numbers are
// fixed: the tests name the states by them.
enum class WlanState
{
    // Replies are not passed to wlan_connect_step.
    Idle = 0,
    // "SHELL: wlan select <dev> 0" sent to start a connection.
    Started = 1,
    // The output of "SHELL: wlan list" is being read.
    ReadingList = 2,
    // No usable saved entry: one is to be added.
    AddEntry = 3,
    // "SHELL: wlan add" sent; the new entry's id is awaited.
    AwaitingId = 4,
    SsidSet = 5,
    KeyManagementSet = 6,
    PskSet = 7,
    IdentitySet = 8,
    PasswordSet = 9,
    // The entry is to be selected.
    SelectEntry = 10,
    Unused = 11,
    // The entry is selected (or was in use already).
    Selected = 12,
    AwaitingConnection = 13,
    // Connected; the status is watched.
    Connected = 14,
    // A link was just set up; the interface and its status are asked for.
    LinkSetUp = 15,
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
    // sentence ends the listing.
    Listing,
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
};

// The exchange with the device's WLAN client: the search for networks, the
// connection state machine, the status after a link set-up and while
// connected. It reads the replies the dispatcher hands over and shows its
// results through a WlanView. Everything runs on the GUI thread; the waits
// are single-shot timers, and nothing waits in a nested event loop.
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
    void enable_buttons();
    // Mobile IP runs over this network ("disconnected": over none).
    void mip_wlan_status(const QString &mip_status_ssid);
    void return_psk(const QString &key);
    void return_unpw(const QString &un, const QString &pw);
    // The credential dialog has ended, confirmed or not.
    void wlan_credentials_done();

    // --- the device -------------------------------------------------------
    // A link was set up: an attempt made over the old one ends, removes held
    // back go out, and the next status sentence asks for the WLAN interface.
    void link_set_up();
    // The links were closed (the demo starts, or the link changes): an attempt
    // made over them ends.
    void links_closed();
    // Sends the removes of added entries that could not leave when their
    // attempt ended.
    void send_pending_removes();
    void request_wlan_devs();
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
    // The mobile IP display and the display's reset write them too.
    const QString &shown_network() const { return network_shown; }
    const QString &shown_status() const { return status_shown; }
    void show_network(const QString &text);
    void show_address(const QString &address);
    void show_status(const QString &text);

    // --- state --------------------------------------------------------------
    // An attempt runs from the tick until it succeeds, fails, is cancelled or
    // times out; a search from the button until its list is filled or it
    // fails. The two never run at once: their replies look alike.
    bool wlan_attempt_running() const;
    bool wlan_search_running() const { return wlan_search != WlanSearch::Idle; }
    // "SHELL: wlan scan" was sent.
    bool wlan_scanning() const
    {
        return wlan_search == WlanSearch::AwaitingScan || wlan_search == WlanSearch::Listing;
    }
    // The scan's header line has been seen: replies are scan lines.
    bool wlan_scan_listing() const { return wlan_search == WlanSearch::Listing; }

    WlanSearch wlan_search = WlanSearch::Idle;
    // Ask for the WLAN interface after the next status sentence.
    bool wlan_query_pending = true;
    // The query after a link set-up asked for the interface while none was
    // known: its answer is the interface, and the status is asked next.
    bool wlan_query_needs_device = false;
    // The device's WLAN interface, argument of every command.
    QString wlan_dev;
    // Id of the device's entry for the network being connected.
    QString wlan_netid;
    // Scan lines as received; after fill_wlan_list the kept lines in order.
    QStringList wlan_scan;
    // The kept scan lines split into words, index-aligned with wlan_scan.
    QList<QStringList> wlan_entries;
    WlanState wlan_state = WlanState::Idle;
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
    // The SSID being connected or connected.
    QString wlan_ssid;
    // Typed credentials; each is forgotten once sent and at every end of an
    // attempt.
    QString wlan_psk;
    QString wlan_user;
    QString wlan_password;
    // The status lines since the last status request.
    WlanStatusLines wlan_replies;
    // The status shown again after "scanning WLAN...".
    QString wlan_status_text;
    // No "wlan list" output has ended yet in this run.
    bool wlan_first_list = true;
    // The entries of the run's first "wlan list" output, joined with blanks.
    QString wlan_known_networks;
    // This attempt added the entry `wlan_netid` on the device.
    bool wlan_netid_added = false;
    // Removes of added entries that could not leave (no link, the demo);
    // they go out once commands leave again.
    QStringList wlan_pending_removes;
    static constexpr int max_pending_removes = 16;
    // Counts the attempts, so that a box of an ended attempt cannot act on a
    // later one.
    quint64 wlan_attempt = 0;
    // The box the exchange or the user ticked last, or -1: a click whose
    // command did not leave puts the ticks back.
    int wlan_ticked = -1;
    WlanListChoice wlan_list_choice;
    // A credential dialog is open.
    bool wlan_asking = false;
    // A refusal box is open; the credentials are asked again when it closes.
    bool wlan_refusal_open = false;

    // Waits in ms; tests shorten them.
    int wlan_scan_delay = 5000;
    int wlan_search_guard = 20000;
    int wlan_click_guard = 30000;
    int wlan_check_interval = 30000;
    int wlan_timeout_interval = 60000;
    int wlan_status_retry = 1000;
    static constexpr int max_wlan_scan_lines = 512;
    static constexpr qsizetype max_known_networks = 16 * 1024;

    // The pause before "scan" and the search's guard.
    QTimer wlan_scan_timer;
    QTimer wlan_search_timer;
    // One connection attempt at a time: a new attempt restarts or stops these,
    // so an earlier attempt's waits never act on a later one.
    QTimer wlan_click_timer;
    QTimer wlan_check_timer;
    QTimer wlan_timeout_timer;
    QTimer wlan_status_timer;

private:
    bool wlan_search_step(const QString &reply);
    bool wlan_search_refused(const QString &reply);
    void start_wlan_scan();
    void end_wlan_search();
    void wlan_search_guard_expired();
    void wlan_list_ended();
    void wlan_read_list(const QString &reply);
    void wlan_send_ssid();
    void wlan_add_entry();
    void wlan_select_entry();
    void wlan_await_start();
    void wlan_ask_credentials();
    void wlan_credentials_refused(const QString &text);
    void wlan_refusal_closed(quint64 attempt);
    bool wlan_waits_for_user() const;
    void wlan_await_connection(const QString &reply);
    void wlan_connection_made();
    void wlan_watch_connection(const QString &reply);
    void wlan_read_link_status(const QString &reply);
    void wlan_request_status();
    void wlan_request_status_soon();
    void wlan_repeat_status();
    void wlan_click_guard_expired();
    void wlan_give_up();
    void tick_box(int i, bool ticked);
    void wlan_idle_reset();
    bool selected_shown() const;
    void untick_selected();
    void lock_wlan_list();
    void release_wlan_list();
    void stop_wlan_attempt();
    void wlan_forget_secrets();
    void wlan_abandon();
    void wlan_remove_added_entry();
    void wlan_report(WlanView::Icon icon, const QString &title, const QString &text);

    WlanView &view;
    QString network_shown;
    QString address_shown;
    QString status_shown;
};

#endif
