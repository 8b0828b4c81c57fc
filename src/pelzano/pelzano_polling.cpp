/*
 * Drives the SNMP polling: start_polling switches the button, action and timer, poll_data starts
 * one poll outside demo mode, and analyze_polled_data turns finished output into the received
 * level.
 */
#include "pelzano.h"

#include "pollingswitch.h"
#include "snmppoll.h"

void pelzano::start_polling()
{
    switch_polling(ButtonPolling, actionPolling, timer_polling, cfg.polling_text_1,
                   cfg.polling_text_2, cfg.polling_rate, reports);
}

void pelzano::poll_data()
{
    // In demo mode no poll starts, so played-back data are the only source.
    if (demo)
        return;
    poller.poll(cfg.snmp_process, cfg.arguments, cfg.polling_rate, snmp_timeout_least);
}

void pelzano::analyze_polled_data()
{
    if (std::optional<QString> text = poller.take_output())
        get_rxlevel(*text);
}

void pelzano::get_rxlevel(QString &level)
{
    level = rxLevelText(level);
    set_rxlevel(level);
}
