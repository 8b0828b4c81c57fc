#include "kestrova.h"

#include "snmppoll.h"

#include <QAction>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

// Developer trace of every level taken from the SNMP client.
Q_LOGGING_CATEGORY(lcPolling, "kestrova.polling")

void kestrova::start_polling()
{
    // The button's text is the state; the action's check mark follows it.
    if (ButtonPolling->text() == cfg.polling_text_1)
        actionPolling->setChecked(true);
    if (ButtonPolling->text() == cfg.polling_text_2)
        actionPolling->setChecked(false);

    if (actionPolling->isChecked()) {
        write_debug_window(QStringLiteral("start polling"));
        ButtonPolling->setText(cfg.polling_text_2);
        timer_polling->start(cfg.polling_rate);
    } else {
        timer_polling->stop();
        write_debug_window(QStringLiteral("stop polling"));
        ButtonPolling->setText(cfg.polling_text_1);
    }
}

void kestrova::poll_data()
{
    if (demo)
        return;
    // A slow client is not started twice; it just lowers the rate.
    if (process->state() != QProcess::NotRunning)
        return;
    snmp_output.clear();
    snmp_timed_out = false;
    // cfg.arguments is formed again whenever device_ip changes, so every
    // poll asks the device of the moment.
    process->start(cfg.snmp_process, snmpArgumentList(cfg.arguments), QIODevice::ReadWrite);
    snmp_timer->start(snmpClientTimeout(cfg.polling_rate, snmp_timeout_least));
}

void kestrova::collect_polled_data()
{
    snmp_output.append(process->readAllStandardOutput());
}

// The level may come in pieces, so the output is read once the client has
// ended.
void kestrova::analyze_polled_data()
{
    snmp_timer->stop();
    collect_polled_data();
    // What a client printed before it had to be ended may be cut short.
    if (snmp_timed_out)
        return;
    QString text = snmpOutputText(snmp_output.bytes());
    snmp_output.clear();
    if (hasRxLevel(text))
        get_rxlevel(text);
}

void kestrova::get_rxlevel(QString &level)
{
    level = rxLevelText(level);
    qCDebug(lcPolling).noquote() << "polled RX level" << level;
    set_rxlevel(level);
}

void kestrova::polling_started()
{
    snmp_start_failed = false;
}

void kestrova::polling_failed()
{
    if (process->error() != QProcess::FailedToStart)
        return;
    snmp_timer->stop();
    // Said once, not on every tick, until the client starts again.
    if (snmp_start_failed)
        return;
    snmp_start_failed = true;
    write_debug_window(tr("SNMP Client \"%1\" kann nicht gestartet werden: %2")
                           .arg(cfg.snmp_process, process->errorString()));
}

void kestrova::polling_timed_out()
{
    if (process->state() == QProcess::NotRunning)
        return;
    snmp_timed_out = true;
    write_debug_window(tr("SNMP Client \"%1\" antwortet nicht und wird nach %2 ms beendet")
                           .arg(cfg.snmp_process)
                           .arg(snmp_timer->interval()));
    // The next tick starts a new client once this one has ended.
    process->kill();
}
