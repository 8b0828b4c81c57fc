/*
 * Lets the user choose UDP, TCP or a serial port as the data input. Exactly one of the udp, tcp
 * and serial flags is set once set_data_input gets a known input or a radio button is clicked, and
 * every later step branches on that flag. OK validates the fields, adds the entries to the history
 * lists, emits the matching request signal and closes the dialog. Save writes the same values to
 * the configuration instead. Field edits re-enable Save, and each history list feeds the completer
 * of its field.
 */
#include "dialog.h"

#include "config.h"
#include "configreader.h"
#include "historylist.h"

#include <QCompleter>
#include <QCoreApplication>

// This is a reference, so assigning through it replaces serial_port_enumeration itself.
std::function<QList<SerialPortName>()> &Dialog::enumerated_ports = serial_port_enumeration;

Dialog::Dialog(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
    connect(radioButtonUDP, &QRadioButton::clicked, this, &Dialog::select_udp);
    connect(radioButtonTCP, &QRadioButton::clicked, this, &Dialog::select_tcp);
    connect(radioButtonSerial, &QRadioButton::clicked, this, &Dialog::select_serial);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &Dialog::change_settings);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ButtonSave, &QPushButton::clicked, this, &Dialog::change_config);
    // Cursor moves, which typing also causes, enable Save. For the combo boxes, an index change
    // does.
    for (QLineEdit *edit : {editTCPIP, editTCPPort, editUDPPort, editUDPHost})
        connect(edit, &QLineEdit::cursorPositionChanged, this, &Dialog::enableSave);
    for (QComboBox *box : {BoxSerialPort, BoxBaudRate})
        connect(box, &QComboBox::currentIndexChanged, this, &Dialog::enableSave);
    // No source is selected until set_data_input or a radio click sets one.
    udp = tcp = serial = false;
    config_works = true;
}

void Dialog::set_data_input(const QString &input, const QString &host, int port_u,
                            const QString &host_tcp, int port_t, const QString &port_s,
                            const QString &baudrate, bool config)
{
    config_works = config;
    // These are stored before the serial branch because get_serports and get_baudrate read them.
    configured_port = port_s;
    configured_rate = baudrate;
    // For any other input string, the flags and radio buttons stay as they were.
    if (input == QLatin1String("udp")) {
        udp = true;
        tcp = serial = false;
        // editTCPIP holds the device IP for every source, so it is filled in each branch.
        editTCPIP->setText(host_tcp);
        radioButtonUDP->setChecked(true);
        editUDPHost->setText(host);
        editUDPPort->setText(QString::number(port_u));
        enable_udp(true);
        enable_tcp(false);
        enable_serport(false);
    } else if (input == QLatin1String("tcp")) {
        tcp = true;
        udp = serial = false;
        radioButtonTCP->setChecked(true);
        editTCPIP->setText(host_tcp);
        editTCPPort->setText(QString::number(port_t));
        enable_udp(false);
        enable_tcp(true);
        enable_serport(false);
    } else if (input == QLatin1String("serial")) {
        serial = true;
        udp = tcp = false;
        editTCPIP->setText(host_tcp);
        radioButtonSerial->setChecked(true);
        get_serports();
        // If the configured text is not in the list, the box keeps its current index.
        const int port = BoxSerialPort->findText(port_s);
        if (port >= 0)
            BoxSerialPort->setCurrentIndex(port);
        get_baudrate();
        const int rate = BoxBaudRate->findText(baudrate);
        if (rate >= 0)
            BoxBaudRate->setCurrentIndex(rate);
        enable_serport(true);
        enable_udp(false);
        enable_tcp(false);
    }
    // The setText and setCurrentIndex calls above fire the signals that enable Save, so it is
    // turned off again last.
    ButtonSave->setEnabled(false);
}

void Dialog::set_history_lists(const QStringList &list_ip, const QStringList &list_udp,
                               const QStringList &list_udp_port, const QStringList &list_tcp_port,
                               int history_max)
{
    const QList<QPair<const QStringList *, QLineEdit *>> pairs = {{&list_ip, editTCPIP},
                                                                  {&list_udp, editUDPHost},
                                                                  {&list_udp_port, editUDPPort},
                                                                  {&list_tcp_port, editTCPPort}};
    for (const auto &pair : pairs) {
        auto *completer = new QCompleter(*pair.first, this);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        pair.second->setCompleter(completer);
        // Emptying a field reopens its popup through lineEdit_textChanged.
        connect(pair.second, &QLineEdit::textChanged, this, &Dialog::lineEdit_textChanged);
        completer->complete();
    }
    // These are kept so that change_settings can add new entries and send the updated lists.
    this->list_ip = list_ip;
    this->list_udp = list_udp;
    this->list_udp_port = list_udp_port;
    this->list_tcp_port = list_tcp_port;
    this->history_max = history_max;
}

void Dialog::enableSave()
{
    ButtonSave->setEnabled(true);
}

void Dialog::select_serial(bool b)
{
    // Only a click that leaves the button checked switches the source.
    if (!b)
        return;
    ButtonSave->setEnabled(true);
    enable_serport(true);
    enable_udp(false);
    enable_tcp(false);
    // The serial lists are filled here because set_data_input fills them only when serial is the
    // starting source.
    get_serports();
    get_baudrate();
    serial = true;
    udp = tcp = false;
}

void Dialog::select_udp(bool b)
{
    if (!b)
        return;
    ButtonSave->setEnabled(true);
    enable_udp(true);
    enable_tcp(false);
    enable_serport(false);
    udp = true;
    tcp = serial = false;
}

void Dialog::select_tcp(bool b)
{
    if (!b)
        return;
    ButtonSave->setEnabled(true);
    enable_tcp(true);
    enable_udp(false);
    enable_serport(false);
    tcp = true;
    udp = serial = false;
}

void Dialog::change_settings()
{
    // If a field is invalid, the dialog stays open and no signal is emitted.
    if (!check_connection_fields(this, checked_fields()))
        return;
    if (udp) {
        const QString devip = field_text(editTCPIP);
        const QString host = field_text(editUDPHost);
        const QString port_text = field_text(editUDPPort);
        // Parses in base 10, so the text "8080" gives port 8080.
        const int port = port_text.toInt(nullptr, 10);
        // The histories are updated before the emit, so the signal carries the new lists. The
        // serial branch changes no history.
        list_ip = add_to_history(devip, list_ip);
        list_udp = add_to_history(host, list_udp);
        list_udp_port = add_to_history(port_text, list_udp_port);
        emit request_udp_change(devip, QStringLiteral("udp"), host, port, list_ip, list_udp,
                                list_udp_port);
    } else if (tcp) {
        const QString host_tcp = field_text(editTCPIP);
        const QString port_text = field_text(editTCPPort);
        const int port = port_text.toInt(nullptr, 10);
        list_ip = add_to_history(host_tcp, list_ip);
        list_tcp_port = add_to_history(port_text, list_tcp_port);
        emit request_tcp_change(QStringLiteral("tcp"), host_tcp, port, list_ip, list_tcp_port);
    } else if (serial) {
        emit request_serial_change(field_text(editTCPIP), QStringLiteral("serial"),
                                   BoxSerialPort->currentText(), BoxBaudRate->currentText());
    }
    accept();
}

void Dialog::change_config()
{
    // With no source selected, the list stays empty.
    QList<ConfigChange> changes;
    if (udp)
        set_udp_values(changes);
    else if (tcp)
        set_tcp_values(changes);
    else if (serial)
        set_serial_values(changes);
    // Save is disabled only after a successful write, so a failed save can be retried.
    if (save_connection_settings(this, config_works, KestrovaConfigHeader, checked_fields(),
                                 changes))
        ButtonSave->setEnabled(false);
}

void Dialog::lineEdit_textChanged(const QString &text)
{
    if (!text.isEmpty())
        return;
    // sender() is the edit that emitted textChanged. If the slot is called directly, the cast
    // gives null and nothing is posted.
    if (auto *edit = qobject_cast<QLineEdit *>(sender()))
        QCoreApplication::postEvent(this, new CompleteEvent(edit));
}

void Dialog::customEvent(QEvent *event)
{
    QDialog::customEvent(event);
    // Other custom events are passed only to the base class.
    if (event->type() != CompleteEvent::CompleteType)
        return;
    const auto *complete = static_cast<CompleteEvent *>(event);
    // An event whose edit is null or has no completer is ignored.
    if (complete->lineEdit && complete->lineEdit->completer())
        complete->lineEdit->completer()->complete();
}

void Dialog::enable_udp(bool b)
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{label_2, label_3, editUDPHost, editUDPPort})
        widget->setEnabled(b);
}

void Dialog::enable_tcp(bool b)
{
    // editTCPIP is left enabled because it serves as the device IP for every source.
    label_7->setEnabled(b);
    editTCPPort->setEnabled(b);
}

void Dialog::enable_serport(bool b)
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{label_4, label_5, BoxSerialPort, BoxBaudRate})
        widget->setEnabled(b);
}

void Dialog::get_serports()
{
    port_info = add_serial_ports(BoxSerialPort, configured_port);
}

void Dialog::get_baudrate()
{
    BoxBaudRate->addItems(baud_rate_choices(configured_rate));
}

// Passes history_max to the free function. The list is taken by value, and callers store the
// returned list.
QStringList Dialog::add_to_history(const QString &entry, QStringList list)
{
    return ::add_to_history(entry, list, history_max);
}

void Dialog::set_udp_values(QList<ConfigChange> &changes)
{
    // device_ip is written for every source, along with the data_input key that names the source.
    changes << ConfigChange{QStringLiteral("device_ip"), field_text(editTCPIP)}
            << ConfigChange{QStringLiteral("data_input"), QStringLiteral("udp")}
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
    changes << ConfigChange{QStringLiteral("device_ip"), field_text(editTCPIP)}
            << ConfigChange{QStringLiteral("data_input"), QStringLiteral("serial")}
            << ConfigChange{QStringLiteral("serial_port"), BoxSerialPort->currentText()}
            << ConfigChange{QStringLiteral("baud_rate"), BoxBaudRate->currentText()};
}

QList<ConnectionField> Dialog::checked_fields() const
{
    // With no source selected, nothing is checked.
    if (!udp && !tcp && !serial)
        return {};
    // The device IP is checked for every source. UDP adds host and port, TCP adds its port, and
    // serial adds nothing.
    QList<ConnectionField> fields = {{editTCPIP, "IP-Adresse", true}};
    if (udp)
        fields << ConnectionField{editUDPHost, "UDP Host", true}
               << ConnectionField{editUDPPort, "UDP Port", false};
    else if (tcp)
        fields << ConnectionField{editTCPPort, "TCP Port", false};
    return fields;
}
