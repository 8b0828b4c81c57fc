#include "config.h"

namespace {

constexpr int lowestPort = 1;
constexpr int highestPort = 65535;
// Shorter intervals would keep the event loop busy with timers.
constexpr int shortestInterval = 100;

template <typename Config>
ConfigKey<Config> textKey(const char *key, QString Config::*member, bool address = false)
{
    ConfigKey<Config> k;
    k.key = key;
    k.type = ConfigValueType::Text;
    k.text = member;
    k.address = address;
    return k;
}

template <typename Config>
ConfigKey<Config> intKey(const char *key, int Config::*member,
                         int minimum = std::numeric_limits<int>::min(),
                         int maximum = std::numeric_limits<int>::max())
{
    ConfigKey<Config> k;
    k.key = key;
    k.type = ConfigValueType::Integer;
    k.integer = member;
    k.minimum = minimum;
    k.maximum = maximum;
    return k;
}

template <typename Config> ConfigKey<Config> decimalKey(const char *key, double Config::*member)
{
    ConfigKey<Config> k;
    k.key = key;
    k.type = ConfigValueType::Decimal;
    k.decimal = member;
    return k;
}

// The keys both programs know, in table order.
template <typename Config> QList<ConfigKey<Config>> linkAndDisplayKeys()
{
    return {
        textKey("device_ip", &Config::device_ip, true),
        intKey("polling_rate", &Config::polling_rate, shortestInterval),
        intKey("demo_rate", &Config::demo_rate, shortestInterval),
        textKey("snmp_process", &Config::snmp_process),
        textKey("arguments1", &Config::arguments1),
        textKey("arguments2", &Config::arguments2),
        textKey("data_input", &Config::data_input),
        textKey("udp_ip", &Config::ip),
        intKey("udp_port", &Config::udp_port, lowestPort, highestPort),
        intKey("tcp_port", &Config::tcp_port, lowestPort, highestPort),
        textKey("serial_port", &Config::serial_port),
        textKey("baud_rate", &Config::baud_rate),
        intKey("min_bar_1", &Config::min_bar_1),
        intKey("bar_1_2", &Config::bar_1_2),
        intKey("bar_2_3", &Config::bar_2_3),
        intKey("bar_3_4", &Config::bar_3_4),
        intKey("bar_4_5", &Config::bar_4_5),
        intKey("bar_5_6", &Config::bar_5_6),
        intKey("max_bar_6", &Config::max_bar_6),
        textKey("bubble", &Config::bubble),
        textKey("polling_button", &Config::polling_button),
        textKey("polling_text_1", &Config::polling_text_1),
        textKey("polling_text_2", &Config::polling_text_2),
        textKey("fix_position", &Config::fix_position),
        intKey("pos_x", &Config::pos_x),
        intKey("pos_y", &Config::pos_y),
    };
}

} // namespace

const QList<ConfigKey<KestrovaConfig>> &kestrova_config_keys()
{
    static const QList<ConfigKey<KestrovaConfig>> keys = [] {
        using C = KestrovaConfig;
        QList<ConfigKey<C>> k = linkAndDisplayKeys<C>();
        k << textKey("gpio1", &C::gpio1_config) << textKey("gpio2", &C::gpio2_config)
          << textKey("gpio3", &C::gpio3_config) << textKey("analog", &C::analog)
          << textKey("text_1", &C::text_1) << textKey("text_2", &C::text_2)
          << textKey("text_3", &C::text_3) << textKey("fennrixctrl", &C::fennrixctrl)
          << intKey("history_size", &C::history_size, 0)
          // Each network gets a check box of its own.
          << intKey("wlan_size", &C::wlan_size, 0, 100)
          // The log is cut to half this size; a tiny limit would cut it on every line.
          << intKey("logsize", &C::logsize, 10000) << intKey("ac_signal", &C::ac_signal)
          << intKey("ac_dr", &C::ac_dr) << decimalKey("ac_voltage", &C::ac_voltage)
          << textKey("default_pw", &C::default_pw);
        return k;
    }();
    return keys;
}

const QList<ConfigKey<PelzanoConfig>> &pelzano_config_keys()
{
    static const QList<ConfigKey<PelzanoConfig>> keys = linkAndDisplayKeys<PelzanoConfig>();
    return keys;
}
