/*
 * Qt Test cases that check the whole main window through PelzanoProbe: the form's layout and
 * captions, the menus and tray icon, closing and quitting, stored settings, the configuration file
 * and command line, and the debug, dead-reckoning, help and about windows. init builds a fresh
 * PelzanoBed and BoxCatcher before every test function, and cleanup deletes them afterwards. Tests
 * read stored values through PelzanoBed::settings() and check message boxes through the catcher.
 * Tests that run the event loop also start a watchdog that exits with 7, so an exit code of 0
 * shows that the window's own quit ended the loop.
 */
#include "pelzanobed.h"

#include "programentry.h"
#include "settingschecks.h"
#include "systemtray.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

// Pelzano's window as a whole: its form, start in the tray, closing and
// quitting, settings, configuration and its auxiliary windows.
class TestPelzanoWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Each _data slot fills the table whose rows QTest feeds, one by one, to the slot of the same
    // name without the suffix.
    void panels_have_their_sizes_data();
    void panels_have_their_sizes();
    void labels_have_their_places_and_captions_data();
    void labels_have_their_places_and_captions();
    void menus_actions_and_windows();
    void starts_in_the_tray_data();
    void starts_in_the_tray();
    void close_hides_to_tray_and_leaves_dr_window();
    void close_quits_without_tray();
    void balloon_and_platform_quit_data();
    void balloon_and_platform_quit();
    void closing_dr_window_in_tray_keeps_running();
    void display_actions_switch_panels();
    void settings_survive_a_restart();
    void unwritable_store_is_reported_data();
    void unwritable_store_is_reported();
    void configuration_and_command_line_data();
    void configuration_and_command_line();
    void debug_window_twice_as_wide_beside_main_window_data();
    void debug_window_twice_as_wide_beside_main_window();
    void debug_window_saves_with_pelzano_header();
    void debug_window_clears_at_its_limits_data();
    void debug_window_clears_at_its_limits();
    void about_box_names_pelzano();

private:
    // Made in init before each test function and deleted in cleanup after it.
    PelzanoBed *bed = nullptr;
    // Receives the message boxes and file dialogs the window opens. Tests read boxes, titles() and
    // texts() from it, and set fileAnswer or handler before the action that opens a dialog.
    BoxCatcher *catcher = nullptr;
};

void TestPelzanoWindow::initTestCase()
{
    // Runs once before all tests, so Qt's own widget dialogs replace the platform's native ones
    // for the whole run.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestPelzanoWindow::init()
{
    bed = new PelzanoBed;
    catcher = new BoxCatcher;
}

void TestPelzanoWindow::cleanup()
{
    delete catcher;
    delete bed;
}

void TestPelzanoWindow::panels_have_their_sizes_data()
{
    // Rows pair a panel's object name with the one size it may have.
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QSize>("size");
    QTest::newRow("display") << "widget_display" << QSize(160, 100);
    QTest::newRow("history") << "widget_history" << QSize(180, 60);
    QTest::newRow("details") << "widget_details" << QSize(180, 95);
    QTest::newRow("data rate") << "widget_datarate" << QSize(180, 55);
    QTest::newRow("gps") << "widget_gps" << QSize(180, 105);
    QTest::newRow("dead reckoning") << "widget_dr" << QSize(180, 110);
}

// One narrow column: the display panel, then the five switched panels.
void TestPelzanoWindow::panels_have_their_sizes()
{
    QFETCH(QString, panel);
    QFETCH(QSize, size);
    PelzanoProbe window(QStringList{});
    auto *widget = window.findChild<QWidget *>(panel);
    QVERIFY(widget);
    // With equal minimum and maximum sizes the panel is pinned to exactly that size, for example
    // 160 by 100 for the display.
    QCOMPARE(widget->minimumSize(), size);
    QCOMPARE(widget->maximumSize(), size);
    const QStringList order = {"widget_display",  "widget_history", "widget_details",
                               "widget_datarate", "widget_gps",     "widget_dr"};
    // The panel's index in the column layout must match its index in order, so the display comes
    // first and the dead-reckoning panel last.
    QCOMPARE(window.verticalLayout->indexOf(widget), order.indexOf(panel));
    // A count of six leaves no room for any other item in the column.
    QCOMPARE(window.verticalLayout->count(), order.size());
    // Only the signal display is there before a display action shows more.
    QCOMPARE(widget->isHidden(), panel != QLatin1String("widget_display"));
}

void TestPelzanoWindow::labels_have_their_places_and_captions_data()
{
    // A null caption (QString()) limits the row to a geometry check. An empty caption, as for the
    // arrow labels, requires the text to be empty.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // The caption as shown; rich-text captions hold markup around it.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("rich");
    QTest::newRow("rx_diagram") << "rx_diagram" << QRect(41, 5, 78, 59) << QString() << false;
    QTest::newRow("label_timer") << "label_timer" << QRect(90, 67, 79, 10) << QString() << true;
    QTest::newRow("ButtonPolling")
        << "ButtonPolling" << QRect(1, 78, 120, 20) << QString() << false;
    QTest::newRow("history_diagram")
        << "history_diagram" << QRect(34, 9, 113, 44) << QString() << false;
    // Negative y values, as here, are the form's own geometry and are compared as given.
    QTest::newRow("label_1") << "label_1" << QRect(3, -1, 30, 16) << "Mode:" << true;
    QTest::newRow("label_mode") << "label_mode" << QRect(98, -1, 80, 16) << "Keine Daten" << true;
    QTest::newRow("label_2") << "label_2" << QRect(3, 18, 62, 16) << "Signalstärke:" << true;
    QTest::newRow("label_rx") << "label_rx" << QRect(98, 18, 80, 16) << "Keine Daten" << true;
    QTest::newRow("label_3") << "label_3" << QRect(3, 37, 57, 16) << "Verbindung:" << true;
    QTest::newRow("label_state") << "label_state" << QRect(98, 37, 80, 16) << "Keine Daten" << true;
    QTest::newRow("label_4") << "label_4" << QRect(3, 56, 59, 16) << "Temperatur:" << true;
    QTest::newRow("label_temp") << "label_temp" << QRect(98, 56, 80, 16) << "Keine Daten" << true;
    QTest::newRow("label_5") << "label_5" << QRect(3, 75, 89, 16) << "Batteriespannung:" << true;
    QTest::newRow("label_batt") << "label_batt" << QRect(98, 75, 80, 16) << "Keine Daten" << true;
    QTest::newRow("label_7") << "label_7" << QRect(3, 3, 89, 16) << "Datenübertragung" << false;
    QTest::newRow("label_8") << "label_8" << QRect(3, 17, 113, 16)
                             << "gesendet / empfangen:" << false;
    QTest::newRow("label_up_down") << "label_up_down" << QRect(3, 31, 131, 16) << "-" << false;
    QTest::newRow("label_arr_up") << "label_arr_up" << QRect(128, 11, 20, 20) << "" << false;
    QTest::newRow("label_arr_down") << "label_arr_down" << QRect(152, 11, 20, 20) << "" << false;
    QTest::newRow("label_6") << "label_6" << QRect(3, 1, 101, 16) << "GPS Informationen" << false;
    QTest::newRow("label_9") << "label_9" << QRect(3, 41, 91, 16) << "Aktuelle Position:" << false;
    QTest::newRow("label_gps1") << "label_gps1" << QRect(98, 41, 80, 16) << "Keine Daten" << true;
    QTest::newRow("label_gps2") << "label_gps2" << QRect(98, 61, 80, 16) << "Keine Daten" << true;
    QTest::newRow("label_10") << "label_10" << QRect(3, 21, 61, 16) << "Satelliten:" << false;
    QTest::newRow("label_sat") << "label_sat" << QRect(98, 21, 80, 16) << "Keine Daten" << false;
    QTest::newRow("label_11") << "label_11" << QRect(3, 4, 151, 16)
                              << "Dead Reckoning Kalibrierung:" << false;
    QTest::newRow("ButtonDR") << "ButtonDR" << QRect(0, 88, 151, 20) << "Kalibrierung zurücksetzen"
                              << false;
    QTest::newRow("label_12") << "label_12" << QRect(3, 21, 81, 13) << "Ticks" << false;
    QTest::newRow("label_13") << "label_13" << QRect(3, 35, 46, 13) << "Gyro" << false;
    QTest::newRow("label_14") << "label_14" << QRect(3, 48, 61, 13) << "Bias Gyro" << false;
    QTest::newRow("label_cali1") << "label_cali1" << QRect(98, 21, 75, 13) << "keine Daten"
                                 << false;
    QTest::newRow("label_cali2") << "label_cali2" << QRect(98, 35, 75, 13) << "keine Daten"
                                 << false;
    QTest::newRow("label_cali3") << "label_cali3" << QRect(98, 48, 75, 13) << "keine Daten"
                                 << false;
    QTest::newRow("line") << "line" << QRect(0, 0, 181, 5) << QString() << false;
    QTest::newRow("label_sensor1") << "label_sensor1" << QRect(3, 69, 75, 13) << "Sensor:" << false;
    QTest::newRow("label_sensor") << "label_sensor" << QRect(98, 69, 80, 13) << "keine Daten"
                                  << false;
    // An empty name sends the test down the branch that searches widget_gps for its unnamed
    // button.
    QTest::newRow("ButtonPos") << "" << QRect(1, 80, 100, 20) << "Position anzeigen" << false;
}

void TestPelzanoWindow::labels_have_their_places_and_captions()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(bool, rich);
    PelzanoProbe window(QStringList{});
    // In the unnamed case the loop keeps the last QPushButton found under widget_gps.
    QWidget *widget = nullptr;
    if (name.isEmpty()) {
        // The position button is added by the window, without a name.
        for (auto *button : window.widget_gps->findChildren<QPushButton *>())
            widget = button;
    } else {
        widget = window.findChild<QWidget *>(name);
    }
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // Null captions end the row after the geometry check. The arrows' "" is empty but not null, so
    // their rows go on.
    if (caption.isNull())
        return;
    auto *label = qobject_cast<QLabel *>(widget);
    auto *button = qobject_cast<QAbstractButton *>(widget);
    // Evaluated again after retranslateUi, so it reads the current text. A widget that is neither
    // a label nor a button yields an empty string.
    const auto textOf = [&] { return label ? label->text() : button ? button->text() : QString(); };
    const QString text = textOf();
    if (rich) {
        // The markup holds the caption, so a test for "keine Daten" misses it.
        QVERIFY2(text.contains(QStringLiteral("<html>")), qPrintable(text));
        // The caption must stand between '>' and '<' as a text node, for example ">Mode:<" inside
        // the HTML.
        QVERIFY2(text.contains(QStringLiteral(">") + caption + QStringLiteral("<")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("keine Daten")));
    } else {
        // Plain captions must match exactly, including case, so "keine Daten" and "Keine Daten"
        // are different.
        QCOMPARE(text, caption);
    }
    // The unnamed position button is not part of the form, so retranslateUi would not restore it.
    if (name.isEmpty())
        return;
    // The form's retranslateUi sets every caption of the form again, the
    // empty ones of the arrows too.
    if (label)
        label->setText(QStringLiteral("x"));
    else if (button)
        button->setText(QStringLiteral("x"));
    // The form is set up again on the window itself; each caption replaced by "x" must come back
    // exactly as it was read.
    window.retranslateUi(&window);
    QCOMPARE(textOf(), text);
}

void TestPelzanoWindow::menus_actions_and_windows()
{
    PelzanoProbe window(QStringList{});
    QCOMPARE(window.windowTitle(), QStringLiteral("Vovezeverodur"));
    // The form has no status bar, and the test expects none to be added.
    QVERIFY(!window.findChild<QStatusBar *>(QStringLiteral("statusBar")));

    // Flattens a menu into names: a separator becomes "|", a submenu its menu's objectName, and
    // anything else the action's objectName.
    const auto names = [](QMenu *menu) {
        QStringList result;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                result << QStringLiteral("|");
            else if (action->menu())
                result << action->menu()->objectName();
            else
                result << action->objectName();
        }
        return result;
    };
    QStringList titles;
    // The Ui_Form:: qualification selects the form's menuBar member.
    for (QAction *entry : window.Ui_Form::menuBar->actions())
        titles << entry->text();
    QCOMPARE(titles, QStringList({"Datei", "Einstellungen", "Hilfe"}));
    QCOMPARE(names(window.menuDatei), QStringList({"actionSpeichern", "actionDemo", "|",
                                                   "actionPolling", "|", "actionBeenden"}));
    QCOMPARE(names(window.menuOptionen),
             QStringList({"actionVerbindungsoptionen", "actionDebugfenster", "|", "menuAnzeige",
                          "actionDRInfo"}));
    QCOMPARE(window.menuAnzeige->title(), QStringLiteral("Anzeige"));
    QCOMPARE(names(window.menuAnzeige), QStringList({"actionHistory", "actionDetails",
                                                     "actionDaten", "actionGPS", "actionDR"}));
    QCOMPARE(names(window.menuHilfe), QStringList({"actionBeschreibung", "actionAbout"}));

    // Only these eight actions toggle; every other action is a plain command.
    const QStringList checkable = {"actionSpeichern", "actionDemo",  "actionHistory",
                                   "actionDetails",   "actionDaten", "actionGPS",
                                   "actionPolling",   "actionDR"};
    const std::pair<const char *, const char *> actions[] = {
        {"actionBeenden", "Beenden"},
        {"actionVerbindungsoptionen", "Verbindungsoptionen"},
        {"actionDebugfenster", "Debugfenster öffnen"},
        {"actionSpeichern", "Daten aufzeichnen"},
        {"actionDemo", "Demo"},
        {"actionHistory", "History"},
        {"actionDetails", "Details"},
        {"actionDaten", "Datenübertragung"},
        {"actionAbout", "Über Vovezeverodur..."},
        {"actionGPS", "GPS Informationen"},
        {"actionBeschreibung", "Beschreibung"},
        {"actionPolling", "Schnelle Datenabfrage"},
        {"actionDRInfo", "Dead Reckoning Info"},
        {"actionDR", "Dead Reckoning"},
    };
    // The regular expression counts every child action whose name starts with "action". The count
    // of 14 must match the table, so no unlisted action of that kind exists.
    QCOMPARE(window.findChildren<QAction *>(QRegularExpression("^action")).size(),
             int(std::size(actions)));
    for (const auto &[name, text] : actions) {
        auto *action = window.findChild<QAction *>(QString::fromLatin1(name));
        QVERIFY2(action, name);
        // The literals hold umlauts, so they are read as UTF-8.
        QCOMPARE(action->text(), QString::fromUtf8(text));
        QCOMPARE(action->isCheckable(), checkable.contains(QLatin1String(name)));
        // With a fresh store, no display or mode action starts checked.
        QVERIFY(!action->isChecked());
    }
    QCOMPARE(window.actionBeenden->toolTip(), QStringLiteral("Beenden"));
    // The configured idle text replaces the form's caption.
    QCOMPARE(window.ButtonPolling->text(), QStringLiteral("Schnelle Datenabfrage"));

    QCOMPARE(window.debug_widget->windowTitle(), QStringLiteral("Debugfenster Vovezeverodur"));
    QCOMPARE(window.dr_widget->windowTitle(), QStringLiteral("Dead Reckoning Vovezeverodur"));
    QCOMPARE(window.dr_widget->size(), QSize(320, 230));
    QCOMPARE(window.view->windowTitle(), QStringLiteral("Hilfe Vovezeverodur"));
    QVERIFY(window.view->toPlainText().contains(QStringLiteral("Vovezeverodur")));
    // Triggering the description action shows the help view that was built hidden.
    window.actionBeschreibung->trigger();
    QVERIFY(window.view->isVisible());

    QCOMPARE(window.icon_open->text(), QStringLiteral("Öffnen"));
    QCOMPARE(window.icon_close->text(), QStringLiteral("Beenden"));
    QCOMPARE(window.tray_icon->contextMenu(), window.tray_icon_menu);
    QCOMPARE(window.tray_icon_menu->actions().size(), 3);
    QCOMPARE(window.tray_icon->toolTip(), QStringLiteral("Tarvolin Vovezeverodur"));
    QVERIFY(window.tray_icon->isVisible());
    QVERIFY(!window.tray_icon->icon().isNull());
    // Building the window with the bed's default configuration raises no message box.
    QVERIFY(catcher->boxes.isEmpty());
}

void TestPelzanoWindow::starts_in_the_tray_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("shown");
    QTest::newRow("with a tray") << true << false;
    QTest::newRow("without a tray") << false << true;
}

// Whatever the stored settings say, the window starts hidden, unless
// nothing could bring it back.
void TestPelzanoWindow::starts_in_the_tray()
{
    QFETCH(bool, tray);
    QFETCH(bool, shown);
    // The panel flag is stored and synced before the window is built, so the constructor finds it.
    QSettings *store = PelzanoBed::settings();
    store->setValue("show_gps", true);
    store->sync();
    // Decides whether the window treats a system tray as available. Each row sets it before
    // construction.
    SystemTray::available_override = tray;
    PelzanoProbe window(QStringList{});
    // The window stays hidden only when a tray can bring it back, as in the row "with a tray".
    QCOMPARE(window.isVisible(), shown);
    QCOMPARE(window.tray_icon->isVisible(), tray);
    // The stored panel shows as soon as the window does.
    QVERIFY(!window.widget_gps->isHidden());
    // Opening from the tray menu shows the window in both rows.
    window.icon_open->trigger();
    QVERIFY(window.isVisible());
}

void TestPelzanoWindow::close_hides_to_tray_and_leaves_dr_window()
{
    PelzanoProbe window(QStringList{});
    window.show();
    window.open_debugwindow();
    window.open_dr_display();
    window.view->show();
    QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
    // close() returns false because the close event is ignored, so the window survives and is only
    // hidden.
    QVERIFY(!window.close());
    QVERIFY(window.isHidden());
    QVERIFY(window.debug_widget->isHidden());
    QVERIFY(window.view->isHidden());
    // The dead-reckoning window stays open while the debug window and help view are hidden with
    // the main window.
    QVERIFY(window.dr_widget->isVisible());
    QCOMPARE(quit.count(), 0);
    // Only a single click on the tray icon brings it back.
    QMetaObject::invokeMethod(
        &window, "tray_icon_clicked",
        Q_ARG(QSystemTrayIcon::ActivationReason, QSystemTrayIcon::DoubleClick));
    // The slot is called by name through the meta-object, and a double click must not show the
    // window.
    QVERIFY(window.isHidden());
    QMetaObject::invokeMethod(&window, "tray_icon_clicked",
                              Q_ARG(QSystemTrayIcon::ActivationReason, QSystemTrayIcon::Trigger));
    QVERIFY(window.isVisible());
}

void TestPelzanoWindow::close_quits_without_tray()
{
    SystemTray::available_override = false;
    PelzanoProbe window(QStringList{});
    window.actionDetails->setChecked(true);
    QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
    // Delayed by zero so the close runs inside exec below.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    // The watchdog dies with the window, so it cannot end a later test's loop.
    QTimer::singleShot(2000, &window, [] { QCoreApplication::exit(7); });
    // An exit code of 0, not the watchdog's 7, shows that closing without a tray ended the loop
    // itself.
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(quit.count(), 1);
    // Quitting this way writes the settings too.
    QVERIFY(PelzanoBed::settings()->value("show_details").toBool());
}

void TestPelzanoWindow::balloon_and_platform_quit_data()
{
    QTest::addColumn<QByteArray>("bubble");
    QTest::addColumn<int>("balloons");
    // The configuration's bubble key sets how many balloons the first close to the tray shows: 1
    // for yes, 0 for no.
    QTest::newRow("bubble yes") << QByteArray("yes") << 1;
    QTest::newRow("bubble no") << QByteArray("no") << 0;
}

// Closed by the user, the window goes to the tray (saying so when `bubble`
// is on); the close that the platform's quit brings is no such hiding, and
// the settings are written however the loop ends.
void TestPelzanoWindow::balloon_and_platform_quit()
{
    QFETCH(QByteArray, bubble);
    QFETCH(int, balloons);
    // The configuration is written before the window is built, so it is in place when the window
    // reads it.
    bed->writeConfig(PelzanoBed::config("data_input = none\nbubble = " + bubble + "\n"));
    // A local subclass that counts calls to show_tray_balloon instead of showing a balloon.
    class Window : public PelzanoProbe
    {
    public:
        using PelzanoProbe::PelzanoProbe;
        int balloons = 0;
        void show_tray_balloon() override { ++balloons; }
    };
    Window window(QStringList{});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first close hides the window into the tray and, with bubble on, shows one balloon.
    QVERIFY(!window.close());
    QCOMPARE(window.balloons, balloons);
    // A window already in the tray says nothing.
    window.close();
    QCOMPARE(window.balloons, balloons);
    window.show();
    // A checked panel gives the quit below something to store, which is checked at the end.
    window.actionGPS->setChecked(true);
    // A Quit event posted to the application stands for the platform's quit. It must end the loop
    // with 0 and show no balloon.
    QTimer::singleShot(0, &window,
                       [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
    QTimer::singleShot(2000, &window, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(window.balloons, balloons);
    QVERIFY(PelzanoBed::settings()->value("show_gps").toBool());
}

// The application as the entry sets it up: closing the last visible window
// (the dead-reckoning window, with the main window in the tray) does not end
// the program.
void TestPelzanoWindow::closing_dr_window_in_tray_keeps_running()
{
    // The application-wide flag is saved so it can be restored for later tests after
    // set_up_tray_application changes it.
    const bool before = QApplication::quitOnLastWindowClosed();
    set_up_tray_application();
    PelzanoProbe window(QStringList{});
    window.show();
    window.open_dr_display();
    window.close();
    QVERIFY(window.isHidden());
    // Closing the dead-reckoning window leaves no visible window at all.
    QTimer::singleShot(0, &window, [&] { window.dr_widget->close(); });
    // Only this watchdog ends the loop.
    QTimer::singleShot(300, &window, [] { QCoreApplication::exit(7); });
    // Only the watchdog's 7 may end the loop, which proves the last close did not quit the
    // program.
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(window.dr_widget->isHidden());
    QApplication::setQuitOnLastWindowClosed(before);
}

void TestPelzanoWindow::display_actions_switch_panels()
{
    PelzanoProbe window(QStringList{});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The height with only the signal display shown, the baseline every switch must return to.
    const int alone = window.height();
    const std::pair<QAction *, QWidget *> switches[] = {
        {window.actionHistory, window.widget_history},
        {window.actionDetails, window.widget_details},
        {window.actionDaten, window.widget_datarate},
        {window.actionGPS, window.widget_gps},
        {window.actionDR, window.widget_dr}};
    for (const auto &[action, panel] : switches) {
        action->trigger();
        QVERIFY(panel->isVisible());
        // QTRY waits because the window may grow only after queued layout events.
        QTRY_VERIFY(window.height() > alone);
        action->trigger();
        QVERIFY(panel->isHidden());
        // Hiding shrinks the window at once.
        QCOMPARE(window.height(), alone);
    }
}

void TestPelzanoWindow::settings_survive_a_restart()
{
    {
        // Kept in its own scope so this window is destroyed before the second one reads the store.
        PelzanoProbe window(QStringList{});
        window.actionDetails->setChecked(true);
        window.actionGPS->setChecked(true);
        // Moved so the stored position can be checked after the restart.
        window.move(60, 45);
        // Closing to the tray stores nothing.
        window.close();
        QVERIFY(!PelzanoBed::settings()->contains("show_details"));
        // Quitting, unlike closing to the tray, writes the panels and position.
        window.quit_event();
    }
    {
        QSettings *store = PelzanoBed::settings();
        QCOMPARE(store->value("show_details").toBool(), true);
        QCOMPARE(store->value("show_gps").toBool(), true);
        QCOMPARE(store->value("show_history").toBool(), false);
        QCOMPARE(store->value("position").toPoint(), QPoint(60, 45));
        // Kestrova's store is not Pelzano's.
        QVERIFY(!TestBed::settings()->contains("show_details"));
    }
    // A new window must restore the checks, the visible panels and the position from the store
    // alone.
    PelzanoProbe window(QStringList{});
    QVERIFY(window.actionDetails->isChecked());
    QVERIFY(window.actionGPS->isChecked());
    QVERIFY(!window.actionHistory->isChecked());
    QVERIFY(!window.widget_details->isHidden());
    QVERIFY(!window.widget_gps->isHidden());
    QVERIFY(window.widget_history->isHidden());
    QCOMPARE(window.pos(), QPoint(60, 45));
}

void TestPelzanoWindow::unwritable_store_is_reported_data()
{
    // The rows come from the SettingsChecks helper shared with other windows' tests.
    SettingsChecks::unwritableStoreRows();
}

void TestPelzanoWindow::unwritable_store_is_reported()
{
    PelzanoProbe window(QStringList{});
    // A checked panel gives the window a setting to write into the unwritable store.
    window.actionGPS->setChecked(true);
    // The shared check runs against this window, its bed and catcher, with "Pelzano" as the
    // program's name.
    SettingsChecks::unwritableStoreIsReported(window, *bed, *catcher, "Pelzano");
}

void TestPelzanoWindow::configuration_and_command_line_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("args");
    // Settings of the run as "key=value", read back from the window.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("box");
    // Header of this program's section. data_input = none is part of every file row.
    const QByteArray pelzano = "[Configuration for Pelzano]\ndata_input = none\n";
    QTest::newRow("own section") << pelzano + "tcp_port = 5000\nmin_bar_1 = -140\n[Ende]\n"
                                 << QStringList{}
                                 << QStringList{"tcp_port=5000", "min_bar_1=-140", "check=1"}
                                 << QString();
    // Without an [Ende] line, this section runs to the end of the file. Kestrova's tcp_port of
    // 4444 before it is ignored, and 5000 wins.
    QTest::newRow("between Kestrova's section and the end")
        << "[Configuration for Kestrova]\ntcp_port = 4444\n" + pelzano + "tcp_port = 5000\n"
        << QStringList{} << QStringList{"tcp_port=5000", "check=1"} << QString();
    // With no section of this program, the defaults hold (tcp_port 13179, min_bar_1 -150),
    // check_config is 0 and one error box appears.
    QTest::newRow("Kestrova's section only")
        << QByteArray("[Configuration for Kestrova]\ntcp_port = 4444\nmin_bar_1 = -90\n[Ende]\n")
        << QStringList{} << QStringList{"tcp_port=13179", "min_bar_1=-150", "check=0"}
        << "Falsche Konfigurationsdatei\nEs wird die Standartkonfiguration verwendet";
    QTest::newRow("no file") << QByteArray() << QStringList{}
                             << QStringList{"min_bar_1=-150", "check=0"}
                             << "Die Konfigurationsdatei konnte nicht geöffnet werden\nEs wird "
                                "die Standartkonfiguration verwendet";
    // Keys that belong only to Kestrova are ignored without an error, so check stays 1.
    QTest::newRow("Kestrova's keys mean nothing here")
        << pelzano + "logsize = 5\nwlan_size = 500\ntext_1 = Zündung\n[Ende]\n"
        << QStringList{} << QStringList{"check=1"} << QString();
    // Command-line options override the file: -tport 4000 replaces 5000. The udp_port of 70000,
    // above the largest port 65535, is not taken, so the file's 5001 stays. The first argument is
    // the program name.
    QTest::newRow("command line after the file")
        << pelzano + "tcp_port = 5000\nudp_port = 5001\n[Ende]\n"
        << QStringList{"pelzano", "-tport",    "4000",  "-uport",      "70000",
                       "-devip",  "127.0.0.3", "-snmp", "/opt/snmpget"}
        << QStringList{"tcp_port=4000", "udp_port=5001", "device_ip=127.0.0.3",
                       "snmp_process=/opt/snmpget", "check=1"}
        << QString();
}

void TestPelzanoWindow::configuration_and_command_line()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, args);
    QFETCH(QStringList, values);
    QFETCH(QString, box);
    // An empty file column means no configuration file exists at all.
    if (file.isEmpty())
        QFile::remove(bed->filePath("config.txt"));
    else
        bed->writeConfig(file);
    PelzanoProbe window(args);
    // No box runs inside the constructor.
    QVERIFY(catcher->boxes.isEmpty());
    // Each entry is split at its first '='. The value keeps the rest, so
    // "snmp_process=/opt/snmpget" gives key snmp_process and value /opt/snmpget.
    for (const QString &value : values) {
        const QString key = value.section(QLatin1Char('='), 0, 0);
        const QString expected = value.section(QLatin1Char('='), 1);
        QString actual;
        // "check" is not a configuration key; it reads the window's check_config flag.
        if (key == QLatin1String("check")) {
            actual = QString::number(window.check_config);
        } else {
            // The key's value text is looked up in cfg. An unknown key leaves actual empty, so the
            // comparison fails.
            for (const auto &k : pelzano_config_keys()) {
                if (k.name() == key)
                    actual = k.valueText(window.cfg);
            }
        }
        QCOMPARE(actual, expected);
    }
    if (box.isEmpty()) {
        // The short wait lets a box queued after construction appear before its absence is
        // checked.
        QTest::qWait(50);
        QVERIFY(catcher->boxes.isEmpty());
        return;
    }
    // The box comes from the event loop after construction, so QTRY waits for exactly one.
    QTRY_COMPARE(catcher->boxes.size(), 1);
    QCOMPARE(catcher->boxes[0].title, QStringLiteral("Fehler"));
    QCOMPARE(catcher->boxes[0].text, box);
    // Besides the box, the debug window records that the default configuration is in use.
    QVERIFY(window.debugText().contains(QStringLiteral("Standartkonfiguration wird verwendet")));
}

void TestPelzanoWindow::debug_window_twice_as_wide_beside_main_window_data()
{
    // slack is the spare room in pixels to the right of where the debug window would end.
    QTest::addColumn<int>("slack");
    QTest::addColumn<bool>("right");
    QTest::newRow("room right") << 200 << true;
    QTest::newRow("just fits right") << 0 << true;
    QTest::newRow("one pixel short") << -1 << false;
}

void TestPelzanoWindow::debug_window_twice_as_wide_beside_main_window()
{
    QFETCH(int, slack);
    QFETCH(bool, right);
    PelzanoProbe window(QStringList{});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const int wide = 2 * window.width();
    // x is chosen so that a debug window on the right would end 20 pixels plus slack before the
    // desktop's right edge. For a 1920-wide desktop, width 180 and slack 0, x is 1340 and the
    // debug window spans 1540 to 1900.
    const int x = desktop.x() + desktop.width() - 40 - window.width() - wide - slack;
    window.move(x, 30);
    window.actionDebugfenster->trigger();
    QVERIFY(window.debug_widget->isVisible());
    QCOMPARE(window.debug_widget->size(), QSize(wide, window.height()));
    // With slack -1 the right-hand window would end at 1901, so it moves to the left with a
    // 20-pixel gap: 1341 - 20 - 360 = 961.
    const QPoint expected = right ? QPoint(x + window.width() + 20, 30) : QPoint(x - 20 - wide, 30);
    QCOMPARE(window.debug_widget->pos(), expected);
}

void TestPelzanoWindow::debug_window_saves_with_pelzano_header()
{
    PelzanoProbe window(QStringList{});
    // Clearing both the text and line_count leaves the single entry below as the whole content.
    window.debug_window->clear();
    window.line_count = 0;
    window.write_debug_window(QStringLiteral("<b>erste</b>"));
    // The catcher answers the save dialog with this path.
    catcher->fileAnswer = bed->filePath("saved.txt");
    window.save_debug->click();
    const QStringList lines = QString::fromLatin1(bed->readFile("saved.txt")).split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Pelzano: Inhalt vom Debug Fenster"));
    QVERIFY(!lines.value(1).isEmpty());
    QCOMPARE(lines.value(2), QString());
    QCOMPARE(lines.mid(3), QStringList{"<b>erste</b>"});

    // A cancelled dialog saves nothing and says so.
    catcher->fileAnswer.clear();
    catcher->boxes.clear();
    window.save_debug->click();
    QTRY_VERIFY(catcher->titles().contains(QStringLiteral("Debug Fenster")));
    QVERIFY(catcher->texts().contains(QStringLiteral("Keine Datei erstellt")));
    QVERIFY(window.debugText().endsWith(QStringLiteral("Inhalt wurde nicht gespeichert")));
}

void TestPelzanoWindow::debug_window_clears_at_its_limits_data()
{
    QTest::addColumn<int>("length"); // of each entry
    QTest::newRow("5000 entries") << 10;
    QTest::newRow("long entries") << 16 * 1024;
}

// The window empties itself after 5000 entries, or sooner once long entries
// hold too many characters.
void TestPelzanoWindow::debug_window_clears_at_its_limits()
{
    QFETCH(int, length);
    PelzanoProbe window(QStringList{});
    // Starts from a cleared window, which already holds one block before the first entry is
    // written.
    window.clear_debug();
    QSignalSpy full(&window, &pelzano::debug_full);
    const QString entry(length, QLatin1Char('x'));
    // Number of entries that stay below both limits: 4999 entries, or the characters left divided
    // by the entry length, whichever is smaller. With length 10 the entry count limit is expected
    // to apply first, and with 16384 the character limit.
    const qsizetype fit = qMin<qsizetype>(
        4999, (DebugWindow::MaxCharacters - window.debug_widget->characters()) / length);
    for (qsizetype i = 0; i < fit; ++i)
        window.write_debug_window(entry);
    QCOMPARE(full.count(), 0);
    QCOMPARE(window.debug_window->document()->blockCount(), fit + 1);
    // This write crosses a limit. It must emit debug_full once, leave only the deletion notice and
    // reset line_count to 0.
    window.write_debug_window(entry);
    QCOMPARE(full.count(), 1);
    QCOMPARE(window.debugText(), QStringLiteral("Inhalt wurde gelöscht"));
    QCOMPARE(window.line_count, 0);
}

void TestPelzanoWindow::about_box_names_pelzano()
{
    PelzanoProbe window(QStringList{});
    QString label;
    // Called with each box the window opens. It keeps the text of the label that mentions the
    // version.
    catcher->handler = [&](QWidget *box) {
        for (auto *l : box->findChildren<QLabel *>()) {
            if (l->text().contains(QStringLiteral("Version")))
                label = l->text();
        }
        return false;
    };
    window.actionAbout->trigger();
    // The about action opens exactly one box, with this title.
    QCOMPARE(catcher->titles(), QStringList{"Über Vovezeverodur"});
    QCOMPARE(label, QStringLiteral("Tarvolin Vovezeverodur\nVersion 1.0.3"));
}

QTEST_MAIN(TestPelzanoWindow)
#include "tst_pelzano_window.moc"
