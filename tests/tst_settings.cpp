/*
 * Tests that what the user changes in the window comes back at the next start only after
 * quit_event, that a first start uses defaults, and that stored or configured positions are moved
 * onto the desktop. A table of SettingKey entries pairs each stored key with a way to change it
 * and a way to read it back; every_key_round_trips runs once per entry, and
 * quit_writes_only_known_keys checks that the table holds exactly the keys a quit writes. init
 * creates a WindowBed for each test, and the store is seeded and read through TestBed::settings().
 */
#include "testbed.h"

#include "collapsiblebox.h"
#include "settingschecks.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QTest>

#include <functional>

namespace {

// One stored setting: how the user changes it away from its first-start
// value, and what the window shows of it.
struct SettingKey
{
    const char *key;
    // Moves the setting away from its first-start value through the window.
    std::function<void(KestrovaProbe &)> change;
    // Reads back what the window shows of the setting, as a QVariant to compare with `changed`.
    std::function<QVariant(const KestrovaProbe &)> shown;
    QVariant changed; // what `shown` gives after the change
};

// Keys and boxes are paired by hand; "show_kestrova" maps to display_direct.
QCheckBox *displayOption(const KestrovaProbe &w, const char *key)
{
    const QHash<QString, QCheckBox *> boxes = {
        {"show_history", w.display_history},   {"show_details", w.display_details},
        {"show_datarate", w.display_datarate}, {"show_roaming", w.display_roaming},
        {"show_gps", w.display_gps},           {"show_dr", w.display_dr},
        {"show_gpio", w.display_gpio},         {"show_mip", w.display_mip},
        {"show_ipsec", w.display_ipsec},       {"show_kestrova", w.display_direct}};
    return boxes.value(QLatin1String(key));
}

// The same pairing for panels; "expand_gpioout" has no matching display option in displayOption.
CollapsibleBox *panel(const KestrovaProbe &w, const char *key)
{
    const QHash<QString, CollapsibleBox *> boxes = {
        {"expand_history", w.box_history},   {"expand_details", w.box_details},
        {"expand_datarate", w.box_datarate}, {"expand_roaming", w.box_roaming},
        {"expand_gps", w.box_gps},           {"expand_dr", w.box_dr},
        {"expand_gpio", w.box_gpio},         {"expand_mip", w.box_mip},
        {"expand_ipsec", w.box_ipsec},       {"expand_gpioout", w.box_gpioout}};
    return boxes.value(QLatin1String(key));
}

// Display options start unchecked, so the change checks the box and `changed` is true. The lambdas
// keep the key pointer, which points to a string literal.
SettingKey option(const char *key)
{
    return {key, [key](KestrovaProbe &w) { displayOption(w, key)->setChecked(true); },
            [key](const KestrovaProbe &w) { return QVariant(displayOption(w, key)->isChecked()); },
            true};
}

// Panels start checked (expanded), so the change unchecks one and `changed` is false.
SettingKey expanded(const char *key)
{
    return {key, [key](KestrovaProbe &w) { panel(w, key)->setChecked(false); },
            [key](const KestrovaProbe &w) { return QVariant(panel(w, key)->isChecked()); }, false};
}

// Every key that a quit writes, one line each.
const QList<SettingKey> &settingKeys()
{
    // Built on the first call and kept for the whole run, so the pointers that settingKey returns
    // stay valid.
    static const QList<SettingKey> keys = {
        option("show_history"),
        option("show_details"),
        option("show_datarate"),
        option("show_roaming"),
        option("show_gps"),
        option("show_dr"),
        option("show_gpio"),
        option("show_mip"),
        option("show_ipsec"),
        option("show_kestrova"),
        expanded("expand_history"),
        expanded("expand_details"),
        expanded("expand_datarate"),
        expanded("expand_roaming"),
        expanded("expand_gps"),
        expanded("expand_dr"),
        expanded("expand_gpio"),
        expanded("expand_mip"),
        expanded("expand_ipsec"),
        expanded("expand_gpioout"),
        {"extend", [](KestrovaProbe &w) { w.action_always_extended->setChecked(true); },
         [](const KestrovaProbe &w) { return QVariant(w.action_always_extended->isChecked()); },
         true},
        {"gpo_checked",
         [](KestrovaProbe &w) {
             // Switching the output would send a command.
             const QSignalBlocker quiet(w.gpo);
             w.gpo->setChecked(true);
         },
         [](const KestrovaProbe &w) { return QVariant(w.gpo->isChecked()); }, true},
        {"position", [](KestrovaProbe &w) { w.move(55, 66); },
         [](const KestrovaProbe &w) { return QVariant(w.pos()); }, QPoint(55, 66)},
        {"ip_list",
         [](KestrovaProbe &w) {
             w.ip_list = {"127.0.0.2", "127.0.0.3"};
         },
         [](const KestrovaProbe &w) { return QVariant(w.ip_list); },
         QStringList{"127.0.0.2", "127.0.0.3"}},
        {"udp_ip_list",
         [](KestrovaProbe &w) {
             w.udp_ip_list = {"127.0.0.1", "127.0.0.4"};
         },
         [](const KestrovaProbe &w) { return QVariant(w.udp_ip_list); },
         QStringList{"127.0.0.1", "127.0.0.4"}},
        {"udp_port_list", [](KestrovaProbe &w) { w.udp_port_list = {"4000"}; },
         [](const KestrovaProbe &w) { return QVariant(w.udp_port_list); }, QStringList{"4000"}},
        {"tcp_port_list",
         [](KestrovaProbe &w) {
             w.tcp_port_list = {"4001", "4002"};
         },
         [](const KestrovaProbe &w) { return QVariant(w.tcp_port_list); },
         QStringList{"4001", "4002"}},
        {"df_status", [](KestrovaProbe &w) { w.df_status = true; },
         [](const KestrovaProbe &w) { return QVariant(w.df_status); }, true},
        {"df_path", [](KestrovaProbe &w) { w.df_path = "anders.data"; },
         [](const KestrovaProbe &w) { return QVariant(w.df_path); }, QString("anders.data")},
        {"df_interval", [](KestrovaProbe &w) { w.df_interval = 12; },
         [](const KestrovaProbe &w) { return QVariant(w.df_interval); }, 12},
    };
    // Every entry's change must differ from its first-start value; every_key_round_trips checks
    // this before relying on it.
    return keys;
}

// Linear search by key; nullptr for a key the table lacks, which every_key_round_trips turns into
// a failure.
const SettingKey *settingKey(const QString &key)
{
    for (const SettingKey &entry : settingKeys()) {
        if (key == QLatin1String(entry.key))
            return &entry;
    }
    return nullptr;
}

} // namespace

// What the user changes while Kestrova runs comes back at the next start,
// and only a quit stores it.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void first_start_uses_defaults();
    void seeded_store_is_restored();
    void quit_stores_and_next_start_restores();
    void every_key_round_trips_data();
    void every_key_round_trips();
    void quit_writes_only_known_keys();
    void close_to_tray_stores_nothing();
    void stored_password_hash_is_kept();
    void position_on_no_screen_moves_to_primary();
    void position_off_an_edge_data();
    void position_off_an_edge();
    void fixed_position_stays_on_desktop_data();
    void fixed_position_stays_on_desktop();
    void unwritable_store_is_reported_data();
    void unwritable_store_is_reported();

private:
    WindowBed *bed = nullptr;
};

void TestSettings::init()
{
    // Created for each test with WindowBed's default argument and deleted in cleanup.
    bed = new WindowBed;
}

void TestSettings::cleanup()
{
    delete bed;
}

// Only check boxes that are direct children of display_widget are checked here. Every panel starts
// expanded but hidden, matching display options that start unchecked.
void TestSettings::first_start_uses_defaults()
{
    KestrovaProbe window(QStringList{});
    for (QCheckBox *box : window.findChildren<QCheckBox *>()) {
        if (box->parent() == window.display_widget)
            QVERIFY2(!box->isChecked(), qPrintable(box->text()));
    }
    for (CollapsibleBox *box : window.findChildren<CollapsibleBox *>()) {
        QVERIFY(box->isChecked());
        QVERIFY(box->isHidden());
    }
    QVERIFY(window.isHidden());
    QCOMPARE(window.pos(), QPoint(0, 0));
    QCOMPARE(window.ip_list, QStringList{"192.168.1.3"});
    QCOMPARE(window.udp_ip_list, QStringList{"192.168.1.1"});
    QCOMPARE(window.udp_port_list, QStringList{"13179"});
    QCOMPARE(window.tcp_port_list, QStringList{"13179"});
    QCOMPARE(window.df_status, false);
    QCOMPARE(window.df_path, QStringLiteral("kestrova.data"));
    QCOMPARE(window.df_interval, 30);
    QVERIFY(!window.gpo->isChecked());
}

void TestSettings::seeded_store_is_restored()
{
    {
        QSettings *s = TestBed::settings();
        s->setValue("show_gps", true);
        s->setValue("show_kestrova", true);
        s->setValue("expand_gps", false);
        s->setValue("position", QPoint(40, 30));
        // A single text stored for a list key reads back as a list of one.
        s->setValue("ip_list", QStringLiteral("127.0.0.5"));
        s->setValue("tcp_port_list", QStringList{"4000", "4001"});
        s->setValue("df_status", true);
        s->setValue("df_path", "x.data");
        s->setValue("df_interval", "abc");
        s->setValue("gpo_checked", true);
        s->sync();
    }
    // Unlike a first start, a seeded store makes the window show itself.
    KestrovaProbe window(QStringList{});
    QVERIFY(window.isVisible());
    // show_gps shows box_gps and expand_gps false collapses it to a minimum height of 0; box_dr
    // stays hidden because show_dr was not stored.
    QVERIFY(!window.box_gps->isHidden());
    QVERIFY(!window.box_gps->isChecked());
    QCOMPARE(window.box_gps->minimumHeight(), 0);
    QVERIFY(window.box_dr->isHidden());
    QCOMPARE(window.pos(), QPoint(40, 30));
    QCOMPARE(window.ip_list, QStringList{"127.0.0.5"});
    QCOMPARE(window.tcp_port_list, (QStringList{"4000", "4001"}));
    QVERIFY(window.df_status);
    // The data file action follows the stored df_status.
    QVERIFY(window.actionDatafile->isChecked());
    QCOMPARE(window.df_path, QStringLiteral("x.data"));
    // Refused: the default stays.
    QCOMPARE(window.df_interval, 30);
    QVERIFY(window.gpo->isChecked());
}

void TestSettings::quit_stores_and_next_start_restores()
{
    {
        // The first window quits and is destroyed at the end of this block, so the second one
        // reads only what the quit wrote.
        KestrovaProbe window(QStringList{});
        window.display_details->setChecked(true);
        window.display_ipsec->setChecked(true);
        window.box_details->setChecked(false);
        window.move(55, 66);
        window.ip_list = QStringList{"127.0.0.2", "127.0.0.3"};
        window.df_interval = 12;
        window.quit_event();
    }
    KestrovaProbe window(QStringList{});
    QVERIFY(window.display_details->isChecked());
    QVERIFY(window.display_ipsec->isChecked());
    QVERIFY(!window.display_gps->isChecked());
    QVERIFY(!window.box_details->isChecked());
    // box_details is shown because display_details was stored as checked, and it stays collapsed.
    QVERIFY(!window.box_details->isHidden());
    QCOMPARE(window.pos(), QPoint(55, 66));
    QCOMPARE(window.ip_list, (QStringList{"127.0.0.2", "127.0.0.3"}));
    QCOMPARE(window.df_interval, 12);
}

void TestSettings::every_key_round_trips_data()
{
    QTest::addColumn<QString>("key");
    // One row per table entry, named by its key.
    for (const SettingKey &entry : settingKeys())
        QTest::newRow(entry.key) << QString::fromLatin1(entry.key);
}

void TestSettings::every_key_round_trips()
{
    QFETCH(QString, key);
    const SettingKey *entry = settingKey(key);
    QVERIFY(entry);
    // "extend" is honoured only while a password hash is stored.
    TestBed::settings()->setValue("pw", "0123456789abcdef0123456789abcdef");
    TestBed::settings()->sync();
    {
        KestrovaProbe window(QStringList{});
        // A change to a value the window already shows would prove nothing about restoring.
        QVERIFY2(entry->shown(window) != entry->changed, "the change must change something");
        entry->change(window);
        QCOMPARE(entry->shown(window), entry->changed);
        window.quit_event();
    }
    // The key must be in the store itself, not only restored through some other path.
    QVERIFY(TestBed::settings()->contains(key));
    KestrovaProbe window(QStringList{});
    QCOMPARE(entry->shown(window), entry->changed);
}

// A quit from an unchanged window must write every table key and nothing else; with no password
// hash stored, no "pw" key may appear either. Both lists are sorted so that order does not matter.
void TestSettings::quit_writes_only_known_keys()
{
    {
        KestrovaProbe window(QStringList{});
        window.quit_event();
    }
    QStringList written = TestBed::settings()->allKeys();
    written.sort();
    QStringList known;
    for (const SettingKey &entry : settingKeys())
        known << QString::fromLatin1(entry.key);
    known.sort();
    // A key the table lacks would go untested.
    QCOMPARE(written, known);
}

void TestSettings::close_to_tray_stores_nothing()
{
    {
        KestrovaProbe window(QStringList{});
        window.show();
        window.display_mip->setChecked(true);
        // close() only hides the window without storing, so the next window shows display_mip
        // unchecked.
        window.close();
        QVERIFY(window.isHidden());
    }
    KestrovaProbe window(QStringList{});
    QVERIFY(!window.display_mip->isChecked());
}

// A stored hash is read into cfg.pw_hash at start and written back unchanged at quit.
void TestSettings::stored_password_hash_is_kept()
{
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef");
    TestBed::settings()->setValue("pw", hash);
    TestBed::settings()->sync();
    {
        KestrovaProbe window(QStringList{});
        QCOMPARE(window.cfg.pw_hash, hash);
        window.quit_event();
    }
    QCOMPARE(TestBed::settings()->value("pw").toString(), hash);
}

void TestSettings::position_on_no_screen_moves_to_primary()
{
    // A point on no screen; the window must end at the top-left of the primary screen's available
    // area.
    TestBed::settings()->setValue("position", QPoint(-5000, 9000));
    TestBed::settings()->sync();
    KestrovaProbe window(QStringList{});
    QVERIFY(QGuiApplication::screenAt(window.geometry().center()));
    QCOMPARE(window.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

void TestSettings::position_off_an_edge_data()
{
    // A positive `visible` counts pixels from the near edge, a negative one counts from the far
    // edge.
    QTest::addColumn<bool>("left");   // off the left edge, else off the top
    QTest::addColumn<int>("visible"); // pixels of the window left on the screen
    QTest::addColumn<bool>("moved");
    QTest::newRow("left, a sliver visible") << true << 20 << true;
    QTest::newRow("top, a sliver visible") << false << 20 << true;
    QTest::newRow("left, most of it visible") << true << -20 << false;
    QTest::newRow("top, most of it visible") << false << -20 << false;
}

// The window shrinks to its fixed size; the check must use that size, not
// the larger one of the form it was built from.
void TestSettings::position_off_an_edge()
{
    QFETCH(bool, left);
    QFETCH(int, visible);
    QFETCH(bool, moved);
    QSize size;
    {
        // The probe is shown and exposed first, so `size` is the final fixed size, not the form's
        // size.
        KestrovaProbe probe(QStringList{});
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        size = probe.size();
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A negative `visible` counts from the far edge: all but that much shows.
    const int shown_x = visible > 0 ? visible : size.width() + visible;
    const int shown_y = visible > 0 ? visible : size.height() + visible;
    const QPoint stored = left ? QPoint(screen.left() - size.width() + shown_x, screen.top() + 50)
                               : QPoint(screen.left() + 50, screen.top() - size.height() + shown_y);
    TestBed::settings()->setValue("position", stored);
    TestBed::settings()->sync();

    KestrovaProbe window(QStringList{});
    QCOMPARE(window.size(), size);
    QCOMPARE(window.pos(),
             moved ? QGuiApplication::primaryScreen()->availableGeometry().topLeft() : stored);
}

// The rows show the rule: x 5000 is pulled back to DW - W, and y of -39 from the bottom edge
// becomes -40, while -40 and -41 are kept; 0, 0 stays where it is.
void TestSettings::fixed_position_stays_on_desktop_data()
{
    // Desktop width and height minus the window's, as the constructor sees them.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("dx"); // expected x, relative to DW - W when `right`
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("dy"); // expected y, relative to DH - H when `low`
    QTest::addColumn<bool>("low");
    QTest::newRow("far right, at -39") << 5000 << -39 << 0 << true << -40 << true;
    QTest::newRow("inside, at -40") << 10 << -40 << 10 << false << -40 << true;
    QTest::newRow("inside, at -41") << 10 << -41 << 10 << false << -41 << true;
    QTest::newRow("top left") << 0 << 0 << 0 << false << 0 << false;
}

void TestSettings::fixed_position_stays_on_desktop()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, dx);
    QFETCH(bool, right);
    QFETCH(int, dy);
    QFETCH(bool, low);
    // The window's size is known once: build it once to learn it.
    QSize size;
    {
        KestrovaProbe probe(QStringList{});
        size = probe.size();
    }
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const int room_x = desktop.width() - size.width();
    const int room_y = desktop.height() - size.height();
    // y = 0 stays an absolute 0; any other y counts from the bottom, e.g. -41 stores room_y - 41.
    const int pos_y = y == 0 ? 0 : room_y + y;
    // With fix_position set, the window is placed at pos_x and pos_y from the configuration file
    // instead of the stored position.
    bed->writeConfig(TestBed::loopbackConfig(
        "data_input = none\nfix_position = yes\npos_x = " + QByteArray::number(x) +
        "\npos_y = " + QByteArray::number(pos_y) + "\n"));
    KestrovaProbe window(QStringList{});
    QCOMPARE(window.pos().x(), right ? room_x + dx : dx);
    QCOMPARE(window.pos().y(), low ? room_y + dy : dy);
    // The corrected position is written back into cfg, so cfg and the window agree.
    QCOMPARE(window.cfg.pos_x, window.pos().x());
    QCOMPARE(window.cfg.pos_y, window.pos().y());
}

void TestSettings::unwritable_store_is_reported_data()
{
    // The rows come from the shared SettingsChecks helper.
    SettingsChecks::unwritableStoreRows();
}

void TestSettings::unwritable_store_is_reported()
{
    KestrovaProbe window(QStringList{});
    // A change before the check, so the quit has something to store.
    window.display_gps->setChecked(true);
    BoxCatcher catcher;
    SettingsChecks::unwritableStoreIsReported(window, *bed, catcher, "Kestrova");
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
