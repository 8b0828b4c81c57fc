#ifndef DIALOG_H
#define DIALOG_H

#include "connectionform.h"
#include "ui_dialog.h"

#include <QDialog>
#include <QList>
#include <QSerialPortInfo>

// The signal display's connection options: which link and that link's
// address, port or serial settings. OK hands them to the main window
// through the request signals; "Änderungen speichern" writes them into
// Pelzano's section of config.txt. The device address belongs to the TCP
// link alone.
class Dialog : public QDialog, public Ui_Dialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget *parent = nullptr);

    void set_data_input(const QString &input, const QString &host, int port_u,
                        const QString &host_tcp, int port_t, const QString &port_s,
                        const QString &baudrate, bool config);

    QList<QSerialPortInfo> port_info;
    bool udp = false;
    bool tcp = false;
    bool serial = false;
    bool config_works = true;
    // The port and rate the configuration names; offered even when they are
    // not enumerated or not in the table, so that OK never switches to
    // another port or rate unnoticed.
    QString configured_port;
    QString configured_rate;

signals:
    void request_udp_change(const QString &input, const QString &host, int port);
    void request_tcp_change(const QString &input, const QString &host_tcp, int port_t);
    void request_serial_change(const QString &input, const QString &port_s,
                               const QString &baudrate);

public slots:
    void enableSave();
    void select_serial(bool b);
    void select_udp(bool b);
    void select_tcp(bool b);
    void change_settings();
    void change_config();

private:
    void enable_udp(bool b);
    void enable_tcp(bool b);
    void enable_serport(bool b);
    void get_serports();
    void get_baudrate();
    void set_udp_values(QList<ConfigChange> &changes);
    void set_tcp_values(QList<ConfigChange> &changes);
    void set_serial_values(QList<ConfigChange> &changes);
    // The fields of the selected link that must hold an address or a port.
    QList<ConnectionField> checked_fields() const;
    // Switches to one link's group (the others disabled) and flag.
    void choose(bool to_udp, bool to_tcp, bool to_serial);
};

#endif
