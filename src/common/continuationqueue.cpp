/*
 * Holds at most one sentence back and appends later records that carry the continuation marker to
 * it; the held sentence is returned only when a record without the marker arrives, or through
 * takeWaiting. push strips the checksum part and decides whether to start, extend or hand out.
 * append and appendCapped keep the joined text within MaxJoined. m_cut makes the cut reported once
 * per sentence and is reset whenever a new sentence starts waiting.
 */
#include "continuationqueue.h"

#include <QLatin1StringView>

#include <utility>

using namespace Qt::StringLiterals;

static constexpr QLatin1StringView cont = "$GPTXT,CONT,"_L1;

// Whether `msg` holds the continuation marker anywhere. Looking at each "$"
// costs less than a substring search: most sentences hold only their first.
static bool containsCont(QStringView msg)
{
    for (qsizetype at = msg.indexOf(u'$'); at >= 0; at = msg.indexOf(u'$', at + 1)) {
        if (msg.sliced(at).startsWith(cont))
            return true;
    }
    return false;
}

std::optional<QString> ContinuationQueue::push(QString msg)
{
    const qsizetype star = msg.indexOf(u'*');
    if (star >= 0)
        msg.truncate(star);

    // With nothing held, the record only starts waiting; nothing is due yet.
    if (!m_hasWaiting) {
        m_hasWaiting = true;
        append(std::move(msg));
        return std::nullopt;
    }

    if (containsCont(msg)) {
        // Every copy of the marker is removed, and the rest extends the held sentence.
        msg.remove(cont);
        append(std::move(msg));
        return std::nullopt;
    }

    // The held sentence becomes due and the new record waits; m_cut is cleared so the new one can
    // report its own cut.
    std::optional<QString> due(std::exchange(m_waiting, QString()));
    m_cut = false;
    append(std::move(msg));
    return due;
}

// A flood of continuations must not grow the waiting sentence without end.
void ContinuationQueue::append(QString text)
{
    // A first text longer than MaxJoined still goes through appendCapped, where it is cut.
    if (m_waiting.isEmpty() && text.size() <= MaxJoined) {
        m_waiting = std::move(text);
        return;
    }
    if (appendCapped(m_waiting, text)) {
        if (!m_cut && debugLine)
            debugLine(cutMessage());
        m_cut = true;
    }
}

bool ContinuationQueue::appendCapped(QString &text, QStringView more)
{
    // Room is clamped to zero, so a full text takes nothing more. For example, with 16380
    // characters held and 10 more, 4 are appended and true is returned.
    const qsizetype room = qMax<qsizetype>(MaxJoined - text.size(), 0);
    if (more.size() <= room) {
        text += more;
        return false;
    }
    text += more.first(room);
    return true;
}

QString ContinuationQueue::cutMessage()
{
    return QStringLiteral("Zu langer Satz, der Rest wird verworfen (mehr als %1 Zeichen)")
        .arg(MaxJoined);
}

std::optional<QString> ContinuationQueue::takeWaiting()
{
    if (!m_hasWaiting)
        return std::nullopt;
    m_hasWaiting = false;
    m_cut = false;
    return std::exchange(m_waiting, QString());
}

void ContinuationQueue::clear()
{
    m_waiting.clear();
    m_hasWaiting = false;
    m_cut = false;
}
