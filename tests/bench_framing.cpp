// Throughput of the status road the programs run (Kestrova's): framing,
// checksum, continuation queue and dispatch, in sentences per CPU-second of
// this process (a busy machine slows the wall clock, not the work), over a
// mix like a device sends it.
// Run by hand: bench_framing [seconds per measurement]

#include "config.h"
#include "sentenceframer.h"
#include "statusdispatch.h"
#include "statusroad.h"

#include <QByteArrayList>
#include <QCoreApplication>

#include <cstdio>
#include <ctime>

// CPU time of this process in seconds.
static double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

static QByteArray nmea(const QByteArray &body)
{
    uchar sum = 0;
    for (char c : body)
        sum ^= uchar(c);
    return '$' + body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// One second of device output, and a WLAN reply split by a continuation.
static QByteArrayList deviceSecond()
{
    return {
        nmea("GPGGA,123519.00,4723.4567,N,00830.1234,E,1,08,0.9,545.4,M,46.9,M,,"),
        nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"),
        nmea("GPTXT,MGSTA,-67,5,38"),
        nmea("GPTXT,MGSTC,REGISTERED"),
        nmea("GPTXT,MCNTI,1,LTE"),
        nmea("GPTXT,MGSMIA,262,01,1A2B3C"),
        nmea("GPTXT,INTT,ppp0,123456789,987654321"),
        nmea("GPTXT,ADCA,12400,0,0,3300"),
        nmea("GPTXT,IO,1,x,0,1,0"),
        nmea("GPTXT,MIP,mip0,Connected,a,b,c,up"),
        nmea("GPTXT,ROAMING,on,1,D1"),
        nmea("GPTXT,EKF,Sensor Data: Used 12 Temp 23"),
        nmea("GPTXT,EKF,Scale Factor Ticks 1.0021"),
        nmea("GPTXT,SHELL,WLAN,bssid / frequency / sig"),
        nmea("GPTXT,CONT,nal level / flags / ssid"),
        nmea("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
    };
}

// The window as the road's receiver, with handlers that only count.
class NullWindow : public StatusReceiver, public KestrovaStatusHandlers, public WlanStatusHandlers
{
public:
    qsizetype sink = 0;

    void analyze_msg_new(const QString &msg) override
    {
        dispatchKestrovaSentence(msg, *this, *this);
    }

    void get_coord(const QStringList &d) override { sink += d.size(); }
    void set_voltage(const QString &v) override { sink += v.size(); }
    void set_data_rate(const QString &u, const QString &d) override { sink += u.size() + d.size(); }
    void set_rxlevel(const QString &l) override { sink += l.size(); }
    void set_temp(const QString &t) override { sink += t.size(); }
    void set_state(const QString &s) override { sink += s.size(); }
    void set_sys_mode(const QString &m) override { sink += m.size(); }
    void set_dr(QString dr_info) override { sink += dr_info.size(); }
    void set_gga_fields(const QStringList &d) override { sink += d.size(); }
    void set_gps_motion(const QStringList &d) override { sink += d.size(); }
    void set_analog(const QString &v) override { sink += v.size(); }
    void set_cellid(const QString &c) override { sink += c.size(); }
    void set_gpio_inputs(const QString &a, const QString &, const QString &,
                         const QString &) override
    {
        sink += a.size();
    }
    void set_mip(const QString &d, const QString &) override { sink += d.size(); }
    void set_ipsec_status(const QString &s) override { sink += s.size(); }
    void set_roaming(const QString &s, const QString &, const QString &) override
    {
        sink += s.size();
    }
    void set_static_position(const QString &a, const QString &) override { sink += a.size(); }
    void analyze_ekf_reply(const QString &r) override { sink += r.size(); }
    void set_gpio_checks(const QString &a, const QString &, const QString &) override
    {
        sink += a.size();
    }
    void handle_gyro_reply(const QString &r) override { sink += r.size(); }
    void set_ori_panel(const QString &c, const QString &) override { sink += c.size(); }
    bool ac_waiting_for_orientation() const override { return false; }
    void collect_ac_data(const QString &positions) override { sink += positions.size(); }
    void reboot_reply() override { ++sink; }
    void analyze_wlan_msg(const QString &r) override { sink += r.size(); }
    void set_wlan_link_state(const QString &s) override { sink += s.size(); }
    void wlan_connected() override { ++sink; }
    void wlan_output_line(const QString &line) override { sink += line.size(); }
    void wlan_output_interrupted(bool continuation) override { sink += continuation; }
    void wlan_orphan_continuation(const QString &t) override { sink += t.size(); }
    void status_sentence_handled() override { ++sink; }
    void write_debug_window(const QString &line) override { sink += line.size(); }
};

struct Result
{
    double sentencesPerSecond;
    qsizetype sink;
};

// Feeds `chunks` over and over for about `seconds` into the framing of UDP
// or of TCP; counts the wire sentences.
static Result run(bool tcp, const QByteArrayList &chunks, int sentencesPerRound, double seconds)
{
    NullWindow w;
    const KestrovaConfig config;
    StatusRoad road(RoadProfile::kestrova(), w, config);

    const double start = cpuSeconds();
    qint64 rounds = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 200; ++i) {
            for (const QByteArray &chunk : chunks) {
                if (tcp)
                    road.add_data_tcp(chunk);
                else
                    road.add_data(chunk);
            }
        }
        rounds += 200;
        elapsed = cpuSeconds() - start;
    } while (elapsed < seconds);
    return {double(rounds) * sentencesPerRound / elapsed, w.sink};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 1.0;

    const QByteArrayList second = deviceSecond();
    const int perRound = int(second.size());

    // UDP: one sentence per datagram.
    const Result udp = run(false, second, perRound, seconds);

    // TCP: the same stream cut into segments that split sentences.
    QByteArray stream;
    for (int i = 0; i < 8; ++i)
        stream += second.join();
    QByteArrayList segments;
    for (qsizetype i = 0; i < stream.size(); i += 536)
        segments << stream.mid(i, 536);
    const Result tcp = run(true, segments, perRound * 8, seconds);

    // The checksum alone, on the received bytes as the framer tests it.
    QByteArrayList lines;
    for (const QByteArray &s : second)
        lines << s.chopped(2);
    const double start = cpuSeconds();
    qint64 checked = 0;
    qsizetype good = 0;
    double elapsed = 0;
    do {
        for (int i = 0; i < 10000; ++i) {
            for (const QByteArray &line : lines)
                good += gpio_nmea_get_chksum(QLatin1StringView(line));
        }
        checked += 10000 * lines.size();
        elapsed = cpuSeconds() - start;
    } while (elapsed < seconds);

    std::printf(
        "UDP datagrams, framing + checksum + queue + dispatch: %.0f wire sentences per CPU-s\n",
        udp.sentencesPerSecond);
    std::printf(
        "TCP segments,  framing + checksum + queue + dispatch: %.0f wire sentences per CPU-s\n",
        tcp.sentencesPerSecond);
    std::printf("checksum alone: %.0f wire sentences per CPU-s\n", checked / elapsed);
    // Keeps the work from being optimised away.
    std::printf("(%lld %lld %lld)\n", qlonglong(udp.sink), qlonglong(tcp.sink), qlonglong(good));
    return 0;
}
