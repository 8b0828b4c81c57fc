// config.txt: reader and rewriter on an arbitrary file. What the rewriter
// saves is what the reader then reads, the keys it was not asked to save
// read as before, and rewriting the result again changes nothing. Of a file
// past the read limit only the whole lines within it count.
#include "config.h"
#include "configreader.h"
#include "configwriter.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

struct Read
{
    bool found = false;
    QStringList values; // "key=value" in table order
};

Read read(QByteArray file)
{
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const ConfigSectionResult section = extract_config_section(buffer, KestrovaConfigHeader);
    Read result;
    KestrovaConfig config;
    if (section.outcome == ConfigReadOutcome::SectionFound) {
        result.found = true;
        analyze_config(section.section, config);
    }
    for (const auto &key : kestrova_config_keys())
        result.values << key.name() + QLatin1Char('=') + key.valueText(config);
    return result;
}

// A value the file can carry and the key accepts, made from `seed` text.
QString value_for(const ConfigKey<KestrovaConfig> &key, QByteArrayView seed)
{
    uint number = 0;
    for (char c : seed)
        number = number * 31 + uchar(c);
    switch (key.type) {
    case ConfigValueType::Integer: {
        const qint64 span = qint64(key.maximum) - key.minimum + 1;
        return QString::number(key.minimum + qint64(number % quint64(span)));
    }
    case ConfigValueType::Decimal:
        return QString::number((number % 4000) / 4.0);
    case ConfigValueType::Text:
        break;
    }
    if (key.address)
        return QStringLiteral("127.0.0.%1").arg(number % 256);
    // Comments start at "#"; blanks are folded by the reader.
    QString text = QString::fromLatin1(seed).replace(QLatin1Char('#'), QLatin1Char('x'));
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    return text.simplified();
}

} // namespace

// Input: the file (NUL bytes included), its last NUL, then lines that each pick a key (first byte)
// and give the seed of its value (the rest).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.lastIndexOf('\0');
    const QByteArray file = nul < 0 ? input : input.left(nul);
    const QList<ConfigKey<KestrovaConfig>> &keys = kestrova_config_keys();

    QList<ConfigChange> changes;
    QStringList changed;
    if (nul >= 0) {
        for (const QByteArray &line : input.mid(nul + 1).split('\n')) {
            if (line.isEmpty())
                continue;
            const ConfigKey<KestrovaConfig> &key = keys.at(uchar(line.at(0)) % keys.size());
            // The first change of a key is the one that counts.
            if (changed.contains(key.name()))
                continue;
            changed << key.name();
            changes.append({key.name(), value_for(key, QByteArrayView(line).sliced(1))});
        }
    }

    const Read before = read(file);
    if (file.size() > ConfigReadLimit) {
        // Only the whole lines within the read limit count, and a save refuses
        // such a file (save_config_changes) rather than rewrite what was not read.
        const Read head = read(file.left(file.lastIndexOf('\n', ConfigReadLimit - 1) + 1));
        if (before.found != head.found || before.values != head.values)
            abort();
        return 0;
    }
    const ConfigRewriteResult saved = rewrite_config(file, KestrovaConfigHeader, changes);
    if (saved.sectionFound != before.found)
        abort();
    if (!saved.sectionFound) {
        if (saved.content != file)
            abort();
        return 0;
    }
    QStringList expected = before.values;
    for (const ConfigChange &change : std::as_const(changes)) {
        for (QString &value : expected) {
            if (value.startsWith(change.key + QLatin1Char('=')))
                value = change.key + QLatin1Char('=') + change.value;
        }
    }
    if (read(saved.content).values != expected)
        abort();
    if (rewrite_config(saved.content, KestrovaConfigHeader, changes).content != saved.content)
        abort();
    return 0;
}
