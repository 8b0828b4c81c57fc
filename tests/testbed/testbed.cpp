/*
 * Sets the window test bed's loopback config and forced tray, restores the tray afterwards, and
 * reads the debug window as plain text.
 */
#include "testbed.h"

#include "systemtray.h"

#include <QTextEdit>

WindowBed::WindowBed(bool resources) : TestBed(resources)
{
    writeConfig(loopbackConfig("data_input = none\n"));
    SystemTray::available_override = true;
}

WindowBed::~WindowBed()
{
    SystemTray::available_override.reset();
}

QString KestrovaProbe::debugText() const
{
    return debug_window->toPlainText();
}
