/*
 * Painting helpers for the signal widgets: the recording mark, bar colours, frame fills, and label
 * and style setters. Several of them compare the widget's current state first and change it only
 * on a difference, because each change repaints.
 */
#include "signalpaint.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

void paint_recording_mark(QWidget *window)
{
    QPainter painter(window);
    painter.setBrush(QBrush(Qt::red, Qt::SolidPattern));
    // Meant for the window's paint event, where a QPainter on the widget may be opened; the 10 by
    // 10 disc starts at x 9, y 27.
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
    // Transparent, and any value outside the switch, give alpha 0, so the background shows
    // through.
    return QColor(0, 0, 0, 0);
}

void paint_frame(QFrame *frame, QPalette::ColorRole role, const QColor &colour)
{
    const QPalette &current = frame->palette();
    // A frame is skipped only when background fill is on and all three colour groups hold the
    // colour. For example, a frame without autofill gets the palette even when the colour matches.
    if (frame->autoFillBackground() && current.color(QPalette::Active, role) == colour &&
        current.color(QPalette::Inactive, role) == colour &&
        current.color(QPalette::Disabled, role) == colour)
        return;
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
    // Plain format, or automatic format with text that does not look like markup, is returned as
    // it is; anything else is parsed as HTML for its plain words.
    if (format == Qt::PlainText || (format != Qt::RichText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

void clear_label(QLabel *label)
{
    if (!label->text().isEmpty() || !label->pixmap().isNull())
        label->clear();
}

void set_style_sheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
