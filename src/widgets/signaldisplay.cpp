/*
 * Drives the level bars, history grid, traffic arrows and tray icon of a form. For each bar, cell
 * and picture target it remembers what it set last, so repeated values change no widget. prepare()
 * must run before any painting method, since it looks the widgets up by name. attach_tray may come
 * at any time: until a tray is set, only the tray picture is skipped.
 */
#include "signaldisplay.h"

#include "signalpaint.h"

#include <QFrame>
#include <QLabel>
#include <QSystemTrayIcon>

SignalDisplay::SignalDisplay(QWidget *window, QFrame *(&h_diagram)[10][6])
    : window(window), grid(h_diagram)
{
}

void SignalDisplay::prepare()
{
    for (int i = 0; i < 6; ++i) {
        bars[i] = window->findChild<QFrame *>(QStringLiteral("bar_%1").arg(i + 1));
        bars[i]->setFrameShadow(QFrame::Plain);
        bars[i]->setFrameShape(QFrame::Box);
    }
    arrow_up = window->findChild<QLabel *>(QStringLiteral("label_arr_up"));
    arrow_down = window->findChild<QLabel *>(QStringLiteral("label_arr_down"));
    window->findChild<QLabel *>(QStringLiteral("label_demo"))->setText(QString());
    auto *diagram = window->findChild<QFrame *>(QStringLiteral("history_diagram"));
    diagram->setFrameShadow(QFrame::Plain);
    diagram->setFrameShape(QFrame::Box);
    // A cell's name is its column, then its level; for example, column 3, level 0 is "bar3_0". The
    // lookup fills the window's own grid table through the reference.
    for (int c = 0; c < history_columns; ++c) {
        for (int l = 0; l < 6; ++l) {
            QFrame *cell = window->findChild<QFrame *>(QStringLiteral("bar%1_%2").arg(c).arg(l));
            cell->setFrameShadow(QFrame::Plain);
            cell->setFrameShape(QFrame::Box);
            cell->setStyleSheet(QStringLiteral("QFrame {color: lightGray; }"));
            grid[c][l] = cell;
        }
    }
}

void SignalDisplay::attach_tray(QSystemTrayIcon *tray_icon)
{
    tray = tray_icon;
    tray_shown.clear();
    // `tray_shown` was just emptied, so the no-data picture is set even when an earlier icon
    // showed it already.
    set_tray_picture(0);
}

void SignalDisplay::paint(QFrame *frame, BarColour colour)
{
    // The grid is painted whole for every level; most cells keep their colour.
    auto shown = painted.find(frame);
    // A frame not yet in `painted` is always filled, even with transparent, so its first state is
    // ours.
    if (shown != painted.end() && *shown == colour)
        return;
    paint_frame(frame, window->backgroundRole(), bar_colour(colour));
    painted.insert(frame, colour);
}

void SignalDisplay::set_bar_diagram(const RxBandLimits &bands, double level)
{
    const int band = bands.band_of(level);
    if (band == 0)
        return;
    // The six colours depend on the band alone, so a new level within the same band paints
    // nothing.
    const std::array<BarColour, 6> colours = bar_colours(band);
    for (int i = 0; i < 6; ++i)
        paint(bars[i], colours[i]);
    set_tray_picture(band);
}

void SignalDisplay::clear_bars()
{
    for (QFrame *bar : bars)
        paint(bar, BarColour::Transparent);
    set_tray_picture(0);
}

void SignalDisplay::set_history(QList<int> &history, const RxBandLimits &bands, int level)
{
    // The level is added before the grid is drawn, so the grid already shows it.
    add_history(history, level);
    set_history_diagram(history, bands);
}

void SignalDisplay::set_history_diagram(const QList<int> &history, const RxBandLimits &bands)
{
    // Column c shows entry c of the list; both bounds stop at the shorter one.
    for (int c = 0; c < history.size() && c < history_columns; ++c) {
        std::array<BarColour, 6> cells;
        cells.fill(BarColour::Transparent);
        // Every band whose range contains the level lights cell band-1; a level in no band leaves
        // its column transparent.
        for (int band = 1; band <= 6; ++band) {
            if (bands.contains(band, history.at(c)))
                cells[band - 1] = history_colour(band);
        }
        for (int l = 0; l < 6; ++l)
            paint(grid[c][l], cells[l]);
    }
}

void SignalDisplay::clear_history(QList<int> &history)
{
    history.clear();
    // Walks the whole table, not only the columns the list had filled.
    for (auto &column : grid) {
        for (QFrame *cell : column)
            paint(cell, BarColour::Transparent);
    }
}

void SignalDisplay::set_arrows(qint64 up, qint64 down)
{
    show_picture(arrow_up, arrow_up_shown, arrow_picture(true, up));
    show_picture(arrow_down, arrow_down_shown, arrow_picture(false, down));
}

void SignalDisplay::show_data_rate(QLabel *label, const DataRate &rate)
{
    set_plain_text(label, data_rate_text(rate));
    // For example, an invalid rate shows no data on both arrows, while up 0, down 512 gives an
    // idle up arrow and a busy down arrow.
    if (!rate.valid)
        set_arrows(-1, -1);
    else
        set_arrows(rate.up > 0 ? 1 : 0, rate.down > 0 ? 1 : 0);
}

void SignalDisplay::set_tray_picture(int band)
{
    const QString file = tray_picture(band);
    // Returns before touching the icon cache when no tray is attached or this file is shown
    // already.
    if (!tray || file == tray_shown)
        return;
    auto icon = icons.find(file);
    // Each file is read into an icon once and reused whenever the band returns to it.
    if (icon == icons.end())
        icon = icons.insert(file, QIcon(QPixmap(file)));
    tray->setIcon(*icon);
    tray_shown = file;
}

void SignalDisplay::show_picture(QLabel *label, QString &shown, const QString &file)
{
    // An empty name keeps the picture; an unreadable file shows none.
    if (file.isEmpty() || file == shown)
        return;
    auto picture = pictures.find(file);
    if (picture == pictures.end())
        picture = pictures.insert(file, QPixmap(file));
    label->setPixmap(*picture);
    // `shown` is the caller's own field, so each arrow remembers its picture separately.
    shown = file;
}
