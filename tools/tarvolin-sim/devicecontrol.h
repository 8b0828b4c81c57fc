#ifndef DEVICECONTROL_H
#define DEVICECONTROL_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace TarvolinSim {

class StatusCycle;

// The device's dead reckoning and mounting position, as far as the
// orientation request, the gyro calibration and the dead-reckoning switch
// read and change them. Set through the values file (see valuesText).
class DeviceControl : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the keys of this model ("orientation.*", "gyro.*", "dr.*").
    bool setValue(const QString &key, const QString &value);
    QByteArray valuesText() const;

    // The EKF records of `cycle` follow the state from now on.
    void attach(StatusCycle *cycle);

    // Answers the commands this model knows; the replies leave through
    // `replies`, at once or later. For other commands, and for the switch
    // commands whose wording the reply table holds, it returns false.
    bool handle(const QByteArray &command);

signals:
    void replies(const QList<QByteArray> &sentences);

private:
    enum class Ekf
    {
        On,
        Off,
        Missing
    };

    void send(const QList<QByteArray> &texts);
    void finishGyro();
    void followState();

    StatusCycle *cycle = nullptr;
    Ekf ekf = Ekf::On;
    QString calibrated = QStringLiteral("2");
    QString actual = QStringLiteral("2");
    int gyroDelayMs = 3000;
    QString gyroResult = QStringLiteral("auto");
    // The cycle sends the EKF lines with temperature 0; these are the lines
    // as configured.
    bool cold = false;
    QString warmEkfLines;
};

} // namespace TarvolinSim

#endif
