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

bool write_all(QFileDevice &file, QByteArrayView data, QString *errorString)
{
    qint64 size = data.size();
    bool full = false;
    if (free_space) {
        full = size > *free_space;
        size = qMin(size, *free_space);
        *free_space -= size;
    }
    const bool written = file.write(data.data(), size) == size && file.flush();
    if (written && !full)
        return true;
    if (errorString)
        *errorString = written ? qt_error_string(ENOSPC) : file.errorString();
    return false;
}
