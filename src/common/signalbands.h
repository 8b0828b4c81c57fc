#ifndef SIGNALBANDS_H
#define SIGNALBANDS_H

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

// The seven configured limits (dBm) that cut the RX level into six bands.
// Band k holds the levels greater than limit k-1 and at most limit k.
struct RxBandLimits
{
    std::array<int, 7> limits = {-1000, -90, -80, -70, -60, -50, -10};

    bool contains(int band, double level) const;
    // The last band (1 to 6) that holds `level`, 0 for none; the limits
    // need not ascend, and with overlapping limits the last match wins.
    int band_of(double level) const;
};

enum class BarColour
{
    Transparent,
    Red,
    Yellow,
    Green
};

// Colours of the six level bars (lowest first) for a band of 1 to 6.
std::array<BarColour, 6> bar_colours(int band);

// Colour of the one lit history cell of a column whose level is in `band`
// (the cell at level band - 1).
BarColour history_colour(int band);

// Tray picture for a band of 1 to 6, or the no-data picture for 0.
QString tray_picture(int band);

// Number of levels the history grid shows.
constexpr int history_columns = 10;

// Appends a level and drops the oldest beyond the grid's width.
void add_history(QList<int> &history, int level);

// Arrow picture for a byte delta: -1 no data, 0 idle, more traffic. An empty
// text for values below -1: the picture stays as it is.
QString arrow_picture(bool up, qint64 value);

#endif
