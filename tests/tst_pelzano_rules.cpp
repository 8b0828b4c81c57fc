// Where the signal display reads a status field otherwise than the control
// program: the level without a unit, the registration states it knows, the
// technologies without a plain "HSPA".

#include "pelzanorules.h"
#include "statusvalues.h"

#include <QTest>

class TestPelzanoRules : public QObject
{
    Q_OBJECT

private slots:
    void rx_level_data();
    void rx_level();
    void state_data();
    void state();
    void technology_data();
    void technology();
};

// Only a bare number within a range passes: "-85" and "-85.7" give their values, while a unit,
// with or without a blank, "inf", "-301", "51" and an empty field all give no value.
void TestPelzanoRules::rx_level_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("level");
    QTest::newRow("whole number") << "-85" << true << -85.0;
    QTest::newRow("decimal") << "-85.7" << true << -85.7;
    QTest::newRow("unit after a blank") << "-85 dBm" << false << 0.0;
    QTest::newRow("unit") << "-85dBm" << false << 0.0;
    QTest::newRow("not finite") << "inf" << false << 0.0;
    QTest::newRow("below the range") << "-301" << false << 0.0;
    QTest::newRow("above the range") << "51" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TestPelzanoRules::rx_level()
{
    QFETCH(QString, field);
    QFETCH(bool, valid);
    QFETCH(double, level);
    const std::optional<double> v = pelzano_rx_level(field);
    QCOMPARE(v.has_value(), valid);
    // The level is read only for valid rows, since dereferencing an empty optional is undefined;
    // the 0.0 of invalid rows is never read.
    if (valid)
        QCOMPARE(*v, level);
}

void TestPelzanoRules::state_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shown");
    // Each known state is shown exactly as it arrives.
    for (const char *name :
         {"REGISTERED", "DEREGISTERED", "IDLE", "Registering", "Deregistering", "NOT REGISTERED"})
        QTest::newRow(name) << name << name;
    QTest::newRow("unknown") << "SEARCHING"
                             << "Unbekannt";
    // Matching is case sensitive: "registered" differs from "REGISTERED" and falls to "Unbekannt",
    // as does a lower-case "unbekannt".
    QTest::newRow("lower case") << "registered"
                                << "Unbekannt";
    QTest::newRow("Kestrova's unknown") << "unbekannt"
                                        << "Unbekannt";
}

void TestPelzanoRules::state()
{
    QFETCH(QString, state);
    QFETCH(QString, shown);
    QCOMPARE(pelzano_state_text(state), shown);
}

void TestPelzanoRules::technology_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("pelzano");
    QTest::addColumn<QString>("kestrova");
    QTest::newRow("WCDMA") << "WCDMA"
                           << "UMTS"
                           << "UMTS";
    // Plain "HSPA" splits the two readers: pelzano_mode_text shows "Unbekannt", technology_text
    // shows "HSPA".
    QTest::newRow("plain HSPA") << "HSPA"
                                << "Unbekannt"
                                << "HSPA";
    for (const char *name : {"GSM", "GPRS", "EDGE", "UMTS", "HSDPA", "HSUPA", "HSDPA/HSUPA",
                             "HSPA+", "LTE", "DC-HSPA+"})
        QTest::newRow(name) << name << name << name;
    // For "CDMA" technology_text may return no value; the row expects an empty string because the
    // test folds that absence into one.
    QTest::newRow("unknown") << "CDMA"
                             << "Unbekannt"
                             << "";
}

void TestPelzanoRules::technology()
{
    QFETCH(QString, mode);
    QFETCH(QString, pelzano);
    QFETCH(QString, kestrova);
    QCOMPARE(pelzano_mode_text(mode), pelzano);
    // value_or(QString()) turns an absent result into an empty string, so rows can compare against
    // "".
    QCOMPARE(technology_text(mode, true).value_or(QString()), kestrova);
}

// QTEST_MAIN runs every private slot, feeding each test the rows of its _data slot.
QTEST_MAIN(TestPelzanoRules)
#include "tst_pelzano_rules.moc"
