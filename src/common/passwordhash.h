#ifndef PASSWORDHASH_H
#define PASSWORDHASH_H

#include <QString>

// The extended mode's password is kept only as this hash: MD5 over the
// Latin-1 bytes of the text (a character outside Latin-1 counts as "?"),
// as 32 lower-case hexadecimal digits.
QString password_hash(const QString &text);

// Whether every character of `text` has a Latin-1 byte of its own; others
// would all hash alike.
bool is_latin1(const QString &text);

#endif
