#include "wlansession.h"

#include "continuationqueue.h"

#include <QDebug>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString connection_title()
{
    return WlanSession::tr("WLAN-Verbindung");
}

QString aborted_text()
{
    return WlanSession::tr("Fehler:\nVerbindungsaufbau abgebrochen");
}

const auto scan_header = "bssid / frequency / signal level / flags / ssid"_L1;
const auto list_header = "network id / ssid / bssid / flags"_L1;

} // namespace

WlanSession::WlanSession(WlanView &view) : view(view)
{
    const auto single_shot = [this](QTimer &timer, void (WlanSession::*step)()) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, step] { (this->*step)(); });
    };
    single_shot(wlan_scan_timer, &WlanSession::start_wlan_scan);
    single_shot(wlan_search_timer, &WlanSession::wlan_search_guard_expired);
    single_shot(wlan_click_timer, &WlanSession::wlan_click_guard_expired);
    single_shot(wlan_check_timer, &WlanSession::wlan_check_connection);
    single_shot(wlan_timeout_timer, &WlanSession::wlan_connection_timeout);
    single_shot(wlan_status_timer, &WlanSession::wlan_repeat_status);
    single_shot(wlan_answer_timer, &WlanSession::wlan_answer_guard_expired);
}

bool WlanReport::connected() const
{
    return wpa_state == "COMPLETED"_L1 && link != "DISCONNECTED"_L1 && !no_device;
}

void WlanReport::forget_connection()
{
    wpa_state.clear();
    network.clear();
    address.clear();
    link.clear();
    no_device = false;
}

void WlanSession::start_showing(const QString &network, const QString &status)
{
    network_shown = network;
    status_shown = status;
    wlan_status_text = status;
    drawn = Drawn{network, QString(), status};
}

// --- labels -------------------------------------------------------------------

void WlanSession::show_network(const QString &text)
{
    if (text == network_shown)
        return;
    network_shown = text;
    view.show_wlan_network(text);
}

void WlanSession::show_address(const QString &address)
{
    if (address == address_shown)
        return;
    address_shown = address;
    view.show_wlan_address(address);
}

void WlanSession::show_status(const QString &text)
{
    if (text == status_shown)
        return;
    status_shown = text;
    status_by_search = false;
    view.show_wlan_status(text);
}

// --- search -----------------------------------------------------------------

bool WlanSession::wlan_attempt_running() const
{
    switch (wlan_state) {
    case WlanState::Started:
    case WlanState::ReadingList:
    case WlanState::AddEntry:
    case WlanState::AwaitingId:
    case WlanState::SsidSet:
    case WlanState::KeyManagementSet:
    case WlanState::PskSet:
    case WlanState::IdentitySet:
    case WlanState::PasswordSet:
    case WlanState::SelectEntry:
    case WlanState::Selected:
    case WlanState::AwaitingConnection:
        return true;
    case WlanState::Idle:
    case WlanState::Unused:
    case WlanState::Connected:
    case WlanState::LinkSetUp:
        break;
    }
    return false;
}

bool WlanSession::wlan_live() const
{
    return !view.wlan_played();
}

void WlanSession::check_wlan_devs()
{
    // While an attempt runs the search is not offered: the device's answers
    // to both look alike.
    if (wlan_search_running() || wlan_attempt_running())
        return;
    // A search that never left changes nothing on screen.
    if (!view.send_device_command(u"SHELL: wlan devs"_s))
        return;
    view.enable_wlan_search(false);
    view.wlan_search_started();
    wlan_search_timer.start(wlan_search_guard);
    wlan_search = WlanSearch::AwaitingDevice;
}

// The device refused "devs" or "update": the search ends; true when it did.
bool WlanSession::wlan_search_refused(const QString &reply)
{
    if (reply == "ERR"_L1) {
        end_wlan_search();
        wlan_report_box(WlanView::Icon::Critical, tr("Fehler"),
                        tr("WLAN-Device ist nicht eingeschaltet."));
        return true;
    }
    if (is_wlan_failure(reply)) {
        show_status(tr("Scan fehlgeschlagen"));
        end_wlan_search();
        return true;
    }
    return false;
}

void WlanSession::show_search_text()
{
    if (!status_by_search && status_shown != tr("Scan fehlgeschlagen"))
        wlan_status_text = status_shown;
    show_status(tr("scanning WLAN..."));
    status_by_search = true;
}

void WlanSession::start_wlan_scan()
{
    if (wlan_search != WlanSearch::Pausing)
        return;
    qDebug() << "after sleep";
    if (!view.send_device_command("SHELL: wlan scan "_L1 + wlan_report.dev)) {
        end_wlan_search();
        return;
    }
    wlan_search = WlanSearch::AwaitingScan;
    for (int i = 0; i < view.wlan_box_count(); ++i)
        view.hide_wlan_box(i);
    wlan_scan.clear();
    wlan_networks.clear();
}

// Every end of a search: its waits stop, the status from before it comes
// back, and the button is offered again.
void WlanSession::end_wlan_search()
{
    wlan_search = WlanSearch::Idle;
    wlan_scan_timer.stop();
    wlan_search_timer.stop();
    if (status_by_search) {
        show_status(wlan_status_text);
        if (drawn)
            drawn->status = wlan_status_text;
    }
    view.enable_wlan_search(!wlan_attempt_running());
    if (std::exchange(wlan_status_after_scan, false))
        wlan_request_status();
}

// A listing ends with what came; any other step is given up, so that no
// later reply is taken for its answer.
void WlanSession::wlan_search_guard_expired()
{
    if (wlan_search == WlanSearch::Listing)
        fill_wlan_list();
    end_wlan_search();
}

// The interface name, wherever it is asked: only a name that may become part
// of a command.
bool WlanSession::take_interface(const QString &reply)
{
    if (!is_wlan_interface(reply))
        return false;
    wlan_report.dev = reply;
    return true;
}

void WlanSession::enable_buttons()
{
    view.enable_wlan_list(true);
    view.show_wlan_busy(false);
    view.enable_wlan_search(!wlan_attempt_running() && !wlan_search_running());
}

void WlanSession::analyze_wlan_msg(const QString &reply)
{
    // A recording answers nothing the live device was asked.
    if (!wlan_live())
        return;
    if (wlan_unanswered_add_done(reply))
        return;
    if (wlan_search_step(reply))
        return;
    // Mobile IP over the network awaited ends the wait at any reply.
    if (wlan_state == WlanState::AwaitingConnection && wlan_over_mobile_ip())
        return;
    // Status lines are the device's report, whoever asked; no step of an
    // attempt is answered by one.
    if (is_wlan_status_line(reply)) {
        wlan_read_status(reply);
        return;
    }
    if (wlan_status_refused(reply))
        return;
    if (wlan_query == WlanQuery::AwaitingDevice) {
        wlan_read_interface(reply);
        return;
    }
    // The device's answer to "devs" ran into the next command.
    if (wlan_query == WlanQuery::Reading && reply.contains("wlan0FXCTL:ekfon"_L1)) {
        request_wlan_devs();
        return;
    }
    // Replies that arrive while the user reads a refusal or types credentials
    // answer nothing this attempt asked.
    if (wlan_state != WlanState::Idle && !wlan_waits_for_user())
        wlan_connect_step(reply);
}

// The search's step takes only the reply it waits for; true when the reply
// was its answer and goes no further.
bool WlanSession::wlan_search_step(const QString &reply)
{
    switch (wlan_search) {
    case WlanSearch::Idle:
    case WlanSearch::Pausing:
        return false;
    case WlanSearch::AwaitingDevice:
        if (!take_interface(reply)) {
            if (wlan_search_refused(reply))
                return true;
            // The query after a link set-up says so itself.
            if (reply.contains("wlan"_L1) && wlan_query != WlanQuery::AwaitingDevice)
                view.write_debug_window(tr("WLAN: unerwartete Antwort: ") + reply);
            return false;
        }
        if (!view.send_device_command("SHELL: wlan update "_L1 + wlan_report.dev)) {
            end_wlan_search();
            return false;
        }
        show_search_text();
        wlan_search = WlanSearch::AwaitingUpdate;
        // The query after a link set-up may wait for the same name.
        return false;
    case WlanSearch::AwaitingUpdate:
        if (reply == "OK"_L1) {
            // The device needs a while to refresh its scan; the event loop
            // runs on.
            qDebug() << "before sleep";
            wlan_search = WlanSearch::Pausing;
            wlan_scan_timer.start(wlan_scan_delay);
            return true;
        }
        return wlan_search_refused(reply);
    case WlanSearch::AwaitingScan:
        if (reply == scan_header) {
            wlan_search = WlanSearch::Listing;
            return true;
        }
        if (reply == "ERR"_L1)
            break;
        // A scan that failed is over; the reply is handled as any other.
        if (is_wlan_failure(reply))
            end_wlan_search();
        return false;
    case WlanSearch::Listing:
        if (reply == "ERR"_L1)
            break;
        // A header again names no network.
        if (reply != scan_header && wlan_scan.size() < max_wlan_scan_lines)
            wlan_scan.append(reply);
        // Scan lines name networks; they are never read as a status.
        return true;
    }
    // The scan was refused.
    end_wlan_search();
    wlan_report_box(WlanView::Icon::Critical, tr("Fehler"), tr("scan nicht möglich"));
    return true;
}

// --- what the dispatcher hands over besides the replies ----------------------

void WlanSession::wlan_output_line(const QString &line)
{
    // The saved entries of the run's first list; bounded, the list comes
    // from outside.
    if (wlan_state == WlanState::ReadingList && wlan_first_list &&
        wlan_known_networks.size() < max_known_networks) {
        wlan_known_networks += line;
        wlan_known_networks += u' ';
    }
}

void WlanSession::wlan_output_interrupted(bool continuation)
{
    // A status that ended without an address has none.
    if (!continuation && wlan_replies.completed() && !wlan_replies.has_key(u"ip_address"_s) &&
        !wlan_report.address.isEmpty() && wlan_report.wpa_state == "COMPLETED"_L1) {
        wlan_report.address.clear();
        wlan_status_reported(false);
    }
    // The first sentence that is no WLAN reply ends a scan listing.
    if (wlan_search == WlanSearch::Listing && !continuation) {
        fill_wlan_list();
        end_wlan_search();
    }
    // ... and the output of "SHELL: wlan list".
    if (wlan_state == WlanState::ReadingList) {
        wlan_state = wlan_next_state;
        qDebug() << "end_list";
        wlan_first_list = false;
        wlan_list_ended();
    }
}

void WlanSession::wlan_orphan_continuation(const QString &text)
{
    // It continues the last scan line, but no further than a joined sentence
    // may reach.
    if (!wlan_scanning() || wlan_scan.isEmpty())
        return;
    if (continue_scan_line(wlan_scan.last(), text))
        view.write_debug_window(ContinuationQueue::cutMessage());
}

void WlanSession::status_sentence_handled()
{
    if (!wlan_live())
        return;
    // A device reached again may be owed a remove.
    if (const QString peer = view.wlan_peer(); peer != live_peer) {
        live_peer = peer;
        send_pending_removes();
    }
    // The first status sentence after a link set-up asks for the WLAN devices,
    // once no attempt or search keeps the device busy: the query would take
    // their replies, and they its.
    if (wlan_query == WlanQuery::Pending && !wlan_attempt_running() && !wlan_search_running())
        wlan_start_query();
}

void WlanSession::fill_wlan_list()
{
    sort_out_wlan_scan(wlan_scan, wlan_entries);
    wlan_networks.clear();
    const int shown = int(qMin<qsizetype>(wlan_scan.size(), view.wlan_box_count()));
    for (int i = 0; i < shown; ++i) {
        const WlanNetwork network = wlan_network(wlan_entries.at(i));
        wlan_networks.append(network);
        view.show_wlan_box(i, network);
    }
    // An empty list leaves the state and the status as they are; a list
    // ends the query after a link set-up, and watches the network the
    // device said it is on.
    if (shown > 0) {
        wlan_end_query();
        if (wlan_state != WlanState::Connected)
            wlan_state = WlanState::Idle;
        const bool connected_shown =
            wlan_report.connected() && wlan_status_owed == StatusOwed::No &&
            std::any_of(wlan_networks.cbegin(), wlan_networks.cend(),
                        [this](const WlanNetwork &n) { return n.ssid == wlan_report.network; });
        if (connected_shown) {
            wlan_state = WlanState::Connected;
            wlan_request_status();
        }
    }
    draw();

    qDebug() << "wlan list size at end: " << wlan_scan.size();
    for (qsizetype i = 0; i < wlan_scan.size(); ++i)
        qDebug() << "item " << i << ": " << wlan_scan.at(i);
}

// --- the query after a link set-up --------------------------------------------

void WlanSession::wlan_start_query()
{
    // It takes over the watch of a connected network.
    if (wlan_state == WlanState::Connected)
        wlan_state = WlanState::Idle;
    request_wlan_devs();
}

void WlanSession::request_wlan_devs()
{
    if (wlan_query == WlanQuery::Idle)
        return;
    // The device names its interface, also when one is known: the answer,
    // not the name from before, goes into the status request that follows.
    wlan_query = WlanQuery::AwaitingDevice;
    if (wlan_report.asked == WlanReport::Question::Interface)
        wlan_question_answered(WlanReport::Question::Interface);
    wlan_ask(WlanReport::Question::Interface);
}

// A query that reads no more; one that waits for its status sentence stays.
void WlanSession::wlan_end_query()
{
    if (wlan_query == WlanQuery::AwaitingDevice || wlan_query == WlanQuery::Reading)
        wlan_query = WlanQuery::Idle;
}

// The answer to "wlan devs"; anything else is no interface name. A search
// may have taken the same answer already.
void WlanSession::wlan_read_interface(const QString &reply)
{
    if (!take_interface(reply)) {
        view.write_debug_window(tr("WLAN: unerwartete Antwort: ") + reply);
        return;
    }
    wlan_question_answered(WlanReport::Question::Interface);
    wlan_query = WlanQuery::Reading;
    wlan_request_status();
}

// --- connecting -------------------------------------------------------------

void WlanSession::connect_wlan(bool check)
{
    // The search's replies would be taken for the attempt's, and the other
    // way round.
    if (wlan_search_running()) {
        view.wlan_message_box(WlanView::Icon::Critical, connection_title(), aborted_text());
        return;
    }
    if (!check) {
        show_network(tr("keine Verbindung"));
        show_status(tr("inaktiv"));
        wlan_status_text = tr("inaktiv");
        return;
    }

    const int shown = int(qMin<qsizetype>(wlan_networks.size(), view.wlan_box_count()));
    int i = 0;
    while (i < shown && !view.wlan_box_ticked(i))
        ++i;
    if (i == shown)
        return;
    // Both a new attempt and a disconnection begin with this command; when it
    // does not leave, nothing changes but the ticks the click gave.
    if (!view.send_device_command("SHELL: wlan select "_L1 + wlan_report.dev + " 0"_L1)) {
        if (i != wlan_ticked) {
            tick_box(i, false);
            if (wlan_ticked >= 0)
                tick_box(wlan_ticked, true);
        }
        return;
    }

    // A tick ends whatever the exchange was doing before.
    wlan_end_query();
    if (wlan_attempt_running())
        wlan_end_attempt(WlanEnd::NewTick);
    if (wlan_networks.at(i).ssid == network_shown)
        wlan_disconnect(i);
    else
        wlan_begin_attempt(i);
}

// The connected network ticked again: whether the device let go of it, its
// status says (the network may be its saved entry 0).
void WlanSession::wlan_disconnect(int box)
{
    tick_box(box, false);
    wlan_selected = -1;
    wlan_state = WlanState::Idle;
    release_wlan_list();
    wlan_ask_status_after_change();
    draw();
}

void WlanSession::wlan_begin_attempt(int box)
{
    lock_wlan_list();
    ++wlan_attempt;
    wlan_ticked = box;
    wlan_netid.clear();
    wlan_netid_own = false;
    wlan_list_asked = false;
    wlan_list_choice = WlanListChoice();
    wlan_selected = box;
    // Shown as connected only once the device's status names it.
    wlan_chosen = wlan_networks.at(box);
    wlan_state = WlanState::Started;
    wlan_click_timer.start(wlan_click_guard);
    wlan_show_progress(tr("verbinden."));
}

// The one end of an attempt, whatever ends it: nothing of it acts or stays
// in memory afterwards, what it added or filled on the device goes unless it
// succeeded, the list and the search are given back, and what the device is
// on now, its status says.
void WlanSession::wlan_end_attempt(WlanEnd why)
{
    wlan_click_timer.stop();
    wlan_check_timer.stop();
    wlan_timeout_timer.stop();
    wlan_status_timer.stop();
    wlan_second_check = false;
    const bool asking = std::exchange(wlan_asking, false);
    const QString refusal = std::exchange(wlan_refusal, QString());
    wlan_psk.clear();
    wlan_user.clear();
    wlan_password.clear();

    const bool succeeded = why == WlanEnd::Succeeded || why == WlanEnd::SucceededOverMobileIp ||
                           why == WlanEnd::Connected;
    // The id of an entry still being added is removed once it comes.
    if (std::exchange(wlan_add_pending, false))
        wlan_unanswered_add =
            UnansweredAdd{view.wlan_peer(), wlan_report.dev, QDeadlineTimer(wlan_click_guard)};
    // The entry stays only where it made the connection: once it was
    // selected. A connection made another way needs none of it.
    const bool entry_in_use = succeeded && (wlan_state == WlanState::Selected ||
                                            wlan_state == WlanState::AwaitingConnection);
    if (!entry_in_use)
        wlan_remove_own_entry();
    wlan_netid_own = false;
    if (!succeeded)
        wlan_selected = -1;
    wlan_state = why == WlanEnd::Connected ? WlanState::Connected : WlanState::Idle;
    wlan_progress.clear();
    release_wlan_list();

    // Its dialog and its refusal box ask nothing any more.
    if (asking)
        view.close_wlan_dialog();
    if (!refusal.isEmpty())
        view.close_wlan_status_box(refusal);

    // The attempt's "select" may have moved the device to another network,
    // or off any: until its status says, the panel names none. A status
    // that decided the end said it already; a new tick shows itself, and a
    // new link asks for itself.
    if (!succeeded && why != WlanEnd::NewTick && why != WlanEnd::LinkChanged)
        wlan_ask_status_after_change();
    else if (why == WlanEnd::SucceededOverMobileIp)
        wlan_request_status();
    if (why != WlanEnd::NewTick)
        draw();

    switch (why) {
    case WlanEnd::Succeeded:
    case WlanEnd::SucceededOverMobileIp:
        wlan_report_box(WlanView::Icon::Information, connection_title(),
                        tr("WLAN-Verbindung ist hergestellt."));
        break;
    case WlanEnd::Cancelled:
        // The answer to the user's own cancel.
        view.wlan_message_box(WlanView::Icon::Critical, connection_title(),
                              tr("Verbindungsaufbau abgebrochen"));
        break;
    case WlanEnd::Aborted:
    case WlanEnd::LinkChanged:
        wlan_report_box(WlanView::Icon::Critical, connection_title(), aborted_text());
        break;
    case WlanEnd::AbortedAfterSsid:
        wlan_report_box(WlanView::Icon::Critical, connection_title(),
                        tr("Fehler 6:\nVerbindungsaufbau abgebrochen"));
        break;
    case WlanEnd::AbortedAfterKeyManagement:
        wlan_report_box(WlanView::Icon::Critical, connection_title(),
                        tr("Fehler 7:\nVerbindungsaufbau abgebrochen"));
        break;
    case WlanEnd::TimedOut:
        wlan_report_box(WlanView::Icon::Critical, connection_title(),
                        tr("WLAN-Verbindung konnte nicht hergestellt werden."));
        break;
    case WlanEnd::Connected:
    case WlanEnd::NewTick:
        break;
    }
}

void WlanSession::wlan_connect_step(const QString &reply)
{
    switch (wlan_state) {
    case WlanState::Started:
    case WlanState::ReadingList:
        wlan_read_list(reply);
        break;
    case WlanState::AddEntry:
        wlan_add_entry();
        break;
    case WlanState::AwaitingId:
        wlan_take_id(reply);
        break;
    case WlanState::SsidSet:
        if (reply != "OK"_L1)
            break;
        wlan_state = WlanState::KeyManagementSet;
        wlan_show_progress(tr("verbinden.."));
        wlan_send_key_management();
        break;
    case WlanState::KeyManagementSet:
        if (reply == "OK"_L1)
            wlan_ask_credentials();
        break;
    case WlanState::PskSet:
        wlan_show_progress(tr("verbinden.."));
        if (reply == "OK"_L1 || reply.contains("timed out"_L1)) {
            wlan_select_entry();
            break;
        }
        wlan_credentials_refused(tr("Passwort falsch"));
        break;
    case WlanState::IdentitySet:
        wlan_show_progress(tr("verbinden."));
        if (reply == "OK"_L1) {
            wlan_state = WlanState::PasswordSet;
            view.send_device_command(
                wlan_set_command(wlan_report.dev, wlan_netid, u"password"_s, wlan_password));
            wlan_password.clear();
            break;
        }
        wlan_password.clear();
        wlan_credentials_refused(tr("Username falsch"));
        break;
    case WlanState::PasswordSet:
        wlan_show_progress(tr("verbinden.."));
        if (reply == "OK"_L1) {
            wlan_select_entry();
            break;
        }
        wlan_credentials_refused(tr("Passwort falsch"));
        break;
    case WlanState::SelectEntry:
        wlan_select_entry();
        break;
    case WlanState::Selected:
        wlan_await_start();
        break;
    case WlanState::AwaitingConnection:
        // The status is read as the device's report; a refusal asks again.
        if (reply == "ERR"_L1)
            wlan_request_status_soon();
        break;
    case WlanState::Connected:
    case WlanState::Idle:
    case WlanState::Unused:
    case WlanState::LinkSetUp:
        break;
    }
}

// The list's output has ended, and the state it chose is set.
void WlanSession::wlan_list_ended()
{
    switch (wlan_state) {
    case WlanState::AddEntry:
        wlan_add_entry();
        break;
    case WlanState::SsidSet:
        // An entry without SSID from the list takes it once the list has
        // ended, so its answer cannot be mistaken for a list line. Filled,
        // it is the attempt's own, as an added one is.
        if (wlan_send_ssid())
            wlan_netid_own = true;
        break;
    case WlanState::SelectEntry:
        wlan_select_entry();
        break;
    case WlanState::Selected:
        wlan_await_start();
        break;
    default:
        break;
    }
}

void WlanSession::wlan_add_entry()
{
    wlan_state = WlanState::AwaitingId;
    wlan_show_progress(tr("verbinden..."));
    // From now on a number answers this add; an earlier one's cannot be told
    // from it.
    wlan_unanswered_add.reset();
    wlan_add_pending = view.send_device_command("SHELL: wlan add "_L1 + wlan_report.dev);
}

// Only a number answers "add"; the device's failure ends the attempt, and any
// other reply (a listing asked twice, a status) is no answer to it.
void WlanSession::wlan_take_id(const QString &reply)
{
    if (is_wlan_network_id(reply)) {
        wlan_add_pending = false;
        wlan_netid = reply;
        wlan_netid_own = true;
        wlan_state = WlanState::SsidSet;
        wlan_show_progress(tr("verbinden."));
        wlan_send_ssid();
        return;
    }
    // Refused: answered, so no id of it is awaited any more.
    if (reply == "ERR"_L1 || is_wlan_failure(reply)) {
        wlan_add_pending = false;
        wlan_end_attempt(WlanEnd::Aborted);
    }
}

// The id of an entry whose attempt ended before it came: the entry goes.
bool WlanSession::wlan_unanswered_add_done(const QString &reply)
{
    if (!wlan_unanswered_add || !is_wlan_network_id(reply))
        return false;
    const UnansweredAdd add = *std::exchange(wlan_unanswered_add, std::nullopt);
    if (add.until.hasExpired() || add.peer != view.wlan_peer())
        return false;
    wlan_send_remove(add.peer, "SHELL: wlan remove "_L1 + add.dev + u' ' + reply);
    return true;
}

void WlanSession::wlan_select_entry()
{
    wlan_show_progress(tr("verbinden..."));
    wlan_state = WlanState::Selected;
    view.send_device_command("SHELL: wlan select "_L1 + wlan_report.dev + u' ' + wlan_netid);
}

void WlanSession::wlan_await_start()
{
    wlan_show_progress(tr("verbinden..."));
    wlan_state = WlanState::AwaitingConnection;
    wlan_second_check = false;
    wlan_check_timer.start(wlan_check_interval);
}

void WlanSession::wlan_read_list(const QString &reply)
{
    wlan_show_progress(tr("verbinden.."));
    // The list is asked once: a second OK (the answer to a remove, or one
    // repeated) would bring a second listing that later steps took for theirs.
    if (reply == "OK"_L1 && !wlan_list_asked) {
        wlan_list_asked = true;
        view.send_device_command("SHELL: wlan list "_L1 + wlan_report.dev);
    }
    if (reply == list_header) {
        wlan_state = WlanState::ReadingList;
        wlan_list_choice = WlanListChoice();
        wlan_next_state = WlanState(wlan_list_choice.next_state);
        return;
    }
    if (!selected_shown()) {
        wlan_end_attempt(WlanEnd::Aborted);
        return;
    }
    wlan_list_choice.read(reply, wlan_chosen.ssid);
    wlan_next_state = WlanState(wlan_list_choice.next_state);
    if (!wlan_list_choice.netid.isEmpty())
        wlan_netid = wlan_list_choice.netid;
}

bool WlanSession::wlan_send_ssid()
{
    if (wlan_selected < 0 || !is_wlan_network_id(wlan_netid))
        return false;
    return view.send_device_command(
        wlan_set_command(wlan_report.dev, wlan_netid, u"ssid"_s, wlan_chosen.ssid));
}

void WlanSession::wlan_send_key_management()
{
    if (!selected_shown()) {
        wlan_end_attempt(WlanEnd::AbortedAfterSsid);
        return;
    }
    view.send_device_command("SHELL: wlan set "_L1 + wlan_report.dev + u' ' + wlan_netid +
                             " key_mgmt "_L1 + wlan_chosen.key_management);
}

void WlanSession::wlan_ask_credentials()
{
    if (!selected_shown()) {
        wlan_end_attempt(WlanEnd::AbortedAfterKeyManagement);
        return;
    }
    const QString &key_management = wlan_chosen.key_management;
    if (key_management == "NONE"_L1) {
        wlan_select_entry();
    } else if (key_management == "WPA-PSK"_L1) {
        wlan_state = WlanState::PskSet;
        wlan_show_progress(tr("verbinden..."));
        view.show_wlan_busy(false);
        wlan_psk.clear();
        wlan_asking = true;
        view.open_wlan_psk_dialog();
    } else if (key_management == "WPA-EAP"_L1) {
        wlan_state = WlanState::IdentitySet;
        wlan_show_progress(tr("verbinden..."));
        view.show_wlan_busy(false);
        wlan_user.clear();
        wlan_password.clear();
        wlan_asking = true;
        view.open_wlan_unpw_dialog();
    }
}

// The device refused what the user typed: say so, and ask again once the
// box is closed. A dialog opened at once would cover the box and, being
// modal, keep the user from closing it.
void WlanSession::wlan_credentials_refused(const QString &text)
{
    wlan_state = WlanState::KeyManagementSet;
    wlan_refusal = text;
    const bool shown =
        view.wlan_status_box(WlanView::Icon::Critical, connection_title(), text,
                             [this, attempt = wlan_attempt] { wlan_refusal_closed(attempt); });
    if (!shown) {
        wlan_refusal.clear();
        wlan_ask_credentials();
    }
}

// The box of an ended attempt asks nothing of a later one.
void WlanSession::wlan_refusal_closed(quint64 attempt)
{
    if (attempt != wlan_attempt || wlan_refusal.isEmpty())
        return;
    wlan_refusal.clear();
    if (wlan_state == WlanState::KeyManagementSet)
        wlan_ask_credentials();
}

bool WlanSession::wlan_waits_for_user() const
{
    return wlan_asking || (!wlan_refusal.isEmpty() && wlan_state == WlanState::KeyManagementSet);
}

// --- credentials --------------------------------------------------------------

void WlanSession::return_psk(const QString &key)
{
    wlan_psk = key;
}

void WlanSession::return_unpw(const QString &un, const QString &pw)
{
    wlan_user = un;
    wlan_password = pw;
}

void WlanSession::wlan_credentials_done()
{
    // The attempt ended already and closed its dialog.
    if (!std::exchange(wlan_asking, false)) {
        wlan_psk.clear();
        wlan_user.clear();
        wlan_password.clear();
        return;
    }
    if (wlan_state == WlanState::PskSet && !wlan_psk.isEmpty()) {
        lock_wlan_list();
        wlan_show_progress(tr("verbinden."));
        view.send_device_command(wlan_set_command(wlan_report.dev, wlan_netid, u"psk"_s, wlan_psk));
        wlan_psk.clear();
        // The device has its own 30 s to answer, however long the user typed.
        wlan_click_timer.start(wlan_click_guard);
        return;
    }
    if (wlan_state == WlanState::IdentitySet && !(wlan_user.isEmpty() && wlan_password.isEmpty())) {
        lock_wlan_list();
        view.send_device_command(
            wlan_set_command(wlan_report.dev, wlan_netid, u"identity"_s, wlan_user));
        wlan_click_timer.start(wlan_click_guard);
        return;
    }
    // Cancelled, or nothing typed.
    wlan_end_attempt(WlanEnd::Cancelled);
}

// --- the device's status ------------------------------------------------------

// Mobile IP names the network it runs over: the awaited one is connected.
bool WlanSession::wlan_over_mobile_ip()
{
    if (status_shown != tr("verbunden über MobileIP") || wlan_chosen.ssid != network_shown)
        return false;
    qDebug() << "verbunden mit MobileIP";
    show_address(QString());
    wlan_end_attempt(WlanEnd::SucceededOverMobileIp);
    return true;
}

// A line of the status: what it says of the device goes into the report at
// its wpa_state line and at its address.
void WlanSession::wlan_read_status(const QString &line)
{
    const std::optional<QString> key = wlan_replies.read(line);
    if (!key || *key == "ssid"_L1)
        return;
    WlanReport &r = wlan_report;
    const bool state_line = *key == "wpa_state"_L1;
    const QString ip = get_wlan_ip(wlan_replies);
    const QString address = ip == "no ip address"_L1 ? QString() : ip;
    if (state_line) {
        r.wpa_state = *wlan_replies.value(*key);
        r.no_device = false;
        r.link.clear();
        if (r.wpa_state == "COMPLETED"_L1) {
            const QString network = wlan_named_network();
            // The address line follows; one of the same network stays until
            // the status has ended without one.
            if (network != r.network || wlan_replies.has_key(u"ip_address"_s))
                r.address = address;
            r.network = network;
        } else {
            r.network.clear();
            r.address.clear();
        }
    } else if (r.wpa_state == "COMPLETED"_L1) {
        r.network = wlan_named_network();
        r.address = address;
    }
    if (state_line)
        wlan_question_answered(WlanReport::Question::Status);
    wlan_status_reported(state_line);
}

// The network a COMPLETED status names: its "ssid" line. Without one, the
// status of the entry just selected is that entry's, one of the network
// named before is still that one's, and any other shows its own text.
QString WlanSession::wlan_named_network() const
{
    if (const std::optional<QString> ssid = wlan_replies.value(u"ssid"_s))
        return *ssid;
    if (!wlan_replies.completed())
        return wlan_report.network;
    if (wlan_state == WlanState::AwaitingConnection)
        return wlan_chosen.ssid;
    if (!wlan_report.network.isEmpty() && !wlan_report.network.startsWith(u' '))
        return wlan_report.network;
    return wlan_replies.text();
}

// A reply to "status" that is no status: "No such device", or the device's
// refusal (which a step of an attempt before its wait for the connection
// takes for itself). True when it was the answer.
bool WlanSession::wlan_status_refused(const QString &reply)
{
    if (wlan_report.asked != WlanReport::Question::Status)
        return false;
    if (wlan_no_such_device(reply)) {
        wlan_report.forget_connection();
        wlan_report.no_device = true;
        wlan_question_answered(WlanReport::Question::Status);
        wlan_status_reported(true);
        return true;
    }
    if (reply != "ERR"_L1 && !is_wlan_failure(reply))
        return false;
    if (wlan_attempt_running() && wlan_state != WlanState::AwaitingConnection)
        return false;
    wlan_question_answered(WlanReport::Question::Status);
    if (wlan_state == WlanState::AwaitingConnection)
        wlan_request_status_soon();
    return true;
}

// The report changed: what follows from it, and the panel.
void WlanSession::wlan_status_reported(bool state_line)
{
    if (wlan_state == WlanState::AwaitingConnection) {
        wlan_await_connection(state_line);
        return;
    }
    if (wlan_attempt_running()) {
        // On the attempt's network already (the device joined it by itself,
        // or the entry was in use): the watch takes over.
        if (wlan_report.connected() && wlan_report.network == wlan_chosen.ssid &&
            wlan_status_owed == StatusOwed::No) {
            wlan_end_attempt(WlanEnd::Connected);
            return;
        }
        // Another network, joined by the attempt's own "select <dev> 0" or by
        // the device itself: the attempt goes on, and the panel names it.
        draw();
        return;
    }
    if (state_line) {
        if (wlan_query == WlanQuery::Reading)
            wlan_query = WlanQuery::Idle;
        // Scanning, associating...: on no network now. The watch ends until
        // the device reports the next connection; a disconnected device
        // offers no list either.
        if (wlan_state == WlanState::Connected && wlan_report.wpa_state != "COMPLETED"_L1) {
            wlan_state = WlanState::Idle;
            if (wlan_report.wpa_state == "DISCONNECTED"_L1)
                wlan_drop_list();
        }
    }
    draw();
}

void WlanSession::wlan_await_connection(bool state_line)
{
    const WlanReport &r = wlan_report;
    if (r.wpa_state != "COMPLETED"_L1 || r.network != wlan_chosen.ssid) {
        // Not there yet, or still the network before: asked again in a while.
        if (state_line)
            wlan_request_status_soon();
        draw();
        return;
    }
    wlan_progress = tr("hole IP-Adresse");
    // Two networks of one access point may hand out the same address.
    if (!r.address.isEmpty()) {
        wlan_end_attempt(WlanEnd::Succeeded);
        return;
    }
    // Without an address this status is done, and the next one is awaited;
    // a text that is no address is none.
    if (!state_line)
        wlan_request_status_soon();
    draw();
}

void WlanSession::wlan_show_progress(const QString &text)
{
    wlan_progress = text;
    draw();
}

// What the panel says, in one place: the device's last report, and what the
// exchange itself is doing (the attempt's progress, the search, a status
// owed after a command that may have changed the connection). A label is
// written only when what the exchange draws there changes.
void WlanSession::draw()
{
    const WlanReport &r = wlan_report;
    const bool owed = wlan_status_owed != StatusOwed::No;
    const bool attempt = wlan_attempt_running();
    Drawn now{tr("keine Verbindung"), QString(), tr("inaktiv")};
    if (!owed && r.no_device) {
        now.network = now.status = tr("unbekannt");
    } else if (!owed) {
        if (r.wpa_state == "COMPLETED"_L1) {
            now.network = r.network;
            now.address = r.address;
            now.status = r.address.isEmpty() ? tr("hole IP-Adresse") : tr("verbunden");
        }
        if (r.link == "CONNECTED"_L1)
            now.status = tr("hole IP-Adresse");
        else if (r.link == "DISCONNECTED"_L1)
            now.status = tr("Verbindung unterbrochen");
    }
    if (attempt)
        now.status = wlan_progress;

    if (!drawn || drawn->network != now.network)
        show_network(now.network);
    if (!drawn || drawn->address != now.address)
        show_address(now.address);
    // A search shows what it does; the device's word comes back after it.
    if (status_by_search)
        wlan_status_text = now.status;
    else if (!drawn || drawn->status != now.status)
        show_status(now.status);
    drawn = now;

    // The box of the network the device is on; the attempt's own box while
    // it runs.
    if (attempt)
        return;
    const QString on = !owed && r.connected() ? r.network : QString();
    const int shown = int(qMin<qsizetype>(wlan_networks.size(), view.wlan_box_count()));
    for (int i = 0; i < shown; ++i) {
        const bool ticked = !on.isEmpty() && wlan_networks.at(i).ssid == on;
        if (view.wlan_box_ticked(i) != ticked)
            tick_box(i, ticked);
    }
}

// The networks found are offered no more: every box unticked and hidden.
void WlanSession::wlan_drop_list()
{
    for (int i = 0; i < view.wlan_box_count(); ++i) {
        if (view.wlan_box_ticked(i))
            tick_box(i, false);
        view.hide_wlan_box(i);
    }
    wlan_scan.clear();
    wlan_entries.clear();
    wlan_networks.clear();
}

// --- questions to the device -------------------------------------------------

// Asks for the interface or the status; false when the question did not
// leave. The answer is awaited for a while, then the question is asked again.
bool WlanSession::wlan_ask(WlanReport::Question question)
{
    WlanReport &r = wlan_report;
    QString command = u"SHELL: wlan devs"_s;
    if (question == WlanReport::Question::Status) {
        // No status without the interface the device named.
        if (r.dev.isEmpty())
            return false;
        // Its answer would come inside the scan's listing, where no line is
        // read as a status: it is asked once the listing has ended.
        if (wlan_scanning()) {
            wlan_status_after_scan = true;
            return true;
        }
        command = "SHELL: wlan status "_L1 + r.dev;
        wlan_replies.clear();
    }
    if (!view.send_device_command(command)) {
        if (r.asked == question)
            wlan_question_answered(question);
        return false;
    }
    if (r.asked != question)
        r.tries = 0;
    r.asked = question;
    ++r.tries;
    wlan_answer_timer.start(wlan_answer_guard);
    return true;
}

void WlanSession::wlan_question_answered(WlanReport::Question question)
{
    WlanReport &r = wlan_report;
    if (r.asked != question)
        return;
    r.asked = WlanReport::Question::None;
    r.tries = 0;
    wlan_answer_timer.stop();
    if (question != WlanReport::Question::Status)
        return;
    // An answer to a status asked before the connection may have changed
    // tells nothing of it: asked again.
    if (wlan_status_owed == StatusOwed::AskAgain)
        wlan_status_owed = wlan_ask(question) ? StatusOwed::Asked : StatusOwed::No;
    else
        wlan_status_owed = StatusOwed::No;
}

// The device left the question unanswered: asked again, a few times; then
// the device's next record asks it again.
void WlanSession::wlan_answer_guard_expired()
{
    WlanReport &r = wlan_report;
    const WlanReport::Question question = r.asked;
    if (question == WlanReport::Question::None)
        return;
    const bool wanted =
        question == WlanReport::Question::Status || wlan_query == WlanQuery::AwaitingDevice;
    if (wanted && r.tries < max_question_tries && wlan_ask(question))
        return;
    // Nothing more will come: the panel shows what the device said last.
    if (wlan_drop_question())
        draw();
}

// The question out gets no answer any more; true when a status was owed
// after a change (the panel then shows what the device said last).
bool WlanSession::wlan_drop_question()
{
    wlan_report.asked = WlanReport::Question::None;
    wlan_report.tries = 0;
    wlan_answer_timer.stop();
    return std::exchange(wlan_status_owed, StatusOwed::No) != StatusOwed::No;
}

// A WLANCON or DHCPCON record: the query that gave up on its question asks
// it again.
void WlanSession::wlan_report_came()
{
    const WlanReport::Question asked = wlan_report.asked;
    if (wlan_query == WlanQuery::AwaitingDevice && asked != WlanReport::Question::Interface)
        wlan_ask(WlanReport::Question::Interface);
    else if (wlan_query == WlanQuery::Reading && asked != WlanReport::Question::Status)
        wlan_ask(WlanReport::Question::Status);
}

// At most one status request waits for its answer: true when one does.
bool WlanSession::wlan_request_status()
{
    if (wlan_report.asked == WlanReport::Question::Status)
        return true;
    return wlan_ask(WlanReport::Question::Status);
}

// A command that may change the connection was sent: the status asked after
// it says what the device is on.
void WlanSession::wlan_ask_status_after_change()
{
    if (wlan_report.asked == WlanReport::Question::Status) {
        wlan_status_owed = StatusOwed::AskAgain;
        return;
    }
    wlan_status_owed = wlan_ask(WlanReport::Question::Status) ? StatusOwed::Asked : StatusOwed::No;
}

// A status that would be asked again at once is asked after a pause, and
// only once however many lines call for it.
void WlanSession::wlan_request_status_soon()
{
    if (!wlan_status_timer.isActive())
        wlan_status_timer.start(wlan_status_retry);
}

void WlanSession::wlan_repeat_status()
{
    if (wlan_state == WlanState::AwaitingConnection)
        wlan_request_status();
}

void WlanSession::wlan_check_connection()
{
    wlan_request_status();
    if (!wlan_second_check) {
        wlan_second_check = true;
        wlan_check_timer.start(wlan_check_interval);
    } else {
        wlan_timeout_timer.start(wlan_timeout_interval);
        wlan_second_check = false;
    }
}

void WlanSession::wlan_connection_timeout()
{
    qDebug() << "timer1";
    if (wlan_state == WlanState::AwaitingConnection)
        wlan_end_attempt(WlanEnd::TimedOut);
}

void WlanSession::wlan_click_guard_expired()
{
    // An attempt that still waits for the device before the connection
    // itself got no answer in time. One that waits for the user or for the
    // connection is not stuck: the list is freed, so that the user can give
    // it up for another network.
    if (wlan_attempt_running() && wlan_state != WlanState::AwaitingConnection &&
        !wlan_waits_for_user()) {
        wlan_end_attempt(WlanEnd::Aborted);
        return;
    }
    enable_buttons();
}

// A new link: an attempt made over the old one ends (also one that waits for
// the user or for the connection), what was held back for this device goes
// out, and the query takes over the watch.
void WlanSession::link_set_up()
{
    if (wlan_attempt_running())
        wlan_end_attempt(WlanEnd::LinkChanged);
    if (const QString peer = view.wlan_peer(); peer != wlan_device)
        wlan_forget_device(peer);
    // No answer to a question of the old link comes over this one.
    wlan_drop_question();
    send_pending_removes();
    wlan_end_query();
    if (wlan_state == WlanState::Connected)
        wlan_state = WlanState::Idle;
    wlan_query = WlanQuery::Pending;
    // The display was reset, or shows another link's: the set-up's status
    // draws it anew.
    drawn.reset();
}

// Nothing of the device before is offered or named for this one: its
// networks, its interface, its connection.
void WlanSession::wlan_forget_device(const QString &peer)
{
    wlan_device = peer;
    wlan_drop_question();
    wlan_report = WlanReport();
    wlan_selected = -1;
    wlan_drop_list();
    show_address(QString());
    wlan_first_list = true;
    wlan_known_networks.clear();
}

void WlanSession::links_closed()
{
    // Nothing more is asked over the old link.
    wlan_status_after_scan = false;
    if (wlan_attempt_running())
        wlan_end_attempt(WlanEnd::LinkChanged);
    if (wlan_search_running())
        end_wlan_search();
    wlan_end_query();
    // No answer comes over a link that is gone.
    wlan_drop_question();
    drawn.reset();
    // Whatever comes next (another link, the demo) is a device reached anew.
    live_peer.clear();
}

void WlanSession::send_pending_removes()
{
    const QString peer = view.wlan_peer();
    const QList<HeldRemove> held = std::exchange(wlan_pending_removes, {});
    for (const HeldRemove &remove : held) {
        if (remove.peer == peer)
            wlan_send_remove(remove.peer, remove.command);
        else
            wlan_pending_removes.append(remove);
    }
}

void WlanSession::command_dropped(const QString &command)
{
    if (const std::optional<HeldRemove> remove = wlan_take_sent_remove(command)) {
        wlan_hold_remove(*remove);
        return;
    }
    // A search waits for no answer to a step that never reached the device.
    const bool search_step =
        (wlan_search == WlanSearch::AwaitingDevice && command == "SHELL: wlan devs"_L1) ||
        (wlan_search == WlanSearch::AwaitingUpdate &&
         command == "SHELL: wlan update "_L1 + wlan_report.dev) ||
        (wlan_search == WlanSearch::AwaitingScan &&
         command == "SHELL: wlan scan "_L1 + wlan_report.dev);
    if (search_step)
        end_wlan_search();
    // A question that never reached the device awaits no answer; the next
    // report asks it again.
    const WlanReport::Question asked = wlan_report.asked;
    const bool question =
        (asked == WlanReport::Question::Interface && command == "SHELL: wlan devs"_L1) ||
        (asked == WlanReport::Question::Status &&
         command == "SHELL: wlan status "_L1 + wlan_report.dev);
    if (question && wlan_drop_question())
        draw();
}

void WlanSession::wlan_connected()
{
    if (!wlan_live())
        return;
    // An attempt reads the status itself: it may name the attempt's network.
    if (wlan_attempt_running()) {
        wlan_request_status();
        return;
    }
    // The interface is being asked: the status that follows shows the
    // connection. Without one known, it is asked first.
    if (wlan_query == WlanQuery::AwaitingDevice) {
        wlan_report_came();
        return;
    }
    if (wlan_report.dev.isEmpty()) {
        wlan_query = WlanQuery::Pending;
        return;
    }
    // The watch takes over from the query; its status names the network,
    // and until it comes the address is on its way.
    wlan_end_query();
    wlan_state = WlanState::Connected;
    release_wlan_list();
    wlan_report.link = u"CONNECTED"_s;
    draw();
    wlan_request_status();
}

void WlanSession::set_wlan_link_state(const QString &link_state)
{
    if (link_state != "CONNECTED"_L1 && link_state != "DISCONNECTED"_L1)
        return;
    // A recording's record only shows what was played.
    if (!wlan_live()) {
        show_status(link_state == "CONNECTED"_L1 ? tr("hole IP-Adresse")
                                                 : tr("Verbindung unterbrochen"));
        return;
    }
    wlan_report.link = link_state;
    draw();
    wlan_report_came();
}

void WlanSession::mip_wlan_status(const QString &mip_status_ssid)
{
    if (mip_status_ssid == "disconnected"_L1) {
        for (int i = 0; i < view.wlan_box_count(); ++i)
            tick_box(i, false);
        return;
    }
    const int shown = int(qMin<qsizetype>(wlan_networks.size(), view.wlan_box_count()));
    for (int i = 0; i < shown; ++i) {
        if (wlan_networks.at(i).ssid == mip_status_ssid)
            tick_box(i, true);
    }
}

// --- helpers ------------------------------------------------------------------

// A box is shown exactly while it has a network.
bool WlanSession::selected_shown() const
{
    return wlan_selected >= 0 && wlan_selected < wlan_networks.size();
}

void WlanSession::tick_box(int i, bool ticked)
{
    view.tick_wlan_box(i, ticked);
    if (ticked)
        wlan_ticked = i;
    else if (wlan_ticked == i)
        wlan_ticked = -1;
}

void WlanSession::lock_wlan_list()
{
    view.show_wlan_busy(true);
    view.enable_wlan_list(false);
    view.enable_wlan_search(false);
}

void WlanSession::release_wlan_list()
{
    view.show_wlan_busy(false);
    view.enable_wlan_list(true);
    view.enable_wlan_search(!wlan_search_running());
}

void WlanSession::wlan_remove_own_entry()
{
    // Only an entry this attempt added or filled goes: one that was saved
    // with its network before stays.
    if (!wlan_netid_own || !is_wlan_network_id(wlan_netid))
        return;
    wlan_netid_own = false;
    wlan_send_remove(view.wlan_peer(),
                     "SHELL: wlan remove "_L1 + wlan_report.dev + u' ' + wlan_netid);
}

// Not forgotten when it cannot leave now, nor when the link drops it later,
// but kept for the device that holds the entry.
void WlanSession::wlan_send_remove(const QString &peer, const QString &command)
{
    // Noted before it is handed over: the link may drop it at once.
    wlan_removes_sent.append(HeldRemove{peer, command});
    if (wlan_removes_sent.size() > max_pending_removes)
        wlan_removes_sent.removeFirst();
    if (view.send_device_command(command))
        return;
    wlan_take_sent_remove(command);
    wlan_hold_remove(HeldRemove{peer, command});
}

// The latest remove handed over with this text, if the link has not
// dropped it already.
std::optional<WlanSession::HeldRemove> WlanSession::wlan_take_sent_remove(const QString &command)
{
    for (qsizetype i = wlan_removes_sent.size() - 1; i >= 0; --i) {
        if (wlan_removes_sent.at(i).command == command)
            return wlan_removes_sent.takeAt(i);
    }
    return std::nullopt;
}

void WlanSession::wlan_hold_remove(const HeldRemove &remove)
{
    for (const HeldRemove &held : std::as_const(wlan_pending_removes)) {
        if (held.peer == remove.peer && held.command == remove.command)
            return;
    }
    if (wlan_pending_removes.size() < max_pending_removes)
        wlan_pending_removes.append(remove);
}

// Raised by a reply or a timer: shown without stopping the status road, and
// never twice the same at a time.
void WlanSession::wlan_report_box(WlanView::Icon icon, const QString &title, const QString &text)
{
    view.wlan_status_box(icon, title, text, {});
}
