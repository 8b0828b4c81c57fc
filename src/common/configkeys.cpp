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
const QList<ConfigKey<SharedConfig>> &shared_config_keys()
{
    using C = SharedConfig;
    static const QList<ConfigKey<C>> keys = {
        textKey("device_ip", &C::device_ip, true),
        intKey("polling_rate", &C::polling_rate, shortestInterval),
        intKey("demo_rate", &C::demo_rate, shortestInterval),
        textKey("snmp_process", &C::snmp_process),
        textKey("arguments1", &C::arguments1),
        textKey("arguments2", &C::arguments2),
        textKey("data_input", &C::data_input),
        textKey("udp_ip", &C::ip),
        intKey("udp_port", &C::udp_port, lowestPort, highestPort),
        intKey("tcp_port", &C::tcp_port, lowestPort, highestPort),
        textKey("serial_port", &C::serial_port),
        textKey("baud_rate", &C::baud_rate),
        intKey("min_bar_1", &C::min_bar_1),
        intKey("bar_1_2", &C::bar_1_2),
        intKey("bar_2_3", &C::bar_2_3),
        intKey("bar_3_4", &C::bar_3_4),
        intKey("bar_4_5", &C::bar_4_5),
        intKey("bar_5_6", &C::bar_5_6),
        intKey("max_bar_6", &C::max_bar_6),
        textKey("bubble", &C::bubble),
        textKey("polling_button", &C::polling_button),
        textKey("polling_text_1", &C::polling_text_1),
        textKey("polling_text_2", &C::polling_text_2),
        textKey("fix_position", &C::fix_position),
        intKey("pos_x", &C::pos_x),
        intKey("pos_y", &C::pos_y),
    };
    return keys;
}

template <typename Config> QList<ConfigKey<Config>> shared_keys_of()
{
    QList<ConfigKey<Config>> keys;
    for (const ConfigKey<SharedConfig> &key : shared_config_keys())
        keys.append(ConfigKey<Config>(key));
    return keys;
}

} // namespace

const QList<ConfigKey<KestrovaConfig>> &kestrova_config_keys()
{
    static const QList<ConfigKey<KestrovaConfig>> keys = [] {
        using C = KestrovaConfig;
        QList<ConfigKey<C>> k = shared_keys_of<C>();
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
    static const QList<ConfigKey<PelzanoConfig>> keys = shared_keys_of<PelzanoConfig>();
    return keys;
}
