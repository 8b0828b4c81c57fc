#ifndef SENTENCEFRAMER_H
#define SENTENCEFRAMER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include <array>
#include <functional>

// True when the two digits after the first "*" match the exclusive OR of the
// characters between the first "$" and that "*" (every "$" skipped). The digits
// may be upper or lower case; anything after them fails the test.
bool gpio_nmea_get_chksum(QLatin1StringView msg);

// Cuts status sentences out of the received byte stream of one link. Every
// complete line ("\r\n") is framed as soon as it is there; a line that is
// still arriving waits. The rules differ per program and link kind, so they
// are a value handed to the constructor.
class SentenceFramer
{
public:
    enum class UbxHandling
    {
        None,
        // Remove every B5 62 01 40 24 (the receiver's UBX header, ending in "$").
        RemoveHeader,
        // With B5 62 in the line, cut before the character in front of the first "G".
        CutBeforeG,
    };

    // Markers and types are Latin-1 text, as the received bytes.
    struct Rules
    {
        // A line starts at the first occurrence of this text; lines without it are noise.
        QByteArrayView startMarker;
        UbxHandling ubx = UbxHandling::None;
        // Lines without a "G" are dropped silently.
        bool requireG = false;
        // Lines without "*" are dropped silently (on TCP they are device text, not sentences).
        bool requireStar = false;
        // When not empty, a line must contain one of these (silent drop otherwise).
        std::array<QByteArrayView, 3> types;
        // Accepted "GPTXT" sentences are echoed to the debug window.
        bool echoGptxt = false;
        // Every accepted sentence restarts the link watchdog.
        bool kickWatchdog = false;

        static Rules kestrovaUdp();
        static Rules kestrovaTcp();
        static Rules pelzanoUdp();
        static Rules pelzanoTcp();
    };

    // Longest line, counted from its start marker, and so the longest text
    // kept while waiting for the end of a line.
    static constexpr qsizetype MaxBuffer = 16 * 1024;
    // Noise without a start marker is thrown away once it reaches this size.
    static constexpr qsizetype NoiseLimit = 1000;

    explicit SentenceFramer(const Rules &rules) : m_rules(rules) {}

    void setRules(const Rules &rules) { m_rules = rules; }
    const Rules &rules() const { return m_rules; }

    // Called once per accepted sentence, in this order: logSentence, the
    // echo through debugLine, watchdogKick, sentence. debugLine also gets the
    // bad-checksum and over-long-line notices. Any callback may feed more
    // data or clear the framer; the framing goes on safely afterwards.
    std::function<void(const QString &)> logSentence;
    std::function<void(const QString &)> debugLine;
    std::function<void()> watchdogKick;
    std::function<void(QString &)> sentence;

    // Received bytes (Latin-1). NUL bytes become blanks.
    void addData(QByteArrayView bytes);
    void clear();

    // Text received and not yet framed.
    QString pending() const { return QString::fromLatin1(QByteArrayView(m_buffer).sliced(m_head)); }

private:
    void frameLines();
    void frameLine(QByteArrayView line);
    void compact();
    void dropBuffer();
    void dropNoise();
    bool tooLong(QByteArrayView line) const;

    Rules m_rules;
    // Framing works on the received Latin-1 bytes; only accepted sentences
    // become text.
    QByteArray m_buffer;
    qsizetype m_head = 0;    // start of the unframed text in m_buffer
    qsizetype m_scanned = 0; // no "\r\n" starts before this position
    bool m_skipping = false; // dropping the rest of an over-long line
};

#endif
