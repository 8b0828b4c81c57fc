// The command line: whatever the arguments, the configuration stays usable
// (ports in range, a link kind the program knows, addresses that parse, the
// SNMP arguments formed from the device address), and each refused port
// gives one debug line.
#include "commandline.h"
#include "configreader.h"

#include <cstdint>
#include <cstdlib>

namespace {

template <typename Config> void check(const QStringList &args)
{
    Config config;
    QStringList debug;
    apply_command_line(args, config, &debug);
    const bool usable = config.udp_port >= 1 && config.udp_port <= 65535 && config.tcp_port >= 1 &&
                        config.tcp_port <= 65535 &&
                        QStringList({"udp", "tcp", "serial"}).contains(config.data_input) &&
                        is_host_address(config.ip) && is_host_address(config.device_ip) &&
                        config.arguments == config.arguments1 + QLatin1Char(' ') +
                                                config.device_ip + QLatin1Char(' ') +
                                                config.arguments2 &&
                        debug.size() <= args.size();
    if (!usable)
        abort();
}

} // namespace

// Input: the arguments, separated by NUL bytes, as Latin-1 text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList args;
    for (const QByteArray &arg : input.split('\0'))
        args << QString::fromLatin1(arg);
    check<KestrovaConfig>(args);
    check<PelzanoConfig>(args);
    return 0;
}
