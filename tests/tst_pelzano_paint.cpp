#include "paintchecks.h"
#include "pelzanobed.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace PaintChecks;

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

} // namespace

// The Pelzano side of the shared paint checks: the panels the View menu
// switches, and the level bars.
struct PelzanoPaint
{
    using Window = PelzanoProbe;
    using Bed = PelzanoBed;

    static Window *make(bool all_panels)
    {
        auto *window = new PelzanoProbe(QStringList{});
        window->showSentences();
        if (all_panels) {
            for (QAction *action : switchesOf(window))
                action->setChecked(true);
        } else {
            window->actionDetails->setChecked(true);
        }
        return window;
    }

    static QStringList cycle(int n) { return ::cycle(n); }

    static QList<Panel> panels(Window *window)
    {
        QList<Panel> panels;
        const QList<QAction *> switches = switchesOf(window);
        for (int i = 0; i < switches.size(); ++i) {
            QWidget *panel = panelsOf(window)[i];
            QAction *action = switches[i];
            panels << Panel{panel, panel->objectName(),
                            [action](bool on) { action->setChecked(on); }};
        }
        return panels;
    }

    // Not the seconds counter, which each window's own clock moves.
    static QList<QWidget *> extras(Window *window) { return {window->rx_diagram}; }

    static QList<QWidget *> hoverStyled(Window *window)
    {
        return {window->ButtonDR, window->ButtonPolling};
    }

    static QList<Spot> hoverSpots(Window *window)
    {
        return {Spot{window->ButtonDR, window->ButtonDR->rect().center()}};
    }
};

// What Pelzano's paint path puts on the screen: a burst of values painted
// late by the repaint throttle, and the window with and without the group
// box pictures.
class TestPelzanoPaint : public QObject
{
    Q_OBJECT

private slots:
    void init() { bench.emplace(); }
    void cleanup() { bench.reset(); }
    void burst_ends_on_the_screen() { bench->burstEndsOnTheScreen(); }
    void single_update_is_not_held_back() { bench->singleUpdateIsNotHeldBack(); }
    void clock_tick_holds_no_change_back_data() { clockTickRows(); }
    void clock_tick_holds_no_change_back() { bench->clockTickHoldsNoChangeBack(); }
    void trickling_changes_are_painted_together() { bench->tricklingChangesArePaintedTogether(); }
    void user_input_is_answered_at_once() { bench->userInputIsAnsweredAtOnce(); }
    void hidden_window_paints_nothing_until_opened()
    {
        bench->hiddenWindowPaintsNothingUntilOpened();
    }
    void picture_cache_leaves_the_window_as_painted_data();
    void picture_cache_leaves_the_window_as_painted();

private:
    std::optional<Bench<PelzanoPaint>> bench;
};

// Pelzano's form has no group box, so the pictures must leave every change
// a user makes exactly as the window paints it without them.
void TestPelzanoPaint::picture_cache_leaves_the_window_as_painted_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("hide, data, show") << "switch";
    QTest::newRow("hover over a button") << "hover";
    QTest::newRow("activation away and back") << "activate";
    QTest::newRow("style sheet of a label inside") << "style";
}

void TestPelzanoPaint::picture_cache_leaves_the_window_as_painted()
{
    QFETCH(QString, change);
    bench->cachedLooksAsPainted(change);
}

QTEST_MAIN(TestPelzanoPaint)
#include "tst_pelzano_paint.moc"
