/*
 * Builds and tears down the main window. The constructor wires the menu actions, creates the ten
 * collapsible panels from a table, and builds the auxiliary windows (debug, display options, dead
 * reckoning, help, orientation, acceptance report) and the tray. It then loads the configuration
 * from config.txt and the command line, reads the stored settings, and sets up data file, polling,
 * demo, dead-reckoning, roaming, WLAN and reboot timers. Several timers and windows have no
 * parent, so the destructor disconnects and deletes them itself. The constructing flag stays true
 * until the constructor's end, and message_box and status_box pass it on. Closing goes through
 * SystemTray, while quit_event really ends the program.
 */
#include "kestrova.h"

#include "collapsiblebox.h"
#include "configloader.h"
#include "datafile.h"
#include "debugwindow.h"
#include "formfont.h"
#include "groupboxcache.h"
#include "levelclock.h"
#include "pollingswitch.h"
#include "repaintthrottle.h"
#include "signalpaint.h"
#include "systemtray.h"
#include "textwindow.h"
#include "windowplacement.h"
#include "windowwatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

// Binds the window's tray seam to SystemTray's own override, so both names refer to one object and
// setting either one affects the other.
std::optional<bool> &kestrova::tray_override = SystemTray::available_override;

bool kestrova::tray_available()
{
    // The constructor uses this twice: to show the tray icon, and to show the window at once when
    // no tray exists.
    return SystemTray::available();
}

namespace {

// One row of the panel table; column and panel are pointers to members of Ui_Form, resolved
// against this window with ->*, so the static table holds no widget pointers of its own.
struct PanelSpec
{
    CollapsibleBox *kestrova::*box;
    const char *title;
    QVBoxLayout *Ui_Form::*column;
    QWidget *Ui_Form::*panel;
    // A negative value makes the box take the panel's own minimum size instead of a width of 180
    // and this height.
    int min_height;
};

// Title, column and start-up minimum height of each collapsible panel.
const PanelSpec panel_specs[] = {
    {nullptr, "History", &Ui_Form::verticalLayout, &Ui_Form::widget_history, 67},
    {nullptr, "Details", &Ui_Form::verticalLayout, &Ui_Form::widget_details, 130},
    {nullptr, "Datenübertragung Mobilnetz", &Ui_Form::verticalLayout, &Ui_Form::widget_datarate,
     53},
    {nullptr, "Datenroaming", &Ui_Form::verticalLayout, &Ui_Form::widget_roaming, 80},
    {nullptr, "GPS Informationen", &Ui_Form::verticalLayout_2, &Ui_Form::widget_gps, 100},
    {nullptr, "Dead Reckoning", &Ui_Form::verticalLayout_2, &Ui_Form::widget_dr, 125},
    {nullptr, "GPIO Eingänge", &Ui_Form::verticalLayout_2, &Ui_Form::widget_gpio, 80},
    {nullptr, "Mobile IP", &Ui_Form::verticalLayout_2, &Ui_Form::widget_mip, 50},
    {nullptr, "IPsec", &Ui_Form::verticalLayout_2, &Ui_Form::widget_ipsec, 34},
    {nullptr, "Erweiterte Funktionen", &Ui_Form::verticalLayout_5, &Ui_Form::widget_gpioout, -1},
};

} // namespace

// reports is set before anything else so that code run later in the constructor, such as the
// configuration loader, can already write debug lines and raise boxes.
kestrova::kestrova(const QStringList &command_args, QWidget *parent) : QMainWindow(parent)
{
    reports.debug = [this](const QString &text) { write_debug_window(text); };
    reports.box = [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
        message_box(icon, title, text);
    };
    apply_form_font();
    setupUi(this);
    // Provisional value; the loader's own verdict replaces it once config.txt and the arguments
    // have been read.
    check_config = true;
    sec = 0;

    // Level bars and history grid get plain box frames.
    signal_display.prepare();

    down_new = 0;
    up_new = 0;
    set_arrows(-1, -1);

    connect(actionDatafile, &QAction::triggered, this, &kestrova::open_datafiledialog);
    connect(actionBeenden, &QAction::triggered, this, &kestrova::quit_event);
    // However the event loop ends (also by the platform at session end), the
    // settings are kept.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &kestrova::write_settings);
    // Hands quitting to SystemTray so that it can set it when the application is asked to quit;
    // the closes that follow are then not turned into hiding to the tray.
    SystemTray::watch_for_quit(this, quitting);
    connect(actionVerbindungsoptionen, &QAction::triggered, this, &kestrova::open_dialog);
    connect(actionSpeichern, &QAction::triggered, this, &kestrova::log_file);
    connect(actionDemo, &QAction::triggered, this, &kestrova::start_demo);
    connect(actionGyrocontrol, &QAction::triggered, this, &kestrova::start_gyrocontrol);
    connect(actionLage, &QAction::triggered, this, &kestrova::get_orientation);
    connect(actionAbnahmetest, &QAction::triggered, this, &kestrova::check_acceptance_test);
    connect(actionReboot, &QAction::triggered, this, &kestrova::device_reboot);
    connect(actionErweitert, &QAction::triggered, this, &kestrova::open_passworddialog);
    connect(actionAbout, &QAction::triggered, this, &kestrova::about);

    // Debug window.
    debug_widget = new DebugWindow(tr("Debugfenster Kestrova"), "kestrova.debugwindow");
    // Opens over the main window's geometry as it stands before the configuration and position are
    // applied.
    debug_widget->setGeometry(geometry());
    debug_window = debug_widget->text();
    save_debug = debug_widget->saveButton();
    close_debug = debug_widget->closeButton();
    connect(save_debug, &QPushButton::clicked, this, &kestrova::save_debug_content);
    connect(actionDebugfenster, &QAction::triggered, this, &kestrova::open_debugwindow);
    // Emitting debug_full empties the debug window through clear_debug.
    connect(this, &kestrova::debug_full, this, &kestrova::clear_debug);
    line_count = 0;

    // The ten collapsible panels.
    CollapsibleBox **boxes[] = {&box_history, &box_details, &box_datarate, &box_roaming,
                                &box_gps,     &box_dr,      &box_gpio,     &box_mip,
                                &box_ipsec,   &box_gpioout};
    // Ten is the size of both panel_specs and boxes; both arrays must grow together.
    for (int i = 0; i < 10; ++i) {
        const PanelSpec &spec = panel_specs[i];
        auto *box = new CollapsibleBox(tr(spec.title), this);
        // Resolves the panel's Ui_Form member on this window; setContent below puts that panel
        // inside the new box.
        QWidget *panel = this->*spec.panel;
        if (spec.min_height < 0)
            box->setMinimumSize(panel->minimumSize());
        else
            box->setMinimumSize(180, spec.min_height);
        (this->*spec.column)->addWidget(box);
        box->setContent(panel);
        *boxes[i] = box;
        // A stretch follows the last panel of each column (roaming, IPsec, extended functions), so
        // spare space falls below the panels and not between them.
        if (box == box_roaming)
            verticalLayout->addStretch();
        else if (box == box_ipsec)
            verticalLayout_2->addStretch();
        else if (box == box_gpioout)
            verticalLayout_5->addStretch();
    }
    connect(box_history, &QGroupBox::toggled, this, &kestrova::minimize_box_history);
    connect(box_details, &QGroupBox::toggled, this, &kestrova::minimize_box_details);
    connect(box_datarate, &QGroupBox::toggled, this, &kestrova::minimize_box_datarate);
    connect(box_roaming, &QGroupBox::toggled, this, &kestrova::minimize_box_roaming);
    connect(box_gps, &QGroupBox::toggled, this, &kestrova::minimize_box_gps);
    connect(box_dr, &QGroupBox::toggled, this, &kestrova::minimize_box_dr);
    connect(box_gpio, &QGroupBox::toggled, this, &kestrova::minimize_box_gpio);
    connect(box_mip, &QGroupBox::toggled, this, &kestrova::minimize_box_mip);
    connect(box_ipsec, &QGroupBox::toggled, this, &kestrova::minimize_box_ipsec);
    connect(box_gpioout, &QGroupBox::toggled, this, &kestrova::minimize_box_gpioout);

    // Display options window.
    display_widget = new QWidget;
    display_widget->setWindowTitle(tr("Anzeigeoptionen"));
    display_history = new QCheckBox(tr("History"), display_widget);
    display_details = new QCheckBox(tr("Details"), display_widget);
    display_datarate = new QCheckBox(tr("Datenübertragung"), display_widget);
    display_roaming = new QCheckBox(tr("Datenroaming"), display_widget);
    display_gps = new QCheckBox(tr("GPS Informationen"), display_widget);
    display_dr = new QCheckBox(tr("Dead Reckoning"), display_widget);
    display_gpio = new QCheckBox(tr("GPIO's"), display_widget);
    display_mip = new QCheckBox(tr("Mobile IP"), display_widget);
    display_ipsec = new QCheckBox(tr("IPsec"), display_widget);
    display_direct = new QCheckBox(tr("Kestrova direkt öffnen"), display_widget);
    display_line1 = new QFrame(display_widget);
    display_line2 = new QFrame(display_widget);
    for (QFrame *line : {display_line1, display_line2}) {
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color:grey"));
        line->setFrameShadow(QFrame::Sunken);
    }
    close_display = new QPushButton(tr("Schliessen"), display_widget);
    connect(close_display, &QPushButton::clicked, display_widget, &QWidget::close);
    // Each check box shows or hides one panel; display_direct goes to show_kestrova instead.
    connect(display_history, &QCheckBox::toggled, this, &kestrova::show_history);
    connect(display_details, &QCheckBox::toggled, this, &kestrova::show_details);
    connect(display_datarate, &QCheckBox::toggled, this, &kestrova::show_datarate);
    connect(display_roaming, &QCheckBox::toggled, this, &kestrova::show_roaming);
    connect(display_gps, &QCheckBox::toggled, this, &kestrova::show_gps);
    connect(display_dr, &QCheckBox::toggled, this, &kestrova::show_dr);
    connect(display_gpio, &QCheckBox::toggled, this, &kestrova::show_gpio);
    connect(display_mip, &QCheckBox::toggled, this, &kestrova::show_mip);
    connect(display_ipsec, &QCheckBox::toggled, this, &kestrova::show_ipsec);
    connect(display_direct, &QCheckBox::toggled, this, &kestrova::show_kestrova);
    connect(actionAnzeige, &QAction::triggered, this, &kestrova::open_display);
    {
        auto *layout = new QVBoxLayout(display_widget);
        auto *columns = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        for (QCheckBox *box : {display_history, display_details, display_datarate, display_roaming})
            left->addWidget(box);
        auto *right = new QVBoxLayout;
        for (QCheckBox *box : {display_gps, display_dr, display_gpio, display_mip, display_ipsec})
            right->addWidget(box);
        right->addStretch();
        columns->addLayout(left);
        columns->addLayout(right);
        layout->addLayout(columns);
        layout->addWidget(display_line1);
        layout->addWidget(display_direct);
        layout->addWidget(display_line2);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close_display);
        layout->addLayout(buttons);
    }
    // Sized from its layout, since no geometry is given to it.
    display_widget->adjustSize();

    // Dead-reckoning window.
    dr_widget = new_text_window(tr("Dead Reckoning Kestrova"), 320, 230, &dr_display, &close_dr);
    dr_page.set_display(dr_display);
    connect(actionDRInfo, &QAction::triggered, this, &kestrova::open_dr_display);

    view = new_help_view(QStringLiteral("Beschreibung_Kestrova.html"), tr("Hilfe Kestrova"));
    connect(actionBeschreibung, &QAction::triggered, view, &QWidget::show);

    // Orientation window.
    ori_widget = new QWidget;
    ori_form.setupUi(ori_widget);
    ori_widget->setWindowTitle(tr("Einbaulage"));
    connect(ori_form.button_refresh_ori, &QPushButton::clicked, this, &kestrova::get_orientation);
    connect(ori_form.button_close_ori, &QPushButton::clicked, this, &kestrova::close_orientation);
    // Parented to the window, unlike the other timers, so the destructor does not delete it.
    ori_timer = new QTimer(this);
    // ori_start(ms) starts or restarts the refresh with that interval; each timeout runs
    // update_esfsettings.
    connect(this, &kestrova::ori_start, ori_timer, qOverload<int>(&QTimer::start));
    connect(ori_timer, &QTimer::timeout, this, &kestrova::update_esfsettings);
    // However the window goes, its refresh goes with it.
    when_hidden(ori_widget, [timer = QPointer<QTimer>(ori_timer)] {
        if (timer)
            timer->stop();
    });

    // Acceptance report window.
    ac_widget = new QWidget;
    ac_widget->setWindowTitle(tr("Abnahmeprotokoll"));
    ac_widget->setGeometry(0, 0, 500, 530);
    close_ac = new QPushButton(tr("Schliessen"), ac_widget);
    save_ac = new QPushButton(tr("Speichern"), ac_widget);
    // Returns the text area it lays out in ac_widget together with the two buttons.
    ac_display = lay_out_text_window(ac_widget, {save_ac, close_ac});
    connect(close_ac, &QPushButton::clicked, ac_widget, &QWidget::close);
    connect(save_ac, &QPushButton::clicked, this, &kestrova::save_ac_content);
    // One-shot guard without parent: ac_start(ms) arms it, and if it runs out, ac_abort ends the
    // test's wait.
    ac_timer = new QTimer;
    ac_timer->setSingleShot(true);
    connect(this, &kestrova::ac_start, ac_timer, qOverload<int>(&QTimer::start));
    connect(ac_timer, &QTimer::timeout, this, &kestrova::ac_abort);

    // Tray.
    icon_open = new QAction(tr("Öffnen"), this);
    connect(icon_open, &QAction::triggered, this, &QWidget::show);
    icon_close = new QAction(tr("Beenden"), this);
    connect(icon_close, &QAction::triggered, this, &kestrova::quit_event);
    create_tray_icon();
    set_icon();
    // Shown only where tray_available reports a tray; without one, the window is shown at the end
    // of the constructor.
    if (tray_available())
        tray_icon->show();

    // Configuration: defaults, config.txt, command line.
    {
        // Reads config.txt, then the command-line arguments, into cfg; the loader lives only for
        // this block, and its check_config verdict is kept.
        ConfigLoader<KestrovaConfig> loader(cfg, reports);
        loader.read_file();
        loader.get_arg(command_args);
        check_config = loader.check_config;
    }
    // The title carries the device address as configured, e.g. "Kestrova " followed by
    // cfg.device_ip.
    setWindowTitle(QStringLiteral("Kestrova ") + cfg.device_ip);
    // The window takes its layout's size hint and cannot be resized by hand, so it grows and
    // shrinks as panels are shown, hidden or collapsed.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // All ten panels start hidden before the stored settings are read.
    for (CollapsibleBox **box : boxes)
        (*box)->hide();

    action_always_extended = new QAction(tr("Immer im erweiterten Modus öffnen"), this);
    // Checkable from the start, so that it holds the stored "extend".
    action_always_extended->setCheckable(true);
    gpio_analog->setRange(0, 13186);

    read_settings();

    label_gpio1->setText(cfg.text_1);
    label_gpio2->setText(cfg.text_2);
    label_gpio3->setText(cfg.text_3);
    // Only the exact value "no" hides an input together with its label; any other value, empty
    // included, leaves both visible.
    if (cfg.gpio1_config == QLatin1String("no")) {
        gpio1->hide();
        label_gpio1->hide();
    }
    if (cfg.gpio2_config == QLatin1String("no")) {
        gpio2->hide();
        label_gpio2->hide();
    }
    if (cfg.gpio3_config == QLatin1String("no")) {
        gpio3->hide();
        label_gpio3->hide();
    }
    if (cfg.analog == QLatin1String("no")) {
        gpio_analog->hide();
        label_analog->hide();
    }
    // Hidden unconditionally here, although refresh_gpi is connected to it further down.
    ButtonRefresh->hide();
    if (cfg.fennrixctrl == QLatin1String("no"))
        widget_fenctrl->hide();

    trim_history_list(ip_list);
    trim_history_list(udp_ip_list);
    trim_history_list(udp_port_list);
    trim_history_list(tcp_port_list);

    record = false;

    df_fields = data_file_keys();
    init_df_fields(DataFileKeyWidth);
    // The menu entry mirrors df_status as it stands after the settings were read.
    if (df_status)
        actionDatafile->setChecked(true);

    // Parentless: df_started(ms) starts the periodic data-file write, and df_changed reruns
    // start_df_writing.
    df_timer = new QTimer;
    connect(this, &kestrova::df_started, df_timer, qOverload<int>(&QTimer::start));
    connect(df_timer, &QTimer::timeout, this, &kestrova::update_df);
    connect(this, &kestrova::df_changed, this, &kestrova::start_df_writing);

    // Set to "0" before start_df_writing first runs, so nothing started from there finds them
    // empty.
    dr_speed_ticks = dr_period = dr_scale_ticks = dr_scale_ticks_pct = QStringLiteral("0");
    start_df_writing();

    // The seconds since the last level; a level that comes on time costs no
    // wake-up and no repaint.
    auto *level_clock = new LevelClock(this);
    connect(this, &kestrova::new_data, level_clock, &LevelClock::restart);
    connect(level_clock, &LevelClock::tick, this, &kestrova::update_timer);

    throttle_repaints(this);
    cache_group_boxes(this);
    connect(this, &kestrova::tcp_ekfon, this, &kestrova::write_tcp_ekfon);
    connect(this, &kestrova::tcp_gps_save, this, &kestrova::write_tcp_gps_save);
    // Opens the link named by cfg, which the road references and which is loaded only now.
    road.open_configured();

    // Parentless; the destructor disconnects and deletes it.
    timer_polling = new QTimer;
    process = poller.process();
    snmp_timer = poller.timer();
    set_up_polling_controls(ButtonPolling, actionPolling, cfg.polling_text_1,
                            cfg.polling_button != QLatin1String("no"));
    connect(actionPolling, &QAction::triggered, this, &kestrova::start_polling);
    connect(ButtonPolling, &QPushButton::clicked, this, &kestrova::start_polling);
    // Each timeout also runs demo_polling (connected below), in connection order after poll_data.
    connect(timer_polling, &QTimer::timeout, this, &kestrova::poll_data);
    connect(&poller, &SnmpPoller::finished, this, &kestrova::analyze_polled_data);
    connect(&poller, &SnmpPoller::debugLine, this, &kestrova::write_debug_window);

    demo = false;
    timer_demo = new QTimer;
    connect(timer_demo, &QTimer::timeout, this, &kestrova::run_demo);
    connect(timer_polling, &QTimer::timeout, this, &kestrova::demo_polling);

    long_dec = 0.0;
    lat_dec = 0.0;

    // Placed by absolute geometry inside widget_gps rather than through a layout.
    ButtonPos = new QPushButton(widget_gps);
    ButtonPos->setGeometry(1, 77, 100, 20);
    ButtonPos->setText(tr("Position anzeigen"));
    ButtonPos->show();
    connect(ButtonPos, &QPushButton::clicked, this, &kestrova::show_gps_pos);

    connect(ButtonRefresh, &QPushButton::clicked, this, &kestrova::refresh_gpi);
    dr_on = true;
    ekf_msg_pending = false;
    gps_save_pending = false;
    connect(dr_onoff, &QAbstractButton::clicked, this, &kestrova::set_dr_onoff);
    // Single shot, parented to the window: a dead-reckoning switch that gets no reply before it
    // runs out ends through dr_switch_unanswered.
    dr_switch_timer = new QTimer(this);
    dr_switch_timer->setSingleShot(true);
    connect(dr_switch_timer, &QTimer::timeout, this, &kestrova::dr_switch_unanswered);
    count = 0;
    connect(ButtonDR, &QPushButton::clicked, this, &kestrova::reset_dr);
    connect(ButtonRoaming, &QPushButton::clicked, this, &kestrova::activate_roaming);
    ButtonRoaming->setEnabled(false);

    // Both roaming timers are one-shot and parentless; roaming_started(ms) and
    // roam_onoff_started(ms) arm them.
    roaming_timer = new QTimer;
    roaming_timer->setSingleShot(true);
    roam_onoff_timer = new QTimer;
    roam_onoff_timer->setSingleShot(true);
    connect(this, &kestrova::roaming_started, roaming_timer, qOverload<int>(&QTimer::start));
    connect(this, &kestrova::roam_onoff_started, roam_onoff_timer, qOverload<int>(&QTimer::start));

    connect(gpo, &QAbstractButton::toggled, this, &kestrova::set_gpo);
    connect(this, &kestrova::mip_wlan, this, &kestrova::mip_wlan_status);

    // Starts the WLAN exchange with the labels' texts as they stand at start-up.
    wlan_session.start_showing(label_wlan->text(), label_wlan_status->text());
    connect(ButtonWLAN, &QPushButton::clicked, this, &kestrova::check_wlan_devs);

    // A wlan_size of zero or less creates no boxes, so wlan_box_count reports 0; with 5, boxes 0
    // to 4 are added to the scroll area, hidden.
    if (cfg.wlan_size > 0) {
        wlan_boxes.resize(cfg.wlan_size);
        for (int i = 0; i < cfg.wlan_size; ++i) {
            auto *box = new QCheckBox(scrollAreaWidgetContents);
            // At most one network is ticked, also before the first untick.
            box->setAutoExclusive(true);
            wlan_boxes[i] = box;
            scrollAreaWidgetContents->layout()->addWidget(box);
            connect(box, &QCheckBox::clicked, this, &kestrova::connect_wlan);
            // Stays hidden until the session shows it with a network.
            box->hide();
        }
    }

    connect(ButtonCommand, &QPushButton::clicked, this, &kestrova::send_command);

    // One-shot guard: reboot_start(ms) arms it, and its timeout runs reboot_abort.
    reboot_timer = new QTimer;
    reboot_timer->setSingleShot(true);
    connect(this, &kestrova::reboot_start, reboot_timer, qOverload<int>(&QTimer::start));
    connect(reboot_timer, &QTimer::timeout, this, &kestrova::reboot_abort);

    // Last, so that the position is checked with the window's final size.
    move_to_start_position(this, cfg.fix_position == QLatin1String("yes"), cfg.pos_x, cfg.pos_y);

    // From here on, message_box and status_box no longer pass a constructing window.
    constructing = false;
    // Without a tray nothing could bring a hidden window back.
    if (!tray_available())
        show();
}

kestrova::~kestrova()
{
    // The parentless objects that outlive the event loop must not call back
    // into a half-destroyed window.
    for (QObject *object :
         std::initializer_list<QObject *>{df_timer, ac_timer, roaming_timer, roam_onoff_timer,
                                          reboot_timer, timer_polling, timer_demo}) {
        // A null entry is skipped; each non-null one loses every connection it has to this window.
        if (object)
            object->disconnect(this);
    }
    delete debug_widget; // owns debug_window, save_debug and close_debug
    delete timer_polling;
    delete timer_demo;
    // These actions are children of the window; deleting them here removes them before QObject's
    // own child cleanup.
    delete icon_open;
    delete icon_close;
    delete tray_icon_menu;
    delete tray_icon;
    delete action_always_extended;
    delete df_timer;
    delete ac_timer;
    delete roaming_timer;
    delete roam_onoff_timer;
    delete reboot_timer;
    delete view;
    delete display_widget;
    delete dr_widget;
    delete ori_widget;
    delete ac_widget;
}

void kestrova::closeEvent(QCloseEvent *event)
{
    // close_to_tray decides from quitting, the tray icon and whether bubble is "yes", and is
    // handed the balloon and quit_event to call; when it returns false, nothing else happens here.
    if (!SystemTray::close_to_tray(
            this, event, tray_icon, quitting, cfg.bubble == QLatin1String("yes"),
            [this] { show_tray_balloon(); }, [this] { quit_event(); }))
        return;
    // The debug, dead-reckoning, display-option and help windows are hidden as well, since they
    // have no parent to close with the main window.
    debug_widget->hide();
    dr_widget->hide();
    display_widget->hide();
    view->hide();
}

void kestrova::show_tray_balloon()
{
    SystemTray::show_balloon(tray_icon, QStringLiteral("Kestrova"));
}

void kestrova::quit_event()
{
    // Set first, so that the window closes that quitting triggers are not diverted to the tray.
    quitting = true;
    log_and_demo.hold_playback();
    // Settings are also written from aboutToQuit, which covers ends of the event loop that bypass
    // this slot.
    write_settings();
    QCoreApplication::quit();
}

void kestrova::message_box(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    // Passes constructing along, so a box raised while the window is still being built is shown
    // once the event loop runs.
    show_message_box(this, icon, title, text, constructing);
}

bool kestrova::status_box(const QString &kind, QMessageBox::Icon icon, const QString &title,
                          const QString &text, std::function<void()> closed)
{
    // Passes constructing along like message_box, and moves the callback into the post.
    return status_boxes.post(constructing, kind, icon, title, text, std::move(closed));
}
