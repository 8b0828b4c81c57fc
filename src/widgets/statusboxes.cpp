/*
 * Opens at most one non-modal box per kind. Each open box is held by a guarded pointer in
 * `m_open`, so a finished or deleted box frees its kind for the next one.
 */
#include "statusboxes.h"

#include <QTimer>

bool StatusBoxes::show(const QString &kind, QMessageBox::Icon icon, const QString &title,
                       const QString &text, std::function<void()> closed)
{
    if (isOpen(kind))
        return false;
    // Parented to `m_parent`, the box deletes itself on close, so StatusBoxes never deletes it.
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, m_parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Closed counts from the click on, not from the deletion that follows later.
    QObject::connect(box, &QDialog::finished, box, [this, kind, closed = std::move(closed)] {
        m_open.remove(kind);
        if (closed)
            closed();
    });
    m_open.insert(kind, box);
    box->show();
    return true;
}

bool StatusBoxes::post(bool later, const QString &kind, QMessageBox::Icon icon,
                       const QString &title, const QString &text, std::function<void()> closed)
{
    if (!later)
        return show(kind, icon, title, text, std::move(closed));
    // The deferred call captures copies and always reports true; whether a box really opens is
    // decided only when show() runs from the event loop.
    QTimer::singleShot(0, m_parent, [=] { show(kind, icon, title, text, closed); });
    return true;
}

bool StatusBoxes::isOpen(const QString &kind) const
{
    // A kind never shown and a box already deleted both give a null pointer, so both read as not
    // open.
    return !m_open.value(kind).isNull();
}

void StatusBoxes::close(const QString &kind)
{
    // done() emits finished, so `closed` runs and the kind is freed just as after a click on Ok.
    if (const QPointer<QMessageBox> box = m_open.value(kind))
        box->done(QMessageBox::Ok);
}
