#include "kestrova.h"

#include "pollingswitch.h"

#include <QLoggingCategory>

// Developer trace of every level taken from the SNMP client; off unless the
// logging rules enable it, since a poll runs every second or faster.
Q_LOGGING_CATEGORY(lcPolling, "kestrova.polling", QtWarningMsg)

void kestrova::start_polling()
{
    switch_polling(ButtonPolling, actionPolling, timer_polling, cfg.polling_text_1,
                   cfg.polling_text_2, cfg.polling_rate, reports);
}

void kestrova::poll_data()
{
    if (demo)
        return;
    // cfg.arguments is formed again whenever device_ip changes, so every
    // poll asks the device of the moment.
    poller.poll(cfg.snmp_process, cfg.arguments, cfg.polling_rate, snmp_timeout_least);
}

void kestrova::analyze_polled_data()
{
    if (std::optional<QString> text = poller.take_output())
        get_rxlevel(*text);
}

void kestrova::get_rxlevel(QString &level)
{
    level = rxLevelText(level);
    qCDebug(lcPolling).noquote() << "polled RX level" << level;
    set_rxlevel(level);
}
