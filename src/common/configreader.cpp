/*
 * Reads one program's section out of config.txt and writes its values into that program's
 * configuration. The file is read once, up to a size limit, and split into lines. The text from
 * the program's header to the next "[" line is kept. Each line of that section is matched by exact
 * key name and checked by type and range, and a refused value leaves the field unchanged. When all
 * lines are done, the SNMP argument line is formed from the final values.
 */
#include "configreader.h"

#include <QFile>
#include <QHostAddress>
#include <QIODevice>
#include <QRegularExpression>

#include <cmath>

bool is_host_address(const QString &text)
{
    QHostAddress address;
    return address.setAddress(text);
}

ConfigSectionResult extract_config_section(QIODevice &device, const QString &header)
{
    ConfigSectionResult result;
    if (!device.isReadable())
        return result;

    // read() makes room for all it may read: ask a file for no more than it has.
    qint64 wanted = ConfigReadLimit + 1;
    // `wanted` is one byte past the limit, so receiving more than the limit shows the input is too
    // long. A file is also capped at the bytes left from its position, so a 2 KB file asks for
    // only 2 KB.
    if (!device.isSequential())
        wanted = qBound<qint64>(0, device.size() - device.pos(), wanted);
    QByteArray data = device.read(wanted);
    if (data.size() > ConfigReadLimit) {
        // A line cut at the limit could set a wrong value: it goes too.
        data.truncate(data.lastIndexOf('\n', ConfigReadLimit - 1) + 1);
        result.truncated = true;
    }
    QString content;
    QString configSection;
    bool rightConfig = false;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype newline = data.indexOf('\n', start);
        const qsizetype next = newline < 0 ? data.size() : newline + 1;
        qsizetype end = newline < 0 ? data.size() : newline;
        // Only a CR directly before a newline is dropped; a CR on an unterminated last line stays.
        if (newline >= 0 && end > start && data.at(end - 1) == '\r')
            --end;
        QByteArray bytes = data.mid(start, end - start);
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        QString line = QString::fromLatin1(bytes);
        if (newline >= 0)
            line += QLatin1Char('\n');
        start = next;

        content += line;
        // A "[" line that ends the program's section has already been appended, so the stored
        // section ends with it. A later header starts `content` again, which is why the last
        // section with the header wins.
        if (line.startsWith(QLatin1Char('[')) && rightConfig) {
            configSection = content;
            content.clear();
            rightConfig = false;
        }
        if (line.startsWith(header)) {
            content = line;
            rightConfig = true;
        }
    }
    // A section that runs to the end of the file counts as well.
    if (rightConfig)
        configSection = content;

    result.outcome = configSection.startsWith(header) ? ConfigReadOutcome::SectionFound
                                                      : ConfigReadOutcome::SectionMissing;
    if (result.outcome == ConfigReadOutcome::SectionFound)
        result.section = configSection;
    return result;
}

QString refused_value_text(const QString &where, const QString &key, const QString &value,
                           const QString &kept)
{
    return QStringLiteral("Ungültiger Wert %1: %2 = %3\nEs bleibt %2 = %4")
        .arg(where, key, value, kept);
}

QString config_line_key(QStringView line)
{
    // The comment is cut before "=" is searched for, so "a # b=c" has no key, while "udp_port =
    // 13179 # x" gives "udp_port".
    const qsizetype hash = line.indexOf(u'#');
    if (hash >= 0)
        line.truncate(hash);
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.first(equals).trimmed().toString();
}

namespace {

template <typename Config>
void store_value(const ConfigKey<Config> &key, const QString &value, Config &config,
                 QStringList *debugLines)
{
    bool accepted = true;
    switch (key.type) {
    case ConfigValueType::Text:
        accepted = !key.address || is_host_address(value);
        if (accepted)
            config.*key.text = value;
        break;
    case ConfigValueType::Integer: {
        bool ok = false;
        int number = value.toInt(&ok, 10);
        // Text that is not an integer counts as 0 before the range check. It is stored for an
        // unbounded key such as pos_x and refused for polling_rate, whose floor is 100.
        if (!ok)
            number = 0;
        accepted = number >= key.minimum && number <= key.maximum;
        if (accepted)
            config.*key.integer = number;
        break;
    }
    case ConfigValueType::Decimal: {
        bool ok = false;
        double number = value.toDouble(&ok);
        // A decimal key has no range, so text that does not parse, or parses to an infinite value,
        // is stored as 0.0 and never refused.
        if (!ok || !std::isfinite(number))
            number = 0.0;
        config.*key.decimal = number;
        break;
    }
    }
    if (!accepted && debugLines) {
        // The field was not written, so valueText reports the value kept.
        debugLines->append(refused_value_text(QStringLiteral("in der Konfigurationsdatei"),
                                              key.name(), value, key.valueText(config)));
    }
}

template <typename Config>
void analyze_section(const QString &section, Config &config, const QList<ConfigKey<Config>> &keys,
                     QStringList *debugLines)
{
    // Splitting on runs of newlines drops empty lines. The empty string after the final newline
    // has no "=", so it is skipped.
    static const QRegularExpression lineBreaks(QStringLiteral("\n+"));
    const QStringList lines = section.split(lineBreaks);
    // Line 0 is the header.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A line sets the key that its key part is exactly, or nothing: a
        // key that merely contains another ("fosinserial_port") sets neither.
        const QString &line = lines.at(i);
        const QString keyText = config_line_key(line);
        if (keyText.isEmpty())
            continue;
        for (const ConfigKey<Config> &key : keys) {
            if (keyText != QLatin1String(key.key))
                continue;
            QStringView value(line);
            const qsizetype hash = value.indexOf(u'#');
            if (hash >= 0)
                value.truncate(hash);
            // The value starts after the first "=", with the comment cut and blanks simplified.
            // For example, "polling_text_1 =  Schnelle   Datenabfrage # x" stores "Schnelle
            // Datenabfrage".
            store_value(key, value.sliced(value.indexOf(u'=') + 1).toString().simplified(), config,
                        debugLines);
            break;
        }
    }
    // This runs after all lines so that device_ip, arguments1 and arguments2 from the file all
    // reach `arguments`.
    config.form_arguments();
}

template <typename Config>
ConfigReadOutcome read_config_file(const QString &fileName, const QString &header, Config &config,
                                   QStringList *debugLines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return ConfigReadOutcome::FileNotOpened;
    const ConfigSectionResult result = extract_config_section(file, header);
    file.close();
    // The truncation line is added before any refused-value lines from the section.
    if (result.truncated && debugLines)
        debugLines->append(ConfigTooLargeDebugText);
    if (result.outcome == ConfigReadOutcome::SectionFound)
        analyze_config(result.section, config, debugLines);
    return result.outcome;
}

} // namespace

void analyze_config(const QString &section, KestrovaConfig &config, QStringList *debugLines)
{
    analyze_section(section, config, kestrova_config_keys(), debugLines);
}

void analyze_config(const QString &section, PelzanoConfig &config, QStringList *debugLines)
{
    analyze_section(section, config, pelzano_config_keys(), debugLines);
}

ConfigReadOutcome read_config(const QString &fileName, KestrovaConfig &config,
                              QStringList *debugLines)
{
    return read_config_file(fileName, KestrovaConfigHeader, config, debugLines);
}

ConfigReadOutcome read_config(const QString &fileName, PelzanoConfig &config,
                              QStringList *debugLines)
{
    return read_config_file(fileName, PelzanoConfigHeader, config, debugLines);
}
