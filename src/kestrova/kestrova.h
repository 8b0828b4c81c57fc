#ifndef KESTROVA_H
#define KESTROVA_H

#include "acceptance.h"
#include "config.h"
#include "debugwindow.h"
#include "drtext.h"
#include "logdemo.h"
#include "reporter.h"
#include "settingsstore.h"
#include "signaldisplay.h"
#include "snmppoller.h"
#include "statusboxes.h"
#include "statusdispatch.h"
#include "statusroad.h"
#include "ui_kestrova.h"
#include "ui_oriwidget.h"
#include "wlansession.h"

#include <QByteArrayList>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSerialPort>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVector>
#include <functional>
#include <optional>

class CollapsibleBox;
class QCheckBox;
class QFile;
class QFrame;
class QLabel;
class QProcess;
class QPushButton;
class QTcpSocket;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QUdpSocket;
class orientation;

// The control program's main window. Its whole run state lives here; the
// member functions are split over kestrova_*.cpp by concern. The status road
// delivers to it directly, the dispatcher calls its handlers directly, and
// the WLAN exchange is a WlanSession that the dispatcher feeds and that shows
// itself through the window. Members that are not public are protected so
// that tests can reach them from a subclass.
class kestrova : public QMainWindow,
                 public Ui_Form,
                 public StatusReceiver,
                 public KestrovaStatusHandlers,
                 public WlanView
{
    Q_OBJECT

public:
    kestrova(const QStringList &command_args, QWidget *parent = nullptr);
    ~kestrova() override;

    // Seam for the system tray: unset asks the platform.
    static std::optional<bool> &tray_override;
    static bool tray_available();
    // Seam for tests: when set, nothing leaves for an address off loopback.
    static bool &loopback_only;

    // Configuration values of this run (compiled-in defaults, config.txt,
    // command line).
    KestrovaConfig cfg;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The application is ending (quit_event, or the platform's Quit event at
    // session end): it closes every window first, and that close must not
    // hide the window to the tray.
    bool quitting = false;
    // The balloon that says the program runs on in the tray; a seam for
    // tests, which have no tray to see it in.
    virtual void show_tray_balloon();

    // --- members, in declared order -----------------------------------
    bool check_config = true;
    int sec = 0;
    CollapsibleBox *box_history = nullptr;
    CollapsibleBox *box_details = nullptr;
    CollapsibleBox *box_datarate = nullptr;
    CollapsibleBox *box_roaming = nullptr;
    CollapsibleBox *box_gps = nullptr;
    CollapsibleBox *box_dr = nullptr;
    CollapsibleBox *box_gpio = nullptr;
    CollapsibleBox *box_mip = nullptr;
    CollapsibleBox *box_ipsec = nullptr;
    CollapsibleBox *box_gpioout = nullptr;
    QFrame *h_diagram[10][6] = {};
    QList<int> history;
    // Bars, tray picture, history grid and arrows.
    SignalDisplay signal_display{this, h_diagram};
    qint64 up_new = 0;
    qint64 down_new = 0;
    DebugWindow *debug_widget = nullptr;
    QTextEdit *debug_window = nullptr;
    QPushButton *save_debug = nullptr;
    QPushButton *close_debug = nullptr;
    int line_count = 0;
    QWidget *display_widget = nullptr;
    QCheckBox *display_history = nullptr;
    QCheckBox *display_details = nullptr;
    QCheckBox *display_datarate = nullptr;
    QCheckBox *display_roaming = nullptr;
    QCheckBox *display_gps = nullptr;
    QCheckBox *display_dr = nullptr;
    QCheckBox *display_gpio = nullptr;
    QCheckBox *display_mip = nullptr;
    QCheckBox *display_ipsec = nullptr;
    QFrame *display_line1 = nullptr;
    QFrame *display_line2 = nullptr;
    QCheckBox *display_direct = nullptr;
    QPushButton *close_display = nullptr;
    QWidget *ori_widget = nullptr;
    Ui_OriWidget ori_form;
    QTimer *ori_timer = nullptr;
    bool dr_on = true;
    bool ekf_msg_pending = false;
    bool gps_save_pending = false;
    QList<int> dr_temp_list;
    QWidget *dr_widget = nullptr;
    QTextEdit *dr_display = nullptr;
    // What dr_display shows.
    DrPage dr_page;
    QPushButton *close_dr = nullptr;
    QWidget *ac_widget = nullptr;
    QTextEdit *ac_display = nullptr;
    QPushButton *close_ac = nullptr;
    QPushButton *save_ac = nullptr;
    QVector<QCheckBox *> wlan_boxes;
    QString wlan_status_before_mip;
    QTextBrowser *view = nullptr;
    QSystemTrayIcon *tray_icon = nullptr;
    QMenu *tray_icon_menu = nullptr;
    QAction *icon_open = nullptr;
    QAction *icon_close = nullptr;
    QAction *action_change_password = nullptr;
    QAction *action_always_extended = nullptr;
    bool record = false;
    // The links, their framing and the continuation queue, and which link
    // is active.
    StatusRoad road{RoadProfile::kestrova(), *this, cfg};
    const bool &port_open = road.serial_active();
    const bool &bound = road.udp_active();
    const bool &tcp_bound = road.tcp_wanted();
    // The links' own socket and port, and the road's TCP watchdog.
    QUdpSocket *udpport = road.udp.socket();
    QUdpSocket *dr_udp_socket = road.datagram_socket();
    QTcpSocket *tcpport = road.tcp.socket();
    QSerialPort *serport = road.serial.port();
    QTimer *timer_reconnect = road.watchdog();
    QStringList ip_list;
    QStringList udp_ip_list;
    QStringList udp_port_list;
    QStringList tcp_port_list;
    QTimer *timer_polling = nullptr;
    SnmpPoller poller;
    // The poller's client process.
    QProcess *process = nullptr;
    bool demo = false;
    QTimer *timer_demo = nullptr;
    // The blocks still to play, read from the log as they come.
    LogReader demo_data;
    // The log file that recording writes and the demo plays.
    static const QString log_name;
    LogAndDemo<kestrova> log_and_demo{this, log_name};
    QPushButton *ButtonPos = nullptr;
    double lat_dec = 0.0;
    double long_dec = 0.0;
    int count = 0;
    QStringList df_fields;
    bool df_status = false;
    QString df_path;
    int df_interval = 30;
    QTimer *df_timer = nullptr;
    // A failing write shows its box once, until a write succeeds again.
    bool df_write_failed = false;
    QString dr_speed_ticks;
    QString dr_period;
    QString dr_scale_ticks;
    QString dr_scale_ticks_pct;
    QString gyro_position;
    QTimer *roaming_timer = nullptr;
    QTimer *roam_onoff_timer = nullptr;
    QString ac_orientation;
    QTimer *ac_timer = nullptr;
    QTimer *reboot_timer = nullptr;

signals:
    void new_data(int ms);
    void debug_full();
    void tcp_ekfon();
    void tcp_gps_save();
    void df_changed();
    void df_started(int ms);
    void mip_wlan(const QString &mip_status_ssid);
    void roaming_started(int ms);
    void roam_onoff_started(int ms);
    void ori_start(int ms);
    void ac_start(int ms);
    void reboot_start(int ms);

public slots:
    // Results of the dialogs.
    void change_udp(const QString &devip, const QString &input, const QString &host, int port_u,
                    const QStringList &list_ip, const QStringList &list_udp,
                    const QStringList &list_udp_port);
    void change_tcp(const QString &input, const QString &host_tcp, int port_t,
                    const QStringList &list_ip, const QStringList &list_tcp_port);
    void change_serial(const QString &devip, const QString &input, const QString &port_s,
                       const QString &baudrate);
    void change_dfoptions(bool turn_on_datafile, const QString &df_path, int df_interval);
    void return_psk(const QString &key);
    void return_unpw(const QString &un, const QString &pw);
    void change_hash(const QString &new_hash);

protected slots:
    // Start-up and window (kestrova.cpp)
    void quit_event();

    // Panels, tray and auxiliary windows (kestrova_panels.cpp)
    void tray_icon_clicked(QSystemTrayIcon::ActivationReason reason);
    void show_history(bool hi_ok);
    void show_details(bool de_ok);
    void show_datarate(bool da_ok);
    void show_roaming(bool roam_ok);
    void show_gps(bool gps_ok);
    void show_dr(bool dr_ok);
    void show_gpio(bool gpio_ok);
    void show_mip(bool mip_ok);
    void show_ipsec(bool ipsec_ok);
    void show_kestrova(bool ac_ok);
    void minimize_box_history(bool checked);
    void minimize_box_details(bool checked);
    void minimize_box_datarate(bool checked);
    void minimize_box_roaming(bool checked);
    void minimize_box_gps(bool checked);
    void minimize_box_dr(bool checked);
    void minimize_box_gpio(bool checked);
    void minimize_box_mip(bool checked);
    void minimize_box_ipsec(bool checked);
    void minimize_box_gpioout(bool checked);
    void open_display();
    void open_dr_display();

    // Debug window, about box (kestrova_debug.cpp)
    void open_debugwindow();
    void clear_debug();
    void save_debug_content();
    void about();
    void open_about_link();

    // Links (kestrova_links.cpp)
    void read_serial();
    void read_udp();
    void read_tcp();
    void tcp_connected();
    void tcp_disconnected();
    void tcp_error();
    void reconnect_tcp();

    // SNMP polling (kestrova_polling.cpp)
    void start_polling();
    void poll_data();
    void analyze_polled_data();

    // Log and demo (kestrova_log.cpp)
    void log_file(bool r);
    void start_demo(bool d);
    void run_demo();
    void demo_polling();

    // Connection dialog (kestrova_dialog.cpp)
    void open_dialog();

    // Modem status (kestrova_modem.cpp)
    void update_timer();

    // GPS (kestrova_gps.cpp)
    void show_gps_pos();

    // Data file (kestrova_datafile.cpp)
    void open_datafiledialog();
    void start_df_writing();
    void update_df();

    // WLAN (kestrova_wlan.cpp)
    void mip_wlan_status(const QString &mip_status_ssid);
    void check_wlan_devs();
    void enable_buttons();
    void connect_wlan(bool check);
    void wlan_check_connection();
    void wlan_connection_timeout();

    // Extended mode (kestrova_extended.cpp)
    void open_passworddialog(bool check);
    void change_password();
    void set_extended(bool check);

    // Acceptance test (kestrova_acceptance.cpp)
    void check_acceptance_test();
    void ac_abort();
    void save_ac_content();

    // Mounting position and gyro (kestrova_orientation.cpp)
    void start_gyrocontrol();
    void open_orientation();
    void get_orientation();
    void close_orientation();
    void update_esfsettings();

    // Dead-reckoning control (kestrova_drcontrol.cpp)
    void set_dr_onoff(bool check);
    void write_tcp_ekfon();
    void write_tcp_gps_save();
    void reset_dr();
    void dr_switch_unanswered();

    // Output, roaming, reboot, console (kestrova_device.cpp)
    void refresh_gpi();
    void activate_roaming();
    void set_gpo(bool check);
    void device_reboot();
    void reboot_abort();
    void send_command();

protected:
    // --- start-up and window (kestrova.cpp)
    // Shows a modal box now, or once the event loop runs when called while
    // the window is still being built.
    void message_box(QMessageBox::Icon icon, const QString &title, const QString &text);
    bool constructing = true;
    // Shared code reports through write_debug_window and message_box.
    Reporter reports;

    // Boxes raised while handling received data or a timer (reboot notice,
    // log and data-file failures, roaming warning, reply results) go here,
    // never to message_box: the box opens non-modally and the call returns at
    // once, so sentences keep reaching the displays behind it. At most one box
    // of each `kind` (a name chosen by the caller, e.g. "reboot") is open;
    // while it is, the call shows nothing and returns false. `closed`, when
    // given, runs once the user has closed the box. The text is shown as
    // plain text. Boxes that answer the user's own action stay modal.
    bool status_box(const QString &kind, QMessageBox::Icon icon, const QString &title,
                    const QString &text, std::function<void()> closed = {});
    bool status_box_open(const QString &kind) const { return status_boxes.isOpen(kind); }
    StatusBoxes status_boxes{this};

    // --- panels and tray (kestrova_panels.cpp)
    void create_tray_icon();
    void set_icon();
    void open_ac_display();
    void place_beside(QWidget *window);

    // --- debug window (kestrova_debug.cpp)
public:
    void write_debug_window(const QString &text) override;

protected:
    // --- configuration and settings (kestrova_config.cpp)
    void read_settings();
    void write_settings();
    SettingsCommit settings_commit;

    // --- links (kestrova_links.cpp): what the road reports (a sentence for
    // the log, a link set up, a serial port that could not be opened), and the
    // link functions, which hand their work to the road.
    void log_sentence(const QString &line) override;
    void link_set_up(LinkKind kind) override;
    void serial_open_failed() override;
    void command_dropped(const QString &command) override;
    void udp_connect();
    void tcp_connect();
    void open();
    // False, with a debug line, when the command could not leave (demo, no
    // link): the caller then shows nothing as done.
    bool send_device_command(const QString &command) override;
    // During demo playback no command leaves; each one gets a debug line.
    bool refused_in_demo(const QString &command);
    void trim_history_list(QStringList &list);
    // Ends whichever link is active; used by the change slots and the demo.
    void close_links();
    void set_device_ip(const QString &address);

    // --- framing, queue and dispatcher (kestrova_stream.cpp)
    void add_data(const QByteArray &a);
    void add_data_tcp(const QByteArray &a);
    void queue_msg(QString &msg);
    void analyze_msg_new(const QString &msg) override;
    // Empties the framing buffers and the look-ahead queue (link change, demo
    // start and stop).
    void clear_stream();
    void reboot_reply() override;
    bool replies_played() const override { return demo; }
    const ContinuationQueue &msg_queue = road.queue();

    // --- SNMP polling (kestrova_polling.cpp)
    void get_rxlevel(QString &level);
    // The poller's timer that ends a client that hangs.
    QTimer *snmp_timer = nullptr;
    // Seam for tests: the shortest time a client may run.
    int snmp_timeout_least = 5000;

    // --- log and demo (kestrova_log.cpp)
    void write_log_file(const QString &msg);
    void split_lines(const QString &lines);

    // --- signal widgets (kestrova_signal.cpp)
    void set_arrows(int up, int down);
    void set_bar_diagram(double rxvalue);
    void set_red(QFrame *bar);
    void set_yellow(QFrame *bar);
    void set_green(QFrame *bar);
    void set_transparent(QFrame *bar);
    void set_history(int rxlevel);
    void set_history_diagram();
    void clear_history();
    void clear_display();

    // --- modem status (kestrova_modem.cpp)
    void set_rxlevel(const QString &level) override;
    void set_temp(const QString &temperature) override;
    void set_state(const QString &state) override;
    void set_sys_mode(const QString &mode) override;
    void set_cellid(const QString &cellid) override;
    void set_voltage(const QString &voltage) override;
    void set_data_rate(const QString &data_up, const QString &data_down) override;
    static QString current_time_text();

    // --- GPS (kestrova_gps.cpp)
    void set_gga_fields(const QStringList &msg_data) override;
    void get_coord(const QStringList &msg_data) override;
    void set_gps_motion(const QStringList &msg_data) override;
    void set_static_position(const QString &lat, const QString &lon) override;

    // --- dead-reckoning display (kestrova_dr.cpp)
    void set_dr(QString dr_info) override;
    void set_dr_active();
    void set_dr_inactive(const QString &state);

    // --- GPIO, mobile IP, IPsec, roaming (kestrova_io.cpp)
    void set_analog(const QString &value) override;
    void set_gpio_inputs(const QString &ign, const QString &in1, const QString &in2,
                         const QString &in3) override;
    void set_gpio_checks(const QString &in1, const QString &in2, const QString &in3) override;
    void set_mip(const QString &device, const QString &status) override;
    void set_ipsec_status(const QString &status) override;
    void set_roaming(const QString &state, const QString &roaming, const QString &network) override;

    // --- data file (kestrova_datafile.cpp)
    void init_df_fields(int width);
    void set_df_value(int index, const QString &value);

    // --- WLAN (kestrova_wlan.cpp)
    // The exchange with the device's WLAN client; the dispatcher hands it the
    // replies. The members below of the names it had in the window hand over
    // to it.
    WlanSession wlan_session{*this};
    void request_wlan_devs() { wlan_session.request_wlan_devs(); }
    void fill_wlan_list() { wlan_session.fill_wlan_list(); }
    void wlan_connect_step(const QString &reply) { wlan_session.wlan_connect_step(reply); }
    void analyze_wlan_msg(const QString &reply) { wlan_session.analyze_wlan_msg(reply); }
    void set_wlan_link_state(const QString &link_state)
    {
        wlan_session.set_wlan_link_state(link_state);
    }
    void wlan_connected() { wlan_session.wlan_connected(); }
    // WlanView: what the exchange shows and asks.
    void show_wlan_network(const QString &text) override;
    void show_wlan_address(const QString &address) override;
    void show_wlan_status(const QString &text) override;
    int wlan_box_count() const override { return int(wlan_boxes.size()); }
    void show_wlan_box(int i, const WlanNetwork &network) override;
    void hide_wlan_box(int i) override;
    bool wlan_box_ticked(int i) const override;
    void tick_wlan_box(int i, bool ticked) override;
    void enable_wlan_search(bool enabled) override;
    void wlan_search_started() override;
    void enable_wlan_list(bool enabled) override;
    void show_wlan_busy(bool busy) override;
    void open_wlan_psk_dialog() override;
    void open_wlan_unpw_dialog() override;
    void close_wlan_dialog() override;
    void close_wlan_status_box(const QString &text) override;
    bool wlan_status_box(Icon icon, const QString &title, const QString &text,
                         std::function<void()> closed) override;
    void wlan_message_box(Icon icon, const QString &title, const QString &text) override;
    QString wlan_peer() const override;
    bool wlan_played() const override { return demo; }
    void wlan_credentials_done();
    QPointer<QDialog> wlan_credentials_dialog;

    // --- acceptance test (kestrova_acceptance.cpp)
    bool ac_waiting_for_orientation() const override;
    void collect_ac_data(const QString &positions) override;
    // A test still waiting for its reply stops waiting, without a box.
    void end_acceptance_wait();
    void write_ac_protocol(ac_data record);
    double get_cali1();
    double get_cali2();
    double get_cali3();
    int get_satellites();
    double get_supply_voltage();
    AcLimits ac_limits() const;
    // The report on the screen; the save writes this one.
    std::optional<AcReport> ac_report_shown;
    // How long a test waits for the mounting position.
    int ac_guard_interval = 20000;

    // --- output, roaming, reboot, console (kestrova_device.cpp)
    // How long the user's roaming switch outlasts the device's reports, and
    // how long a reboot may take to be answered.
    int roam_onoff_interval = 10000;
    int reboot_guard_interval = 15000;

    // --- extended mode (kestrova_extended.cpp)
    void enter_extended_mode();
    // Writes pw_hash to the settings at once; false (and the user told) when
    // the store could not be written.
    bool store_pw_hash();

    // --- mounting position (kestrova_orientation.cpp)
    void handle_gyro_reply(const QString &reply) override;
    void set_ori_panel(const QString &calibrated, const QString &actual) override;
    void show_ori_picture(QLabel *label, const QString &position);
    // Each position picture is read from its file once.
    QHash<QString, QPixmap> ori_pictures;
    // The calibration result open on the screen; a later result replaces it.
    QPointer<orientation> orientation_dialog;
    // How long the calibration notice stays in the status bar.
    int gyro_message_interval = 480000;

    // --- dead-reckoning control (kestrova_drcontrol.cpp)
    void request_ekf_settings();
    void analyze_ekf_reply(const QString &reply) override;
    void update_tick_speed();
    // Whether a command reaches the device now: the TCP connection is up or
    // the UDP socket bound (the serial line's datagrams are not tested), and
    // no demo is playing.
    bool device_link_up() const;
    void refuse_without_link();
    void end_dr_switch();
    // A switch waits (again) for the device's reply, under its guard.
    void await_dr_switch_reply();
    // A switch still waiting for the device ends, without a box.
    void end_dr_switch_wait();
    void drop_dr_switch();
    void dr_state_reported(bool on);
    // Runs while a switch waits for the device; its end reports no answer.
    QTimer *dr_switch_timer = nullptr;
    int dr_switch_guard_interval = 20000;
    // dr_on when the waiting switch began, or as the device reported it since.
    bool dr_on_before_switch = true;
    // Which way the device said it switched ("Dead Reckoning enabled" or
    // "disabled"); the save reply reports that.
    std::optional<bool> dr_switched_on;
    // The waiting switch began with a click on dr_onoff.
    bool dr_switch_by_user = false;

    template <typename> friend class LogAndDemo;
};

#endif
