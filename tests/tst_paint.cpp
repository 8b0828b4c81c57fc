#include "testbed.h"

#include "collapsiblebox.h"
#include "paintprobe.h"

#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <memory>

using namespace PaintProbe;

namespace {

// A status cycle whose values depend on `n`, so that each cycle changes
// every panel.
QStringList cycle(int n)
{
    const QString v = QString::number(n);
    return {
        QStringLiteral("$GPGGA,101010.00,4723.45%1,N,00830.12%1,E,1,0%1,0.9,432.1,M,48.0,M,,")
            .arg(n % 10),
        QStringLiteral("$GPTXT,GGASTAT,47.39%1,8.50%1").arg(n % 10),
        QStringLiteral("$GPVTG,054.7,T,052.4,M,00%1.5,N,01%1.2,K,A").arg(n % 10),
        QStringLiteral("$GPTXT,ADCA,1234%1,0,0,659%1").arg(n % 10),
        QStringLiteral("$GPTXT,INTT,ppp0,%1,%2").arg(1000000 + n * 7000).arg(5000000 + n * 9000),
        QStringLiteral("$GPTXT,MGSTA,-%1,99,4%2").arg(60 + n % 30).arg(n % 10),
        n % 2 ? QStringLiteral("$GPTXT,MGSTC,REGISTERED")
              : QStringLiteral("$GPTXT,MGSTC,SEARCHING"),
        n % 2 ? QStringLiteral("$GPTXT,MCNTI,1,LTE") : QStringLiteral("$GPTXT,MCNTI,1,UMTS"),
        QStringLiteral("$GPTXT,EKF,Sensor Data:"),
        QStringLiteral("$GPTXT,EKF,Temperature: 3%1.20 C").arg(n % 10),
        QStringLiteral("$GPTXT,EKF,Scale Factor Ticks: 0.0254 9%1.50%").arg(n % 10),
        QStringLiteral("$GPTXT,EKF,Scale Factor Gyro: 1.0021 9%1.20%").arg(n % 10),
        QStringLiteral("$GPTXT,EKF,Bias Gyro: 0.0013 9%1.00%").arg(n % 10),
        n % 2 ? QStringLiteral("$GPTXT,EKF,Direction:Forward")
              : QStringLiteral("$GPTXT,EKF,Direction:Backward"),
        n % 2 ? QStringLiteral("$GPTXT,EKF,Sensor Failure:-")
              : QStringLiteral("$GPTXT,EKF,Sensor Failure:Gyro"),
        QStringLiteral("$GPTXT,IO,%1,x,%2,1,0").arg(n % 2).arg((n + 1) % 2),
        QStringLiteral("$GPTXT,MIP,mip0,%1,a,b,c,%2")
            .arg(n % 2 ? QStringLiteral("Connected") : QStringLiteral("Disconnected"),
                 n % 2 ? QStringLiteral("up") : QStringLiteral("down")),
        QStringLiteral("$GPTXT,ROAMING,%1,0,D%2")
            .arg(n % 2 ? QStringLiteral("on") : QStringLiteral("off"), v),
        QStringLiteral("$GPTXT,MGSMIA,a,b,1A2%1").arg(n % 10),
    };
}

void feed(KestrovaProbe *window, const QStringList &sentences)
{
    for (const QString &sentence : sentences)
        window->analyze_msg_new(sentence);
}

// Where a box's tick is.
QPoint tickOf(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls =
        QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    option.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    return box->style()
        ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box)
        .center();
}

} // namespace

// What the main window's paint path puts on the screen: a burst of values
// painted late by the repaint throttle, and group boxes painted from their
// pictures.
class TestPaint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void burst_ends_on_the_screen();
    void single_update_is_not_held_back();
    void trickling_changes_are_painted_together();
    void user_input_is_answered_at_once();
    void hidden_window_paints_nothing_until_opened();
    void cached_boxes_look_as_painted_data();
    void cached_boxes_look_as_painted();

private:
    KestrovaProbe *makeWindow(bool all_panels);
    // Each box of `cached` against the same box of `plain`, on the screen.
    QStringList differences() const;
    // What the screen shows of each group box, in the order of findChildren.
    static QList<QImage> boxImages(KestrovaProbe *window);

    WindowBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    QList<KestrovaProbe *> windows;
    // Outlives the windows that use it.
    std::unique_ptr<HoverStyle> hover_style;
    KestrovaProbe *cached = nullptr;
    KestrovaProbe *plain = nullptr;
};

void TestPaint::init()
{
    bed = new WindowBed;
    catcher = new BoxCatcher;
    hover_style = std::make_unique<HoverStyle>();
}

void TestPaint::cleanup()
{
    qDeleteAll(windows);
    windows.clear();
    cached = plain = nullptr;
    hover_style.reset();
    delete catcher;
    delete bed;
}

KestrovaProbe *TestPaint::makeWindow(bool all_panels)
{
    auto *window = new KestrovaProbe(QStringList{});
    windows << window;
    if (all_panels) {
        for (QCheckBox *option :
             {window->display_history, window->display_details, window->display_datarate,
              window->display_roaming, window->display_gps, window->display_dr,
              window->display_gpio, window->display_mip, window->display_ipsec})
            option->setChecked(true);
        window->box_gpioout->show();
    } else {
        window->display_details->setChecked(true);
    }
    window->show();
    return window;
}

QStringList TestPaint::differences() const
{
    QStringList found;
    const QList<QImage> a = boxImages(cached);
    const QList<QImage> b = boxImages(plain);
    const QList<QGroupBox *> boxes = cached->findChildren<QGroupBox *>();
    for (int i = 0; i < boxes.size(); ++i) {
        if (a.value(i) != b.value(i))
            found << boxes[i]->title();
    }
    return found;
}

QList<QImage> TestPaint::boxImages(KestrovaProbe *window)
{
    const QList<QGroupBox *> boxes = window->findChildren<QGroupBox *>();
    return partImages(window, QList<QWidget *>(boxes.begin(), boxes.end()));
}

// The values of a burst, one sentence per turn of the event loop as
// datagrams arrive, end on the screen once the burst is over.
void TestPaint::burst_ends_on_the_screen()
{
    KestrovaProbe *window = makeWindow(false);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(settle());
    PaintCounter counter(window->label_rx);
    const QImage before = shown(window, window->label_rx);

    for (int i = 0; i < 40; ++i) {
        window->analyze_msg_new(QStringLiteral("$GPTXT,MGSTA,-%1,99,41").arg(60 + i));
        QCoreApplication::processEvents();
    }
    QCOMPARE(window->label_rx->text(), QStringLiteral("-99 dBm"));
    QVERIFY(settle());
    QVERIFY(counter.paints >= 1);
    QVERIFY(shown(window, window->label_rx) != before);
    QCOMPARE(shown(window, window->label_rx), expected(window, window->label_rx));
}

// A change after a quiet spell is painted when the event loop next turns,
// and one right after it waits at most the gather interval. The supply
// voltage starts no timer, so nothing else paints meanwhile.
void TestPaint::single_update_is_not_held_back()
{
    KestrovaProbe *window = makeWindow(false);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QLabel *label = window->label_batt;
    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,12340"));
    QVERIFY(settle());
    QVERIFY(quietSpell());
    PaintCounter counter(label);
    const QImage quiet = shown(window, label);

    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,13550"));
    QCOMPARE(counter.paints, 0);
    // Nothing but the posted paint request.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(counter.paints, 1);
    QVERIFY(shown(window, label) != quiet);
    QCOMPARE(shown(window, label), expected(window, label));
    // That took a paint of its own.
    counter.paints = 0;

    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,11110"));
    QCoreApplication::sendPostedEvents();
    // Painted before a timer of the longest hold, started now, runs out.
    QVERIFY(waitTimer(RepaintTiming::gather_interval));
    QCOMPARE(counter.paints, 1);
    QCOMPARE(shown(window, label), expected(window, label));
}

// Values that keep coming (a status cycle delivered datagram by datagram)
// are not painted one by one: a change soon after the last one waits for the
// event loop to turn, and what changes meanwhile is painted with it.
void TestPaint::trickling_changes_are_painted_together()
{
    KestrovaProbe *window = makeWindow(false);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(settle());
    QVERIFY(quietSpell());
    PaintCounter batt(window->label_batt);
    PaintCounter state(window->label_state);
    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,12340"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(batt.paints, 1);
    // Long enough after that paint for another one.
    QVERIFY(waitTimer(RepaintTiming::answer_interval));

    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,13550"));
    QCoreApplication::sendPostedEvents();
    window->analyze_msg_new(QStringLiteral("$GPTXT,MGSTC,REGISTERED"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(batt.paints, 1);
    QCOMPARE(state.paints, 0);

    QVERIFY(waitTimer(RepaintTiming::gather_interval));
    QCOMPARE(batt.paints, 2);
    QCOMPARE(state.paints, 1);
    for (QLabel *label : {window->label_batt, window->label_state})
        QCOMPARE(shown(window, label), expected(window, label));
}

// What answers the user's own action is painted at once, also while values
// keep coming: a change right after input, and one that input finds waiting.
void TestPaint::user_input_is_answered_at_once()
{
    KestrovaProbe *window = makeWindow(false);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(settle());
    QVERIFY(quietSpell());
    PaintCounter counter(window->label_batt);
    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,12340"));
    QCoreApplication::sendPostedEvents();
    QVERIFY(waitTimer(RepaintTiming::answer_interval));
    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,13550"));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(counter.paints, 1);

    // The pointer moves over the window: the waiting change is painted
    // before a timer of the answer interval, started now, runs out.
    QTest::mouseMove(window->windowHandle(), window->label_batt->mapTo(window, QPoint(2, 2)));
    QVERIFY(waitTimer(RepaintTiming::answer_interval));
    QVERIFY(counter.paints >= 2);
    QCOMPARE(shown(window, window->label_batt), expected(window, window->label_batt));

    // After input, a change is on the screen as soon as the paint request
    // has been handled.
    QVERIFY(waitTimer(RepaintTiming::answer_interval));
    const QImage before = shown(window, window->label_batt);
    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,11110"));
    QCoreApplication::sendPostedEvents();
    QVERIFY(shown(window, window->label_batt) != before);
    QCOMPARE(shown(window, window->label_batt), expected(window, window->label_batt));
}

// A window closed to the tray paints nothing while the values change, and
// shows the newest ones once it is opened again.
void TestPaint::hidden_window_paints_nothing_until_opened()
{
    KestrovaProbe *window = makeWindow(true);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    feed(window, cycle(1));
    QVERIFY(settle());
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    QList<PaintCounter *> counters;
    for (QLabel *label : labels)
        counters << new PaintCounter(label);
    PaintCounter whole(window);

    window->close();
    QVERIFY(!window->isVisible());
    for (int n = 2; n < 6; ++n) {
        feed(window, cycle(n));
        QVERIFY(settle());
    }
    QCOMPARE(whole.paints, 0);
    for (const PaintCounter *counter : counters)
        QCOMPARE(counter->paints, 0);
    QCOMPARE(window->label_rx->text(), QStringLiteral("-65 dBm"));

    window->icon_open->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(settle());
    // The seconds counter moves with the window's own clock.
    for (QLabel *label : labels) {
        if (label->isVisible() && label != window->label_timer)
            QVERIFY2(shown(window, label) == expected(window, label),
                     qPrintable(label->objectName()));
    }
}

// The same changes on a window whose group boxes paint from pictures and on
// one whose boxes paint themselves end in the same pixels.
void TestPaint::cached_boxes_look_as_painted_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("collapse, data, expand") << "collapse";
    QTest::newRow("hover over the tick") << "hover";
    QTest::newRow("activation away and back") << "activate";
    QTest::newRow("style sheet of a label inside") << "style";
}

void TestPaint::cached_boxes_look_as_painted()
{
    QFETCH(QString, change);
    cached = makeWindow(true);
    plain = makeWindow(true);
    const QList<KestrovaProbe *> both{cached, plain};
    QVERIFY(
        cached->findChild<QObject *>(QStringLiteral("groupboxcache"), Qt::FindDirectChildrenOnly));
    delete plain->findChild<QObject *>(QStringLiteral("groupboxcache"), Qt::FindDirectChildrenOnly);
    const int box_count = int(cached->findChildren<QGroupBox *>().size());
    QCOMPARE(plain->findChildren<QGroupBox *>().size(), box_count);
    const auto boxOf = [](KestrovaProbe *window, int i) {
        return window->findChildren<QGroupBox *>().at(i);
    };
    if (change == "hover") {
        for (KestrovaProbe *window : both) {
            for (QGroupBox *box : window->findChildren<QGroupBox *>())
                box->setStyle(hover_style.get());
        }
    } else if (change == "activate") {
        // As many desktop themes do: an inactive window is drawn paler.
        QPalette palette = cached->palette();
        palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::darkGray);
        palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0xf4, 0xf0, 0xe8));
        for (KestrovaProbe *window : both)
            window->setPalette(palette);
    }
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    for (QWidget *window :
         {static_cast<QWidget *>(cached), static_cast<QWidget *>(plain), &elsewhere})
        QVERIFY(QTest::qWaitForWindowExposed(window));
    for (KestrovaProbe *window : both)
        feed(window, cycle(1));
    QVERIFY(settle());
    QCOMPARE(cached->size(), plain->size());
    QCOMPARE(differences(), QStringList());

    QStringList failures;
    const auto step = [&](const QString &what) {
        if (!settle())
            failures << what + QStringLiteral(": no settling");
        else if (const QStringList found = differences(); !found.isEmpty())
            failures << what + QStringLiteral(": ") + found.join(QStringLiteral(", "));
    };

    if (change == "collapse") {
        for (int i = 0; i < box_count; ++i) {
            const QString title = boxOf(cached, i)->title();
            if (!boxOf(cached, i)->isCheckable())
                continue;
            for (KestrovaProbe *window : both)
                boxOf(window, i)->setChecked(false);
            step(title + " collapsed");
            for (KestrovaProbe *window : both)
                feed(window, cycle(2 + i));
            step(title + " collapsed, data");
            for (KestrovaProbe *window : both)
                boxOf(window, i)->setChecked(true);
            step(title + " expanded");
            for (KestrovaProbe *window : both)
                feed(window, cycle(3 + i));
            step(title + " expanded, data");
        }
    } else if (change == "hover" || change == "activate") {
        // Over the tick of a box in each column and of the extended panel;
        // activation once for the window.
        const QList<QGroupBox *> all = cached->findChildren<QGroupBox *>();
        QList<int> targets{0};
        if (change == "hover")
            targets = {int(all.indexOf(cached->box_history)), int(all.indexOf(cached->box_dr)),
                       int(all.indexOf(cached->box_gpioout))};
        for (int i : targets) {
            QVERIFY(i >= 0 && boxOf(cached, i)->isVisible());
            const QString what =
                change == "hover" ? boxOf(cached, i)->title() : QStringLiteral("window");
            QList<QList<QList<QImage>>> seen;
            for (KestrovaProbe *window : both) {
                const auto give = [&](QWidget *target) {
                    if (change == "activate") {
                        target = target ? target : &elsewhere;
                        target->activateWindow();
                        return QTest::qWaitForWindowActive(target);
                    }
                    // To the window itself: windows may lie one over the other.
                    if (target)
                        QTest::mouseMove(window->windowHandle(),
                                         boxOf(window, i)->mapTo(window, tickOf(boxOf(window, i))));
                    else
                        QTest::mouseMove(elsewhere.windowHandle(), QPoint(50, 50));
                    return true;
                };
                seen << stateInTurn(
                    window, give, [&](int k) { feed(window, cycle(10 + k)); },
                    [&] { return boxImages(window); });
                QCOMPARE(seen.last().size(), 8);
            }
            // The state shows on the box, or the comparison proves nothing.
            QVERIFY2(seen[1][1][i] != seen[1][2][i], qPrintable(what));
            for (int k = 0; k < 8; ++k) {
                for (int b = 0; b < box_count; ++b) {
                    if (seen[0][k][b] != seen[1][k][b])
                        failures << QStringLiteral("%1, step %2: %3")
                                        .arg(what)
                                        .arg(k)
                                        .arg(boxOf(cached, b)->title());
                }
            }
        }
    } else if (change == "style") {
        for (int i = 0; i < box_count; ++i) {
            const QString title = boxOf(cached, i)->title();
            const auto labelOf = [&](KestrovaProbe *window) {
                return boxOf(window, i)->findChildren<QLabel *>().value(0);
            };
            if (!labelOf(cached) || !labelOf(cached)->isVisible())
                continue;
            const QList<QImage> before = boxImages(plain);
            for (KestrovaProbe *window : both)
                labelOf(window)->setStyleSheet(QStringLiteral("QLabel {color : red; }"));
            step(title + " red");
            QVERIFY2(boxImages(plain) != before, qPrintable(title));
            for (KestrovaProbe *window : both)
                feed(window, cycle(20 + i));
            step(title + " red, data");
            for (KestrovaProbe *window : both)
                labelOf(window)->setStyleSheet(QString());
            step(title + " plain again");
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestPaint)
#include "tst_paint.moc"
