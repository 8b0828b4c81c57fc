/*
 * Lets the user pick a UDP, TCP or serial link and its settings. Each call of choose here sets one
 * of the udp, tcp and serial flags, clears the other two and enables only that link's fields;
 * change_settings, change_config and checked_fields act on whichever flag is set. OK checks the
 * fields, emits the matching request and closes the dialog, while Save writes the chosen link's
 * keys to the configuration and leaves the dialog open. Choosing a link or editing a UDP or serial
 * field enables Save; set_data_input and a successful save disable it again.
 */
#include "dialog.h"

#include "configreader.h"

Dialog::Dialog(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    // clicked carries the checked state, so the select_ slots ignore a click that leaves a button
    // unchecked.
    connect(radioButtonUDP, &QRadioButton::clicked, this, &Dialog::select_udp);
    connect(radioButtonTCP, &QRadioButton::clicked, this, &Dialog::select_tcp);
    connect(radioButtonSerial, &QRadioButton::clicked, this, &Dialog::select_serial);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &Dialog::change_settings);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ButtonSave, &QPushButton::clicked, this, &Dialog::change_config);
    // Typing in the TCP fields does not enable saving; choosing the link does.
    connect(editUDPPort, &QLineEdit::textEdited, this, &Dialog::enableSave);
    connect(editUDPHost, &QLineEdit::textEdited, this, &Dialog::enableSave);
    // These also fire when the code fills or selects the boxes, not only on user choices.
    connect(BoxSerialPort, &QComboBox::currentIndexChanged, this, &Dialog::enableSave);
    connect(BoxBaudRate, &QComboBox::currentIndexChanged, this, &Dialog::enableSave);
    // No link counts as chosen until set_data_input or a radio button calls choose.
    serial = tcp = udp = false;
    config_works = true;
}

// Only the configured link's fields are filled; the others keep the form's.
void Dialog::set_data_input(const QString &input, const QString &host, int port_u,
                            const QString &host_tcp, int port_t, const QString &port_s,
                            const QString &baudrate, bool config)
{
    // config is kept for save_connection_settings in change_config.
    config_works = config;
    // The configured port and rate are kept so get_serports and get_baudrate can offer them.
    configured_port = port_s;
    configured_rate = baudrate;
    if (input == QLatin1String("udp")) {
        choose(true, false, false);
        radioButtonUDP->setChecked(true);
        editUDPHost->setText(host);
        // A port of 5000 goes into the field as the text 5000.
        editUDPPort->setText(QString::number(port_u));
    } else if (input == QLatin1String("tcp")) {
        choose(false, true, false);
        radioButtonTCP->setChecked(true);
        editTCPIP->setText(host_tcp);
        editTCPPort->setText(QString::number(port_t));
    } else if (input == QLatin1String("serial")) {
        choose(false, false, true);
        radioButtonSerial->setChecked(true);
        get_serports();
        const int port = BoxSerialPort->findText(port_s);
        // findText gives -1 for a port not in the list, and the box then keeps its current choice.
        if (port >= 0)
            BoxSerialPort->setCurrentIndex(port);
        get_baudrate();
        const int rate = BoxBaudRate->findText(baudrate);
        if (rate >= 0)
            BoxBaudRate->setCurrentIndex(rate);
    }
    // Disabled last, because filling and selecting the combo boxes above fires
    // currentIndexChanged, which enables it.
    ButtonSave->setEnabled(false);
}

void Dialog::enableSave()
{
    ButtonSave->setEnabled(true);
}

void Dialog::select_serial(bool b)
{
    if (!b)
        return;
    // Save is enabled before the port and rate lists are filled.
    ButtonSave->setEnabled(true);
    choose(false, false, true);
    get_serports();
    get_baudrate();
}

void Dialog::select_udp(bool b)
{
    if (!b)
        return;
    ButtonSave->setEnabled(true);
    choose(true, false, false);
}

void Dialog::select_tcp(bool b)
{
    if (!b)
        return;
    ButtonSave->setEnabled(true);
    choose(false, true, false);
}

void Dialog::change_settings()
{
    // Invalid fields stop here: the dialog stays open and nothing is emitted.
    if (!check_connection_fields(this, checked_fields()))
        return;
    // toInt with base 10 gives 0 for text that is not a decimal number.
    if (udp)
        emit request_udp_change(QStringLiteral("udp"), field_text(editUDPHost),
                                field_text(editUDPPort).toInt(nullptr, 10));
    else if (tcp)
        emit request_tcp_change(QStringLiteral("tcp"), field_text(editTCPIP),
                                field_text(editTCPPort).toInt(nullptr, 10));
    else if (serial)
        emit request_serial_change(QStringLiteral("serial"), BoxSerialPort->currentText(),
                                   BoxBaudRate->currentText());
    // With no flag set nothing is emitted, yet the dialog still closes.
    accept();
}

void Dialog::change_config()
{
    // With no link chosen the list stays empty and is passed on empty.
    QList<ConfigChange> changes;
    if (udp)
        set_udp_values(changes);
    else if (tcp)
        set_tcp_values(changes);
    else if (serial)
        set_serial_values(changes);
    // Save stays enabled when saving fails, so the user can try again.
    if (save_connection_settings(this, config_works, PelzanoConfigHeader, checked_fields(),
                                 changes))
        ButtonSave->setEnabled(false);
}

void Dialog::enable_udp(bool b)
{
    // The list type is spelled out because labels and line edits differ in type, so one element
    // type could not be deduced.
    for (QWidget *widget :
         std::initializer_list<QWidget *>{label_2, label_3, editUDPHost, editUDPPort})
        widget->setEnabled(b);
}

void Dialog::enable_tcp(bool b)
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{label_6, label_7, editTCPIP, editTCPPort})
        widget->setEnabled(b);
}

void Dialog::enable_serport(bool b)
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{label_4, label_5, BoxSerialPort, BoxBaudRate})
        widget->setEnabled(b);
}

void Dialog::get_serports()
{
    // port_info keeps what add_serial_ports returns for this fill of the box.
    port_info = add_serial_ports(BoxSerialPort, configured_port);
}

void Dialog::get_baudrate()
{
    BoxBaudRate->addItems(baud_rate_choices(configured_rate));
}

// Saving never writes the device address for UDP or serial: it belongs to
// the TCP link.
void Dialog::set_udp_values(QList<ConfigChange> &changes)
{
    // Each change pairs a configuration key with its new text; data_input names the link chosen.
    changes << ConfigChange{QStringLiteral("data_input"), QStringLiteral("udp")}
            << ConfigChange{QStringLiteral("udp_ip"), field_text(editUDPHost)}
            << ConfigChange{QStringLiteral("udp_port"), field_text(editUDPPort)};
}

void Dialog::set_tcp_values(QList<ConfigChange> &changes)
{
    changes << ConfigChange{QStringLiteral("data_input"), QStringLiteral("tcp")}
            << ConfigChange{QStringLiteral("device_ip"), field_text(editTCPIP)}
            << ConfigChange{QStringLiteral("tcp_port"), field_text(editTCPPort)};
}

void Dialog::set_serial_values(QList<ConfigChange> &changes)
{
    changes << ConfigChange{QStringLiteral("data_input"), QStringLiteral("serial")}
            << ConfigChange{QStringLiteral("serial_port"), BoxSerialPort->currentText()}
            << ConfigChange{QStringLiteral("baud_rate"), BoxBaudRate->currentText()};
}

QList<ConnectionField> Dialog::checked_fields() const
{
    if (udp)
        return {{editUDPHost, "UDP Host", true}, {editUDPPort, "UDP Port", false}};
    if (tcp)
        return {{editTCPIP, "IP-Adresse", true}, {editTCPPort, "TCP Port", false}};
    // Serial has no typed fields, so its list is empty and check_connection_fields gets nothing to
    // check.
    return {};
}

void Dialog::choose(bool to_udp, bool to_tcp, bool to_serial)
{
    enable_udp(to_udp);
    enable_tcp(to_tcp);
    enable_serport(to_serial);
    // The flags change after the fields, and together they decide which branch change_settings and
    // change_config take.
    udp = to_udp;
    tcp = to_tcp;
    serial = to_serial;
}
