#ifndef POLLINGSWITCH_H
#define POLLINGSWITCH_H

#include "reporter.h"

class QAbstractButton;
class QAction;
class QTimer;

// The fast-polling switch behind the button and the menu action. The
// button's text is the state (`idle_text` or `busy_text`), the action's check
// mark follows it; `timer` ticks every `rate` ms while polling is on.
// The controls at start: both show `idle_text`; the button is hidden unless
// `show_button`.
void set_up_polling_controls(QAbstractButton *button, QAction *action, const QString &idle_text,
                             bool show_button);

void switch_polling(QAbstractButton *button, QAction *action, QTimer *timer,
                    const QString &idle_text, const QString &busy_text, int rate,
                    const Reporter &report);

#endif
