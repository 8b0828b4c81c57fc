// The status road on arbitrary bytes, as the programs run it: framing,
// checksum, continuation queue and both dispatchers. The bytes are fed once
// whole and once in pieces; both must give the same log records, debug lines
// and handler calls.
#include "config.h"
#include "fakehandlers.h"
#include "statusroad.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

// Everything one run produced, in order. The choice picks the program and
// the link: Kestrova over UDP or TCP, Pelzano over UDP or TCP.
QStringList run(uint8_t choice, QByteArrayView bytes, uint32_t seed)
{
    const bool kestrova = choice % 4 < 2;
    const bool tcp = choice % 2 == 1;
    FakeWindow window;
    window.wlan_steps = true;
    FakePelzanoWindow pelzano;
    const KestrovaConfig config;
    StatusReceiver &receiver = kestrova ? static_cast<StatusReceiver &>(window) : pelzano;
    StatusRoad road(kestrova ? RoadProfile::kestrova() : RoadProfile::pelzano(), receiver, config);
    const SentenceFramer &framer = tcp ? road.tcp_framer() : road.udp_framer();

    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype piece = bytes.size() - at;
        if (seed) {
            // xorshift: piece sizes of 1 to 64 bytes
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            piece = qMin<qsizetype>(piece, 1 + seed % 64);
        }
        if (tcp)
            road.add_data_tcp(bytes.sliced(at, piece));
        else
            road.add_data(bytes.sliced(at, piece));
        if (framer.pending().size() > SentenceFramer::MaxBuffer + SentenceFramer::NoiseLimit)
            abort();
        at += piece;
    }
    // What the idle timer does once the data pauses.
    road.flush();
    for (const QString &call : std::as_const(window.calls)) {
        if (call.size() > 4 * ContinuationQueue::MaxJoined)
            abort();
    }
    return window.calls + pelzano.calls;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The road's timers need an event dispatcher, though none fires here.
    static int argc = 1;
    static char name[] = "fuzz_stream";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    const uint32_t seed = data[1] | 1u;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    if (run(choice, bytes, 0) != run(choice, bytes, seed))
        abort();
    return 0;
}
