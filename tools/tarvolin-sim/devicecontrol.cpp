/*
 * Models the device's mounting position, gyro calibration and dead-reckoning switch on top of the
 * status cycle. Values come in from the values file through setValue, and valuesText prints them
 * back in the same key=value form. handle answers the commands it knows by building sentences and
 * emitting them through replies. The gyro command answers at once and schedules finishGyro after
 * gyroDelayMs, and finishGyro reads gyroResult and actual only at that later moment. followState
 * keeps the cycle's EKF record in step with the dead-reckoning state and does nothing until attach
 * has given it a cycle.
 */
#include "devicecontrol.h"

#include "sentence.h"
#include "statuscycle.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

namespace TarvolinSim {

namespace {

// The status-cycle record that followState switches between its configured lines and the
// zero-temperature form.
const QString ekfLinesKey = QStringLiteral("EKF.2");

bool isPosition(const QString &text)
{
    // Only a single digit from 1 to 4 counts as a position, so texts such as "no valid position"
    // fail here and finishGyro reports a calibration error.
    static const QRegularExpression code(QStringLiteral("^[1-4]$"));
    return code.match(text).hasMatch();
}

// The EKF unit reports a temperature of 0 while dead reckoning is off.
QString coldLines(const QString &lines)
{
    // Entries of a record are joined by '|', and each entry that mentions Temperature is replaced
    // whole: "A|Temperature: 41.5 C" becomes "A|Temperature: 0.00 C", while other entries pass
    // unchanged.
    QStringList result = lines.split(u'|');
    for (QString &line : result) {
        if (line.contains(QLatin1String("Temperature")))
            line = QStringLiteral("Temperature: 0.00 C");
    }
    return result.join(u'|');
}

} // namespace

bool DeviceControl::setValue(const QString &key, const QString &value)
{
    // Surrounding whitespace from the values file is dropped before any comparison or store.
    const QString v = value.trimmed();
    // Orientation texts are stored without checks, so any wording can be reported by the
    // orientation request.
    if (key == QLatin1String("orientation.calibrated")) {
        calibrated = v;
    } else if (key == QLatin1String("orientation.actual")) {
        actual = v;
    } else if (key == QLatin1String("gyro.delay")) {
        bool ok = false;
        // The parsed number is stored before the check, so "-5" is stored and the call still
        // returns false; unparsable text stores 0.
        gyroDelayMs = v.toInt(&ok);
        return ok && gyroDelayMs >= 0;
    } else if (key == QLatin1String("gyro.result")) {
        if (v != QLatin1String("auto") && v != QLatin1String("error") && v != QLatin1String("v2"))
            return false;
        gyroResult = v;
    } else if (key == QLatin1String("dr.state")) {
        if (v == QLatin1String("on"))
            ekf = Ekf::On;
        else if (v == QLatin1String("off"))
            ekf = Ekf::Off;
        else if (v == QLatin1String("none"))
            ekf = Ekf::Missing;
        else
            return false;
        // A change made after attach reaches the cycle at once; a change made before attach is
        // applied by attach.
        followState();
    } else {
        // Unknown keys return false, so the caller can tell them apart from accepted ones.
        return false;
    }
    return true;
}

// The keys printed here are exactly the ones setValue accepts, so the text can be fed back as a
// values file.
QByteArray DeviceControl::valuesText() const
{
    QByteArray text = "# Mounting position (\"SHELL: orientation\"): 1 to 4, \"no valid "
                      "position\" or \"no acceleration sensor\".\n";
    text += "orientation.calibrated=" + calibrated.toLatin1() + '\n';
    text += "orientation.actual=" + actual.toLatin1() + '\n';
    text += "# \"SHELL: gyro\": the result comes gyro.delay ms after the start; auto stores "
            "the actual\n# position (calibration error without one), error and v2 refuse.\n";
    text += "gyro.delay=" + QByteArray::number(gyroDelayMs) + '\n';
    text += "gyro.result=" + gyroResult.toLatin1() + '\n';
    text += "# Dead reckoning: on, off (EKF temperature 0) or none (no EKF settings).\n";
    // Maps the state back to the same words that dr.state accepts.
    const char *state = ekf == Ekf::On ? "on" : ekf == Ekf::Off ? "off" : "none";
    text += QByteArray("dr.state=") + state + '\n';
    return text;
}

void DeviceControl::attach(StatusCycle *statusCycle)
{
    cycle = statusCycle;
    // Applies the current state at once: if dr.state was already off or none, the cycle's EKF
    // lines are saved and cooled here.
    followState();
}

bool DeviceControl::handle(const QByteArray &command)
{
    // Calibrated comes first, then actual; with the defaults the reply is
    // "$GPTXT,SHELL,orientation,2,2".
    if (command == "SHELL: orientation") {
        send({"$GPTXT,SHELL,orientation," + calibrated.toLatin1() + ',' + actual.toLatin1()});
        return true;
    }
    if (command == "FXCTL:ekfsettings") {
        if (ekf == Ekf::Missing)
            send({"$GPTXT,FXCTL,No EKF settings available"});
        else
            send({ekf == Ekf::On ? "$GPTXT,FXCTL, EKF enabled: yes"
                                 : "$GPTXT,FXCTL, EKF enabled: no"});
        return true;
    }
    // Only the missing-settings case is answered here; otherwise the state changes and false lets
    // the reply table supply the wording.
    if (command == "FXCTL:ekfenable" || command == "FXCTL:ekfdisable") {
        if (ekf == Ekf::Missing) {
            send({"$GPTXT,FXCTL,No EKF settings available"});
            return true;
        }
        ekf = command == "FXCTL:ekfenable" ? Ekf::On : Ekf::Off;
        followState();
        return false;
    }
    if (command == "SHELL: gyro") {
        send({"$GPTXT,SHELL,GYRO,gyro calibration started, vehicle must not move"});
        // The timer uses this object as context, so no finish runs after it is destroyed; repeated
        // gyro commands each schedule their own finish.
        QTimer::singleShot(gyroDelayMs, this, &DeviceControl::finishGyro);
        return true;
    }
    return false;
}

void DeviceControl::send(const QList<QByteArray> &texts)
{
    // Every text is wrapped by makeSentence, and the whole list is emitted at once so a link can
    // send a multi-line reply together.
    QList<QByteArray> sentences;
    for (const QByteArray &text : texts)
        sentences << makeSentence(text);
    emit replies(sentences);
}

void DeviceControl::finishGyro()
{
    if (gyroResult == QLatin1String("v2")) {
        send({"$GPTXT,SHELL,GYRO,v2: no gyrocontrol"});
    } else if (gyroResult == QLatin1String("error") || !isPosition(actual)) {
        send({"$GPTXT,SHELL,GYRO,calibration error"});
    } else {
        // Only a successful run copies actual into calibrated, so the next orientation request
        // shows both equal.
        calibrated = actual;
        send({"$GPTXT,SHELL,GYRO,calibration done: position " + actual.toLatin1(),
              "$GPTXT,SHELL,GYRO,GPS configuration saved"});
    }
}

void DeviceControl::followState()
{
    if (!cycle)
        return;
    const bool on = ekf == Ekf::On;
    // cold says whether the cycle now holds the cooled lines; returning when it already matches
    // keeps a second off or none from saving cooled lines over warmEkfLines. Missing counts as not
    // on, so it cools like off.
    if (on == !cold)
        return;
    if (on) {
        cycle->setValue(ekfLinesKey, warmEkfLines);
    } else {
        // The configured lines are saved before they are replaced, so switching back on restores
        // them exactly.
        warmEkfLines = cycle->value(ekfLinesKey);
        cycle->setValue(ekfLinesKey, coldLines(warmEkfLines));
    }
    cold = !on;
}

} // namespace TarvolinSim
