/*
 * Tests how raw sentences are held, joined and then routed to handlers. ContinuationQueue keeps
 * the latest sentence back until another non-continuation arrives. It cuts the checksum, appends
 * CONT pieces to the held sentence and caps the joined length. FakeWindow::analyze_msg_new and
 * dispatchPelzanoSentence route one finished sentence by type and keyword. The fakes record each
 * handler call as "name(args)", with several arguments joined by '|'. StatusRoad chains queue and
 * dispatch, and each test builds fresh objects, so nothing carries over between rows.
 */
#include "config.h"
#include "fakehandlers.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_Dispatch : public QObject
{
    Q_OBJECT

private slots:
    void queue_data();
    void queue();
    void queueFlush();
    void queueNestedDispatch();
    void queueBound();
    void table_data();
    void table();
    void contRecord_data();
    void contRecord();
    void orientationForAcceptanceTest();
    void playedReplies_data();
    void playedReplies();
    void wlanSteps_data();
    void wlanSteps();
    void continuationIntoWlanReply();
    void pelzano_data();
    void pelzano();
    void positionFields_data();
    void positionFields();
};

// Each row gives the strings pushed in order, the strings push handed back as due, and the one
// still held; every row ends with a sentence waiting.
void tst_Dispatch::queue_data()
{
    QTest::addColumn<QStringList>("pushed");
    QTest::addColumn<QStringList>("dispatched");
    QTest::addColumn<QString>("waiting");

    QTest::newRow("first sentence waits")
        << QStringList{u"$GPVTG,1*48"_s} << QStringList{} << u"$GPVTG,1"_s;
    // A new non-continuation releases the held one, so two of three pushes come out with their
    // star suffix removed, while the third has no star and waits unchanged.
    QTest::newRow("dispatched when the next arrives, checksum cut")
        << QStringList{u"$GPVTG,1*48"_s, u"$GPGGA,2*11"_s, u"$GPTXT,MGSTC,X"_s}
        << QStringList{u"$GPVTG,1"_s, u"$GPGGA,2"_s} << u"$GPTXT,MGSTC,X"_s;
    // The text after "CONT," is appended with no separator, so "abc" and "def" give "abcdef", and
    // both checksums are gone.
    QTest::newRow("continuation joined without separator")
        << QStringList{u"$GPTXT,SHELL,WLAN,abc*11"_s, u"$GPTXT,CONT,def*22"_s, u"$GPVTG,1*48"_s}
        << QStringList{u"$GPTXT,SHELL,WLAN,abcdef"_s} << u"$GPVTG,1"_s;
    // Only a trailing star suffix is cut, so "c,d" keeps its comma and a, b, c,d and e join to
    // "abc,de", still held because no other sentence followed.
    QTest::newRow("several continuations")
        << QStringList{u"$GPTXT,SHELL,WLAN,a*11"_s, u"$GPTXT,CONT,b*22"_s, u"$GPTXT,CONT,c,d*33"_s,
                       u"$GPTXT,CONT,e*44"_s}
        << QStringList{} << u"$GPTXT,SHELL,WLAN,abc,de"_s;
    // Markers are stripped wherever they sit in a pushed string, and that string is joined even
    // though it begins with "x", giving "a" + "x" + "b" + "c".
    QTest::newRow("every continuation marker removed")
        << QStringList{u"$GPTXT,SHELL,WLAN,a"_s, u"x$GPTXT,CONT,b$GPTXT,CONT,c"_s} << QStringList{}
        << u"$GPTXT,SHELL,WLAN,axbc"_s;
    // With nothing held, a CONT cannot join anything, so it is held on its own and later released
    // with its marker kept.
    QTest::newRow("continuation as the first sentence stays alone")
        << QStringList{u"$GPTXT,CONT,b*22"_s, u"$GPVTG,1*48"_s} << QStringList{u"$GPTXT,CONT,b"_s}
        << u"$GPVTG,1"_s;
}

// push returns a value only when a held sentence falls due, so collecting those values in order
// gives the dispatch sequence.
void tst_Dispatch::queue()
{
    QFETCH(QStringList, pushed);
    QFETCH(QStringList, dispatched);
    QFETCH(QString, waiting);

    ContinuationQueue q;
    QStringList out;
    for (const QString &s : pushed) {
        if (std::optional<QString> due = q.push(s))
            out << *due;
    }
    QCOMPARE(out, dispatched);
    QVERIFY(q.hasWaiting());
    QCOMPARE(q.waiting(), waiting);
}

// takeWaiting empties the queue and returns the joined sentence, or nothing when nothing is held.
void tst_Dispatch::queueFlush()
{
    ContinuationQueue q;
    QVERIFY(!q.takeWaiting());

    q.push(u"$GPTXT,SHELL,WLAN,a*11"_s);
    q.push(u"$GPTXT,CONT,b*22"_s);
    QCOMPARE(q.takeWaiting(), std::optional<QString>(u"$GPTXT,SHELL,WLAN,ab"_s));
    QVERIFY(!q.hasWaiting());
    QVERIFY(!q.takeWaiting());

    // A late continuation is not joined to what was already flushed.
    QVERIFY(!q.push(u"$GPTXT,CONT,c*33"_s));
    // The late CONT was held as a sentence of its own, and the VTG releases it with its checksum
    // cut.
    QCOMPARE(q.push(u"$GPVTG,1*48"_s), std::optional<QString>(u"$GPTXT,CONT,c"_s));

    q.clear();
    QVERIFY(!q.hasWaiting());
    QVERIFY(!q.push(u"$GPGGA,2*11"_s));
    QVERIFY(!q.push(u"$GPTXT,CONT,x"_s));
    // The GGA lost its star suffix when pushed, and the CONT piece without a star is appended
    // whole, giving "$GPGGA,2x".
    QCOMPARE(q.takeWaiting(), std::optional<QString>(u"$GPGGA,2x"_s));
}

void tst_Dispatch::queueNestedDispatch()
{
    // A handler's nested event loop queues more sentences while the first is
    // being dispatched: nothing is dispatched twice or lost.
    ContinuationQueue q;
    QStringList out;
    // The recursion stands in for a handler that queues more sentences from inside a dispatch.
    // Dispatching A happens inside B's push, and C then releases B while D releases C. D is left
    // held, and no sentence comes out twice.
    std::function<void(const QString &)> queue_msg = [&](const QString &msg) {
        std::optional<QString> due = q.push(msg);
        if (!due)
            return;
        out << *due;
        // Nesting only on the first dispatch keeps the recursion finite.
        if (out.size() == 1) {
            queue_msg(u"$GPTXT,MGSTC,C"_s);
            queue_msg(u"$GPTXT,MGSTC,D"_s);
        }
    };
    queue_msg(u"$GPTXT,MGSTC,A"_s);
    queue_msg(u"$GPTXT,MGSTC,B"_s);
    QCOMPARE(out, (QStringList{u"$GPTXT,MGSTC,A"_s, u"$GPTXT,MGSTC,B"_s, u"$GPTXT,MGSTC,C"_s}));
    QCOMPARE(q.waiting(), u"$GPTXT,MGSTC,D"_s);
}

// MaxJoined caps one joined sentence, and the first time a sentence reaches it, debugLine gets a
// single notice while further pieces are dropped.
void tst_Dispatch::queueBound()
{
    ContinuationQueue q;
    QStringList debug;
    q.debugLine = [&](const QString &line) { debug << line; };
    const QString head = u"$GPTXT,SHELL,WLAN,"_s;
    const QString piece = QString(100, u'x');

    // A flood of continuations: the sentence stops growing at the bound.
    q.push(head);
    // 2000 pieces of 100 characters would come to 200000 characters, far past the cap, yet the
    // held text never grows beyond it and only one notice arrives.
    for (int i = 0; i < 2000; ++i) {
        QVERIFY(!q.push(u"$GPTXT,CONT,"_s + piece));
        QVERIFY(q.waiting().size() <= ContinuationQueue::MaxJoined);
    }
    QCOMPARE(debug,
             QStringList{u"Zu langer Satz, der Rest wird verworfen (mehr als 16384 Zeichen)"_s});
    const std::optional<QString> joined = q.push(u"$GPVTG,1*48"_s);
    QVERIFY(joined);
    // The released sentence is exactly MaxJoined long, so the room is filled up to the cap.
    QCOMPARE(joined->size(), ContinuationQueue::MaxJoined);
    QVERIFY(joined->startsWith(head + piece));

    // The next sentence has the whole room again, and its own notice.
    QVERIFY(!q.push(u"$GPTXT,CONT,"_s + QString(ContinuationQueue::MaxJoined, u'y')));
    QCOMPARE(q.waiting().size(), ContinuationQueue::MaxJoined);
    QCOMPARE(debug.size(), 2);
    QCOMPARE(q.takeWaiting()->left(9), u"$GPVTG,1y"_s);
    // A demo piece may come whole from a log line of any length.
    q.push(QString(3 * ContinuationQueue::MaxJoined, u'z'));
    QCOMPARE(q.waiting().size(), ContinuationQueue::MaxJoined);
    QCOMPARE(debug.size(), 3);
}

// Each row gives one finished sentence and the calls FakeWindow records for it, in order, and an
// empty list means the sentence is ignored. Entries are the comma-separated fields counted from 0
// for "$GPTXT". A keyword's handler runs only from the entry count its rows show, and for the
// FXCTL reply only at exactly that count.
void tst_Dispatch::table_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("calls");

    const auto row = [](const char *name, const QString &sentence, const QStringList &calls) {
        QTest::newRow(name) << sentence << calls;
    };
    const QString gga = u"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"_s;
    const QString gnGga = u"$GNGGA,1,4807.038,N"_s;
    // GGA hands the whole sentence to two handlers, first the field setter, then the coordinate
    // one.
    row("GGA", gga, {u"set_gga_fields("_s + gga + u')', u"get_coord("_s + gga + u')'});
    row("GGA of talker GN", gnGga,
        {u"set_gga_fields("_s + gnGga + u')', u"get_coord("_s + gnGga + u')'});
    row("GGA without fields", u"$GPGGA"_s, {u"set_gga_fields($GPGGA)"_s, u"get_coord($GPGGA)"_s});
    row("VTG", u"$GPVTG,054.7,T"_s, {u"set_gps_motion($GPVTG,054.7,T)"_s});
    row("RMC ignored", u"$GPRMC,1,2,3,4,5"_s, {});
    // The type is compared as a whole field, so "GPTXTX" matches nothing.
    row("type compared exactly", u"$GPTXTX,MGSTA,-67"_s, {});
    row("record without keyword", u"$GPTXT"_s, {});
    row("keyword case-sensitive", u"$GPTXT,mgsta,-67"_s, {});
    row("unknown keyword", u"$GPTXT,FOO,1,2,3,4,5,6,7"_s, {});

    row("MGSTA 2 entries", u"$GPTXT,MGSTA"_s, {});
    row("MGSTA 3 entries", u"$GPTXT,MGSTA,-67"_s, {u"set_rxlevel(-67)"_s});
    row("MGSTA 4 entries", u"$GPTXT,MGSTA,-67,5"_s, {u"set_rxlevel(-67)"_s});
    row("MGSTA 5 entries", u"$GPTXT,MGSTA,-67,5,38"_s, {u"set_rxlevel(-67)"_s, u"set_temp(38)"_s});
    // Empty entries still count, so ",,," makes five entries and both handlers run with empty
    // text.
    row("MGSTA empty entries count", u"$GPTXT,MGSTA,,,"_s, {u"set_rxlevel()"_s, u"set_temp()"_s});
    row("MGSTC", u"$GPTXT,MGSTC,REGISTERED"_s, {u"set_state(REGISTERED)"_s});
    row("MCNTI 3 entries", u"$GPTXT,MCNTI,1"_s, {});
    row("MCNTI 4 entries", u"$GPTXT,MCNTI,1,LTE"_s, {u"set_sys_mode(LTE)"_s});
    row("MGSMIA 4 entries", u"$GPTXT,MGSMIA,a,b"_s, {});
    row("MGSMIA 5 entries", u"$GPTXT,MGSMIA,a,b,1A2B"_s, {u"set_cellid(1A2B)"_s});
    row("INTT 4 entries", u"$GPTXT,INTT,ppp0,100"_s, {});
    // Unlike the Pelzano route, INTT here accepts any interface name and passes entries 3 and 4 as
    // the rates.
    row("INTT any interface", u"$GPTXT,INTT,eth0,100,200"_s, {u"set_data_rate(100|200)"_s});
    row("ADCA 3 entries", u"$GPTXT,ADCA,12400"_s, {u"set_voltage(12400)"_s});
    // The voltage needs three entries and the analog value six, so five entries yield only the
    // voltage.
    row("ADCA 5 entries", u"$GPTXT,ADCA,12400,b,c"_s, {u"set_voltage(12400)"_s});
    row("ADCA 6 entries", u"$GPTXT,ADCA,12400,b,c,3300"_s,
        {u"set_voltage(12400)"_s, u"set_analog(3300)"_s});
    row("EKF", u"$GPTXT,EKF,Sensor Data:"_s, {u"set_dr(Sensor Data:)"_s});
    row("IO 6 entries", u"$GPTXT,IO,1,x,0,1"_s, {});
    // The inputs are entries 2, 4, 5 and 6, and entry 3 is skipped.
    row("IO 7 entries", u"$GPTXT,IO,1,x,0,1,0"_s, {u"set_gpio_inputs(1|0|1|0)"_s});
    row("MIP 4 entries", u"$GPTXT,MIP,mip0,Connected"_s, {u"set_mip(mip0|Connected)"_s});
    row("MIP 7 entries", u"$GPTXT,MIP,mip0,Connected,a,b,c"_s, {u"set_mip(mip0|Connected)"_s});
    row("MIP 8 entries", u"$GPTXT,MIP,mip0,Connected,a,b,c,up"_s,
        {u"set_mip(mip0|Connected)"_s, u"set_ipsec_status(up)"_s});
    row("ROAMING 4 entries", u"$GPTXT,ROAMING,on,1"_s, {});
    row("ROAMING 5 entries", u"$GPTXT,ROAMING,on,1,D1"_s, {u"set_roaming(on|1|D1)"_s});
    // GGASTAT is a TXT keyword, not a GGA type, and needs both entries 2 and 3.
    row("GGASTAT is no GGA", u"$GPTXT,GGASTAT,47.5,8.25"_s, {u"set_static_position(47.5|8.25)"_s});
    row("GGASTAT 3 entries", u"$GPTXT,GGASTAT,47.5"_s, {});
    row("FXCTL 2 entries", u"$GPTXT,FXCTL"_s, {});
    // FXCTL passes entry 2 to the EKF reply only at exactly three entries. At seven entries,
    // entries 2, 5 and 6 go to the GPIO checks. The counts in between are dropped.
    row("FXCTL exactly 3", u"$GPTXT,FXCTL,ekfon saved"_s, {u"analyze_ekf_reply(ekfon saved)"_s});
    row("FXCTL 4 ignored", u"$GPTXT,FXCTL,a,b"_s, {});
    row("FXCTL 5 ignored", u"$GPTXT,FXCTL,a,b,c"_s, {});
    row("FXCTL 6 ignored", u"$GPTXT,FXCTL,a,b,c,d"_s, {});
    row("FXCTL 7", u"$GPTXT,FXCTL,1,x,y,0,1"_s, {u"set_gpio_checks(1|0|1)"_s});
    row("WLANCON 3 entries", u"$GPTXT,WLANCON,wlan0"_s, {});
    row("WLANCON 4 entries", u"$GPTXT,WLANCON,wlan0,up"_s, {u"set_wlan_link_state(up)"_s});
    row("DHCPCON 2 entries", u"$GPTXT,DHCPCON"_s, {});
    row("DHCPCON 3 entries", u"$GPTXT,DHCPCON,x"_s, {u"wlan_connected()"_s});

    row("SHELL 2 entries", u"$GPTXT,SHELL"_s, {});
    row("SHELL WLAN 3 entries", u"$GPTXT,SHELL,WLAN"_s, {});
    row("SHELL WLAN reply", u"$GPTXT,SHELL,WLAN,OK"_s, {u"analyze_wlan_msg(OK)"_s});
    // The WLAN reply is entries 3 and 4 with their comma kept, and anything from entry 5 on is
    // lost.
    row("SHELL WLAN reply with comma", u"$GPTXT,SHELL,WLAN,a,b"_s, {u"analyze_wlan_msg(a,b)"_s});
    row("SHELL WLAN reply, entries from 5 dropped", u"$GPTXT,SHELL,WLAN,a,b,c"_s,
        {u"analyze_wlan_msg(a,b)"_s});
    row("SHELL GYRO 3 entries", u"$GPTXT,SHELL,GYRO"_s, {});
    row("SHELL GYRO", u"$GPTXT,SHELL,GYRO,done"_s, {u"handle_gyro_reply(done)"_s});
    // A missing entry 4 reaches the panel as an empty argument.
    row("SHELL orientation without entry 4", u"$GPTXT,SHELL,orientation,2"_s,
        {u"set_ori_panel(2|)"_s});
    row("SHELL orientation", u"$GPTXT,SHELL,orientation,2,3"_s, {u"set_ori_panel(2|3)"_s});
    row("SHELL REBOOT", u"$GPTXT,SHELL,REBOOT"_s, {u"reboot_reply()"_s});
    row("SHELL other", u"$GPTXT,SHELL,FOO,1,2"_s, {});
    row("SHELL case-sensitive", u"$GPTXT,SHELL,wlan,OK"_s, {});
}

void tst_Dispatch::table()
{
    QFETCH(QString, sentence);
    QFETCH(QStringList, calls);

    FakeWindow w;
    // Any value other than "waiting" keeps orientation replies on the panel path rather than the
    // acceptance-test one.
    w.ac_orientation = u"2,3"_s;
    w.analyze_msg_new(sentence);
    QCOMPARE(w.calls, calls);
}

// A CONT that reaches dispatch passes only entry 2 to wlan_orphan_continuation, so text after a
// further comma is dropped and without entry 2 nothing is called.
void tst_Dispatch::contRecord_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("calls");

    // What the WLAN exchange makes of it is its own affair.
    QTest::newRow("handed to the WLAN exchange")
        << u"$GPTXT,CONT,c"_s << QStringList{u"wlan_orphan_continuation(c)"_s};
    QTest::newRow("commas kept to entry 2")
        << u"$GPTXT,CONT,c,d"_s << QStringList{u"wlan_orphan_continuation(c)"_s};
    QTest::newRow("no entry 2") << u"$GPTXT,CONT"_s << QStringList{};
}

void tst_Dispatch::contRecord()
{
    QFETCH(QString, sentence);
    QFETCH(QStringList, calls);

    FakeWindow w;
    w.analyze_msg_new(sentence);
    QCOMPARE(w.calls, calls);
}

// While ac_orientation is "waiting", an orientation reply is collected for the acceptance test as
// entries 2 and 3 joined by a comma. ac_orientation then holds that text, so the next reply goes
// to the panel.
void tst_Dispatch::orientationForAcceptanceTest()
{
    FakeWindow w;
    w.ac_orientation = u"waiting"_s;
    w.analyze_msg_new(u"$GPTXT,SHELL,orientation,2"_s);
    QCOMPARE(w.calls, QStringList{u"collect_ac_data(2,)"_s});
    w.analyze_msg_new(u"$GPTXT,SHELL,orientation,4,1"_s);
    QCOMPARE(w.calls.last(), u"set_ori_panel(4|1)"_s);
    QCOMPARE(w.ac_orientation, u"2,"_s);
}

// From the demo, the replies to commands reach no handler that would take
// them for the live device's; what the WLAN exchange and the dead-reckoning
// reply make of one is theirs to tell, and the displays play on.
void tst_Dispatch::playedReplies_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("test_waits");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("gyro") << u"$GPTXT,SHELL,GYRO,GPS configuration saved"_s << false
                          << QStringList{};
    QTest::newRow("orientation") << u"$GPTXT,SHELL,orientation,2,3"_s << false << QStringList{};
    QTest::newRow("orientation while a test waits")
        << u"$GPTXT,SHELL,orientation,2,3"_s << true << QStringList{};
    QTest::newRow("reboot") << u"$GPTXT,SHELL,REBOOT"_s << false << QStringList{};
    QTest::newRow("wlan") << u"$GPTXT,SHELL,WLAN,OK"_s << false
                          << QStringList{u"analyze_wlan_msg(OK)"_s};
    QTest::newRow("dead reckoning") << u"$GPTXT,FXCTL,GPS configuration saved"_s << false
                                    << QStringList{u"analyze_ekf_reply(GPS configuration saved)"_s};
    // A status sentence is no command reply, so it is handled in the demo as it would be live.
    QTest::newRow("status") << u"$GPTXT,MGSTA,-67"_s << false << QStringList{u"set_rxlevel(-67)"_s};
}

void tst_Dispatch::playedReplies()
{
    QFETCH(QString, sentence);
    QFETCH(bool, test_waits);
    QFETCH(QStringList, calls);

    FakeWindow w;
    // played marks the sentence as coming from the demo log.
    w.played = true;
    if (test_waits)
        w.ac_orientation = u"waiting"_s;
    w.analyze_msg_new(sentence);
    QCOMPARE(w.calls, calls);
    // A test that waits goes on waiting for the live device.
    QCOMPARE(w.ac_waiting_for_orientation(), test_waits);
}

// Around each sentence's own handlers the WLAN exchange hears of it: before
// them whether it goes on with or interrupts the output of a WLAN command (a
// scan, the saved entries), after them that a status sentence came.
void tst_Dispatch::wlanSteps_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("calls");

    // The rows show the order. A sentence whose entry 2 is "WLAN" gives its entry 3 as an output
    // line. A CONT reports an interruption by a continuation. Any other sentence of three or more
    // entries interrupts. status_sentence_handled follows GGA, VTG and every TXT sentence, even
    // one no handler takes, but not an ignored type.
    QTest::newRow("status record")
        << u"$GPTXT,MGSTA,-67"_s
        << QStringList{u"wlan_output_interrupted()"_s, u"set_rxlevel(-67)"_s,
                       u"status_sentence_handled()"_s};
    QTest::newRow("GGA") << u"$GPGGA,1,2"_s
                         << QStringList{u"wlan_output_interrupted()"_s,
                                        u"set_gga_fields($GPGGA,1,2)"_s, u"get_coord($GPGGA,1,2)"_s,
                                        u"status_sentence_handled()"_s};
    // With only two entries the VTG does not interrupt, yet it still counts as a status sentence.
    QTest::newRow("VTG of another talker")
        << u"$GNVTG,1"_s
        << QStringList{u"set_gps_motion($GNVTG,1)"_s, u"status_sentence_handled()"_s};
    QTest::newRow("ignored sentence interrupts, but is no status")
        << u"$GPRMC,1,2"_s << QStringList{u"wlan_output_interrupted()"_s};
    QTest::newRow("ignored sentence of two entries") << u"$GPRMC,1"_s << QStringList{};
    QTest::newRow("no type") << u"garbage"_s << QStringList{};
    QTest::newRow("unknown keyword")
        << u"$GPTXT,FOO"_s << QStringList{u"status_sentence_handled()"_s};
    QTest::newRow("too few entries")
        << u"$GPTXT,MGSTA"_s << QStringList{u"status_sentence_handled()"_s};
    QTest::newRow("WLAN reply") << u"$GPTXT,SHELL,WLAN,line"_s
                                << QStringList{u"wlan_output_line(line)"_s,
                                               u"analyze_wlan_msg(line)"_s,
                                               u"status_sentence_handled()"_s};
    QTest::newRow("WLAN reply with a comma: the line is entry 3")
        << u"$GPTXT,SHELL,WLAN,0 home any,x"_s
        << QStringList{u"wlan_output_line(0 home any)"_s, u"analyze_wlan_msg(0 home any,x)"_s,
                       u"status_sentence_handled()"_s};
    QTest::newRow("WLAN reply without text")
        << u"$GPTXT,SHELL,WLAN"_s
        << QStringList{u"wlan_output_line()"_s, u"status_sentence_handled()"_s};
    QTest::newRow("WLAN as entry 2 of another record")
        << u"$GPTXT,FOO,WLAN,x"_s
        << QStringList{u"wlan_output_line(x)"_s, u"status_sentence_handled()"_s};
    QTest::newRow("continuation") << u"$GPTXT,CONT,rest"_s
                                  << QStringList{u"wlan_output_interrupted(continuation)"_s,
                                                 u"wlan_orphan_continuation(rest)"_s,
                                                 u"status_sentence_handled()"_s};
}

void tst_Dispatch::wlanSteps()
{
    QFETCH(QString, sentence);
    QFETCH(QStringList, calls);

    FakeWindow w;
    // With wlan_steps set, the fake also records the WLAN exchange's calls around the handlers,
    // which the table rows leave out.
    w.wlan_steps = true;
    w.analyze_msg_new(sentence);
    QCOMPARE(w.calls, calls);
}

// The queue joins the reply and its continuation into one line, "sig" + "nal level", and releases
// it only when the VTG arrives. The VTG itself stays held, so exactly one call is recorded.
void tst_Dispatch::continuationIntoWlanReply()
{
    FakeWindow w;
    const KestrovaConfig config;
    StatusRoad road(RoadProfile::kestrova(), w, config);
    road.queue_msg(u"$GPTXT,SHELL,WLAN,bssid / frequency / sig*11"_s);
    road.queue_msg(u"$GPTXT,CONT,nal level / flags / ssid*22"_s);
    QVERIFY(w.calls.isEmpty());
    road.queue_msg(u"$GPVTG,1*33"_s);
    QCOMPARE(w.calls,
             QStringList{u"analyze_wlan_msg(bssid / frequency / signal level / flags / ssid)"_s});
}

// This route cuts the checksum itself and covers less than the window does. It takes only "$GPGGA"
// and no VTG, and INTT only for ppp0. ADCA gives only the voltage even at six entries, and MGSMIA
// is ignored.
void tst_Dispatch::pelzano_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("GGA, checksum cut from the last entry")
        << u"$GPGGA,1,4723.4567,N,00830.1234,E,1,08*5A"_s
        << QStringList{u"get_coord($GPGGA,1,4723.4567,N,00830.1234,E,1,08)"_s};
    QTest::newRow("GGA of another talker") << u"$GNGGA,1,2*00"_s << QStringList{};
    QTest::newRow("VTG") << u"$GPVTG,1,2*00"_s << QStringList{};
    QTest::newRow("MGSTA 3 entries")
        << u"$GPTXT,MGSTA,-67*11"_s << QStringList{u"set_rxlevel(-67)"_s};
    QTest::newRow("MGSTA 5 entries")
        << u"$GPTXT,MGSTA,-67,5,38*11"_s << QStringList{u"set_rxlevel(-67)"_s, u"set_temp(38)"_s};
    QTest::newRow("INTT ppp0") << u"$GPTXT,INTT,ppp0,100,200*11"_s
                               << QStringList{u"set_data_rate(100|200)"_s};
    QTest::newRow("INTT other interface") << u"$GPTXT,INTT,eth0,100,200*11"_s << QStringList{};
    QTest::newRow("ADCA 6 entries")
        << u"$GPTXT,ADCA,12400,b,c,3300*11"_s << QStringList{u"set_voltage(12400)"_s};
    QTest::newRow("MGSTC") << u"$GPTXT,MGSTC,REGISTERED*09"_s
                           << QStringList{u"set_state(REGISTERED)"_s};
    QTest::newRow("MCNTI") << u"$GPTXT,MCNTI,1,LTE*52"_s << QStringList{u"set_sys_mode(LTE)"_s};
    QTest::newRow("EKF") << u"$GPTXT,EKF,Sensor Data:*11"_s
                         << QStringList{u"set_dr(Sensor Data:)"_s};
    // Without a star the sentence is taken as it stands.
    QTest::newRow("played back without checksum")
        << u"$GPTXT,MGSTC,HOME"_s << QStringList{u"set_state(HOME)"_s};
    QTest::newRow("Kestrova-only keyword") << u"$GPTXT,MGSMIA,a,b,1A2B*11"_s << QStringList{};
    // A bare checksum fragment has no known type and yields no call.
    QTest::newRow("checksum piece of a played block") << u"11\r\n"_s << QStringList{};
}

void tst_Dispatch::pelzano()
{
    QFETCH(QString, sentence);
    QFETCH(QStringList, calls);

    FakePelzano p;
    dispatchPelzanoSentence(sentence, p);
    QCOMPARE(p.calls, calls);
}

// The position handlers get the fields one by one: every comma counts, also
// at either end.
void tst_Dispatch::positionFields_data()
{
    QTest::addColumn<bool>("pelzano");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("fields");

    // Every comma separates a field, so leading, doubled and trailing commas give empty strings.
    QTest::newRow("no comma") << false << u"$GPGGA"_s << QStringList{u"$GPGGA"_s};
    QTest::newRow("empty fields") << false << u"$GPGGA,,1,,2"_s
                                  << QStringList{u"$GPGGA"_s, {}, u"1"_s, {}, u"2"_s};
    QTest::newRow("trailing comma")
        << false << u"$GPVTG,1,"_s << QStringList{u"$GPVTG"_s, u"1"_s, {}};
    QTest::newRow("only commas") << false << u"$GNGGA,,"_s << QStringList{u"$GNGGA"_s, {}, {}};
    QTest::newRow("pelzano: no comma") << true << u"$GPGGA*5A"_s << QStringList{u"$GPGGA"_s};
    // The checksum is cut before splitting, so the trailing comma still leaves its empty field.
    QTest::newRow("pelzano: checksum after a trailing comma")
        << true << u"$GPGGA,1,*5A"_s << QStringList{u"$GPGGA"_s, u"1"_s, {}};
    // Only a star in the last field starts a checksum, and one in an earlier field is kept as
    // text.
    QTest::newRow("pelzano: star before the last field stays")
        << true << u"$GPGGA,1*5A,2"_s << QStringList{u"$GPGGA"_s, u"1*5A"_s, u"2"_s};
}

void tst_Dispatch::positionFields()
{
    QFETCH(bool, pelzano);
    QFETCH(QString, sentence);
    QFETCH(QStringList, fields);

    // These local subclasses override the position handlers to keep the field lists themselves
    // instead of call strings.
    class Window : public FakeWindow
    {
    public:
        QList<QStringList> lists;
        void get_coord(const QStringList &d) override { lists << d; }
        void set_gps_motion(const QStringList &d) override { lists << d; }
    };
    class Pelzano : public FakePelzano
    {
    public:
        QList<QStringList> lists;
        void get_coord(const QStringList &d) override { lists << d; }
    };

    QList<QStringList> lists;
    if (pelzano) {
        Pelzano p;
        dispatchPelzanoSentence(sentence, p);
        lists = p.lists;
    } else {
        Window w;
        w.analyze_msg_new(sentence);
        lists = w.lists;
    }
    // Exactly one position call is expected per sentence, holding just this row's fields.
    QCOMPARE(lists, QList<QStringList>{fields});
}

QTEST_GUILESS_MAIN(tst_Dispatch)
#include "tst_dispatch.moc"
