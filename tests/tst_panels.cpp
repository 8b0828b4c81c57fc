/*
 * Checks the Kestrova main window's panels and surrounding behaviour through KestrovaProbe, with a
 * fresh window per test. A table of pointers to members names each of the nine display panels, its
 * option checkbox and the minimum heights expected of it, and the data-driven tests walk that
 * table by index. init makes a WindowBed and a BoxCatcher; tests create the window through
 * makeWindow so that cleanup can delete it, and cleanup deletes the window before the catcher and
 * the bed. The last test builds plain group boxes to compare painting under cache_group_boxes with
 * ordinary painting.
 */
#include "testbed.h"

#include "collapsiblebox.h"
#include "groupboxcache.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

namespace {

// Pointers to members let the one table reach the same box and checkbox in each freshly built
// window.
struct Panel
{
    const char *name;
    CollapsibleBox *kestrova::*box;
    QCheckBox *kestrova::*option;
    int start_height;
    int expanded_height;
};

// The nine panels of the display options, with their minimum heights at
// start and after a collapse and expand.
const Panel panels[] = {
    {"history", &KestrovaProbe::box_history, &KestrovaProbe::display_history, 67, 65},
    {"details", &KestrovaProbe::box_details, &KestrovaProbe::display_details, 130, 130},
    {"datarate", &KestrovaProbe::box_datarate, &KestrovaProbe::display_datarate, 53, 50},
    {"roaming", &KestrovaProbe::box_roaming, &KestrovaProbe::display_roaming, 80, 75},
    {"gps", &KestrovaProbe::box_gps, &KestrovaProbe::display_gps, 100, 100},
    {"dr", &KestrovaProbe::box_dr, &KestrovaProbe::display_dr, 125, 125},
    {"gpio", &KestrovaProbe::box_gpio, &KestrovaProbe::display_gpio, 80, 80},
    {"mip", &KestrovaProbe::box_mip, &KestrovaProbe::display_mip, 50, 50},
    {"ipsec", &KestrovaProbe::box_ipsec, &KestrovaProbe::display_ipsec, 34, 34},
};

// A column as a list of box titles, other widgets' names and "stretch".
QStringList column(QLayout *layout)
{
    // Walks the layout items in order. An item that is neither a widget nor a spacer, such as a
    // nested layout, shows as "?", so a failed comparison still shows where each item sits.
    QStringList items;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (auto *box = qobject_cast<QGroupBox *>(item->widget()))
            items << box->title();
        else if (item->widget())
            items << item->widget()->objectName();
        else if (item->spacerItem())
            items << QStringLiteral("stretch");
        else
            items << QStringLiteral("?");
    }
    return items;
}

int desktopRight()
{
    // The virtual geometry spans the primary screen's whole virtual desktop; x + width is one past
    // its rightmost pixel column.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    return desktop.x() + desktop.width();
}

} // namespace

// The collapsible panels, the auxiliary windows' placement, the tray icon
// and the recording mark.
class TestPanels : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void display_option_shows_and_hides_its_panel_data();
    void display_option_shows_and_hides_its_panel();
    void collapse_and_expand_set_the_table_heights_data();
    void collapse_and_expand_set_the_table_heights();
    void extended_panel_moves_between_columns();
    void auxiliary_window_goes_beside_main_window_data();
    void auxiliary_window_goes_beside_main_window();
    void options_window_opens_where_it_is();
    void direct_open_option_does_not_raise_over_options();
    void tray_icon_has_tip_picture_and_menu();
    void tray_opens_window_on_single_click_only_data();
    void tray_opens_window_on_single_click_only();
    void recording_mark_is_painted_only_while_recording();
    void captions_fit_their_places();
    void cached_group_box_looks_as_painted_data();
    void cached_group_box_looks_as_painted();

private:
    KestrovaProbe *makeWindow();
    // Shown, with every panel and the extended GPIO panel.
    KestrovaProbe *makeFullWindow();

    WindowBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    KestrovaProbe *window = nullptr;
};

void TestPanels::init()
{
    bed = new WindowBed;
    catcher = new BoxCatcher;
}

void TestPanels::cleanup()
{
    // Tests that never call makeWindow leave this null, and delete ignores null. Resetting it
    // stops the next test from deleting a stale pointer, because init does not touch it. The
    // window is deleted before the catcher and the bed, the reverse of their creation.
    delete window;
    window = nullptr;
    delete catcher;
    delete bed;
}

KestrovaProbe *TestPanels::makeWindow()
{
    // Stored in the member so that cleanup deletes it even when a failed check returns early.
    window = new KestrovaProbe(QStringList{});
    return window;
}

KestrovaProbe *TestPanels::makeFullWindow()
{
    KestrovaProbe *w = makeWindow();
    // Ticks all nine options, then shows the extended GPIO panel, which is not among them, before
    // showing the window.
    for (const Panel &p : panels)
        (w->*p.option)->setChecked(true);
    w->box_gpioout->show();
    w->show();
    return w;
}

void TestPanels::display_option_shows_and_hides_its_panel_data()
{
    QTest::addColumn<int>("panel");
    for (int i = 0; i < int(std::size(panels)); ++i)
        QTest::newRow(panels[i].name) << i;
}

void TestPanels::display_option_shows_and_hides_its_panel()
{
    QFETCH(int, panel);
    KestrovaProbe &w = *makeWindow();
    CollapsibleBox *box = w.*panels[panel].box;
    QCheckBox *option = w.*panels[panel].option;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Pending layout events run first so that the bare size is final when it is taken.
    QCoreApplication::processEvents();
    const QSize bare = w.size();

    // Ticking shows just this panel; the other eight stay hidden.
    option->setChecked(true);
    QVERIFY(box->isVisible());
    for (const Panel &other : panels) {
        if (w.*other.box != box)
            QVERIFY((w.*other.box)->isHidden());
    }
    // The fixed-size window grows to take the panel in.
    QTRY_VERIFY(w.width() > bare.width() || w.height() > bare.height());

    // Hiding shrinks the window at once, before any layout event runs.
    option->setChecked(false);
    QVERIFY(box->isHidden());
    QCOMPARE(w.size(), bare);
    QCoreApplication::processEvents();
    // Checked again after events, so that no delayed layout grows the window back.
    QCOMPARE(w.size(), bare);
}

void TestPanels::collapse_and_expand_set_the_table_heights_data()
{
    display_option_shows_and_hides_its_panel_data();
}

void TestPanels::collapse_and_expand_set_the_table_heights()
{
    QFETCH(int, panel);
    KestrovaProbe &w = *makeWindow();
    CollapsibleBox *box = w.*panels[panel].box;
    (w.*panels[panel].option)->setChecked(true);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The minimum width is 180 for every panel; the height comes from the table.
    QCOMPARE(box->minimumSize(), QSize(180, panels[panel].start_height));
    QTRY_VERIFY(box->height() >= panels[panel].start_height);

    // Unticking the box collapses it: the minimum height drops to 0 and the content widget is
    // hidden.
    box->setChecked(false);
    QCOMPARE(box->minimumSize(), QSize(180, 0));
    QVERIFY(box->content()->isHidden());
    // Only the title line is left.
    QTRY_COMPARE(box->height(), box->minimumSizeHint().height());
    QVERIFY(box->height() < panels[panel].expanded_height);

    box->setChecked(true);
    // After expanding, the minimum is the table's expanded_height, which can differ from the start
    // height, as 65 against 67 for history.
    QCOMPARE(box->minimumSize(), QSize(180, panels[panel].expanded_height));
    QVERIFY(box->content()->isVisible());
    QTRY_VERIFY(box->height() >= panels[panel].expanded_height);
}

void TestPanels::extended_panel_moves_between_columns()
{
    KestrovaProbe &w = *makeFullWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The first column holds a display widget by object name, four titles and a trailing stretch.
    // The second column holds five titles; while the extended panel is collapsed, it is inserted
    // at index 5, just before the stretch.
    const QStringList first = {"widget_display", "History", "Details", "Datenübertragung Mobilnetz",
                               "Datenroaming",   "stretch"};
    const QStringList second = {"GPS Informationen", "Dead Reckoning", "GPIO Eingänge",
                                "Mobile IP",         "IPsec",          "stretch"};
    QStringList second_with_extended = second;
    second_with_extended.insert(5, QStringLiteral("Erweiterte Funktionen"));
    QCOMPARE(column(w.verticalLayout), first);
    QCOMPARE(column(w.verticalLayout_2), second);
    QCOMPARE(column(w.verticalLayout_5), QStringList({"Erweiterte Funktionen", "stretch"}));
    // Expanded, the extended box takes on its content widget's minimum size.
    QCOMPARE(w.box_gpioout->minimumSize(), w.widget_gpioout->minimumSize());
    QTRY_VERIFY(w.box_gpioout->height() >= w.widget_gpioout->minimumHeight());
    const int wide = w.width();

    // Ten toggles: collapsed after each odd one, expanded after each even one.
    for (int toggle = 1; toggle <= 10; ++toggle) {
        // Collapsed, the box leaves the third column for the second, and the third column keeps
        // only its stretch. Expanded, the box returns to the third column at 225 by 360, and the
        // window regains its first width.
        const bool expanded = toggle % 2 == 0;
        w.box_gpioout->setChecked(expanded);
        QCOMPARE(column(w.verticalLayout), first);
        if (expanded) {
            QCOMPARE(column(w.verticalLayout_2), second);
            QCOMPARE(column(w.verticalLayout_5), QStringList({"Erweiterte Funktionen", "stretch"}));
            QCOMPARE(w.box_gpioout->minimumSize(), QSize(225, 360));
            // QTRY because the window is resized only after the layout has run.
            QTRY_COMPARE(w.width(), wide);
        } else {
            QCOMPARE(column(w.verticalLayout_2), second_with_extended);
            QCOMPARE(column(w.verticalLayout_5), QStringList({"stretch"}));
            QCOMPARE(w.box_gpioout->minimumSize(), QSize(180, 0));
            // The third column is gone: the window narrows by it.
            QTRY_VERIFY(w.width() <= wide - 180);
        }
    }
}

void TestPanels::auxiliary_window_goes_beside_main_window_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("slack");
    QTest::addColumn<bool>("right");
    // slack: how far the auxiliary window's right edge stays inside the
    // desktop's last 20 pixels when placed right of the main window.
    for (const char *which : {"dr", "ac", "debug"}) {
        QTest::addRow("%s far left", which) << which << 200 << true;
        QTest::addRow("%s just fits right", which) << which << 0 << true;
        QTest::addRow("%s one pixel short", which) << which << -1 << false;
        QTest::addRow("%s at right edge", which) << which << -400 << false;
    }
}

void TestPanels::auxiliary_window_goes_beside_main_window()
{
    QFETCH(QString, which);
    QFETCH(int, slack);
    QFETCH(bool, right);
    KestrovaProbe &w = *makeWindow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();

    QWidget *aux = nullptr;
    std::function<void()> open;
    if (which == QLatin1String("dr")) {
        aux = w.dr_widget;
        open = [&] { w.open_dr_display(); };
    } else if (which == QLatin1String("ac")) {
        aux = w.ac_widget;
        open = [&] { w.open_ac_display(); };
    } else {
        aux = w.debug_widget;
        open = [&] { w.open_debugwindow(); };
    }
    // The debug window is made 350 wide and as high as the main window first.
    const int aux_width = which == QLatin1String("debug") ? 350 : aux->width();
    const int y = 37;
    // Placed on the right, the auxiliary window's right edge is x + w.width() + 20 + aux_width =
    // desktopRight() - 20 - slack. With slack 0 it ends exactly at the margin and still fits; with
    // slack -1 it would cross by one pixel, so it goes to the left instead.
    const int x = desktopRight() - 40 - w.width() - aux_width - slack;
    w.move(x, y);
    // Confirms the move took effect before the placement is judged.
    QCOMPARE(w.pos(), QPoint(x, y));

    open();
    QVERIFY(aux->isVisible());
    QCOMPARE(aux->width(), aux_width);
    if (which == QLatin1String("debug"))
        QCOMPARE(aux->height(), w.height());
    // On the right there is a 20-pixel gap after the main window; on the left the auxiliary window
    // ends 20 pixels before the main window's left edge. Both stay at the same y.
    const QPoint expected = right ? QPoint(x + w.width() + 20, y) : QPoint(x - 20 - aux_width, y);
    QCOMPARE(aux->pos(), expected);

    // Closed and opened again from another place on the same side: placed
    // anew.
    aux->close();
    QVERIFY(aux->isHidden());
    // The shift keeps the window on the same side: moving left adds room on the right, and moving
    // right adds room on the left. The expected position then follows the shift exactly.
    const QPoint shift(right ? -10 : 10, 5);
    w.move(QPoint(x, y) + shift);
    open();
    QCOMPARE(aux->pos(), expected + shift);
}

void TestPanels::options_window_opens_where_it_is()
{
    KestrovaProbe &w = *makeWindow();
    // Moved while still hidden; opening it through the menu action must keep this position rather
    // than place the window anew.
    w.display_widget->move(123, 45);
    w.actionAnzeige->trigger();
    QVERIFY(w.display_widget->isVisible());
    QCOMPARE(w.display_widget->pos(), QPoint(123, 45));
    QTRY_VERIFY(w.display_widget->isActiveWindow());
    w.close_display->click();
    QVERIFY(w.display_widget->isHidden());
}

void TestPanels::direct_open_option_does_not_raise_over_options()
{
    KestrovaProbe &w = *makeWindow();
    // The window is built hidden.
    QVERIFY(w.isHidden());
    w.open_display();
    QTRY_VERIFY(w.display_widget->isActiveWindow());
    // Ticked by the user in the options window: the main window stays put.
    w.display_direct->setChecked(true);
    QVERIFY(w.isHidden());
    w.display_direct->setChecked(false);
    QVERIFY(w.isHidden());

    // Set while the options window is not in front (as at start): shown.
    w.display_widget->close();
    w.display_direct->setChecked(true);
    QVERIFY(w.isVisible());
    QTRY_VERIFY(w.isActiveWindow());
}

void TestPanels::tray_icon_has_tip_picture_and_menu()
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The icon file must exist before the window is built, since the check below finds its blue in
    // the tray icon.
    QDir().mkpath(bed->filePath("Icons"));
    QVERIFY(picture.save(bed->filePath("Icons/Icon0.png")));
    KestrovaProbe &w = *makeWindow();

    QVERIFY(w.tray_icon->isVisible());
    QCOMPARE(w.tray_icon->toolTip(), QStringLiteral("Kestrova"));
    const QImage shown = w.tray_icon->icon().pixmap(16, 16).toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.pixelColor(8, 8), QColor(Qt::blue));

    QCOMPARE(w.tray_icon->contextMenu(), w.tray_icon_menu);
    const QList<QAction *> actions = w.tray_icon_menu->actions();
    // Exactly three entries: open, a separator, and close.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[0], w.icon_open);
    QVERIFY(actions[1]->isSeparator());
    QCOMPARE(actions[2], w.icon_close);
    QCOMPARE(w.icon_open->text(), QStringLiteral("Öffnen"));
    QCOMPARE(w.icon_close->text(), QStringLiteral("Beenden"));

    QVERIFY(w.isHidden());
    w.icon_open->trigger();
    QVERIFY(w.isVisible());

    // "Beenden" ends the event loop.
    QTimer::singleShot(0, w.icon_close, &QAction::trigger);
    // Fallback: if the close action does not end the loop within two seconds, exit code 7 makes
    // the comparison fail instead of leaving the test hanging.
    QTimer::singleShot(2000, &w, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TestPanels::tray_opens_window_on_single_click_only_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("opens");
    QTest::newRow("single click") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("context") << QSystemTrayIcon::Context << false;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << false;
}

void TestPanels::tray_opens_window_on_single_click_only()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, opens);
    KestrovaProbe &w = *makeWindow();
    QVERIFY(w.isHidden());
    // The signal is emitted directly, so each reason is tried without real clicks.
    emit w.tray_icon->activated(reason);
    // Only Trigger shows the window; every other reason leaves it hidden.
    QCOMPARE(w.isVisible(), opens);
    if (opens)
        QTRY_VERIFY(w.isActiveWindow());
}

void TestPanels::recording_mark_is_painted_only_while_recording()
{
    KestrovaProbe &w = *makeWindow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QColor background = w.palette().color(QPalette::Window);

    // grab() renders the widget afresh, so flipping record needs no update call before each image.
    QImage image = w.grab().toImage();
    QCOMPARE(image.pixelColor(14, 32), background);

    w.record = true;
    image = w.grab().toImage();
    // Two points inside the rectangle, which spans x 9 to 18 and y 27 to 36; (14, 25) lies above
    // it and (21, 32) lies to its right.
    QCOMPARE(image.pixelColor(14, 32), QColor(Qt::red));
    QCOMPARE(image.pixelColor(10, 32), QColor(Qt::red));
    // Nothing beyond the 10 x 10 rectangle at (9, 27).
    QCOMPARE(image.pixelColor(14, 25), background);
    QCOMPARE(image.pixelColor(21, 32), background);

    w.record = false;
    image = w.grab().toImage();
    QCOMPARE(image.pixelColor(14, 32), background);
}

void TestPanels::captions_fit_their_places()
{
    KestrovaProbe &w = *makeFullWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();

    // The form places its captions by pixel; the program's font must leave
    // every plain caption whole. (Rich-text captions bring their own size.)
    QStringList cut;
    for (QWidget *child : w.findChildren<QWidget *>()) {
        // Hidden widgets are skipped. Widgets that are neither a label nor a button keep an empty
        // text and are passed over.
        if (!child->isVisible())
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(child)) {
            if (Qt::mightBeRichText(label->text()))
                continue;
            text = label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(child)) {
            text = button->text();
        }
        // A caption is cut when the width its size hint asks for exceeds the width it was given.
        // Each such widget is named, with both widths, in the failure message.
        if (!text.isEmpty() && child->sizeHint().width() > child->width())
            cut << QStringLiteral("%1 \"%2\" needs %3, has %4")
                       .arg(child->objectName(), text)
                       .arg(child->sizeHint().width())
                       .arg(child->width());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

// A group box painted from its picture looks as one that paints itself, also
// right after a change that sends the box no event.
void TestPanels::cached_group_box_looks_as_painted_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("label text") << "label";
    QTest::newRow("unchecked") << "checked";
    QTest::newRow("title") << "title";
    QTest::newRow("disabled") << "enabled";
    QTest::newRow("flat") << "flat";
    QTest::newRow("resized") << "size";
}

void TestPanels::cached_group_box_looks_as_painted()
{
    QFETCH(QString, change);
    // Two identical sides, each a fixed 180 by 110 widget holding a checkable group box with one
    // label. Only the first side is cached, so the second box serves as the self-painting
    // reference.
    QWidget top;
    auto *layout = new QHBoxLayout(&top);
    QList<QGroupBox *> boxes;
    QList<QLabel *> labels;
    QList<QWidget *> sides;
    for (int i = 0; i < 2; ++i) {
        auto *side = new QWidget(&top);
        side->setFixedSize(180, 110);
        auto *box = new QGroupBox(QStringLiteral("Details"), side);
        box->setCheckable(true);
        box->setGeometry(5, 5, 160, 90);
        auto *label = new QLabel(QStringLiteral("-71 dBm"), box);
        label->move(20, 40);
        layout->addWidget(side);
        sides << side;
        boxes << box;
        labels << label;
    }
    cache_group_boxes(sides[0]);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    // Compares the rendered images of the cached and the uncached box pixel for pixel.
    const auto same = [&] { return boxes[0]->grab().toImage() == boxes[1]->grab().toImage(); };
    // The first paints take the picture.
    QVERIFY(same());
    // Checked again after pending events, so a later repaint from the picture must match as well.
    QCoreApplication::processEvents();
    QVERIFY(same());

    // The same change goes to both boxes. Each row's key picks one property, and a key matching no
    // branch changes nothing.
    for (int i = 0; i < 2; ++i) {
        if (change == "label")
            labels[i]->setText(QStringLiteral("-65 dBm"));
        else if (change == "checked")
            boxes[i]->setChecked(false);
        else if (change == "title")
            boxes[i]->setTitle(QStringLiteral("Datenroaming"));
        else if (change == "enabled")
            boxes[i]->setEnabled(false);
        else if (change == "flat")
            boxes[i]->setFlat(true);
        else if (change == "size")
            boxes[i]->resize(150, 100);
    }
    QVERIFY(same());
    QCoreApplication::processEvents();
    QVERIFY(same());
}

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
