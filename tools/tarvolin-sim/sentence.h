#ifndef SENTENCE_H
#define SENTENCE_H

#include <QByteArray>
#include <QString>

#include <functional>

namespace TarvolinSim {

// Two upper-case hexadecimal digits: the exclusive OR of every character after
// the first "$" up to the first "*" or the end. A "$" inside the text is
// skipped, the way the programs test the sum.
QByteArray nmeaChecksum(const QByteArray &text);

// "$GPTXT,MGSTC,REGISTERED" -> "$GPTXT,MGSTC,REGISTERED*hh\r\n"
QByteArray makeSentence(const QByteArray &text);

// Resolves \r, \n, \t, \0, \\ and \xHH; any other backslash stays as it is.
QByteArray unescapeBytes(const QByteArray &text);

// Hands `take` each line of a file an option names, without its line end;
// empty lines and lines beginning with "#" are left out. When `take` cannot
// read a line, `error` names the file, the line and what was `expected`.
bool readOptionFile(const QString &fileName, const QString &expected, QString *error,
                    const std::function<bool(const QByteArray &line)> &take);

} // namespace TarvolinSim

#endif
