// tarvolin-sim: a stand-in for the Tarvolin router on loopback. It sends the
// status stream over UDP, TCP or a serial line, answers command texts from a
// reply table and reports every command on standard output.

#include "devicecontrol.h"
#include "sentence.h"
#include "simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace TarvolinSim;

namespace {

// The two ends of a socket pair: the signal handler writes to [1], and a notifier on [0] wakes the
// event loop.
int signalPipe[2] = {-1, -1};

// Does nothing but write, which may be called from a signal handler, and leaves quitting to the
// event loop.
void onSignal(int)
{
    const char c = 1;
    // The result is ignored; one byte already waiting is enough to quit.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Exit code 2 marks bad options or unreadable files; start and runtime failures exit with 1.
void fail(const QString &text)
{
    std::fprintf(stderr, "tarvolin-sim: %s\n", qPrintable(text));
    std::exit(2);
}

// Accepts 1 to 65535; 0 is accepted only for reset-port, whose default it is.
quint16 portValue(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const uint port = parser.value(name).toUInt(&ok);
    if (!ok || port > 65535 || (port == 0 && name != QLatin1String("reset-port")))
        fail(QStringLiteral("--%1: not a port: %2").arg(name, parser.value(name)));
    return quint16(port);
}

// Everything stays on loopback: the device and the programs share this host.
QHostAddress addressValue(const QCommandLineParser &parser, const QString &name)
{
    // A host name or empty text gives a null address and is rejected just like a non-loopback one.
    const QHostAddress address(parser.value(name));
    if (address.isNull() || !address.isLoopback())
        fail(QStringLiteral("--%1: not a loopback address: %2").arg(name, parser.value(name)));
    return address;
}

// Rejects non-numbers and anything below minimum; for example --rate 5 fails because its minimum
// is 10.
int intValue(const QCommandLineParser &parser, const QString &name, int minimum)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < minimum)
        fail(QStringLiteral("--%1: expected a whole number of at least %2: %3")
                 .arg(name)
                 .arg(minimum)
                 .arg(parser.value(name)));
    return value;
}

int millisecondsFromSeconds(const QCommandLineParser &parser, const QString &name)
{
    // -1 when the option is absent lets callers tell "not given" from 0.
    if (!parser.isSet(name))
        return -1;
    bool ok = false;
    const double seconds = parser.value(name).toDouble(&ok);
    // The 86400 s bound keeps seconds * 1000 within int.
    if (!ok || seconds < 0 || seconds > 86400)
        fail(QStringLiteral("--%1: expected seconds: %2").arg(name, parser.value(name)));
    // Truncates toward zero: 1.5 gives 1500 ms and 0.0015 gives 1 ms.
    return int(seconds * 1000);
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    // Any file that cannot be opened ends the program with code 2.
    if (!file.open(QIODevice::ReadOnly))
        fail(fileName + QLatin1String(": ") + file.errorString());
    return file.readAll();
}

// One datagram (or one separate write) per line, with escapes; an empty line
// is an empty datagram, the line end of the file's last line makes none.
QList<QByteArray> readChunks(const QString &fileName)
{
    const QByteArray text = readFile(fileName);
    // An empty file yields no chunks, not one empty chunk.
    if (text.isEmpty())
        return {};
    QList<QByteArray> lines = text.split('\n');
    // The final line end makes no extra chunk: "a\n\nb\n" splits into a, "", b, "" and the last is
    // dropped, leaving three chunks with an empty middle one.
    if (text.endsWith('\n'))
        lines.removeLast();
    QList<QByteArray> chunks;
    for (QByteArray line : std::as_const(lines)) {
        // A CR before the LF is dropped so CRLF files read like LF files; a CR that must be sent
        // is written as the escape \r.
        if (line.endsWith('\r'))
            line.chop(1);
        chunks.append(unescapeBytes(line));
    }
    return chunks;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvolin-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated Tarvolin router for tests on loopback (all addresses must be loopback).\n"
        "Sends the status stream (GGA, VTG and the $GPTXT records, MGSMIA last) every --rate ms\n"
        "and answers command texts from a reply table inside the stream.\n"
        "Standard output, one flushed line each: PTY <path> (serial without --serial),\n"
        "READY once bound or listening, CMD <text> per command received, and link events\n"
        "(BOUND, LISTEN, CONNECTED, DISCONNECTED, RAW, CHUNKS, CYCLES, SILENT, REBOOTING,\n"
        "REBOOTED)."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("link"), QStringLiteral("Link: udp, tcp or serial (default udp)."),
         QStringLiteral("kind"), QStringLiteral("udp")},
        {QStringLiteral("device-ip"),
         QStringLiteral("Device address: UDP command port and TCP server (default 127.0.0.2)."),
         QStringLiteral("address"), QStringLiteral("127.0.0.2")},
        {QStringLiteral("program-ip"),
         QStringLiteral("Where the UDP stream goes, the program's udp_ip (default 127.0.0.1)."),
         QStringLiteral("address"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("udp-port"),
         QStringLiteral("The program's UDP port, also the device's command port (default "
                        "13179)."),
         QStringLiteral("port"), QStringLiteral("13179")},
        {QStringLiteral("tcp-port"), QStringLiteral("TCP server port (default 13179)."),
         QStringLiteral("port"), QStringLiteral("13179")},
        {QStringLiteral("sender-ip"),
         QStringLiteral("Send the UDP stream from this address instead of --device-ip "
                        "(e.g. 127.0.0.3: a stranger the program must ignore)."),
         QStringLiteral("address")},
        {QStringLiteral("serial"),
         QStringLiteral("Serial: use this existing device instead of opening a "
                        "pseudo-terminal pair."),
         QStringLiteral("path")},
        {QStringLiteral("baud"), QStringLiteral("Rate for --serial (default 38400), 8N1."),
         QStringLiteral("rate"), QStringLiteral("38400")},
        {QStringLiteral("rate"), QStringLiteral("Cycle period in ms (default 1000)."),
         QStringLiteral("ms"), QStringLiteral("1000")},
        {QStringLiteral("cycles"),
         QStringLiteral("Send only this many cycles (0: none; default unlimited)."),
         QStringLiteral("n")},
        {QStringLiteral("silent-after"),
         QStringLiteral("Stop sending cycles this many seconds after start; replies go on."),
         QStringLiteral("s")},
        {QStringLiteral("reboot-for"),
         QStringLiteral("After \"SHELL: reboot\" and its reply, send no cycles and answer no "
                        "command for this many seconds (default 5)."),
         QStringLiteral("s")},
        {QStringLiteral("close-after"),
         QStringLiteral("TCP: close each connection this many seconds after accepting it."),
         QStringLiteral("s")},
        {QStringLiteral("refuse-for"),
         QStringLiteral("TCP: do not listen for this many seconds after start (connections "
                        "are refused); READY comes at once, LISTEN later."),
         QStringLiteral("s")},
        {QStringLiteral("values"),
         QStringLiteral("Values file: NAME.N=text sets entry N of record NAME (see "
                        "--print-values), cycle=NAME,... the records and their order."),
         QStringLiteral("file")},
        {QStringLiteral("print-values"),
         QStringLiteral("Print the values in force (defaults plus --values) and exit.")},
        {QStringLiteral("replies"),
         QStringLiteral("Reply table: lines of command, tab, reply sentences separated by a "
                        "literal \\n; a trailing * in the command matches by prefix (an exact "
                        "command or a longer prefix wins, also one of the built-in table). "
                        "Overrides and adds to the built-in table, and comes before the device "
                        "model and the --wlan model (an empty reply plays a silent device)."),
         QStringLiteral("file")},
        {QStringLiteral("print-replies"),
         QStringLiteral("Print the reply table in force and exit.")},
        {QStringLiteral("reply-delay"), QStringLiteral("Delay replies by this many ms."),
         QStringLiteral("ms"), QStringLiteral("0")},
        {QStringLiteral("wlan"),
         QStringLiteral("Answer the \"SHELL: wlan\" commands from a model of the WLAN client in "
                        "this file (tab-separated lines): interface NAME (empty: off); entry ID "
                        "SSID [DISABLED|CURRENT] (saved entries; an empty SSID shows as \"any\"); "
                        "network LEVEL FLAGS SSID [BSSID] (what a scan finds); psk SSID KEY and "
                        "login SSID USER PASSWORD (the right credentials; others are refused); "
                        "associate MS and dhcp MS (how long a connection takes); result STATE "
                        "(COMPLETED, or the state a connection stays in); address IP; records "
                        "yes|no (WLANCON/DHCPCON records); gap MS (pause between reply lines, "
                        "so that status records fall between them). A --replies line for a command "
                        "comes before the model and leaves it as it was."),
         QStringLiteral("file")},
        {QStringLiteral("command-log"),
         QStringLiteral("Append every command received to this file, one per line."),
         QStringLiteral("file")},
        {QStringLiteral("raw"),
         QStringLiteral("Send the bytes of this file once, exactly as they are, when the link "
                        "is first open (one datagram on UDP)."),
         QStringLiteral("file")},
        {QStringLiteral("datagrams"),
         QStringLiteral("Send each line of this file once as one datagram (TCP, serial: one "
                        "write), --chunk-gap ms apart. Escapes \\r \\n \\t \\0 \\\\ \\xHH; an "
                        "empty line is an empty datagram."),
         QStringLiteral("file")},
        {QStringLiteral("chunk-gap"),
         QStringLiteral("Pause between the lines of --datagrams in ms (default 20)."),
         QStringLiteral("ms"), QStringLiteral("20")},
        {QStringLiteral("reset-port"),
         QStringLiteral("Also take commands as datagrams at this UDP port of the device "
                        "(Pelzano's reset goes to 13181)."),
         QStringLiteral("port"), QStringLiteral("0")},
        {QStringLiteral("exit-on-stdin-close"),
         QStringLiteral("End when standard input is closed.")},
    });
    // process handles --help and unknown options itself and exits.
    parser.process(app);

    StatusCycle cycle;
    DeviceControl control;
    // Keys the cycle does not own are passed to control, and the result tells whether control
    // accepted them. Both hooks must be set before loadValues and valuesText so the control's keys
    // are read and printed.
    cycle.otherValue = [&control](const QString &key, const QString &value) {
        return control.setValue(key, value);
    };
    cycle.otherValuesText = [&control] { return control.valuesText(); };
    ReplyTable replies;
    QString error;
    // Values and replies are loaded before the print options, so the printed text includes the
    // files.
    if (parser.isSet(QStringLiteral("values")) &&
        !cycle.loadValues(parser.value(QStringLiteral("values")), &error))
        fail(error);
    if (parser.isSet(QStringLiteral("replies")) &&
        !replies.load(parser.value(QStringLiteral("replies")), &error))
        fail(error);
    // The print options exit before addresses and ports are checked and before anything binds.
    if (parser.isSet(QStringLiteral("print-values"))) {
        const QByteArray text = cycle.valuesText();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("print-replies"))) {
        const QByteArray text = replies.text();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));

    SimulatorOptions options;
    options.link = parser.value(QStringLiteral("link"));
    options.deviceIp = addressValue(parser, QStringLiteral("device-ip"));
    options.programIp = addressValue(parser, QStringLiteral("program-ip"));
    // Without --sender-ip the sender equals the device address, so the UDP link sends from its
    // command socket.
    options.senderIp = parser.isSet(QStringLiteral("sender-ip"))
                           ? addressValue(parser, QStringLiteral("sender-ip"))
                           : options.deviceIp;
    options.udpPort = portValue(parser, QStringLiteral("udp-port"));
    options.tcpPort = portValue(parser, QStringLiteral("tcp-port"));
    options.resetPort = portValue(parser, QStringLiteral("reset-port"));
    options.serialPath = parser.value(QStringLiteral("serial"));
    options.baud = intValue(parser, QStringLiteral("baud"), 50);
    options.rateMs = intValue(parser, QStringLiteral("rate"), 10);
    // When --cycles is absent, the value already in options is kept.
    if (parser.isSet(QStringLiteral("cycles")))
        options.cycles = intValue(parser, QStringLiteral("cycles"), 0);
    options.silentAfterMs = millisecondsFromSeconds(parser, QStringLiteral("silent-after"));
    options.closeAfterMs = millisecondsFromSeconds(parser, QStringLiteral("close-after"));
    options.refuseForMs = millisecondsFromSeconds(parser, QStringLiteral("refuse-for"));
    // Given only when set, so the rebootForMs already in options is kept otherwise.
    if (parser.isSet(QStringLiteral("reboot-for")))
        options.rebootForMs = millisecondsFromSeconds(parser, QStringLiteral("reboot-for"));
    options.replyDelayMs = intValue(parser, QStringLiteral("reply-delay"), 0);
    options.chunkGapMs = intValue(parser, QStringLiteral("chunk-gap"), 0);
    options.commandLog = parser.value(QStringLiteral("command-log"));
    options.wlanModel = parser.value(QStringLiteral("wlan"));
    if (parser.isSet(QStringLiteral("raw"))) {
        options.hasRaw = true;
        options.raw = readFile(parser.value(QStringLiteral("raw")));
        // 65507 bytes is the largest UDP payload over IPv4.
        if (options.link == QLatin1String("udp") && options.raw.size() > 65507)
            fail(QStringLiteral("--raw: more than fits into one datagram"));
    }
    if (parser.isSet(QStringLiteral("datagrams")))
        options.chunks = readChunks(parser.value(QStringLiteral("datagrams")));

    // Signals end the event loop, so that everything is closed in order.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        fail(QStringLiteral("socketpair failed"));
    // The notifier wakes the event loop as soon as the handler's byte arrives.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char c;
        // The byte is consumed so the notifier does not fire again; quit makes app.exec return, so
        // the stack objects are destroyed in reverse order.
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &c, 1);
        QCoreApplication::quit();
    });
    // SA_RESTART lets system calls interrupted by these signals resume; SIGPIPE is ignored right
    // after, so writing to a closed peer returns an error instead of ending the process.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    QSocketNotifier *stdinNotifier = nullptr;
    if (parser.isSet(QStringLiteral("exit-on-stdin-close"))) {
        // Parented to the application, so it lives as long as the event loop.
        stdinNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(stdinNotifier, &QSocketNotifier::activated, &app, [stdinNotifier] {
            char buffer[256];
            // End of input or a read error quits, while input data is simply discarded; disabling
            // stops repeated activations at end of input.
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                stdinNotifier->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    }

    // The simulator is built after the signal setup, so a signal during start still ends the loop
    // in order.
    Simulator simulator(options, cycle, replies);
    simulator.setControl(&control);
    // Failures after a successful start, such as a delayed listen, end the loop with exit code 1.
    QObject::connect(&simulator, &Simulator::failed, &app, [](const QString &text) {
        std::fprintf(stderr, "tarvolin-sim: %s\n", qPrintable(text));
        QCoreApplication::exit(1);
    });
    // If start fails, READY is never printed, so a watcher waiting for it sees only the error.
    if (!simulator.start(&error)) {
        std::fprintf(stderr, "tarvolin-sim: %s\n", qPrintable(error));
        return 1;
    }
    // READY comes only after start succeeds; with --refuse-for it comes before LISTEN.
    printLine("READY");
    return app.exec();
}
