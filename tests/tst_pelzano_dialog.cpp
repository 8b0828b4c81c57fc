// Pelzano's connection dialog: its form, how it is filled, the save button,
// the checks before OK and saving, and the rewrite of Pelzano's section of
// config.txt.

#include "bed.h"
#include "configwriter.h"
#include "dialog.h"
#include "filewrite.h"

#include <QAbstractButton>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>

#include <memory>

namespace {

// Every serial port listing during a test returns these two entries, so a configured port outside
// them makes 2 + 1 = 3 entries, as serial_choice_lists_ports_and_rates expects.
const QList<SerialPortName> ports = {{"ttyS0", "/dev/ttyS0"}, {"ttyUSB0", "/dev/ttyUSB0"}};

// Both programs' sections, comments and Latin-1 letters; Kestrova's
// section carries the same keys.
const QByteArray config_file = "# Tarvolin \xfc"
                               "berwachung\n"
                               "[Configuration for Kestrova]\n"
                               "data_input = udp # Kestrova\n"
                               "device_ip = 192.168.1.3\n"
                               "udp_ip = 192.168.1.1\n"
                               "udp_port = 13179\n"
                               "tcp_port = 13179\n"
                               "serial_port = COM7\n"
                               "baud_rate = 38400\n"
                               "[Configuration for Pelzano]\n"
                               "# Pelzano f\xfcr den Fahrer\n"
                               "data_input = udp # Eingang: udp, tcp oder serial\n"
                               "device_ip = 127.0.0.2 # Ger\xe4t\n"
                               "udp_ip = 127.0.0.1\n"
                               "udp_port = 13179 #Port\n"
                               "  tcp_port = 13179\n"
                               "serial_port = COM7\n"
                               "baud_rate = 38400 # Geschwindigkeit\n"
                               "min_bar_1 = -150\n"
                               "[Ende]\n"
                               "# \xa7 Rest\n";

using Replacements = QList<QPair<QByteArray, QByteArray>>;

// The file with lines of Pelzano's section replaced (each old line once,
// after the section's header).
QByteArray replaced(QByteArray file, const Replacements &lines)
{
    // Searching from Pelzano's header keeps Kestrova's identical lines out of reach: "serial_port
    // = COM7\n" first occurs in Kestrova's section, yet indexOf from this offset finds Pelzano's
    // copy.
    const qsizetype section = file.indexOf("[Configuration for Pelzano]");
    for (const auto &[from, to] : lines) {
        // Each pair searches the already edited file again from the same header offset, so only
        // the first match after the header changes, and the assertion requires the old line to be
        // there.
        const qsizetype at = file.indexOf(from, section);
        Q_ASSERT(at > section);
        // Replacing in place moves the later bytes, which is harmless because the header offset
        // before them never moves; a replacement text could itself be matched by a later pair if
        // it holds that pair's old line.
        file.replace(at, from.size(), to);
    }
    return file;
}

// Expected state of one child of the form: object name, exact class name, geometry relative to the
// dialog and, unless text is null, the shown text.
struct Widget
{
    const char *name;
    const char *type;
    QRect place;
    const char *text;
};

} // namespace

// QtTest runs init before and cleanup after each test function, so every function starts with a
// fresh bed, catcher and dialog and with the port hook set.
class TestPelzanoDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void filled_for_the_link_data();
    void filled_for_the_link();
    void save_button_follows_the_changes();
    void serial_choice_lists_ports_and_rates();
    void ok_hands_over_the_link_data();
    void ok_hands_over_the_link();
    void wrong_fields_are_refused_data();
    void wrong_fields_are_refused();
    void save_rewrites_only_pelzanos_lines_data();
    void save_rewrites_only_pelzanos_lines();
    void save_refusals_leave_the_file_data();
    void save_refusals_leave_the_file();
    void save_on_a_full_disk_can_be_tried_again_data();
    void save_on_a_full_disk_can_be_tried_again();

private:
    // Created in init and deleted in cleanup; null between tests.
    TestBed *bed = nullptr;
    BoxCatcher *catcher = nullptr;
    Dialog *dialog = nullptr;
};

void TestPelzanoDialog::init()
{
    // The bed is made first and deleted last, so it outlives the catcher and the dialog.
    bed = new TestBed(false);
    catcher = new BoxCatcher;
    // Set before the dialog is built, so any port listing the dialog does, even in its
    // constructor, sees the two fixed ports.
    serial_port_enumeration = [] { return ports; };
    dialog = new Dialog;
}

void TestPelzanoDialog::cleanup()
{
    // The dialog goes first, so none of its code can run after the port hook is cleared or the
    // catcher is gone.
    delete dialog;
    dialog = nullptr;
    serial_port_enumeration = nullptr;
    delete catcher;
    delete bed;
}

void TestPelzanoDialog::form()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Verbindungsoptionen"));
    // The size and every geometry below are exact pixels; any change to the form's layout fails
    // here.
    QCOMPARE(dialog->size(), QSize(252, 429));
    const Widget widgets[] = {
        {"label", "QLabel", {10, 2, 91, 31}, "Dateneingang"},
        {"radioButtonUDP", "QRadioButton", {20, 50, 82, 17}, " UDP Port"},
        {"label_2", "QLabel", {50, 80, 61, 20}, "Host"},
        {"editUDPHost", "QLineEdit", {140, 80, 100, 20}, "0.0.0.0"},
        {"label_3", "QLabel", {50, 110, 46, 20}, "Port"},
        {"editUDPPort", "QLineEdit", {140, 110, 100, 20}, "13179"},
        {"line", "QFrame", {10, 133, 231, 16}, nullptr},
        {"radioButtonTCP", "QRadioButton", {20, 150, 82, 17}, "TCP Client"},
        {"label_6", "QLabel", {50, 180, 61, 20}, "IP-Adresse"},
        {"editTCPIP", "QLineEdit", {140, 180, 100, 20}, "0.0.0.0"},
        {"label_7", "QLabel", {50, 210, 46, 20}, "Port"},
        {"editTCPPort", "QLineEdit", {140, 210, 100, 20}, "13179"},
        {"line_2", "QFrame", {10, 233, 231, 16}, nullptr},
        {"radioButtonSerial", "QRadioButton", {20, 249, 121, 17}, "Serielle Schnittstelle"},
        {"label_4", "QLabel", {50, 279, 67, 20}, "Serieller Port"},
        {"BoxSerialPort", "QComboBox", {140, 279, 100, 20}, nullptr},
        {"label_5", "QLabel", {50, 309, 61, 20}, "Baudrate"},
        {"BoxBaudRate", "QComboBox", {140, 309, 100, 20}, nullptr},
        {"ButtonSave", "QPushButton", {90, 359, 121, 23}, "Änderungen speichern"},
        {"buttonBox", "QDialogButtonBox", {90, 389, 151, 23}, nullptr},
    };
    for (const Widget &expected : widgets) {
        // Direct children only: parentWidget must be the dialog itself, so a widget moved into a
        // container widget fails this check.
        auto *widget = dialog->findChild<QWidget *>(QLatin1String(expected.name));
        QVERIFY2(widget, expected.name);
        QCOMPARE(widget->parentWidget(), dialog);
        // The class name is compared exactly, so a subclass of the expected widget does not pass.
        QCOMPARE(widget->metaObject()->className(), expected.type);
        QCOMPARE(widget->geometry(), expected.place);
        // Rows with null text are the frames, combo boxes and the button box; only their name,
        // class and geometry are checked.
        if (!expected.text)
            continue;
        // Label texts are rich text and are reduced to plain text before comparing; button texts
        // are read as UTF-8 because "Änderungen speichern" holds a non-ASCII letter, while the
        // label and line edit texts are plain ASCII.
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(QTextDocumentFragment::fromHtml(label->text()).toPlainText(),
                     QLatin1String(expected.text));
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            QCOMPARE(button->text(), QString::fromUtf8(expected.text));
        else
            QCOMPARE(qobject_cast<QLineEdit *>(widget)->text(), QLatin1String(expected.text));
    }
    // The heading carries a 10pt font inside its rich text; only the four smaller labels below
    // also have their text format checked.
    QVERIFY(dialog->label->text().contains(QLatin1String("font-size:10pt")));
    for (QLabel *label : {dialog->label_3, dialog->label_7, dialog->label_4, dialog->label_5}) {
        QCOMPARE(label->textFormat(), Qt::RichText);
        QVERIFY(label->text().contains(QLatin1String("font-size:8pt")));
    }
    // Only the first line's shape and the second line's shadow are checked.
    QCOMPARE(dialog->line->frameShape(), QFrame::HLine);
    QCOMPARE(dialog->line_2->frameShadow(), QFrame::Sunken);
    // Before any filling the serial radio is checked while udp, tcp and serial are all false, so
    // the flags do not follow the radio buttons; config_works starts true.
    QVERIFY(dialog->radioButtonSerial->isChecked());
    QVERIFY(!dialog->radioButtonUDP->isChecked() && !dialog->radioButtonTCP->isChecked());
    // Saving starts disabled, and OK and Cancel are the only standard buttons.
    QVERIFY(!dialog->ButtonSave->isEnabled());
    QCOMPARE(dialog->buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY(!dialog->udp && !dialog->tcp && !dialog->serial);
    QVERIFY(dialog->config_works);

    // The keyboard goes through the fields in the order the form made them.
    QStringList order;
    // Walks the focus chain once, from the widget after the dialog back to the dialog; labels and
    // frames have NoFocus and drop out, as do unnamed widgets and names starting with qt_.
    for (QWidget *w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain()) {
        const QString name = w->objectName();
        if (w->focusPolicy() != Qt::NoFocus && !name.isEmpty() && !name.startsWith(u"qt_"))
            order << name;
    }
    order.removeAll(QString());
    // This is not the visual order: the UDP port comes before its radio button and host, and the
    // TCP group only after the save button, so recreating or reordering widgets in the form
    // changes it.
    QCOMPARE(order, (QStringList{"editUDPPort", "radioButtonUDP", "BoxBaudRate", "editUDPHost",
                                 "radioButtonSerial", "BoxSerialPort", "ButtonSave",
                                 "radioButtonTCP", "editTCPIP", "editTCPPort"}));
}

// The enabled column holds one character per group in the order UDP, TCP, serial, with '1' for
// enabled; fields are UDP host, UDP port, TCP address and TCP port.
void TestPelzanoDialog::filled_for_the_link_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("enabled"); // groups: UDP, TCP, serial
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("choices"); // current port and rate

    QTest::newRow("udp") << "udp"
                         << "radioButtonUDP"
                         << "100" << QStringList{"127.0.0.1", "4000", "0.0.0.0", "13179"}
                         << QStringList{"", ""};
    QTest::newRow("tcp") << "tcp"
                         << "radioButtonTCP"
                         << "010" << QStringList{"0.0.0.0", "13179", "127.0.0.2", "4100"}
                         << QStringList{"", ""};
    // The configured /dev/ttyUSB0 is the second listed port's path and becomes current, with 19200
    // as the rate.
    QTest::newRow("serial") << "serial"
                            << "radioButtonSerial"
                            << "001" << QStringList{"0.0.0.0", "13179", "0.0.0.0", "13179"}
                            << QStringList{"/dev/ttyUSB0", "19200"};
    // The form's state stays.
    QTest::newRow("none") << "none"
                          << "radioButtonSerial"
                          << "111" << QStringList{"0.0.0.0", "13179", "0.0.0.0", "13179"}
                          << QStringList{"", ""};
}

// Only the configured link's fields are filled.
void TestPelzanoDialog::filled_for_the_link()
{
    QFETCH(QString, input);
    QFETCH(QString, checked);
    QFETCH(QString, enabled);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, choices);
    // Arguments in order: link, UDP host, UDP port, TCP address, TCP port, serial port, rate and
    // config_works; the false passed here must come back as config_works false.
    dialog->set_data_input(input, "127.0.0.1", 4000, "127.0.0.2", 4100, "/dev/ttyUSB0", "19200",
                           false);
    QVERIFY(dialog->findChild<QRadioButton *>(checked)->isChecked());
    // A known link sets exactly its own flag, while "none" sets none of them.
    QCOMPARE((QList<bool>{dialog->udp, dialog->tcp, dialog->serial}),
             (QList<bool>{input == "udp", input == "tcp", input == "serial"}));
    const QList<QList<QWidget *>> groups = {
        {dialog->label_2, dialog->label_3, dialog->editUDPHost, dialog->editUDPPort},
        {dialog->label_6, dialog->label_7, dialog->editTCPIP, dialog->editTCPPort},
        {dialog->label_4, dialog->label_5, dialog->BoxSerialPort, dialog->BoxBaudRate}};
    // Each group's labels go with its fields, e.g. for "tcp" the string "010" leaves only label_6,
    // label_7 and the two TCP edits enabled.
    for (int g = 0; g < 3; ++g) {
        for (QWidget *widget : groups.at(g))
            QCOMPARE(widget->isEnabled(), enabled.at(g) == u'1');
    }
    QCOMPARE((QStringList{dialog->editUDPHost->text(), dialog->editUDPPort->text(),
                          dialog->editTCPIP->text(), dialog->editTCPPort->text()}),
             fields);
    QCOMPARE(
        (QStringList{dialog->BoxSerialPort->currentText(), dialog->BoxBaudRate->currentText()}),
        choices);
    // Filling alone never enables saving, whatever the link.
    QVERIFY(!dialog->ButtonSave->isEnabled());
    QVERIFY(!dialog->config_works);
}

void TestPelzanoDialog::save_button_follows_the_changes()
{
    dialog->set_data_input("tcp", "127.0.0.1", 4000, "127.0.0.2", 4100, "COM7", "38400", true);
    // Typing in the TCP fields does not enable saving ...
    QTest::keyClicks(dialog->editTCPPort, "1");
    QTest::keyClicks(dialog->editTCPIP, "1");
    QVERIFY(!dialog->ButtonSave->isEnabled());
    // ... choosing the link does.
    dialog->radioButtonTCP->click();
    QVERIFY(dialog->ButtonSave->isEnabled());

    for (QWidget *field :
         std::initializer_list<QWidget *>{dialog->editUDPHost, dialog->editUDPPort}) {
        // Refilling turns saving off again, so each UDP field is shown on its own to enable it
        // with one keystroke.
        dialog->set_data_input("udp", "127.0.0.1", 4000, "127.0.0.2", 4100, "COM7", "38400", true);
        QVERIFY(!dialog->ButtonSave->isEnabled());
        QTest::keyClicks(field, "1");
        QVERIFY(dialog->ButtonSave->isEnabled());
    }

    dialog->set_data_input("serial", "127.0.0.1", 4000, "127.0.0.2", 4100, "ttyS0", "38400", true);
    QVERIFY(!dialog->ButtonSave->isEnabled());
    // For the serial link a different rate enables saving.
    dialog->BoxBaudRate->setCurrentText("9600");
    QVERIFY(dialog->ButtonSave->isEnabled());
}

// Each choice of the serial link adds the ports and rates once more; a
// configured port the system does not list is offered too and chosen.
void TestPelzanoDialog::serial_choice_lists_ports_and_rates()
{
    // /dev/pts/7 is not among the two listed ports, so it is added as a third entry and made
    // current.
    dialog->set_data_input("serial", "127.0.0.1", 4000, "127.0.0.2", 4100, "/dev/pts/7", "38400",
                           true);
    QCOMPARE(dialog->BoxSerialPort->count(), 3);
    QCOMPARE(dialog->BoxSerialPort->currentText(), QStringLiteral("/dev/pts/7"));
    // The rate list has 22 entries, 50 first and 256000 last.
    QCOMPARE(dialog->BoxBaudRate->count(), 22);
    QCOMPARE(dialog->BoxBaudRate->itemText(0), QStringLiteral("50"));
    QCOMPARE(dialog->BoxBaudRate->itemText(21), QStringLiteral("256000"));
    // Each click lists the ports, the configured one and the rates again: after filling and two
    // clicks there are 3 × 3 = 9 ports and 22 × 3 = 66 rates, and /dev/pts/7 stays current.
    dialog->radioButtonSerial->click();
    dialog->radioButtonSerial->click();
    QCOMPARE(dialog->BoxSerialPort->count(), 9);
    QCOMPARE(dialog->BoxBaudRate->count(), 66);
    QCOMPARE(dialog->BoxSerialPort->currentText(), QStringLiteral("/dev/pts/7"));
}

// Every row starts on another link than the one clicked, so OK must follow the radio button rather
// than the filled link; request holds the signal's arguments, UDP and TCP ports as numbers and the
// serial rate as text.
void TestPelzanoDialog::ok_hands_over_the_link_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QVariantList>("request");

    QTest::newRow("udp") << "tcp"
                         << "udp" << QVariantList{"udp", "127.0.0.5", 4444};
    QTest::newRow("tcp") << "udp"
                         << "tcp" << QVariantList{"tcp", "127.0.0.6", 4555};
    QTest::newRow("serial") << "udp"
                            << "serial" << QVariantList{"serial", "ttyUSB0", "9600"};
}

// Fields are handed over without surrounding blanks.
void TestPelzanoDialog::ok_hands_over_the_link()
{
    QFETCH(QString, input);
    QFETCH(QString, choose);
    QFETCH(QVariantList, request);
    QSignalSpy udp(dialog, &Dialog::request_udp_change);
    QSignalSpy tcp(dialog, &Dialog::request_tcp_change);
    QSignalSpy serial(dialog, &Dialog::request_serial_change);
    dialog->set_data_input(input, "127.0.0.1", 4000, "127.0.0.2", 4100, "ttyS0", "38400", true);
    // The radio button's object name is picked from the choose column.
    dialog
        ->findChild<QRadioButton *>(choose == "udp"   ? "radioButtonUDP"
                                    : choose == "tcp" ? "radioButtonTCP"
                                                      : "radioButtonSerial")
        ->click();
    dialog->editUDPHost->setText(" 127.0.0.5 ");
    dialog->editUDPPort->setText("4444 ");
    dialog->editTCPIP->setText("127.0.0.6");
    dialog->editTCPPort->setText(" 4555");
    dialog->BoxSerialPort->setCurrentText("ttyUSB0");
    dialog->BoxBaudRate->setCurrentText("9600");
    dialog->buttonBox->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Exactly one of the three signals is sent, the one for the chosen link.
    QCOMPARE(udp.size() + tcp.size() + serial.size(), 1);
    QSignalSpy &spy = choose == "udp" ? udp : choose == "tcp" ? tcp : serial;
    QCOMPARE(spy.takeFirst(), request);
    // Valid fields raise no message box.
    QVERIFY(catcher->boxes.isEmpty());
}

void TestPelzanoDialog::wrong_fields_are_refused_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // %1 takes the field's shown name, which differs from the widget name, e.g. editTCPIP is
    // reported as "IP-Adresse".
    const QString address = "Das Feld \"%1\" enthält keine gültige IP-Adresse.";
    const QString port = "Das Feld \"%1\" enthält keinen gültigen Port.\nErlaubt sind 1 bis 65535.";
    // 300 is above the 255 an IPv4 address part allows.
    QTest::newRow("udp host") << "udp"
                              << "editUDPHost"
                              << "300.1.1.1" << address.arg("UDP Host");
    // A null QString empties the field, and an empty host is refused like a malformed one.
    QTest::newRow("udp host empty") << "udp"
                                    << "editUDPHost" << QString() << address.arg("UDP Host");
    // 0 and 65536 lie just outside the allowed 1 to 65535.
    QTest::newRow("udp port 0") << "udp"
                                << "editUDPPort"
                                << "0" << port.arg("UDP Port");
    QTest::newRow("udp port too high") << "udp"
                                       << "editUDPPort"
                                       << "65536" << port.arg("UDP Port");
    // Digits mixed with a letter are not read as a number.
    QTest::newRow("udp port no number") << "udp"
                                        << "editUDPPort"
                                        << "13x79" << port.arg("UDP Port");
    QTest::newRow("tcp address") << "tcp"
                                 << "editTCPIP"
                                 << "gerät" << address.arg("IP-Adresse");
    QTest::newRow("tcp port") << "tcp"
                              << "editTCPPort"
                              << "-1" << port.arg("TCP Port");
}

// OK and saving are refused with a box that names the wrong field; the
// fields of another link are not checked.
void TestPelzanoDialog::wrong_fields_are_refused()
{
    QFETCH(QString, input);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // A real config file exists, so a refused save can be shown to leave every byte of it.
    bed->writeConfig(config_file);
    dialog->set_data_input(input, "127.0.0.1", 4000, "127.0.0.2", 4100, "ttyS0", "38400", true);
    // Wrong values in the other link's fields do not matter.
    (input == "udp" ? dialog->editTCPPort : dialog->editUDPPort)->setText("0");
    auto *edit = dialog->findChild<QLineEdit *>(field);
    edit->setText(text);
    QSignalSpy udp(dialog, &Dialog::request_udp_change);
    QSignalSpy tcp(dialog, &Dialog::request_tcp_change);

    dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
    // One critical box titled Fehler names the chosen link's wrong field.
    QCOMPARE(catcher->titles(), QStringList{"Fehler"});
    QCOMPARE(catcher->texts(), QStringList{message});
    QCOMPARE(catcher->icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    QCOMPARE(udp.size() + tcp.size(), 0);
    // The dialog is not accepted: result stays 0, QDialog::Rejected.
    QCOMPARE(dialog->result(), 0);

    // Enabled by hand because click() does nothing on a disabled button; saving must then run the
    // same checks as OK.
    dialog->ButtonSave->setEnabled(true);
    dialog->ButtonSave->click();
    // The second box repeats the message, the file keeps every byte and saving stays enabled for
    // another try.
    QCOMPARE(catcher->texts(), (QStringList{message, message}));
    QCOMPARE(bed->readFile("config.txt"), config_file);
    QVERIFY(dialog->ButtonSave->isEnabled());

    // Put right, the same field passes.
    edit->setText(field.contains("Port") ? " 4711 " : " 127.0.0.9 ");
    dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(udp.size() + tcp.size(), 1);
    // One request signal is sent and no third box appears.
    QCOMPARE(catcher->boxes.size(), 2);
}

// before is the file written first and after the exact bytes expected once saving is done; every
// after is built with replaced, so Kestrova's lines and all bytes outside the listed lines must
// stay.
void TestPelzanoDialog::save_rewrites_only_pelzanos_lines_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // UDP never writes the device address.
    QTest::newRow("udp") << "udp" << config_file
                         << replaced(config_file,
                                     {{"data_input = udp # Eingang", "data_input = udp # Eingang"},
                                      {"udp_ip = 127.0.0.1\n", "udp_ip = 127.0.0.5 \n"},
                                      {"udp_port = 13179 #Port", "udp_port = 4444 #Port"}});
    // A value is written followed by one blank and then whatever came after the old value:
    // "udp_port = 13179 #Port" becomes "udp_port = 4444 #Port", the comment-free "  tcp_port =
    // 13179\n" becomes "  tcp_port = 4555 \n" and the key's leading blanks stay.
    QTest::newRow("tcp") << "tcp" << config_file
                         << replaced(config_file,
                                     {{"data_input = udp # Eingang", "data_input = tcp # Eingang"},
                                      {"device_ip = 127.0.0.2 #", "device_ip = 127.0.0.6 #"},
                                      {"  tcp_port = 13179\n", "  tcp_port = 4555 \n"}});
    // The port is written as chosen in the combo box, ttyUSB0, and the rate 9600 goes before the
    // existing comment.
    QTest::newRow("serial") << "serial" << config_file
                            << replaced(
                                   config_file,
                                   {{"data_input = udp # Eingang", "data_input = serial # Eingang"},
                                    {"serial_port = COM7\n", "serial_port = ttyUSB0 \n"},
                                    {"baud_rate = 38400 #", "baud_rate = 9600 #"}});
    // Every line break becomes CRLF, Kestrova's section included; the rewritten line keeps its
    // \r\n, with the added blank before it.
    QByteArray crlf = config_file;
    crlf.replace("\n", "\r\n");
    QTest::newRow("line ends kept")
        << "tcp" << crlf
        << replaced(crlf, {{"data_input = udp # Eingang", "data_input = tcp # Eingang"},
                           {"device_ip = 127.0.0.2 #", "device_ip = 127.0.0.6 #"},
                           {"  tcp_port = 13179\r\n", "  tcp_port = 4555 \r\n"}});
    // A key the section lacks is added before the next section.
    const QByteArray without_udp_ip = replaced(config_file, {{"udp_ip = 127.0.0.1\n", ""}});
    // The added line goes directly before "[Ende]", after min_bar_1, in the same "key = value \n"
    // form as a rewritten line, while udp_port is still changed in place.
    QTest::newRow("missing key added")
        << "udp" << without_udp_ip
        << replaced(without_udp_ip, {{"udp_port = 13179 #Port", "udp_port = 4444 #Port"},
                                     {"[Ende]", "udp_ip = 127.0.0.5 \n[Ende]"}});
    // A section that runs to the end of the file counts.
    const QByteArray last = config_file.left(config_file.indexOf("[Ende]"));
    // The file is cut just before "[Ende]", so Pelzano's section ends with the file's last line
    // and no later header bounds it.
    QTest::newRow("section at the end")
        << "tcp" << last
        << replaced(last, {{"data_input = udp # Eingang", "data_input = tcp # Eingang"},
                           {"device_ip = 127.0.0.2 #", "device_ip = 127.0.0.6 #"},
                           {"  tcp_port = 13179\n", "  tcp_port = 4555 \n"}});
}

// "Änderungen speichern" without OK: Pelzano's lines of the chosen link take
// the fields, every other byte of the file stays.
void TestPelzanoDialog::save_rewrites_only_pelzanos_lines()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    bed->writeConfig(before);
    dialog->set_data_input(input, "127.0.0.1", 4000, "127.0.0.2", 4100, "ttyS0", "38400", true);
    if (input == "serial")
        dialog->radioButtonSerial->click();
    dialog->editUDPHost->setText(" 127.0.0.5");
    dialog->editUDPPort->setText("4444");
    dialog->editTCPIP->setText("127.0.0.6");
    dialog->editTCPPort->setText("4555");
    // Every link's fields are set; which of them reach the file depends only on the input column.
    dialog->BoxSerialPort->setCurrentText("ttyUSB0");
    dialog->BoxBaudRate->setCurrentText("9600");
    // Enabled by hand because click() does nothing on a disabled button.
    dialog->ButtonSave->setEnabled(true);
    dialog->ButtonSave->click();
    QCOMPARE(bed->readFile("config.txt"), after);
    QVERIFY(catcher->boxes.isEmpty());
    // A successful save disables the button again without closing the dialog, so result stays 0.
    QVERIFY(!dialog->ButtonSave->isEnabled());
    QCOMPARE(dialog->result(), 0);
}

// Three ways saving is refused before any byte is written, each with its own message; save_enabled
// is true in every row, so a refusal leaves the button usable.
void TestPelzanoDialog::save_refusals_leave_the_file_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("config_works");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("save_enabled");

    // config_works false refuses the save even though the file holds a valid Pelzano section.
    QTest::newRow("configuration with errors")
        << config_file << false << ConfigSaveRefusedText << true;
    // Cut just before Pelzano's header, leaving only the comment line and Kestrova's section.
    QByteArray kestrova_only = config_file.left(config_file.indexOf("[Configuration for Pelzano]"));
    QTest::newRow("no Pelzano section")
        << kestrova_only << true << ConfigSectionMissingText << true;
    // An empty array means no config.txt is written at all.
    QTest::newRow("no file") << QByteArray() << true << ConfigSaveOpenFailedText << true;
}

void TestPelzanoDialog::save_refusals_leave_the_file()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, config_works);
    QFETCH(QString, message);
    QFETCH(bool, save_enabled);
    if (!file.isEmpty())
        bed->writeConfig(file);
    dialog->set_data_input("udp", "127.0.0.1", 4000, "127.0.0.2", 4100, "ttyS0", "38400",
                           config_works);
    // Saving is enabled by typing one digit into the UDP port, as a user would, instead of by
    // hand.
    QTest::keyClicks(dialog->editUDPPort, "1");
    dialog->ButtonSave->click();
    QCOMPARE(catcher->titles(), QStringList{"Fehler"});
    QCOMPARE(catcher->texts(), QStringList{message});
    QCOMPARE(catcher->icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    // A refused save never creates config.txt, and an existing one keeps every byte.
    QCOMPARE(QFile::exists(bed->filePath("config.txt")), !file.isEmpty());
    if (!file.isEmpty())
        QCOMPARE(bed->readFile("config.txt"), file);
    QCOMPARE(dialog->ButtonSave->isEnabled(), save_enabled);
}

void TestPelzanoDialog::save_on_a_full_disk_can_be_tried_again_data()
{
    // tmpfs fills a real small file system and is skipped when it cannot be mounted; simulated
    // makes simulate_free_disk_space report 0 and needs only a plain directory.
    QTest::addColumn<bool>("tmpfs");
    QTest::newRow("tmpfs") << true;
    QTest::newRow("simulated") << false;
}

// A save that failed for want of space leaves the button enabled: once
// space is freed, the same click saves.
void TestPelzanoDialog::save_on_a_full_disk_can_be_tried_again()
{
    QFETCH(bool, tmpfs);
    const QString dir = bed->filePath("disk");
    std::unique_ptr<SmallDisk> disk;
    if (tmpfs) {
        disk = std::make_unique<SmallDisk>(dir);
        if (!disk->mounted())
            QSKIP(qPrintable(disk->reason()));
    } else {
        QVERIFY(QDir().mkpath(dir));
    }
    // The file is written straight into the directory before the disk is filled, so the original
    // fits; the save edits this copy once the current directory is changed to it below.
    const QString path = dir + "/config.txt";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(config_file), config_file.size());
    }
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir);
    // The guard restores the directory and ends the simulation even when a failing QCOMPARE
    // returns early, so later tests run neither in the small disk nor with zero free space.
    const auto back = qScopeGuard([&previous] {
        QDir::setCurrent(previous);
        simulate_free_disk_space(std::nullopt);
    });
    // Filled only after the file is written, so the failure comes from the save and not from the
    // setup.
    if (disk)
        disk->fill();
    else
        simulate_free_disk_space(0);

    dialog->set_data_input("udp", "127.0.0.1", 4000, "127.0.0.2", 4100, "ttyS0", "38400", true);
    dialog->editUDPPort->setText("4444");
    dialog->ButtonSave->setEnabled(true);
    dialog->ButtonSave->click();
    // A full disk gives the same text as a file that cannot be opened, and the file stays as it
    // was instead of being cut short.
    QCOMPARE(catcher->texts(), QStringList{ConfigSaveOpenFailedText});
    QCOMPARE(bed->readFile("disk/config.txt"), config_file);
    QVERIFY(dialog->ButtonSave->isEnabled());

    // Space comes back either by deleting the filler file or by ending the simulation.
    if (disk)
        QVERIFY(QFile::remove(disk->filePath("filler")));
    else
        simulate_free_disk_space(std::nullopt);
    // The same click, with no edit in between, now saves and shows no new box.
    dialog->ButtonSave->click();
    QCOMPARE(catcher->boxes.size(), 1);
    QCOMPARE(bed->readFile("disk/config.txt"),
             replaced(config_file, {{"udp_ip = 127.0.0.1\n", "udp_ip = 127.0.0.1 \n"},
                                    {"udp_port = 13179 #Port", "udp_port = 4444 #Port"}}));
    // Only a successful save disables the button.
    QVERIFY(!dialog->ButtonSave->isEnabled());
}

QTEST_MAIN(TestPelzanoDialog)
#include "tst_pelzano_dialog.moc"
