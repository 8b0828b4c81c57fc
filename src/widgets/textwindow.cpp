#include "textwindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

QTextEdit *lay_out_text_window(QWidget *window, std::initializer_list<QPushButton *> buttons)
{
    auto *text = new QTextEdit(window);
    text->setReadOnly(true);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addStretch();
    // The buttons exist before the text; the keyboard still goes text first.
    QWidget *previous = text;
    for (QPushButton *button : buttons) {
        row->addWidget(button);
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    layout->addLayout(row);
    return text;
}
