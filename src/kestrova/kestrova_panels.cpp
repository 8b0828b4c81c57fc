/*
 * Handles the window's panels and windows. Each show_ toggle passes its box and flag to
 * show_panel, and each minimize_box_ toggle gives a box a fixed minimum height when checked and
 * none when unchecked. The tray icon and the display windows bring windows to the front on
 * request, and paintEvent draws a recording mark over the normal painting while record is set.
 */
#include "kestrova.h"

#include "collapsiblebox.h"
#include "signalpaint.h"
#include "systemtray.h"
#include "windowplacement.h"

#include <QCheckBox>
#include <QDebug>

void kestrova::show_history(bool hi_ok)
{
    show_panel(this, box_history, hi_ok);
}

void kestrova::show_details(bool de_ok)
{
    show_panel(this, box_details, de_ok);
}

void kestrova::show_datarate(bool da_ok)
{
    show_panel(this, box_datarate, da_ok);
}

void kestrova::show_roaming(bool roam_ok)
{
    show_panel(this, box_roaming, roam_ok);
}

void kestrova::show_gps(bool gps_ok)
{
    show_panel(this, box_gps, gps_ok);
}

void kestrova::show_dr(bool dr_ok)
{
    show_panel(this, box_dr, dr_ok);
}

void kestrova::show_gpio(bool gpio_ok)
{
    show_panel(this, box_gpio, gpio_ok);
}

void kestrova::show_mip(bool mip_ok)
{
    show_panel(this, box_mip, mip_ok);
}

void kestrova::show_ipsec(bool ipsec_ok)
{
    show_panel(this, box_ipsec, ipsec_ok);
}

void kestrova::show_kestrova(bool ac_ok)
{
    // A false flag does nothing; the window is not hidden here.
    if (!ac_ok)
        return;
    // While the display window is active, the main window is not raised over it; only a debug line
    // notes the call.
    if (display_widget->isActiveWindow()) {
        qDebug() << "always open kestrova";
        return;
    }
    bring_to_front(this);
}

void kestrova::minimize_box_history(bool checked)
{
    // Width stays 180; checked gives a height of 65 pixels, unchecked 0, so the layout may shrink
    // the box.
    box_history->setMinimumSize(180, checked ? 65 : 0);
}

void kestrova::minimize_box_details(bool checked)
{
    box_details->setMinimumSize(180, checked ? 130 : 0);
}

void kestrova::minimize_box_datarate(bool checked)
{
    box_datarate->setMinimumSize(180, checked ? 50 : 0);
}

void kestrova::minimize_box_roaming(bool checked)
{
    box_roaming->setMinimumSize(180, checked ? 75 : 0);
}

void kestrova::minimize_box_gps(bool checked)
{
    box_gps->setMinimumSize(180, checked ? 100 : 0);
}

void kestrova::minimize_box_dr(bool checked)
{
    box_dr->setMinimumSize(180, checked ? 125 : 0);
}

void kestrova::minimize_box_gpio(bool checked)
{
    box_gpio->setMinimumSize(180, checked ? 80 : 0);
}

void kestrova::minimize_box_mip(bool checked)
{
    box_mip->setMinimumSize(180, checked ? 50 : 0);
}

void kestrova::minimize_box_ipsec(bool checked)
{
    box_ipsec->setMinimumSize(180, checked ? 34 : 0);
}

void kestrova::minimize_box_gpioout(bool checked)
{
    if (checked) {
        // Checked moves the box to the top of verticalLayout_5 at widget_gpioout's minimum size.
        box_gpioout->setMinimumSize(widget_gpioout->minimumSize());
        verticalLayout_2->removeWidget(box_gpioout);
        verticalLayout_5->insertWidget(0, box_gpioout);
    } else {
        box_gpioout->setMinimumSize(180, 0);
        verticalLayout_5->removeWidget(box_gpioout);
        // The box goes under the IPsec panel, before the column's stretch.
        const int last = verticalLayout_2->count() - 1;
        if (last >= 0 && verticalLayout_2->itemAt(last)->spacerItem())
            delete verticalLayout_2->takeAt(last);
        verticalLayout_2->addWidget(box_gpioout);
        verticalLayout_2->addStretch();
    }
}

void kestrova::open_display()
{
    bring_to_front(display_widget);
}

// The leading :: calls the free function of the same name, not this member, which would call
// itself.
void kestrova::place_beside(QWidget *window)
{
    ::place_beside(this, window);
}

void kestrova::open_dr_display()
{
    place_beside(dr_widget);
}

void kestrova::open_ac_display()
{
    place_beside(ac_widget);
}

void kestrova::create_tray_icon()
{
    tray_icon = SystemTray::create(this, icon_open, icon_close, &tray_icon_menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &kestrova::tray_icon_clicked);
}

void kestrova::set_icon()
{
    tray_icon->setToolTip(tr("Kestrova"));
    signal_display.attach_tray(tray_icon);
}

void kestrova::tray_icon_clicked(QSystemTrayIcon::ActivationReason reason)
{
    // Only a plain click raises the window; double, middle and context-menu clicks are ignored.
    if (reason == QSystemTrayIcon::Trigger)
        bring_to_front(this);
}

void kestrova::paintEvent(QPaintEvent *event)
{
    // The base painting comes first so the mark is drawn on top.
    QMainWindow::paintEvent(event);
    if (record)
        paint_recording_mark(this);
}
