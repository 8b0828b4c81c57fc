#ifndef SENTENCE_H
#define SENTENCE_H

#include <QByteArray>

// Two upper-case hexadecimal digits: the exclusive OR of every character after
// the first "$" up to the first "*" or the end. A "$" inside the text is
// skipped, the way the programs test the sum.
QByteArray nmeaChecksum(const QByteArray &text);

// "$GPTXT,MGSTC,REGISTERED" -> "$GPTXT,MGSTC,REGISTERED*hh\r\n"
QByteArray makeSentence(const QByteArray &text);

// Resolves \r, \n, \t, \0, \\ and \xHH; any other backslash stays as it is.
QByteArray unescapeBytes(const QByteArray &text);

#endif
