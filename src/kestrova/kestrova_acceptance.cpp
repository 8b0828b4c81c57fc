/*
 * Runs the acceptance test: it checks link, data connection, signal and GPS against the configured
 * limits, asks the device for its orientation, then builds a report record from the displayed
 * labels and shows it. ac_orientation holds the marker AcWaiting while the orientation reply is
 * awaited, and the positions text once it has come. ac_timer bounds that wait: it is stopped when
 * the reply is collected or the wait is ended. The report that is shown is kept in
 * ac_report_shown, so saving writes that record and not the screen text.
 */
#include "kestrova.h"

#include "configwriter.h"
#include "signalpaint.h"

#include <QFileDialog>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>

// Every check is made on the visible label texts, so the test judges what the user sees; only Met
// leaves reason empty and lets the test start.
void kestrova::check_acceptance_test()
{
    // A null tcpport counts as no connection.
    const bool connected = tcpport && tcpport->state() == QAbstractSocket::ConnectedState;
    const AcPrecondition check =
        ac_precondition(connected, visible_text(label_mode), visible_text(label_rx),
                        visible_text(label_sat), visible_text(label_gps1), ac_limits());
    QString reason;
    switch (check) {
    case AcPrecondition::NoLink:
        reason = tr("Der Abnahmetest kann nicht durchgeführt werden\nKeine Verbindung zum "
                    "Tarvolin vorhanden.");
        break;
    case AcPrecondition::DataConnection:
        reason = tr("Der Abnahmetest kann nicht durchgeführt werden\nDie Datenverbindung ist "
                    "ungenügend");
        break;
    case AcPrecondition::Signal:
        reason = tr("Der Abnahmetest kann nicht durchgeführt werden\nDie Signalstärke ist "
                    "ungenügend");
        break;
    case AcPrecondition::Gps:
        reason = tr("Der Abnahmetest kann nicht durchgeführt werden\nDer GPS-Empfang ist "
                    "ungenügend");
        break;
    case AcPrecondition::Met:
        break;
    }
    if (!reason.isEmpty()) {
        message_box(QMessageBox::Information, tr("Abnahmetest"), reason);
        return;
    }
    // The marker is set before the request is sent, so ac_waiting_for_orientation already holds
    // true when the reply is routed.
    ac_orientation = AcWaiting;
    emit ac_start(ac_guard_interval);
    get_orientation();
}

void kestrova::ac_abort()
{
    // No longer waiting: a reply that comes late goes to the orientation
    // panel, as any other does.
    ac_orientation.clear();
    status_box(QStringLiteral("acceptance_timeout"), QMessageBox::Information, tr("Abnahmetest"),
               tr("Der Abnahmetest kann nicht durchgeführt werden\nKeine Verbindung zum Tarvolin "
                  "vorhanden."));
}

// The timer is stopped in every case, but the marker is cleared only while it is still AcWaiting,
// so positions that were already collected stay.
void kestrova::end_acceptance_wait()
{
    ac_timer->stop();
    if (ac_orientation == AcWaiting)
        ac_orientation.clear();
}

bool kestrova::ac_waiting_for_orientation() const
{
    return ac_orientation == AcWaiting;
}

// The positions are stored first, so record.positions takes them and ac_waiting_for_orientation
// turns false; stopping the timer ends the wait at this point.
void kestrova::collect_ac_data(const QString &positions)
{
    ac_orientation = positions;
    ac_timer->stop();
    ac_data record;
    record.test_time = current_time_text();
    record.rx = visible_text(label_rx);
    record.net_mode = visible_text(label_mode);
    record.state = visible_text(label_state);
    record.ipsec = visible_text(label_ipsec_status);
    record.mip_status = visible_text(label_mip_status);
    record.mip_device = visible_text(label_mip_device);
    record.satellites = get_satellites();
    record.gps1 = visible_text(label_gps1);
    record.gps2 = visible_text(label_gps2);
    record.positions = ac_orientation;
    record.cali1 = get_cali1();
    record.cali2 = get_cali2();
    record.cali3 = get_cali3();
    record.sensor = visible_text(label_sensor);
    record.wlan = visible_text(label_wlan);
    record.wlan_status = visible_text(label_wlan_status);
    record.voltage = get_supply_voltage();
    write_ac_protocol(record);
}

// The report is built from the record, the dr_on flag, the device IP and the same limits as the
// precondition check, then kept for save_ac_content.
void kestrova::write_ac_protocol(ac_data record)
{
    ac_report_shown = ac_report(record, dr_on, cfg.device_ip, ac_limits());
    // Device text is shown as it is, never read as markup.
    ac_display->setPlainText(ac_report_text(*ac_report_shown));
    open_ac_display();
}

// The save dialog opens even when no report exists yet; a missing report, a cancelled dialog
// (empty name) or a failed write all end in the same notice and debug line.
void kestrova::save_ac_content()
{
    const QString name = QFileDialog::getSaveFileName(debug_widget, tr("Inhalt speichern"),
                                                      AcFileName, tr("Text (*.txt)"));
    // The file is made from the report's record, not from the text on the
    // screen, so no value can move a column.
    const bool saved = ac_report_shown && !name.isEmpty() &&
                       write_file_atomically(name, ac_report_file(*ac_report_shown));
    if (!saved) {
        message_box(QMessageBox::Information, tr("Abnahmeprotokoll"), tr("Keine Datei erstellt"));
        write_debug_window(tr("Inhalt wurde nicht gespeichert"));
    }
}

// The three calibration getters differ only in the label they parse with ac_percentage.
double kestrova::get_cali1()
{
    return ac_percentage(visible_text(label_cali1));
}

double kestrova::get_cali2()
{
    return ac_percentage(visible_text(label_cali2));
}

double kestrova::get_cali3()
{
    return ac_percentage(visible_text(label_cali3));
}

int kestrova::get_satellites()
{
    return ac_satellites(visible_text(label_sat));
}

double kestrova::get_supply_voltage()
{
    return ac_supply_voltage(visible_text(label_batt));
}

// The thresholds come from cfg each time, so a changed configuration takes effect at the next
// check.
AcLimits kestrova::ac_limits() const
{
    return AcLimits{cfg.ac_signal, cfg.ac_dr, cfg.ac_voltage};
}
