/*
 * Applies command-line options on top of the configuration already read from the file, so an
 * option replaces the value of the key with the same meaning. Option names are compared exactly. A
 * port goes through a range check that keeps the old port and reports the refusal. A new device
 * address forms the SNMP argument line again.
 */
#include "commandline.h"
#include "configreader.h"

namespace {

// Parses `value` as a base-10 integer. Text that is not an integer leaves `port` as it is and adds
// no line. A number outside 1..65535, such as 70000, adds a line naming the option, the value and
// the port kept.
void set_port(const QString &option, const QString &value, const char *key, int &port,
              QStringList *debugLines)
{
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok)
        return;
    if (number < 1 || number > 65535) {
        if (debugLines) {
            debugLines->append(QStringLiteral("Ungültiger Port in der Kommandozeile: %1 %2\n"
                                              "Es bleibt %3 = %4")
                                   .arg(option, value, QLatin1String(key))
                                   .arg(port));
        }
        return;
    }
    port = number;
}

} // namespace

void apply_command_line(const QStringList &args, SharedConfig &config, QStringList *debugLines)
{
    // Stopping at the last but one element gives every option a following element to read as its
    // value.
    for (qsizetype p = 0; p + 1 < args.size(); ++p) {
        const QString &option = args.at(p);
        const QString &value = args.at(p + 1);
        if (option == QLatin1String("-di")) {
            if (value == QLatin1String("udp") || value == QLatin1String("tcp") ||
                value == QLatin1String("serial"))
                config.data_input = value;
        } else if (option == QLatin1String("-uip")) {
            if (is_host_address(value))
                config.ip = value;
        } else if (option == QLatin1String("-uport")) {
            set_port(option, value, "udp_port", config.udp_port, debugLines);
        } else if (option == QLatin1String("-devip")) {
            if (is_host_address(value)) {
                config.device_ip = value;
                // The SNMP argument line contains the device address, so it is formed again here;
                // otherwise it would keep the old address.
                config.form_arguments();
            }
        } else if (option == QLatin1String("-tport")) {
            set_port(option, value, "tcp_port", config.tcp_port, debugLines);
        } else if (option == QLatin1String("-sport")) {
            config.serial_port = value;
        } else if (option == QLatin1String("-baud")) {
            config.baud_rate = value;
        } else if (option == QLatin1String("-snmp")) {
            config.snmp_process = value;
        }
    }
}
