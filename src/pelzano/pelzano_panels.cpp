/*
 * Each show_ method hands its panel widget and the wanted visibility to the shared show_panel
 * helper. create_tray_icon builds the tray icon with its menu and routes its activations to
 * tray_icon_clicked. set_icon uses tray_icon, so create_tray_icon must run before it. paintEvent
 * adds the recording mark while record is set.
 */
#include "pelzano.h"

#include "signalpaint.h"
#include "systemtray.h"
#include "windowplacement.h"

void pelzano::show_history(bool hi_ok)
{
    show_panel(this, widget_history, hi_ok);
}

void pelzano::show_details(bool de_ok)
{
    show_panel(this, widget_details, de_ok);
}

void pelzano::show_datarate(bool da_ok)
{
    show_panel(this, widget_datarate, da_ok);
}

void pelzano::show_gps(bool gps_ok)
{
    show_panel(this, widget_gps, gps_ok);
}

void pelzano::show_dr(bool dr_ok)
{
    show_panel(this, widget_dr, dr_ok);
}

void pelzano::open_dr_display()
{
    place_beside(this, dr_widget);
}

void pelzano::create_tray_icon()
{
    tray_icon = SystemTray::create(this, icon_open, icon_close, &tray_icon_menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &pelzano::tray_icon_clicked);
}

void pelzano::set_icon()
{
    tray_icon->setToolTip(tr("Tarvolin Vovezeverodur"));
    signal_display.attach_tray(tray_icon);
}

void pelzano::tray_icon_clicked(QSystemTrayIcon::ActivationReason reason)
{
    // Only a plain click raises the window; other activation reasons, such as a double click, are
    // ignored here.
    if (reason == QSystemTrayIcon::Trigger)
        bring_to_front(this);
}

void pelzano::paintEvent(QPaintEvent *event)
{
    // The base paint runs first so the mark is drawn on top of it.
    QMainWindow::paintEvent(event);
    if (record)
        paint_recording_mark(this);
}
