#include "paintprobe.h"
#include "pelzanobed.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace PaintProbe;

namespace {

// A status cycle whose values depend on `n`, so that each cycle changes
// every panel.
QStringList cycle(int n)
{
    const int d = n % 10;
    return {
        QStringLiteral("$GPGGA,101010.00,4723.45%1,N,00830.12%1,E,1,0%1,0.9,432.1,M,48.0,M,,")
            .arg(d),
        QStringLiteral("$GPTXT,ADCA,1234%1").arg(d),
        QStringLiteral("$GPTXT,INTT,ppp0,%1,%2").arg(1000000 + n * 7000).arg(5000000 + n * 9000),
        QStringLiteral("$GPTXT,MGSTA,-%1,99,4%2").arg(60 + n % 30).arg(d),
        n % 2 ? QStringLiteral("$GPTXT,MGSTC,REGISTERED")
              : QStringLiteral("$GPTXT,MGSTC,SEARCHING"),
        n % 2 ? QStringLiteral("$GPTXT,MCNTI,1,LTE") : QStringLiteral("$GPTXT,MCNTI,1,UMTS"),
        QStringLiteral("$GPTXT,EKF,Sensor Data:"),
        QStringLiteral("$GPTXT,EKF,Scale Factor Ticks: 0.0254 9%1.50%").arg(d),
        QStringLiteral("$GPTXT,EKF,Scale Factor Gyro: 1.0021 9%1.20%").arg(d),
        QStringLiteral("$GPTXT,EKF,Bias Gyro: 0.0013 9%1.00%").arg(d),
        n % 2 ? QStringLiteral("$GPTXT,EKF,Sensor Failure:-")
              : QStringLiteral("$GPTXT,EKF,Sensor Failure:Gyro"),
    };
}

void feed(PelzanoProbe *window, const QStringList &sentences)
{
    for (const QString &sentence : sentences)
        window->analyze_msg_new(sentence);
}

// The panels and their switches in the View menu.
QList<QWidget *> panelsOf(PelzanoProbe *window)
{
    return {window->widget_history, window->widget_details, window->widget_datarate,
            window->widget_gps, window->widget_dr};
}

QList<QAction *> switchesOf(PelzanoProbe *window)
{
    return {window->actionHistory, window->actionDetails, window->actionDaten, window->actionGPS,
            window->actionDR};
}

// What is compared: the panels and the level bars (not the seconds counter,
// which each window's own clock moves).
QList<QImage> partsShown(PelzanoProbe *window)
{
    return partImages(window, panelsOf(window) << window->rx_diagram);
}

} // namespace

// What Pelzano's paint path puts on the screen: a burst of values painted
// late by the repaint throttle, and the window with and without the group
// box pictures.
class TestPelzanoPaint : public QObject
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
    void picture_cache_leaves_the_window_as_painted_data();
    void picture_cache_leaves_the_window_as_painted();

private:
    PelzanoProbe *makeWindow(bool all_panels);

    PelzanoBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    QList<PelzanoProbe *> windows;
    // Outlives the windows that use it.
    std::unique_ptr<HoverStyle> hover_style;
};

void TestPelzanoPaint::init()
{
    bed = new PelzanoBed;
    catcher = new BoxCatcher;
    hover_style = std::make_unique<HoverStyle>();
}

void TestPelzanoPaint::cleanup()
{
    qDeleteAll(windows);
    windows.clear();
    hover_style.reset();
    delete catcher;
    delete bed;
}

PelzanoProbe *TestPelzanoPaint::makeWindow(bool all_panels)
{
    auto *window = new PelzanoProbe(QStringList{});
    windows << window;
    window->showSentences();
    if (all_panels) {
        for (QAction *action : switchesOf(window))
            action->setChecked(true);
    } else {
        window->actionDetails->setChecked(true);
    }
    window->show();
    return window;
}

// The values of a burst, one sentence per turn of the event loop as
// datagrams arrive, end on the screen once the burst is over.
void TestPelzanoPaint::burst_ends_on_the_screen()
{
    PelzanoProbe *window = makeWindow(false);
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
void TestPelzanoPaint::single_update_is_not_held_back()
{
    PelzanoProbe *window = makeWindow(false);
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
void TestPelzanoPaint::trickling_changes_are_painted_together()
{
    PelzanoProbe *window = makeWindow(false);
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
void TestPelzanoPaint::user_input_is_answered_at_once()
{
    PelzanoProbe *window = makeWindow(false);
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
void TestPelzanoPaint::hidden_window_paints_nothing_until_opened()
{
    PelzanoProbe *window = makeWindow(true);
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

// Pelzano's form has no group box, so the pictures must leave every change
// a user makes exactly as the window paints it without them.
void TestPelzanoPaint::picture_cache_leaves_the_window_as_painted_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("hide, data, show") << "hide";
    QTest::newRow("hover over a button") << "hover";
    QTest::newRow("activation away and back") << "activate";
    QTest::newRow("style sheet of a label inside") << "style";
}

void TestPelzanoPaint::picture_cache_leaves_the_window_as_painted()
{
    QFETCH(QString, change);
    PelzanoProbe *cached = makeWindow(true);
    PelzanoProbe *plain = makeWindow(true);
    const QList<PelzanoProbe *> both{cached, plain};
    QVERIFY(
        cached->findChild<QObject *>(QStringLiteral("groupboxcache"), Qt::FindDirectChildrenOnly));
    delete plain->findChild<QObject *>(QStringLiteral("groupboxcache"), Qt::FindDirectChildrenOnly);
    if (change == "hover") {
        for (PelzanoProbe *window : both) {
            window->ButtonDR->setStyle(hover_style.get());
            window->ButtonPolling->setStyle(hover_style.get());
        }
    } else if (change == "activate") {
        // As many desktop themes do: an inactive window is drawn paler.
        QPalette palette = cached->palette();
        palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::darkGray);
        palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0xf4, 0xf0, 0xe8));
        for (PelzanoProbe *window : both)
            window->setPalette(palette);
    }
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    for (QWidget *window :
         {static_cast<QWidget *>(cached), static_cast<QWidget *>(plain), &elsewhere})
        QVERIFY(QTest::qWaitForWindowExposed(window));
    for (PelzanoProbe *window : both)
        feed(window, cycle(1));
    QVERIFY(settle());
    QCOMPARE(cached->size(), plain->size());
    QCOMPARE(partsShown(cached), partsShown(plain));

    QStringList failures;
    const auto step = [&](const QString &what) {
        if (!settle())
            failures << what + QStringLiteral(": no settling");
        else if (partsShown(cached) != partsShown(plain))
            failures << what;
    };
    const int panel_count = int(panelsOf(cached).size());

    if (change == "hide") {
        for (int i = 0; i < panel_count; ++i) {
            const QString name = panelsOf(cached)[i]->objectName();
            for (PelzanoProbe *window : both)
                switchesOf(window)[i]->setChecked(false);
            step(name + " hidden");
            for (PelzanoProbe *window : both)
                feed(window, cycle(2 + i));
            step(name + " hidden, data");
            for (PelzanoProbe *window : both)
                switchesOf(window)[i]->setChecked(true);
            step(name + " shown");
            for (PelzanoProbe *window : both)
                feed(window, cycle(3 + i));
            step(name + " shown, data");
        }
    } else if (change == "hover" || change == "activate") {
        QList<QList<QList<QImage>>> seen;
        for (PelzanoProbe *window : both) {
            const auto give = [&](QWidget *target) {
                if (change == "activate") {
                    target = target ? target : &elsewhere;
                    target->activateWindow();
                    return QTest::qWaitForWindowActive(target);
                }
                // To the window itself: windows may lie one over the other.
                if (target)
                    QTest::mouseMove(
                        window->windowHandle(),
                        window->ButtonDR->mapTo(window, window->ButtonDR->rect().center()));
                else
                    QTest::mouseMove(elsewhere.windowHandle(), QPoint(50, 50));
                return true;
            };
            seen << stateInTurn(
                window, give, [&](int k) { feed(window, cycle(10 + k)); },
                [&] { return partsShown(window); });
            QCOMPARE(seen.last().size(), 8);
        }
        // The state shows, or the comparison proves nothing.
        QVERIFY(seen[1][1] != seen[1][2]);
        for (int k = 0; k < 8; ++k) {
            if (seen[0][k] != seen[1][k])
                failures << QStringLiteral("step %1").arg(k);
        }
    } else if (change == "style") {
        for (int i = 0; i < panel_count; ++i) {
            const QString name = panelsOf(cached)[i]->objectName();
            const auto labelOf = [&](PelzanoProbe *window) {
                return panelsOf(window)[i]->findChildren<QLabel *>().value(0);
            };
            if (!labelOf(cached))
                continue; // the history has bars only
            const QList<QImage> before = partsShown(plain);
            for (PelzanoProbe *window : both)
                labelOf(window)->setStyleSheet(QStringLiteral("QLabel {color : red; }"));
            step(name + " red");
            QVERIFY2(partsShown(plain) != before, qPrintable(name));
            for (PelzanoProbe *window : both)
                feed(window, cycle(20 + i));
            step(name + " red, data");
            for (PelzanoProbe *window : both)
                labelOf(window)->setStyleSheet(QString());
            step(name + " plain again");
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestPelzanoPaint)
#include "tst_pelzano_paint.moc"
