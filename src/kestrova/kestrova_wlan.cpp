#include "kestrova.h"

#include "signalpaint.h"
#include "wlanpskdialog.h"
#include "wlanunpwdialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString connection_title()
{
    return kestrova::tr("WLAN-Verbindung");
}

QString aborted_text()
{
    return kestrova::tr("Fehler:\nVerbindungsaufbau abgebrochen");
}

} // namespace

void kestrova::set_up_wlan()
{
    const auto single_shot = [this](void (kestrova::*slot)()) {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, slot);
        return timer;
    };
    wlan_scan_timer = single_shot(&kestrova::start_wlan_scan);
    wlan_search_timer = single_shot(&kestrova::wlan_search_guard_expired);
    wlan_click_timer = single_shot(&kestrova::wlan_click_guard_expired);
    wlan_check_timer = single_shot(&kestrova::wlan_check_connection);
    wlan_timeout_timer = single_shot(&kestrova::wlan_connection_timeout);
    wlan_status_timer = single_shot(&kestrova::wlan_repeat_status);
}

// --- search -----------------------------------------------------------------

void kestrova::check_wlan_devs()
{
    ButtonWLAN->setEnabled(false);
    if (ButtonWLAN->text() == tr("WLAN suchen"))
        ButtonWLAN->setText(tr("WLAN-Liste aktualisieren"));
    wlan_search_timer->start(wlan_search_guard);
    send_device_command(u"SHELL: wlan devs"_s);
    wlan_devs_requested = true;
}

void kestrova::start_wlan_scan()
{
    qDebug() << "after sleep";
    send_device_command("SHELL: wlan scan "_L1 + wlan_dev);
    wlan_scanning = true;
    for (QCheckBox *box : std::as_const(wlan_boxes))
        box->hide();
    wlan_scan.clear();
    wlan_networks.clear();
}

void kestrova::end_wlan_scan()
{
    wlan_scanning = false;
    if (label_wlan_status->text() == tr("scanning WLAN..."))
        set_plain_text(label_wlan_status, wlan_status_text);
    ButtonWLAN->setEnabled(true);
}

// Whatever the search still waits for is given up, so that no later reply is
// taken for its answer.
void kestrova::wlan_search_guard_expired()
{
    wlan_devs_requested = false;
    wlan_scan_timer->stop();
    if (wlan_scanning && !wlan_scan_listing)
        end_wlan_scan();
    enable_buttons();
}

void kestrova::enable_buttons()
{
    ButtonWLAN->setEnabled(true);
    if (label_wlan_status->text() == tr("scanning WLAN..."))
        set_plain_text(label_wlan_status, wlan_status_text);
    scrollArea_wlan->setEnabled(true);
    widget_extended->unsetCursor();
}

void kestrova::request_wlan_devs()
{
    if (wlan_state == 15)
        send_device_command(u"SHELL: wlan devs"_s);
}

void kestrova::analyze_wlan_msg(const QString &reply)
{
    if (wlan_devs_requested) {
        if (reply == "ERR"_L1) {
            wlan_report(QMessageBox::Critical, tr("Fehler"),
                        tr("WLAN-Device ist nicht eingeschaltet."));
            ButtonWLAN->setEnabled(true);
            wlan_devs_requested = false;
            return;
        }
        if (reply.contains("FAIL"_L1)) {
            wlan_devs_requested = false;
            set_plain_text(label_wlan_status, tr("Scan fehlgeschlagen"));
            ButtonWLAN->setEnabled(true);
            return;
        }
        if (reply.contains("wlan"_L1) && is_wlan_interface(reply)) {
            wlan_dev = reply;
            send_device_command("SHELL: wlan update "_L1 + wlan_dev);
            if (label_wlan_status->text() != tr("Scan fehlgeschlagen"))
                wlan_status_text = label_wlan_status->text();
            set_plain_text(label_wlan_status, tr("scanning WLAN..."));
            // The next reply answers the update.
            return;
        }
        if (reply != "OK"_L1) {
            if (reply.contains("wlan"_L1))
                write_debug_window(tr("WLAN: unerwartete Antwort: ") + reply);
            wlan_devs_requested = false;
            return;
        }
        wlan_devs_requested = false;
        // The device needs a while to refresh its scan; the event loop runs on.
        qDebug() << "before sleep";
        wlan_scan_timer->start(wlan_scan_delay);
    }

    if (wlan_scanning) {
        if (reply == "ERR"_L1) {
            wlan_scanning = false;
            wlan_devs_requested = false;
            wlan_state = 0;
            set_plain_text(label_wlan_status, wlan_status_text);
            ButtonWLAN->setEnabled(true);
            wlan_report(QMessageBox::Critical, tr("Fehler"), tr("scan nicht möglich"));
            return;
        }
        if (wlan_scan_listing) {
            if (wlan_scan.size() < max_wlan_scan_lines)
                wlan_scan.append(reply);
            // Scan lines name networks; they are never read as a status.
            return;
        }
        if (reply == "bssid / frequency / signal level / flags / ssid"_L1) {
            wlan_scan_listing = true;
            return;
        }
        // No listing: the scan is over, and the reply answers something else.
        end_wlan_scan();
    }

    // Replies that arrive while the user reads a refusal or types credentials
    // answer nothing this attempt asked.
    if (wlan_state > 0 && !wlan_waits_for_user()) {
        wlan_replies.append(reply);
        wlan_connect_step(reply);
    }
}

void kestrova::fill_wlan_list()
{
    sort_out_wlan_scan(wlan_scan, wlan_entries);
    wlan_networks.clear();
    const qsizetype shown = qMin(wlan_scan.size(), wlan_boxes.size());
    for (qsizetype i = 0; i < shown; ++i) {
        QCheckBox *box = wlan_boxes.at(i);
        const WlanNetwork network = wlan_network(wlan_entries.at(i));
        wlan_networks.append(network);
        box->setText(wlan_box_label(network));
        box->setToolTip(network.key_management);
        untick_wlan_box(box);
        const bool connected = network.ssid == wlan_ssid;
        if (connected)
            box->setChecked(true);
        if (wlan_state != 14)
            wlan_state = 0;
        box->show();
        set_plain_text(label_wlan_status, wlan_status_text);
        if (connected) {
            wlan_state = 14;
            wlan_request_status();
        }
    }
    ButtonWLAN->setEnabled(true);

    qDebug() << "wlan list size at end: " << wlan_scan.size();
    for (qsizetype i = 0; i < wlan_scan.size(); ++i)
        qDebug() << "item " << i << ": " << wlan_scan.at(i);
}

// --- connecting -------------------------------------------------------------

void kestrova::connect_wlan(bool check)
{
    if (wlan_scanning || wlan_scan_listing) {
        message_box(QMessageBox::Critical, connection_title(), aborted_text());
        return;
    }
    if (!check) {
        set_plain_text(label_wlan, tr("keine Verbindung"));
        set_plain_text(label_wlan_status, tr("inaktiv"));
        wlan_status_text = tr("inaktiv");
        return;
    }

    lock_wlan_list();
    const qsizetype shown = qMin(wlan_networks.size(), wlan_boxes.size());
    for (qsizetype i = 0; i < shown; ++i) {
        QCheckBox *box = wlan_boxes.at(i);
        if (!box->isChecked())
            continue;
        const WlanNetwork &network = wlan_networks.at(i);
        if (network.ssid == label_wlan->text()) {
            // The connected network ticked again: disconnect it.
            stop_wlan_attempt();
            untick_wlan_box(box);
            send_device_command("SHELL: wlan select "_L1 + wlan_dev + " 0"_L1);
            wlan_selected = nullptr;
            set_plain_text(label_wlan, tr("keine Verbindung"));
            set_plain_text(label_wlan_status, tr("inaktiv"));
            wlan_status_text = tr("inaktiv");
            label_wlan->setToolTip(QString());
            wlan_ssid.clear();
            release_wlan_list();
            wlan_state = 0;
            return;
        }
        // A new attempt: nothing of an earlier one may act on it.
        stop_wlan_attempt();
        wlan_netid.clear();
        wlan_netid_added = false;
        wlan_list_choice = WlanListChoice();
        wlan_replies.clear();
        set_plain_text(label_wlan_status, tr("verbinden."));
        wlan_selected = box;
        wlan_chosen = network;
        wlan_ssid = network.ssid;
        wlan_state = 1;
        send_device_command("SHELL: wlan select "_L1 + wlan_dev + " 0"_L1);
    }
    wlan_click_timer->start(wlan_click_guard);
}

void kestrova::wlan_connect_step(const QString &reply)
{
    switch (wlan_state) {
    case 1:
    case 2:
        wlan_read_list(reply);
        break;
    case 3:
        wlan_add_entry();
        break;
    case 4:
        if (!is_wlan_network_id(reply)) {
            // No entry to go on with: the attempt ends here.
            wlan_idle_reset();
            untick_wlan_box(wlan_selected);
            wlan_abandon();
            wlan_report(QMessageBox::Critical, connection_title(), aborted_text());
            enable_buttons();
            break;
        }
        wlan_netid = reply;
        wlan_netid_added = true;
        wlan_state = 5;
        set_plain_text(label_wlan_status, tr("verbinden."));
        wlan_send_ssid();
        break;
    case 5:
        if (reply != "OK"_L1)
            break;
        wlan_state = 6;
        set_plain_text(label_wlan_status, tr("verbinden.."));
        if (!wlan_selected || wlan_selected->isHidden()) {
            enable_buttons();
            wlan_idle_reset();
            wlan_report(QMessageBox::Critical, connection_title(),
                        tr("Fehler 6:\nVerbindungsaufbau abgebrochen"));
            break;
        }
        send_device_command("SHELL: wlan set "_L1 + wlan_dev + u' ' + wlan_netid + " key_mgmt "_L1 +
                            wlan_chosen.key_management);
        break;
    case 6:
        if (reply == "OK"_L1)
            wlan_ask_credentials();
        break;
    case 7:
        set_plain_text(label_wlan_status, tr("verbinden.."));
        if (reply == "OK"_L1 || reply.contains("timed out"_L1)) {
            wlan_state = 10;
            wlan_connect_step(reply);
            break;
        }
        wlan_credentials_refused(tr("Passwort falsch"));
        break;
    case 8:
        set_plain_text(label_wlan_status, tr("verbinden."));
        if (reply == "OK"_L1) {
            wlan_state = 9;
            send_device_command(
                wlan_set_command(wlan_dev, wlan_netid, u"password"_s, wlan_password));
            wlan_password.clear();
            break;
        }
        wlan_password.clear();
        wlan_credentials_refused(tr("Username falsch"));
        break;
    case 9:
        set_plain_text(label_wlan_status, tr("verbinden.."));
        if (reply == "OK"_L1) {
            wlan_state = 10;
            wlan_connect_step(reply);
            break;
        }
        wlan_credentials_refused(tr("Passwort falsch"));
        break;
    case 10:
        wlan_select_entry();
        break;
    case 12:
        wlan_await_start();
        break;
    case 13:
        wlan_await_connection(reply);
        break;
    case 14:
        wlan_watch_connection(reply);
        break;
    case 15:
        wlan_read_link_status(reply);
        break;
    default:
        break;
    }
}

// The dispatcher has set the state the list chose.
void kestrova::wlan_list_ended()
{
    switch (wlan_state) {
    case 3:
        wlan_add_entry();
        break;
    case 5:
        // An entry without SSID from the list takes it once the list has
        // ended, so its answer cannot be mistaken for a list line.
        wlan_send_ssid();
        break;
    case 10:
        wlan_select_entry();
        break;
    case 12:
        wlan_await_start();
        break;
    default:
        break;
    }
}

void kestrova::wlan_add_entry()
{
    wlan_state = 4;
    set_plain_text(label_wlan_status, tr("verbinden..."));
    send_device_command("SHELL: wlan add "_L1 + wlan_dev);
}

void kestrova::wlan_select_entry()
{
    set_plain_text(label_wlan_status, tr("verbinden..."));
    wlan_state = 12;
    send_device_command("SHELL: wlan select "_L1 + wlan_dev + u' ' + wlan_netid);
}

void kestrova::wlan_await_start()
{
    set_plain_text(label_wlan_status, tr("verbinden..."));
    wlan_state = 13;
    wlan_second_check = false;
    wlan_check_timer->start(wlan_check_interval);
    wlan_replies.clear();
}

void kestrova::wlan_read_list(const QString &reply)
{
    set_plain_text(label_wlan_status, tr("verbinden.."));
    if (reply == "OK"_L1)
        send_device_command("SHELL: wlan list "_L1 + wlan_dev);
    if (reply == "network id / ssid / bssid / flags"_L1) {
        wlan_state = 2;
        wlan_list_choice = WlanListChoice();
        wlan_next_state = wlan_list_choice.next_state;
        return;
    }
    if (!wlan_selected || wlan_selected->isHidden()) {
        wlan_idle_reset();
        wlan_report(QMessageBox::Critical, connection_title(), aborted_text());
        return;
    }
    wlan_list_choice.read(reply, wlan_chosen.ssid);
    wlan_next_state = wlan_list_choice.next_state;
    if (!wlan_list_choice.netid.isEmpty())
        wlan_netid = wlan_list_choice.netid;
}

void kestrova::wlan_send_ssid()
{
    if (!wlan_selected || !is_wlan_network_id(wlan_netid))
        return;
    send_device_command(wlan_set_command(wlan_dev, wlan_netid, u"ssid"_s, wlan_chosen.ssid));
}

void kestrova::wlan_ask_credentials()
{
    if (!wlan_selected || wlan_selected->isHidden()) {
        enable_buttons();
        wlan_idle_reset();
        wlan_report(QMessageBox::Critical, connection_title(),
                    tr("Fehler 7:\nVerbindungsaufbau abgebrochen"));
        return;
    }
    const QString &key_management = wlan_chosen.key_management;
    if (key_management == "NONE"_L1) {
        wlan_state = 10;
        wlan_connect_step(u"OK"_s);
    } else if (key_management == "WPA-PSK"_L1) {
        wlan_state = 7;
        set_plain_text(label_wlan_status, tr("verbinden..."));
        widget_extended->unsetCursor();
        wlan_psk.clear();
        open_wlan_psk_dialog();
    } else if (key_management == "WPA-EAP"_L1) {
        wlan_state = 8;
        set_plain_text(label_wlan_status, tr("verbinden..."));
        widget_extended->unsetCursor();
        wlan_user.clear();
        wlan_password.clear();
        open_wlan_unpw_dialog();
    }
}

// The device refused what the user typed: say so, and ask again once the
// box is closed. A dialog opened at once would cover the box and, being
// modal, keep the user from closing it.
void kestrova::wlan_credentials_refused(const QString &text)
{
    wlan_state = 6;
    wlan_refusal_open = true;
    const bool shown =
        status_box(u"wlan "_s + text, QMessageBox::Critical, connection_title(), text, [this] {
            if (!wlan_refusal_open)
                return;
            wlan_refusal_open = false;
            if (wlan_state == 6)
                wlan_ask_credentials();
        });
    if (!shown) {
        wlan_refusal_open = false;
        wlan_ask_credentials();
    }
}

bool kestrova::wlan_waits_for_user() const
{
    return wlan_credentials_dialog || (wlan_refusal_open && wlan_state == 6);
}

// --- credential dialogs -----------------------------------------------------

// The dialogs are modal for the user but do not stop the event loop: the
// status road goes on while the user types, and the attempt goes on from
// wlan_credentials_done.
void kestrova::open_wlan_psk_dialog()
{
    auto *dialog = new wlanpskdialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &wlanpskdialog::request_psk, this, &kestrova::return_psk);
    connect(dialog, &QDialog::finished, this, &kestrova::wlan_credentials_done);
    wlan_credentials_dialog = dialog;
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void kestrova::open_wlan_unpw_dialog()
{
    auto *dialog = new wlanunpwdialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &wlanunpwdialog::request_unpw, this, &kestrova::return_unpw);
    connect(dialog, &QDialog::finished, this, &kestrova::wlan_credentials_done);
    wlan_credentials_dialog = dialog;
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void kestrova::return_psk(const QString &key)
{
    wlan_psk = key;
}

void kestrova::return_unpw(const QString &un, const QString &pw)
{
    wlan_user = un;
    wlan_password = pw;
}

void kestrova::wlan_credentials_done()
{
    wlan_credentials_dialog = nullptr;
    if (wlan_state == 7 && !wlan_psk.isEmpty()) {
        lock_wlan_list();
        set_plain_text(label_wlan_status, tr("verbinden."));
        send_device_command(wlan_set_command(wlan_dev, wlan_netid, u"psk"_s, wlan_psk));
        wlan_psk.clear();
        // The device has its own 30 s to answer, however long the user typed.
        wlan_click_timer->start(wlan_click_guard);
        return;
    }
    if (wlan_state == 8 && !(wlan_user.isEmpty() && wlan_password.isEmpty())) {
        lock_wlan_list();
        send_device_command(wlan_set_command(wlan_dev, wlan_netid, u"identity"_s, wlan_user));
        wlan_click_timer->start(wlan_click_guard);
        return;
    }
    const bool asked = wlan_state == 7 || wlan_state == 8;
    wlan_psk.clear();
    wlan_user.clear();
    wlan_password.clear();
    // Something else (a DHCPCON record, a new link) took the attempt over.
    if (!asked)
        return;

    // Cancelled, or nothing typed.
    wlan_idle_reset();
    untick_wlan_box(wlan_selected);
    scrollArea_wlan->setEnabled(true);
    wlan_abandon();
    message_box(QMessageBox::Critical, connection_title(), tr("Verbindungsaufbau abgebrochen"));
}

// --- waiting for the connection ----------------------------------------------

void kestrova::wlan_await_connection(const QString &reply)
{
    // Mobile IP names the network it runs over.
    if (label_wlan_status->text() == tr("verbunden über MobileIP") &&
        wlan_chosen.ssid == label_wlan->text()) {
        qDebug() << "verbunden mit MobileIP";
        wlan_status_text = tr("verbunden");
        label_wlan->setToolTip(QString());
        wlan_connection_made();
        return;
    }

    if (!wlan_replies.completed()) {
        // Not there yet: ask again in a while. Any other line waits for the
        // rest of the status.
        if (wlan_replies.other_state() || reply == "ERR"_L1) {
            wlan_replies.clear();
            wlan_request_status_soon();
        }
        return;
    }
    // Still the network before the selection.
    if (const std::optional<QString> ssid = wlan_replies.value(u"ssid"_s);
        ssid && *ssid != wlan_chosen.ssid) {
        wlan_replies.clear();
        wlan_request_status_soon();
        return;
    }
    set_plain_text(label_wlan, wlan_chosen.ssid);
    set_plain_text(label_wlan_status, tr("hole IP-Adresse"));
    // Without an address this status is done; the next one is awaited.
    if (!wlan_replies.has_key(u"ip_address"_s))
        return;
    // Two networks of one access point may hand out the same address.
    const QString ip = get_wlan_ip(wlan_replies);
    if (ip != "no ip address"_L1) {
        set_plain_text(label_wlan_status, tr("verbunden"));
        wlan_status_text = tr("verbunden");
        label_wlan->setToolTip(ip);
        wlan_connection_made();
        return;
    }
    wlan_replies.clear();
    wlan_request_status_soon();
}

void kestrova::wlan_connection_made()
{
    stop_wlan_attempt();
    release_wlan_list();
    wlan_replies.clear();
    wlan_state = 0;
    wlan_report(QMessageBox::Information, connection_title(),
                tr("WLAN-Verbindung ist hergestellt."));
}

void kestrova::wlan_watch_connection(const QString &reply)
{
    if (wlan_status_value(reply, u"wpa_state"_s) == u"DISCONNECTED"_s) {
        set_plain_text(label_wlan, tr("keine Verbindung"));
        set_plain_text(label_wlan_status, tr("inaktiv"));
        wlan_status_text = tr("inaktiv");
        label_wlan->setToolTip(QString());
        wlan_ssid.clear();
        for (QCheckBox *box : std::as_const(wlan_boxes)) {
            untick_wlan_box(box);
            box->hide();
        }
        wlan_scan.clear();
        wlan_entries.clear();
        wlan_networks.clear();
        wlan_state = 0;
        return;
    }
    if (!wlan_status_value(reply, u"ip_address"_s))
        return;
    const QString ip = get_wlan_ip(wlan_replies);
    if (ip == "no ip address"_L1) {
        if (ip != label_wlan->toolTip())
            set_plain_text(label_wlan_status, tr("hole IP-Adresse"));
        return;
    }
    // Also the address shown before: a reconnection may get it again.
    label_wlan->setToolTip(ip);
    set_plain_text(label_wlan_status, tr("verbunden"));
    wlan_status_text = tr("verbunden");
}

void kestrova::wlan_read_link_status(const QString &reply)
{
    if (wlan_dev.isEmpty()) {
        // The answer to "wlan devs"; anything else is no interface name.
        wlan_replies.clear();
        if (!is_wlan_interface(reply)) {
            write_debug_window(tr("WLAN: unerwartete Antwort: ") + reply);
            return;
        }
        wlan_dev = reply;
        wlan_request_status();
        return;
    }
    if (wlan_replies.has_key(u"ip_address"_s) && wlan_replies.completed()) {
        QString shown = wlan_replies.text();
        if (const std::optional<QString> ssid = wlan_replies.value(u"ssid"_s)) {
            shown = *ssid;
            wlan_ssid = shown;
        }
        set_plain_text(label_wlan, shown);
        label_wlan->setToolTip(get_wlan_ip(wlan_replies));
        set_plain_text(label_wlan_status, tr("verbunden"));
        wlan_status_text = tr("verbunden");
        wlan_replies.clear();
    } else if (wlan_replies.other_state()) {
        wlan_replies.clear();
        wlan_state = 0;
    } else if (wlan_replies.any_contains(u"wlan0FXCTL:ekfon"_s)) {
        wlan_replies.clear();
        wlan_query_pending = true;
        request_wlan_devs();
    } else if (wlan_replies.no_such_device()) {
        set_plain_text(label_wlan, tr("unbekannt"));
        set_plain_text(label_wlan_status, tr("unbekannt"));
        wlan_replies.clear();
    }
}

void kestrova::wlan_request_status()
{
    wlan_replies.clear();
    send_device_command("SHELL: wlan status "_L1 + wlan_dev);
}

// A status that would be asked again at once is asked after a pause, and
// only once however many lines call for it.
void kestrova::wlan_request_status_soon()
{
    if (!wlan_status_timer->isActive())
        wlan_status_timer->start(wlan_status_retry);
}

void kestrova::wlan_repeat_status()
{
    if (wlan_state == 13)
        wlan_request_status();
}

void kestrova::wlan_check_connection()
{
    send_device_command("SHELL: wlan status "_L1 + wlan_dev);
    if (!wlan_second_check) {
        wlan_second_check = true;
        wlan_check_timer->start(wlan_check_interval);
    } else {
        wlan_timeout_timer->start(wlan_timeout_interval);
        wlan_second_check = false;
    }
}

void kestrova::wlan_connection_timeout()
{
    qDebug() << "timer1";
    if (wlan_state != 13)
        return;
    stop_wlan_attempt();
    release_wlan_list();
    wlan_state = 0;
    set_plain_text(label_wlan, tr("keine Verbindung"));
    set_plain_text(label_wlan_status, tr("inaktiv"));
    wlan_status_text = tr("inaktiv");
    label_wlan->setToolTip(QString());
    wlan_remove_added_entry();
    untick_wlan_box(wlan_selected);
    wlan_ssid.clear();
    wlan_report(QMessageBox::Critical, connection_title(),
                tr("WLAN-Verbindung konnte nicht hergestellt werden."));
}

void kestrova::wlan_click_guard_expired()
{
    enable_buttons();
    // An attempt that still waits for the device before the connection
    // itself got no answer in time; one that waits for the user is not stuck.
    if (wlan_state < 1 || wlan_state > 12 || wlan_waits_for_user())
        return;
    wlan_give_up();
}

// A new link: an attempt made over the old one ends as its guard ends it,
// also one that waits for the user or for the connection.
void kestrova::wlan_link_changed()
{
    if (wlan_state < 1 || wlan_state > 13)
        return;
    enable_buttons();
    wlan_give_up();
}

void kestrova::wlan_give_up()
{
    wlan_idle_reset();
    untick_wlan_box(wlan_selected);
    wlan_abandon();
    // Its dialog asks for nothing any more.
    if (wlan_credentials_dialog)
        wlan_credentials_dialog->reject();
    wlan_report(QMessageBox::Critical, connection_title(), aborted_text());
}

void kestrova::wlan_connected()
{
    // Connected, whatever an attempt still waited for.
    wlan_forget_secrets();
    wlan_state = 14;
    release_wlan_list();
    const QString ip = get_wlan_ip(wlan_replies);
    if (ip != label_wlan->toolTip() && ip != "no ip address"_L1)
        set_plain_text(label_wlan_status, tr("verbunden"));
    else
        set_plain_text(label_wlan_status, tr("hole IP-Adresse"));
    set_plain_text(label_wlan, wlan_ssid);
    wlan_request_status();
}

void kestrova::set_wlan_link_state(const QString &link_state)
{
    if (link_state == "CONNECTED"_L1) {
        set_plain_text(label_wlan, wlan_ssid);
        set_plain_text(label_wlan_status, tr("hole IP-Adresse"));
    } else if (link_state == "DISCONNECTED"_L1) {
        set_plain_text(label_wlan_status, tr("Verbindung unterbrochen"));
    }
}

void kestrova::mip_wlan_status(const QString &mip_status_ssid)
{
    if (mip_status_ssid == "disconnected"_L1) {
        for (QCheckBox *box : std::as_const(wlan_boxes))
            untick_wlan_box(box);
        return;
    }
    const qsizetype shown = qMin(wlan_networks.size(), wlan_boxes.size());
    for (qsizetype i = 0; i < shown; ++i) {
        if (wlan_networks.at(i).ssid == mip_status_ssid)
            wlan_boxes.at(i)->setChecked(true);
    }
}

// --- helpers ------------------------------------------------------------------

void kestrova::wlan_idle_reset()
{
    wlan_state = 0;
    set_plain_text(label_wlan_status, tr("inaktiv"));
    set_plain_text(label_wlan, tr("keine Verbindung"));
    wlan_status_text = tr("inaktiv");
}

// An auto-exclusive box cannot be unticked otherwise.
void kestrova::untick_wlan_box(QCheckBox *box)
{
    if (!box)
        return;
    box->setAutoExclusive(false);
    box->setChecked(false);
    box->setAutoExclusive(true);
}

void kestrova::lock_wlan_list()
{
    widget_extended->setCursor(Qt::WaitCursor);
    scrollArea_wlan->setEnabled(false);
    ButtonWLAN->setEnabled(false);
}

void kestrova::release_wlan_list()
{
    widget_extended->unsetCursor();
    scrollArea_wlan->setEnabled(true);
    ButtonWLAN->setEnabled(true);
}

// Nothing of an attempt acts or stays in memory once it has ended.
void kestrova::stop_wlan_attempt()
{
    wlan_check_timer->stop();
    wlan_timeout_timer->stop();
    wlan_status_timer->stop();
    wlan_second_check = false;
    wlan_refusal_open = false;
    wlan_forget_secrets();
}

void kestrova::wlan_forget_secrets()
{
    wlan_psk.clear();
    wlan_user.clear();
    wlan_password.clear();
}

void kestrova::wlan_abandon()
{
    stop_wlan_attempt();
    wlan_remove_added_entry();
    // A network that was never connected is not shown as connected later.
    wlan_ssid.clear();
}

void kestrova::wlan_remove_added_entry()
{
    // Only an entry this attempt added goes: one that was saved before stays.
    if (!wlan_netid_added || !is_wlan_network_id(wlan_netid))
        return;
    wlan_netid_added = false;
    send_device_command("SHELL: wlan remove "_L1 + wlan_dev + u' ' + wlan_netid);
}

// Raised by a reply or a timer: shown without stopping the status road, and
// never twice the same at a time.
void kestrova::wlan_report(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    status_box(u"wlan "_s + text, icon, title, text);
}
