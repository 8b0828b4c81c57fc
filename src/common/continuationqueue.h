#ifndef CONTINUATIONQUEUE_H
#define CONTINUATIONQUEUE_H

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// One-sentence look-ahead that joins "$GPTXT,CONT," records to the sentence
// before them, so a reply split by the device reaches the dispatcher whole.
// A sentence is handed out (and has left the queue) when its successor
// arrives, or when the owner flushes it after a pause in the data.
class ContinuationQueue
{
public:
    // Cuts `msg` before its first "*" and queues it. Returns the sentence that
    // is now due for dispatch, if any.
    std::optional<QString> push(QString msg);

    // The waiting sentence, taken out of the queue (for the idle flush).
    std::optional<QString> takeWaiting();

    bool hasWaiting() const { return m_hasWaiting; }
    const QString &waiting() const { return m_waiting; }
    void clear();

    // Longest sentence handed out: continuations beyond it are dropped,
    // with one line through debugLine per sentence.
    static constexpr qsizetype MaxJoined = 16 * 1024;
    std::function<void(const QString &)> debugLine;

    // Appends `more` to `text`, no further than MaxJoined characters. True
    // when some of `more` was dropped.
    static bool appendCapped(QString &text, QStringView more);
    // The debug line that says a sentence was cut at MaxJoined.
    static QString cutMessage();

private:
    void append(QString text);

    QString m_waiting;
    bool m_hasWaiting = false;
    bool m_cut = false; // the waiting sentence lost text to the bound
};

#endif
