#include "kestrova.h"

#include "statuslog.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QUdpSocket>

const QString kestrova::log_name = QStringLiteral("Kestrova_log.txt");

void kestrova::log_file(bool r)
{
    if (demo) {
        actionSpeichern->setChecked(false);
        message_box(QMessageBox::Critical, tr("Fehler"),
                    tr("Demo Modus \nDaten können nicht gespeichert werden"));
        return;
    }
    record = r;
    // The recording dot sits in this corner.
    repaint(0, 0, 50, 50);
}

void kestrova::write_log_file(const QString &msg)
{
    // The failure is shown once, and again only after a write has worked in
    // between.
    const auto failed = [this](const QString &reason) {
        if (log_failed)
            return;
        log_failed = true;
        write_debug_window(tr("Fehler: Log-Datei kann nicht geschrieben werden (%1)").arg(reason));
        status_box(QStringLiteral("log"), QMessageBox::Critical, tr("Fehler"),
                   tr("Log-Datei kann nicht geschrieben werden"));
    };

    const QByteArray line = kestrovaLogRecord(QDateTime::currentDateTime(), msg);
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text;
    QFile file(log_name);
    if (!file.open(mode)) {
        failed(file.errorString());
        return;
    }
    if (file.size() > cfg.logsize) {
        // The oldest records stay; the trimmed file replaces the log whole.
        file.close();
        QString error;
        if (!trimLogFile(log_name, cfg.logsize / 2, &error)) {
            failed(error);
            return;
        }
        if (!file.open(mode)) {
            failed(file.errorString());
            return;
        }
    }
    if (line.isEmpty())
        return;
    if (file.write(line) != line.size() || !file.flush()) {
        failed(file.errorString());
        return;
    }
    file.close();
    log_failed = false;
}

void kestrova::start_demo(bool d)
{
    demo_playback.start_demo(d);
}

void kestrova::run_demo()
{
    demo_playback.play_next();
}

void kestrova::demo_polling()
{
    demo_playback.play_next();
}

void kestrova::open_configured_link()
{
    if (cfg.data_input == QLatin1String("udp"))
        udp_connect();
    if (cfg.data_input == QLatin1String("tcp"))
        tcp_connect();
    if (cfg.data_input == QLatin1String("serial"))
        open();
}

void kestrova::split_lines(const QString &lines)
{
    for (QString piece : logBlockPieces(lines))
        queue_msg(piece);
}
