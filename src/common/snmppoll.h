#ifndef SNMPPOLL_H
#define SNMPPOLL_H

#include <QByteArray>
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

// The output of one client run, collected until the client ends: a level
// may arrive split over several reads. The client is outside the program,
// so what it prints beyond the bound is dropped.
class SnmpOutput
{
public:
    static constexpr qsizetype limit = 64 * 1024;

    void append(QByteArrayView bytes);
    void clear() { m_bytes.clear(); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// How long one client may run before it is ended: twice the polling
// interval, at least `least` ms.
int snmpClientTimeout(int polling_rate, int least = 5000);

#endif
