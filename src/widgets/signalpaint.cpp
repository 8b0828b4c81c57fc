#include "signalpaint.h"

#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSystemTrayIcon>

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
    const QPalette &current = frame->palette();
    if (frame->autoFillBackground() && current.color(QPalette::Active, role) == colour &&
        current.color(QPalette::Inactive, role) == colour &&
        current.color(QPalette::Disabled, role) == colour)
        return;
    QPalette palette = frame->palette();
    palette.setBrush(role, QBrush(colour, Qt::SolidPattern));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
}

namespace {

// The decoded picture of `file`, read from disk the first time only. A file
// that is gone gives a null pixmap, as reading it would: only its presence is
// checked again, which costs far less than decoding it.
QPixmap picture(const QString &file)
{
    if (!QFileInfo::exists(file))
        return QPixmap();
    const QString key = QStringLiteral("tarvolin:") + file;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(file);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace

void set_label_picture(QLabel *label, const QString &file)
{
    // A file that cannot be read gives a null pixmap, i.e. an empty label.
    const QPixmap pixmap = picture(file);
    const QPixmap shown = label->pixmap();
    if (shown.isNull() ? pixmap.isNull() && label->text().isEmpty()
                       : shown.cacheKey() == pixmap.cacheKey())
        return;
    label->setPixmap(pixmap);
}

void show_tray_picture(QSystemTrayIcon *tray, const QString &file)
{
    const QPixmap pixmap = picture(file);
    // The icon's own cache key changes with every icon built, so the tray
    // remembers which picture it was given.
    static const char shown_key[] = "tarvolin_picture";
    const QVariant shown = tray->property(shown_key);
    if (shown.isValid() && shown.toLongLong() == pixmap.cacheKey())
        return;
    tray->setIcon(QIcon(pixmap));
    tray->setProperty(shown_key, pixmap.cacheKey());
}

void set_plain_text(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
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
