#ifndef CONFIG_H
#define CONFIG_H

#include <QList>
#include <QString>
#include <QStringList>

#include <limits>

// The configuration values both programs read, one field per key of
// "config.txt", named after the key ("udp_ip" is `ip`). The field
// initialisers are the compiled-in defaults; only the lowest signal band
// differs between the programs, so each one gives its own.
struct SharedConfig
{
    QString device_ip = QStringLiteral("192.168.1.3");
    int polling_rate = 1000;
    int demo_rate = 15000;
    QString snmp_process = QStringLiteral("snmpget");
    QString arguments1 = QStringLiteral("-v 2c -c PLOVER");
    // The device's modem-status object (RX level text) under the maker's arc.
    QString arguments2 = QStringLiteral("1.3.6.1.4.1.52107.1.2.1.0");
    QString data_input = QStringLiteral("udp");
    QString ip = QStringLiteral("192.168.1.1");
    int udp_port = 13179;
    int tcp_port = 13179;
    QString serial_port = QStringLiteral("COM7");
    QString baud_rate = QStringLiteral("38400");
    int min_bar_1;
    int bar_1_2 = -90;
    int bar_2_3 = -80;
    int bar_3_4 = -70;
    int bar_4_5 = -60;
    int bar_5_6 = -50;
    int max_bar_6 = -10;
    QString bubble = QStringLiteral("yes");
    QString polling_button = QStringLiteral("yes");
    QString polling_text_1 = QStringLiteral("Schnelle Datenabfrage");
    QString polling_text_2 = QStringLiteral("Datenabfrage beenden");
    QString fix_position = QStringLiteral("no");
    int pos_x = 0;
    int pos_y = 0;

    // Not a key: the SNMP client's argument line.
    QString arguments = arguments1 + QLatin1Char(' ') + device_ip + QLatin1Char(' ') + arguments2;

    void form_arguments()
    {
        arguments = arguments1 + QLatin1Char(' ') + device_ip + QLatin1Char(' ') + arguments2;
    }

protected:
    explicit SharedConfig(int lowestBand) : min_bar_1(lowestBand) {}
};

// Kestrova's configuration: the shared keys, then its own ("gpioN" is
// `gpioN_config`).
struct KestrovaConfig : SharedConfig
{
    KestrovaConfig() : SharedConfig(-1000) {}

    QString gpio1_config = QStringLiteral("yes");
    QString gpio2_config = QStringLiteral("yes");
    QString gpio3_config = QStringLiteral("yes");
    QString analog = QStringLiteral("yes");
    QString text_1 = QStringLiteral("DIgn");
    QString text_2 = QStringLiteral("DIn1");
    QString text_3 = QStringLiteral("DIn2");
    QString fennrixctrl = QStringLiteral("no");
    int history_size = 4;
    int wlan_size = 20;
    int logsize = 100000000;
    int ac_signal = -80;
    int ac_dr = 50;
    double ac_voltage = 8.5;
    QString default_pw;

    // Not a key: the stored password hash.
    QString pw_hash;
};

// Pelzano's configuration: the shared keys alone.
struct PelzanoConfig : SharedConfig
{
    PelzanoConfig() : SharedConfig(-150) {}
};

enum class ConfigValueType
{
    Text,
    Integer,
    Decimal
};

// One key of a program's section: its text, where its value goes and which
// values are refused (a refused value keeps the one in force).
template <typename Config> struct ConfigKey
{
    const char *key = nullptr;
    ConfigValueType type = ConfigValueType::Text;
    QString Config::*text = nullptr;
    int Config::*integer = nullptr;
    double Config::*decimal = nullptr;
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
    // The value becomes an argument of the SNMP client, so it must be an address.
    bool address = false;

    QString name() const { return QLatin1String(key); }

    // The value in force, as the file would write it.
    QString valueText(const Config &config) const
    {
        switch (type) {
        case ConfigValueType::Text:
            return config.*text;
        case ConfigValueType::Integer:
            return QString::number(config.*integer);
        case ConfigValueType::Decimal:
            return QString::number(config.*decimal);
        }
        return QString();
    }
};

// The keys of each program's section, in the order of the file's table. A
// line sets the key its key part is exactly (config_line_key).
const QList<ConfigKey<KestrovaConfig>> &kestrova_config_keys();
const QList<ConfigKey<PelzanoConfig>> &pelzano_config_keys();

// Serial rate names offered by the connection dialog, slowest first.
extern const QStringList BaudRateName;

#endif
