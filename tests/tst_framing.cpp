/*
 * Unit tests for SentenceFramer. Each test feeds byte chunks to addData and compares what comes
 * back against expected results. Trace hooks all four callbacks and records them as one ordered
 * list of strings. pending() shows the bytes still waiting for a line end. The tests cover the
 * free function gpio_nmea_get_chksum, the four rule sets chosen by name, noise and buffer limits,
 * the effect of chunk boundaries, and calls back into the framer from inside a callback.
 */
#include "sentenceframer.h"

#include <QTest>

using namespace Qt::StringLiterals;

// A wire sentence: "$", body, "*", checksum in upper-case digits, CR LF.
static QByteArray nmea(const QByteArray &body)
{
    // The checksum XORs every body byte except '$'. Skipping '$' here matches the "dollar inside
    // skipped" checksum row, where a '$' in the middle is not counted.
    uchar sum = 0;
    for (char c : body) {
        if (c != '$')
            sum ^= uchar(c);
    }
    // The sum is written in hex, left-padded to two digits and upper-cased. For example, a sum of
    // 9 becomes "9", then "09".
    return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// The sentence as the framer hands it on: without the line end.
static QString text(const QByteArray &wire)
{
    // chopped(2) removes the CR LF that nmea appends. Latin-1 decoding maps each byte to one
    // character, so the sentence text matches the wire bytes one for one.
    return QString::fromLatin1(wire.chopped(2));
}

// These sentences are built through nmea, so their checksums are always right. Each must be
// accepted unless a rule set filters it out by talker or type.
static const QByteArray mgsta = nmea("GPTXT,MGSTA,-67,5,38");
static const QByteArray gga = nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
static const QByteArray vtg = nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
static const QByteArray gnGga =
    nmea("GNGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,");
static const QByteArray rmc = nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,");

// This is the event Trace records when the framer queues a sentence.
static QString accepted(const QByteArray &wire)
{
    return u"queue "_s + text(wire);
}

// This is the debug event expected for a failed checksum. It contains the line as handed on,
// without CR LF, and ends in a newline.
static QString badChecksum(const QString &line)
{
    return u"debug Falsche Checksumme im String:"_s + line + u'\n';
}

// Any name not matched here gets the pelzano TCP rules, so a mistyped name in a data row silently
// tests pelzano-tcp.
static SentenceFramer::Rules rulesByName(const QString &name)
{
    if (name == "kestrova-udp"_L1)
        return SentenceFramer::Rules::kestrovaUdp();
    if (name == "kestrova-tcp"_L1)
        return SentenceFramer::Rules::kestrovaTcp();
    if (name == "pelzano-udp"_L1)
        return SentenceFramer::Rules::pelzanoUdp();
    return SentenceFramer::Rules::pelzanoTcp();
}

// Everything the framer reports, in order.
struct Trace
{
    // Each callback appends one prefixed entry, so the relative order of log, debug, watchdog and
    // queue events can be compared as a whole.
    QStringList events;
    // This is off by default, so most rows expect no "log" entries. Only callbackOrder turns it
    // on.
    bool withLog = false;

    // The lambdas capture this, so the Trace must outlive every addData call on the framer it is
    // attached to.
    void attach(SentenceFramer &framer)
    {
        framer.logSentence = [this](const QString &s) {
            if (withLog)
                events << u"log "_s + s;
        };
        framer.debugLine = [this](const QString &s) { events << u"debug "_s + s; };
        framer.watchdogKick = [this] { events << u"watchdog"_s; };
        // The sentence callback receives a non-const reference. Trace only reads it.
        framer.sentence = [this](QString &s) { events << u"queue "_s + s; };
    }
};

class tst_Framing : public QObject
{
    Q_OBJECT

private slots:
    void checksum_data();
    void checksum();
    void framing_data();
    void framing();
    void callbackOrder();
    void noiseLimit();
    void overlongLine_data();
    void overlongLine();
    void splitsDoNotMatter_data();
    void splitsDoNotMatter();
    void reentrantFeed();
    void clearFromCallback();
    void clear();
};

void tst_Framing::checksum_data()
{
    QTest::addColumn<QByteArray>("sentence");
    QTest::addColumn<bool>("valid");

    // This is the textbook GGA with its published checksum, checked independently of the nmea
    // helper.
    const QByteArray gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
    QTest::newRow("standard GGA") << gga << true;
    QTest::newRow("wrong digits") << QByteArray("$GPTXT,MGSTA,-67,5,38*12") << false;
    QTest::newRow("upper-case digits") << QByteArray("$GPTXT,EKF,Temp 23\xb0"
                                                     "C*F9")
                                       << true;
    QTest::newRow("lower-case digits") << QByteArray("$GPTXT,EKF,Temp 23\xb0"
                                                     "C*f9")
                                       << true;
    QTest::newRow("mixed-case digits") << QByteArray("$GPTXT,EKF,Temp 2\xb0"
                                                     "C*cA")
                                       << true;
    // 0xB0 is the degree sign in Latin-1; as UTF-8 (C2 B0) the sum would be 3B.
    QTest::newRow("byte above 0x7f, as UTF-8 sum") << QByteArray("$GPTXT,EKF,Temp 23\xb0"
                                                                 "C*3B")
                                                   << false;
    // The same text is valid with *17 and invalid with *33. This shows the checker skips a '$'
    // inside the sentence rather than adding it to the sum.
    QTest::newRow("dollar inside skipped") << QByteArray("$GPTXT,SHELL,WLAN,cost$5*17") << true;
    QTest::newRow("dollar inside counted") << QByteArray("$GPTXT,SHELL,WLAN,cost$5*33") << false;
    // Bytes before the first '$' are ignored. Only the part from '$' on goes into the sum.
    QTest::newRow("text before the first dollar")
        << QByteArray("xx,\x01noise$GPTXT,MGSTA,-67,5,38*11") << true;
    // The two digits must end the line exactly. A trailing blank or CR makes the line invalid.
    QTest::newRow("blank after the digits") << QByteArray("$GPTXT,MGSTA,-67,5,38*11 ") << false;
    QTest::newRow("carriage return after the digits")
        << QByteArray("$GPTXT,MGSTA,-67,5,38*11\r") << false;
    QTest::newRow("second star") << QByteArray("$GPTXT,MGSTA,-67,5,38*11*11") << false;
    // Exactly two hex digits are required. "*9" fails while "*09" with the same value passes.
    QTest::newRow("one digit") << QByteArray("$GPTXT,MGSTC,REGISTERED*9") << false;
    QTest::newRow("leading zero digit") << QByteArray("$GPTXT,MGSTC,REGISTERED*09") << true;
    QTest::newRow("no star") << QByteArray("$GPTXT,MGSTC,REGISTERED") << false;
    // An empty line fails. "$*00" passes because an empty body XORs to zero.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("empty sentence") << QByteArray("$*00") << true;
}

void tst_Framing::checksum()
{
    QFETCH(QByteArray, sentence);
    QFETCH(bool, valid);
    // The sentence is passed as Latin-1, so each byte above 0x7f counts as one character. That is
    // why the UTF-8 row above, with the same text, fails.
    QCOMPARE(gpio_nmea_get_chksum(QLatin1StringView(sentence)), valid);
}

void tst_Framing::framing_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("pending");

    QTest::newRow("udp: one sentence")
        << "kestrova-udp" << QByteArrayList{mgsta} << QStringList{accepted(mgsta)} << QString();
    QTest::newRow("udp: several lines in one chunk")
        << "kestrova-udp" << QByteArrayList{mgsta + gga + vtg}
        << QStringList{accepted(mgsta), accepted(gga), accepted(vtg)} << QString();
    // The split points 20 and 40 fall inside the line. Only one queue event is expected, once the
    // final chunk brings the line end.
    QTest::newRow("udp: line split over chunks, tested once complete")
        << "kestrova-udp" << QByteArrayList{gga.left(20), gga.mid(20, 20), gga.mid(40)}
        << QStringList{accepted(gga)} << QString();
    QTest::newRow("udp: split between CR and LF")
        << "kestrova-udp" << QByteArrayList{mgsta.chopped(1), "\n"} << QStringList{accepted(mgsta)}
        << QString();
    // The half line stays in pending(), not yet checked and not reported.
    QTest::newRow("udp: incomplete line waits")
        << "kestrova-udp" << QByteArrayList{mgsta + gga.left(30)} << QStringList{accepted(mgsta)}
        << QString::fromLatin1(gga.left(30));
    QTest::newRow("udp: noise before the dollar is cut")
        << "kestrova-udp" << QByteArrayList{"\x01\x02zz" + mgsta} << QStringList{accepted(mgsta)}
        << QString();
    QTest::newRow("udp: UBX header before the sentence")
        << "kestrova-udp" << QByteArrayList{"\xb5\x62\x01\x40$" + mgsta}
        << QStringList{accepted(mgsta)} << QString();
    QTest::newRow("udp: UBX header inside the sentence")
        << "kestrova-udp" << QByteArrayList{mgsta.left(10) + "\xb5\x62\x01\x40$" + mgsta.mid(10)}
        << QStringList{accepted(mgsta)} << QString();
    // The explicit length 19 keeps the NUL inside the QByteArray. The queued text shows it as a
    // blank, and the checksum 24 still matches.
    QTest::newRow("udp: NUL becomes a blank")
        << "kestrova-udp" << QByteArrayList{QByteArray("$GPTXT,EKF,a\0b*24\r\n", 19)}
        << QStringList{u"queue $GPTXT,EKF,a b*24"_s} << QString();
    QTest::newRow("udp: bad checksum drops only that line")
        << "kestrova-udp" << QByteArrayList{mgsta + "$GPTXT,MGSTC,X*00\r\n" + vtg}
        << QStringList{accepted(mgsta), badChecksum(u"$GPTXT,MGSTC,X*00"_s), accepted(vtg)}
        << QString();
    // The noise, the header bytes and the doubled '$' are all gone from the debug text. Only the
    // line from its last '$' on is reported.
    QTest::newRow("udp: debug line shows the line after header removal and cut")
        << "kestrova-udp" << QByteArrayList{"noise\xb5\x62\x01\x40$$GPTXT,MGSTC,X*00\r\n"}
        << QStringList{badChecksum(u"$GPTXT,MGSTC,X*00"_s)} << QString();
    // PUBX has no 'G' after the '$'. Under kestrova-udp it is dropped without a debug line, unlike
    // the pelzano-udp row below.
    QTest::newRow("udp: line without G dropped silently")
        << "kestrova-udp" << QByteArrayList{nmea("PUBX,00,1") + mgsta}
        << QStringList{accepted(mgsta)} << QString();
    QTest::newRow("udp: line without dollar dropped silently")
        << "kestrova-udp" << QByteArrayList{"GPTXT,MGSTA,-67*11\r\n" + mgsta}
        << QStringList{accepted(mgsta)} << QString();
    QTest::newRow("udp: sentence without star fails the checksum")
        << "kestrova-udp" << QByteArrayList{"$GPTXT,MGSTA,-67\r\n"}
        << QStringList{badChecksum(u"$GPTXT,MGSTA,-67"_s)} << QString();
    QTest::newRow("udp: every talker and type passes")
        << "kestrova-udp" << QByteArrayList{gnGga + rmc}
        << QStringList{accepted(gnGga), accepted(rmc)} << QString();
    QTest::newRow("udp: accepted line simplified")
        << "kestrova-udp" << QByteArrayList{"  $GPTXT,EKF,Sensor  Data:\t x*6A\r\n"}
        << QStringList{u"queue $GPTXT,EKF,Sensor Data: x*6A"_s} << QString();
    // This sentence's checksum covers the raw tab, VT and FF bytes. Only the queued text has them
    // turned into blanks and collapsed.
    const QByteArray asciiSpace = nmea("GPTXT,EKF,a\t\v\fb\t");
    QTest::newRow("udp: tab, VT and FF are white space")
        << "kestrova-udp" << QByteArrayList{asciiSpace}
        << QStringList{u"queue "_s +
                       text(asciiSpace).replace("\t\v\f"_L1, " "_L1).replace(u'\t', u' ')}
        << QString();
    // 0x85 and 0xA0 are white space in Latin-1 but parts of UTF-8 letters.
    const QByteArray notSpace = nmea("GPTXT,EKF,a\x85\xa0"
                                     "b \xa0");
    QTest::newRow("udp: bytes 0x85 and 0xA0 pass unchanged")
        << "kestrova-udp" << QByteArrayList{notSpace} << QStringList{accepted(notSpace)}
        << QString();
    // "Рех" and "Cafà" in UTF-8: D0 A0 D0 B5 D1 85 and 43 61 66 C3 A0.
    const QByteArray utf8Ssid = nmea("GPTXT,SHELL,0\tРех\t00:11:22:33:44:55\t[WPA2]  Cafà");
    // Each rule set runs the same UTF-8 row. The bytes must arrive unchanged apart from
    // white-space simplification, which turns tabs into blanks and the double blank before "Cafà"
    // into one.
    for (const char *rules : {"kestrova-udp", "kestrova-tcp", "pelzano-udp", "pelzano-tcp"}) {
        QStringList events{u"queue "_s +
                           text(utf8Ssid).replace(u'\t', u' ').replace("  "_L1, " "_L1)};
        // Under kestrova-tcp, GPTXT lines are also echoed as debug text. The debug entry reuses
        // the queue text without its six-character "queue " prefix.
        if (rules == "kestrova-tcp"_L1)
            events = QStringList{u"debug "_s + events[0].mid(6), u"watchdog"_s, events[0]};
        QTest::addRow("%s: UTF-8 text byte for byte", rules)
            << rules << QByteArrayList{utf8Ssid} << events << QString();
    }
    QTest::newRow("udp: latin-1 text")
        << "kestrova-udp"
        << QByteArrayList{"$GPTXT,EKF,Temp 23\xb0"
                          "C*F9\r\n"}
        << QStringList{u"queue $GPTXT,EKF,Temp 23\u00b0C*F9"_s} << QString();

    // Under kestrova-tcp, a watchdog event comes before each accepted sentence. For GPTXT a debug
    // echo comes before that, and the leading "abc" leaves no trace.
    QTest::newRow("tcp: noise, GGA and GPTXT in one chunk")
        << "kestrova-tcp" << QByteArrayList{"abc" + gga + mgsta}
        << QStringList{u"watchdog"_s, accepted(gga), u"debug "_s + text(mgsta), u"watchdog"_s,
                       accepted(mgsta)}
        << QString();
    // Under kestrova-tcp, RMC and GSV vanish without any event, while VTG passes.
    QTest::newRow("tcp: other types dropped silently")
        << "kestrova-tcp" << QByteArrayList{rmc + nmea("GPGSV,3,1,11") + vtg}
        << QStringList{u"watchdog"_s, accepted(vtg)} << QString();
    QTest::newRow("tcp: any GGA talker")
        << "kestrova-tcp" << QByteArrayList{gnGga} << QStringList{u"watchdog"_s, accepted(gnGga)}
        << QString();
    // A lone '$' not followed by 'G' does not start a sentence here, so "x$y" is discarded as
    // noise.
    QTest::newRow("tcp: cut before $G, not before a lone $")
        << "kestrova-tcp" << QByteArrayList{"x$y" + vtg}
        << QStringList{u"watchdog"_s, accepted(vtg)} << QString();
    QTest::newRow("tcp: device text line without star skipped, framing goes on")
        << "kestrova-tcp" << QByteArrayList{"$GPTXT,hello GGA\r\n" + vtg}
        << QStringList{u"watchdog"_s, accepted(vtg)} << QString();
    QTest::newRow("tcp: bad checksum, framing goes on")
        << "kestrova-tcp" << QByteArrayList{"$GPGGA,1*00\r\n" + vtg}
        << QStringList{badChecksum(u"$GPGGA,1*00"_s), u"watchdog"_s, accepted(vtg)} << QString();
    QTest::newRow("tcp: incomplete sentence kept, not lost")
        << "kestrova-tcp" << QByteArrayList{vtg.left(25), vtg.mid(25)}
        << QStringList{u"watchdog"_s, accepted(vtg)} << QString();
    // A 'G' inside the header bytes is not taken as a sentence start, because the cut point needs
    // '$' directly before 'G'.
    QTest::newRow("tcp: UBX message with a G byte before the sentence")
        << "kestrova-tcp" << QByteArrayList{"\xb5\x62\x01G\x40$" + vtg}
        << QStringList{u"watchdog"_s, accepted(vtg)} << QString();
    QTest::newRow("tcp: NUL becomes a blank")
        << "kestrova-tcp" << QByteArrayList{QByteArray("$GPTXT,EKF,a\0b*24\r\n", 19)}
        << QStringList{u"debug $GPTXT,EKF,a b*24"_s, u"watchdog"_s, u"queue $GPTXT,EKF,a b*24"_s}
        << QString();

    // Under pelzano-udp, there is no 'G' test. The junk line from its '$' on reaches the checksum
    // test, and the bytes 0x80 and 0x01 show up as the same code points.
    QTest::newRow("pelzano udp: no G test, noise line with dollar tested")
        << "pelzano-udp" << QByteArrayList{"\x13\xff$\x80\x01\r\n" + nmea("PUBX,00,1")}
        << QStringList{badChecksum(u"$\u0080\u0001"_s), u"queue "_s + text(nmea("PUBX,00,1"))}
        << QString();
    // Under pelzano-udp, the header is not stripped. Its trailing '$' stays in front of the
    // sentence in the queued text.
    QTest::newRow("pelzano udp: UBX header not removed")
        << "pelzano-udp" << QByteArrayList{"\xb5\x62\x01\x40$" + mgsta}
        << QStringList{u"queue $"_s + text(mgsta)} << QString();
    // Under pelzano-tcp, only GPTXT and GPGGA pass. VTG and the GN-talker GGA are dropped without
    // any event.
    QTest::newRow("pelzano tcp: only GP talker GPTXT and GPGGA")
        << "pelzano-tcp" << QByteArrayList{"zz" + mgsta + vtg + gnGga + gga}
        << QStringList{accepted(mgsta), accepted(gga)} << QString();
}

void tst_Framing::framing()
{
    QFETCH(QString, rules);
    QFETCH(QByteArrayList, chunks);
    QFETCH(QStringList, events);
    QFETCH(QString, pending);

    // Each row gets a fresh framer, so no bytes are carried over from one row to the next.
    SentenceFramer framer(rulesByName(rules));
    Trace trace;
    trace.attach(framer);
    for (const QByteArray &chunk : chunks)
        framer.addData(chunk);
    QCOMPARE(trace.events, events);
    // pending() holds the text after the last line end. It is empty whenever every line in the row
    // was complete.
    QCOMPARE(framer.pending(), pending);
}

void tst_Framing::callbackOrder()
{
    SentenceFramer framer(SentenceFramer::Rules::kestrovaTcp());
    Trace trace;
    trace.withLog = true;
    trace.attach(framer);
    framer.addData(mgsta);
    // The expected order is log, then debug echo, then watchdog, then queue. This is the order one
    // accepted GPTXT line produces under kestrova-tcp.
    const QStringList expected{u"log "_s + text(mgsta), u"debug "_s + text(mgsta), u"watchdog"_s,
                               accepted(mgsta)};
    QCOMPARE(trace.events, expected);
}

void tst_Framing::noiseLimit()
{
    // Both kestrova rule sets share the same noise handling, so one loop checks them with
    // identical expectations.
    for (const QString &rules : {u"kestrova-udp"_s, u"kestrova-tcp"_s}) {
        SentenceFramer framer(rulesByName(rules));
        Trace trace;
        trace.attach(framer);

        // With no '$' in sight, up to 999 bytes are kept. The 1000th byte makes the framer throw
        // all of them away.
        framer.addData(QByteArray(999, 'x'));
        QCOMPARE(framer.pending().size(), 999);
        framer.addData("x");
        QVERIFY(framer.pending().isEmpty());

        // With a start marker the text waits for its line end.
        framer.addData("$G" + QByteArray(1500, 'x'));
        // These 1502 bytes pass the 1000-byte noise limit without being dropped, because they
        // begin with "$G".
        QCOMPARE(framer.pending().size(), 1502);
        // The CR LF completes the long line. It fails its checksum, and VTG must still be the last
        // event.
        framer.addData("\r\n" + vtg);
        QCOMPARE(trace.events.last(), accepted(vtg));
    }
}

void tst_Framing::overlongLine_data()
{
    QTest::addColumn<int>("chunkSize");
    // The three chunk sizes cut the same 20022-byte over-long line at different places.
    QTest::newRow("small chunks") << 1000;
    QTest::newRow("line end split from its CR") << 1001;
    QTest::newRow("whole line in one chunk") << 100000;
}

void tst_Framing::overlongLine()
{
    QFETCH(int, chunkSize);

    // A "$" sentence longer than the buffer, followed by a good one.
    const QByteArray longLine = "$GPTXT,EKF," + QByteArray(20000, 'x') + "$GPTXT*00\r\n";
    const QByteArray stream = longLine + mgsta;

    SentenceFramer framer(SentenceFramer::Rules::kestrovaUdp());
    Trace trace;
    trace.attach(framer);
    // The loop feeds the stream in chunks of chunkSize. mid returns a shorter final chunk.
    for (qsizetype i = 0; i < stream.size(); i += chunkSize) {
        framer.addData(stream.mid(i, chunkSize));
        // The buffer must never grow past MaxBuffer, even while the over-long line is still
        // arriving.
        QVERIFY(framer.pending().size() <= SentenceFramer::MaxBuffer);
    }
    // The whole over-long line, including its inner "$GPTXT*00", yields one drop notice and no
    // checksum notice. Only the following good sentence is queued.
    const QStringList expected{u"debug Zu lange Zeile verworfen (mehr als 16384 Zeichen)"_s,
                               accepted(mgsta)};
    QCOMPARE(trace.events, expected);
}

// The same bytes give the same sentences and notices however they are cut
// into datagrams or reads.
void tst_Framing::splitsDoNotMatter_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("events");

    // The fixed part "$GPTXT,SHELL," plus "*" and two digits adds 16 characters. So MaxBuffer - 16
    // letters gives a line of exactly MaxBuffer without CR LF, which the QCOMPARE below confirms.
    const QByteArray longest =
        nmea("GPTXT,SHELL," + QByteArray(SentenceFramer::MaxBuffer - 16, 'a'));
    QCOMPARE(text(longest).size(), SentenceFramer::MaxBuffer);
    // One more letter makes the line MaxBuffer + 1 characters long, just over the limit.
    const QByteArray tooLong =
        nmea("GPTXT,SHELL," + QByteArray(SentenceFramer::MaxBuffer - 15, 'a'));
    const QString dropped = u"debug Zu lange Zeile verworfen (mehr als 16384 Zeichen)"_s;

    QTest::newRow("longest sentence")
        << "kestrova-udp" << longest + gga << QStringList{accepted(longest), accepted(gga)};
    QTest::newRow("one character more")
        << "kestrova-udp" << tooLong + gga << QStringList{dropped, accepted(gga)};
    QTest::newRow("longest sentence, tcp")
        << "kestrova-tcp" << longest + vtg
        << QStringList{u"debug "_s + text(longest), u"watchdog"_s, accepted(longest), u"watchdog"_s,
                       accepted(vtg)};
    // The 20000 bytes of noise are flushed in blocks at the noise limit, and the GGA after them
    // must survive.
    QTest::newRow("long noise before a sentence")
        << "kestrova-udp" << QByteArray(20000, 'x') + gga << QStringList{accepted(gga)};
    QTest::newRow("long noise with line ends")
        << "kestrova-tcp" << QByteArray(3000, 'x') + "\r\n" + QByteArray(3000, 'y') + vtg
        << QStringList{u"watchdog"_s, accepted(vtg)};
    // The buffer reaches the noise limit with the first half of "$G" at its end.
    QTest::newRow("start marker across the noise limit")
        << "kestrova-tcp" << QByteArray(999, 'x') + vtg
        << QStringList{u"watchdog"_s, accepted(vtg)};
    // Under pelzano-tcp, 998 noise bytes place the "$GP" marker across the 1000-byte mark.
    QTest::newRow("three-character marker across the noise limit")
        << "pelzano-tcp" << QByteArray(998, 'x') + gga << QStringList{accepted(gga)};
    // The header's last byte is a "$": the header goes, the sentence stays.
    QTest::newRow("UBX header across the noise limit")
        << "kestrova-udp" << QByteArray(996, 'x') + "\xb5\x62\x01\x40$" + gga
        << QStringList{accepted(gga)};
    // The header comes after several flushed noise blocks, not at a limit edge.
    QTest::newRow("UBX header after noise")
        << "kestrova-udp" << QByteArray(5000, 'x') + "\xb5\x62\x01\x40$" + gga
        << QStringList{accepted(gga)};
}

void tst_Framing::splitsDoNotMatter()
{
    QFETCH(QString, rules);
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, events);

    // Whole, byte by byte, in odd pieces, and with each CR apart from its LF.
    QList<QList<qsizetype>> cuts{{}, {}, {}, {}};
    // Cut positions run from 1 to size-1. A cut at 0 or at the end would only add an empty chunk.
    for (qsizetype i = 1; i < stream.size(); ++i) {
        cuts[1] << i;
        // Multiples of 997 and 1000 mix cuts that line up with the noise limit with cuts that
        // drift against it.
        if (i % 997 == 0 || i % 1000 == 0)
            cuts[2] << i;
        // A cut right after each CR leaves the LF to start the next chunk.
        if (stream.at(i - 1) == '\r')
            cuts[3] << i;
    }
    for (const QList<qsizetype> &at : std::as_const(cuts)) {
        SentenceFramer framer(rulesByName(rules));
        Trace trace;
        trace.attach(framer);
        qsizetype from = 0;
        // The stream size is appended as a last cut, so the tail after the final cut is fed as
        // well.
        for (qsizetype cut : at + QList<qsizetype>{stream.size()}) {
            framer.addData(stream.mid(from, cut - from));
            from = cut;
            // During framing, the buffer may hold a full line plus up to one noise block, but no
            // more.
            QVERIFY(framer.pending().size() <=
                    SentenceFramer::MaxBuffer + SentenceFramer::NoiseLimit);
        }
        QCOMPARE(trace.events, events);
    }
}

void tst_Framing::reentrantFeed()
{
    // A handler's nested event loop frames more data while the outer call is
    // still working through its chunk.
    SentenceFramer framer(SentenceFramer::Rules::kestrovaUdp());
    QStringList seen;
    bool fed = false;
    // The flag limits the nested addData to the first sentence. Without it, each queued sentence
    // would feed again and never stop.
    framer.sentence = [&](QString &s) {
        seen << s;
        if (!fed) {
            fed = true;
            framer.addData(vtg + gga.left(10));
        }
    };
    framer.addData(mgsta + gnGga);
    // The outer chunk's remaining GN GGA is queued before the VTG fed from inside the callback.
    // The nested data does not jump ahead.
    QCOMPARE(seen, (QStringList{text(mgsta), text(gnGga), text(vtg)}));
    // The ten GGA bytes from the nested call stay pending after both calls return.
    QCOMPARE(framer.pending(), QString::fromLatin1(gga.left(10)));
    framer.addData(gga.mid(10));
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.last(), text(gga));
}

void tst_Framing::clearFromCallback()
{
    // The link changes while a sentence is handled: what was still buffered is gone.
    SentenceFramer framer(SentenceFramer::Rules::kestrovaUdp());
    QStringList seen;
    framer.sentence = [&](QString &s) {
        seen << s;
        // clear() inside the sentence callback must also drop the rest of the chunk being framed,
        // not just later data.
        framer.clear();
    };
    framer.addData(mgsta + gga + vtg);
    // GGA and VTG were already in the chunk but are never queued.
    QCOMPARE(seen, QStringList{text(mgsta)});
    QVERIFY(framer.pending().isEmpty());
}

void tst_Framing::clear()
{
    SentenceFramer framer(SentenceFramer::Rules::kestrovaUdp());
    Trace trace;
    trace.attach(framer);
    framer.addData(gga.left(30));
    // This drops the first 30 bytes of GGA. The rest then arrives without its '$' and is discarded
    // as a line.
    framer.clear();
    QVERIFY(framer.pending().isEmpty());
    // Only MGSTA from this chunk is expected. The tail of GGA must not join up with anything into
    // a sentence.
    framer.addData(gga.mid(30) + mgsta);
    QCOMPARE(trace.events, QStringList{accepted(mgsta)});

    // Also ends the dropping of an over-long line.
    framer.addData("$GPTXT," + QByteArray(20000, 'x'));
    // This clear() comes while the 20000-byte line is still arriving without a line end. It must
    // end the dropping, so that VTG right after it is queued.
    framer.clear();
    framer.addData(vtg);
    QCOMPARE(trace.events.last(), accepted(vtg));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object. The .moc include supplies
// the meta-object code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(tst_Framing)
#include "tst_framing.moc"
