// The status road on arbitrary bytes: framer, checksum, continuation queue
// and both dispatchers. The bytes are fed once whole and once in pieces;
// both must give the same sentences, debug lines and handler calls.
#include "fakehandlers.h"
#include "sentenceframer.h"

#include <cstdint>
#include <cstdlib>

namespace {

const SentenceFramer::Rules &rules(uint8_t choice)
{
    static const SentenceFramer::Rules all[] = {
        SentenceFramer::Rules::kestrovaUdp(), SentenceFramer::Rules::kestrovaTcp(),
        SentenceFramer::Rules::pelzanoUdp(), SentenceFramer::Rules::pelzanoTcp()};
    return all[choice % 4];
}

// Everything one run produced, in order.
QStringList run(uint8_t choice, QByteArrayView bytes, uint32_t seed)
{
    const bool kestrova = choice % 4 < 2;
    SentenceFramer framer(rules(choice));
    FakeWindow window;
    window.wlan_steps = true;
    FakePelzano pelzano;
    QStringList trace;
    framer.debugLine = [&](const QString &line) { trace << QStringLiteral("debug ") + line; };
    window.msg_queue.debugLine = framer.debugLine;
    framer.sentence = [&](QString &line) {
        trace << QStringLiteral("sentence ") + line;
        if (kestrova)
            window.queue_msg(line);
        else
            dispatchPelzanoSentence(line, pelzano);
    };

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
        framer.addData(bytes.sliced(at, piece));
        if (framer.pending().size() > SentenceFramer::MaxBuffer + SentenceFramer::NoiseLimit)
            abort();
        at += piece;
    }
    if (std::optional<QString> last = window.msg_queue.takeWaiting())
        window.analyze_msg_new(*last);
    for (const QString &call : std::as_const(window.calls)) {
        if (call.size() > 4 * ContinuationQueue::MaxJoined)
            abort();
    }
    return trace + window.calls + pelzano.calls;
}

} // namespace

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
