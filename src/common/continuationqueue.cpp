#include "continuationqueue.h"

#include <utility>

std::optional<QString> ContinuationQueue::push(QString msg)
{
    const qsizetype star = msg.indexOf(u'*');
    if (star >= 0)
        msg.truncate(star);

    if (!m_hasWaiting) {
        m_waiting = std::move(msg);
        m_hasWaiting = true;
        return std::nullopt;
    }

    static const QString cont = QStringLiteral("$GPTXT,CONT,");
    if (msg.contains(cont)) {
        msg.remove(cont);
        m_waiting += msg;
        return std::nullopt;
    }

    std::optional<QString> due(std::move(m_waiting));
    m_waiting = std::move(msg);
    return due;
}

std::optional<QString> ContinuationQueue::takeWaiting()
{
    if (!m_hasWaiting)
        return std::nullopt;
    m_hasWaiting = false;
    return std::exchange(m_waiting, QString());
}

void ContinuationQueue::clear()
{
    m_waiting.clear();
    m_hasWaiting = false;
}
