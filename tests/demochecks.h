#ifndef DEMOCHECKS_H
#define DEMOCHECKS_H

#include "bed.h"

#include <QAction>
#include <QByteArrayList>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// The checks of the demo playback that both programs' windows pass, each run
// against the real window of one program. The window classes share the names
// of the actions and members used here; what differs between the two comes
// from `Program`:
//   using Window;                                  the window class
//   static QString logName();                      the log's file in the bed
//   static QByteArray record(const QByteArray &state);
//       the log line of a sentence that reports `state`
//   static QStringList played(const QByteArray &log, const QByteArrayList &states);
//       what the window is seen to do with `log` (of those states) played at once
//   static const QStringList *watch(Window *, QStringList *outside);
//       where that is seen; may be `outside`, which outlives the window
//   static constexpr bool seen_without_window;     what is seen outlives the window
//   static constexpr bool link_change_drops_waiting;
//       a link change drops the sentence waiting for its continuation
namespace DemoChecks {

// What happens while the block plays: nothing, the demo is stopped, the link
// is changed, the window is closed.
inline void sliceRows()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing") << "";
    QTest::newRow("demo stopped") << "stop";
    QTest::newRow("link changed") << "link";
    QTest::newRow("window closed") << "close";
}

// A device that sends no MGSMIA records one block as large as the log. It is
// played a slice per turn of the event loop: the window answers between two
// slices, ticks meanwhile start no other block, what is dispatched and its
// order are those of the block played at once, and once the demo stops (or
// the window goes) nothing more is dispatched. A link change holds the block
// until the next tick.
//
// `window` is not in demo mode yet; "close" deletes it and leaves it null.
// `changeLink` points the window's link elsewhere.
template <typename Program>
void blockWithoutMarkersPlaysInSlices(typename Program::Window *&window, const TestBed &bed,
                                      const BoxCatcher &catcher,
                                      const std::function<void()> &changeLink)
{
    QFETCH(QString, meanwhile);
    QByteArray log;
    QByteArrayList states;
    for (int n = 0; n < 8000; ++n) {
        states << "state-" + QByteArray::number(n);
        log += Program::record(states.last());
    }
    {
        QFile file(bed.filePath(Program::logName()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(log);
    }
    const QStringList played = Program::played(log, states);

    QStringList outside;
    const QStringList *seen = Program::watch(window, &outside);
    qsizetype at_turn = -1;
    // Ends the timer with the check, should the check end before it fires.
    QObject turn;
    QTimer::singleShot(0, &turn, [&] {
        at_turn = seen->size();
        if (meanwhile == "stop") {
            window->actionDemo->trigger();
        } else if (meanwhile == "link") {
            changeLink();
        } else if (meanwhile == "close") {
            delete window;
            window = nullptr;
        }
    });
    window->actionDemo->trigger();
    QVERIFY(window->demo);
    window->run_demo();
    window->demo_polling();
    QTRY_VERIFY(at_turn >= 0);
    QVERIFY2(at_turn < played.size() / 2, QByteArray::number(at_turn));

    if (meanwhile == "close" && !Program::seen_without_window) {
        // Nothing is left that would play into the window that is gone.
        QTest::qWait(100);
        QVERIFY(catcher.boxes.isEmpty());
        return;
    }
    if (meanwhile.isEmpty()) {
        // Kestrova's tail piece waits in its continuation queue for the
        // pause after the block.
        QTRY_COMPARE(*seen, played);
        window->run_demo();
        QCOMPARE(window->debugCount(QStringLiteral("Demo Modus: Daten kommen aus der Log Datei")),
                 2);
        QCOMPARE(seen->value(played.size()), played.first());
    } else {
        QTest::qWait(100);
        QCOMPARE(seen->size(), at_turn);
    }
    if (meanwhile == "link") {
        QVERIFY(window->demo);
        window->run_demo();
        QStringList rest = played;
        // The sentence that waited for its continuation went with the link
        // change.
        if (Program::link_change_drops_waiting)
            rest.removeAt(at_turn);
        QTRY_COMPARE(*seen, rest);
    }
    QVERIFY(catcher.boxes.isEmpty());
}

} // namespace DemoChecks

#endif
