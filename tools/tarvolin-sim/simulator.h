/*
 * Declares the options and the Simulator object that drives one simulated device from them.
 */
#ifndef SIMULATOR_H
#define SIMULATOR_H

#include "replytable.h"
#include "statuscycle.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;
class QUdpSocket;

namespace TarvolinSim {

class DeviceControl;
class DeviceLink;
class WlanModel;

// One line on standard output, flushed at once so that a test can wait for it.
void printLine(const QByteArray &line);

struct SimulatorOptions
{
    QString link = QStringLiteral("udp");
    QHostAddress deviceIp{QStringLiteral("127.0.0.2")};
    QHostAddress senderIp{QStringLiteral("127.0.0.2")};
    QHostAddress programIp{QStringLiteral("127.0.0.1")};
    quint16 udpPort = 13179;
    quint16 tcpPort = 13179;
    QString serialPath;
    qint32 baud = 38400;
    // 0 leaves the reset socket out; start binds it only for a positive port.
    quint16 resetPort = 0;
    int rateMs = 1000;
    // -1 removes the cycle limit; silentAfterMs at -1 never silences.
    int cycles = -1;
    int silentAfterMs = -1;
    int closeAfterMs = -1;
    int refuseForMs = -1;
    int rebootForMs = 5000;
    int replyDelayMs = 0;
    int chunkGapMs = 20;
    QString commandLog;
    QString wlanModel;
    // Tells no raw data apart from an empty raw block.
    bool hasRaw = false;
    QByteArray raw;
    // Sent one per chunkGapMs from the first opening of the link.
    QList<QByteArray> chunks;
};

class Simulator : public QObject
{
    Q_OBJECT

public:
    Simulator(const SimulatorOptions &options, const StatusCycle &cycle, const ReplyTable &replies,
              QObject *parent = nullptr);

    // The device's dead-reckoning and mounting-position model.
    void setControl(DeviceControl *deviceControl);
    bool start(QString *error);

signals:
    void failed(const QString &error);

private:
    void linkOpened();
    void sendCycle();
    void sendNextChunk();
    void handleCommand(const QByteArray &command);
    void sendReplies(const QList<QByteArray> &sentences);

    SimulatorOptions options;
    // Copied from the constructor argument; setControl attaches the control to this copy.
    StatusCycle cycle;
    ReplyTable replies;
    DeviceLink *link = nullptr;
    DeviceControl *control = nullptr;
    QUdpSocket *resetSocket = nullptr;
    WlanModel *wlan = nullptr;
    // Both timers are children of the Simulator and are deleted with it.
    QTimer *cycleTimer;
    QTimer *chunkTimer;
    QFile commandLog;
    int cyclesSent = 0;
    // Index of the next chunk to send.
    qsizetype chunksSent = 0;
    bool silent = false;
    bool rebooting = false;
    // Limits raw data and chunks to the first opening of the link.
    bool rawSent = false;
};

} // namespace TarvolinSim

#endif
