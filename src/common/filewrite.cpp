#include "filewrite.h"

#include <QFileDevice>

#include <cerrno>

namespace {
std::optional<qint64> free_space;
}

void simulate_free_disk_space(std::optional<qint64> bytes)
{
    free_space = bytes;
}

// A short write (the disk filled up on the way) sets no error; only the next
// try gives the reason. So the rest is written, and flushed, while each try
// gets further.
static bool write_through(QFileDevice &file, QByteArrayView data)
{
    while (!data.isEmpty()) {
        const qint64 written = file.write(data.data(), data.size());
        if (written <= 0)
            return false;
        data = data.sliced(written);
    }
    for (qint64 pending = file.bytesToWrite(); !file.flush();) {
        const qint64 left = file.bytesToWrite();
        if (left == 0 || left >= pending)
            return false;
        pending = left;
    }
    return true;
}

bool write_all(QFileDevice &file, QByteArrayView data, QString *errorString)
{
    qint64 size = data.size();
    bool full = false;
    if (free_space) {
        full = size > *free_space;
        size = qMin(size, *free_space);
        *free_space -= size;
    }
    const bool written = write_through(file, data.first(size));
    if (written && !full)
        return true;
    if (errorString)
        *errorString = written ? qt_error_string(ENOSPC) : file.errorString();
    return false;
}
