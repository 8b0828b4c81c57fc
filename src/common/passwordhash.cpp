/*
 * Computes the password hash and checks texts for Latin-1.
 */
#include "passwordhash.h"

#include <QCryptographicHash>

QString password_hash(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

bool is_latin1(const QString &text)
{
    // 0xff is the highest Latin-1 code; an empty text passes.
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}
