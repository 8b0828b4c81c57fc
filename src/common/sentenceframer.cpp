#include "sentenceframer.h"

#include <QtGlobal>

bool gpio_nmea_get_chksum(QStringView msg)
{
    const qsizetype star = msg.indexOf(u'*');
    const qsizetype end = star < 0 ? msg.size() : star;

    uchar sum = 0;
    bool started = false;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = msg[i].unicode();
        if (c == u'$') {
            started = true;
            continue;
        }
        if (started)
            sum ^= c > 0xff ? uchar('?') : uchar(c); // as the Latin-1 conversion does
    }

    const QStringView expected = star < 0 ? msg : msg.sliced(star + 1);
    if (expected.size() != 2)
        return false;
    // Only "A" to "F" lower-case to hexadecimal letters.
    const auto lower = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'F' ? char16_t(u + 0x20) : u;
    };
    static constexpr char16_t digits[] = u"0123456789abcdef";
    return lower(expected[0]) == digits[sum >> 4] && lower(expected[1]) == digits[sum & 0x0f];
}

SentenceFramer::Rules SentenceFramer::Rules::kestrovaUdp()
{
    Rules r;
    r.startMarker = u"$";
    r.ubx = UbxHandling::RemoveHeader;
    r.requireG = true;
    return r;
}

SentenceFramer::Rules SentenceFramer::Rules::kestrovaTcp()
{
    Rules r;
    r.startMarker = u"$G";
    r.ubx = UbxHandling::CutBeforeG;
    r.requireStar = true;
    r.types = {u"GPTXT", u"GGA", u"VTG"};
    r.echoGptxt = true;
    r.kickWatchdog = true;
    return r;
}

SentenceFramer::Rules SentenceFramer::Rules::pelzanoUdp()
{
    Rules r;
    r.startMarker = u"$";
    return r;
}

SentenceFramer::Rules SentenceFramer::Rules::pelzanoTcp()
{
    Rules r;
    r.startMarker = u"$GP";
    r.requireStar = true;
    r.types = {u"GPTXT", u"GPGGA"};
    return r;
}

void SentenceFramer::addData(QByteArrayView bytes)
{
    const qsizetype from = m_buffer.size();
    m_buffer.append(QLatin1StringView(bytes.data(), bytes.size()));
    // A NUL would end the text on the way to the handlers.
    QChar *data = m_buffer.data();
    for (qsizetype i = from; i < m_buffer.size(); ++i) {
        if (data[i].isNull())
            data[i] = u' ';
    }
    frameLines();
}

void SentenceFramer::clear()
{
    m_buffer.resize(0);
    m_head = 0;
    m_scanned = 0;
    m_skipping = false;
}

// Whether simplified() would change `text`: white space at either end, a run
// of it, or any white space other than a blank. Most sentences hold none.
static bool needsSimplifying(QStringView text)
{
    bool previousSpace = true; // white space at the start counts
    for (QChar c : text) {
        const bool space = c.isSpace();
        if (space && (previousSpace || c != u' '))
            return true;
        previousSpace = space;
    }
    return previousSpace && !text.isEmpty();
}

static qsizetype findLineEnd(const QString &text, qsizetype from)
{
    for (;;) {
        const qsizetype cr = text.indexOf(u'\r', from);
        if (cr < 0 || cr + 1 >= text.size())
            return -1;
        if (text.at(cr + 1) == u'\n')
            return cr;
        from = cr + 1;
    }
}

static QString tooLongText()
{
    return QStringLiteral("Zu lange Zeile verworfen (mehr als %1 Zeichen)")
        .arg(SentenceFramer::MaxBuffer);
}

// How much of a line counts against the length limit: the text from its
// first start marker on. Text before it is noise that framing cuts off, and
// noise may be dropped from the buffer early, so counting it would make the
// rule depend on how the data was split.
qsizetype SentenceFramer::framedLength(QStringView line) const
{
    const qsizetype start = line.indexOf(m_rules.startMarker);
    return start < 0 ? 0 : line.size() - start;
}

// The buffer members are read afresh after every line: a callback may have fed
// more data (and framed it) or cleared the framer meanwhile.
void SentenceFramer::frameLines()
{
    for (;;) {
        const qsizetype end = findLineEnd(m_buffer, qMax(m_head, m_scanned));
        if (end < 0) {
            m_scanned = qMax(m_head, m_buffer.size() - 1);
            break;
        }
        const qsizetype start = m_head;
        m_head = end + 2;
        m_scanned = m_head;
        if (m_skipping) {
            // The end of a line that was already dropped as too long.
            m_skipping = false;
            continue;
        }
        const QStringView line = QStringView(m_buffer).sliced(start, end - start);
        if (framedLength(line) > MaxBuffer) {
            if (debugLine)
                debugLine(tooLongText());
            continue;
        }
        frameLine(line);
    }

    compact();

    if (m_skipping) {
        // Still inside the dropped line; keep a trailing "\r", its "\n" may come next.
        dropBuffer();
        return;
    }
    dropNoise();
    // A "\r" at the end may be the first half of the line end.
    QStringView unfinished(m_buffer);
    if (unfinished.endsWith(u'\r'))
        unfinished.chop(1);
    if (framedLength(unfinished) > MaxBuffer) {
        dropBuffer();
        m_skipping = true;
        if (debugLine)
            debugLine(tooLongText());
    }
}

// Drops text of the unfinished line that can never be part of a sentence: all
// of it once it reaches the noise limit without a start marker, and whatever
// stands before the first marker. A tail that may still become a marker or a
// UBX header, once the next bytes arrive, stays.
void SentenceFramer::dropNoise()
{
    static constexpr QStringView ubxHeader = u"\u00b5b\u0001@";
    const bool ubx = m_rules.ubx == UbxHandling::RemoveHeader;
    const qsizetype marker = m_buffer.indexOf(m_rules.startMarker);
    qsizetype keep = 0;
    if (marker >= 0) {
        keep = m_buffer.size() - marker;
        if (ubx && QStringView(m_buffer).first(marker).endsWith(ubxHeader))
            keep += ubxHeader.size();
    } else if (m_buffer.size() >= NoiseLimit) {
        const QStringView text(m_buffer);
        for (qsizetype n = qMin<qsizetype>(text.size(), ubxHeader.size()); n > 0; --n) {
            const QStringView tail = text.last(n);
            if (m_rules.startMarker.startsWith(tail) || (ubx && ubxHeader.startsWith(tail))) {
                keep = n;
                break;
            }
        }
    } else {
        return;
    }
    if (keep < m_buffer.size()) {
        m_buffer.remove(0, m_buffer.size() - keep);
        m_scanned = qMax<qsizetype>(0, m_buffer.size() - 1);
    }
}

void SentenceFramer::dropBuffer()
{
    const bool cr = m_buffer.endsWith(u'\r');
    m_buffer.resize(0);
    if (cr)
        m_buffer.append(u'\r');
    m_head = 0;
    m_scanned = 0;
}

void SentenceFramer::compact()
{
    if (m_head == 0)
        return;
    if (m_head >= m_buffer.size()) {
        m_buffer.resize(0); // keeps the capacity for the next chunk
        m_scanned = 0;
    } else {
        m_buffer.remove(0, m_head);
        m_scanned = qMax<qsizetype>(0, m_scanned - m_head);
    }
    m_head = 0;
}

// `line` points into the buffer: it is used only until the first callback.
void SentenceFramer::frameLine(QStringView line)
{
    QString unpacked;
    switch (m_rules.ubx) {
    case UbxHandling::None:
        break;
    case UbxHandling::RemoveHeader:
        if (line.contains(QChar(0xb5))) {
            unpacked = line.toString();
            unpacked.remove(QStringLiteral("\u00b5b\u0001@$"));
            line = unpacked;
        }
        break;
    case UbxHandling::CutBeforeG:
        if (line.contains(QStringView(u"\u00b5b"))) {
            const qsizetype g = line.indexOf(u'G');
            if (g > 0)
                line = line.sliced(g - 1);
        }
        break;
    }

    const qsizetype start = line.indexOf(m_rules.startMarker);
    if (start < 0)
        return;
    line = line.sliced(start);

    if (m_rules.requireG && !line.contains(u'G'))
        return;
    if (m_rules.requireStar && !line.contains(u'*'))
        return;
    if (!m_rules.types[0].isEmpty()) {
        bool known = false;
        for (QStringView type : m_rules.types) {
            if (!type.isEmpty() && line.contains(type)) {
                known = true;
                break;
            }
        }
        if (!known)
            return;
    }

    if (!gpio_nmea_get_chksum(line)) {
        QString text = QStringLiteral("Falsche Checksumme im String:");
        text += line;
        text += u'\n';
        if (debugLine)
            debugLine(text);
        return;
    }

    QString text = needsSimplifying(line) ? line.toString().simplified() : line.toString();
    if (logSentence)
        logSentence(text);
    if (m_rules.echoGptxt && debugLine && text.contains(QStringView(u"GPTXT")))
        debugLine(text);
    if (m_rules.kickWatchdog && watchdogKick)
        watchdogKick();
    if (sentence)
        sentence(text);
}
