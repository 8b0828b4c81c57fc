/*
 * Keeps history lists in oldest-first order and bounded in size by removing entries from the
 * front, where the oldest sit.
 */
#include "historylist.h"

void trim_history_list(QStringList &list, int history_size)
{
    while (!list.isEmpty() && list.size() > history_size)
        list.removeFirst();
}

QStringList add_to_history(const QString &entry, QStringList list, int history_max)
{
    if (!list.contains(entry))
        list.append(entry);
    if (list.size() > history_max)
        list.removeFirst();
    return list;
}
