#ifndef REPLYTABLE_H
#define REPLYTABLE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace TarvolinSim {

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
    // The line that answers `command` came from a file: it plays the device
    // before any model of it does.
    bool fromFile(const QByteArray &command) const;

    QByteArray text() const;

private:
    // The key whose reply answers `command`, if any.
    std::optional<QByteArray> matchingKey(const QByteArray &command) const;

    QList<QByteArray> commands;
    QHash<QByteArray, QByteArray> replies;
    QSet<QByteArray> loaded;
};

} // namespace TarvolinSim

#endif
