#ifndef GPSDISPLAY_H
#define GPSDISPLAY_H

#include <QStringList>

class QLabel;

// A GGA sentence on a GPS panel: the satellites ("keine Daten" for a field
// that is no number) and the position, which also becomes the decimal
// position for the map.
void show_gga(const QStringList &msg_data, QLabel *label_sat, QLabel *label_gps1,
              QLabel *label_gps2, double &lat_dec, double &long_dec);

// Opens the position on a web map in the desktop's browser. Without a
// position (both 0.0) nothing is opened and the result is false.
bool open_gps_map(double lat_dec, double long_dec);

#endif
