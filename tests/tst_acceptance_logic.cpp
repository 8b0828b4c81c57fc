// The acceptance test without a window: the checks before it starts, the
// readers of shown values, the verdict of every row at its edges, and the
// report as shown and as saved, compared with fixture files.

#include "acceptance.h"
#include "acceptancefixture.h"

#include <QFile>
#include <QTest>

#include <functional>

using namespace AcceptanceFixture;

namespace {

// What the window shows after a cycle of the simulator's status stream, with
// the WLAN labels as the form starts them.
ac_data simulator_record()
{
    // Each row test changes one field of this record, so every other field must hold a passing
    // value; for example, the Mobile IP "Device:" row expects the "ppp0" set here.
    ac_data record;
    record.test_time = fixture_time;
    record.rx = QStringLiteral("-71 dBm");
    record.net_mode = QStringLiteral("LTE");
    record.state = QStringLiteral("REGISTERED");
    record.ipsec = QStringLiteral("verbunden");
    record.mip_status = QStringLiteral("Connected");
    record.mip_device = QStringLiteral("ppp0");
    // Satellites is a count here, not shown text: row_verdicts shows 8 as "8" and -1 as "keine
    // Daten".
    record.satellites = 8;
    record.gps1 = QStringLiteral("47° 23' 27.4\" N");
    record.gps2 = QStringLiteral("8° 30' 7.4\" O");
    record.positions = QStringLiteral("2,2");
    // All three calibration values lie above the limit of 50 that the row tests pass to ac_report.
    record.cali1 = 98.5;
    record.cali2 = 97.2;
    record.cali3 = 95;
    record.sensor = QStringLiteral("Status ok");
    // wlan is the text the "SSID:" row shows, while wlan_status decides the verdict of both WLAN
    // rows, as row_verdicts checks.
    record.wlan = QStringLiteral("keine Verbindung");
    record.wlan_status = QStringLiteral("inaktiv");
    record.voltage = 12.3;
    return record;
}

// A shown-text fixture is UTF-8 and ends with a line end the view does not
// hold.
QString shown_fixture(const QString &name)
{
    // Only one trailing '\n' is removed, so a fixture ending in two line ends keeps one and then
    // differs from the shown text.
    QString text = QString::fromUtf8(fixture(name));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Looks through every section whose title matches, in report order, and returns the first row with
// the label, or nullptr when none matches. The pointer points into report and is valid only while
// report lives.
const AcRow *find_row(const AcReport &report, const QString &section, const QString &label)
{
    for (const AcSection &s : report.sections) {
        if (s.title != section)
            continue;
        for (const AcRow &row : s.rows) {
            if (row.label == label)
                return &row;
        }
    }
    return nullptr;
}

using Edit = std::function<void(ac_data &)>;

} // namespace

// These declarations let Edit and AcPrecondition serve as QTest column types and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(AcPrecondition)

class TestAcceptanceLogic : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the slots in this order and feeds each x_data table to x, one row at a time.
    void preconditions_data();
    void preconditions();
    void readers_data();
    void readers();
    void row_verdicts_data();
    void row_verdicts();
    void calibration_edges_follow_the_limit();
    void report_as_shown_data();
    void report_as_shown();
    void saved_file_data();
    void saved_file();
    void saved_columns_hold_whatever_the_values();
};

// Each row gives the inputs of ac_precondition, a signal limit and the single outcome expected.
// When several inputs are bad, the rows fix which one wins: "no link comes first" and "mode before
// signal" put the link before the mode and the mode before the signal.
void TestAcceptanceLogic::preconditions_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("rx");
    QTest::addColumn<QString>("sat");
    QTest::addColumn<QString>("gps1");
    QTest::addColumn<int>("limit");
    QTest::addColumn<AcPrecondition>("result");

    const QString pos = QStringLiteral("47° 23' 27.4\" N");
    using P = AcPrecondition;
    // Connected, LTE, -71 dBm against -80, eight satellites and a shown position give Met.
    QTest::newRow("all good") << true << "LTE"
                              << "-71 dBm"
                              << "8" << pos << -80 << P::Met;
    QTest::newRow("no TCP link, all else good") << false << "LTE"
                                                << "-71 dBm"
                                                << "8" << pos << -80 << P::NoLink;
    QTest::newRow("no link comes first") << false << "EDGE"
                                         << "keine Daten"
                                         << "5"
                                         << "keine Daten" << -80 << P::NoLink;
    QTest::newRow("HSPA+") << true << "HSPA+"
                           << "-71 dBm"
                           << "8" << pos << -80 << P::Met;
    // Each mode here, the empty text included, gives DataConnection; the tag is built from the
    // mode, so the empty one reads "mode ''".
    for (const char *slow : {"GSM", "GPRS", "EDGE", "keine Daten", "unbekannt", ""})
        QTest::newRow(qPrintable(QStringLiteral("mode '%1'").arg(QLatin1String(slow))))
            << true << slow << "-71 dBm"
            << "8" << pos << -80 << P::DataConnection;
    QTest::newRow("mode before signal") << true << "GSM"
                                        << "keine Daten"
                                        << "8" << pos << -80 << P::DataConnection;
    // The limit is inclusive: -80 against -80 is Met, and so is -79.9, while -80.5 and -81 give
    // Signal.
    QTest::newRow("signal at the limit") << true << "LTE"
                                         << "-80 dBm"
                                         << "8" << pos << -80 << P::Met;
    QTest::newRow("signal just above") << true << "LTE"
                                       << "-79.9 dBm"
                                       << "8" << pos << -80 << P::Met;
    QTest::newRow("signal just below") << true << "LTE"
                                       << "-80.5 dBm"
                                       << "8" << pos << -80 << P::Signal;
    QTest::newRow("signal one below") << true << "LTE"
                                      << "-81 dBm"
                                      << "8" << pos << -80 << P::Signal;
    // 0 and 5 dBm give Signal although they lie above the limit, while -0.1 is Met, so a signal
    // counts only from the limit up to just below 0.
    QTest::newRow("signal 0") << true << "LTE"
                              << "0 dBm"
                              << "8" << pos << -80 << P::Signal;
    QTest::newRow("signal positive") << true << "LTE"
                                     << "5 dBm"
                                     << "8" << pos << -80 << P::Signal;
    QTest::newRow("signal just below 0") << true << "LTE"
                                         << "-0.1 dBm"
                                         << "8" << pos << -80 << P::Met;
    // A reading that is no number, "keine Daten" or "nan dBm", gives Signal rather than Met.
    QTest::newRow("signal no data") << true << "LTE"
                                    << "keine Daten"
                                    << "8" << pos << -80 << P::Signal;
    QTest::newRow("signal nan") << true << "LTE"
                                << "nan dBm"
                                << "8" << pos << -80 << P::Signal;
    // The limit comes from AcLimits.signal: -75 fails against -70, and -85 passes against -90.
    QTest::newRow("own limit -70, -75") << true << "LTE"
                                        << "-75 dBm"
                                        << "8" << pos << -70 << P::Signal;
    QTest::newRow("own limit -90, -85") << true << "LTE"
                                        << "-85 dBm"
                                        << "8" << pos << -90 << P::Met;
    // Gps results when the satellite text is a count, even "0", and gps1 is "keine Daten".
    // "statische Position" or no count at all with no position still gives Met, and so does a
    // count with a shown position.
    QTest::newRow("satellites without position") << true << "LTE"
                                                 << "-71 dBm"
                                                 << "5"
                                                 << "keine Daten" << -80 << P::Gps;
    QTest::newRow("0 satellites without position") << true << "LTE"
                                                   << "-71 dBm"
                                                   << "0"
                                                   << "keine Daten" << -80 << P::Gps;
    QTest::newRow("static position, no data") << true << "LTE"
                                              << "-71 dBm"
                                              << "statische Position"
                                              << "keine Daten" << -80 << P::Met;
    QTest::newRow("no satellite count, no data") << true << "LTE"
                                                 << "-71 dBm"
                                                 << "keine Daten"
                                                 << "keine Daten" << -80 << P::Met;
    QTest::newRow("satellites counted, position shown") << true << "LTE"
                                                        << "-71 dBm"
                                                        << "0" << pos << -80 << P::Met;
}

void TestAcceptanceLogic::preconditions()
{
    QFETCH(bool, connected);
    QFETCH(QString, mode);
    QFETCH(QString, rx);
    QFETCH(QString, sat);
    QFETCH(QString, gps1);
    QFETCH(int, limit);
    QFETCH(AcPrecondition, result);

    // Only the signal field comes from the row; the other limits keep the defaults of AcLimits.
    AcLimits limits;
    limits.signal = limit;
    QCOMPARE(ac_precondition(connected, mode, rx, sat, gps1, limits), result);
}

// One table serves three readers, with -1 for a text the reader cannot read. Percent takes a
// trailing "%" or none, while "%" alone, nan and inf give -1. Satellites takes whole numbers only,
// so "8.5" gives -1. Voltage reads the number before " V".
void TestAcceptanceLogic::readers_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("percent") << "percent"
                             << "98.50%" << 98.5;
    QTest::newRow("percent whole") << "percent"
                                   << "50%" << 50.0;
    QTest::newRow("percent without sign") << "percent"
                                          << "49.9" << 49.9;
    QTest::newRow("percent no data") << "percent"
                                     << "keine Daten" << -1.0;
    QTest::newRow("percent sign alone") << "percent"
                                        << "%" << -1.0;
    QTest::newRow("percent nan") << "percent"
                                 << "nan%" << -1.0;
    QTest::newRow("percent inf") << "percent"
                                 << "inf%" << -1.0;
    QTest::newRow("satellites") << "satellites"
                                << "8" << 8.0;
    QTest::newRow("satellites 0") << "satellites"
                                  << "0" << 0.0;
    QTest::newRow("satellites static") << "satellites"
                                       << "statische Position" << -1.0;
    QTest::newRow("satellites no data") << "satellites"
                                        << "keine Daten" << -1.0;
    QTest::newRow("satellites decimal") << "satellites"
                                        << "8.5" << -1.0;
    QTest::newRow("voltage") << "voltage"
                             << "12.3 V" << 12.3;
    QTest::newRow("voltage whole") << "voltage"
                                   << "12 V" << 12.0;
    QTest::newRow("voltage unknown") << "voltage"
                                     << "unbekannt" << -1.0;
    QTest::newRow("voltage no data") << "voltage"
                                     << "keine Daten" << -1.0;
}

void TestAcceptanceLogic::readers()
{
    QFETCH(QString, reader);
    QFETCH(QString, text);
    QFETCH(double, value);

    // Any reader name other than percent or satellites goes to ac_supply_voltage. The satellite
    // count is converted to double so that both QCOMPARE arguments have the same type; QtTest
    // compares doubles fuzzily.
    if (reader == QLatin1String("percent"))
        QCOMPARE(ac_percentage(text), value);
    else if (reader == QLatin1String("satellites"))
        QCOMPARE(double(ac_satellites(text)), value);
    else
        QCOMPARE(ac_supply_voltage(text), value);
}

// Each row of a report from the simulator's values with one value changed:
// what the row then shows and its verdict.
void TestAcceptanceLogic::row_verdicts_data()
{
    // Columns: the edit applied to the simulator record, the section title and label of the row to
    // find, and that row's expected shown value and verdict text.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("verdict");

    // QtTest turns const char* values streamed into QString columns into QString as UTF-8, which
    // keeps labels such as "Signalstärke:" intact.
    auto add = [](const QString &name, Edit edit, const char *section, const char *label,
                  const QString &value, const char *verdict) {
        QTest::newRow(qPrintable(name)) << edit << section << label << value << verdict;
    };
    // Builds tags such as "state 'IDLE'" so that rows made in loops get distinct names.
    auto tag = [](const char *kind, const char *text) {
        return QLatin1String(kind) + QStringLiteral(" '") + QLatin1String(text) + u'\'';
    };
    // The inner lambda copies the pointer to a string literal, which has static storage, so the
    // edit can still run later in row_verdicts.
    auto rx = [](const char *text) { return Edit([=](ac_data &r) { r.rx = text; }); };
    // Against the limit of -80: -71 and -80 are ok, while -80.5, -81, 5 dBm and "keine Daten"
    // fail.
    add("signal -71", rx("-71 dBm"), "Modeminformationen", "Signalstärke:", "-71 dBm", "ok");
    add("signal at the limit", rx("-80 dBm"), "Modeminformationen", "Signalstärke:", "-80 dBm",
        "ok");
    add("signal just below", rx("-80.5 dBm"), "Modeminformationen", "Signalstärke:", "-80.5 dBm",
        "fail");
    add("signal one below", rx("-81 dBm"), "Modeminformationen", "Signalstärke:", "-81 dBm",
        "fail");
    add("signal positive", rx("5 dBm"), "Modeminformationen", "Signalstärke:", "5 dBm", "fail");
    add("signal no data", rx("keine Daten"), "Modeminformationen", "Signalstärke:", "keine Daten",
        "fail");

    // LTE and UMTS pass; EDGE, GSM, "unbekannt" and "keine Daten" fail.
    auto mode = [](const char *text) { return Edit([=](ac_data &r) { r.net_mode = text; }); };
    add("mode LTE", mode("LTE"), "Modeminformationen", "Mode:", "LTE", "ok");
    add("mode UMTS", mode("UMTS"), "Modeminformationen", "Mode:", "UMTS", "ok");
    add("mode EDGE", mode("EDGE"), "Modeminformationen", "Mode:", "EDGE", "fail");
    add("mode GSM", mode("GSM"), "Modeminformationen", "Mode:", "GSM", "fail");
    add("mode unknown", mode("unbekannt"), "Modeminformationen", "Mode:", "unbekannt", "fail");
    add("mode no data", mode("keine Daten"), "Modeminformationen", "Mode:", "keine Daten", "fail");

    auto state = [](const char *text) { return Edit([=](ac_data &r) { r.state = text; }); };
    // Texts that begin with "register" in any letter case pass, even with more text after it.
    // Texts where the word comes later, such as "DEREGISTERED" or "NOT REGISTERED", fail, and so
    // does the empty text.
    for (const char *ok : {"REGISTERED", "Registering", "registered", "ReGiStErInG",
                           "REGISTERED ROAMING", "Registered, home"})
        add(tag("state", ok), state(ok), "Modeminformationen", "Verbindung:", QLatin1String(ok),
            "ok");
    for (const char *fail :
         {"DEREGISTERED", "Deregistering", "NOT REGISTERED", "not registered", "NOT_REGISTERED",
          "UNREGISTERED", "IDLE", "unbekannt", "keine Daten", "SEARCHING", ""})
        add(tag("state", fail), state(fail), "Modeminformationen",
            "Verbindung:", QLatin1String(fail), "fail");

    auto ipsec = [](const char *text) { return Edit([=](ac_data &r) { r.ipsec = text; }); };
    // An IPsec status of "nicht aktiv" takes that text as its verdict instead of ok or fail.
    add("ipsec up", ipsec("verbunden"), "IPsec Tunnel", "Status:", "verbunden", "ok");
    add("ipsec not active", ipsec("nicht aktiv"), "IPsec Tunnel", "Status:", "nicht aktiv",
        "nicht aktiv");
    add("ipsec down", ipsec("keine Verbindung"), "IPsec Tunnel", "Status:", "keine Verbindung",
        "fail");
    add("ipsec no data", ipsec("keine Daten"), "IPsec Tunnel", "Status:", "keine Daten", "fail");

    // Among these rows only the exact "Connected" passes; lower-case "connected" fails. The
    // "Device:" row shows mip_device ("ppp0") and takes the verdict of the "Status:" row.
    auto mip = [](const char *text) { return Edit([=](ac_data &r) { r.mip_status = text; }); };
    add("mip connected", mip("Connected"), "Mobile IP", "Status:", "Connected", "ok");
    add("mip device follows", mip("Connected"), "Mobile IP", "Device:", "ppp0", "ok");
    add("mip not active", mip("nicht aktiv"), "Mobile IP", "Status:", "nicht aktiv", "nicht aktiv");
    add("mip device not active", mip("nicht aktiv"), "Mobile IP", "Device:", "ppp0", "nicht aktiv");
    add("mip request tunnel", mip("Request Tunnel"), "Mobile IP", "Status:", "Request Tunnel",
        "fail");
    add("mip no data", mip("keine Daten"), "Mobile IP", "Status:", "keine Daten", "fail");
    for (const char *fail :
         {"Disconnected", "Connecting", "connected", "Not Connected", "Registration failed"})
        add(tag("mip", fail), mip(fail), "Mobile IP", "Status:", QLatin1String(fail), "fail");
    add("mip device of a failure", mip("Disconnected"), "Mobile IP", "Device:", "ppp0", "fail");

    // 0 satellites pass; -1 is shown as "keine Daten" and fails.
    auto sats = [](int n) { return Edit([=](ac_data &r) { r.satellites = n; }); };
    add("satellites 8", sats(8), "GPS Informationen", "Anzahl Satelliten:", "8", "ok");
    add("satellites 0", sats(0), "GPS Informationen", "Anzahl Satelliten:", "0", "ok");
    add("satellites none", sats(-1), "GPS Informationen", "Anzahl Satelliten:", "keine Daten",
        "fail");

    // Both fields are set so that the "Koordinaten:" row, which joins them with a blank, can be
    // checked with either one missing.
    auto coords = [](const char *lat, const char *lon) {
        return Edit([=](ac_data &r) {
            r.gps1 = lat;
            r.gps2 = lon;
        });
    };
    add("static position", coords("47.5 N", "8.25 O"), "GPS Informationen",
        "Koordinaten:", "47.5 N 8.25 O", "ok");
    add("no latitude", coords("keine Daten", "8.25 O"), "GPS Informationen",
        "Koordinaten:", "keine Daten 8.25 O", "fail");
    add("no longitude", coords("47.5 N", "keine Daten"), "GPS Informationen",
        "Koordinaten:", "47.5 N keine Daten", "fail");

    auto positions = [](const char *text) { return Edit([=](ac_data &r) { r.positions = text; }); };
    // A pair passes when its two numbers are equal and between 1 and 4. Unequal pairs, 0, 5,
    // two-digit numbers, missing halves, words and three parts all fail.
    const char *const position_label = "Kalibrierte Lage vs Einbaulage:";
    for (const char *ok : {"1,1", "2,2", "3,3", "4,4"})
        add(tag("positions", ok), positions(ok), "Einbaulage", position_label, QLatin1String(ok),
            "ok");
    for (const char *fail :
         {"2,3", "4,1", "0,0", "5,5", "22,22", ",", "2,", ",2", "2",
          "no valid position,no valid position", "2,no valid position", "x,x", "12,12", "2,2,2"})
        add(tag("positions", fail), positions(fail), "Einbaulage", position_label,
            QLatin1String(fail), "fail");

    auto sensor = [](const char *text) { return Edit([=](ac_data &r) { r.sensor = text; }); };
    add("sensor ok", sensor("Status ok"), "Dead Reckoning Kalibrierung", "Sensor:", "Status ok",
        "ok");
    add("sensor failure", sensor("Gyro"), "Dead Reckoning Kalibrierung", "Sensor:", "Gyro", "fail");
    add("sensor no data", sensor("keine Daten"), "Dead Reckoning Kalibrierung",
        "Sensor:", "keine Daten", "fail");

    // Only wlan_status changes. The SSID row keeps the record's wlan text and follows the status
    // verdict, so "inaktiv" gives "nicht aktiv" on both rows.
    auto wlan = [](const char *status) {
        return Edit([=](ac_data &r) { r.wlan_status = status; });
    };
    add("wlan connected", wlan("verbunden"), "WLAN", "Status:", "verbunden", "ok");
    add("wlan over mobile IP", wlan("verbunden über MobileIP"), "WLAN",
        "Status:", QStringLiteral("verbunden über MobileIP"), "ok");
    add("wlan ssid row follows", wlan("verbunden"), "WLAN", "SSID:", "keine Verbindung", "ok");
    add("wlan inactive", wlan("inaktiv"), "WLAN", "Status:", "inaktiv", "nicht aktiv");
    add("wlan ssid row inactive", wlan("inaktiv"), "WLAN", "SSID:", "keine Verbindung",
        "nicht aktiv");
    // Intermediate states fail, "verbinden" with one to three dots among them, and so does the
    // empty text.
    for (const char *fail : {"unbekannt", "keine Daten", "hole IP-Adresse",
                             "Verbindung unterbrochen", "scanning WLAN...", "Scan fehlgeschlagen",
                             "verbinden.", "verbinden..", "verbinden...", ""})
        add(tag("wlan", fail), wlan(fail), "WLAN", "Status:", QLatin1String(fail), "fail");
    add("wlan ssid row of a failure", wlan("Verbindung unterbrochen"), "WLAN",
        "SSID:", "keine Verbindung", "fail");

    // The voltage limit of 8.5 is inclusive. Below it the verdict is "kritisch" rather than fail,
    // and -1 is shown as "keine Daten V" with fail.
    auto volts = [](double v) { return Edit([=](ac_data &r) { r.voltage = v; }); };
    const char *const supply = "Batteriespannung";
    add("voltage 12.3", volts(12.3), supply, "Status:", "12.3 V", "ok");
    add("voltage at the limit", volts(8.5), supply, "Status:", "8.5 V", "ok");
    add("voltage just below", volts(8.4), supply, "Status:", "8.4 V", "kritisch");
    add("voltage 0", volts(0), supply, "Status:", "0 V", "kritisch");
    add("voltage no data", volts(-1), supply, "Status:", "keine Daten V", "fail");
}

void TestAcceptanceLogic::row_verdicts()
{
    QFETCH(Edit, edit);
    QFETCH(QString, section);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QString, verdict);

    // A fresh record for each row, because edit changes it in place.
    ac_data record = simulator_record();
    edit(record);
    // AcLimits is built in the order signal, calibration percent, voltage (-80 dBm, 50 %, 8.5 V);
    // true switches dead reckoning on, so its rows exist.
    const AcReport report =
        ac_report(record, true, QStringLiteral("127.0.0.2"), AcLimits{-80, 50, 8.5});
    const AcRow *row = find_row(report, section, label);
    // QVERIFY ends the row before the dereference when no row has this section and label.
    QVERIFY(row);
    QCOMPARE(row->value, value);
    QCOMPARE(row->verdict, verdict);
}

// All three calibration values are set alike, and each of the three rows is checked against the
// second AcLimits field. The limit is inclusive: 50 against 50 is ok and 49.9 fails. 50 is shown
// as "50%" and 50.01 as "50.01%".
void TestAcceptanceLogic::calibration_edges_follow_the_limit()
{
    struct Case
    {
        double percent;
        int limit;
        QString value;
        QString verdict;
    };
    const QList<Case> cases{
        {50, 50, QStringLiteral("50% kalibriert"), QStringLiteral("ok")},
        {49.9, 50, QStringLiteral("49.9% kalibriert"), QStringLiteral("fail")},
        {50.01, 50, QStringLiteral("50.01% kalibriert"), QStringLiteral("ok")},
        {0, 50, QStringLiteral("0% kalibriert"), QStringLiteral("fail")},
        {0, 0, QStringLiteral("0% kalibriert"), QStringLiteral("ok")},
        {-1, 50, QStringLiteral("keine Daten"), QStringLiteral("fail")},
        // No value is never ok, even with a limit below 0.
        {-1, -10, QStringLiteral("keine Daten"), QStringLiteral("fail")},
        {79, 80, QStringLiteral("79% kalibriert"), QStringLiteral("fail")},
        {100, 80, QStringLiteral("100% kalibriert"), QStringLiteral("ok")},
    };
    for (const Case &c : cases) {
        ac_data record = simulator_record();
        record.cali1 = c.percent;
        record.cali2 = c.percent;
        record.cali3 = c.percent;
        const AcReport report =
            ac_report(record, true, QStringLiteral("127.0.0.2"), AcLimits{-80, c.limit, 8.5});
        for (const char *label : {"Ticks:", "Gyro:", "Bias Gyro:"}) {
            const AcRow *row =
                find_row(report, QStringLiteral("Dead Reckoning Kalibrierung"), label);
            QVERIFY(row);
            QCOMPARE(row->value, c.value);
            QCOMPARE(row->verdict, c.verdict);
        }
    }

    // The voltage and signal limits come from the configuration as well.
    ac_data record = simulator_record();
    // 11.9 V lies below 12.0 and gives "kritisch"; -75 dBm lies below -70 and fails. Both would
    // pass with the limits used in row_verdicts.
    record.voltage = 11.9;
    record.rx = QStringLiteral("-75 dBm");
    const AcReport report =
        ac_report(record, true, QStringLiteral("127.0.0.2"), AcLimits{-70, 50, 12.0});
    QCOMPARE(find_row(report, "Batteriespannung", "Status:")->verdict, QStringLiteral("kritisch"));
    QCOMPARE(find_row(report, "Modeminformationen", "Signalstärke:")->verdict,
             QStringLiteral("fail"));
}

// The rows differ only in the dead reckoning switch and in the fixture they compare with.
void TestAcceptanceLogic::report_as_shown_data()
{
    QTest::addColumn<bool>("dr_on");
    QTest::addColumn<QString>("file");
    QTest::newRow("dead reckoning on") << true << "abnahme_anzeige_dr_ein.txt";
    QTest::newRow("dead reckoning off") << false << "abnahme_anzeige_dr_aus.txt";
}

void TestAcceptanceLogic::report_as_shown()
{
    QFETCH(bool, dr_on);
    QFETCH(QString, file);

    const AcReport report =
        ac_report(simulator_record(), dr_on, QStringLiteral("127.0.0.2"), AcLimits{});
    const QString expected = shown_fixture(file);
    // An empty fixture stops the row here, before the longer comparison.
    QVERIFY(!expected.isEmpty());
    // The whole text must match, and the dead reckoning title appears exactly when dr_on is true.
    QCOMPARE(ac_report_text(report), expected);
    QCOMPARE(ac_report_text(report).contains(QStringLiteral("Dead Reckoning Kalibrierung")), dr_on);
}

void TestAcceptanceLogic::saved_file_data()
{
    QTest::addColumn<bool>("dr_on");
    QTest::addColumn<QString>("file");
    QTest::newRow("dead reckoning on") << true << "abnahme_dr_ein.txt";
    QTest::newRow("dead reckoning off") << false << "abnahme_dr_aus.txt";
}

// Unlike the shown text, the saved bytes are compared with the fixture unchanged, including the
// final line end and the single-byte umlaut.
void TestAcceptanceLogic::saved_file()
{
    QFETCH(bool, dr_on);
    QFETCH(QString, file);

    const AcReport report =
        ac_report(simulator_record(), dr_on, QStringLiteral("127.0.0.2"), AcLimits{});
    const QByteArray bytes = ac_report_file(report);
    const QByteArray expected = fixture(file);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(bytes, expected);
    // Latin-1: one byte for "ä"; "Signalstärke:" (13 characters) and 19 blanks.
    QVERIFY(bytes.contains("\nSignalst\xe4rke:" + QByteArray(19, ' ') + "-71 dBm"));
    // The file ends with the last row's verdict and one line end.
    QVERIFY(bytes.endsWith("ok\n"));
}

void TestAcceptanceLogic::saved_columns_hold_whatever_the_values()
{
    // One record holds every awkward value at once: a ":" inside a value, an empty device, control
    // characters, and a state longer than a column.
    ac_data record = simulator_record();
    record.wlan = QStringLiteral("Netz: Werkstatt");
    record.wlan_status = QStringLiteral("verbunden");
    record.mip_device = QString();
    // Each control character becomes one blank: the tab one, "\r\n" two, which gives "Gyro: Ticks
    // fehlt".
    record.sensor = QStringLiteral("Gyro:\tTicks\r\nfehlt");
    // 49 characters, longer than the 32-byte column.
    record.state = QStringLiteral("REGISTERED, roaming in a network with a long name");
    const QByteArray bytes =
        ac_report_file(ac_report(record, true, QStringLiteral("127.0.0.2"), AcLimits{}));
    const QList<QByteArray> lines = bytes.split('\n');

    // Returns the nth line (counting from 0) that begins with start, or an empty array. nth is
    // counted down only on a match, because && skips the decrement otherwise.
    auto line_of = [&](const QByteArray &start, int nth = 0) {
        for (const QByteArray &line : lines) {
            if (line.startsWith(start) && nth-- == 0)
                return line;
        }
        return QByteArray();
    };
    // Pads a text to the 32-byte column width used for both label and value; "SSID:" (5 bytes)
    // gets 27 blanks.
    auto pad = [](const QByteArray &text) { return text + QByteArray(32 - text.size(), ' '); };

    // A ":" in a value starts no row of its own.
    QCOMPARE(line_of("SSID:"), pad("SSID:") + pad("Netz: Werkstatt") + "ok");
    // An empty result shows that no line begins with the value's "Netz:".
    QVERIFY(!line_of("Netz:").size());
    // An empty value is an empty column; the verdict stays in its place (the
    // first "Device:" line is the header's).
    QCOMPARE(line_of("Device:", 1), pad("Device:") + QByteArray(32, ' ') + "ok");
    // Control characters cannot break a row.
    QCOMPARE(line_of("Sensor:"), pad("Sensor:") + pad("Gyro: Ticks  fehlt") + "fail");
    // A longer value is neither cut nor padded.
    QCOMPARE(line_of("Verbindung:"),
             pad("Verbindung:") + "REGISTERED, roaming in a network with a long name" + "ok");
    // The row count is the same as for the simulator's values.
    const QByteArray plain =
        ac_report_file(ac_report(simulator_record(), true, QStringLiteral("127.0.0.2"), {}));
    // Equal line counts show that the line ends inside the sensor text added no rows; {} gives the
    // default AcLimits.
    QCOMPARE(bytes.count('\n'), plain.count('\n'));
}

// Creates main and runs the test class without an application object.
QTEST_APPLESS_MAIN(TestAcceptanceLogic)
#include "tst_acceptance_logic.moc"
