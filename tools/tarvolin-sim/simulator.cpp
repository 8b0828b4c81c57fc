/*
 * Runs one simulated device: it opens the chosen link, sends the status cycle on a timer, sends
 * optional raw bytes and chunks on the first opening, and answers commands. Each command is logged
 * in masked form and printed, then answered by the WLAN model, the device control or the reply
 * table, with lines loaded from a reply file taking precedence over both models. The Simulator
 * works on its own copies of the options, cycle and reply table. Progress lines such as CMD,
 * SILENT or REBOOTED go to standard output through printLine.
 */
#include "simulator.h"

#include "devicecontrol.h"
#include "links.h"
#include "wlanmodel.h"
#include "wlanreplies.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>

namespace TarvolinSim {

void printLine(const QByteArray &line)
{
    // fwrite with an explicit size keeps any zero bytes of the line.
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

Simulator::Simulator(const SimulatorOptions &options, const StatusCycle &cycle,
                     const ReplyTable &replies, QObject *parent)
    : QObject(parent), options(options), cycle(cycle), replies(replies),
      cycleTimer(new QTimer(this)), chunkTimer(new QTimer(this))
{
    cycleTimer->setInterval(options.rateMs);
    connect(cycleTimer, &QTimer::timeout, this, &Simulator::sendCycle);
    chunkTimer->setInterval(options.chunkGapMs);
    connect(chunkTimer, &QTimer::timeout, this, &Simulator::sendNextChunk);
}

void Simulator::setControl(DeviceControl *deviceControl)
{
    control = deviceControl;
    // The control is attached to this object's copy of the cycle, the one sendCycle sends from.
    control->attach(&cycle);
    connect(control, &DeviceControl::replies, this, &Simulator::sendReplies);
}

bool Simulator::start(QString *error)
{
    if (!options.commandLog.isEmpty()) {
        commandLog.setFileName(options.commandLog);
        if (!commandLog.open(QIODevice::WriteOnly | QIODevice::Append)) {
            *error = options.commandLog + QLatin1String(": ") + commandLog.errorString();
            return false;
        }
    }

    // Any other link name fails start before a link is created.
    if (options.link == QLatin1String("udp")) {
        link = new UdpLink(options.deviceIp, options.senderIp, options.programIp, options.udpPort,
                           this);
    } else if (options.link == QLatin1String("tcp")) {
        link = new TcpLink(options.deviceIp, options.tcpPort, options.refuseForMs,
                           options.closeAfterMs, this);
    } else if (options.link == QLatin1String("serial")) {
        link = new SerialLink(options.serialPath, options.baud, options.deviceIp, options.udpPort,
                              this);
    } else {
        *error = QStringLiteral("unknown link \"%1\" (udp, tcp or serial)").arg(options.link);
        return false;
    }
    connect(link, &DeviceLink::report, this, &printLine);
    connect(link, &DeviceLink::commandReceived, this, &Simulator::handleCommand);
    connect(link, &DeviceLink::opened, this, &Simulator::linkOpened);
    connect(link, &DeviceLink::failed, this, &Simulator::failed);
    if (!link->start(error))
        return false;

    if (!options.wlanModel.isEmpty()) {
        wlan = new WlanModel(this);
        if (!wlan->load(options.wlanModel, error))
            return false;
        connect(wlan, &WlanModel::send, this,
                [this](const QList<QByteArray> &sentences) { link->sendSentences(sentences); });
        connect(wlan, &WlanModel::report, this, &printLine);
    }

    if (options.resetPort > 0) {
        // Pelzano's reset arrives at a port of its own.
        resetSocket = new QUdpSocket(this);
        if (!resetSocket->bind(options.deviceIp, options.resetPort)) {
            *error = QStringLiteral("cannot bind reset port %1: %2")
                         .arg(options.resetPort)
                         .arg(resetSocket->errorString());
            return false;
        }
        // Each datagram on the reset port is handled as one command, like text from the link, so
        // it is logged and may be answered.
        connect(resetSocket, &QUdpSocket::readyRead, this, [this] {
            while (resetSocket->hasPendingDatagrams()) {
                const QNetworkDatagram datagram = resetSocket->receiveDatagram();
                if (!datagram.isValid())
                    break;
                handleCommand(datagram.data());
            }
        });
    }

    if (options.silentAfterMs >= 0) {
        // Nothing clears silent, so cycles stop for the rest of the run while commands are still
        // answered.
        QTimer::singleShot(options.silentAfterMs, this, [this] {
            silent = true;
            printLine("SILENT");
        });
    }
    // The timer runs while the link is closed; sendCycle checks isOpen on each tick.
    cycleTimer->start();
    // Queued, so that the caller can announce readiness first.
    if (link->isOpen())
        QTimer::singleShot(0, this, &Simulator::linkOpened);
    return true;
}

void Simulator::linkOpened()
{
    // Raw bytes and chunks go out only on the first opening; a later opening only restarts the
    // cycle.
    if (!rawSent) {
        rawSent = true;
        if (options.hasRaw) {
            link->send(options.raw);
            printLine("RAW " + QByteArray::number(options.raw.size()));
        }
        if (!options.chunks.isEmpty()) {
            // The first chunk goes out at once and the timer spaces the rest by chunkGapMs; a
            // single chunk never starts the timer.
            sendNextChunk();
            if (chunksSent < options.chunks.size())
                chunkTimer->start();
        }
    }
    // A new receiver gets a cycle at once rather than up to a period later.
    cycleTimer->start();
    sendCycle();
}

void Simulator::sendCycle()
{
    // Negative cycles means no limit; with cycles 0 nothing is sent and CYCLES is never printed.
    if (silent || rebooting || !link->isOpen() ||
        (options.cycles >= 0 && cyclesSent >= options.cycles))
        return;
    link->sendSentences(cycle.nextCycle());
    ++cyclesSent;
    // Example: with cycles 3 the third call prints CYCLES 3 and later calls stop at the guard
    // above.
    if (cyclesSent == options.cycles)
        printLine("CYCLES " + QByteArray::number(cyclesSent));
}

void Simulator::sendNextChunk()
{
    if (chunksSent < options.chunks.size())
        link->send(options.chunks.at(chunksSent++));
    if (chunksSent >= options.chunks.size()) {
        chunkTimer->stop();
        printLine("CHUNKS " + QByteArray::number(chunksSent));
    }
}

void Simulator::handleCommand(const QByteArray &command)
{
    // A key or password is the device's to know, not its log's.
    const QByteArray shown = masked_command(QString::fromLatin1(command)).toLatin1();
    if (commandLog.isOpen()) {
        commandLog.write(shown + '\n');
        commandLog.flush();
    }
    printLine("CMD " + shown);
    if (rebooting)
        return;
    // A line of --replies comes before the models: it plays a device that
    // fails or keeps silent, and the models' state stays as it was.
    const bool played = replies.fromFile(command);
    // A file line keeps the WLAN model and the control from seeing the command.
    if (!played && wlan && wlan->handle(command))
        return;

    // The roaming switch shows in the following ROAMING records.
    if (command == "SHELL: roaming enable")
        cycle.setValue(QStringLiteral("ROAMING.2"), QStringLiteral("enabled"));
    else if (command == "SHELL: roaming disable")
        cycle.setValue(QStringLiteral("ROAMING.2"), QStringLiteral("disabled"));

    // The table answers when the line was played from file, when no control is set, or when
    // control->handle returns false.
    if (played || !control || !control->handle(command))
        sendReplies(replies.reply(command));

    // A reboot: the notice goes out, then the device is quiet for a while.
    if (command == "SHELL: reboot") {
        rebooting = true;
        printLine("REBOOTING");
        // The quiet time begins after the reply delay, so the reboot notice, itself delayed by
        // replyDelayMs, still goes out. Example: 200 ms delay and 5000 ms reboot give REBOOTED
        // after 5200 ms, then one cycle at once rather than at the next tick.
        QTimer::singleShot(options.replyDelayMs + options.rebootForMs, this, [this] {
            rebooting = false;
            printLine("REBOOTED");
            sendCycle();
        });
    }
}

void Simulator::sendReplies(const QList<QByteArray> &sentences)
{
    if (sentences.isEmpty())
        return;
    if (options.replyDelayMs > 0)
        QTimer::singleShot(options.replyDelayMs, this,
                           [this, sentences] { link->sendSentences(sentences); });
    else
        link->sendSentences(sentences);
}

} // namespace TarvolinSim
