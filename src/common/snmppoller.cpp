/*
 * Runs one external SNMP client process per poll, gathering its standard output as it arrives and
 * emitting finished when the process ends. A single-shot timer started with each poll kills a
 * client that overruns and marks the run as timed out, so take_output then yields nothing. A start
 * failure stops the timer and is reported once, until a later start succeeds. Callers call poll,
 * wait for finished, then call take_output.
 */
#include "snmppoller.h"

#include <QTimer>

SnmpPoller::SnmpPoller(QObject *parent)
    : QObject(parent), m_process(new QProcess), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnmpPoller::timed_out);
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            [this] { m_output.append(m_process->readAllStandardOutput()); });
    connect(m_process, &QProcess::finished, this, [this] {
        m_timer->stop();
        // Picks up any output not yet delivered by readyRead.
        m_output.append(m_process->readAllStandardOutput());
        emit finished();
    });
    // Re-arms the one-time start-failure report.
    connect(m_process, &QProcess::started, this, [this] { m_start_failed = false; });
    connect(m_process, &QProcess::errorOccurred, this, &SnmpPoller::failed);
}

SnmpPoller::~SnmpPoller()
{
    // Keeps the handlers from running while the client is killed during destruction.
    m_process->disconnect();
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
    // The process has no parent, so it is deleted here.
    delete m_process;
}

void SnmpPoller::poll(const QString &program, const QString &arguments, int polling_rate, int least)
{
    // A poll during a running client is skipped, not queued.
    if (m_process->state() != QProcess::NotRunning)
        return;
    m_output.clear();
    m_timed_out = false;
    m_program = program;
    m_process->start(program, snmpArgumentList(arguments), QIODevice::ReadWrite);
    m_timer->start(snmpClientTimeout(polling_rate, least));
}

std::optional<QString> SnmpPoller::take_output()
{
    const QString text = snmpOutputText(m_output.bytes());
    m_output.clear();
    // A killed client's output is dropped even when it holds a level.
    if (m_timed_out || !hasRxLevel(text))
        return std::nullopt;
    return text;
}

void SnmpPoller::failed(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    m_timer->stop();
    // Said once, not on every tick, until a client starts again.
    if (m_start_failed)
        return;
    m_start_failed = true;
    emit debugLine(tr("SNMP Client \"%1\" kann nicht gestartet werden: %2")
                       .arg(m_program, m_process->errorString()));
}

void SnmpPoller::timed_out()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_timed_out = true;
    emit debugLine(tr("SNMP Client \"%1\" antwortet nicht und wird nach %2 ms beendet")
                       .arg(m_program)
                       .arg(m_timer->interval()));
    // The next tick starts a new client once this one has ended.
    m_process->kill();
}
