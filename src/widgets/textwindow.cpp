#include "textwindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

QTextEdit *lay_out_text_window(QWidget *window, std::initializer_list<QPushButton *> buttons)
{
    auto *text = new QTextEdit(window);
    text->setReadOnly(true);
    // Nothing to undo in a view; the undo stack would grow with every line.
    text->setUndoRedoEnabled(false);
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

QWidget *new_text_window(const QString &title, int width, int height, QTextEdit **text,
                         QPushButton **close)
{
    auto *window = new QWidget;
    window->setWindowTitle(title);
    window->setGeometry(0, 0, width, height);
    *close = new QPushButton(QObject::tr("Schliessen"), window);
    *text = lay_out_text_window(window, {*close});
    QObject::connect(*close, &QPushButton::clicked, window, &QWidget::close);
    return window;
}

QTextBrowser *new_help_view(const QString &page, const QString &title)
{
    auto *view = new QTextBrowser;
    view->setOpenExternalLinks(true);
    view->setSource(QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));
    view->setWindowTitle(title);
    // A page to read, not a form laid out by pixel.
    QFont reading = view->font();
    reading.setPointSize(10);
    view->setFont(reading);
    view->resize(640, 560);
    return view;
}
