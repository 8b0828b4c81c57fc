#ifndef PELZANOBED_H
#define PELZANOBED_H

#include "bed.h"
#include "pelzano.h"
#include "statusrecorder.h"

#include <QSettings>
#include <QTextEdit>

// A test bed for a Pelzano window without a device link: config.txt holds
// Pelzano's section pointing at loopback with no data input (after a
// Kestrova section), and a tray is always there, so that closing the window
// only hides it.
class PelzanoBed : public TestBed
{
public:
    explicit PelzanoBed(bool resources = true);
    ~PelzanoBed();

    // A config.txt whose Pelzano section points every link at loopback.
    static QByteArray config(const QByteArray &extraKeys = {});
    // Pelzano's settings store, for seeding and checking.
    static QSettings *settings();
};

// Exposes to the tests the window's protected members that they reach: the
// widgets and state of what the user sees, and the window's status road,
// which they drive. Every sentence the road hands to the window is
// dispatched to `handled`, which notes it, until showSentences().
class PelzanoProbe : public pelzano
{
public:
    using pelzano::pelzano;

    FakePelzano handled;
    // From now on sentences reach the window's own displays.
    void showSentences() { shows_sentences = true; }
    void analyze_msg_new(const QString &msg) override;

    QString debugText() const { return debug_window->toPlainText(); }
    int debugCount(const QString &text) const { return debugText().count(text); }

    using pelzano::ButtonPos;
    using pelzano::check_config;
    using pelzano::clear_debug;
    using pelzano::count;
    using pelzano::debug_widget;
    using pelzano::debug_window;
    using pelzano::demo;
    using pelzano::demo_data;
    using pelzano::demo_polling;
    using pelzano::dr_page;
    using pelzano::dr_widget;
    using pelzano::h_diagram;
    using pelzano::history;
    using pelzano::icon_close;
    using pelzano::icon_open;
    using pelzano::lat_dec;
    using pelzano::line_count;
    using pelzano::long_dec;
    using pelzano::open_debugwindow;
    using pelzano::open_dr_display;
    using pelzano::quit_event;
    using pelzano::record;
    using pelzano::road;
    using pelzano::run_demo;
    using pelzano::save_debug;
    using pelzano::sec;
    using pelzano::set_dr;
    using pelzano::tcp_check;
    using pelzano::timer_demo;
    using pelzano::tray_icon;
    using pelzano::tray_icon_menu;
    using pelzano::update_timer;
    using pelzano::view;

private:
    bool shows_sentences = false;
};

#endif
