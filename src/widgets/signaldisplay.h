#ifndef SIGNALDISPLAY_H
#define SIGNALDISPLAY_H

#include "signalbands.h"
#include "statusvalues.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QSystemTrayIcon;
class QWidget;

// The signal widgets of a main form: the six level bars "bar_1" to "bar_6"
// with the tray picture, the history grid "barC_L" and the traffic arrows
// "label_arr_up" and "label_arr_down". Both programs' forms use these names.
// A widget is changed only when what it shows changes and each picture file
// is read once, so a stream of equal values costs no repaint.
class SignalDisplay
{
public:
    // `h_diagram` is the window's own table of the grid, filled by prepare().
    SignalDisplay(QWidget *window, QFrame *(&h_diagram)[10][6]);

    // Finds the widgets once the form is set up and gives the bars and the
    // grid their plain frames ("label_demo" is emptied as well).
    void prepare();

    // The tray icon whose picture follows the band, from now on; it shows
    // the no-data picture.
    void attach_tray(QSystemTrayIcon *tray_icon);

    // Fills a bar or grid cell through the window's background role.
    void paint(QFrame *frame, BarColour colour);

    // Bars and tray picture for the band of `level`. A level in no band
    // leaves both as they are.
    void set_bar_diagram(const RxBandLimits &bands, double level);
    // All bars transparent, the no-data tray picture.
    void clear_bars();

    // Adds a level (the oldest goes beyond ten) and repaints the grid.
    void set_history(QList<int> &history, const RxBandLimits &bands, int level);
    // One lit cell per known level; the frames of a column nest, so the
    // column shows a bar up to its band. Columns beyond the list stay.
    void set_history_diagram(const QList<int> &history, const RxBandLimits &bands);
    // Empties the list and the grid.
    void clear_history(QList<int> &history);

    // Arrow pictures for byte deltas: -1 no data, 0 idle, more traffic;
    // below -1 leaves that arrow as it is.
    void set_arrows(qint64 up, qint64 down);

    // The bytes moved since the previous record on `label` ("-/- Bytes" for
    // no data) and the arrows: idle, busy or no data.
    void show_data_rate(QLabel *label, const DataRate &rate);

private:
    void set_tray_picture(int band);
    void show_picture(QLabel *label, QString &shown, const QString &file);

    QWidget *window;
    QFrame *(&grid)[10][6];
    QSystemTrayIcon *tray = nullptr;
    std::array<QFrame *, 6> bars = {};
    QLabel *arrow_up = nullptr;
    QLabel *arrow_down = nullptr;
    // What each picture target shows now (empty: not set by us yet).
    QString arrow_up_shown;
    QString arrow_down_shown;
    QString tray_shown;
    // The colour each bar and grid cell was given last.
    QHash<QFrame *, BarColour> painted;
    QHash<QString, QPixmap> pictures;
    QHash<QString, QIcon> icons;
};

// The band limits of a program's configuration (both name them alike).
template <typename Config> RxBandLimits band_limits(const Config &cfg)
{
    RxBandLimits bands;
    bands.limits = {cfg.min_bar_1, cfg.bar_1_2, cfg.bar_2_3,  cfg.bar_3_4,
                    cfg.bar_4_5,   cfg.bar_5_6, cfg.max_bar_6};
    return bands;
}

#endif
