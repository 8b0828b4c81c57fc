#ifndef DIALOG_H
#define DIALOG_H

#include "connectionform.h"
#include "ui_dialog.h"

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QSerialPortInfo>
#include <QStringList>

#include <functional>

class QLineEdit;

// Asks the dialog to pop up the whole completion list of a cleared field;
// posted, so that the line edit has finished its own handling first.
class CompleteEvent : public QEvent
{
public:
    static constexpr QEvent::Type CompleteType = QEvent::User;

    explicit CompleteEvent(QLineEdit *edit) : QEvent(CompleteType), lineEdit(edit) {}

    QPointer<QLineEdit> lineEdit;
};

// The connection options: which link, its address, port or serial settings.
// OK hands them to the main window through the request signals; "Änderungen
// speichern" writes them into the program's section of config.txt.
class Dialog : public QDialog, public Ui_Dialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget *parent = nullptr);

    void set_data_input(const QString &input, const QString &host, int port_u,
                        const QString &host_tcp, int port_t, const QString &port_s,
                        const QString &baudrate, bool config);
    void set_history_lists(const QStringList &list_ip, const QStringList &list_udp,
                           const QStringList &list_udp_port, const QStringList &list_tcp_port,
                           int history_max);

    QList<QSerialPortInfo> port_info;
    bool udp = false;
    bool tcp = false;
    bool serial = false;
    bool config_works = true;
    QStringList list_ip;
    QStringList list_udp;
    QStringList list_udp_port;
    QStringList list_tcp_port;
    int history_max = 0;
    // The port and rate the configuration names; offered even when they are
    // not enumerated or not in the table, so that OK never switches to
    // another port or rate unnoticed.
    QString configured_port;
    QString configured_rate;

    // Seam for tests: when set, it stands for the system's enumeration.
    static std::function<QList<SerialPortName>()> &enumerated_ports;

signals:
    void request_udp_change(const QString &devip, const QString &input, const QString &host,
                            int port, const QStringList &list_ip, const QStringList &list_udp,
                            const QStringList &list_udp_port);
    void request_tcp_change(const QString &input, const QString &host_tcp, int port_t,
                            const QStringList &list_ip, const QStringList &list_tcp_port);
    void request_serial_change(const QString &devip, const QString &input, const QString &port_s,
                               const QString &baudrate);

public slots:
    void enableSave();
    void select_serial(bool b);
    void select_udp(bool b);
    void select_tcp(bool b);
    void change_settings();
    void change_config();
    void lineEdit_textChanged(const QString &text);

protected:
    void customEvent(QEvent *event) override;

private:
    void enable_udp(bool b);
    void enable_tcp(bool b);
    void enable_serport(bool b);
    void get_serports();
    void get_baudrate();
    QStringList add_to_history(const QString &entry, QStringList list);
    void set_udp_values(QList<ConfigChange> &changes);
    void set_tcp_values(QList<ConfigChange> &changes);
    void set_serial_values(QList<ConfigChange> &changes);
    // The fields of the selected link that must hold an address or a port.
    QList<ConnectionField> checked_fields() const;
};

#endif
