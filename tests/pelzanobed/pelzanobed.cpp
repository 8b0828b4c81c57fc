/*
 * Sets up a Pelzano window for tests with no device link: the bed clears Pelzano's settings store,
 * writes a loopback config.txt and makes the tray report available until the bed ends. The probe
 * sends each status sentence to the window or to its recorder.
 */
#include "pelzanobed.h"

#include "systemtray.h"

PelzanoBed::PelzanoBed(bool resources) : TestBed(resources)
{
    settings()->clear();
    writeConfig(config("data_input = none\n"));
    // Reset in the destructor, so code run after the bed sees the real tray check again.
    SystemTray::available_override = true;
}

PelzanoBed::~PelzanoBed()
{
    SystemTray::available_override.reset();
}

QByteArray PelzanoBed::config(const QByteArray &extraKeys)
{
    return QByteArray("[Configuration for Kestrova]\n"
                      "data_input = none\n"
                      "[Configuration for Pelzano]\n"
                      "device_ip = 127.0.0.2\n"
                      "udp_ip = 127.0.0.1\n") +
           extraKeys + QByteArray("\n[Ende]\n");
}

QSettings *PelzanoBed::settings()
{
    static QSettings *store = nullptr;
    delete store;
    store = new QSettings(QStringLiteral("Brunsel"), QStringLiteral("Pelzano"));
    return store;
}

void PelzanoProbe::analyze_msg_new(const QString &msg)
{
    if (shows_sentences)
        pelzano::analyze_msg_new(msg);
    else
        dispatchPelzanoSentence(msg, handled);
}
