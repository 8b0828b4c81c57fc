#include "levelclock.h"

#include <QSignalSpy>
#include <QTest>

// The display timer behind "Datenupdate vor": when the seconds since the
// last signal level move on.
class TestLevelClock : public QObject
{
    Q_OBJECT

private slots:
    void level_ticks_data();
    void level_ticks();
    void clock_counts_seconds_after_a_level();
};

// Each step is a level ("L") or the tick that was due ("T") at a time in ms;
// `moved` lists, per step, whether the tick moved (ticks always move).
void TestLevelClock::level_ticks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<qint64>>("due");
    QTest::addColumn<QList<bool>>("moved");

    QTest::newRow("first level: a second later, a twentieth allowed")
        << QStringList{"L0"} << QList<qint64>{1050} << QList<bool>{true};
    // The timer is not set again for each of a fast stream's levels.
    QTest::newRow("level 10 ms later keeps the tick")
        << QStringList{"L0", "L10"} << QList<qint64>{1050, 1050} << QList<bool>{true, false};
    QTest::newRow("level 50 ms later still keeps it")
        << QStringList{"L0", "L50"} << QList<qint64>{1050, 1050} << QList<bool>{true, false};
    QTest::newRow("level 51 ms later moves it")
        << QStringList{"L0", "L51"} << QList<qint64>{1050, 1101} << QList<bool>{true, true};
    // Never before a whole second: a level each second, a little early or
    // late, comes before the tick.
    QTest::newRow("levels each second never let it tick")
        << QStringList{"L0", "L1000", "L1990", "L3030"} << QList<qint64>{1050, 2050, 3040, 4080}
        << QList<bool>{true, true, true, true};
    QTest::newRow("ticks follow a second apart")
        << QStringList{"L0", "T1050", "T2050", "T3051"} << QList<qint64>{1050, 2050, 3050, 4050}
        << QList<bool>{true, true, true, true};
    QTest::newRow("level after ticks starts the count anew")
        << QStringList{"L0", "T1050", "L1500"} << QList<qint64>{1050, 2050, 2550}
        << QList<bool>{true, true, true};
    // A program held up for seconds shows the count move on once, then
    // each second as before.
    QTest::newRow("late tick does not catch up")
        << QStringList{"L0", "T5000"} << QList<qint64>{1050, 6000} << QList<bool>{true, true};
}

void TestLevelClock::level_ticks()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<qint64>, due);
    QFETCH(QList<bool>, moved);

    LevelTicks ticks;
    QCOMPARE(ticks.due, -1);
    for (int i = 0; i < steps.size(); ++i) {
        const qint64 now = steps[i].mid(1).toLongLong();
        const qint64 before = ticks.due;
        bool did_move = true;
        if (steps[i].startsWith(QLatin1Char('L')))
            did_move = ticks.level(now, 1000);
        else
            ticks.ticked(now, 1000);
        QVERIFY2(ticks.due != before || !did_move, qPrintable(steps[i]));
        QCOMPARE(did_move, moved[i]);
        QCOMPARE(ticks.due, due[i]);
    }
}

// The timer behind it: a tick an interval after a level, then each interval.
void TestLevelClock::clock_counts_seconds_after_a_level()
{
    LevelClock clock;
    QSignalSpy ticks(&clock, &LevelClock::tick);
    QVERIFY(!clock.timer()->isActive());

    clock.restart(20);
    QVERIFY(clock.timer()->isActive());
    QVERIFY(ticks.wait(10000));
    QCOMPARE(ticks.size(), 1);
    QVERIFY(clock.timer()->isActive());
    QVERIFY(ticks.wait(10000));
    QCOMPARE(ticks.size(), 2);
}

QTEST_GUILESS_MAIN(TestLevelClock)
#include "tst_levelclock.moc"
