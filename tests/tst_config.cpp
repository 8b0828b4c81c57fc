/*
 * Tests configuration handling for KestrovaConfig and PelzanoConfig. extract_config_section cuts
 * one section out of a file by its header, analyze_config applies that section's key lines to a
 * structure, and read_config does both from a path, while apply_command_line overrides fields from
 * program arguments. rewrite_config edits key lines of a section in the raw bytes, and
 * save_config_changes and write_file_atomically store the result, so several tests rewrite and
 * then read back to show both sides agree. Refused values come back as debug lines, which many
 * cases require to be empty. compareWithDefaults checks the keys a row names and requires every
 * other key to keep its documented factory value, so each row states only what it changes.
 */
#include "commandline.h"
#include "config.h"
#include "configreader.h"
#include "configwriter.h"
#include "historylist.h"
#include "serialchoices.h"

#include "filesizelimit.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString defaultArguments =
    QStringLiteral("-v 2c -c PLOVER 192.168.1.3 1.3.6.1.4.1.52107.1.2.1.0");

// Overloaded on the structure type so that the templates below find the matching key table.
const QList<ConfigKey<KestrovaConfig>> &keysOf(const KestrovaConfig &)
{
    return kestrova_config_keys();
}

const QList<ConfigKey<PelzanoConfig>> &keysOf(const PelzanoConfig &)
{
    return pelzano_config_keys();
}

// The value of a key (or of `arguments`) as the file would write it.
template <typename Config> QString valueOf(const Config &config, const QString &name)
{
    // arguments is no table key, so it is read from the field itself.
    if (name == QLatin1String("arguments"))
        return config.arguments;
    for (const auto &key : keysOf(config)) {
        if (key.name() == name)
            return key.valueText(config);
    }
    // An unknown name yields a marker that names it, so a comparison fails visibly instead of
    // matching an empty value.
    return QStringLiteral("<no key %1>").arg(name);
}

// The factory values of the configuration keys, written out as the
// programs document them, in table order. Pelzano knows the first 26 keys;
// only its lowest signal band differs.
const QList<std::pair<QString, QString>> &kestrovaFactoryValues()
{
    // Built once, on the first call. The order must match kestrova_config_keys, because
    // factoryValues_data uses index 26 (gpio1) to mark the keys Pelzano lacks.
    static const QList<std::pair<QString, QString>> values = {
        {"device_ip", "192.168.1.3"},
        {"polling_rate", "1000"},
        {"demo_rate", "15000"},
        {"snmp_process", "snmpget"},
        {"arguments1", "-v 2c -c PLOVER"},
        {"arguments2", "1.3.6.1.4.1.52107.1.2.1.0"},
        {"data_input", "udp"},
        {"udp_ip", "192.168.1.1"},
        {"udp_port", "13179"},
        {"tcp_port", "13179"},
        {"serial_port", "COM7"},
        {"baud_rate", "38400"},
        {"min_bar_1", "-1000"},
        {"bar_1_2", "-90"},
        {"bar_2_3", "-80"},
        {"bar_3_4", "-70"},
        {"bar_4_5", "-60"},
        {"bar_5_6", "-50"},
        {"max_bar_6", "-10"},
        {"bubble", "yes"},
        {"polling_button", "yes"},
        {"polling_text_1", "Schnelle Datenabfrage"},
        {"polling_text_2", "Datenabfrage beenden"},
        {"fix_position", "no"},
        {"pos_x", "0"},
        {"pos_y", "0"},
        {"gpio1", "yes"},
        {"gpio2", "yes"},
        {"gpio3", "yes"},
        {"analog", "yes"},
        {"text_1", "DIgn"},
        {"text_2", "DIn1"},
        {"text_3", "DIn2"},
        {"fennrixctrl", "no"},
        {"history_size", "4"},
        {"wlan_size", "20"},
        {"logsize", "100000000"},
        {"ac_signal", "-80"},
        {"ac_dr", "50"},
        {"ac_voltage", "8.5"},
        {"default_pw", ""},
    };
    return values;
}

QString factoryValue(const KestrovaConfig &, const QString &key)
{
    for (const auto &[name, value] : kestrovaFactoryValues()) {
        if (name == key)
            return value;
    }
    return QStringLiteral("<no key %1>").arg(key);
}

// Keys Pelzano lacks still get Kestrova's value here, but compareWithDefaults asks only for keys
// in Pelzano's own table.
QString factoryValue(const PelzanoConfig &, const QString &key)
{
    if (key == QLatin1String("min_bar_1"))
        return QStringLiteral("-150");
    return factoryValue(KestrovaConfig(), key);
}

// Compares "key=value" expectations; every key not named must keep its
// factory value.
template <typename Config>
void compareWithDefaults(const Config &config, const QStringList &expected)
{
    // Each pair is split at its first '=', so a value may contain more '='. A later pair for the
    // same key replaces the earlier one in the hash.
    QHash<QString, QString> wanted;
    for (const QString &pair : expected) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        wanted.insert(pair.left(eq), pair.mid(eq + 1));
    }
    // A failing QCOMPARE returns only from this helper, but QtTest still records the failure for
    // the running row.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        QCOMPARE(valueOf(config, it.key()), it.value());
    // Every key the row does not name must still show its factory value; the failure message names
    // the key and its new text.
    for (const auto &key : keysOf(config)) {
        if (!wanted.contains(key.name()))
            QVERIFY2(
                key.valueText(config) == factoryValue(config, key.name()),
                qPrintable(key.name() + QLatin1String(" changed to ") + key.valueText(config)));
    }
    // `arguments` always follows the three keys it is made of.
    if (!wanted.contains(QStringLiteral("arguments")))
        QCOMPARE(config.arguments, config.arguments1 + QLatin1Char(' ') + config.device_ip +
                                       QLatin1Char(' ') + config.arguments2);
}

// Split like the expectations: "serial_port=b\nudp_port = 9" becomes key serial_port with all the
// rest, line end included, as its value.
QList<ConfigChange> changesFrom(const QStringList &pairs)
{
    QList<ConfigChange> changes;
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        changes.append({pair.left(eq), pair.mid(eq + 1)});
    }
    return changes;
}

// Reads a Kestrova section made of `body` through the whole reader.
KestrovaConfig readBody(const QByteArray &body, QStringList *debugLines)
{
    // The body is framed like a real file: header, body with a line end, then Pelzano's header, so
    // the section ends at another header rather than at the end of the data. When no section is
    // found, config keeps its defaults.
    QByteArray file = "[Configuration for Kestrova]\n" + body;
    if (!file.endsWith('\n'))
        file += '\n';
    file += "[Configuration for Pelzano]\n";
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const ConfigSectionResult section = extract_config_section(buffer, KestrovaConfigHeader);
    KestrovaConfig config;
    if (section.outcome == ConfigReadOutcome::SectionFound)
        analyze_config(section.section, config, debugLines);
    return config;
}

// Bytes of a literal that may hold NUL bytes.
template <int N> QByteArray bytes(const char (&text)[N])
{
    // N - 1 drops the literal's terminating NUL but keeps any NUL inside it, where construction
    // from a plain const char* would stop.
    return QByteArray(text, N - 1);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only when the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Returns a marker instead of empty bytes, so a failed read never matches an expected empty
    // file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every key of a whole file as the reader reads it ("key=value").
QStringList readAll(QByteArray file)
{
    // The bytes are taken by value because QBuffer needs a modifiable array. The result lists
    // every table key in table order, so two results can be compared key by key; arguments is not
    // included.
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const ConfigSectionResult section = extract_config_section(buffer, KestrovaConfigHeader);
    KestrovaConfig config;
    if (section.outcome == ConfigReadOutcome::SectionFound)
        analyze_config(section.section, config);
    QStringList values;
    for (const auto &key : kestrova_config_keys())
        values << key.name() + QLatin1Char('=') + key.valueText(config);
    return values;
}

} // namespace

class tst_Config : public QObject
{
    Q_OBJECT

private slots:
    void keyTables();
    void factoryValues_data();
    void factoryValues();
    void everyKeySetsOnlyItself_data();
    void everyKeySetsOnlyItself();
    void sectionOutcome_data();
    void sectionOutcome();
    void unreadableDevice();
    void pelzanoSection_data();
    void pelzanoSection();
    void lineRules_data();
    void lineRules();
    void refusedValues_data();
    void refusedValues();
    void commandLine_data();
    void commandLine();
    void pelzanoCommandLine();
    void rewrite_data();
    void rewrite();
    void rewrittenFileReadsBack();
    void saveThenRead_data();
    void saveThenRead();
    void readLimit();
    void saveOutcome();
    void writeFailures();
    void writerAsksWhetherThisUserMayWrite_data();
    void writerAsksWhetherThisUserMayWrite();
    void history_data();
    void history();
    void serialChoices_data();
    void serialChoices();
};

void tst_Config::keyTables()
{
    const QStringList kestrovaKeys = {
        "device_ip",      "polling_rate",   "demo_rate",      "snmp_process", "arguments1",
        "arguments2",     "data_input",     "udp_ip",         "udp_port",     "tcp_port",
        "serial_port",    "baud_rate",      "min_bar_1",      "bar_1_2",      "bar_2_3",
        "bar_3_4",        "bar_4_5",        "bar_5_6",        "max_bar_6",    "bubble",
        "polling_button", "polling_text_1", "polling_text_2", "fix_position", "pos_x",
        "pos_y",          "gpio1",          "gpio2",          "gpio3",        "analog",
        "text_1",         "text_2",         "text_3",         "fennrixctrl",  "history_size",
        "wlan_size",      "logsize",        "ac_signal",      "ac_dr",        "ac_voltage",
        "default_pw"};
    QStringList names;
    for (const auto &key : kestrova_config_keys())
        names << key.name();
    QCOMPARE(names, kestrovaKeys);

    names.clear();
    for (const auto &key : pelzano_config_keys())
        names << key.name();
    // Pelzano's table is exactly the first 26 Kestrova keys, ending with pos_y.
    QCOMPARE(names, kestrovaKeys.mid(0, 26));

    // The box texts carry umlauts; they must survive the source encoding.
    QCOMPARE(ConfigOpenFailedText.toLatin1(),
             QByteArray("Die Konfigurationsdatei konnte nicht ge\xf6"
                        "ffnet werden\n"
                        "Es wird die Standartkonfiguration verwendet"));
    // These texts are compared as Latin-1 bytes. The literal above is split after "\xf6" because
    // the following "f" would otherwise be read as part of the hex escape.
    QCOMPARE(ConfigSaveRefusedText.toLatin1(),
             QByteArray("Problem mit der Konfigurationsdatei\n \xc4nderungen werden nicht "
                        "gespeichert"));

    // Only the lowest bar differs between the two structures; both start with the same arguments.
    QCOMPARE(PelzanoConfig().min_bar_1, -150);
    QCOMPARE(KestrovaConfig().min_bar_1, -1000);
    QCOMPARE(KestrovaConfig().arguments, defaultArguments);
    QCOMPARE(PelzanoConfig().arguments, defaultArguments);
}

// An empty Pelzano column marks keys from index 26 on, and min_bar_1 gets Pelzano's -150. Because
// empty means "not checked", a Pelzano key whose factory value was empty would go untested; none
// of the first 26 is empty.
void tst_Config::factoryValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("kestrova");
    QTest::addColumn<QString>("pelzano"); // empty: Pelzano lacks the key
    for (int i = 0; i < kestrovaFactoryValues().size(); ++i) {
        const auto &[key, value] = kestrovaFactoryValues().at(i);
        const QString pelzano = i >= 26                             ? QString()
                                : key == QLatin1String("min_bar_1") ? QStringLiteral("-150")
                                                                    : value;
        QTest::newRow(qPrintable(key)) << key << value << pelzano;
    }
}

// The compiled-in values are the documented factory values, not merely
// whatever the structures start with.
void tst_Config::factoryValues()
{
    QFETCH(QString, key);
    QFETCH(QString, kestrova);
    QFETCH(QString, pelzano);
    QCOMPARE(valueOf(KestrovaConfig(), key), kestrova);
    if (!pelzano.isEmpty())
        QCOMPARE(valueOf(PelzanoConfig(), key), pelzano);
}

// A key that contains an earlier key of the table would be shadowed by it.
void tst_Config::everyKeySetsOnlyItself_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each key gets a value its type accepts: an address for address keys, a text containing a
    // blank otherwise, 12345 clamped into the key's minimum and maximum for integers, and 7.25 for
    // decimals.
    for (const auto &key : kestrova_config_keys()) {
        QString value;
        switch (key.type) {
        case ConfigValueType::Text:
            value = key.address ? QStringLiteral("127.0.0.2") : QStringLiteral("wert x");
            break;
        case ConfigValueType::Integer:
            value = QString::number(qBound(key.minimum, 12345, key.maximum));
            break;
        case ConfigValueType::Decimal:
            value = QStringLiteral("7.25");
            break;
        }
        QTest::newRow(key.key) << key.name() << value;
    }
}

void tst_Config::everyKeySetsOnlyItself()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QStringList debug;
    // The line is written "key = value". No debug line may appear, and compareWithDefaults proves
    // that no other key changed, apart from arguments following device_ip, arguments1 or
    // arguments2.
    const KestrovaConfig config = readBody((key + QLatin1String(" = ") + value).toLatin1(), &debug);
    QVERIFY(debug.isEmpty());
    compareWithDefaults(config, {key + QLatin1Char('=') + value});
}

void tst_Config::sectionOutcome_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("expected");

    // Outcomes are stored as int, so the table needs no metatype for ConfigReadOutcome.
    const int notOpened = int(ConfigReadOutcome::FileNotOpened);
    const int missing = int(ConfigReadOutcome::SectionMissing);
    const int found = int(ConfigReadOutcome::SectionFound);

    QTest::newRow("no file") << false << QByteArray() << notOpened << QStringList();
    QTest::newRow("empty file") << true << QByteArray() << missing << QStringList();
    QTest::newRow("no header") << true << QByteArray("udp_port = 4000\n[Other]\n") << missing
                               << QStringList();
    // The header must start its line and match in letter case; the other program's header does not
    // count.
    QTest::newRow("header indented")
        << true << QByteArray(" [Configuration for Kestrova]\nudp_port = 4000\n[x]\n") << missing
        << QStringList();
    QTest::newRow("header in lower case")
        << true << QByteArray("[configuration for kestrova]\nudp_port = 4000\n[x]\n") << missing
        << QStringList();
    QTest::newRow("only the other program")
        << true << QByteArray("[Configuration for Pelzano]\nudp_port = 4000\n") << missing
        << QStringList();
    // A section with no closing header runs to the end of the file, and a last line without a line
    // end is still read.
    QTest::newRow("section runs to the end")
        << true << QByteArray("[Configuration for Kestrova]\nudp_port = 4000\ntext_1 = A") << found
        << QStringList{"udp_port=4000", "text_1=A"};
    QTest::newRow("closed by the other section")
        << true
        << QByteArray("[Configuration for Kestrova]\nudp_port = 4000\n"
                      "[Configuration for Pelzano]\ntcp_port = 5000\n")
        << found << QStringList{"udp_port=4000"};
    QTest::newRow("other section first")
        << true
        << QByteArray("[Configuration for Pelzano]\ntcp_port = 5000\n"
                      "[Configuration for Kestrova]\nudp_port = 4000\n")
        << found << QStringList{"udp_port=4000"};
    // Lines before the header are ignored, and text after the header on its own line does not stop
    // it from matching.
    QTest::newRow("text before the header and after it on its line")
        << true
        << QByteArray("tcp_port = 5000\n[Configuration for Kestrova] alt\nudp_port = 4000\n[x]\n")
        << found << QStringList{"udp_port=4000"};
    // Only a line that begins with '[' closes the section; "  [x]" has no '=' and sets nothing.
    QTest::newRow("line with blanks before [ does not close")
        << true
        << QByteArray("[Configuration for Kestrova]\n  [x]\nudp_port = 4000\n[y]\ntcp_port = 5\n")
        << found << QStringList{"udp_port=4000"};
    // With the header present twice, only the last section is read, so text_1 from the first one
    // keeps its factory value.
    QTest::newRow("duplicate sections, last counts")
        << true
        << QByteArray("[Configuration for Kestrova]\nudp_port = 4000\ntext_1 = A\n"
                      "[Configuration for Kestrova]\nudp_port = 4001\n[x]\n")
        << found << QStringList{"udp_port=4001"};
    QTest::newRow("duplicate, last one at the end")
        << true
        << QByteArray("[Configuration for Kestrova]\nudp_port = 4000\n[x]\n"
                      "[Configuration for Kestrova]\ntext_1 = B\n")
        << found << QStringList{"text_1=B"};
    QTest::newRow("CR LF file")
        << true << QByteArray("[Configuration for Kestrova]\r\nudp_port = 4000\r\ntext_1 = A\r\n")
        << found << QStringList{"udp_port=4000", "text_1=A"};
}

void tst_Config::sectionOutcome()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, file);
    QFETCH(int, outcome);
    QFETCH(QStringList, expected);

    // Each row gets its own directory, removed together with dir. In the "no file" row nothing is
    // written.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(ConfigFileName);
    if (exists)
        QVERIFY(writeFile(path, file));

    KestrovaConfig config;
    QStringList debug;
    // No row may produce a debug line, not even a missing file or a missing section.
    QCOMPARE(int(read_config(path, config, &debug)), outcome);
    QVERIFY(debug.isEmpty());
    compareWithDefaults(config, expected);
    // No row sets a part of arguments, so it keeps its factory form.
    QCOMPARE(config.arguments, defaultArguments);
}

void tst_Config::unreadableDevice()
{
    // The buffer is never opened, and extract_config_section reports FileNotOpened with an empty
    // section.
    QBuffer closed;
    const ConfigSectionResult result = extract_config_section(closed, KestrovaConfigHeader);
    QCOMPARE(result.outcome, ConfigReadOutcome::FileNotOpened);
    QVERIFY(result.section.isEmpty());
}

void tst_Config::pelzanoSection_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("expected");

    // Kestrova's section alone gives SectionMissing when Pelzano's header is sought.
    QTest::newRow("only Kestrova's section")
        << QByteArray("[Configuration for Kestrova]\nudp_port = 4000\n[x]\n")
        << int(ConfigReadOutcome::SectionMissing) << QStringList();
    QTest::newRow("both sections, Pelzano's last")
        << QByteArray("[Configuration for Kestrova]\nudp_port = 4000\ntcp_port = 4001\n"
                      "[Configuration for Pelzano]\ntcp_port = 5000\nmin_bar_1 = -140\n")
        << int(ConfigReadOutcome::SectionFound) << QStringList{"tcp_port=5000", "min_bar_1=-140"};
    // Keys outside Pelzano's table are ignored without debug lines, even out-of-range values such
    // as history_size = -3.
    QTest::newRow("Kestrova-only keys match nothing")
        << QByteArray("[Configuration for Pelzano]\nlogsize = 5\nwlan_size = 500\n"
                      "text_1 = demo_rate\nhistory_size = -3\n[x]\n")
        << int(ConfigReadOutcome::SectionFound) << QStringList();
    // device_ip rebuilds arguments for PelzanoConfig as well.
    QTest::newRow("shared rules")
        << QByteArray("[Configuration for Pelzano]\npolling_text_1 = Los\n"
                      "device_ip = 127.0.0.2\n[x]\n")
        << int(ConfigReadOutcome::SectionFound)
        << QStringList{"polling_text_1=Los", "device_ip=127.0.0.2",
                       "arguments=-v 2c -c PLOVER 127.0.0.2 1.3.6.1.4.1.52107.1.2.1.0"};
}

void tst_Config::pelzanoSection()
{
    QFETCH(QByteArray, file);
    QFETCH(int, outcome);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(ConfigFileName);
    QVERIFY(writeFile(path, file));
    PelzanoConfig config;
    QStringList debug;
    QCOMPARE(int(read_config(path, config, &debug)), outcome);
    QVERIFY(debug.isEmpty());
    compareWithDefaults(config, expected);
}

void tst_Config::lineRules_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");

    // '#' starts a comment anywhere on a line, even inside a value, and a lone '#' line comments
    // out only itself.
    QTest::newRow("comment after the value")
        << QByteArray("polling_rate = 500 # schneller\n") << QStringList{"polling_rate=500"};
    QTest::newRow("commented-out key") << QByteArray("# polling_rate = 500\n") << QStringList();
    QTest::newRow("lone # does not swallow later comments")
        << QByteArray("#\npolling_rate = 500 # x = 7\n#\n") << QStringList{"polling_rate=500"};
    QTest::newRow("no blanks around =")
        << QByteArray("udp_port=4000\n") << QStringList{"udp_port=4000"};
    QTest::newRow("many blanks and tabs")
        << QByteArray("    udp_port \t  =    4000   \n") << QStringList{"udp_port=4000"};
    // A key must stand alone before '='. Text glued before or after it makes the line match no
    // key, and a key name inside a value sets only the key on the left.
    QTest::newRow("text glued before the key sets nothing")
        << QByteArray("xdevice_ip = 127.0.0.5\nfosinserial_port = x\n") << QStringList();
    QTest::newRow("text glued after the key sets nothing")
        << QByteArray("serial_port_2 = x\ntext_1x = y\n") << QStringList();
    QTest::newRow("polling_text_1 is not text_1") << QByteArray("polling_text_1 = Jetzt abfragen\n")
                                                  << QStringList{"polling_text_1=Jetzt abfragen"};
    QTest::newRow("text_1 = analog sets text_1")
        << QByteArray("text_1 = analog\n") << QStringList{"text_1=analog"};
    QTest::newRow("text_3 = logsize sets only text_3")
        << QByteArray("text_3 = logsize\n") << QStringList{"text_3=logsize"};
    QTest::newRow("key inside a value") << QByteArray("snmp_process = /opt/device_ip/udp_port\n")
                                        << QStringList{"snmp_process=/opt/device_ip/udp_port"};
    QTest::newRow("value with =") << QByteArray("arguments1 = -v 2c -c a=b\n")
                                  << QStringList{"arguments1=-v 2c -c a=b"};
    // The file's bytes are read as Latin-1, as the expected "Zündung" shows. Blanks around the
    // value are trimmed, and runs of blanks inside it shrink to one.
    QTest::newRow("several words, runs of blanks")
        << QByteArray("text_1 =   Z\xfcndung    an  \n")
        << QStringList{QStringLiteral("text_1=Zündung an")};
    QTest::newRow("two lines, last wins")
        << QByteArray("device_ip = 127.0.0.3\ntext_2 = a\ndevice_ip = 127.0.0.4\n")
        << QStringList{"device_ip=127.0.0.4", "text_2=a",
                       "arguments=-v 2c -c PLOVER 127.0.0.4 1.3.6.1.4.1.52107.1.2.1.0"};
    // Decimals need a point. "9,25", "inf" and a word given for an integer key all become 0
    // without a debug line; an empty integer is 0 and an empty text stays empty.
    QTest::newRow("decimal point")
        << QByteArray("ac_voltage = 9.25\n") << QStringList{"ac_voltage=9.25"};
    QTest::newRow("decimal comma gives 0")
        << QByteArray("ac_voltage = 9,25\n") << QStringList{"ac_voltage=0"};
    QTest::newRow("non-finite decimal gives 0")
        << QByteArray("ac_voltage = inf\n") << QStringList{"ac_voltage=0"};
    QTest::newRow("word for a number gives 0")
        << QByteArray("bar_1_2 = laut\n") << QStringList{"bar_1_2=0"};
    QTest::newRow("empty values") << QByteArray("bar_1_2 =\ntext_2 =   \n")
                                  << QStringList{"bar_1_2=0", "text_2="};
    QTest::newRow("line without = sets nothing")
        << QByteArray("  text_2   rot \n") << QStringList();
    QTest::newRow("# inside a value cuts it")
        << QByteArray("text_2 = a # b = c\n") << QStringList{"text_2=a"};
    QTest::newRow("CR LF") << QByteArray("text_2 = rot\r\nudp_port = 4000\r\n")
                           << QStringList{"text_2=rot", "udp_port=4000"};
    // Everything from a NUL to the end of its line is dropped, and the next line is read normally.
    QTest::newRow("NUL cuts the line")
        << bytes("text_2 = ab\0cd\nudp_port = 4000\n") << QStringList{"text_2=ab", "udp_port=4000"};
    // Switch keys keep their text as written, "Yes" included.
    QTest::newRow("switch values kept as written")
        << QByteArray("bubble = Yes\ngpio1 = no\n") << QStringList{"bubble=Yes", "gpio1=no"};
    QTest::newRow("udp_ip sets ip")
        << QByteArray("udp_ip = 127.0.0.1\n") << QStringList{"udp_ip=127.0.0.1"};
}

void tst_Config::lineRules()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QStringList debug;
    const KestrovaConfig config = readBody(body, &debug);
    // The failure message lists the debug lines joined by '|'.
    QVERIFY2(debug.isEmpty(), qPrintable(debug.join(QLatin1Char('|'))));
    compareWithDefaults(config, expected);
}

// A refused value leaves the key as it was, at its factory value or an earlier line's value, and
// adds one debug line that names the key.
void tst_Config::refusedValues_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("refusedKeys");

    // The rows show these ranges: ports 1 to 65535, rates from 100, wlan_size 0 to 100,
    // history_size from 0, logsize from 10000, and device_ip only as a whole address. A word is
    // refused for these keys, while bar_1_2 in lineRules turns it into 0.
    QTest::newRow("port too high")
        << QByteArray("udp_port = 65536\n") << QStringList() << QStringList{"udp_port"};
    QTest::newRow("port 0 after a good value keeps it")
        << QByteArray("tcp_port = 4000\ntcp_port = 0\n") << QStringList{"tcp_port=4000"}
        << QStringList{"tcp_port"};
    QTest::newRow("port that is no number")
        << QByteArray("udp_port = abc\n") << QStringList() << QStringList{"udp_port"};
    QTest::newRow("port limits accepted")
        << QByteArray("udp_port = 1\ntcp_port = 65535\n")
        << QStringList{"udp_port=1", "tcp_port=65535"} << QStringList();
    QTest::newRow("polling_rate below 100")
        << QByteArray("polling_rate = 99\ndemo_rate = 0\n") << QStringList()
        << QStringList{"polling_rate", "demo_rate"};
    QTest::newRow("rates of 100 accepted")
        << QByteArray("polling_rate = 100\ndemo_rate = 100\n")
        << QStringList{"polling_rate=100", "demo_rate=100"} << QStringList();
    QTest::newRow("polling_rate that is a word")
        << QByteArray("polling_rate = oft\n") << QStringList() << QStringList{"polling_rate"};
    // Two bad lines give two debug lines, in file order.
    QTest::newRow("wlan_size outside 0..100")
        << QByteArray("wlan_size = 101\nwlan_size = -1\n") << QStringList()
        << QStringList{"wlan_size", "wlan_size"};
    QTest::newRow("wlan_size limits") << QByteArray("wlan_size = 100\nwlan_size = 0\n")
                                      << QStringList{"wlan_size=0"} << QStringList();
    QTest::newRow("negative history_size")
        << QByteArray("history_size = -1\n") << QStringList() << QStringList{"history_size"};
    QTest::newRow("history_size 0")
        << QByteArray("history_size = 0\n") << QStringList{"history_size=0"} << QStringList();
    QTest::newRow("logsize below 10000")
        << QByteArray("logsize = 9999\n") << QStringList() << QStringList{"logsize"};
    QTest::newRow("logsize 10000")
        << QByteArray("logsize = 10000\n") << QStringList{"logsize=10000"} << QStringList();
    QTest::newRow("device_ip that is no address")
        << QByteArray("device_ip = 127.0.0.300\n") << QStringList() << QStringList{"device_ip"};
    QTest::newRow("device_ip with more text")
        << QByteArray("device_ip = 127.0.0.2 -Oq\n") << QStringList() << QStringList{"device_ip"};
    // Without '=', the line is not a key line at all, so nothing is refused.
    QTest::newRow("device_ip without = sets nothing")
        << QByteArray("device_ip 127.0.0.2\n") << QStringList() << QStringList();
    QTest::newRow("bad device_ip keeps an earlier good one")
        << QByteArray("device_ip = 127.0.0.2\ndevice_ip =\n")
        << QStringList{"device_ip=127.0.0.2",
                       "arguments=-v 2c -c PLOVER 127.0.0.2 1.3.6.1.4.1.52107.1.2.1.0"}
        << QStringList{"device_ip"};
}

void tst_Config::refusedValues()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, refusedKeys);
    QStringList debug;
    const KestrovaConfig config = readBody(body, &debug);
    compareWithDefaults(config, expected);
    // The debug lines must match refusedKeys in number and in order.
    QCOMPARE(debug.size(), refusedKeys.size());
    for (qsizetype i = 0; i < debug.size(); ++i)
        QVERIFY2(debug.at(i).contains(refusedKeys.at(i)), qPrintable(debug.at(i)));
}

// The "no program path" row shows that a list starting with an option is read as well. Values that
// cannot be read (no number, no address, unknown link kind) are dropped without a debug line,
// while readable numbers out of range add one line each.
void tst_Config::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("debugLines");

    const QString program = QStringLiteral("/usr/bin/kestrova");
    QTest::newRow("empty list") << QStringList() << QStringList() << 0;
    QTest::newRow("program path only") << QStringList{program} << QStringList() << 0;
    QTest::newRow("-di tcp -tport 4000") << QStringList{program, "-di", "tcp", "-tport", "4000"}
                                         << QStringList{"data_input=tcp", "tcp_port=4000"} << 0;
    QTest::newRow("no program path")
        << QStringList{"-di", "serial"} << QStringList{"data_input=serial"} << 0;
    // "TCP" in upper case and "usb" change nothing.
    QTest::newRow("link kind is case-sensitive")
        << QStringList{program, "-di", "TCP"} << QStringList() << 0;
    QTest::newRow("unknown link kind") << QStringList{program, "-di", "usb"} << QStringList() << 0;
    QTest::newRow("-devip forms arguments")
        << QStringList{program, "-devip", "127.0.0.2"}
        << QStringList{"device_ip=127.0.0.2",
                       "arguments=-v 2c -c PLOVER 127.0.0.2 1.3.6.1.4.1.52107.1.2.1.0"}
        << 0;
    QTest::newRow("-devip no address")
        << QStringList{program, "-devip", "geraet"} << QStringList() << 0;
    QTest::newRow("-uip") << QStringList{program, "-uip", "127.0.0.1"}
                          << QStringList{"udp_ip=127.0.0.1"} << 0;
    QTest::newRow("-uip no address")
        << QStringList{program, "-uip", "999.0.0.1"} << QStringList() << 0;
    QTest::newRow("-uport no number")
        << QStringList{program, "-uport", "abc"} << QStringList() << 0;
    QTest::newRow("-uport negative refused")
        << QStringList{program, "-uport", "-5"} << QStringList() << 1;
    QTest::newRow("-tport 0 and 65536 refused")
        << QStringList{program, "-tport", "0", "-tport", "65536"} << QStringList() << 2;
    QTest::newRow("port limits") << QStringList{program, "-uport", "1", "-tport", "65535"}
                                 << QStringList{"udp_port=1", "tcp_port=65535"} << 0;
    QTest::newRow("later occurrence wins")
        << QStringList{program, "-tport", "4000", "-tport", "5000"} << QStringList{"tcp_port=5000"}
        << 0;
    // "-sport" takes "-di" as its value, and "-di" is still read as an option taking "udp", so a
    // value that was taken does not hide an option.
    QTest::newRow("value that is an option")
        << QStringList{program, "-sport", "-di", "udp"}
        << QStringList{"serial_port=-di", "data_input=udp"} << 0;
    // An option with no value after it is ignored, without a debug line.
    QTest::newRow("option in last place") << QStringList{program, "-snmp"} << QStringList() << 0;
    // These texts, the baud rate included, are taken as given.
    QTest::newRow("texts taken unchanged")
        << QStringList{program, "-baud", "12345", "-snmp", "/opt/snmpget", "-sport", "/dev/pts/3"}
        << QStringList{"baud_rate=12345", "snmp_process=/opt/snmpget", "serial_port=/dev/pts/3"}
        << 0;
    // "-dix" and "di" are not options, so their values are ignored too.
    QTest::newRow("options compared whole")
        << QStringList{program, "-dix", "tcp", "di", "tcp"} << QStringList() << 0;
}

void tst_Config::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    QFETCH(int, debugLines);
    KestrovaConfig config;
    QStringList debug;
    apply_command_line(args, config, &debug);
    compareWithDefaults(config, expected);
    QCOMPARE(debug.size(), debugLines);
}

void tst_Config::pelzanoCommandLine()
{
    PelzanoConfig config;
    QStringList debug;
    // 70000 is refused and causes the one debug line; the other options apply to PelzanoConfig as
    // they do to KestrovaConfig.
    apply_command_line(
        {"pelzano", "-di", "tcp", "-tport", "4000", "-uport", "70000", "-devip", "127.0.0.2"},
        config, &debug);
    compareWithDefaults(config, {"data_input=tcp", "tcp_port=4000", "device_ip=127.0.0.2",
                                 "arguments=-v 2c -c PLOVER 127.0.0.2 1.3.6.1.4.1.52107.1.2.1.0"});
    QCOMPARE(debug.size(), 1);
}

void tst_Config::rewrite_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("output");

    const QString kestrova = KestrovaConfigHeader;
    const QString pelzano = PelzanoConfigHeader;

    // A rewritten line reads "key = value " followed by any comment it had, and the blanks before
    // '#' shrink to that one blank, so "13179   # Port" becomes "4000 # Port". device_ip is
    // missing from the section and is added at its end, before the next header.
    QTest::newRow("tcp save: comment kept, trailing blank")
        << QByteArray("[Configuration for Kestrova]\ndata_input = udp\n"
                      "tcp_port = 13179   # Port am Ger\xe4t\n[Configuration for Pelzano]\n")
        << kestrova << QStringList{"data_input=tcp", "device_ip=127.0.0.2", "tcp_port=4000"} << true
        << QByteArray("[Configuration for Kestrova]\ndata_input = tcp \n"
                      "tcp_port = 4000 # Port am Ger\xe4t\ndevice_ip = 127.0.0.2 \n"
                      "[Configuration for Pelzano]\n");
    // Leading blanks and tabs stay in front of the rewritten key.
    QTest::newRow("indented key keeps its indent")
        << QByteArray("[Configuration for Kestrova]\n  \tudp_port = 1\n[x]\n") << kestrova
        << QStringList{"udp_port=2"} << true
        << QByteArray("[Configuration for Kestrova]\n  \tudp_port = 2 \n[x]\n");
    // Commented lines and glued keys stay as they are, so the key is added as a new line.
    QTest::newRow("comment lines and glued keys untouched")
        << QByteArray("[Configuration for Kestrova]\n# udp_port = 1\nxudp_port = 1\n[x]\n")
        << kestrova << QStringList{"udp_port=2"} << true
        << QByteArray("[Configuration for Kestrova]\n# udp_port = 1\nxudp_port = 1\n"
                      "udp_port = 2 \n[x]\n");
    // The added key goes after the section's empty line, just before the next header, and ends
    // with the file's CR LF; Pelzano's udp_port stays.
    QTest::newRow("CR LF kept and used for added keys")
        << QByteArray("# Datei\r\n[Configuration for Kestrova]\r\nudp_port = 1 # a\r\n\r\n"
                      "[Configuration for Pelzano]\r\nudp_port = 1\r\n")
        << kestrova << QStringList{"udp_port=2", "udp_ip=127.0.0.1"} << true
        << QByteArray("# Datei\r\n[Configuration for Kestrova]\r\nudp_port = 2 # a\r\n\r\n"
                      "udp_ip = 127.0.0.1 \r\n[Configuration for Pelzano]\r\nudp_port = 1\r\n");
    // Bytes outside the changed lines are kept exactly, Latin-1 included.
    QTest::newRow("Latin-1 elsewhere kept byte for byte")
        << QByteArray("[Configuration for Pelzano]\ntext_1 = Z\xfcndung\xff\n"
                      "[Configuration for Kestrova]\ntext_1 = \xc4\xd6\xdc\nbaud_rate = 9600 "
                      "# \xb0\n[Ende]\n\xe9\n")
        << kestrova << QStringList{"baud_rate=115200"} << true
        << QByteArray("[Configuration for Pelzano]\ntext_1 = Z\xfcndung\xff\n"
                      "[Configuration for Kestrova]\ntext_1 = \xc4\xd6\xdc\nbaud_rate = 115200 "
                      "# \xb0\n[Ende]\n\xe9\n");
    QTest::newRow("Pelzano's section only")
        << QByteArray("[Configuration for Kestrova]\ndata_input = udp\nudp_port = 1\n"
                      "[Configuration for Pelzano]\ndata_input = udp\nudp_port = 1\n")
        << pelzano << QStringList{"data_input=serial", "serial_port=/dev/ttyUSB0"} << true
        << QByteArray("[Configuration for Kestrova]\ndata_input = udp\nudp_port = 1\n"
                      "[Configuration for Pelzano]\ndata_input = serial \nudp_port = 1\n"
                      "serial_port = /dev/ttyUSB0 \n");
    // A last line without a line end gets "\n" when it is rewritten, and added keys follow it.
    QTest::newRow("section at the end without final line end")
        << QByteArray("[Configuration for Kestrova]\ndata_input = udp") << kestrova
        << QStringList{"data_input=tcp", "tcp_port=4000"} << true
        << QByteArray("[Configuration for Kestrova]\ndata_input = tcp \ntcp_port = 4000 \n");
    // With the header as the last line, the added key starts a new line using the file's line end,
    // here "\r\n".
    QTest::newRow("header is the last line")
        << QByteArray("a\r\n[Configuration for Kestrova]") << kestrova
        << QStringList{"tcp_port=4000"} << true
        << QByteArray("a\r\n[Configuration for Kestrova]\r\ntcp_port = 4000 \r\n");
    // Only the last of the duplicate sections is rewritten.
    QTest::newRow("duplicate sections: the last one")
        << QByteArray("[Configuration for Kestrova]\nudp_port = 1\n"
                      "[Configuration for Kestrova]\nudp_port = 1\n[x]\nudp_port = 1\n")
        << kestrova << QStringList{"udp_port=2"} << true
        << QByteArray("[Configuration for Kestrova]\nudp_port = 1\n"
                      "[Configuration for Kestrova]\nudp_port = 2 \n[x]\nudp_port = 1\n");
    // Every line of the key is rewritten, and the comment "#b" stays.
    QTest::newRow("key on two lines: both rewritten")
        << QByteArray("[Configuration for Kestrova]\nudp_port = 1\nudp_port = 3 #b\n[x]\n")
        << kestrova << QStringList{"udp_port=2"} << true
        << QByteArray("[Configuration for Kestrova]\nudp_port = 2 \nudp_port = 2 #b\n[x]\n");
    // With no section, found is false and the bytes come back unchanged.
    QTest::newRow("no section: unchanged")
        << QByteArray("[Configuration for Pelzano]\nudp_port = 1\n") << kestrova
        << QStringList{"udp_port=2"} << false
        << QByteArray("[Configuration for Pelzano]\nudp_port = 1\n");
    // A line end inside a value is written as a blank, so it cannot start a new key line.
    QTest::newRow("line ends in a value become blanks")
        << QByteArray("[Configuration for Kestrova]\nserial_port = a\n") << kestrova
        << QStringList{"serial_port=b\nudp_port = 9"} << true
        << QByteArray("[Configuration for Kestrova]\nserial_port = b udp_port = 9 \n");
    // A line that contains a NUL but no key stays byte for byte.
    QTest::newRow("NUL inside a line kept outside key lines")
        << bytes("[Configuration for Kestrova]\nte\0xt\nudp_port = 1\n") << kestrova
        << QStringList{"udp_port=2"} << true
        << bytes("[Configuration for Kestrova]\nte\0xt\nudp_port = 2 \n");
}

void tst_Config::rewrite()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, header);
    QFETCH(QStringList, changes);
    QFETCH(bool, found);
    QFETCH(QByteArray, output);

    const ConfigRewriteResult result = rewrite_config(input, header, changesFrom(changes));
    QCOMPARE(result.sectionFound, found);
    QCOMPARE(result.content, output);
}

void tst_Config::rewrittenFileReadsBack()
{
    // The input mixes an indented key with no blanks around '=', a key name used as a value, CR LF
    // line ends, and a Pelzano section with a key of its own.
    const QByteArray input("[Configuration for Kestrova]\r\n  udp_port=1 # alt\r\n"
                           "text_1 = device_ip\r\n[Configuration for Pelzano]\r\n"
                           "data_input = tcp\r\n");
    const QList<ConfigChange> changes = {{"device_ip", "127.0.0.2"},
                                         {"data_input", "udp"},
                                         {"udp_ip", "127.0.0.1"},
                                         {"udp_port", "4000"}};
    // device_ip, data_input and udp_ip are missing from the section and are added; udp_port is
    // rewritten in place.
    const ConfigRewriteResult result = rewrite_config(input, KestrovaConfigHeader, changes);
    QVERIFY(result.sectionFound);

    QByteArray bytes = result.content;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const ConfigSectionResult section = extract_config_section(buffer, KestrovaConfigHeader);
    QCOMPARE(section.outcome, ConfigReadOutcome::SectionFound);
    KestrovaConfig config;
    QStringList debug;
    analyze_config(section.section, config, &debug);
    QVERIFY(debug.isEmpty());
    // text_1 keeps the value device_ip, Pelzano's data_input = tcp is not read into this
    // structure, and arguments follows the new device_ip.
    compareWithDefaults(config, {"device_ip=127.0.0.2", "data_input=udp", "udp_ip=127.0.0.1",
                                 "udp_port=4000", "text_1=device_ip"});

    // Rewriting again with the same values changes nothing more.
    QCOMPARE(rewrite_config(result.content, KestrovaConfigHeader, changes).content, result.content);
}

void tst_Config::saveThenRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("changes");

    // Pelzano's serial_port = P follows every Kestrova section here; if the reader picked it up,
    // serial_port would change.
    const QByteArray head = "[Configuration for Kestrova]\n";
    const QByteArray tail = "[Configuration for Pelzano]\nserial_port = P\n";
    QTest::newRow("key glued behind another key's text")
        << head + "serial_port=/dev/ttyS9\nfosinserial_port = x\n" + tail
        << QStringList{"serial_port=/dev/ttyUSB0"};
    QTest::newRow("longer key beginning with the key")
        << head + "serial_port = a\nserial_port_2 = b\nudp_ip_x = 1\n" + tail
        << QStringList{"serial_port=/dev/ttyUSB0", "udp_ip=127.0.0.1"};
    QTest::newRow("polling_text_1 beside text_1")
        << head + "text_1 = a\npolling_text_1 = b\n" + tail
        << QStringList{"text_1=Z\u00fcndung", "polling_text_1=Abfrage"};
    // "udp_port" and "udp_port 5" contain no '=' and set nothing, so the change is added as a new
    // line.
    QTest::newRow("key without =")
        << head + "udp_port\nudp_port 5\n" + tail << QStringList{"udp_port=4000"};
    QTest::newRow("key in a comment and in a value")
        << head + "# udp_port = 3\nsnmp_process = /opt/udp_port = 7\n" + tail
        << QStringList{"udp_port=4000"};
    QTest::newRow("key before a # with =")
        << head + "udp_port # = 9\n" + tail << QStringList{"udp_port=4000"};
    QTest::newRow("blanks, tabs and no blanks around =")
        << head + " \t udp_port=1\ntcp_port \t = 2 # c\n" + tail
        << QStringList{"udp_port=4000", "tcp_port=5000"};
    QTest::newRow("non-breaking space before the key")
        << head + "\xa0udp_port = 1\n" + tail << QStringList{"udp_port=4000"};
    QTest::newRow("key on two lines")
        << head + "device_ip = 127.0.0.3\ntext_2 = x\ndevice_ip = 127.0.0.4\n" + tail
        << QStringList{"device_ip=127.0.0.2"};
    // The last Kestrova section runs to the end of the file, so added keys go at the file's end.
    QTest::newRow("duplicate sections, the last open to the end")
        << head + "udp_port = 1\n" + tail + head + "udp_port = 2\n"
        << QStringList{"udp_port=4000", "data_input=tcp"};
    QTest::newRow("CR LF and a header without line end")
        << QByteArray("# x\r\n[Configuration for Kestrova]") << QStringList{"tcp_port=5000"};
    QTest::newRow("CR LF with keys") << QByteArray("[Configuration for Kestrova]\r\nudp_port=1\r\n"
                                                   "fosinudp_port = 2\r\n[x]\r\n")
                                     << QStringList{"udp_port=4000", "baud_rate=115200"};
}

// What the connection dialog saves is what the next start reads; the keys
// it does not save read as before; saving again changes nothing.
void tst_Config::saveThenRead()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, changes);

    // Before and after go through the same reader. Expected is before with each changed key
    // replaced, and matching on key + '=' keeps "text_1" from matching "polling_text_1".
    const QStringList before = readAll(file);
    const ConfigRewriteResult saved =
        rewrite_config(file, KestrovaConfigHeader, changesFrom(changes));
    QVERIFY(saved.sectionFound);
    const QStringList after = readAll(saved.content);

    QStringList expected = before;
    for (const ConfigChange &change : changesFrom(changes)) {
        for (QString &value : expected) {
            if (value.startsWith(change.key + QLatin1Char('=')))
                value = change.key + QLatin1Char('=') + change.value;
        }
    }
    QCOMPARE(after, expected);
    // Saving a second time changes no byte.
    QCOMPARE(rewrite_config(saved.content, KestrovaConfigHeader, changesFrom(changes)).content,
             saved.content);
}

// Only the first MB is read, in whole lines; a larger file is not rewritten.
void tst_Config::readLimit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(ConfigFileName);
    QByteArray file = "[Configuration for Kestrova]\nudp_port = 4000\n";
    // Appends 63-byte comment lines until the file reaches at least ConfigReadLimit - 10 bytes.
    while (file.size() < ConfigReadLimit - 10)
        file += "# " + QByteArray(60, '-') + '\n';
    // This line crosses the limit, the next one lies beyond it.
    file += "tcp_port = 5000 # " + QByteArray(20, '-') + "\ntext_1 = hinten\n";
    QVERIFY(writeFile(path, file));

    KestrovaConfig config;
    QStringList debug;
    // The result is still SectionFound, but only udp_port is read, and the single debug line is
    // ConfigTooLargeDebugText.
    QCOMPARE(read_config(path, config, &debug), ConfigReadOutcome::SectionFound);
    compareWithDefaults(config, {"udp_port=4000"});
    QCOMPARE(debug, QStringList{ConfigTooLargeDebugText});

    QString error;
    // A file above the limit is not rewritten: ReadFailed comes with an error text, and the file's
    // bytes stay unchanged.
    QCOMPARE(save_config_changes(path, KestrovaConfigHeader, {{"udp_port", "4001"}}, &error),
             ConfigSaveOutcome::ReadFailed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readFile(path), file);

    // At the limit exactly, everything is read.
    file = "[Configuration for Kestrova]\nudp_port = 4000\n";
    const QByteArray last = "text_1 = hinten\n";
    // The filler line takes whatever the header (29 bytes), the udp line (16) and the last line
    // (16) leave, so the last line ends exactly at ConfigReadLimit.
    file += QByteArray(ConfigReadLimit - file.size() - last.size() - 1, '#') + '\n' + last;
    QCOMPARE(file.size(), ConfigReadLimit);
    QVERIFY(writeFile(path, file));
    config = KestrovaConfig();
    debug.clear();
    QCOMPARE(read_config(path, config, &debug), ConfigReadOutcome::SectionFound);
    compareWithDefaults(config, {"udp_port=4000", "text_1=hinten"});
    QVERIFY(debug.isEmpty());
}

void tst_Config::saveOutcome()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(ConfigFileName);
    const QList<ConfigChange> changes = {{"tcp_port", "4000"}};
    QString error;

    // Without a file, saving returns ReadFailed and creates no file.
    QCOMPARE(save_config_changes(path, KestrovaConfigHeader, changes, &error),
             ConfigSaveOutcome::ReadFailed);
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));

    const QByteArray other("[Configuration for Pelzano]\ntcp_port = 1\n");
    QVERIFY(writeFile(path, other));
    // A file without the section returns SectionMissing and is left as it was.
    QCOMPARE(save_config_changes(path, KestrovaConfigHeader, changes, &error),
             ConfigSaveOutcome::SectionMissing);
    QCOMPARE(readFile(path), other);

    QVERIFY(writeFile(path, "[Configuration for Kestrova]\ntcp_port = 1\n"));
    QCOMPARE(save_config_changes(path, KestrovaConfigHeader, changes, &error),
             ConfigSaveOutcome::Saved);
    // On success the rewritten line carries the usual trailing blank.
    QCOMPARE(readFile(path), QByteArray("[Configuration for Kestrova]\ntcp_port = 4000 \n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{ConfigFileName});
}

void tst_Config::writeFailures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;

    // A missing folder makes the write fail with an error text.
    QVERIFY(!write_file_atomically(dir.filePath("fehlt/config.txt"), "x", &error));
    QVERIFY(!error.isEmpty());

    // The file cannot be written whole: the old one stays.
    const QString path = dir.filePath(ConfigFileName);
    const QByteArray before("[Configuration for Kestrova]\ntcp_port = 1\n");
    QVERIFY(writeFile(path, before));
    error.clear();
    {
        // The block ends limit before the file is read back.
        FileSizeLimit limit(8);
        QVERIFY(limit.active());
        QCOMPARE(save_config_changes(path, KestrovaConfigHeader, {{"tcp_port", "4000"}}, &error),
                 ConfigSaveOutcome::WriteFailed);
    }
    QVERIFY(!error.isEmpty());
    // After a WriteFailed save the file still holds its old bytes.
    QCOMPARE(readFile(path), before);
}

void tst_Config::writerAsksWhetherThisUserMayWrite_data()
{
    QTest::addColumn<QFileDevice::Permissions>("permissions");
    QTest::addColumn<bool>("written");
    // The file is written only when its group, which is the other user's group, may write;
    // owner-only write or no write at all leaves it unchanged.
    const QFileDevice::Permissions read =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The file belongs to root and to the other user's group.
    QTest::newRow("only the owner may write") << (read | QFileDevice::WriteOwner) << false;
    QTest::newRow("nobody may write") << read << false;
    QTest::newRow("the group may write, the owner not") << (read | QFileDevice::WriteGroup)
                                                       << true;
    QTest::newRow("everyone may write")
        << (read | QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)
        << true;
}

void tst_Config::writerAsksWhetherThisUserMayWrite()
{
    QFETCH(QFileDevice::Permissions, permissions);
    QFETCH(bool, written);
    // Root may write every file: the check needs a second user (nobody,
    // whose group is the file's).
    constexpr uint other = 65534;
    if (geteuid() != 0)
        QSKIP("acting as another user needs root");
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    QVERIFY2(!setpriv.isEmpty(), "setpriv (util-linux) is missing");

    // A folder that the other user may write into: the temporary file and
    // its rename would succeed there.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 0x7777 sets every read, write and execute flag of QFileDevice::Permissions for owner, user,
    // group and other.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString helper = dir.filePath("write_file_helper");
    QVERIFY(QFile::copy(TARVOLIN_BIN_DIR "/write_file_helper", helper));
    const QString path = dir.filePath(ConfigFileName);
    const QByteArray before("[Configuration for Kestrova]\ntcp_port = 1\n");
    QVERIFY(writeFile(path, before));
    // Owner root (0), group 65534.
    QVERIFY(chown(QFile::encodeName(path).constData(), 0, other) == 0);
    QVERIFY(QFile::setPermissions(path, permissions));

    QProcess process;
    // setpriv runs the helper with real and effective user and group 65534 and no supplementary
    // groups, passing it the path and the text to write.
    process.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", "--", helper, path,
                            "tcp_port = 2"});
    QVERIFY(process.waitForFinished(10000));
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    // Exit codes 0 and 1 are results; any other code or a crash fails the row and shows the
    // output.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() <= 1,
             output.constData());
    QCOMPARE(process.exitCode() == 0, written);
    // A successful write replaces the whole file with the given text.
    QCOMPARE(readFile(path), written ? QByteArray("tcp_port = 2") : before);
}

void tst_Config::history_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("trimmed");

    // Row examples: a new entry is appended and the oldest dropped ("e" into four entries of size
    // 4), and a known entry leaves the list alone. Six entries with size 4 lose one entry, not
    // two; size 0 still keeps the new entry, and size -1 with a known entry drops the oldest.
    const QStringList four{"a", "b", "c", "d"};
    QTest::newRow("new entry drops the oldest")
        << four << "e" << 4 << QStringList{"b", "c", "d", "e"} << four;
    QTest::newRow("known entry changes nothing") << four << "b" << 4 << four << four;
    QTest::newRow("comparison is exact")
        << four << "B" << 5 << QStringList{"a", "b", "c", "d", "B"} << four;
    QTest::newRow("six trimmed to four")
        << QStringList{"1", "2", "3", "4", "5", "6"} << "7" << 4
        << QStringList{"2", "3", "4", "5", "6", "7"} << QStringList{"3", "4", "5", "6"};
    QTest::newRow("size 0") << QStringList{"a"} << "b" << 0 << QStringList{"b"} << QStringList();
    QTest::newRow("negative size empties")
        << four << "a" << -1 << QStringList{"b", "c", "d"} << QStringList();
}

void tst_Config::history()
{
    QFETCH(QStringList, list);
    QFETCH(QString, entry);
    QFETCH(int, size);
    QFETCH(QStringList, added);
    QFETCH(QStringList, trimmed);

    // The trimmed column is computed from the original list, so add_to_history returns a new list
    // and leaves list as it was.
    QCOMPARE(add_to_history(entry, list, size), added);
    // Drops entries from the front until the list fits size; a negative size empties it.
    trim_history_list(list, size);
    QCOMPARE(list, trimmed);
}

// The port choices are the enumerated names. A configured port given by location replaces the name
// of that enumerated port, a port that is not enumerated is appended last, and an empty one adds
// nothing. The rates are the 22 table names, plus the configured rate when it is none of them; "
// 9600" with its blank counts as none.
void tst_Config::serialChoices_data()
{
    QTest::addColumn<QString>("configuredPort");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("configuredRate");
    QTest::addColumn<QString>("lastRate");

    const QStringList both{"ttyUSB0", "ttyS1"};
    QTest::newRow("port by name, rate in the table") << "ttyUSB0" << both << "38400"
                                                     << "256000";
    QTest::newRow("port by location keeps its form")
        << "/dev/ttyUSB0" << QStringList{"/dev/ttyUSB0", "ttyS1"} << "9600"
        << "256000";
    QTest::newRow("port not enumerated comes last")
        << "/dev/pts/3" << QStringList{"ttyUSB0", "ttyS1", "/dev/pts/3"} << "500000"
        << "500000";
    QTest::newRow("nothing configured") << "" << both << ""
                                        << "256000";
    QTest::newRow("rate with a blank is no table name") << "ttyS1" << both << " 9600"
                                                        << " 9600";
}

void tst_Config::serialChoices()
{
    QFETCH(QString, configuredPort);
    QFETCH(QStringList, ports);
    QFETCH(QString, configuredRate);
    QFETCH(QString, lastRate);
    // Each enumerated port has a name and a location.
    const QList<SerialPortName> enumerated = {{"ttyUSB0", "/dev/ttyUSB0"}, {"ttyS1", "/dev/ttyS1"}};
    QCOMPARE(serial_port_choices(enumerated, configuredPort), ports);
    const QStringList rates = baud_rate_choices(configuredRate);
    QCOMPARE(rates.mid(0, 22), BaudRateName);
    QCOMPARE(rates.last(), lastRate);
    // 23 entries appear only when the configured rate was appended; an empty configured rate adds
    // none.
    QCOMPARE(rates.size(), lastRate == configuredRate ? 23 : 22);
}

// Creates main with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(tst_Config)
#include "tst_config.moc"
