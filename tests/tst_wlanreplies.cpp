// The WLAN replies and commands without a window: interface names and ids,
// the quoting of values, scan and list output, status lines.

#include "wlanreplies.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// Each slot that has a _data twin runs once for each row the twin adds with QTest::newRow, and
// QFETCH reads that row's columns. The two status slots have no data function and run once.
class TestWlanReplies : public QObject
{
    Q_OBJECT

private slots:
    void interface_names_data();
    void interface_names();
    void network_ids_data();
    void network_ids();
    void quoting_data();
    void quoting();
    void quoted_value_is_one_shell_argument_data();
    void quoted_value_is_one_shell_argument();
    void secrets_are_masked_data();
    void secrets_are_masked();
    void credentials_data();
    void credentials();
    void ssid_of_box_text_data();
    void ssid_of_box_text();
    void box_label_data();
    void box_label();
    void scan_sorted_out_data();
    void scan_sorted_out();
    void key_management_data();
    void key_management();
    void list_decides_data();
    void list_decides();
    void status_lines();
    void status_lines_bounded();
};

// The rows fix the edges of an interface name. "wlan01234567890" has 15 characters and passes,
// while one more digit fails. "wlan-1.x_Y" shows that '-', '.', '_' and mixed case are accepted.
void TestWlanReplies::interface_names_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("valid");
    QTest::newRow("wlan0") << "wlan0" << true;
    QTest::newRow("all kinds") << "wlan-1.x_Y" << true;
    QTest::newRow("15 characters") << "wlan01234567890" << true;
    QTest::newRow("16 characters") << "wlan012345678901" << false;
    // Separators, command substitution, a trailing blank and a line break must all fail. The
    // quoting rows show the interface name placed into the command text without quotes.
    QTest::newRow("command after it") << "wlan0;reboot" << false;
    QTest::newRow("substitution") << "wlan0$(reboot)" << false;
    QTest::newRow("blank") << "wlan0 " << false;
    QTest::newRow("line break") << "wlan0\nreboot" << false;
    QTest::newRow("no wlan") << "eth0" << false;
    QTest::newRow("empty") << "" << false;
    // 'ä' is a letter, yet it is refused, so the check is narrower than any Unicode letter test.
    QTest::newRow("not ascii") << QString::fromUtf8("wlän0") << false;
}

void TestWlanReplies::interface_names()
{
    QFETCH(QString, reply);
    QFETCH(bool, valid);
    QCOMPARE(is_wlan_interface(reply), valid);
}

// Only plain ASCII digits pass. A sign, a leading blank, a trailing letter or command, and the
// empty string all fail.
void TestWlanReplies::network_ids_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("0") << "0" << true;
    QTest::newRow("12") << "12" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("negative") << "-1" << false;
    QTest::newRow("sign") << "+1" << false;
    QTest::newRow("letters") << "1a" << false;
    QTest::newRow("blank") << " 1" << false;
    QTest::newRow("command") << "1;reboot" << false;
    // This is a Unicode digit outside 0-9, and it is refused like the letters.
    QTest::newRow("other digits") << QString::fromUtf8("１") << false;
}

void TestWlanReplies::network_ids()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(is_wlan_network_id(text), valid);
}

// The expected bytes show the scheme: the value sits inside double quotes, and all of that sits
// inside single quotes. An apostrophe ends the single quotes, adds an escaped one and reopens
// them, so "Bob's" becomes '"Bob'\''s"'. Double quotes need no change, since a POSIX shell treats
// them as plain text between single quotes.
void TestWlanReplies::quoting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("plain") << "home" << QByteArray("SHELL: wlan set wlan0 3 ssid '\"home\"'");
    QTest::newRow("blanks") << "my home net"
                            << QByteArray("SHELL: wlan set wlan0 3 ssid '\"my home net\"'");
    QTest::newRow("apostrophe") << "Bob's"
                                << QByteArray("SHELL: wlan set wlan0 3 ssid '\"Bob'\\''s\"'");
    QTest::newRow("quotation marks")
        << "say \"hi\"" << QByteArray("SHELL: wlan set wlan0 3 ssid '\"say \"hi\"\"'");
    // toLatin1 turns é into byte 0xE9 and ü into 0xFC, which is what the expected array holds.
    QTest::newRow("latin-1") << QString::fromUtf8("Café Zürich")
                             << QByteArray("SHELL: wlan set wlan0 3 ssid '\"Caf\xe9 Z\xfcrich\"'");
    // $(...), ';' and backquotes stay as they are, because between single quotes the shell expands
    // none of them.
    QTest::newRow("shell characters")
        << "$(reboot);`x`" << QByteArray("SHELL: wlan set wlan0 3 ssid '\"$(reboot);`x`\"'");
}

void TestWlanReplies::quoting()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, sent);
    QCOMPARE(wlan_set_command(u"wlan0"_s, u"3"_s, u"ssid"_s, value).toLatin1(), sent);
}

// Backslashes and runs of blanks are included because a shell would strip or fold them if the
// quoting leaked.
void TestWlanReplies::quoted_value_is_one_shell_argument_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "home";
    QTest::newRow("blanks") << "  two  blanks  ";
    QTest::newRow("apostrophes") << "'Bob's' ''";
    QTest::newRow("quotation marks") << "\"\" say \"hi\"";
    QTest::newRow("backslashes") << "a\\'b\\";
    QTest::newRow("shell characters") << "$(echo x);`echo y`|&<>*?~#";
    QTest::newRow("latin-1") << QString::fromUtf8("Café Zürich ß");
}

// The device hands the argument through a POSIX shell: it must arrive as one
// argument holding the value in double quotes, byte for byte.
void TestWlanReplies::quoted_value_is_one_shell_argument()
{
    QFETCH(QString, value);
    QProcess shell;
    // -s makes the shell read its script from standard input, which is written below.
    shell.start(u"/bin/sh"_s, {u"-s"_s});
    QVERIFY(shell.waitForStarted());
    // printf prints each argument in its own brackets, so a value that split into two words would
    // print "[...][...]" and fail the compare. For "home" the line is printf '[%s]' '"home"' and
    // the output is ["home"].
    shell.write("printf '[%s]' " + wlan_quoted(value).toLatin1() + "\n");
    // Closing the write channel gives the shell end of file. Without it the shell would keep
    // waiting for input and waitForFinished would time out.
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.readAllStandardOutput(), "[\"" + value.toLatin1() + "\"]");
}

// The rows show that masking depends on the key field. psk and password values become *** however
// they are quoted or broken. An ssid containing the word psk, and an identity, stay visible. A
// command not in the wlan set form passes unchanged.
void TestWlanReplies::secrets_are_masked_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown");
    QTest::newRow("psk") << wlan_set_command(u"wlan0"_s, u"3"_s, u"psk"_s, u"ge heim' psk x"_s)
                         << "SHELL: wlan set wlan0 3 psk ***";
    QTest::newRow("password") << wlan_set_command(u"wlan0"_s, u"3"_s, u"password"_s, u"a\nb"_s)
                              << "SHELL: wlan set wlan0 3 password ***";
    QTest::newRow("ssid named psk")
        << wlan_set_command(u"wlan0"_s, u"3"_s, u"ssid"_s, u"my psk net"_s)
        << "SHELL: wlan set wlan0 3 ssid '\"my psk net\"'";
    QTest::newRow("identity") << wlan_set_command(u"wlan0"_s, u"3"_s, u"identity"_s, u"anna"_s)
                              << "SHELL: wlan set wlan0 3 identity '\"anna\"'";
    QTest::newRow("other command") << "FXCTL:gpi"
                                   << "FXCTL:gpi";
}

void TestWlanReplies::secrets_are_masked()
{
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QCOMPARE(masked_command(command), shown);
}

void TestWlanReplies::credentials_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("problem");
    // The enum values are stored as int so the column and QCOMPARE work on plain integers.
    const int none = int(CredentialProblem::None);
    const int control = int(CredentialProblem::ControlCharacter);
    const int foreign = int(CredentialProblem::NotLatin1);
    // Quotes and apostrophes raise no problem here, since the quoting handles them, and an empty
    // value is also accepted.
    QTest::newRow("plain") << "geheim 1'\"" << none;
    QTest::newRow("latin-1") << QString::fromUtf8("Grüße") << none;
    QTest::newRow("empty") << "" << none;
    // Tab, line feed, DEL, the C1 code 0x85 and NUL all count as control characters.
    QTest::newRow("tab") << "a\tb" << control;
    QTest::newRow("line feed") << "a\nb" << control;
    QTest::newRow("delete") << "a\x7f" << control;
    QTest::newRow("C1 control") << QString(QChar(0x85)) << control;
    QTest::newRow("NUL") << QString(QChar(0)) << control;
    // The euro sign has no Latin-1 code, and the commands are compared as Latin-1 bytes.
    QTest::newRow("euro") << QString::fromUtf8("5€") << foreign;
}

void TestWlanReplies::credentials()
{
    QFETCH(QString, value);
    QFETCH(int, problem);
    QCOMPARE(int(credential_problem(value)), problem);
}

// Going by the rows, a text containing " / " keeps what stands before the last one, so a slash
// inside the name survives. A text without it keeps only what stands before the first blank.
void TestWlanReplies::ssid_of_box_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ssid");
    QTest::newRow("no blank") << "abc"
                              << "abc";
    QTest::newRow("one blank") << "a b"
                               << "a";
    QTest::newRow("box text") << "home / -60 dBm"
                              << "home";
    QTest::newRow("blanks in ssid") << "my home net / -60 dBm"
                                    << "my home net";
    QTest::newRow("slash in ssid") << "a / b / -60 dBm"
                                   << "a / b";
}

void TestWlanReplies::ssid_of_box_text()
{
    QFETCH(QString, text);
    QFETCH(QString, ssid);
    QCOMPARE(get_ssid(text), ssid);
}

void TestWlanReplies::box_label_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("label");
    // A scan line holds bssid, frequency, level and flags, then the ssid, which may contain
    // blanks. The label has the form "ssid / level dBm".
    QTest::newRow("plain") << "00:1a 2437 -60 [WPA2-PSK-CCMP][ESS] home"
                           << "home"
                           << "home / -60 dBm";
    // A button reads "&" as the mark of a shortcut: "&&" shows one "&".
    QTest::newRow("ampersand") << "00:1a 2437 -60 [ESS] &Zentrale"
                               << "&Zentrale"
                               << "&&Zentrale / -60 dBm";
    // Every '&' is doubled, so "A&&" gets four and the lone one at the end gets two, while the
    // blanks stay.
    QTest::newRow("two ampersands, blanks") << "00:1a 2437 -60 [ESS] A&& B &"
                                            << "A&& B &"
                                            << "A&&&& B && / -60 dBm";
}

void TestWlanReplies::box_label()
{
    QFETCH(QString, line);
    QFETCH(QString, ssid);
    QFETCH(QString, label);
    // wlan_scan_entry splits the line into fields, and wlan_network takes the ssid and level from
    // them. The level stays text.
    const WlanNetwork network = wlan_network(wlan_scan_entry(line));
    QCOMPARE(network.ssid, ssid);
    QCOMPARE(network.level, u"-60"_s);
    QCOMPARE(wlan_box_label(network), label);
}

// One line per ssid is kept: the one with the highest level, left in its own place in the list.
// When levels tie, the first line wins.
void TestWlanReplies::scan_sorted_out_data()
{
    QTest::addColumn<QStringList>("scan");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("boxes");

    const QString psk = u"[WPA2-PSK-CCMP][ESS]"_s;
    QTest::newRow("stronger later line wins, at its place")
        << QStringList{"a 1 -70 " + psk + " home", "b 1 -50 [ESS] cafe", "c 1 -60 " + psk + " home"}
        << QStringList{"b 1 -50 [ESS] cafe", "c 1 -60 " + psk + " home"}
        << QStringList{"cafe / -50 dBm", "home / -60 dBm"};
    QTest::newRow("equal levels: the first stays")
        << QStringList{"a 1 -60 " + psk + " home", "c 1 -60 " + psk + " home"}
        << QStringList{"a 1 -60 " + psk + " home"} << QStringList{"home / -60 dBm"};
    QTest::newRow("weaker later line dropped")
        << QStringList{"a 1 -60 [ESS] home", "c 1 -80 [ESS] home", "d 1 -90 [ESS] home"}
        << QStringList{"a 1 -60 [ESS] home"} << QStringList{"home / -60 dBm"};
    // A line with a WEP flag, a line with no ssid and an empty line are all dropped, leaving only
    // "new".
    QTest::newRow("WEP and lines without ssid")
        << QStringList{"a 1 -60 [WEP][ESS] old", "b 1 -60 [ESS]", "", "c 1 -70 [ESS] new"}
        << QStringList{"c 1 -70 [ESS] new"} << QStringList{"new / -70 dBm"};
    // The box text folds each run of blanks in the ssid to one blank, while the kept scan line
    // keeps them.
    QTest::newRow("ssid with blanks")
        << QStringList{"a  1 -60 [ESS] my  home   net"}
        << QStringList{"a  1 -60 [ESS] my  home   net"} << QStringList{"my home net / -60 dBm"};
    // The level "x" counts as 0 and so beats -10. Its box text still shows "x dBm" as read.
    QTest::newRow("level that is no number counts 0")
        << QStringList{"a 1 x [ESS] home", "b 1 -10 [ESS] home", "c 1 -999 [ESS] x",
                       "d 1 -20 [ESS] x"}
        << QStringList{"a 1 x [ESS] home", "c 1 -999 [ESS] x"}
        << QStringList{"home / x dBm", "x / -999 dBm"};
    // "home", "home2" and "Home" are three different names, so none of them displaces another.
    QTest::newRow("ssids compared exactly")
        << QStringList{"a 1 -60 [ESS] home", "b 1 -50 [ESS] home2", "c 1 -40 [ESS] Home"}
        << QStringList{"a 1 -60 [ESS] home", "b 1 -50 [ESS] home2", "c 1 -40 [ESS] Home"}
        << QStringList{"home / -60 dBm", "home2 / -50 dBm", "Home / -40 dBm"};
    QTest::newRow("status words are only a name")
        << QStringList{"a 1 -60 [ESS] wpa_state=COMPLETED ip_address=1.2.3.4"}
        << QStringList{"a 1 -60 [ESS] wpa_state=COMPLETED ip_address=1.2.3.4"}
        << QStringList{"wpa_state=COMPLETED ip_address=1.2.3.4 / -60 dBm"};
}

void TestWlanReplies::scan_sorted_out()
{
    QFETCH(QStringList, scan);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, boxes);
    // The stale entry checks that sort_out_wlan_scan replaces the list rather than appending to
    // it, which the size compare below confirms.
    QList<QStringList> entries{{u"stale"_s}};
    // scan is cut down in place to the kept lines, and entries gets one field list per kept line.
    sort_out_wlan_scan(scan, entries);
    QCOMPARE(scan, kept);
    QCOMPARE(entries.size(), scan.size());
    QStringList texts;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Entry i belongs to line i.
        QCOMPARE(entries.at(i), wlan_scan_entry(scan.at(i)));
        texts << wlan_box_text(entries.at(i));
        // get_ssid must give back field 4, the ssid, from the box text built from that same entry.
        QCOMPARE(get_ssid(texts.last()), entries.at(i).at(4));
    }
    QCOMPARE(texts, boxes);
}

void TestWlanReplies::key_management_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("key_management");
    // Any PSK flag yields WPA-PSK, for WPA as well as WPA2, even next to an EAP flag as in "both".
    // EAP alone gives WPA-EAP, and no WPA flag gives NONE.
    QTest::newRow("wpa2 psk") << "[WPA2-PSK-CCMP][ESS]"
                              << "WPA-PSK";
    QTest::newRow("wpa psk") << "[WPA-PSK-TKIP]"
                             << "WPA-PSK";
    QTest::newRow("both") << "[WPA-EAP-CCMP][WPA2-PSK-CCMP]"
                          << "WPA-PSK";
    QTest::newRow("wpa2 eap") << "[WPA2-EAP-CCMP][ESS]"
                              << "WPA-EAP";
    QTest::newRow("open") << "[ESS]"
                          << "NONE";
}

void TestWlanReplies::key_management()
{
    QFETCH(QString, flags);
    QFETCH(QString, key_management);
    QCOMPARE(wlan_key_management(flags), key_management);
}

// Each row feeds its lines to one WlanListChoice looking for the ssid "home". A line for another
// ssid leaves state 3 and no id. A current or enabled "home" gives 12. A disabled one gives 10 and
// its id. A line with only an id and "any" gives 5 and its id, with or without flags.
void TestWlanReplies::list_decides_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("next_state");
    QTest::addColumn<QString>("netid");

    QTest::newRow("not saved") << QStringList{"0 other any [CURRENT]"} << 3 << "";
    QTest::newRow("current") << QStringList{"0 home any [CURRENT]"} << 12 << "";
    QTest::newRow("disabled") << QStringList{"4 home any [DISABLED]"} << 10 << "4";
    QTest::newRow("enabled") << QStringList{"4 home any"} << 12 << "";
    QTest::newRow("entry without ssid") << QStringList{"3 any"} << 5 << "3";
    QTest::newRow("entry without ssid, flags") << QStringList{"3 any [DISABLED]"} << 5 << "3";
    // Each read overwrites the choice. "3 any" first sets 5 and id 3, and the later disabled
    // "home" line ends at 10 and id 4.
    QTest::newRow("the last line decides")
        << QStringList{"3 any", "4 home any [DISABLED]"} << 10 << "4";
    // Only an exact ssid matches, so "home2", "my home" and "Home" leave the start values.
    QTest::newRow("exact ssid only")
        << QStringList{"1 home2 any [DISABLED]", "2 my home any [DISABLED]", "3 Home any"} << 3
        << "";
    QTest::newRow("ssid with blanks") << QStringList{"5 home net any [DISABLED]"} << 3 << "";
    // A line whose id is not a plain number is ignored, even when its ssid matches.
    QTest::newRow("id that is no number")
        << QStringList{"x home any [DISABLED]", "1;reboot any"} << 3 << "";
    QTest::newRow("not a list line") << QStringList{"OK", "FAIL", ""} << 3 << "";
}

void TestWlanReplies::list_decides()
{
    QFETCH(QStringList, lines);
    QFETCH(int, next_state);
    QFETCH(QString, netid);
    WlanListChoice choice;
    for (const QString &line : std::as_const(lines))
        choice.read(line, u"home"_s);
    QCOMPARE(choice.next_state, next_state);
    QCOMPARE(choice.netid, netid);

    // A wanted ssid that contains a blank still matches, with a bssid in the column after it.
    WlanListChoice blanks;
    blanks.read(u"5 home net 00:11:22:33:44:55 [DISABLED]"_s, u"home net"_s);
    QCOMPARE(blanks.next_state, 10);
    QCOMPARE(blanks.netid, u"5"_s);
}

// Each status line is split at its first '=' into key and value. read returns the key only when it
// keeps the line.
void TestWlanReplies::status_lines()
{
    WlanStatusLines lines;
    QCOMPARE(get_wlan_ip(lines), u"no ip address"_s);

    // A name that holds status words is still only a name.
    QCOMPARE(lines.read(u"ssid=wpa_state=COMPLETED ip_address=1.2.3.4"_s),
             std::optional<QString>(u"ssid"_s));
    // bssid is not a kept key, so read returns nothing, and the wpa_state words inside its value
    // do not count.
    QCOMPARE(lines.read(u"bssid=x wpa_state=COMPLETED"_s), std::nullopt);
    QVERIFY(!lines.completed());
    QVERIFY(!lines.other_state());
    QCOMPARE(get_wlan_ip(lines), u"no ip address"_s);
    QCOMPARE(lines.value(u"ssid"_s),
             std::optional<QString>(u"wpa_state=COMPLETED ip_address=1.2.3.4"_s));
    // Keys match whole, not by prefix.
    QVERIFY(!lines.has_key(u"ss"_s));

    // Only the exact value COMPLETED counts as completed. Any other state sets other_state
    // instead.
    lines.read(u"wpa_state=COMPLETEDX"_s);
    QVERIFY(!lines.completed());
    QVERIFY(lines.other_state());
    lines.read(u"wpa_state=COMPLETED"_s);
    QVERIFY(lines.completed());

    // The newest address counts; one that is no address is none.
    lines.read(u"ip_address=10.0.0.5"_s);
    lines.read(u"ip_address=10.0.0.6 trailing"_s);
    QCOMPARE(get_wlan_ip(lines), u"10.0.0.6"_s);
    // An address that does not parse gives "no ip address", even though a valid one was read
    // earlier. The IPv6 address after it is accepted.
    lines.read(u"ip_address=<b>x</b>"_s);
    QCOMPARE(get_wlan_ip(lines), u"no ip address"_s);
    lines.read(u"ip_address=fe80::1"_s);
    QCOMPARE(get_wlan_ip(lines), u"fe80::1"_s);

    // The kept lines, in the order their keys came.
    QCOMPARE(lines.text(), u" ssid=wpa_state=COMPLETED ip_address=1.2.3.4 wpa_state=COMPLETED "
                           "ip_address=fe80::1"_s);
    // Each key appears once with its newest value: the later wpa_state and ip_address lines
    // replaced the earlier ones in place. clear also resets completed.
    lines.clear();
    QVERIFY(lines.isEmpty());
    QVERIFY(!lines.completed());

    // "No such device" at the start of a reply or after a blank.
    QVERIFY(!wlan_no_such_device(u"wlan0:No such device"_s));
    QVERIFY(wlan_no_such_device(u"No such device"_s));
    QVERIFY(wlan_no_such_device(u"Failed: No such device (19)"_s));
}

// However long the status, the keys the exchange reads stay.
void TestWlanReplies::status_lines_bounded()
{
    // Each of the 1000 unknown keys returns nothing and none is kept. The 1000 address lines still
    // leave a single entry, and the last one has i = 999, so 999 % 250 = 249 gives 10.0.0.249.
    WlanStatusLines lines;
    lines.read(u"ssid=Depot"_s);
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(lines.read(u"noise%1=%1"_s.arg(i)), std::nullopt);
    lines.read(u"wpa_state=COMPLETED"_s);
    for (int i = 0; i < 1000; ++i)
        lines.read(u"ip_address=10.0.0.%1"_s.arg(i % 250));
    QCOMPARE(lines.value(u"ssid"_s), std::optional<QString>(u"Depot"_s));
    QVERIFY(lines.completed());
    QCOMPARE(get_wlan_ip(lines), u"10.0.0.249"_s);
    QCOMPARE(lines.text(), u" ssid=Depot wpa_state=COMPLETED ip_address=10.0.0.249"_s);
}

QTEST_GUILESS_MAIN(TestWlanReplies)
#include "tst_wlanreplies.moc"
