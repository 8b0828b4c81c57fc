#ifndef SNMPPOLL_H
#define SNMPPOLL_H

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Reading the signal level out of the SNMP client's standard output, and
// forming the client's arguments.

// The client's arguments: the configured text split at every single blank,
// empty pieces kept (two blanks in a row give an empty argument).
QStringList snmpArgumentList(const QString &arguments);

// The client's output as text: the bytes up to the first NUL, Latin-1.
QString snmpOutputText(QByteArrayView output);

// True when the output carries a level at all ("RX level", case-sensitive).
bool hasRxLevel(const QString &text);

// The level word of an output that holds "RX level": the first word after
// the first ":" behind it (the whole simplified rest when there is no ":").
QString rxLevelText(const QString &text);

#endif
