#include "kestrova.h"

#include "statuslog.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QUdpSocket>

namespace {
const QString log_name = QStringLiteral("Kestrova_log.txt");
}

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
    QString error;
    if (!appendLogRecord(log_name, line, cfg.logsize, &error)) {
        failed(error);
        return;
    }
    if (!line.isEmpty())
        log_failed = false;
}

void kestrova::start_demo(bool d)
{
    if (record) {
        actionDemo->setChecked(false);
        message_box(QMessageBox::Critical, tr("Fehler"),
                    tr("Demo Modus kann nicht ausgeführt werden\nwährend Daten aufgezeichnet "
                       "werden"));
        return;
    }

    const auto open_configured_link = [this] {
        if (cfg.data_input == QLatin1String("udp"))
            udp_connect();
        if (cfg.data_input == QLatin1String("tcp"))
            tcp_connect();
        if (cfg.data_input == QLatin1String("serial"))
            open();
    };
    // A failed start or restart leaves demo mode altogether; the links come
    // back only if this run had closed them.
    const auto fail = [this, &open_configured_link](const QString &text) {
        demo = false;
        actionDemo->setChecked(false);
        label_demo->setText(QString());
        timer_demo->stop();
        clear_stream();
        if (demo_links_closed) {
            demo_links_closed = false;
            clear_display();
            open_configured_link();
        }
        message_box(QMessageBox::Critical, tr("Fehler"), text);
    };

    demo = d;
    up_new = down_new = 0;
    set_data_rate(QStringLiteral("0"), QStringLiteral("0"));
    // Sentences of the link must not mix with the played ones, nor the
    // other way round.
    clear_stream();

    if (d) {
        write_debug_window(tr("Demo Modus: Daten kommen aus der Log Datei"));
        label_demo->setStyleSheet(QStringLiteral("QLabel {color : red; }"));
        label_demo->setText(tr("* Demo Modus *"));

        QFile file(log_name);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            write_debug_window(tr("Fehler: Demo Modus kann nicht ausgeführt werden"));
            fail(tr("Log-Datei konnte nicht geöffnet werden \n Demo wird nicht ausgeführt"));
            return;
        }
        const QStringList blocks = logBlocks(file.readAll());
        file.close();
        if (blocks.isEmpty()) {
            fail(tr("Leere Log-Datei"));
            return;
        }
        demo_data = blocks;

        close_links();
        demo_links_closed = true;
        clear_display();

        split_lines(demo_data.takeFirst());
        timer_demo->start(cfg.demo_rate);
    } else {
        timer_demo->stop();
        label_demo->setText(QString());
        clear_display();
        demo_links_closed = false;
        open_configured_link();
    }
}

void kestrova::run_demo()
{
    if (!demo)
        return;
    if (demo_data.isEmpty()) {
        // The file is read again and played from its first block.
        start_demo(demo);
        return;
    }
    split_lines(demo_data.takeFirst());
}

void kestrova::demo_polling()
{
    if (!demo)
        return;
    if (demo_data.isEmpty()) {
        start_demo(true);
        return;
    }
    split_lines(demo_data.takeFirst());
}

void kestrova::split_lines(const QString &lines)
{
    for (QString piece : logBlockPieces(lines))
        queue_msg(piece);
}
