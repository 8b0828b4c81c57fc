#ifndef PAINTPROBE_H
#define PAINTPROBE_H

#include "repaintthrottle.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>

#include <functional>

// What the real paint path of a shown window put on the screen. The
// offscreen platform's screen grab copies the window's backing store, so
// unlike QWidget::grab() it paints nothing itself.
namespace PaintProbe {

inline QImage shown(QWidget *window)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The part of the screen where `widget` lies.
inline QImage shown(QWidget *window, const QWidget *widget)
{
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return shown(window).copy(area);
}

// What the window would paint there now, for comparison with the screen.
inline QImage expected(QWidget *window, const QWidget *widget)
{
    return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Waits for a timer of `ms` started now. A paint held back for at most
// `ms` is done by then: timers fire in the order of their deadlines.
inline bool waitTimer(int ms)
{
    QTimer later;
    later.setSingleShot(true);
    later.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&later, &QTimer::timeout);
    later.start(ms);
    return fired.wait(60000);
}

// What every shown window shows.
inline QList<QImage> screens()
{
    QList<QImage> all;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            all << shown(window);
    }
    return all;
}

// Lets every paint that is due reach the screen: a held one is done before
// a timer of the longest hold started after it, and what it starts is waited
// for in the next round, until the screen has stayed the same for two rounds.
inline bool settle()
{
    QList<QImage> last = screens();
    int still = 0;
    for (int round = 0; round < 50; ++round) {
        if (!waitTimer(RepaintTiming::gather_interval))
            return false;
        QCoreApplication::sendPostedEvents();
        const QList<QImage> now = screens();
        still = now == last ? still + 1 : 0;
        if (still >= 2 && round >= 2)
            return true;
        last = now;
    }
    return false;
}

// Long enough without a change or the user's input that the next change is
// painted at once.
inline bool quietSpell()
{
    return waitTimer(RepaintTiming::quiet_interval);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// What the screen shows of each of `parts` (an empty image for a hidden one).
inline QList<QImage> partImages(QWidget *window, const QList<QWidget *> &parts)
{
    const QImage screen = shown(window);
    QList<QImage> images;
    for (QWidget *part : parts) {
        images << (part->isVisible()
                       ? screen.copy(QRect(part->mapTo(window, QPoint(0, 0)), part->size()))
                       : QImage());
    }
    return images;
}

// The application's style, but the tick or button under the pointer is
// marked, as desktop styles do (Fusion shows none on a group box's tick).
class HoverStyle : public QProxyStyle
{
public:
    HoverStyle() : QProxyStyle(QApplication::style()->name()) {}

    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        if (qobject_cast<QGroupBox *>(widget))
            widget->setAttribute(Qt::WA_Hover);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if ((element == PE_IndicatorCheckBox || element == PE_PanelButtonCommand) &&
            (option->state & State_MouseOver))
            painter->fillRect(QRect(option->rect.topLeft() + QPoint(2, 2), QSize(6, 6)), Qt::blue);
    }
};

// A state that one window holds at a time (the pointer, activation), given
// to `window` and taken away twice, with data arriving at each stage:
// `give(nullptr)` gives it to a window elsewhere, `feed(k)` brings the k-th
// data. The screen after each of the eight steps, as `look` sees it;
// steps 1 and 2 differ only in the state. Empty when a step failed.
inline QList<QList<QImage>> stateInTurn(QWidget *window, const std::function<bool(QWidget *)> &give,
                                        const std::function<void(int)> &feed,
                                        const std::function<QList<QImage>()> &look)
{
    QList<QList<QImage>> seen;
    const auto shot = [&] {
        if (!settle())
            return false;
        seen << look();
        return true;
    };
    for (int round = 0; round < 2; ++round) {
        if (!give(window) || !shot())
            return {};
        feed(2 * round);
        if (!shot() || !give(nullptr) || !shot())
            return {};
        feed(2 * round + 1);
        if (!shot())
            return {};
    }
    return seen;
}

} // namespace PaintProbe

#endif
