/*
 * Holds the parts that both programs' connection dialogs share: checking address and port fields,
 * saving changed settings to config.txt, and filling a combo box with serial ports.
 * save_connection_settings first refuses when the configuration was unusable at start. It then
 * runs check_connection_fields, and only after that writes. Each outcome of save_config_changes is
 * turned into a box. add_serial_ports lets the serial_port_enumeration seam replace the system's
 * list of names.
 */
#include "connectionform.h"

#include "configreader.h"

#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QMessageBox>

std::function<QList<SerialPortName>()> serial_port_enumeration;

namespace {

bool is_port(const QString &text)
{
    bool ok = false;
    // Base 10 only, and the value must lie in 1..65535: "0", "65536" and "80a" are no port.
    const int port = text.toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535;
}

} // namespace

QString field_text(const QLineEdit *edit)
{
    return edit->text().trimmed();
}

bool check_connection_fields(QWidget *dialog, const QList<ConnectionField> &fields)
{
    for (const ConnectionField &field : fields) {
        // The text is checked trimmed, so " 8080 " passes as a port.
        const QString text = field_text(field.edit);
        if (field.address ? is_host_address(text) : is_port(text))
            continue;
        const QString message =
            field.address
                ? QObject::tr("Das Feld \"%1\" enthält keine gültige IP-Adresse.")
                      .arg(QLatin1String(field.name))
                : QObject::tr(
                      "Das Feld \"%1\" enthält keinen gültigen Port.\nErlaubt sind 1 bis 65535.")
                      .arg(QLatin1String(field.name));
        QMessageBox::critical(dialog, QObject::tr("Fehler"), message);
        field.edit->setFocus();
        field.edit->selectAll();
        // Only the first bad field is reported; the fields after it are not looked at.
        return false;
    }
    return true;
}

bool save_connection_settings(QWidget *dialog, bool config_works, const QString &header,
                              const QList<ConnectionField> &fields,
                              const QList<ConfigChange> &changes)
{
    if (!config_works) {
        QMessageBox::critical(dialog, QObject::tr("Fehler"), ConfigSaveRefusedText);
        return false;
    }
    if (!check_connection_fields(dialog, fields))
        return false;

    QString error;
    // error feeds only the debug line; the user sees a fixed text for each outcome.
    switch (save_config_changes(ConfigFileName, header, changes, &error)) {
    case ConfigSaveOutcome::ReadFailed:
        qDebug() << "config.txt not read:" << error;
        QMessageBox::critical(dialog, QObject::tr("Fehler"), ConfigSaveOpenFailedText);
        return false;
    case ConfigSaveOutcome::WriteFailed:
        qDebug() << "config.txt not written:" << error;
        QMessageBox::information(dialog, QObject::tr("Fehler"), ConfigSaveOpenFailedText);
        return false;
    case ConfigSaveOutcome::SectionMissing:
        // Nothing was written; saying nothing would pass for success.
        QMessageBox::critical(dialog, QObject::tr("Fehler"), ConfigSectionMissingText);
        return false;
    case ConfigSaveOutcome::Saved:
        break;
    }
    return true;
}

QList<QSerialPortInfo> add_serial_ports(QComboBox *box, const QString &configured)
{
    const QList<QSerialPortInfo> port_info = QSerialPortInfo::availablePorts();
    QList<SerialPortName> ports;
    for (const QSerialPortInfo &info : port_info)
        ports.append({info.portName(), info.systemLocation()});
    // When the seam is set, its names replace the system's for the box, but the returned list is
    // still the system's enumeration.
    if (serial_port_enumeration)
        ports = serial_port_enumeration();
    box->addItems(serial_port_choices(ports, configured));
    return port_info;
}
