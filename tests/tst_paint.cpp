/*
 * Drives a shared set of paint checks against the Kestrova main window. KestrovaPaint adapts the
 * window to what Bench<KestrovaPaint> asks of it: how to build a window, a cycle of status lines
 * that changes the panels, the group boxes as panels with their collapse callbacks, and the spots
 * where a hover lands on a tick. TestPaint builds a fresh bench before each test function and data
 * row and drops it afterwards. Each slot only forwards to one bench check.
 */
#include "testbed.h"

#include "collapsiblebox.h"
#include "paintchecks.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <optional>

using namespace PaintChecks;

namespace {

// A status cycle whose values depend on `n`, so that each cycle changes
// every panel.
QStringList cycle(int n)
{
    // Most lines take n % 10, n % 2 or a value scaled by n, so cycles n and n + 1 differ in them.
    // For n = 3 the digits read 3 and the odd branches are taken; for n = 4 the digits read 4 and
    // the even branches are taken. `v` is used only by the roaming line.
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

// Where a box's tick is.
QPoint tickOf(const QGroupBox *box)
{
    // Builds the same kind of style option a checkable group box paints with, so the style returns
    // the checkbox rectangle it would use. The On/Off state is copied from the box so that the
    // rectangle matches its current look. The centre of that rectangle is where a hover is aimed.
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

// The Kestrova side of the shared paint checks: every group box is a panel,
// collapsed by its tick where it has one.
struct KestrovaPaint
{
    using Window = KestrovaProbe;
    using Bed = WindowBed;

    static Window *make(bool all_panels)
    {
        // Built with an empty argument list and no parent, then handed to the caller, who is
        // responsible for deleting it.
        auto *window = new KestrovaProbe(QStringList{});
        if (all_panels) {
            for (QCheckBox *option :
                 {window->display_history, window->display_details, window->display_datarate,
                  window->display_roaming, window->display_gps, window->display_dr,
                  window->display_gpio, window->display_mip, window->display_ipsec})
                option->setChecked(true);
            // The extended GPIO panel has no display option among the nine, so it is shown
            // directly.
            window->box_gpioout->show();
        } else {
            // Otherwise only the details panel is switched on.
            window->display_details->setChecked(true);
        }
        return window;
    }

    static QStringList cycle(int n) { return ::cycle(n); }

    static QList<Panel> panels(Window *window)
    {
        QList<Panel> panels;
        // Every group box becomes a panel. Only checkable boxes get a callback, which collapses or
        // expands them by setting their check; the others keep an empty std::function.
        for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
            std::function<void(bool)> show;
            if (box->isCheckable())
                show = [box](bool on) { box->setChecked(on); };
            panels << Panel{box, box->title(), show};
        }
        return panels;
    }

    static QList<QWidget *> extras(Window *) { return {}; }

    static QList<QWidget *> hoverStyled(Window *window)
    {
        const QList<QGroupBox *> boxes = window->findChildren<QGroupBox *>();
        // Converts the QGroupBox pointers to QWidget pointers through the iterator-range
        // constructor; these are the same boxes that panels() returns.
        return QList<QWidget *>(boxes.begin(), boxes.end());
    }

    // The tick of a box in each column and of the extended panel.
    static QList<Spot> hoverSpots(Window *window)
    {
        QList<Spot> spots;
        for (QGroupBox *box : {window->box_history, window->box_dr, window->box_gpioout})
            spots << Spot{box, tickOf(box)};
        return spots;
    }
};

// What the main window's paint path puts on the screen: a burst of values
// painted late by the repaint throttle, and group boxes painted from their
// pictures.
class TestPaint : public QObject
{
    Q_OBJECT

private slots:
    // A new bench for each test function and each data row, destroyed in cleanup, so no check sees
    // state left behind by another.
    void init() { bench.emplace(); }
    void cleanup() { bench.reset(); }
    void burst_ends_on_the_screen() { bench->burstEndsOnTheScreen(); }
    void single_update_is_not_held_back() { bench->singleUpdateIsNotHeldBack(); }
    // Supplies the data rows for the test function of the same name that follows.
    void clock_tick_holds_no_change_back_data() { clockTickRows(); }
    void clock_tick_holds_no_change_back() { bench->clockTickHoldsNoChangeBack(); }
    void trickling_changes_are_painted_together() { bench->tricklingChangesArePaintedTogether(); }
    void user_input_is_answered_at_once() { bench->userInputIsAnsweredAtOnce(); }
    void hidden_window_paints_nothing_until_opened()
    {
        bench->hiddenWindowPaintsNothingUntilOpened();
    }
    void cached_boxes_look_as_painted_data();
    void cached_boxes_look_as_painted();

private:
    std::optional<Bench<KestrovaPaint>> bench;
};

void TestPaint::cached_boxes_look_as_painted_data()
{
    QTest::addColumn<QString>("change");
    // The second column is the key handed to the bench check.
    QTest::newRow("collapse, data, expand") << "switch";
    QTest::newRow("hover over the tick") << "hover";
    QTest::newRow("activation away and back") << "activate";
    QTest::newRow("style sheet of a label inside") << "style";
}

void TestPaint::cached_boxes_look_as_painted()
{
    QFETCH(QString, change);
    bench->cachedLooksAsPainted(change);
}

QTEST_MAIN(TestPaint)
#include "tst_paint.moc"
