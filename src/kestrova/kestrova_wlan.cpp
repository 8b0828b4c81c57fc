/*
 * Links the WLAN panel with wlan_session. The user's slots go straight to the session, and the
 * other methods let the session show networks and status, tick or hide the network check boxes,
 * control the search button and cursor, and open boxes and credential dialogs. Status boxes are
 * keyed by their text with a wlan prefix, so one can be closed again by its text. A credential
 * dialog reports through return_psk or return_unpw and, once it closes, through
 * wlan_credentials_done.
 */
#include "kestrova.h"

#include "signalpaint.h"
#include "wlanpskdialog.h"
#include "wlanunpwdialog.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {

QMessageBox::Icon box_icon(WlanView::Icon icon)
{
    // Only Critical maps to a critical box; every other view icon becomes Information.
    return icon == WlanView::Icon::Critical ? QMessageBox::Critical : QMessageBox::Information;
}

} // namespace

// --- the user's controls ------------------------------------------------------

void kestrova::check_wlan_devs()
{
    wlan_session.check_wlan_devs();
}

void kestrova::connect_wlan(bool check)
{
    wlan_session.connect_wlan(check);
}

void kestrova::enable_buttons()
{
    wlan_session.enable_buttons();
}

void kestrova::wlan_check_connection()
{
    wlan_session.wlan_check_connection();
}

void kestrova::wlan_connection_timeout()
{
    wlan_session.wlan_connection_timeout();
}

void kestrova::mip_wlan_status(const QString &mip_status_ssid)
{
    wlan_session.mip_wlan_status(mip_status_ssid);
}

void kestrova::return_psk(const QString &key)
{
    wlan_session.return_psk(key);
}

void kestrova::return_unpw(const QString &un, const QString &pw)
{
    wlan_session.return_unpw(un, pw);
}

// --- what the exchange shows ----------------------------------------------------

void kestrova::show_wlan_network(const QString &text)
{
    set_plain_text(label_wlan, text);
}

void kestrova::show_wlan_address(const QString &address)
{
    label_wlan->setToolTip(address);
}

void kestrova::show_wlan_status(const QString &text)
{
    set_plain_text(label_wlan_status, text);
}

void kestrova::show_wlan_box(int i, const WlanNetwork &network)
{
    // i must index an existing box in wlan_boxes.
    QCheckBox *box = wlan_boxes.at(i);
    box->setText(wlan_box_label(network));
    // The tooltip shows the network's key management.
    box->setToolTip(network.key_management);
    box->show();
}

void kestrova::hide_wlan_box(int i)
{
    wlan_boxes.at(i)->hide();
}

bool kestrova::wlan_box_ticked(int i) const
{
    return wlan_boxes.at(i)->isChecked();
}

void kestrova::tick_wlan_box(int i, bool ticked)
{
    QCheckBox *box = wlan_boxes.at(i);
    if (ticked) {
        box->setChecked(true);
        return;
    }
    // An auto-exclusive box cannot be unticked otherwise.
    box->setAutoExclusive(false);
    box->setChecked(false);
    // Exclusivity comes back so the boxes again allow only one choice.
    box->setAutoExclusive(true);
}

void kestrova::enable_wlan_search(bool enabled)
{
    ButtonWLAN->setEnabled(enabled);
}

void kestrova::wlan_search_started()
{
    // Only the first search renames the button; after that the text differs, so later calls change
    // nothing.
    if (ButtonWLAN->text() == tr("WLAN suchen"))
        ButtonWLAN->setText(tr("WLAN-Liste aktualisieren"));
}

void kestrova::enable_wlan_list(bool enabled)
{
    scrollArea_wlan->setEnabled(enabled);
}

void kestrova::show_wlan_busy(bool busy)
{
    // The wait cursor covers widget_extended only.
    if (busy)
        widget_extended->setCursor(Qt::WaitCursor);
    else
        widget_extended->unsetCursor();
}

bool kestrova::wlan_status_box(Icon icon, const QString &title, const QString &text,
                               std::function<void()> closed)
{
    // A text X gives the key wlan X; close_wlan_status_box must get the same text to close that
    // box.
    return status_box(u"wlan "_s + text, box_icon(icon), title, text, std::move(closed));
}

void kestrova::close_wlan_status_box(const QString &text)
{
    status_boxes.close(u"wlan "_s + text);
}

void kestrova::wlan_message_box(Icon icon, const QString &title, const QString &text)
{
    message_box(box_icon(icon), title, text);
}

// The device is the one at the configured address, whichever link reaches
// it; over the serial line, the one at that port.
QString kestrova::wlan_peer() const
{
    // Over a serial link the result is serial followed by the port name, e.g. serial COM3.
    if (road.kind() == LinkKind::Serial)
        return u"serial "_s + cfg.serial_port;
    return cfg.device_ip;
}

// --- credential dialogs -----------------------------------------------------

// The dialogs are modal for the user but do not stop the event loop: the
// status road goes on while the user types, and the attempt goes on from
// wlan_credentials_done.
void kestrova::open_wlan_psk_dialog()
{
    // The dialog deletes itself once closed; finished reaches wlan_credentials_done, which clears
    // the stored pointer.
    auto *dialog = new wlanpskdialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &wlanpskdialog::request_psk, this, &kestrova::return_psk);
    connect(dialog, &QDialog::finished, this, &kestrova::wlan_credentials_done);
    // Only one dialog pointer is kept, set before show so close_wlan_dialog can reach the open
    // dialog.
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

void kestrova::close_wlan_dialog()
{
    // reject ends the dialog as Cancel would, which also runs wlan_credentials_done through
    // finished.
    if (wlan_credentials_dialog)
        wlan_credentials_dialog->reject();
}

void kestrova::wlan_credentials_done()
{
    // Cleared before the session hears of it, so a call back into close_wlan_dialog finds no
    // dialog.
    wlan_credentials_dialog = nullptr;
    wlan_session.wlan_credentials_done();
}
