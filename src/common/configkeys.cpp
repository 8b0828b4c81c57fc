/*
 * Builds the tables that tie each configuration key name to its field, its value type and the
 * range of values accepted. Each helper fills only the member pointer that matches the type and
 * leaves the others null. The shared keys come first, then a program's own. Each table is built
 * once, on first use, and kept for the rest of the run.
 */
#include "config.h"

namespace {

constexpr int lowestPort = 1;
constexpr int highestPort = 65535;
// Shorter intervals would keep the event loop busy with timers.
constexpr int shortestInterval = 100;

// With `address` set, the reader accepts the value only if it parses as a host address.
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

// The default bounds span all of int, so a key given no bounds accepts any integer.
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

// A decimal key has no bounds.
template <typename Config> ConfigKey<Config> decimalKey(const char *key, double Config::*member)
{
    ConfigKey<Config> k;
    k.key = key;
    k.type = ConfigValueType::Decimal;
    k.decimal = member;
    return k;
}

// The keys both programs know, in table order. A member of the shared
// structure is a member of each program's, so the keys are built for `C`
// itself.
template <typename C> QList<ConfigKey<C>> shared_keys()
{
    // The polling and demo intervals have a floor of 100 but no ceiling. Both ports are bounded to
    // 1..65535. Only device_ip is checked as an address.
    return {
        textKey<C>("device_ip", &C::device_ip, true),
        intKey<C>("polling_rate", &C::polling_rate, shortestInterval),
        intKey<C>("demo_rate", &C::demo_rate, shortestInterval),
        textKey<C>("snmp_process", &C::snmp_process),
        textKey<C>("arguments1", &C::arguments1),
        textKey<C>("arguments2", &C::arguments2),
        textKey<C>("data_input", &C::data_input),
        textKey<C>("udp_ip", &C::ip),
        intKey<C>("udp_port", &C::udp_port, lowestPort, highestPort),
        intKey<C>("tcp_port", &C::tcp_port, lowestPort, highestPort),
        textKey<C>("serial_port", &C::serial_port),
        textKey<C>("baud_rate", &C::baud_rate),
        intKey<C>("min_bar_1", &C::min_bar_1),
        intKey<C>("bar_1_2", &C::bar_1_2),
        intKey<C>("bar_2_3", &C::bar_2_3),
        intKey<C>("bar_3_4", &C::bar_3_4),
        intKey<C>("bar_4_5", &C::bar_4_5),
        intKey<C>("bar_5_6", &C::bar_5_6),
        intKey<C>("max_bar_6", &C::max_bar_6),
        textKey<C>("bubble", &C::bubble),
        textKey<C>("polling_button", &C::polling_button),
        textKey<C>("polling_text_1", &C::polling_text_1),
        textKey<C>("polling_text_2", &C::polling_text_2),
        textKey<C>("fix_position", &C::fix_position),
        intKey<C>("pos_x", &C::pos_x),
        intKey<C>("pos_y", &C::pos_y),
    };
}

} // namespace

const QList<ConfigKey<KestrovaConfig>> &kestrova_config_keys()
{
    // The function-local static is built on the first call, and the C++ language makes that
    // one-time setup thread-safe. The lambda lets the table be assembled in steps: the shared keys
    // first, then this program's own.
    static const QList<ConfigKey<KestrovaConfig>> keys = [] {
        using C = KestrovaConfig;
        QList<ConfigKey<C>> k = shared_keys<C>();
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
    // This table is the shared keys alone.
    static const QList<ConfigKey<PelzanoConfig>> keys = shared_keys<PelzanoConfig>();
    return keys;
}
