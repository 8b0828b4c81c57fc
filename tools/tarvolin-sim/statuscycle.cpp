/*
 * Holds the status records the simulated device sends each period and builds one cycle of NMEA
 * sentences from them. Each record is a list of comma-separated fields whose first entry starts
 * the sentence; cycleOrder decides which records go out and in what order. setValue and loadValues
 * edit fields, valuesText writes them back in the form loadValues reads, and nextCycle joins them
 * with checksums while filling in the time and the growing INTT counters. The otherValue and
 * otherValuesText hooks, when set, see keys first and add their own lines.
 */
#include "statuscycle.h"

#include "sentence.h"

#include <QDateTime>

namespace TarvolinSim {

namespace {

struct DefaultRecord
{
    const char *name;
    const char *entries;
};

// A registered LTE modem near Zurich with dead reckoning on; MGSMIA closes the
// cycle. WLANCON and DHCPCON are known but not sent unless the cycle names them.
const DefaultRecord defaultRecords[] = {
    {"GGASTAT", "$GPTXT,GGASTAT,47.390945,8.502057"},
    {"GGA", "$GPGGA,auto,4723.4567,N,00830.1234,E,1,08,0.9,432.1,M,48.0,M,,"},
    {"VTG", "$GPVTG,054.7,T,052.4,M,005.5,N,010.2,K,A"},
    {"ADCA", "$GPTXT,ADCA,12340,0,0,6593"},
    {"INTT", "$GPTXT,INTT,ppp0,1000000,5000000"},
    {"MGSTA", "$GPTXT,MGSTA,-71,99,41"},
    {"MGSTC", "$GPTXT,MGSTC,REGISTERED"},
    {"MCNTI", "$GPTXT,MCNTI,1,LTE"},
    {"EKF", "$GPTXT,EKF,Sensor Data:|Temperature: 35.20 C|Scale Factor Ticks: 0.0254 98.50%|"
            "Scale Factor Gyro: 1.0021 97.20%|Bias Gyro: 0.0013 95.00%|Direction:Forward|"
            "Sensor Failure:-|Speed Ticks: 50|Period:1000 [ms]"},
    {"IO", "$GPTXT,IO,0,0,1,1,1"},
    {"MIP", "$GPTXT,MIP,ppp0,Connected,10.8.0.23,10.64.12.7,3600,up"},
    {"ROAMING", "$GPTXT,ROAMING,disabled,not roaming,22801"},
    {"FXCTL", "$GPTXT,FXCTL,1,0,0,0,0"},
    {"MGSMIA", "$GPTXT,MGSMIA,228,01,3E8F12A,1B2C"},
    {"WLANCON", "$GPTXT,WLANCON,wlan0,CONNECTED"},
    {"DHCPCON", "$GPTXT,DHCPCON,wlan0,10.20.30.41"},
};

const char defaultOrder[] =
    "GGASTAT,GGA,VTG,ADCA,INTT,MGSTA,MGSTC,MCNTI,EKF,IO,MIP,ROAMING,FXCTL,MGSMIA";

} // namespace

StatusCycle::StatusCycle()
{
    // recordNames keeps definition order for valuesText, since the hash keeps none.
    for (const DefaultRecord &r : defaultRecords) {
        recordNames.append(QLatin1String(r.name));
        records.insert(QLatin1String(r.name), QString::fromLatin1(r.entries).split(u','));
    }
    cycleOrder = QString::fromLatin1(defaultOrder).split(u',');
}

bool StatusCycle::setValue(const QString &key, const QString &value)
{
    // A hook that accepts the key takes it entirely and the records stay unchanged.
    if (otherValue && otherValue(key, value))
        return true;
    bool ok = false;
    if (key == QLatin1String("cycle")) {
        // Empty names are dropped and spaces trimmed, so "GGA, VTG," gives GGA and VTG.
        cycleOrder = value.split(u',', Qt::SkipEmptyParts);
        for (QString &name : cycleOrder)
            name = name.trimmed();
        return true;
    }
    if (key == QLatin1String("INTT.up_step")) {
        upStep = value.trimmed().toLongLong(&ok);
        return ok;
    }
    if (key == QLatin1String("INTT.down_step")) {
        downStep = value.trimmed().toLongLong(&ok);
        return ok;
    }
    const qsizetype dot = key.lastIndexOf(u'.');
    // dot > 0 rejects keys without a name before the dot.
    const int index = dot > 0 ? key.mid(dot + 1).toInt(&ok) : -1;
    if (!ok || index < 0 || index > 99)
        return false;
    const QString name = key.left(dot);
    // A new record is listed by valuesText but sent only once the cycle names it.
    if (!records.contains(name)) {
        recordNames.append(name);
        records.insert(name, {QStringLiteral("$GPTXT"), name});
    }
    QStringList &fields = records[name];
    // Example: FOO.4=x on a new record gives $GPTXT, FOO, two empty fields and x.
    while (fields.size() <= index)
        fields.append(QString());
    fields[index] = value;
    return true;
}

bool StatusCycle::loadValues(const QString &fileName, QString *error)
{
    return readOptionFile(
        fileName,
        QStringLiteral("NAME.N=value, INTT.up_step=, INTT.down_step=, cycle= or a key "
                       "of --print-values"),
        error, [this](const QByteArray &bytes) {
            const QString line = QString::fromLatin1(bytes);
            if (line.trimmed().startsWith(u'#'))
                return true;
            const qsizetype eq = line.indexOf(u'=');
            // Only the key is trimmed; the value keeps any spaces after the =, and a line without
            // = stops loading with an error.
            return eq >= 0 && setValue(line.left(eq).trimmed(), line.mid(eq + 1));
        });
}

QByteArray StatusCycle::valuesText() const
{
    QByteArray text = "# Status cycle of tarvolin-sim: NAME.N is entry N of the record NAME.\n"
                      "# GGA.1=auto is the current UTC time; EKF.2 holds the EKF lines, "
                      "separated by |.\n"
                      "# The INTT counters start at INTT.3 and INTT.4 and grow by about "
                      "the steps per cycle.\n";
    // Each field is written at its index in the key=value form loadValues reads, so the output can
    // be loaded again.
    text += "cycle=" + cycleOrder.join(u',').toLatin1() + '\n';
    text += "INTT.up_step=" + QByteArray::number(upStep) + '\n';
    text += "INTT.down_step=" + QByteArray::number(downStep) + '\n';
    for (const QString &name : recordNames) {
        const QStringList fields = records.value(name);
        for (int i = 0; i < fields.size(); ++i)
            text += QStringLiteral("%1.%2=%3\n").arg(name).arg(i).arg(fields.at(i)).toLatin1();
    }
    if (otherValuesText)
        text += otherValuesText();
    return text;
}

QString StatusCycle::value(const QString &key) const
{
    const qsizetype dot = key.lastIndexOf(u'.');
    // An index past the record's fields gives an empty string.
    return entries(key.left(dot)).value(key.mid(dot + 1).toInt());
}

QStringList StatusCycle::entries(const QString &name) const
{
    if (records.contains(name))
        return records.value(name);
    // An unknown record still yields its start and name, so a cycle naming it sends those two
    // fields.
    return {QStringLiteral("$GPTXT"), name};
}

QList<QByteArray> StatusCycle::nextCycle()
{
    // The counters move by a varying amount, so the shown data rate changes.
    if (cycles == 0) {
        const QStringList intt = entries(QStringLiteral("INTT"));
        bool upOk = false;
        bool downOk = false;
        upCounter = intt.value(3).toLongLong(&upOk);
        downCounter = intt.value(4).toLongLong(&downOk);
        counting = upOk && downOk;
    } else {
        // Over the next five cycles the factor runs 5, 6, 7, 8, 4, averaging 6, so five cycles add
        // exactly five steps. Example: up_step 6000 adds 5000, 6000, 7000, 8000 and 4000.
        const int factor = 4 + cycles % 5;
        upCounter += upStep * factor / 6;
        downCounter += downStep * factor / 6;
    }
    ++cycles;

    QList<QByteArray> out;
    for (const QString &name : cycleOrder) {
        QStringList fields = entries(name);
        if (name == QLatin1String("GGA") && fields.value(1) == QLatin1String("auto"))
            fields[1] = QDateTime::currentDateTimeUtc().toString(QStringLiteral("HHmmss.00"));
        if (name == QLatin1String("INTT") && counting) {
            fields[3] = QString::number(upCounter);
            fields[4] = QString::number(downCounter);
        }
        if (name == QLatin1String("EKF") && fields.size() > 2) {
            // Each |-separated piece becomes its own sentence with the other fields kept; the
            // default EKF text gives nine sentences.
            const QStringList lines = fields.at(2).split(u'|');
            for (const QString &line : lines) {
                fields[2] = line;
                out.append(makeSentence(fields.join(u',').toLatin1()));
            }
            continue;
        }
        out.append(makeSentence(fields.join(u',').toLatin1()));
    }
    return out;
}

} // namespace TarvolinSim
