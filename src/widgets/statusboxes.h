#ifndef STATUSBOXES_H
#define STATUSBOXES_H

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// Message boxes raised while handling received data or a timer. They open
// non-modally and the call returns at once, so the data keeps flowing and
// the displays keep updating behind an open box (a modal box would run a
// nested event loop inside the handler). At most one box of each kind is
// open at a time.
class StatusBoxes
{
public:
    explicit StatusBoxes(QWidget *parent) : m_parent(parent) {}

    // Shows a box with one Ok button, its text as plain text (it may hold
    // device text). While a box of `kind` is open nothing is shown and the
    // result is false. `closed`, when given, runs once the box is closed,
    // however that happens (Ok, Escape, the title bar).
    bool show(const QString &kind, QMessageBox::Icon icon, const QString &title,
              const QString &text, std::function<void()> closed = {});
    // As show(), but a box raised while the window is still being built
    // (`later`) waits for the event loop, in step order with the boxes that
    // construction queues.
    bool post(bool later, const QString &kind, QMessageBox::Icon icon, const QString &title,
              const QString &text, std::function<void()> closed = {});
    bool isOpen(const QString &kind) const;
    // Closes the open box of `kind`, as its Ok button would.
    void close(const QString &kind);

private:
    QWidget *m_parent;
    QHash<QString, QPointer<QMessageBox>> m_open;
};

#endif
