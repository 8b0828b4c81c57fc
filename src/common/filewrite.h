#ifndef FILEWRITE_H
#define FILEWRITE_H

#include <QByteArrayView>
#include <QString>

#include <optional>

class QFileDevice;

// Writes all of `data` to `file` and flushes it. False, with the reason in
// `errorString`, when any of it did not reach the file (a full disk, an I/O
// error): a buffered error must never pass for success.
bool write_all(QFileDevice &file, QByteArrayView data, QString *errorString = nullptr);

// Test seam: a disk that fills up. While set, write_all takes only this many
// more bytes (writing what fits) and then fails as on a full disk.
void simulate_free_disk_space(std::optional<qint64> bytes);

#endif
