/*
 * Checks the main window that KestrovaProbe builds from a command line. It checks that the
 * collapsible panels, the separate windows, the actions, the menus and the tray icon come up as
 * listed, and that the title carries the device address. It also checks how closing, quitting and
 * a failed configuration load behave. Each test function, and each data row, gets a fresh
 * WindowBed from init, which cleanup deletes. Tests that need the event loop call
 * QCoreApplication::exec with two timers: a zero-delay one does the action, and a two-second
 * watchdog exits with 7, so a hang shows up as code 7 instead of blocking the run.
 */
#include "testbed.h"

#include "collapsiblebox.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

// The main window as a whole: what it builds, how it is left.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void builds_every_panel_window_and_action();
    void menus_hold_their_actions_in_order();
    void title_names_the_device();
    void close_hides_to_tray_when_there_is_one();
    void close_quits_without_tray();
    void quit_ends_event_loop();
    void platform_quit_keeps_settings_and_shows_no_balloon_data();
    void platform_quit_keeps_settings_and_shows_no_balloon();
    void config_box_waits_for_event_loop_data();
    void config_box_waits_for_event_loop();

private:
    // Owned by the test object: init creates it and cleanup deletes it, so every test function and
    // data row starts from its own bed.
    WindowBed *bed = nullptr;
};

void TestMainWindow::init()
{
    bed = new WindowBed;
}

void TestMainWindow::cleanup()
{
    delete bed;
}

void TestMainWindow::builds_every_panel_window_and_action()
{
    // An empty argument list gives a window with no -devip option.
    KestrovaProbe window(QStringList{});
    // Each panel box with its expected title and the object name of its content widget. A null box
    // fails at the first QVERIFY, before anything reads through it.
    const struct
    {
        CollapsibleBox *box;
        const char *title;
        const char *panel;
    } panels[] = {
        {window.box_history, "History", "widget_history"},
        {window.box_details, "Details", "widget_details"},
        {window.box_datarate, "Datenübertragung Mobilnetz", "widget_datarate"},
        {window.box_roaming, "Datenroaming", "widget_roaming"},
        {window.box_gps, "GPS Informationen", "widget_gps"},
        {window.box_dr, "Dead Reckoning", "widget_dr"},
        {window.box_gpio, "GPIO Eingänge", "widget_gpio"},
        {window.box_mip, "Mobile IP", "widget_mip"},
        {window.box_ipsec, "IPsec", "widget_ipsec"},
        {window.box_gpioout, "Erweiterte Funktionen", "widget_gpioout"},
    };
    for (const auto &p : panels) {
        QVERIFY(p.box);
        QCOMPARE(p.box->title(), QString::fromUtf8(p.title));
        QVERIFY(p.box->isCheckable());
        // The content's object name ties each box to the page it wraps, so two boxes with swapped
        // contents fail here even when their titles match.
        QCOMPARE(p.box->content()->objectName(), QString::fromLatin1(p.panel));
        // Hidden until a display option shows it.
        QVERIFY(p.box->isHidden());
    }

    QCOMPARE(window.debug_widget->windowTitle(), QStringLiteral("Debugfenster Kestrova"));
    QCOMPARE(window.display_widget->windowTitle(), QStringLiteral("Anzeigeoptionen"));
    QCOMPARE(window.dr_widget->windowTitle(), QStringLiteral("Dead Reckoning Kestrova"));
    QCOMPARE(window.ac_widget->windowTitle(), QStringLiteral("Abnahmeprotokoll"));
    QCOMPARE(window.ori_widget->windowTitle(), QStringLiteral("Einbaulage"));
    QCOMPARE(window.view->windowTitle(), QStringLiteral("Hilfe Kestrova"));
    QVERIFY(window.view->toPlainText().contains(QStringLiteral("Kestrova")));

    // Only these five actions may be checkable. Every other action listed below must report
    // isCheckable false, and none may start checked.
    const QStringList checkable = {"actionSpeichern", "actionDemo", "actionPolling",
                                   "actionErweitert", "actionDatafile"};
    const struct
    {
        const char *name;
        const char *text;
    } actions[] = {
        {"actionBeenden", "Beenden"},
        {"actionVerbindungsoptionen", "Verbindungsoptionen"},
        {"actionDebugfenster", "Debugfenster öffnen"},
        {"actionSpeichern", "Daten aufzeichnen"},
        {"actionDemo", "Demo"},
        {"actionAbout", "Über Kestrova..."},
        {"actionBeschreibung", "Beschreibung"},
        {"actionPolling", "Schnelle Datenabfrage"},
        {"actionDRInfo", "Dead Reckoning Info"},
        {"actionErweitert", "Erweiterter Modus"},
        {"actionAnzeige", "Anzeigeoptionen"},
        {"actionDatafile", "Datenfile abspeichern"},
        {"actionGyrocontrol", "Gyrocontrol ausführen"},
        {"actionLage", "Kalibrierte Lage anzeigen"},
        {"actionAbnahmetest", "Abnahmetest durchführen"},
        {"actionReboot", "Tarvolin Reboot durchführen"},
    };
    for (const auto &a : actions) {
        // The action is looked up by object name among all descendants. A missing or renamed
        // action gives a null pointer, and QVERIFY2 reports its name.
        auto *action = window.findChild<QAction *>(QString::fromLatin1(a.name));
        QVERIFY2(action, a.name);
        QCOMPARE(action->text(), QString::fromUtf8(a.text));
        QCOMPARE(action->isCheckable(), checkable.contains(QLatin1String(a.name)));
        QVERIFY(!action->isChecked());
    }

    QCOMPARE(window.icon_open->text(), QStringLiteral("Öffnen"));
    QCOMPARE(window.icon_close->text(), QStringLiteral("Beenden"));
    // The tray icon must use the window's own tray_icon_menu as its context menu.
    QCOMPARE(window.tray_icon->contextMenu(), window.tray_icon_menu);
    QCOMPARE(window.tray_icon->toolTip(), QStringLiteral("Kestrova"));
    QCOMPARE(window.wlan_boxes.size(), 20);
}

void TestMainWindow::menus_hold_their_actions_in_order()
{
    KestrovaProbe window(QStringList{});
    // Turns a menu into the object names of its actions, writing each separator as "|". The
    // comparisons below then check order and grouping at once.
    const auto names = [](QMenu *menu) {
        QStringList result;
        for (QAction *action : menu->actions())
            result << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        return result;
    };
    QStringList titles;
    // Qualified with Ui_Form to name the form's menuBar member explicitly. The top-level entries
    // are compared by their visible texts, not their object names.
    for (QAction *entry : window.Ui_Form::menuBar->actions())
        titles << entry->text();
    QCOMPARE(titles, QStringList({"Datei", "Einstellungen", "Extras", "Hilfe"}));
    QCOMPARE(names(window.findChild<QMenu *>("menuDatei")),
             QStringList({"actionSpeichern", "actionDemo", "|", "actionDatafile", "|",
                          "actionPolling", "|", "actionBeenden"}));
    QCOMPARE(names(window.findChild<QMenu *>("menuOptionen")),
             QStringList({"actionVerbindungsoptionen", "actionDebugfenster", "|", "actionAnzeige",
                          "actionDRInfo"}));
    QCOMPARE(names(window.findChild<QMenu *>("menuExtras")),
             QStringList({"actionGyrocontrol", "actionLage", "actionAbnahmetest", "actionReboot",
                          "|", "actionErweitert"}));
    QCOMPARE(names(window.findChild<QMenu *>("menuHilfe")),
             QStringList({"actionBeschreibung", "actionAbout"}));
}

void TestMainWindow::title_names_the_device()
{
    {
        // Kept in its own block so this window is destroyed before the second one is built with
        // -devip. With no arguments the expected title holds 127.0.0.2.
        KestrovaProbe window(QStringList{});
        QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.2"));
    }
    KestrovaProbe window(QStringList{"kestrova", "-devip", "127.0.0.9"});
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.9"));
}

void TestMainWindow::close_hides_to_tray_when_there_is_one()
{
    KestrovaProbe window(QStringList{});
    window.show();
    window.debug_widget->show();
    // close returns false when the close event is ignored, which is how hiding to the tray shows
    // up. The debug window must be hidden along with the main one.
    QVERIFY(!window.close());
    QVERIFY(window.isHidden());
    QVERIFY(window.debug_widget->isHidden());
    // Still alive: the tray brings it back on a single click only.
    QMetaObject::invokeMethod(
        &window, "tray_icon_clicked",
        Q_ARG(QSystemTrayIcon::ActivationReason, QSystemTrayIcon::DoubleClick));
    QVERIFY(window.isHidden());
    QMetaObject::invokeMethod(&window, "tray_icon_clicked",
                              Q_ARG(QSystemTrayIcon::ActivationReason, QSystemTrayIcon::Trigger));
    QVERIFY(window.isVisible());
}

void TestMainWindow::close_quits_without_tray()
{
    // Set before the window is built, because the next check expects construction itself to have
    // shown the window.
    kestrova::tray_override = false;
    KestrovaProbe window(QStringList{});
    // Nothing could bring a hidden window back, so it is shown at start.
    QVERIFY(window.isVisible());
    // Counting aboutToQuit together with the exit code separates a real quit (count 1, code 0)
    // from the watchdog's exit with 7.
    QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
    // Queued so that the close runs inside the loop that exec starts below. Only from there can it
    // end that loop.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    // The watchdog dies with the window, so it cannot end a later test's loop.
    QTimer::singleShot(2000, &window, [] { QCoreApplication::exit(7); });
    const int code = QCoreApplication::exec();
    QCOMPARE(quit.count(), 1);
    QCOMPARE(code, 0);
}

void TestMainWindow::quit_ends_event_loop()
{
    KestrovaProbe window(QStringList{});
    // quit_event runs once the loop is running. A return of 0 rather than 7 shows that it ended
    // the loop itself.
    QTimer::singleShot(0, &window, [&] { window.quit_event(); });
    QTimer::singleShot(2000, &window, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TestMainWindow::platform_quit_keeps_settings_and_shows_no_balloon_data()
{
    // With byMenu false, a Quit event is posted to the application, as at session end. With byMenu
    // true, the Beenden action is triggered.
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("session end") << false;
    QTest::newRow("Beenden") << true;
}

// Qt closes every window before the event loop ends: that close is no
// "hide to the tray", and the settings are written however the loop ends.
void TestMainWindow::platform_quit_keeps_settings_and_shows_no_balloon()
{
    QFETCH(bool, byMenu);
    // Overrides show_tray_balloon to count calls instead of showing anything, so the test can
    // check that only the user's close raised a balloon.
    class Window : public KestrovaProbe
    {
    public:
        using KestrovaProbe::KestrovaProbe;
        int balloons = 0;
        void show_tray_balloon() override { ++balloons; }
    };
    Window window(QStringList{});
    window.show();
    // Waits until the window is exposed, so that the following close acts on a window the window
    // system really shows.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Closed by the user, it goes to the tray and says so.
    QVERIFY(!window.close());
    QCOMPARE(window.balloons, 1);
    window.show();
    // A display option is changed just before quitting. The last check reads it back from the
    // settings, which proves they were written during this exit.
    window.display_history->setChecked(true);

    // Both quit paths run inside exec, so Qt's closing of every window happens during the very
    // shutdown being tested.
    QTimer::singleShot(0, &window, [&] {
        if (byMenu)
            window.actionBeenden->trigger();
        else
            QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    });
    QTimer::singleShot(2000, &window, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Still 1: the closes that happen during shutdown must not count as hiding to the tray.
    QCOMPARE(window.balloons, 1);
    QVERIFY(TestBed::settings()->value("show_history").toBool());
}

void TestMainWindow::config_box_waits_for_event_loop_data()
{
    // config is written as config.txt unless it is empty. text is the expected message box text.
    // debug lists, one per line, texts the debug window must contain.
    QTest::addColumn<QByteArray>("config"); // empty: no file
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("debug");
    QTest::newRow("missing file")
        << QByteArray()
        << "Die Konfigurationsdatei konnte nicht geöffnet werden\nEs wird die "
           "Standartkonfiguration verwendet"
        << "Fehler bei der Konfigurationsdatei\nStandartkonfiguration wird verwendet";
    // A readable file with a different section header must be reported as the wrong file, not as a
    // missing one.
    QTest::newRow("wrong file")
        << QByteArray("[Configuration for Pelzano]\ndevice_ip = 127.0.0.2\n")
        << "Falsche Konfigurationsdatei\nEs wird die Standartkonfiguration verwendet"
        << "Falsche Konfigurationsdatei\nStandartkonfiguration wird verwendet";
}

void TestMainWindow::config_box_waits_for_event_loop()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, text);
    QFETCH(QString, debug);
    // Removed first, so that a file written by an earlier row cannot be found in the missing-file
    // row.
    QFile::remove(bed->filePath("config.txt"));
    if (!config.isEmpty())
        bed->writeConfig(config);
    // Created before the window, so it catches any message box that construction or the work it
    // queues raises.
    BoxCatcher catcher;
    KestrovaProbe window(QStringList{"kestrova", "-devip", "127.0.0.2"});
    // Nothing modal ran inside the constructor.
    QVERIFY(catcher.boxes.isEmpty());
    QVERIFY(!window.check_config);
    // QTRY_COMPARE runs the event loop until exactly one box has appeared, which proves the box is
    // raised only after construction returns.
    QTRY_COMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes[0].title, QStringLiteral("Fehler"));
    QCOMPARE(catcher.boxes[0].text, text);
    QCOMPARE(catcher.boxes[0].icon, QMessageBox::Information);
    // Each expected debug line is checked on its own, so their order and anything between them do
    // not matter. A failure prints the whole debug text.
    for (const QString &line : debug.split(QLatin1Char('\n')))
        QVERIFY2(window.debugText().contains(line), qPrintable(window.debugText()));
    // The defaults are in force.
    QCOMPARE(window.cfg.data_input, QStringLiteral("udp"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
