#ifndef HISTORYLIST_H
#define HISTORYLIST_H

#include <QString>
#include <QStringList>

// Removes the oldest (first) entries while the list holds more than
// `history_size`; a size of 0 or less empties it.
void trim_history_list(QStringList &list, int history_size);

// Appends `entry` when the list lacks it (exact comparison); then, when the
// list holds more than `history_max` entries, drops the oldest one, once.
QStringList add_to_history(const QString &entry, QStringList list, int history_max);

#endif
