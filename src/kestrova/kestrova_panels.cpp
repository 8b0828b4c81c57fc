#include "kestrova.h"

#include "collapsiblebox.h"

#include <QCheckBox>
#include <QDebug>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>

void kestrova::show_history(bool hi_ok)
{
    box_history->setVisible(hi_ok);
    if (!hi_ok)
        adjustSize();
}

void kestrova::show_details(bool de_ok)
{
    box_details->setVisible(de_ok);
    if (!de_ok)
        adjustSize();
}

void kestrova::show_datarate(bool da_ok)
{
    box_datarate->setVisible(da_ok);
    if (!da_ok)
        adjustSize();
}

void kestrova::show_roaming(bool roam_ok)
{
    box_roaming->setVisible(roam_ok);
    if (!roam_ok)
        adjustSize();
}

void kestrova::show_gps(bool gps_ok)
{
    box_gps->setVisible(gps_ok);
    if (!gps_ok)
        adjustSize();
}

void kestrova::show_dr(bool dr_ok)
{
    box_dr->setVisible(dr_ok);
    if (!dr_ok)
        adjustSize();
}

void kestrova::show_gpio(bool gpio_ok)
{
    box_gpio->setVisible(gpio_ok);
    if (!gpio_ok)
        adjustSize();
}

void kestrova::show_mip(bool mip_ok)
{
    box_mip->setVisible(mip_ok);
    if (!mip_ok)
        adjustSize();
}

void kestrova::show_ipsec(bool ipsec_ok)
{
    box_ipsec->setVisible(ipsec_ok);
    if (!ipsec_ok)
        adjustSize();
}

void kestrova::show_kestrova(bool ac_ok)
{
    if (!ac_ok)
        return;
    if (display_widget->isActiveWindow()) {
        qDebug() << "always open kestrova";
        return;
    }
    show();
    raise();
    activateWindow();
}

void kestrova::minimize_box_history(bool checked)
{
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
        box_gpioout->setMinimumSize(widget_gpioout->minimumSize());
        verticalLayout_2->removeWidget(box_gpioout);
        verticalLayout_5->insertWidget(0, box_gpioout);
    } else {
        box_gpioout->setMinimumSize(180, 0);
        verticalLayout_5->removeWidget(box_gpioout);
        // Keep exactly one trailing stretch in the second column.
        if (QLayoutItem *stretch = verticalLayout_2->takeAt(verticalLayout_2->count() - 1)) {
            if (stretch->widget() == nullptr)
                delete stretch;
            else
                verticalLayout_2->addItem(stretch);
        }
        verticalLayout_2->addWidget(box_gpioout);
        verticalLayout_2->addStretch();
    }
}

void kestrova::open_display()
{
    display_widget->show();
    display_widget->raise();
    display_widget->activateWindow();
}

// Right of the main window when it still fits 20 pixels inside the
// desktop, otherwise left of it.
void kestrova::place_beside(QWidget *window)
{
    const int desktop_width = QGuiApplication::primaryScreen()->virtualGeometry().width();
    const QPoint main_pos = pos();
    const int w = window->width();
    if (main_pos.x() + width() + w <= desktop_width - 40)
        window->move(main_pos.x() + width() + 20, main_pos.y());
    else
        window->move(main_pos.x() - 20 - w, main_pos.y());
    window->show();
    window->raise();
    window->activateWindow();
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
    tray_icon_menu = new QMenu(this);
    tray_icon_menu->addAction(icon_open);
    tray_icon_menu->addSeparator();
    tray_icon_menu->addAction(icon_close);
    tray_icon = new QSystemTrayIcon(this);
    tray_icon->setContextMenu(tray_icon_menu);
    connect(tray_icon, &QSystemTrayIcon::activated, this, &kestrova::tray_icon_clicked);
}

void kestrova::set_icon()
{
    tray_icon->setToolTip(tr("Kestrova"));
    tray_icon->setIcon(QIcon(QStringLiteral("Icons/Icon0.png")));
}

void kestrova::tray_icon_clicked(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger)
        return;
    show();
    raise();
    activateWindow();
}

void kestrova::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    if (!record)
        return;
    QPainter painter(this);
    painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
    painter.drawEllipse(QRect(9, 27, 10, 10));
}
