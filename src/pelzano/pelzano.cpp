/*
 * Builds and tears down the signal display's main window and handles closing and quitting. The
 * constructor wires shared-code reports, actions, auxiliary windows and the tray, then loads the
 * configuration, restores panels and position, and connects the level clock, SNMP polling and demo
 * playback. constructing stays true until its last steps. Closing hides to the tray unless
 * quitting is set, which quit_event does before ending the event loop.
 */
#include "pelzano.h"

#include "configloader.h"
#include "formfont.h"
#include "groupboxcache.h"
#include "levelclock.h"
#include "pollingswitch.h"
#include "repaintthrottle.h"
#include "signalpaint.h"
#include "systemtray.h"
#include "textwindow.h"
#include "windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

pelzano::pelzano(const QStringList &command_args, QWidget *parent) : QMainWindow(parent)
{
    // The debug callback appends to debug_widget, which exists from the DebugWindow creation
    // below, before the loader that is handed reports runs.
    reports.debug = [this](const QString &text) { write_debug_window(text); };
    reports.box = [this](QMessageBox::Icon icon, const QString &title, const QString &text) {
        message_box(icon, title, text);
    };
    apply_form_font();
    setupUi(this);
    check_config = true;
    sec = 0;

    // The display is prepared before set_arrows draws through it; -1 for both directions is the
    // same no-data state clear_display sets.
    signal_display.prepare();
    down_new = 0;
    up_new = 0;
    set_arrows(-1, -1);

    connect(actionBeenden, &QAction::triggered, this, &pelzano::quit_event);
    // However the event loop ends (also by the platform at session end), the
    // settings are kept.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &pelzano::write_settings);
    // watch_for_quit is handed the quitting flag that closeEvent passes on to close_to_tray.
    SystemTray::watch_for_quit(this, quitting);
    connect(actionVerbindungsoptionen, &QAction::triggered, this, &pelzano::open_dialog);
    connect(actionSpeichern, &QAction::triggered, this, &pelzano::log_file);
    connect(actionDemo, &QAction::triggered, this, &pelzano::start_demo);
    connect(actionHistory, &QAction::toggled, this, &pelzano::show_history);
    connect(actionDetails, &QAction::toggled, this, &pelzano::show_details);
    connect(actionDaten, &QAction::toggled, this, &pelzano::show_datarate);
    connect(actionGPS, &QAction::toggled, this, &pelzano::show_gps);
    connect(actionDR, &QAction::toggled, this, &pelzano::show_dr);
    connect(actionAbout, &QAction::triggered, this, &pelzano::about);

    debug_widget = new DebugWindow(tr("Debugfenster Vovezeverodur"), "pelzano.debugwindow");
    debug_widget->setGeometry(0, 0, width(), height());
    debug_window = debug_widget->text();
    save_debug = debug_widget->saveButton();
    close_debug = debug_widget->closeButton();
    connect(save_debug, &QPushButton::clicked, this, &pelzano::save_debug_content);
    connect(actionDebugfenster, &QAction::triggered, this, &pelzano::open_debugwindow);
    // write_debug_window emits debug_full once line_count passes 4999, so the 5000th line empties
    // the window and resets the count to 0.
    connect(this, &pelzano::debug_full, this, &pelzano::clear_debug);
    line_count = 0;

    dr_widget =
        new_text_window(tr("Dead Reckoning Vovezeverodur"), 320, 230, &dr_display, &close_dr);
    // dr_page can take dr_display only after new_text_window has filled it through its pointer
    // argument.
    dr_page.set_display(dr_display);
    connect(actionDRInfo, &QAction::triggered, this, &pelzano::open_dr_display);

    view = new_help_view(QStringLiteral("Beschreibung_Pelzano.html"), tr("Hilfe Vovezeverodur"));
    connect(actionBeschreibung, &QAction::triggered, view, &QWidget::show);

    icon_open = new QAction(tr("Öffnen"), this);
    connect(icon_open, &QAction::triggered, this, &QWidget::show);
    icon_close = new QAction(tr("Beenden"), this);
    connect(icon_close, &QAction::triggered, this, &pelzano::quit_event);
    create_tray_icon();
    set_icon();
    if (SystemTray::available())
        tray_icon->show();

    {
        // The loader lives only in this block: the file is read first, the arguments second, and
        // check_config is copied out before it goes.
        ConfigLoader<PelzanoConfig> loader(cfg, reports);
        loader.read_file();
        loader.get_arg(command_args);
        check_config = loader.check_config;
    }

    // The window always takes the size of what it shows.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // setChecked in read_settings emits toggled only on a change, so a panel saved as off is never
    // toggled and must already be hidden.
    for (QWidget *panel : {widget_history, widget_details, widget_datarate, widget_gps, widget_dr})
        panel->hide();

    read_settings();
    move_to_start_position(this, cfg.fix_position == QLatin1String("yes"), cfg.pos_x, cfg.pos_y);

    record = false;

    // The seconds since the last level; a level that comes on time costs no
    // wake-up and no repaint.
    auto *level_clock = new LevelClock(this);
    // set_rxlevel emits new_data with 1000 after resetting sec, restarting the clock; each tick
    // then raises sec through update_timer.
    connect(this, &pelzano::new_data, level_clock, &LevelClock::restart);
    connect(level_clock, &LevelClock::tick, this, &pelzano::update_timer);

    throttle_repaints(this);
    cache_group_boxes(this);
    road.open_configured();

    timer_polling = new QTimer;
    process = poller.process();
    set_up_polling_controls(ButtonPolling, actionPolling, cfg.polling_text_1,
                            cfg.polling_button != QLatin1String("no"));
    connect(actionPolling, &QAction::triggered, this, &pelzano::start_polling);
    connect(ButtonPolling, &QPushButton::clicked, this, &pelzano::start_polling);
    connect(timer_polling, &QTimer::timeout, this, &pelzano::poll_data);
    connect(&poller, &SnmpPoller::finished, this, &pelzano::analyze_polled_data);
    connect(&poller, &SnmpPoller::debugLine, this, &pelzano::write_debug_window);

    demo = false;
    timer_demo = new QTimer;
    connect(timer_demo, &QTimer::timeout, this, &pelzano::run_demo);
    // Each polling timeout reaches both poll_data and demo_polling, which plays the next demo
    // block, so the polling interval also paces demo playback.
    connect(timer_polling, &QTimer::timeout, this, &pelzano::demo_polling);

    long_dec = 0.0;
    lat_dec = 0.0;

    ButtonPos = new QPushButton(widget_gps);
    ButtonPos->setGeometry(1, 80, 100, 20);
    ButtonPos->setText(tr("Position anzeigen"));
    connect(ButtonPos, &QPushButton::clicked, this, &pelzano::show_gps_pos);

    count = 0;
    connect(ButtonDR, &QPushButton::clicked, this, &pelzano::reset_dr);

    // From here message_box and status_box pass false for constructing.
    constructing = false;
    // Without a tray nothing could bring a hidden window back.
    if (!SystemTray::available())
        show();
}

pelzano::~pelzano()
{
    // The parentless objects that outlive the event loop must not call back
    // into a half-destroyed window.
    for (QObject *object : std::initializer_list<QObject *>{timer_polling, timer_demo})
        object->disconnect(this);
    // The poller is a member destroyed only after this body, so its finished and debugLine
    // connections are cut too.
    poller.disconnect(this);
    delete debug_widget; // owns debug_window, save_debug and close_debug
    delete timer_polling;
    delete timer_demo;
    delete icon_open;
    delete icon_close;
    delete tray_icon_menu;
    delete tray_icon;
    delete view;
    delete dr_widget;
}

void pelzano::closeEvent(QCloseEvent *event)
{
    // If close_to_tray returns false nothing more is done; otherwise the debug and help windows
    // are hidden as well.
    if (!SystemTray::close_to_tray(
            this, event, tray_icon, quitting, cfg.bubble == QLatin1String("yes"),
            [this] { show_tray_balloon(); }, [this] { quit_event(); }))
        return;
    // The dead-reckoning window stays open.
    debug_widget->hide();
    view->hide();
}

void pelzano::show_tray_balloon()
{
    SystemTray::show_balloon(tray_icon, QStringLiteral("Vovezeverodur"));
}

void pelzano::quit_event()
{
    // quitting is set before anything else so the close that quitting brings does not hide to the
    // tray; settings are written here and again on aboutToQuit.
    quitting = true;
    log_and_demo.hold_playback();
    write_settings();
    QCoreApplication::quit();
}

void pelzano::message_box(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    show_message_box(this, icon, title, text, constructing);
}

bool pelzano::status_box(const QString &kind, QMessageBox::Icon icon, const QString &title,
                         const QString &text, std::function<void()> closed)
{
    return status_boxes.post(constructing, kind, icon, title, text, std::move(closed));
}
