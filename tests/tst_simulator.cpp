// The device simulator as the end-to-end suites use it: a separate process on
// loopback, driven through its options and watched through its output lines.

#include "simfixture.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// The receivers bind to programAddress; the simulator's stream comes from deviceAddress, and the
// tests send their commands to it.
const QHostAddress programAddress(QStringLiteral("127.0.0.1"));
const QHostAddress deviceAddress(QStringLiteral("127.0.0.2"));

// The receivers' rule, written out again so that the simulator is checked
// against it and not against its own helper.
bool checksumValid(const QByteArray &line)
{
    const qsizetype star = line.indexOf('*');
    const qsizetype dollar = line.indexOf('$');
    // A line needs a $ that comes before its *; a missing $ or *, or the two in the wrong order,
    // makes it invalid.
    if (star < 0 || dollar < 0 || dollar > star)
        return false;
    quint8 sum = 0;
    // The sum is the XOR of every byte between the first $ and the first *, skipping any further
    // $.
    for (qsizetype i = dollar + 1; i < star; ++i) {
        if (line.at(i) != '$')
            sum ^= quint8(line.at(i));
    }
    // Adding 0x100 forces three hex digits, so right(2) keeps a leading zero: a sum of 0x0A gives
    // 10a and then 0a. The text after * is lowered and must equal these two digits exactly, so
    // callers strip the CRLF first; upper-case sums such as 2D pass.
    return line.mid(star + 1).toLower() == QByteArray::number(sum + 0x100, 16).right(2);
}

// "$GPTXT,MGSTA,-71,99,41*2D\r\n" -> its entries without checksum.
QList<QByteArray> entries(const QByteArray &sentence)
{
    // trimmed drops the CRLF and cutting at * removes the sum, so the last entry does not carry
    // it.
    QByteArray text = sentence.trimmed();
    text.truncate(text.indexOf('*'));
    return text.split(',');
}

QByteArray keyword(const QByteArray &sentence)
{
    const QList<QByteArray> e = entries(sentence);
    // $GPTXT sentences carry the keyword as their second entry; other sentences carry it in the
    // first entry after three characters, so $GPGGA gives GGA.
    if (e.value(0) == "$GPTXT")
        return e.value(1);
    return e.value(0).mid(3);
}

QList<QByteArray> splitLines(const QByteArray &stream)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    // Only text that ends in CRLF becomes a line, and a trailing unfinished piece is dropped: a,
    // CRLF, b yields just a.
    for (qsizetype at = stream.indexOf("\r\n"); at >= 0; at = stream.indexOf("\r\n", from)) {
        lines.append(stream.mid(from, at - from));
        from = at + 2;
    }
    return lines;
}

quint16 freeUdpPort(QUdpSocket &receiver)
{
    // Port 0 lets the system pick a free port. The receiver stays bound to it, so nothing else can
    // take the port before the simulator sends there.
    receiver.bind(programAddress, 0);
    return receiver.localPort();
}

} // namespace

class SimulatorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void udpCycle();
    void udpCommandsAndReplies();
    void udpStrangerSender();
    void tcpCycleAndGluedCommands();
    void tcpRefuseAndClose();
    void rawBytesExact_data();
    void rawBytesExact();
    void datagramsFile();
    void serialPseudoTerminal();
    void silentAfter();
    void controlCommands();
    void wlanGapFallsBetweenReplyLines();
    void endsWhenStdinCloses();

private:
    void startSimulator(const QStringList &arguments);
    QByteArray waitForLine(const QByteArray &prefix, int timeoutMs = 5000);
    QByteArray writeFile(const QString &name, const QByteArray &content);
    QList<QByteArray> receiveDatagrams(QUdpSocket &socket, int minimum, int timeoutMs = 5000,
                                       QList<QHostAddress> *senders = nullptr);

    QProcess *sim = nullptr;
    QByteArray output;
    QTemporaryDir dir;
};

void SimulatorTest::init()
{
    // output starts empty for every test, and the lambda adds each chunk the simulator prints.
    output.clear();
    sim = new QProcess(this);
    // Stderr goes straight to the test's own stderr, so output holds stdout lines only.
    sim->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(sim, &QProcess::readyReadStandardOutput, this,
            [this] { output += sim->readAllStandardOutput(); });
}

void SimulatorTest::cleanup()
{
    // Every run must end cleanly on SIGTERM.
    if (sim->state() != QProcess::NotRunning) {
        // terminate sends SIGTERM. A simulator that has already ended, as in endsWhenStdinCloses,
        // skips these checks.
        sim->terminate();
        QVERIFY(sim->waitForFinished(3000));
        QCOMPARE(sim->exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim->exitCode(), 0);
    }
    delete sim;
    sim = nullptr;
}

void SimulatorTest::startSimulator(const QStringList &arguments)
{
    // TARVOLIN_BIN_DIR is a string macro joined to the program name at compile time. A failing
    // QVERIFY2 returns from this helper only; the caller then fails at its next waitForLine.
    sim->start(QStringLiteral(TARVOLIN_BIN_DIR "/tarvolin-sim"), arguments);
    QVERIFY2(sim->waitForStarted(3000), qPrintable(sim->errorString()));
}

QByteArray SimulatorTest::waitForLine(const QByteArray &prefix, int timeoutMs)
{
    // The loop polls every 10 ms; qWait runs the event loop, which lets the readyRead lambda add
    // to output.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Every pass rescans output from the start, so the earliest matching line is returned, and
        // asking twice for the same prefix gives the same line. An empty result means the time ran
        // out.
        QList<QByteArray> lines = output.split('\n');
        lines.removeLast(); // not complete yet
        for (const QByteArray &line : std::as_const(lines)) {
            if (line.startsWith(prefix))
                return line;
        }
        QTest::qWait(10);
    }
    return QByteArray();
}

QByteArray SimulatorTest::writeFile(const QString &name, const QByteArray &content)
{
    // Returns the file's path as local 8-bit bytes, ready to pass as a simulator option, or an
    // empty array if the content could not be written in full.
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QByteArray();
    return file.fileName().toLocal8Bit();
}

QList<QByteArray> SimulatorTest::receiveDatagrams(QUdpSocket &socket, int minimum, int timeoutMs,
                                                  QList<QHostAddress> *senders)
{
    QList<QByteArray> datagrams;
    QDeadlineTimer deadline(timeoutMs);
    // Each round waits 5 ms and then drains every pending datagram, so the result can hold more
    // than minimum. Callers pass a huge minimum when they just want to collect for timeoutMs;
    // senders, when given, gets one address per datagram in the same order.
    while (datagrams.size() < minimum && !deadline.hasExpired()) {
        QTest::qWait(5);
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram();
            datagrams.append(d.data());
            if (senders)
                senders->append(d.senderAddress());
        }
    }
    return datagrams;
}

void SimulatorTest::udpCycle()
{
    QUdpSocket receiver;
    const quint16 port = freeUdpPort(receiver);
    startSimulator({"--udp-port", QString::number(port), "--rate", "100", "--cycles", "2"});
    QVERIFY(!waitForLine("READY").isEmpty());
    QVERIFY(!waitForLine("CYCLES 2").isEmpty());

    QList<QHostAddress> senders;
    // A minimum of 1000 makes this collect for the full 400 ms unless that many datagrams arrive
    // first; more than 20 are required.
    QList<QByteArray> datagrams = receiveDatagrams(receiver, 1000, 400, &senders);
    QVERIFY(datagrams.size() > 20);

    // One sentence per datagram, each with a sum the programs accept, from
    // the device's address.
    for (qsizetype i = 0; i < datagrams.size(); ++i) {
        const QByteArray &d = datagrams.at(i);
        // endsWith plus a single CRLF count means each datagram holds exactly one sentence.
        QVERIFY2(d.endsWith("\r\n") && d.count("\r\n") == 1, d.constData());
        QVERIFY2(checksumValid(d.chopped(2)), d.constData());
        QCOMPARE(senders.at(i), deviceAddress);
    }

    // Exactly two cycles, each closed by MGSMIA.
    QList<QList<QByteArray>> cycles{{}};
    for (const QByteArray &d : std::as_const(datagrams)) {
        cycles.last().append(d);
        if (keyword(d) == "MGSMIA")
            cycles.append(QList<QByteArray>());
    }
    QVERIFY(cycles.last().isEmpty());
    cycles.removeLast();
    QCOMPARE(cycles.size(), 2);

    // Every record the dispatcher knows, with the entries its handler needs.
    const QList<QPair<QByteArray, int>> needed = {
        {"GGA", 8},   {"VTG", 8},     {"ADCA", 6},    {"INTT", 5},  {"MGSTA", 5},
        {"MGSTC", 3}, {"MCNTI", 4},   {"MGSMIA", 5},  {"EKF", 3},   {"IO", 7},
        {"MIP", 8},   {"ROAMING", 5}, {"GGASTAT", 4}, {"FXCTL", 7},
    };
    for (const auto &[name, count] : needed) {
        const auto found = std::find_if(cycles.first().cbegin(), cycles.first().cend(),
                                        [&](const QByteArray &s) { return keyword(s) == name; });
        QVERIFY2(found != cycles.first().cend(), name.constData());
        QVERIFY2(entries(*found).size() >= count, found->constData());
    }

    // The byte counters grow from one cycle to the next.
    auto counters = [](const QList<QByteArray> &cycle) {
        for (const QByteArray &s : cycle) {
            if (keyword(s) == "INTT")
                return qMakePair(entries(s).at(3).toLongLong(), entries(s).at(4).toLongLong());
        }
        return qMakePair(-1LL, -1LL);
    };
    QVERIFY(counters(cycles.at(1)).first > counters(cycles.at(0)).first);
    QVERIFY(counters(cycles.at(1)).second > counters(cycles.at(0)).second);
}

void SimulatorTest::udpCommandsAndReplies()
{
    QUdpSocket receiver;
    const quint16 port = freeUdpPort(receiver);
    const QByteArray log = dir.filePath("udp-commands.txt").toLocal8Bit();
    // The values file limits the cycle to MGSTC and MGSMIA and sets MGSTC's entry 2 to SEARCHING,
    // which the first datagram must show.
    const QByteArray values = writeFile("values.txt", "cycle=MGSTC,MGSMIA\nMGSTC.2=SEARCHING\n");
    startSimulator({"--udp-port", QString::number(port), "--rate", "5000", "--values", values,
                    "--command-log", log});
    QVERIFY(!waitForLine("READY").isEmpty());
    QList<QByteArray> first = receiveDatagrams(receiver, 2);
    QCOMPARE(first.size(), 2);
    QVERIFY(first.at(0).startsWith("$GPTXT,MGSTC,SEARCHING*"));

    // Each datagram is one command, glued text and an empty one included.
    QUdpSocket program;
    program.writeDatagram("FXCTL:gpi", deviceAddress, port);
    program.writeDatagram("", deviceAddress, port);
    program.writeDatagram("FXCTL:ekfsettingsSHELL: wlan devs", deviceAddress, port);
    // Waiting for the last command's line means the two sent before it have been printed too,
    // which the next checks rely on. The glued text stays one command because each datagram is one
    // command.
    QVERIFY(!waitForLine("CMD FXCTL:ekfsettingsSHELL").isEmpty());
    QVERIFY(output.contains("CMD FXCTL:gpi\n"));
    QVERIFY(output.contains("CMD \n"));

    QFile file(QString::fromLocal8Bit(log));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The log holds one line per command, with the empty datagram as an empty line.
    QCOMPARE(file.readAll(), QByteArray("FXCTL:gpi\n\nFXCTL:ekfsettingsSHELL: wlan devs\n"));

    // The input query is answered in its seven-entry form, in the stream.
    const QList<QByteArray> reply = receiveDatagrams(receiver, 1);
    QCOMPARE(reply.size(), 1);
    QVERIFY(checksumValid(reply.first().trimmed()));
    QCOMPARE(keyword(reply.first()), QByteArray("FXCTL"));
    QCOMPARE(entries(reply.first()).size(), 7);
}

void SimulatorTest::udpStrangerSender()
{
    QUdpSocket receiver;
    const quint16 port = freeUdpPort(receiver);
    startSimulator(
        {"--udp-port", QString::number(port), "--sender-ip", "127.0.0.3", "--cycles", "1"});
    QVERIFY(!waitForLine("READY").isEmpty());
    QList<QHostAddress> senders;
    QVERIFY(!receiveDatagrams(receiver, 1, 5000, &senders).isEmpty());
    // --sender-ip changes the source address the stream comes from.
    QCOMPARE(senders.first(), QHostAddress(QStringLiteral("127.0.0.3")));

    // Commands still reach the device's own address.
    QUdpSocket program;
    program.writeDatagram("FXCTL:gpi", deviceAddress, port);
    QVERIFY(!waitForLine("CMD FXCTL:gpi").isEmpty());
}

void SimulatorTest::tcpCycleAndGluedCommands()
{
    const quint16 port = SimFixture::free_tcp_port();
    const QByteArray log = dir.filePath("tcp-commands.txt").toLocal8Bit();
    // The answer text in the file has no sums; the checks for wl* and an7* and the checksum loop
    // below show that the simulator adds them.
    const QByteArray replies =
        writeFile("replies.txt", "# own answer, split\n"
                                 "SHELL: wlan devs\t$GPTXT,SHELL,WLAN,wl\\n$GPTXT,CONT,an7\n");
    startSimulator({"--link", "tcp", "--tcp-port", QString::number(port), "--rate", "100",
                    "--replies", replies, "--command-log", log});
    QVERIFY(!waitForLine("READY").isEmpty());

    QTcpSocket program;
    program.connectToHost(deviceAddress, port);
    QVERIFY(program.waitForConnected(3000));
    QByteArray stream;
    // QTRY re-evaluates its expression, so each pass adds newly read bytes to stream until an
    // MGSMIA record has come.
    QTRY_VERIFY_WITH_TIMEOUT((stream += program.readAll()).contains("$GPTXT,MGSMIA,"), 5000);

    // Over TCP both commands arrive in a single write, yet the simulator logs them as two
    // commands.
    program.write("FXCTL:gpiSHELL: wlan devs");
    QVERIFY(!waitForLine("CMD SHELL: wlan devs").isEmpty());
    QVERIFY(output.contains("CMD FXCTL:gpi\n"));
    QFile file(QString::fromLocal8Bit(log));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("FXCTL:gpi\nSHELL: wlan devs\n"));

    // Both answered: the built-in reply and the file's, with its continuation.
    QTRY_VERIFY_WITH_TIMEOUT((stream += program.readAll()).contains("$GPTXT,CONT,an7*"), 5000);
    // Lines are cut only at CRLF, so a sentence that is still arriving is left out of the checksum
    // loop.
    const QList<QByteArray> lines = splitLines(stream);
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(),
                        [](const QByteArray &l) { return l.startsWith("$GPTXT,SHELL,WLAN,wl*"); }));
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray &l) {
        return keyword(l) == "FXCTL" && entries(l).size() == 7;
    }));
    for (const QByteArray &line : lines)
        QVERIFY2(checksumValid(line), line.constData());
}

void SimulatorTest::tcpRefuseAndClose()
{
    const quint16 port = SimFixture::free_tcp_port();
    // The first connection falls within --refuse-for and is refused. LISTEN marks when connections
    // are accepted again, and --close-after then makes the simulator drop the accepted connection.
    startSimulator({"--link", "tcp", "--tcp-port", QString::number(port), "--refuse-for", "0.5",
                    "--close-after", "0.3"});
    QVERIFY(!waitForLine("READY").isEmpty());

    QTcpSocket program;
    program.connectToHost(deviceAddress, port);
    QVERIFY(!program.waitForConnected(3000));
    QCOMPARE(program.error(), QAbstractSocket::ConnectionRefusedError);

    QVERIFY(!waitForLine("LISTEN").isEmpty());
    program.connectToHost(deviceAddress, port);
    QVERIFY(program.waitForConnected(3000));
    QVERIFY(program.waitForDisconnected(3000));
    QVERIFY(!waitForLine("DISCONNECTED").isEmpty());
}

void SimulatorTest::rawBytesExact_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("udp") << "udp";
    QTest::newRow("tcp") << "tcp";
    QTest::newRow("serial") << "serial";
}

void SimulatorTest::rawBytesExact()
{
    QFETCH(QString, link);
    // Noise, a NUL, a split sentence, a wrong sum, UBX bytes and an over-long line.
    QByteArray raw("xy\0z$GPTXT,MGSTC,REG", 20);
    raw += "ISTERED*09\r\n$GPTXT,MGSTC,REGISTERED*00\r\n\xB5\x62\x01\x40$GPGGA,,,,*7A\r\n";
    raw += "$GPTXT,EKF," + QByteArray(3000, 'A') + "*00\r\n";
    const QByteArray file = writeFile("raw.bin", raw);

    QUdpSocket receiver;
    const quint16 udpPort = freeUdpPort(receiver);
    const quint16 tcpPort = SimFixture::free_tcp_port();
    // --cycles 0 keeps generated records out, so the bytes received must match the file exactly.
    startSimulator({"--link", link, "--udp-port", QString::number(udpPort), "--tcp-port",
                    QString::number(tcpPort), "--cycles", "0", "--raw", file});
    QVERIFY(!waitForLine("READY").isEmpty());

    QByteArray received;
    if (link == QLatin1String("udp")) {
        const QList<QByteArray> datagrams = receiveDatagrams(receiver, 1);
        // Over UDP the whole file must arrive as one datagram.
        QCOMPARE(datagrams.size(), 1);
        received = datagrams.first();
    } else if (link == QLatin1String("tcp")) {
        QTcpSocket program;
        program.connectToHost(deviceAddress, tcpPort);
        QVERIFY(program.waitForConnected(3000));
        // TCP and serial read until at least the file's size has arrived; the QCOMPARE below then
        // rejects any extra or changed byte.
        QTRY_VERIFY_WITH_TIMEOUT((received += program.readAll()).size() >= raw.size(), 5000);
    } else {
        const QByteArray pty = waitForLine("PTY ");
        QVERIFY(!pty.isEmpty());
        // The PTY line gives the device path after its four-character prefix.
        QSerialPort line(QString::fromLocal8Bit(pty.mid(4)));
        QVERIFY(line.open(QIODevice::ReadOnly));
        QTRY_VERIFY_WITH_TIMEOUT((received += line.readAll()).size() >= raw.size(), 5000);
    }
    QCOMPARE(received, raw);
    // RAW reports how many bytes were sent.
    QVERIFY(!waitForLine("RAW " + QByteArray::number(raw.size())).isEmpty());
}

void SimulatorTest::datagramsFile()
{
    QUdpSocket receiver;
    const quint16 port = freeUdpPort(receiver);
    // Each file line becomes one datagram, and the empty line becomes an empty datagram. In the
    // third line the real CRLF at its end is dropped and the escapes are decoded: backslash-r and
    // backslash-n to CR and LF, x00 to NUL, xb5 to that byte, and a doubled backslash to one.
    const QByteArray file = writeFile("datagrams.txt", "$GPTXT,MGSTC,REG\n"
                                                       "\n"
                                                       "ISTERED*09\\r\\n\\x00\\xb5\\\\x\r\n");
    startSimulator({"--udp-port", QString::number(port), "--cycles", "0", "--chunk-gap", "5",
                    "--datagrams", file});
    // CHUNKS 3 counts the file's datagrams, and --chunk-gap spaces them apart.
    QVERIFY(!waitForLine("CHUNKS 3").isEmpty());
    const QList<QByteArray> datagrams = receiveDatagrams(receiver, 3);
    QCOMPARE(datagrams.size(), 3);
    QCOMPARE(datagrams.at(0), QByteArray("$GPTXT,MGSTC,REG"));
    QCOMPARE(datagrams.at(1), QByteArray());
    // 10 + 2 + 1 + 1 + 2 = 16 bytes; the explicit length keeps the NUL.
    QCOMPARE(datagrams.at(2), QByteArray("ISTERED*09\r\n\0\xb5\\x", 16));
}

void SimulatorTest::serialPseudoTerminal()
{
    QUdpSocket unused;
    const quint16 port = freeUdpPort(unused);
    startSimulator({"--link", "serial", "--udp-port", QString::number(port), "--rate", "100"});
    const QByteArray pty = waitForLine("PTY ");
    // The simulator opens a pseudo-terminal and prints its path under /dev/.
    QVERIFY(pty.startsWith("PTY /dev/"));
    QVERIFY(!waitForLine("READY").isEmpty());

    QSerialPort line(QString::fromLocal8Bit(pty.mid(4)));
    QVERIFY(line.open(QIODevice::ReadWrite));
    line.setBaudRate(38400);
    QByteArray stream;
    QTRY_VERIFY_WITH_TIMEOUT((stream += line.readAll()).contains("$GPTXT,MGSMIA,"), 5000);
    QVERIFY(!waitForLine("CONNECTED").isEmpty());

    // Commands come as datagrams; the reply travels on the line.
    QUdpSocket program;
    program.writeDatagram("SHELL: orientation", deviceAddress, port);
    QVERIFY(!waitForLine("CMD SHELL: orientation").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT((stream += line.readAll()).contains("$GPTXT,SHELL,orientation,"),
                             5000);

    // Whole sentences after the first line end, every one with a valid sum.
    const QList<QByteArray> lines = splitLines(stream.mid(stream.indexOf("\r\n") + 2));
    QVERIFY(lines.size() > 5);
    for (const QByteArray &l : lines)
        QVERIFY2(checksumValid(l), l.constData());
}

void SimulatorTest::silentAfter()
{
    QUdpSocket receiver;
    const quint16 port = freeUdpPort(receiver);
    startSimulator({"--udp-port", QString::number(port), "--rate", "50", "--silent-after", "0.3"});
    QVERIFY(!waitForLine("SILENT").isEmpty());
    // After SILENT, anything still in flight is drained for 100 ms; then 300 ms must pass without
    // any datagram.
    receiveDatagrams(receiver, 100000, 100);
    QVERIFY(receiveDatagrams(receiver, 1, 300).isEmpty());

    // Replies still come while the cycle is silent.
    QUdpSocket program;
    program.writeDatagram("FXCTL:ekfsettings", deviceAddress, port);
    const QList<QByteArray> reply = receiveDatagrams(receiver, 1);
    QCOMPARE(reply.size(), 1);
    QVERIFY(reply.first().startsWith("$GPTXT,FXCTL, EKF enabled: yes*"));
}

void SimulatorTest::controlCommands()
{
    QUdpSocket receiver;
    const quint16 port = freeUdpPort(receiver);
    const QByteArray values = writeFile("values.txt", "cycle=ROAMING,MGSMIA\n");
    startSimulator({"--udp-port", QString::number(port), "--rate", "100", "--values", values,
                    "--reboot-for", "1"});
    QVERIFY(!waitForLine("READY").isEmpty());
    QUdpSocket program;
    // Reads datagrams up to the first that starts with `prefix`; what came
    // before it is dropped, what came after it is kept for the next call.
    QList<QByteArray> pending;
    const auto until = [&](const QByteArray &prefix) {
        // At most 100 datagrams are examined; an empty result means none arrived within 2 s or the
        // limit was reached.
        for (int i = 0; i < 100; ++i) {
            if (pending.isEmpty())
                pending = receiveDatagrams(receiver, 1, 2000);
            if (pending.isEmpty())
                return QByteArray();
            const QByteArray datagram = pending.takeFirst();
            if (datagram.startsWith(prefix))
                return datagram;
        }
        return QByteArray();
    };

    program.writeDatagram("FXCTL:out_on", deviceAddress, port);
    QVERIFY(!until("$GPTXT,FXCTL,output on*").isEmpty());
    program.writeDatagram("FXCTL:out_off", deviceAddress, port);
    QVERIFY(!until("$GPTXT,FXCTL,output off*").isEmpty());

    // The roaming switch is answered, and the following status records
    // report the new state.
    QVERIFY(entries(until("$GPTXT,ROAMING,")).value(2) == "disabled");
    program.writeDatagram("SHELL: roaming enable", deviceAddress, port);
    QVERIFY(!until("$GPTXT,SHELL,ROAMING,enabled*").isEmpty());
    // until skips past the reply and finds the next ROAMING record, which must already show the
    // new state.
    QCOMPARE(entries(until("$GPTXT,ROAMING,")).value(2), QByteArray("enabled"));
    program.writeDatagram("SHELL: roaming disable", deviceAddress, port);
    QCOMPARE(entries(until("$GPTXT,ROAMING,")).value(2), QByteArray("disabled"));

    // A reboot: the notice, then neither cycles nor replies for a while.
    program.writeDatagram("SHELL: reboot", deviceAddress, port);
    QVERIFY(!until("$GPTXT,SHELL,REBOOT,").isEmpty());
    // The timer starts at the notice; the simulator was started with --reboot-for 1.
    QElapsedTimer quiet;
    quiet.start();
    QVERIFY(!waitForLine("REBOOTING").isEmpty());
    // A command sent during the reboot is still logged, yet it gets no answer: the next datagram,
    // at least 500 ms after the notice, is a ROAMING record and not an FXCTL reply.
    program.writeDatagram("FXCTL:gpi", deviceAddress, port);
    QVERIFY(!waitForLine("CMD FXCTL:gpi").isEmpty());
    // pending must be empty, so next cannot be a datagram that was read before the reboot.
    QVERIFY(pending.isEmpty());
    const QList<QByteArray> next = receiveDatagrams(receiver, 1, 5000);
    QVERIFY(!next.isEmpty());
    QVERIFY2(quiet.elapsed() >= 500, QByteArray::number(quiet.elapsed()));
    QVERIFY2(next.first().startsWith("$GPTXT,ROAMING,"), next.first().constData());
    QVERIFY(!waitForLine("REBOOTED").isEmpty());
}

// With `gap`, status records fall between the lines of a WLAN reply, but
// never between a line and the CONT records that carry its rest.
void SimulatorTest::wlanGapFallsBetweenReplyLines()
{
    QUdpSocket receiver;
    const quint16 port = freeUdpPort(receiver);
    const QByteArray values = writeFile("values.txt", "cycle=MGSMIA\n");
    // The SSID is long enough that its reply line needs a CONT record to carry the rest.
    const QByteArray longSsid = "Werkstatt Halle Nord Ebene 2 A";
    // The wlan file names an interface and two networks, each with signal, flags and SSID, and a
    // gap line.
    const QByteArray wlan = writeFile("wlan.txt", "interface\twlan0\n"
                                                  "network\t-52\t[WPA2-PSK-CCMP][ESS]\t" +
                                                      longSsid +
                                                      "\nnetwork\t-67\t[ESS]\tDepot\n"
                                                      "gap\t300\n");
    startSimulator(
        {"--udp-port", QString::number(port), "--rate", "20", "--values", values, "--wlan", wlan});
    QVERIFY(!waitForLine("READY").isEmpty());
    QUdpSocket program;
    program.writeDatagram("SHELL: wlan scan wlan0", deviceAddress, port);

    // The header, the long line with its CONT record, the short line.
    const auto replyText = [](const QByteArray &datagram) -> std::optional<QByteArray> {
        const QList<QByteArray> e = entries(datagram);
        if (e.value(1) == "SHELL" && e.value(2) == "WLAN")
            return e.mid(3).join(',');
        if (e.value(1) == "CONT")
            return e.mid(2).join(',');
        return std::nullopt;
    };
    QList<QByteArray> stream;
    QList<QByteArray> reply;
    QDeadlineTimer deadline(5000);
    // Four pieces are awaited: the header, the long line, its CONT record and the short line.
    while (reply.size() < 4 && !deadline.hasExpired()) {
        for (const QByteArray &datagram : receiveDatagrams(receiver, 1, 100)) {
            stream << datagram;
            if (const std::optional<QByteArray> text = replyText(datagram))
                reply << *text;
        }
    }
    QCOMPARE(reply.size(), 4);
    // The long line and its CONT rest join into one line; the first two fields come from the
    // simulator, not from the file.
    QCOMPARE(reply.at(1) + reply.at(2),
             "00:1a:2b:3c:4d:50 2437 -52 [WPA2-PSK-CCMP][ESS] " + longSsid);

    // H header, L line, C its CONT record, s status records.
    QByteArray shape;
    // Each run of status records collapses into one s, and status records before the header are
    // not recorded.
    for (const QByteArray &datagram : std::as_const(stream)) {
        const std::optional<QByteArray> text = replyText(datagram);
        if (!text) {
            if (!shape.isEmpty() && !shape.endsWith('s'))
                shape += 's';
        } else if (entries(datagram).value(1) == "CONT") {
            shape += 'C';
        } else {
            shape += text->startsWith("bssid") ? 'H' : 'L';
        }
    }
    // Only the start is checked, since status records may follow the last line.
    QVERIFY2(shape.startsWith("HsLCsL"), shape.constData());
}

void SimulatorTest::endsWhenStdinCloses()
{
    QUdpSocket unused;
    const quint16 port = freeUdpPort(unused);
    startSimulator({"--udp-port", QString::number(port), "--exit-on-stdin-close"});
    QVERIFY(!waitForLine("READY").isEmpty());
    // Closing the write channel closes the simulator's stdin; with --exit-on-stdin-close it must
    // end by itself with code 0, so cleanup finds it no longer running.
    sim->closeWriteChannel();
    QVERIFY(sim->waitForFinished(3000));
    QCOMPARE(sim->exitCode(), 0);
}

// These tests use no widgets, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(SimulatorTest)
#include "tst_simulator.moc"
