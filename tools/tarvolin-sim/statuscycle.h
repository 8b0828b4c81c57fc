#ifndef STATUSCYCLE_H
#define STATUSCYCLE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace TarvolinSim {

// The sentences the device sends once per cycle. Every record is a list of
// entries (entry 0 is the sentence type, entry 1 of a "$GPTXT" record its
// keyword), so a values file addresses a field as NAME.N with the same entry
// numbers the programs use.
class StatusCycle
{
public:
    StatusCycle();

    bool loadValues(const QString &fileName, QString *error);
    bool setValue(const QString &key, const QString &value);
    QByteArray valuesText() const;
    // Entry N of record NAME for the key "NAME.N" (empty when there is none).
    QString value(const QString &key) const;

    // Keys of the device models (not record entries) are offered to them
    // first; they are listed after the records.
    std::function<bool(const QString &key, const QString &value)> otherValue;
    std::function<QByteArray()> otherValuesText;

    // The sentences of the next cycle, each complete with checksum and line end.
    QList<QByteArray> nextCycle();

private:
    QStringList entries(const QString &name) const;

    QStringList cycleOrder;
    QStringList recordNames;
    QHash<QString, QStringList> records;
    qint64 upStep = 1500;
    qint64 downStep = 6000;
    qint64 upCounter = 0;
    qint64 downCounter = 0;
    // Only counters that start as numbers grow; others are sent as written.
    bool counting = false;
    int cycles = 0;
};

} // namespace TarvolinSim

#endif
