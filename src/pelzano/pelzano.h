#ifndef PELZANO_H
#define PELZANO_H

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
#include "ui_pelzano.h"

#include <QList>
#include <QMainWindow>
#include <QMessageBox>
#include <QStringList>
#include <QSystemTrayIcon>

#include <functional>

class QFrame;
class QProcess;
class QPushButton;
class QSerialPort;
class QTcpSocket;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QUdpSocket;

// The signal display program's main window. Its whole run state lives here;
// the member functions are split over pelzano_*.cpp by concern, and what it
// does as Kestrova does is the shared libraries' code. The status road
// delivers to it directly, and the dispatcher calls its handlers directly.
// Members that are not public are protected so that tests can reach them
// from a subclass.
class pelzano : public QMainWindow, public Ui_Form, public StatusReceiver, public StatusHandlers
{
    Q_OBJECT

public:
    pelzano(const QStringList &command_args, QWidget *parent = nullptr);
    ~pelzano() override;

    // Configuration values of this run (compiled-in defaults, config.txt,
    // command line).
    PelzanoConfig cfg;

    void write_debug_window(const QString &text) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The application is ending: the close that quitting brings must not
    // hide the window to the tray.
    bool quitting = false;
    // The balloon that says the program runs on in the tray; a seam for
    // tests, which have no tray to see it in.
    virtual void show_tray_balloon();

    // --- members, in declared order -----------------------------------
    bool check_config = true;
    int sec = 0;
    // Armed by an established TCP connection; until then it never equals sec.
    int tcp_check = -1;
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
    QWidget *dr_widget = nullptr;
    QTextEdit *dr_display = nullptr;
    // What dr_display shows.
    DrPage dr_page;
    QPushButton *close_dr = nullptr;
    QTextBrowser *view = nullptr;
    QSystemTrayIcon *tray_icon = nullptr;
    QMenu *tray_icon_menu = nullptr;
    QAction *icon_open = nullptr;
    QAction *icon_close = nullptr;
    bool record = false;
    // The links, their framing, and which link is active.
    StatusRoad road{RoadProfile::pelzano(), *this, cfg};
    const bool &port_open = road.serial_active();
    const bool &bound = road.udp_active();
    const bool &tcp_bound = road.tcp_wanted();
    // The links' own socket and port.
    QUdpSocket *udpport = road.udp.socket();
    QUdpSocket *dr_udp_socket = nullptr;
    QTcpSocket *tcpport = road.tcp.socket();
    QSerialPort *serport = road.serial.port();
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
    LogAndDemo<pelzano> log_and_demo{this, log_name};
    QPushButton *ButtonPos = nullptr;
    double lat_dec = 0.0;
    double long_dec = 0.0;
    int count = 0;

signals:
    void new_data(int ms);
    void debug_full();

public slots:
    // Results of the connection dialog.
    void change_udp(const QString &input, const QString &host, int port_u);
    void change_tcp(const QString &input, const QString &host_tcp, int port_t);
    void change_serial(const QString &input, const QString &port_s, const QString &baudrate);

protected slots:
    // Start-up and window (pelzano.cpp)
    void quit_event();

    // Panels, tray and auxiliary windows (pelzano_panels.cpp)
    void tray_icon_clicked(QSystemTrayIcon::ActivationReason reason);
    void show_history(bool hi_ok);
    void show_details(bool de_ok);
    void show_datarate(bool da_ok);
    void show_gps(bool gps_ok);
    void show_dr(bool dr_ok);
    void open_dr_display();

    // Debug window, about box (pelzano_debug.cpp)
    void open_debugwindow();
    void clear_debug();
    void save_debug_content();
    void about();
    void open_about_link();

    // SNMP polling (pelzano_polling.cpp)
    void start_polling();
    void poll_data();
    void analyze_polled_data();

    // Log and demo (pelzano_log.cpp)
    void log_file(bool r);
    void start_demo(bool d);
    void run_demo();
    void demo_polling();

    // Links (pelzano_links.cpp)
    void read_serial();
    void read_udp();
    void read_tcp();
    void tcp_connected();
    void tcp_disconnected();
    void tcp_error();

    // Status displays (pelzano_display.cpp)
    void show_gps_pos();
    void reset_dr();
    void update_timer();

    // Connection dialog (pelzano_dialog.cpp)
    void open_dialog();

protected:
    // --- start-up and window (pelzano.cpp)
    // Shows a modal box now, or once the event loop runs when called while
    // the window is still being built.
    void message_box(QMessageBox::Icon icon, const QString &title, const QString &text);
    bool constructing = true;
    // Shared code reports through write_debug_window and message_box.
    Reporter reports;
    // Boxes raised while handling received data (a log that cannot be
    // written) open without modality, one of each kind at a time, so the
    // displays keep updating behind them.
    bool status_box(const QString &kind, QMessageBox::Icon icon, const QString &title,
                    const QString &text, std::function<void()> closed = {});
    StatusBoxes status_boxes{this};

    // --- settings, panels and tray (pelzano_config.cpp, pelzano_panels.cpp)
    void read_settings();
    void write_settings();
    SettingsCommit settings_commit;
    void create_tray_icon();
    void set_icon();

    // --- links (pelzano_links.cpp): what the road reports (a sentence for
    // the log, a link set up, a serial port that could not be opened), and the
    // link functions, which hand their work to the road.
    void log_sentence(const QString &line) override;
    void link_set_up(LinkKind kind) override;
    void serial_open_failed() override;
    void udp_connect();
    void tcp_connect();
    void open();
    // Ends whichever link is active; used by the change slots and the demo.
    void close_links();

    // --- framing and dispatcher (pelzano_stream.cpp)
    void add_data(const QByteArray &a);
    void add_data_tcp(const QByteArray &a);
    void analyze_msg_new(const QString &msg) override;
    void clear_stream();

    // --- SNMP polling (pelzano_polling.cpp)
    void get_rxlevel(QString &level);
    // Seam for tests: the shortest time a client may run.
    int snmp_timeout_least = 5000;

    // --- log and demo (pelzano_log.cpp)
    void write_log_file(const QString &msg);
    void split_lines(const QString &lines);

    // --- status displays (pelzano_display.cpp)
    void set_rxlevel(const QString &level) override;
    void set_temp(const QString &temperature) override;
    void set_state(const QString &state) override;
    void set_sys_mode(const QString &mode) override;
    void set_voltage(const QString &voltage) override;
    void set_data_rate(const QString &data_up, const QString &data_down) override;
    void get_coord(const QStringList &msg_data) override;
    void set_dr(QString dr_info) override;
    void clear_display();

    // --- signal widgets, as Kestrova's (pelzano_display.cpp)
    void set_bar_diagram(double rxvalue);
    void set_history(int rxlevel);
    void set_history_diagram();
    void set_arrows(int up, int down);
    void set_green(QFrame *bar);
    void set_yellow(QFrame *bar);
    void set_red(QFrame *bar);
    void set_transparent(QFrame *bar);

    template <typename> friend class LogAndDemo;
};

#endif
