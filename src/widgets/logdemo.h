#ifndef LOGDEMO_H
#define LOGDEMO_H

#include "statuslog.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

// Recording the status log and playing it back in demo mode, as both
// programs do it. Playback cuts the log into blocks at its end-of-data
// markers, reading it as it goes; the first block plays at once and one more
// on each tick, and after the last one the file is read again from its start.
// A block is played in slices between turns of the event loop (a log without
// markers is one block as large as the file); a tick that comes while a block
// is still being played is its own, so blocks keep their order.
// The links are closed meanwhile. Recording and playback exclude each other.
// It works on the window's members of the same names (the record and demo
// flags, the blocks, the demo timer, the form's actions and label, the status
// road and the displays), so the window makes it a friend.
template <typename Window> class LogAndDemo
{
    Q_DECLARE_TR_FUNCTIONS(LogAndDemo)

public:
    LogAndDemo(Window *window, const QString &log_name) : w(window), m_log_name(log_name) {}

    void log_file(bool r);
    // Appends one record (nothing when it is empty), the log first cut to
    // half when it has grown past `limit` bytes.
    void write_log_file(const QByteArray &record, qint64 limit);
    void start_demo(bool d);
    // A tick of the demo timer or of the polling timer: the next block, or
    // the file again from its first block; nothing while a block is still
    // being played.
    void play_next();
    // Nothing more of the block being played is handed on (the links close,
    // the program ends); its rest waits for the demo's next tick.
    void hold_playback();

private:
    void play_block();
    void fail(const QString &text);
    void open_configured_link();

    Window *w;
    QString m_log_name;
    // A write failed and was reported; a successful write re-arms the report.
    bool m_log_failed = false;
    // This run has closed the links, so leaving it reopens them.
    bool m_links_closed = false;
};

template <typename Window> void LogAndDemo<Window>::log_file(bool r)
{
    if (w->demo) {
        w->actionSpeichern->setChecked(false);
        w->message_box(QMessageBox::Critical, tr("Fehler"),
                       tr("Demo Modus \nDaten können nicht gespeichert werden"));
        return;
    }
    w->record = r;
    // The recording dot sits in this corner.
    w->repaint(0, 0, 50, 50);
}

template <typename Window>
void LogAndDemo<Window>::write_log_file(const QByteArray &record, qint64 limit)
{
    QString error;
    if (appendLogRecord(m_log_name, record, limit, &error)) {
        if (!record.isEmpty())
            m_log_failed = false;
        return;
    }
    // Shown once, and again only after a write has worked in between.
    if (m_log_failed)
        return;
    m_log_failed = true;
    w->write_debug_window(tr("Fehler: Log-Datei kann nicht geschrieben werden (%1)").arg(error));
    w->status_box(QStringLiteral("log"), QMessageBox::Critical, tr("Fehler"),
                  tr("Log-Datei kann nicht geschrieben werden"));
}

template <typename Window> void LogAndDemo<Window>::start_demo(bool d)
{
    if (w->record) {
        w->actionDemo->setChecked(false);
        w->message_box(QMessageBox::Critical, tr("Fehler"),
                       tr("Demo Modus kann nicht ausgeführt werden\nwährend Daten aufgezeichnet "
                          "werden"));
        return;
    }

    w->up_new = w->down_new = 0;
    w->set_data_rate(QStringLiteral("0"), QStringLiteral("0"));
    // Sentences of the link must not mix with the played ones, nor the
    // other way round.
    w->clear_stream();

    if (!d) {
        w->demo = false;
        w->timer_demo->stop();
        w->demo_data.close();
        w->label_demo->setText(QString());
        w->clear_display();
        m_links_closed = false;
        open_configured_link();
        return;
    }

    w->write_debug_window(tr("Demo Modus: Daten kommen aus der Log Datei"));
    w->label_demo->setStyleSheet(QStringLiteral("QLabel {color : red; }"));
    w->label_demo->setText(tr("* Demo Modus *"));

    // The log is read a block at a time as it plays, never whole.
    if (!w->demo_data.open(m_log_name)) {
        w->write_debug_window(tr("Fehler: Demo Modus kann nicht ausgeführt werden"));
        fail(tr("Log-Datei konnte nicht geöffnet werden \n Demo wird nicht ausgeführt"));
        return;
    }
    if (w->demo_data.atEnd()) {
        fail(tr("Leere Log-Datei"));
        return;
    }

    // What the links still owe the device leaves before the demo holds
    // every command back.
    w->close_links();
    m_links_closed = true;
    w->demo = true;
    w->clear_display();

    play_block();
    w->timer_demo->start(w->cfg.demo_rate);
}

template <typename Window> void LogAndDemo<Window>::play_next()
{
    if (!w->demo || w->demo_data.isPlaying())
        return;
    if (w->demo_data.atEnd()) {
        start_demo(true);
        return;
    }
    play_block();
}

template <typename Window> void LogAndDemo<Window>::hold_playback()
{
    w->demo_data.stopPlaying();
}

template <typename Window> void LogAndDemo<Window>::play_block()
{
    w->demo_data.playBlock([this](const QString &part) { w->split_lines(part); });
}

// A failed start or restart leaves demo mode altogether; the links come back
// only if this run had closed them.
template <typename Window> void LogAndDemo<Window>::fail(const QString &text)
{
    w->demo = false;
    w->demo_data.close();
    w->actionDemo->setChecked(false);
    w->label_demo->setText(QString());
    w->timer_demo->stop();
    w->clear_stream();
    if (m_links_closed) {
        m_links_closed = false;
        w->clear_display();
        open_configured_link();
    }
    w->message_box(QMessageBox::Critical, tr("Fehler"), text);
}

template <typename Window> void LogAndDemo<Window>::open_configured_link()
{
    w->road.open_configured();
}

#endif
