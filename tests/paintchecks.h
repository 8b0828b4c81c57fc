#ifndef PAINTCHECKS_H
#define PAINTCHECKS_H

#include "bed.h"
#include "levelclock.h"
#include "paintprobe.h"

#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

// The checks of a window's paint path that both programs' windows pass,
// each run against the real window of one program. The window classes share
// the names of the labels and actions used here; what differs between the
// two forms comes from `Program`:
//   using Window;                                   the window class
//   using Bed;                                      the bed it runs in
//   static Window *make(bool all_panels);           a window, not shown yet
//   static QStringList cycle(int n);                a status cycle that changes every panel
//   static QList<PaintChecks::Panel> panels(Window *);
//   static QList<QWidget *> extras(Window *);       also compared, besides the panels
//   static QList<QWidget *> hoverStyled(Window *);  what marks the pointer over it
//   static QList<PaintChecks::Spot> hoverSpots(Window *);
namespace PaintChecks {

using namespace PaintProbe;

// A part of the window the user can switch off (collapse or hide).
struct Panel
{
    QWidget *widget;
    QString name;
    // Switches it on or off; empty for a panel that always shows.
    std::function<void(bool)> show;
};

// Where the pointer goes: a point of `widget`, inside one of the panels.
struct Spot
{
    QWidget *widget;
    QPoint at;
};

template <typename Window> void feed(Window *window, const QStringList &sentences)
{
    for (const QString &sentence : sentences)
        window->analyze_msg_new(sentence);
}

// The values of a burst, one sentence per turn of the event loop as
// datagrams arrive, end on the screen once the burst is over.
template <typename Window> void burstEndsOnTheScreen(Window *window)
{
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
template <typename Window> void singleUpdateIsNotHeldBack(Window *window)
{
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

// The seconds counter moves with the window's own clock, not with data: its
// paint holds back no change. After a quiet spell the next change is painted
// at once, however soon after a tick; while changes keep coming, the tick
// does not make the next one look as if it came after a quiet spell.
inline void clockTickRows()
{
    QTest::addColumn<bool>("trickling");
    QTest::newRow("after a quiet spell") << false;
    QTest::newRow("while changes keep coming") << true;
}

template <typename Window> void clockTickHoldsNoChangeBack(Window *window)
{
    QFETCH(bool, trickling);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    LevelClock *clock = window->template findChild<LevelClock *>();
    QVERIFY(clock);
    QLabel *label = window->label_batt;
    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,12340"));
    QVERIFY(settle());
    QVERIFY(quietSpell());
    PaintCounter counter(label);
    PaintCounter seconds(window->label_timer);
    if (trickling) {
        window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,11110"));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(counter.paints, 1);
        QVERIFY(waitTimer(RepaintTiming::answer_interval));
    }

    const QString before = window->label_timer->text();
    emit clock->tick();
    QVERIFY(window->label_timer->text() != before);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(seconds.paints, 1);
    QCOMPARE(shown(window, window->label_timer), expected(window, window->label_timer));

    window->analyze_msg_new(QStringLiteral("$GPTXT,ADCA,13550"));
    QCoreApplication::sendPostedEvents();
    if (trickling) {
        QCOMPARE(counter.paints, 1);
        QVERIFY(waitTimer(RepaintTiming::gather_interval));
    }
    QCOMPARE(counter.paints, trickling ? 2 : 1);
    QCOMPARE(shown(window, label), expected(window, label));
}

// Values that keep coming (a status cycle delivered datagram by datagram)
// are not painted one by one: a change soon after the last one waits for the
// event loop to turn, and what changes meanwhile is painted with it.
template <typename Window> void tricklingChangesArePaintedTogether(Window *window)
{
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
template <typename Window> void userInputIsAnsweredAtOnce(Window *window)
{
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
template <typename Program>
void hiddenWindowPaintsNothingUntilOpened(typename Program::Window *window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    feed(window, Program::cycle(1));
    QVERIFY(settle());
    const QList<QLabel *> labels = window->template findChildren<QLabel *>();
    QList<PaintCounter *> counters;
    for (QLabel *label : labels)
        counters << new PaintCounter(label);
    PaintCounter whole(window);

    window->close();
    QVERIFY(!window->isVisible());
    for (int n = 2; n < 6; ++n) {
        feed(window, Program::cycle(n));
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

// What the picture comparison looks at: the panels, then the extras.
template <typename Program> QList<QWidget *> comparedParts(typename Program::Window *window)
{
    QList<QWidget *> parts;
    for (const Panel &panel : Program::panels(window))
        parts << panel.widget;
    return parts << Program::extras(window);
}

template <typename Program> QStringList comparedNames(typename Program::Window *window)
{
    QStringList names;
    for (const Panel &panel : Program::panels(window))
        names << panel.name;
    for (const QWidget *extra : Program::extras(window))
        names << extra->objectName();
    return names;
}

template <typename Program> QList<QImage> partsShown(typename Program::Window *window)
{
    return partImages(window, comparedParts<Program>(window));
}

// The same changes on a window whose group boxes paint from pictures and on
// one whose boxes paint themselves end in the same pixels. `change` is
// "switch" (each panel off, data, on again), "hover" (the pointer over each
// of the hover spots), "activate" (the window inactive and active again) or
// "style" (a style sheet on the first label of each panel). Both windows are
// made alike with all panels shown.
template <typename Program>
void cachedLooksAsPainted(const QString &change, typename Program::Window *cached,
                          typename Program::Window *plain, QStyle *hover_style)
{
    using Window = typename Program::Window;
    const QList<Window *> both{cached, plain};
    QVERIFY(cached->template findChild<QObject *>(QStringLiteral("groupboxcache"),
                                                  Qt::FindDirectChildrenOnly));
    delete plain->template findChild<QObject *>(QStringLiteral("groupboxcache"),
                                                Qt::FindDirectChildrenOnly);
    const QStringList names = comparedNames<Program>(cached);
    const int part_count = int(names.size());
    QCOMPARE(comparedParts<Program>(plain).size(), part_count);
    const int panel_count = int(Program::panels(cached).size());
    if (change == "hover") {
        for (Window *window : both) {
            for (QWidget *widget : Program::hoverStyled(window))
                widget->setStyle(hover_style);
        }
    } else if (change == "activate") {
        // As many desktop themes do: an inactive window is drawn paler.
        QPalette palette = cached->palette();
        palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::darkGray);
        palette.setColor(QPalette::Inactive, QPalette::Window, QColor(0xf4, 0xf0, 0xe8));
        for (Window *window : both)
            window->setPalette(palette);
    }
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    for (QWidget *window :
         {static_cast<QWidget *>(cached), static_cast<QWidget *>(plain), &elsewhere})
        QVERIFY(QTest::qWaitForWindowExposed(window));
    for (Window *window : both)
        feed(window, Program::cycle(1));
    QVERIFY(settle());
    QCOMPARE(cached->size(), plain->size());

    // The names of the parts that differ between the two windows.
    const auto differences = [&](const QList<QImage> &a, const QList<QImage> &b) {
        QStringList found;
        for (int i = 0; i < part_count; ++i) {
            if (a.value(i) != b.value(i))
                found << names[i];
        }
        return found;
    };
    QCOMPARE(differences(partsShown<Program>(cached), partsShown<Program>(plain)), QStringList());

    QStringList failures;
    const auto step = [&](const QString &what) {
        if (!settle())
            failures << what + QStringLiteral(": no settling");
        else if (const QStringList found =
                     differences(partsShown<Program>(cached), partsShown<Program>(plain));
                 !found.isEmpty())
            failures << what + QStringLiteral(": ") + found.join(QStringLiteral(", "));
    };

    if (change == "switch") {
        for (int i = 0; i < panel_count; ++i) {
            if (!Program::panels(cached)[i].show)
                continue;
            for (Window *window : both)
                Program::panels(window)[i].show(false);
            step(names[i] + " off");
            for (Window *window : both)
                feed(window, Program::cycle(2 + i));
            step(names[i] + " off, data");
            for (Window *window : both)
                Program::panels(window)[i].show(true);
            step(names[i] + " on");
            for (Window *window : both)
                feed(window, Program::cycle(3 + i));
            step(names[i] + " on, data");
        }
    } else if (change == "hover" || change == "activate") {
        // The pointer over each spot; activation once for the window, shown
        // on the first panel.
        const int runs = change == "hover" ? int(Program::hoverSpots(cached).size()) : 1;
        QVERIFY(runs > 0);
        for (int run = 0; run < runs; ++run) {
            int shows_on = 0;
            if (change == "hover") {
                const Spot spot = Program::hoverSpots(cached)[run];
                const QList<QWidget *> panels = comparedParts<Program>(cached).mid(0, panel_count);
                // The innermost panel that holds the spot.
                shows_on = -1;
                for (QWidget *w = spot.widget; w && shows_on < 0; w = w->parentWidget())
                    shows_on = int(panels.indexOf(w));
                QVERIFY(shows_on >= 0 && spot.widget->isVisible());
            }
            const QString what = change == "hover" ? names[shows_on] : QStringLiteral("window");
            QList<QList<QList<QImage>>> seen;
            for (Window *window : both) {
                const auto give = [&](QWidget *target) {
                    if (change == "activate") {
                        target = target ? target : &elsewhere;
                        target->activateWindow();
                        return QTest::qWaitForWindowActive(target);
                    }
                    // To the window itself: windows may lie one over the other.
                    if (target) {
                        const Spot spot = Program::hoverSpots(window)[run];
                        QTest::mouseMove(window->windowHandle(),
                                         spot.widget->mapTo(window, spot.at));
                    } else {
                        QTest::mouseMove(elsewhere.windowHandle(), QPoint(50, 50));
                    }
                    return true;
                };
                seen << stateInTurn(
                    window, give, [&](int k) { feed(window, Program::cycle(10 + k)); },
                    [&] { return partsShown<Program>(window); });
                QCOMPARE(seen.last().size(), 8);
            }
            // The state shows on the panel, or the comparison proves nothing.
            QVERIFY2(seen[1][1][shows_on] != seen[1][2][shows_on], qPrintable(what));
            for (int k = 0; k < 8; ++k) {
                for (const QString &name : differences(seen[0][k], seen[1][k]))
                    failures << QStringLiteral("%1, step %2: %3").arg(what).arg(k).arg(name);
            }
        }
    } else if (change == "style") {
        for (int i = 0; i < panel_count; ++i) {
            const auto labelOf = [&](Window *window) {
                const QWidget *panel = Program::panels(window)[i].widget;
                return panel->findChildren<QLabel *>().value(0);
            };
            // Not every panel has a label: a history has bars only.
            if (!labelOf(cached) || !labelOf(cached)->isVisible())
                continue;
            const QList<QImage> before = partsShown<Program>(plain);
            for (Window *window : both)
                labelOf(window)->setStyleSheet(QStringLiteral("QLabel {color : red; }"));
            step(names[i] + " red");
            QVERIFY2(partsShown<Program>(plain) != before, qPrintable(names[i]));
            for (Window *window : both)
                feed(window, Program::cycle(20 + i));
            step(names[i] + " red, data");
            for (Window *window : both)
                labelOf(window)->setStyleSheet(QString());
            step(names[i] + " plain again");
        }
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown change ") + change));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

// Runs the checks against windows of `Program`, made in a bed of their own
// that lasts as long as this.
template <typename Program> class Bench
{
public:
    using Window = typename Program::Window;

    ~Bench() { qDeleteAll(windows); }

    void burstEndsOnTheScreen() { PaintChecks::burstEndsOnTheScreen(window(false)); }
    void singleUpdateIsNotHeldBack() { PaintChecks::singleUpdateIsNotHeldBack(window(false)); }
    void tricklingChangesArePaintedTogether()
    {
        PaintChecks::tricklingChangesArePaintedTogether(window(false));
    }
    void clockTickHoldsNoChangeBack() { PaintChecks::clockTickHoldsNoChangeBack(window(false)); }
    void userInputIsAnsweredAtOnce() { PaintChecks::userInputIsAnsweredAtOnce(window(false)); }
    void hiddenWindowPaintsNothingUntilOpened()
    {
        PaintChecks::hiddenWindowPaintsNothingUntilOpened<Program>(window(true));
    }
    void cachedLooksAsPainted(const QString &change)
    {
        Window *cached = window(true);
        Window *plain = window(true);
        PaintChecks::cachedLooksAsPainted<Program>(change, cached, plain, hover_style.get());
    }

private:
    Window *window(bool all_panels)
    {
        Window *window = Program::make(all_panels);
        windows << window;
        window->show();
        return window;
    }

    typename Program::Bed bed;
    BoxCatcher catcher;
    // Outlives the windows that use it.
    std::unique_ptr<HoverStyle> hover_style = std::make_unique<HoverStyle>();
    QList<Window *> windows;
};

} // namespace PaintChecks

#endif
