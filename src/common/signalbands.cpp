/*
 * Maps an RX level to a band from 0 to 6 through the configured limits. Picture names, bar colours
 * and the history-cell colour are all derived from that band. The history list is kept to the
 * grid's width.
 */
#include "signalbands.h"

bool RxBandLimits::contains(int band, double level) const
{
    if (band < 1 || band > 6)
        return false;
    // With the default limits, a level of -75 lies in band 3, because -80 < -75 <= -70.
    return limits[band - 1] < level && level <= limits[band];
}

int RxBandLimits::band_of(double level) const
{
    int found = 0;
    // The loop does not stop at the first match, so with overlapping limits the higher band is
    // returned.
    for (int band = 1; band <= 6; ++band) {
        if (contains(band, level))
            found = band;
    }
    return found;
}

std::array<BarColour, 6> bar_colours(int band)
{
    std::array<BarColour, 6> colours;
    colours.fill(BarColour::Transparent);
    const BarColour lit = history_colour(band);
    // Band 0 or any value outside 1 to 6 leaves all six bars transparent.
    if (lit == BarColour::Transparent)
        return colours;
    // Only the lowest `band` bars are lit; for band 3, bars 0 to 2 are yellow.
    for (int bar = 0; bar < band; ++bar)
        colours[bar] = lit;
    return colours;
}

BarColour history_colour(int band)
{
    switch (band) {
    case 1:
    case 2:
        return BarColour::Red;
    case 3:
        return BarColour::Yellow;
    case 4:
    case 5:
    case 6:
        return BarColour::Green;
    default:
        return BarColour::Transparent;
    }
}

QString tray_picture(int band)
{
    // Out-of-range bands fall back to the no-data picture Icon0, and band 6 uses Icon5.
    if (band < 0 || band > 6)
        band = 0;
    // There is no sixth level picture.
    return QStringLiteral("Icons/Icon%1.png").arg(qMin(band, 5));
}

void add_history(QList<int> &history, int level)
{
    history.append(level);
    while (history.size() > history_columns)
        history.removeFirst();
}

QString arrow_picture(bool up, qint64 value)
{
    int suffix;
    // -1 gives suffix 2, 0 gives 1, and positive deltas give 3.
    if (value == -1)
        suffix = 2;
    else if (value == 0)
        suffix = 1;
    else if (value > 0)
        suffix = 3;
    else
        return QString();
    return QStringLiteral("data/Pfeil%1_%2.png")
        .arg(up ? QStringLiteral("up") : QStringLiteral("down"))
        .arg(suffix);
}
