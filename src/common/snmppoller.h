#ifndef SNMPPOLLER_H
#define SNMPPOLLER_H

#include "snmppoll.h"

#include <QObject>
#include <QProcess>

#include <optional>

class QTimer;

// Runs the external SNMP client for one poll at a time and reads the signal
// level out of its whole output once it has ended. A client that hangs is
// ended, so that polling goes on; one that cannot be started is reported
// once, until a client starts again.
class SnmpPoller : public QObject
{
    Q_OBJECT

public:
    explicit SnmpPoller(QObject *parent = nullptr);
    ~SnmpPoller() override;

    QProcess *process() const { return m_process; }
    // Ends a client that hangs.
    QTimer *timer() const { return m_timer; }

    // Starts `program` with `arguments` split at single blanks, unless a
    // client still runs (a slow client just lowers the rate). It may run for
    // twice `polling_rate` ms, at least `least` ms.
    void poll(const QString &program, const QString &arguments, int polling_rate, int least);

    // The output of the client that has just ended, when it holds a level
    // ("RX level"). What a client printed before it had to be ended may be
    // cut short and is not used.
    std::optional<QString> take_output();

signals:
    // A client has ended; its output is there to take.
    void finished();
    void debugLine(const QString &text);

private:
    void failed(QProcess::ProcessError error);
    void timed_out();

    QProcess *m_process;
    QTimer *m_timer;
    QString m_program;
    SnmpOutput m_output;
    bool m_timed_out = false;
    bool m_start_failed = false;
};

#endif
