/*
 * Tests Dialog, the connection-options dialog, and the window side of it. set_data_input fills the
 * fields and picks one of the link kinds "udp", "tcp" or "serial"; set_history_lists supplies the
 * remembered entries, capped at a maximum. OK checks the input and emits one of
 * request_udp_change, request_tcp_change or request_serial_change, carrying the updated histories.
 * ButtonSave rewrites only the keys of the chosen link, plus device_ip, in Kestrova's section of
 * config.txt, and leaves the rest of the file byte for byte. On the window side,
 * actionVerbindungsoptionen opens the dialog filled from cfg and ip_list, connects its signals to
 * change_udp, change_tcp and change_serial, and sets the window title from the device address.
 * Every test starts from a fresh WindowBed and compares the config file as exact bytes.
 */
#include "testbed.h"

#include "configreader.h"
#include "configwriter.h"
#include "dialog.h"
#include "filesizelimit.h"
#include "snmppoll.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// Kestrova's section with a key of every link kind missing, so that the save
// shows both rewritten and added lines; the Pelzano section must stay as it is.
const QByteArray config_before("# Tarvolin\n"
                               "[Configuration for Kestrova]\n"
                               "device_ip = 192.168.1.3 # Ger\xe4t\n"
                               "data_input = udp\n"
                               "udp_port = 13179\n"
                               "text_1 = DIgn\n"
                               "\n"
                               "[Configuration for Pelzano]\n"
                               "device_ip = 192.168.1.3\n"
                               "data_input = udp\n");

// config_before once Kestrova's section holds `section`.
QByteArray config_after(const QByteArray &section)
{
    // The section bytes must hold everything up to the next section header, blank line included.
    return "# Tarvolin\n[Configuration for Kestrova]\n" + section +
           "[Configuration for Pelzano]\n"
           "device_ip = 192.168.1.3\n"
           "data_input = udp\n";
}

QPushButton *ok_button(Dialog &dialog)
{
    // The OK button is the one whose handler checks the input and emits the request.
    return dialog.buttonBox->button(QDialogButtonBox::Ok);
}

// True when the signal reaches the slot; the connection is left in place.
template <typename Signal, typename Slot>
bool connected(Dialog *dialog, Signal signal, kestrova *window, Slot slot)
{
    // disconnect returns true only when such a connection existed; one connection is then made
    // again, so the dialog still reaches the window afterwards.
    if (!QObject::disconnect(dialog, signal, window, slot))
        return false;
    QObject::connect(dialog, signal, window, slot);
    return true;
}

} // namespace

// The connection-options dialog: what it shows, what OK hands over, what
// "Änderungen speichern" writes, and which input it refuses.
class TestDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shows_configured_link_data();
    void shows_configured_link();
    void configured_serial_port_is_always_offered();
    void one_entry_per_serial_port_data();
    void one_entry_per_serial_port();
    void configured_rate_outside_the_table_stays();
    void fields_are_trimmed_data();
    void fields_are_trimmed();
    void trimmed_device_address_reaches_the_window();
    void ok_udp_hands_over_values_and_histories();
    void ok_tcp_and_serial_hand_over_values();
    void ok_without_link_only_closes();
    void bad_input_is_refused_data();
    void bad_input_is_refused();
    void save_writes_the_link_keys_data();
    void save_writes_the_link_keys();
    void save_refused_while_config_broken();
    void save_reports_unreadable_and_unwritable_file();
    void save_without_section_writes_nothing_and_says_so();
    void cleared_field_pops_up_its_history();
    void menu_opens_dialog_and_title_follows_device();

private:
    WindowBed *bed = nullptr;
};

void TestDialog::init()
{
    bed = new WindowBed;
}

void TestDialog::cleanup()
{
    delete bed;
}

void TestDialog::shows_configured_link_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QStringList>("texts");

    // editTCPIP, editUDPHost, editUDPPort, editTCPPort
    QTest::newRow("udp") << "udp"
                         << "radioButtonUDP"
                         << "editUDPHost" << QStringList{"127.0.0.2", "127.0.0.1", "4001", "13179"};
    QTest::newRow("tcp") << "tcp"
                         << "radioButtonTCP"
                         << "editTCPPort" << QStringList{"127.0.0.2", "0.0.0.0", "13179", "4002"};
    QTest::newRow("serial") << "serial"
                            << "radioButtonSerial"
                            << "BoxSerialPort"
                            << QStringList{"127.0.0.2", "0.0.0.0", "13179", "13179"};
    // Kind names are matched case-sensitively: with "UDP" no radio button is checked and no field
    // is filled, not even the device address.
    QTest::newRow("unknown kind") << "UDP" << QString() << QString()
                                  << QStringList{"0.0.0.0", "0.0.0.0", "13179", "13179"};
}

void TestDialog::shows_configured_link()
{
    QFETCH(QString, input);
    QFETCH(QString, checked);
    QFETCH(QString, enabled);
    QFETCH(QStringList, texts);

    Dialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Verbindungsoptionen"));
    QCOMPARE(dialog.size(), QSize(252, 429));
    dialog.set_data_input(input, "127.0.0.1", 4001, "127.0.0.2", 4002, "ttyKESTROVA0", "9600",
                          true);

    QCOMPARE((QStringList{dialog.editTCPIP->text(), dialog.editUDPHost->text(),
                          dialog.editUDPPort->text(), dialog.editTCPPort->text()}),
             texts);
    for (QRadioButton *radio :
         {dialog.radioButtonUDP, dialog.radioButtonTCP, dialog.radioButtonSerial})
        QCOMPARE(radio->isChecked(), radio->objectName() == checked);
    QCOMPARE(dialog.udp, input == "udp");
    QCOMPARE(dialog.tcp, input == "tcp");
    QCOMPARE(dialog.serial, input == "serial");
    // Only the chosen link's group is usable; the device address always is.
    if (!enabled.isEmpty()) {
        for (QWidget *widget : std::initializer_list<QWidget *>{
                 dialog.editUDPHost, dialog.editTCPPort, dialog.BoxSerialPort})
            QCOMPARE(widget->isEnabled(), widget->objectName() == enabled);
    }
    QVERIFY(dialog.editTCPIP->isEnabled());
    // Right after filling, Save is off; moving the cursor in a field turns it on.
    QVERIFY(!dialog.ButtonSave->isEnabled());
    if (input == "serial")
        QCOMPARE(dialog.BoxBaudRate->currentText(), QStringLiteral("9600"));

    dialog.editTCPPort->setCursorPosition(1);
    QVERIFY(dialog.ButtonSave->isEnabled());
}

void TestDialog::configured_serial_port_is_always_offered()
{
    const QString port = QStringLiteral("/dev/ttyKESTROVA9");
    Dialog dialog;
    dialog.set_data_input("serial", "0.0.0.0", 1, "127.0.0.2", 1, port, "115200", true);
    QCOMPARE(dialog.BoxSerialPort->currentText(), port);
    // One entry for each enumerated port, plus the configured port, which is not among them.
    QCOMPARE(dialog.BoxSerialPort->count(), dialog.port_info.size() + 1);
    // 22 standard rates; 115200 is one of them.
    QCOMPARE(dialog.BoxBaudRate->count(), 22);
    QCOMPARE(dialog.BoxBaudRate->currentText(), QStringLiteral("115200"));

    // Chosen from another link, the configured port is there as well.
    Dialog other;
    other.set_data_input("udp", "127.0.0.1", 1, "127.0.0.2", 1, port, "38400", true);
    // With another link chosen, the port list stays empty until the serial option is picked.
    QCOMPARE(other.BoxSerialPort->count(), 0);
    other.radioButtonSerial->click();
    QVERIFY(other.serial && !other.udp && !other.tcp);
    QVERIFY(other.BoxSerialPort->findText(port) >= 0);
    QVERIFY(other.BoxSerialPort->isEnabled());
    QVERIFY(!other.editUDPHost->isEnabled());
    // Choosing another link kind also turns Save on.
    QVERIFY(other.ButtonSave->isEnabled());
}

void TestDialog::one_entry_per_serial_port_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("current");
    // A port configured by its location replaces that port's name entry, so each port is listed
    // once.
    QTest::newRow("configured by location")
        << "/dev/ttyKESTROVA1" << QStringList{"ttyKESTROVA0", "/dev/ttyKESTROVA1"}
        << "/dev/ttyKESTROVA1";
    QTest::newRow("configured by name")
        << "ttyKESTROVA1" << QStringList{"ttyKESTROVA0", "ttyKESTROVA1"} << "ttyKESTROVA1";
    // A port that was not enumerated is added at the end.
    QTest::newRow("not enumerated")
        << "/dev/pts/7" << QStringList{"ttyKESTROVA0", "ttyKESTROVA1", "/dev/pts/7"}
        << "/dev/pts/7";
    // With no port configured, the first entry is selected.
    QTest::newRow("none configured")
        << "" << QStringList{"ttyKESTROVA0", "ttyKESTROVA1"} << "ttyKESTROVA0";
}

void TestDialog::one_entry_per_serial_port()
{
    QFETCH(QString, configured);
    QFETCH(QStringList, offered);
    QFETCH(QString, current);
    // A fixed list of two ports, with names and locations; it is cleared again once the dialog is
    // filled, so no other test sees it.
    Dialog::enumerated_ports = [] {
        return QList<SerialPortName>{{"ttyKESTROVA0", "/dev/ttyKESTROVA0"},
                                     {"ttyKESTROVA1", "/dev/ttyKESTROVA1"}};
    };
    Dialog dialog;
    dialog.set_data_input("serial", "0.0.0.0", 1, "127.0.0.2", 1, configured, "9600", true);
    Dialog::enumerated_ports = nullptr;

    QStringList shown;
    for (int i = 0; i < dialog.BoxSerialPort->count(); ++i)
        shown << dialog.BoxSerialPort->itemText(i);
    QCOMPARE(shown, offered);
    QCOMPARE(dialog.BoxSerialPort->currentText(), current);

    // OK hands over the port as configured.
    QSignalSpy serial(&dialog, &Dialog::request_serial_change);
    ok_button(dialog)->click();
    QCOMPARE(serial.count(), 1);
    // Argument 2 is the port, exactly as configured.
    QCOMPARE(serial.at(0).at(2).toString(), current);
}

void TestDialog::configured_rate_outside_the_table_stays()
{
    bed->writeConfig(config_before);
    Dialog dialog;
    // 500000 is not in the 22-entry table, so it is added as the 23rd entry (index 22) and
    // selected.
    dialog.set_data_input("serial", "0.0.0.0", 1, "127.0.0.2", 1, "ttyKESTROVA0", "500000", true);
    QCOMPARE(dialog.BoxBaudRate->count(), 23);
    QCOMPARE(dialog.BoxBaudRate->itemText(0), QStringLiteral("50"));
    QCOMPARE(dialog.BoxBaudRate->itemText(22), QStringLiteral("500000"));
    QCOMPARE(dialog.BoxBaudRate->currentText(), QStringLiteral("500000"));

    // Saving keeps it, and so does OK (the link then refuses it openly).
    dialog.ButtonSave->setEnabled(true);
    dialog.ButtonSave->click();
    // A rewritten key is written as "key = value " with a space before the line end.
    QVERIFY(bed->readFile("config.txt").contains("baud_rate = 500000 \n"));
    QSignalSpy serial(&dialog, &Dialog::request_serial_change);
    ok_button(dialog)->click();
    QCOMPARE(serial.count(), 1);
    // Argument 3 is the rate.
    QCOMPARE(serial.at(0).at(3).toString(), QStringLiteral("500000"));

    // A second choice of the serial option lists it once more, like the table.
    Dialog other;
    other.set_data_input("udp", "127.0.0.1", 1, "127.0.0.2", 1, "ttyKESTROVA0", "500000", true);
    other.radioButtonSerial->click();
    other.radioButtonUDP->click();
    // Each time the serial option is chosen, the 23 entries are added again: 2 × 23 = 46, and the
    // first "500000" stays at index 22.
    other.radioButtonSerial->click();
    QCOMPARE(other.BoxBaudRate->count(), 46);
    QCOMPARE(other.BoxBaudRate->findText("500000"), 22);
}

void TestDialog::fields_are_trimmed_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<QVariant>>("handed");
    QTest::addColumn<QByteArray>("saved");

    // Each row gives the link kind, the arguments OK should emit and the section Save should
    // write. The udp arguments are device address, kind, host, port, then the address, host and
    // port histories, each with the new value added at the end.
    QTest::newRow("udp") << "udp"
                         << QList<QVariant>{"127.0.0.3",
                                            "udp",
                                            "127.0.0.1",
                                            4000,
                                            QStringList{"127.0.0.2", "127.0.0.3"},
                                            QStringList{"127.0.0.1"},
                                            QStringList{"4000"}}
                         << QByteArray("device_ip = 127.0.0.3 # Ger\xe4t\n"
                                       "data_input = udp \n"
                                       "udp_port = 4000 \n"
                                       "text_1 = DIgn\n"
                                       "\n"
                                       "udp_ip = 127.0.0.1 \n");
    // TCP arguments begin with the kind, then device address, port, address history and port
    // history. The udp_port line is left unchanged, without a trailing space.
    QTest::newRow("tcp") << "tcp"
                         << QList<QVariant>{"tcp", "127.0.0.3", 4100,
                                            QStringList{"127.0.0.2", "127.0.0.3"},
                                            QStringList{"4100"}}
                         << QByteArray("device_ip = 127.0.0.3 # Ger\xe4t\n"
                                       "data_input = tcp \n"
                                       "udp_port = 13179\n"
                                       "text_1 = DIgn\n"
                                       "\n"
                                       "tcp_port = 4100 \n");
    // Serial arguments are device address, kind, port and rate; serial_port and baud_rate are
    // added at the end of the section.
    QTest::newRow("serial") << "serial"
                            << QList<QVariant>{"127.0.0.3", "serial", "ttyKESTROVA0", "9600"}
                            << QByteArray("device_ip = 127.0.0.3 # Ger\xe4t\n"
                                          "data_input = serial \n"
                                          "udp_port = 13179\n"
                                          "text_1 = DIgn\n"
                                          "\n"
                                          "serial_port = ttyKESTROVA0 \n"
                                          "baud_rate = 9600 \n");
}

void TestDialog::fields_are_trimmed()
{
    QFETCH(QString, input);
    QFETCH(QList<QVariant>, handed);
    QFETCH(QByteArray, saved);

    bed->writeConfig(config_before);
    Dialog dialog;
    dialog.set_data_input(input, "127.0.0.1", 4001, "127.0.0.2", 4002, "ttyKESTROVA0", "9600",
                          true);
    dialog.set_history_lists({"127.0.0.2"}, {}, {}, {}, 4);
    // Spaces and tabs around every value must be stripped before both the check and the save.
    dialog.editTCPIP->setText(" 127.0.0.3 ");
    dialog.editUDPHost->setText("\t127.0.0.1  ");
    dialog.editUDPPort->setText(" 4000");
    dialog.editTCPPort->setText("4100 ");
    BoxCatcher catcher;

    dialog.ButtonSave->setEnabled(true);
    dialog.ButtonSave->click();
    // No error box: the stripped values pass the check.
    QVERIFY(catcher.boxes.isEmpty());
    QCOMPARE(bed->readFile("config.txt"), config_after(saved));

    QSignalSpy udp(&dialog, &Dialog::request_udp_change);
    QSignalSpy tcp(&dialog, &Dialog::request_tcp_change);
    QSignalSpy serial(&dialog, &Dialog::request_serial_change);
    ok_button(dialog)->click();
    QVERIFY(catcher.boxes.isEmpty());
    QSignalSpy &spy = input == "udp" ? udp : input == "tcp" ? tcp : serial;
    QCOMPARE(udp.count() + tcp.count() + serial.count(), 1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), handed);
}

void TestDialog::trimmed_device_address_reaches_the_window()
{
    KestrovaProbe window(QStringList{});
    window.cfg.data_input = QStringLiteral("tcp");
    window.cfg.device_ip = QStringLiteral("127.0.0.7");
    // Builds cfg.arguments from the values set just above, before the dialog changes the address.
    window.cfg.form_arguments();
    BoxCatcher catcher;
    catcher.handler = [](QWidget *widget) {
        auto *dialog = qobject_cast<Dialog *>(widget);
        if (!dialog)
            return false;
        // The address entered with spaces around it.
        dialog->editTCPIP->setText(" 127.0.0.3 ");
        ok_button(*dialog)->click();
        return true;
    };
    window.actionVerbindungsoptionen->trigger();

    QCOMPARE(window.cfg.device_ip, QStringLiteral("127.0.0.3"));
    QCOMPARE(window.ip_list.last(), QStringLiteral("127.0.0.3"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.3"));
    // The SNMP client gets the address as one argument of its own.
    const QStringList arguments = snmpArgumentList(window.cfg.arguments);
    // On failure, prints the whole argument string.
    QVERIFY2(!arguments.contains(QString()), qPrintable(window.cfg.arguments));
    QVERIFY(arguments.contains(QStringLiteral("127.0.0.3")));
}

void TestDialog::ok_udp_hands_over_values_and_histories()
{
    Dialog dialog;
    dialog.set_data_input("udp", "127.0.0.1", 13179, "127.0.0.2", 13179, "COM7", "38400", true);
    // The address history is full at the maximum of 4.
    dialog.set_history_lists({"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14"},
                             {"127.0.0.1", "127.0.0.5"}, {"13179"}, {"13179"}, 4);
    QSignalSpy udp(&dialog, &Dialog::request_udp_change);
    QSignalSpy tcp(&dialog, &Dialog::request_tcp_change);
    QSignalSpy serial(&dialog, &Dialog::request_serial_change);

    dialog.editUDPPort->setText("4000");
    ok_button(dialog)->click();

    QCOMPARE(udp.count(), 1);
    QCOMPARE(tcp.count() + serial.count(), 0);
    const QList<QVariant> args = udp.at(0);
    QCOMPARE(args.at(0).toString(), QStringLiteral("127.0.0.2"));
    QCOMPARE(args.at(1).toString(), QStringLiteral("udp"));
    QCOMPARE(args.at(2).toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(args.at(3).toInt(), 4000);
    // A new address drops the oldest of a full list; a known one changes nothing.
    QCOMPARE(args.at(4).toStringList(),
             (QStringList{"127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.2"}));
    QCOMPARE(args.at(5).toStringList(), (QStringList{"127.0.0.1", "127.0.0.5"}));
    QCOMPARE(args.at(6).toStringList(), (QStringList{"13179", "4000"}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDialog::ok_tcp_and_serial_hand_over_values()
{
    {
        Dialog dialog;
        dialog.set_data_input("udp", "127.0.0.1", 13179, "127.0.0.2", 13179, "COM7", "38400", true);
        dialog.set_history_lists({"127.0.0.2"}, {}, {}, {"13179"}, 4);
        QSignalSpy tcp(&dialog, &Dialog::request_tcp_change);
        // Filled as udp, the dialog is switched to tcp before OK; only the tcp request is checked.
        dialog.radioButtonTCP->click();
        dialog.editTCPIP->setText("127.0.0.3");
        dialog.editTCPPort->setText("4100");
        ok_button(dialog)->click();

        QCOMPARE(tcp.count(), 1);
        const QList<QVariant> args = tcp.at(0);
        QCOMPARE(args.at(0).toString(), QStringLiteral("tcp"));
        QCOMPARE(args.at(1).toString(), QStringLiteral("127.0.0.3"));
        QCOMPARE(args.at(2).toInt(), 4100);
        // The new address and port are added after the known ones.
        QCOMPARE(args.at(3).toStringList(), (QStringList{"127.0.0.2", "127.0.0.3"}));
        QCOMPARE(args.at(4).toStringList(), (QStringList{"13179", "4100"}));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    {
        Dialog dialog;
        dialog.set_data_input("serial", "0.0.0.0", 1, "127.0.0.2", 1, "ttyKESTROVA1", "38400",
                              true);
        dialog.set_history_lists({"127.0.0.2"}, {}, {}, {}, 4);
        QSignalSpy serial(&dialog, &Dialog::request_serial_change);
        // Picks 57600 from the rate table.
        dialog.BoxBaudRate->setCurrentText("57600");
        ok_button(dialog)->click();

        QCOMPARE(serial.count(), 1);
        QCOMPARE(serial.at(0), (QList<QVariant>{"127.0.0.2", "serial", "ttyKESTROVA1", "57600"}));
        // The serial link leaves the remembered lists alone.
        QCOMPARE(dialog.list_ip, QStringList{"127.0.0.2"});
    }
}

void TestDialog::ok_without_link_only_closes()
{
    Dialog dialog;
    // Kind "none" checks nothing: OK accepts even the addresses "x" and "y" and emits no request.
    dialog.set_data_input("none", "x", 0, "y", 0, "", "", true);
    QSignalSpy udp(&dialog, &Dialog::request_udp_change);
    QSignalSpy tcp(&dialog, &Dialog::request_tcp_change);
    QSignalSpy serial(&dialog, &Dialog::request_serial_change);
    BoxCatcher catcher;
    ok_button(dialog)->click();
    QCOMPARE(udp.count() + tcp.count() + serial.count(), 0);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(catcher.boxes.isEmpty());
}

void TestDialog::bad_input_is_refused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    // A device address must be four dotted numbers of 0..255 and cannot be a name; it is checked
    // for every link kind, and left empty for serial it is refused too.
    QTest::newRow("device address") << "udp"
                                    << "editTCPIP"
                                    << "127.0.0.1.5"
                                    << "IP-Adresse";
    QTest::newRow("device address, serial") << "serial"
                                            << "editTCPIP"
                                            << ""
                                            << "IP-Adresse";
    QTest::newRow("device address, tcp") << "tcp"
                                         << "editTCPIP"
                                         << "geraet"
                                         << "IP-Adresse";
    QTest::newRow("udp host") << "udp"
                              << "editUDPHost"
                              << "127.0.0.256"
                              << "UDP Host";
    // Ports must be whole numbers of 1..65535: 0, "13x", 65536 and -1 are all refused.
    QTest::newRow("udp port 0") << "udp"
                                << "editUDPPort"
                                << "0"
                                << "UDP Port";
    QTest::newRow("udp port text") << "udp"
                                   << "editUDPPort"
                                   << "13x"
                                   << "UDP Port";
    QTest::newRow("tcp port too big") << "tcp"
                                      << "editTCPPort"
                                      << "65536"
                                      << "TCP Port";
    QTest::newRow("tcp port negative") << "tcp"
                                       << "editTCPPort"
                                       << "-1"
                                       << "TCP Port";
}

void TestDialog::bad_input_is_refused()
{
    QFETCH(QString, input);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);

    bed->writeConfig(config_before);
    Dialog dialog;
    dialog.set_data_input(input, "127.0.0.1", 4001, "127.0.0.2", 4002, "ttyKESTROVA0", "9600",
                          true);
    // The field is found by its object name from the row.
    dialog.findChild<QLineEdit *>(field)->setText(text);
    QSignalSpy udp(&dialog, &Dialog::request_udp_change);
    QSignalSpy tcp(&dialog, &Dialog::request_tcp_change);
    QSignalSpy serial(&dialog, &Dialog::request_serial_change);
    BoxCatcher catcher;

    ok_button(dialog)->click();
    QCOMPARE(udp.count() + tcp.count() + serial.count(), 0);
    // A refused OK leaves the dialog open and unaccepted, and shows one "Fehler" box that names
    // the field in double quotes.
    QVERIFY(dialog.result() != QDialog::Accepted);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.at(0).title, QStringLiteral("Fehler"));
    QVERIFY2(catcher.boxes.at(0).text.contains('"' + named + '"'),
             qPrintable(catcher.boxes.at(0).text));

    // Save runs the same check, shows the same text and leaves the file untouched.
    dialog.ButtonSave->setEnabled(true);
    dialog.ButtonSave->click();
    QCOMPARE(catcher.boxes.size(), 2);
    QCOMPARE(catcher.boxes.at(1).text, catcher.boxes.at(0).text);
    QCOMPARE(bed->readFile("config.txt"), config_before);
}

void TestDialog::save_writes_the_link_keys_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("section");

    // Every value passed to set_data_input for the chosen link is written; only device_ip and
    // data_input are rewritten for every kind.
    QTest::newRow("udp") << "udp"
                         << QByteArray("device_ip = 127.0.0.2 # Ger\xe4t\n"
                                       "data_input = udp \n"
                                       "udp_port = 4001 \n"
                                       "text_1 = DIgn\n"
                                       "\n"
                                       "udp_ip = 127.0.0.1 \n");
    QTest::newRow("tcp") << "tcp"
                         << QByteArray("device_ip = 127.0.0.2 # Ger\xe4t\n"
                                       "data_input = tcp \n"
                                       "udp_port = 13179\n"
                                       "text_1 = DIgn\n"
                                       "\n"
                                       "tcp_port = 4002 \n");
    QTest::newRow("serial") << "serial"
                            << QByteArray("device_ip = 127.0.0.2 # Ger\xe4t\n"
                                          "data_input = serial \n"
                                          "udp_port = 13179\n"
                                          "text_1 = DIgn\n"
                                          "\n"
                                          "serial_port = ttyKESTROVA0 \n"
                                          "baud_rate = 9600 \n");
}

void TestDialog::save_writes_the_link_keys()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, section);

    bed->writeConfig(config_before);
    Dialog dialog;
    dialog.set_data_input(input, "127.0.0.1", 4001, "127.0.0.2", 4002, "ttyKESTROVA0", "9600",
                          true);
    dialog.editTCPIP->setCursorPosition(0);
    QVERIFY(dialog.ButtonSave->isEnabled());
    BoxCatcher catcher;
    dialog.ButtonSave->click();

    QVERIFY(catcher.boxes.isEmpty());
    QVERIFY(!dialog.ButtonSave->isEnabled());
    QCOMPARE(bed->readFile("config.txt"), config_after(section));
    // Saving is not OK: the dialog is still open and nothing was handed over.
    QVERIFY(dialog.result() != QDialog::Accepted);
}

void TestDialog::save_refused_while_config_broken()
{
    bed->writeConfig(config_before);
    Dialog dialog;
    // config_works false: Save is refused with ConfigSaveRefusedText, and the file stays as it
    // was.
    dialog.set_data_input("tcp", "127.0.0.1", 4001, "127.0.0.2", 4002, "", "", false);
    dialog.ButtonSave->setEnabled(true);
    BoxCatcher catcher;
    dialog.ButtonSave->click();
    QCOMPARE(catcher.titles(), QStringList{"Fehler"});
    QCOMPARE(catcher.texts(), QStringList{ConfigSaveRefusedText});
    QCOMPARE(bed->readFile("config.txt"), config_before);

    // The window hands its check result to the dialog.
    KestrovaProbe window(QStringList{});
    // The window passes check_config to the dialog as config_works; the dialog is rejected once
    // this has been read.
    window.check_config = false;
    bool refused = false;
    catcher.boxes.clear();
    catcher.handler = [&refused](QWidget *widget) {
        auto *dialog = qobject_cast<Dialog *>(widget);
        if (!dialog)
            return false;
        refused = !dialog->config_works;
        dialog->reject();
        return true;
    };
    window.actionVerbindungsoptionen->trigger();
    QVERIFY(refused);
}

void TestDialog::save_reports_unreadable_and_unwritable_file()
{
    Dialog dialog;
    dialog.set_data_input("tcp", "127.0.0.1", 4001, "127.0.0.2", 4002, "", "", true);
    BoxCatcher catcher;

    // Without a config file, Save reports ConfigSaveOpenFailedText and does not create the file.
    QFile::remove(bed->filePath("config.txt"));
    dialog.ButtonSave->setEnabled(true);
    dialog.ButtonSave->click();
    QCOMPARE(catcher.titles(), QStringList{"Fehler"});
    QCOMPARE(catcher.texts(), QStringList{ConfigSaveOpenFailedText});
    QVERIFY(!QFile::exists(bed->filePath("config.txt")));

    // The new file cannot be written whole (as on a full disk).
    bed->writeConfig(config_before);
    catcher.boxes.clear();
    {
        // While the limit object lives, writing the new file stops partway, which the save reports
        // as a failure.
        FileSizeLimit limit(8);
        QVERIFY(limit.active());
        dialog.ButtonSave->click();
    }
    QCOMPARE(catcher.titles(), QStringList{"Fehler"});
    QCOMPARE(catcher.texts(), QStringList{ConfigSaveOpenFailedText});
    // The old file is left whole after the failed write.
    QCOMPARE(bed->readFile("config.txt"), config_before);
    // Nothing was saved: the user may try again.
    QVERIFY(dialog.ButtonSave->isEnabled());
}

void TestDialog::save_without_section_writes_nothing_and_says_so()
{
    // A file with no Kestrova section at all.
    const QByteArray other("# Tarvolin\n[Configuration for Pelzano]\ndevice_ip = 192.168.1.3\n");
    bed->writeConfig(other);
    Dialog dialog;
    dialog.set_data_input("tcp", "127.0.0.1", 4001, "127.0.0.2", 4002, "", "", true);
    BoxCatcher catcher;
    dialog.ButtonSave->setEnabled(true);
    dialog.ButtonSave->click();
    QCOMPARE(catcher.titles(), QStringList{"Fehler"});
    QCOMPARE(catcher.texts(),
             QStringList{QString::fromUtf8("Der Abschnitt der Konfigurationsdatei wurde nicht "
                                           "gefunden\n Änderungen werden nicht gespeichert")});
    // The refusal is a critical box, and the file and the Save button stay as they were.
    QCOMPARE(catcher.icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    QCOMPARE(bed->readFile("config.txt"), other);
    QVERIFY(dialog.ButtonSave->isEnabled());
}

void TestDialog::cleared_field_pops_up_its_history()
{
    Dialog dialog;
    dialog.set_data_input("udp", "127.0.0.1", 13179, "127.0.0.2", 13179, "", "", true);
    const QStringList ports{"13179", "4000", "4001"};
    dialog.set_history_lists({"127.0.0.2"}, {"127.0.0.1"}, ports, {"13179"}, 4);
    // Shown, so that the completer popup can become visible.
    dialog.show();
    QCompleter *completer = dialog.editUDPPort->completer();
    QVERIFY(completer);
    QCOMPARE(completer->caseSensitivity(), Qt::CaseInsensitive);
    // Hides any popup opened so far, so that only clearing the field can show it.
    completer->popup()->hide();

    dialog.editUDPPort->clear();
    // Clearing the field pops up the history; QTRY_VERIFY runs the event loop until it shows.
    QTRY_VERIFY(completer->popup()->isVisible());
    // The whole list, not only the entries that match the typed text.
    QCOMPARE(completer->completionCount(), ports.size());
    QCOMPARE(completer->popup()->model()->rowCount(), ports.size());
}

void TestDialog::menu_opens_dialog_and_title_follows_device()
{
    KestrovaProbe window(QStringList{});
    // The configuration the opened dialog is expected to show.
    window.cfg.data_input = QStringLiteral("tcp");
    window.cfg.device_ip = QStringLiteral("127.0.0.7");
    window.cfg.tcp_port = 4100;
    window.ip_list = QStringList{"127.0.0.7", "127.0.0.8"};
    window.setWindowTitle(QStringLiteral("vorher"));

    std::unique_ptr<QSignalSpy> spy;
    bool filled = false;
    bool wired = false;
    BoxCatcher catcher;
    catcher.handler = [&](QWidget *widget) {
        auto *dialog = qobject_cast<Dialog *>(widget);
        if (!dialog)
            return false;
        // The dialog is filled from cfg and ip_list, gets cfg.history_size as its maximum, and has
        // config_works set.
        filled = dialog->tcp && dialog->editTCPIP->text() == "127.0.0.7" &&
                 dialog->editTCPPort->text() == "4100" && dialog->list_ip == window.ip_list &&
                 dialog->history_max == window.cfg.history_size && dialog->config_works;
        wired =
            connected(dialog, &Dialog::request_udp_change, &window, &kestrova::change_udp) &&
            connected(dialog, &Dialog::request_tcp_change, &window, &kestrova::change_tcp) &&
            connected(dialog, &Dialog::request_serial_change, &window, &kestrova::change_serial);
        // The dialog can only be reached inside the handler, so the spy is made here; it keeps its
        // recorded calls for the checks after the action returns.
        spy = std::make_unique<QSignalSpy>(dialog, &Dialog::request_tcp_change);
        dialog->editTCPPort->setText("4200");
        ok_button(*dialog)->click();
        return true;
    };
    window.actionVerbindungsoptionen->trigger();

    QVERIFY(filled);
    QVERIFY(wired);
    QVERIFY(spy);
    QCOMPARE(spy->count(), 1);
    QCOMPARE(spy->at(0).at(2).toInt(), 4200);
    // The title is "Kestrova " followed by the device address; changing only the port leaves the
    // address at 127.0.0.7.
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.7"));

    // Also after a cancel.
    window.setWindowTitle(QStringLiteral("vorher"));
    // Without a handler the catcher cancels the dialog, yet the title is still set from the device
    // address.
    catcher.handler = nullptr;
    window.actionVerbindungsoptionen->trigger();
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestrova 127.0.0.7"));
}

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
