#ifndef WLANFIXTURE_H
#define WLANFIXTURE_H

#include "wlanpskdialog.h"
#include "wlanunpwdialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

// Answers a WLAN credential dialog as the user would: "cancel" cancels it,
// anything else is typed (the key, or "user|password") and confirmed. The
// click comes from the event loop, so that whatever the dialog's end shows
// finds the caller (a BoxCatcher poll) finished. False for any other widget.
inline bool answer_wlan_dialog(QWidget *widget, const QString &answer)
{
    auto *psk = qobject_cast<wlanpskdialog *>(widget);
    auto *unpw = qobject_cast<wlanunpwdialog *>(widget);
    if (!psk && !unpw)
        return false;
    QDialogButtonBox *buttons = psk ? psk->ui.buttonBox : unpw->ui.buttonBox;
    QDialogButtonBox::StandardButton button = QDialogButtonBox::Ok;
    if (answer == QLatin1String("cancel")) {
        button = QDialogButtonBox::Cancel;
    } else if (psk) {
        psk->ui.psk->setText(answer);
    } else {
        unpw->ui.username->setText(answer.section(QLatin1Char('|'), 0, 0));
        unpw->ui.password->setText(answer.section(QLatin1Char('|'), 1));
    }
    QMetaObject::invokeMethod(buttons->button(button), "click", Qt::QueuedConnection);
    return true;
}

#endif
