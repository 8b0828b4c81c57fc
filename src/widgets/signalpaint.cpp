#include "signalpaint.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

void prepare_signal_display(QWidget *form, QFrame *(&h_diagram)[10][6])
{
    for (int i = 1; i <= 6; ++i) {
        auto *bar = form->findChild<QFrame *>(QStringLiteral("bar_%1").arg(i));
        bar->setFrameShadow(QFrame::Plain);
        bar->setFrameShape(QFrame::Box);
    }
    form->findChild<QLabel *>(QStringLiteral("label_demo"))->setText(QString());
    auto *grid = form->findChild<QFrame *>(QStringLiteral("history_diagram"));
    grid->setFrameShadow(QFrame::Plain);
    grid->setFrameShape(QFrame::Box);
    for (int c = 0; c < 10; ++c) {
        for (int l = 0; l < 6; ++l)
            h_diagram[c][l] = form->findChild<QFrame *>(QStringLiteral("bar%1_%2").arg(c).arg(l));
    }
    for (auto &column : h_diagram) {
        for (QFrame *cell : column) {
            cell->setFrameShadow(QFrame::Plain);
            cell->setFrameShape(QFrame::Box);
            cell->setStyleSheet(QStringLiteral("QFrame {color: lightGray; }"));
        }
    }
}

void paint_recording_mark(QWidget *window)
{
    QPainter painter(window);
    painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
    painter.drawEllipse(QRect(9, 27, 10, 10));
}

QColor bar_colour(BarColour colour)
{
    switch (colour) {
    case BarColour::Red:
        return QColor(255, 0, 0, 255);
    case BarColour::Yellow:
        return QColor(255, 204, 0, 255);
    case BarColour::Green:
        return QColor(85, 255, 0, 255);
    case BarColour::Transparent:
        break;
    }
    return QColor(0, 0, 0, 0);
}

void paint_frame(QFrame *frame, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = frame->palette();
    palette.setBrush(role, QBrush(colour, Qt::SolidPattern));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
}

void set_label_picture(QLabel *label, const QString &file)
{
    // A file that cannot be read gives a null pixmap, i.e. an empty label.
    label->setPixmap(QPixmap(file));
}

void set_plain_text(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString visible_text(const QLabel *label)
{
    const QString text = label->text();
    const Qt::TextFormat format = label->textFormat();
    if (format == Qt::PlainText || (format != Qt::RichText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}
