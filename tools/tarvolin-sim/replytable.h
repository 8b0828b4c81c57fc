#ifndef REPLYTABLE_H
#define REPLYTABLE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// Which sentences the device sends back for a command text. A command that
// ends in "*" matches every command beginning with the text before it; an
// exact command wins over such a prefix, a longer prefix over a shorter one.
class ReplyTable
{
public:
    ReplyTable();

    // File lines: command, one tab, replies separated by a literal "\n".
    bool load(const QString &fileName, QString *error);
    void set(const QByteArray &command, const QByteArray &replies);

    // Complete sentences; a reply that already holds "*" is sent as written.
    QList<QByteArray> reply(const QByteArray &command) const;

    QByteArray text() const;

private:
    QList<QByteArray> commands;
    QHash<QByteArray, QByteArray> replies;
};

#endif
