#include "sentenceframer.h"

#include <QtGlobal>

#include <cstring>
#include <string_view>

// A substring search for the short markers of the rules (memchr for the first
// byte), cheaper on short lines than a general search.
static qsizetype find(QByteArrayView text, QByteArrayView needle, qsizetype from = 0)
{
    const std::string_view haystack(text.data(), size_t(text.size()));
    const size_t at =
        haystack.find(std::string_view(needle.data(), size_t(needle.size())), size_t(from));
    return at == std::string_view::npos ? -1 : qsizetype(at);
}

bool gpio_nmea_get_chksum(QLatin1StringView msg)
{
    // Two digits at least; and an empty view may have no data to search.
    if (msg.size() < 2)
        return false;
    const char *begin = msg.data();
    const char *end = begin + msg.size();
    const void *found = std::memchr(begin, '*', size_t(msg.size()));
    const char *star = found ? static_cast<const char *>(found) : end;
    const void *dollar = std::memchr(begin, '$', size_t(star - begin));

    uchar sum = 0;
    for (const char *c = dollar ? static_cast<const char *>(dollar) : star; c != star; ++c) {
        if (*c != '$')
            sum ^= uchar(*c);
    }

    const char *expected = star == end ? begin : star + 1;
    if (end - expected != 2)
        return false;
    // Only "A" to "F" lower-case to hexadecimal letters.
    const auto lower = [](char c) { return c >= 'A' && c <= 'F' ? char(c + 0x20) : c; };
    static constexpr char digits[] = "0123456789abcdef";
    return lower(expected[0]) == digits[sum >> 4] && lower(expected[1]) == digits[sum & 0x0f];
}

SentenceFramer::Rules SentenceFramer::Rules::kestrovaUdp()
{
    Rules r;
    r.startMarker = "$";
    r.ubx = UbxHandling::RemoveHeader;
    r.requireG = true;
    return r;
}

SentenceFramer::Rules SentenceFramer::Rules::kestrovaTcp()
{
    Rules r;
    r.startMarker = "$G";
    r.ubx = UbxHandling::CutBeforeG;
    r.requireStar = true;
    r.types = {"GPTXT", "GGA", "VTG"};
    r.echoGptxt = true;
    r.kickWatchdog = true;
    return r;
}

SentenceFramer::Rules SentenceFramer::Rules::pelzanoUdp()
{
    Rules r;
    r.startMarker = "$";
    return r;
}

SentenceFramer::Rules SentenceFramer::Rules::pelzanoTcp()
{
    Rules r;
    r.startMarker = "$GP";
    r.requireStar = true;
    r.types = {"GPTXT", "GPGGA"};
    return r;
}

void SentenceFramer::addData(QByteArrayView bytes)
{
    const qsizetype from = m_buffer.size();
    m_buffer.append(bytes);
    // A NUL would end the text on the way to the handlers.
    for (qsizetype nul = m_buffer.indexOf('\0', from); nul >= 0;
         nul = m_buffer.indexOf('\0', nul + 1))
        m_buffer[nul] = ' ';
    frameLines();
}

void SentenceFramer::clear()
{
    m_buffer.resize(0);
    m_head = 0;
    m_scanned = 0;
    m_skipping = false;
}

// White space of the framing: ASCII only (blank, tab, LF, VT, FF, CR). Other
// bytes, 0x85 and 0xA0 among them, are parts of UTF-8 letters the device
// sends and must go back to it unchanged.
static bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether simplifying would change `line`: white space at either end, a run
// of it, or any white space other than a blank. Most sentences hold none.
static bool needsSimplifying(QByteArrayView line)
{
    // Printable ASCII holds no white space, and most lines hold nothing else:
    // a quick pass over the bytes settles them (written so that it needs no
    // branch per byte).
    int other = 0;
    for (char c : line)
        other |= uchar(c) <= ' ';
    if (!other)
        return false;

    bool previousSpace = true; // white space at the start counts
    for (char c : line) {
        const bool space = isAsciiSpace(c);
        if (space && (previousSpace || c != ' '))
            return true;
        previousSpace = space;
    }
    return previousSpace && !line.isEmpty();
}

// Leading and trailing white space removed, each inner run made one blank.
static QByteArray simplified(QByteArrayView line)
{
    QByteArray result;
    result.reserve(line.size());
    bool pendingSpace = false;
    for (char c : line) {
        if (isAsciiSpace(c)) {
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result.append(' ');
        pendingSpace = false;
        result.append(c);
    }
    return result;
}

static qsizetype findLineEnd(QByteArrayView text, qsizetype from)
{
    for (;;) {
        const qsizetype cr = text.indexOf('\r', from);
        if (cr < 0 || cr + 1 >= text.size())
            return -1;
        if (text.at(cr + 1) == '\n')
            return cr;
        from = cr + 1;
    }
}

static QString tooLongText()
{
    return QStringLiteral("Zu lange Zeile verworfen (mehr als %1 Zeichen)")
        .arg(SentenceFramer::MaxBuffer);
}

// Whether a line is over the length limit, which counts the text from its
// first start marker on. Text before it is noise that framing cuts off, and
// noise may be dropped from the buffer early, so counting it would make the
// rule depend on how the data was split.
bool SentenceFramer::tooLong(QByteArrayView line) const
{
    if (line.size() <= MaxBuffer)
        return false;
    const qsizetype start = find(line, m_rules.startMarker);
    return start >= 0 && line.size() - start > MaxBuffer;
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
        const QByteArrayView line = QByteArrayView(m_buffer).sliced(start, end - start);
        if (tooLong(line)) {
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
    QByteArrayView unfinished(m_buffer);
    if (unfinished.endsWith('\r'))
        unfinished.chop(1);
    if (tooLong(unfinished)) {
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
    static constexpr QByteArrayView ubxHeader("\xb5\x62\x01\x40");
    const bool ubx = m_rules.ubx == UbxHandling::RemoveHeader;
    const qsizetype marker = find(m_buffer, m_rules.startMarker);
    qsizetype keep = 0;
    if (marker >= 0) {
        keep = m_buffer.size() - marker;
        if (ubx && QByteArrayView(m_buffer).first(marker).endsWith(ubxHeader))
            keep += ubxHeader.size();
    } else if (m_buffer.size() >= NoiseLimit) {
        const QByteArrayView text(m_buffer);
        for (qsizetype n = qMin<qsizetype>(text.size(), ubxHeader.size()); n > 0; --n) {
            const QByteArrayView tail = text.last(n);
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
    const bool cr = m_buffer.endsWith('\r');
    m_buffer.resize(0);
    if (cr)
        m_buffer.append('\r');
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
void SentenceFramer::frameLine(QByteArrayView line)
{
    QByteArray unpacked;
    switch (m_rules.ubx) {
    case UbxHandling::None:
        break;
    case UbxHandling::RemoveHeader:
        if (line.contains('\xb5')) {
            unpacked = line.toByteArray();
            unpacked.replace("\xb5\x62\x01\x40$", "");
            line = unpacked;
        }
        break;
    case UbxHandling::CutBeforeG:
        if (find(line, "\xb5\x62") >= 0) {
            const qsizetype g = line.indexOf('G');
            if (g > 0)
                line = line.sliced(g - 1);
        }
        break;
    }

    const qsizetype start = find(line, m_rules.startMarker);
    if (start < 0)
        return;
    line = line.sliced(start);

    if (m_rules.requireG && !line.contains('G'))
        return;
    if (m_rules.requireStar && !line.contains('*'))
        return;
    if (!m_rules.types[0].isEmpty()) {
        bool known = false;
        for (QByteArrayView type : m_rules.types) {
            if (!type.isEmpty() && find(line, type) >= 0) {
                known = true;
                break;
            }
        }
        if (!known)
            return;
    }

    if (!gpio_nmea_get_chksum(QLatin1StringView(line))) {
        QString text = QStringLiteral("Falsche Checksumme im String:");
        text += QLatin1StringView(line);
        text += u'\n';
        if (debugLine)
            debugLine(text);
        return;
    }

    QString text =
        QString::fromLatin1(needsSimplifying(line) ? QByteArrayView(simplified(line)) : line);
    // Simplifying leaves the type alone.
    const bool echo = m_rules.echoGptxt && find(line, "GPTXT") >= 0;
    if (logSentence)
        logSentence(text);
    if (echo && debugLine)
        debugLine(text);
    if (m_rules.kickWatchdog && watchdogKick)
        watchdogKick();
    if (sentence)
        sentence(text);
}
