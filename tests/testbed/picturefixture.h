#ifndef PICTUREFIXTURE_H
#define PICTUREFIXTURE_H

#include "bed.h"

#include <QColor>
#include <QDir>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

// Status-display tests of either window: pictures in the working directory
// that are plain colour squares, so a shown picture tells its file, and the
// fill of the signal frames as letters.
namespace DisplayFixture {

inline const QStringList &pictureFiles()
{
    static const QStringList files = {
        "Icons/Icon0.png",      "Icons/Icon1.png",      "Icons/Icon2.png",
        "Icons/Icon3.png",      "Icons/Icon4.png",      "Icons/Icon5.png",
        "data/Pfeilup_1.png",   "data/Pfeilup_2.png",   "data/Pfeilup_3.png",
        "data/Pfeildown_1.png", "data/Pfeildown_2.png", "data/Pfeildown_3.png"};
    return files;
}

inline QColor pictureColour(int index)
{
    return QColor(10 + 20 * index, 200 - 10 * index, 7 * index);
}

// Overwrites the pictures of the working directory with the squares.
inline void writePictures(const TestBed &bed)
{
    QDir().mkpath(bed.filePath("Icons"));
    QDir().mkpath(bed.filePath("data"));
    for (int i = 0; i < pictureFiles().size(); ++i) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(pictureColour(i));
        image.save(bed.filePath(pictureFiles().at(i)), "PNG");
    }
}

// The file a picture was loaded from, or "none" for an empty one.
inline QString pictureName(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return QStringLiteral("none");
    const QColor colour = pixmap.toImage().pixelColor(0, 0);
    for (int i = 0; i < pictureFiles().size(); ++i) {
        if (pictureColour(i) == colour)
            return pictureFiles().at(i);
    }
    return QStringLiteral("unknown");
}

inline QString labelPicture(const QLabel *label)
{
    return pictureName(label->pixmap());
}

template <typename Window> QString trayPicture(const Window &window)
{
    return pictureName(window.tray_icon->icon().pixmap(QSize(4, 4)));
}

// A frame's fill as R, Y, G, T (transparent) or ? for anything else; the
// colour must be the same in every colour group.
template <typename Window> QChar frameColour(const Window &window, const QFrame *frame)
{
    const QPalette::ColorRole role = window.backgroundRole();
    const QColor colour = frame->palette().color(QPalette::Active, role);
    for (QPalette::ColorGroup group : {QPalette::Inactive, QPalette::Disabled}) {
        if (frame->palette().color(group, role) != colour)
            return QLatin1Char('?');
    }
    if (!frame->autoFillBackground())
        return QLatin1Char('-');
    if (colour == QColor(255, 0, 0, 255))
        return QLatin1Char('R');
    if (colour == QColor(255, 204, 0, 255))
        return QLatin1Char('Y');
    if (colour == QColor(85, 255, 0, 255))
        return QLatin1Char('G');
    if (colour == QColor(0, 0, 0, 0))
        return QLatin1Char('T');
    return QLatin1Char('?');
}

// bar_1 to bar_6 as six letters.
template <typename Window> QString bars(const Window &window)
{
    QString result;
    for (const QFrame *bar :
         {window.bar_1, window.bar_2, window.bar_3, window.bar_4, window.bar_5, window.bar_6})
        result += frameColour(window, bar);
    return result;
}

// One history column, levels 0 to 5.
template <typename Window> QString column(const Window &window, int c)
{
    QString result;
    for (int l = 0; l < 6; ++l)
        result += frameColour(window, window.h_diagram[c][l]);
    return result;
}

} // namespace DisplayFixture

#endif
