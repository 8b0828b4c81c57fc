/*
 * Keeps the polling button, its checkable action and the timer in step, with the button's text as
 * the state that decides each switch and the timer running only while that text is `busy_text`.
 */
#include "pollingswitch.h"

#include <QAbstractButton>
#include <QAction>
#include <QTimer>

void set_up_polling_controls(QAbstractButton *button, QAction *action, const QString &idle_text,
                             bool show_button)
{
    action->setText(idle_text);
    button->setText(idle_text);
    if (!show_button)
        button->hide();
}

void switch_polling(QAbstractButton *button, QAction *action, QTimer *timer,
                    const QString &idle_text, const QString &busy_text, int rate,
                    const Reporter &report)
{
    // The button's text overrides the action's check, so every call flips the state. For example,
    // idle text sets the check and polling starts. A text that is neither leaves the current check
    // to decide.
    if (button->text() == idle_text)
        action->setChecked(true);
    if (button->text() == busy_text)
        action->setChecked(false);

    if (action->isChecked()) {
        report.debug(QStringLiteral("start polling"));
        button->setText(busy_text);
        timer->start(rate);
    } else {
        timer->stop();
        report.debug(QStringLiteral("stop polling"));
        button->setText(idle_text);
    }
}
