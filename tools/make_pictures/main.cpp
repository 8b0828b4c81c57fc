// Draws every picture the two programs load from the run directory: the
// window icon, the tray signal icons, the traffic arrows, the maker's logo and
// the four mounting positions. The output is committed; run this again only
// when a drawing changes.
//
//   make_pictures <resources directory>

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);
QDir target;

// The bar colours of the main window, so tray and window agree.
const QColor barRed(255, 0, 0);
const QColor barYellow(255, 204, 0);
const QColor barGreen(85, 255, 0);

const QColor brandBlue(47, 127, 216);
const QColor brandTop(58, 134, 216);
const QColor brandBottom(26, 74, 134);
const QColor slate(61, 70, 81);

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QFont pixelFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

bool writeFile(const QString &relative, const QByteArray &bytes)
{
    QSaveFile file(target.filePath(relative));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << "cannot write " << file.fileName() << ": " << file.errorString() << Qt::endl;
        return false;
    }
    return true;
}

bool savePng(const QImage &image, const QString &relative)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        err << "cannot encode " << relative << ": " << writer.errorString() << Qt::endl;
        return false;
    }
    if (!writeFile(relative, buffer.data()))
        return false;
    const QImage check(target.filePath(relative));
    if (check.size() != image.size()) {
        err << relative << " does not read back" << Qt::endl;
        return false;
    }
    out << relative << "  " << image.width() << " x " << image.height() << Qt::endl;
    return true;
}

// The plugin leaves the padding bytes of the transparency mask rows
// unset, so the file would change on every run; the mask is written again
// from the image's alpha with clean padding.
QByteArray withCleanMask(QByteArray dib, const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    const int stride = (width + 31) / 32 * 4;
    const qsizetype maskStart = 40 + qsizetype(width) * height * 4;
    const uchar *header = reinterpret_cast<const uchar *>(dib.constData());
    if (dib.size() != maskStart + qsizetype(stride) * height ||
        qFromLittleEndian<quint16>(header + 14) != 32)
        return dib;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        // Bitmap rows run bottom-up.
        const QRgb *pixels = reinterpret_cast<const QRgb *>(argb.constScanLine(height - 1 - row));
        char *mask = dib.data() + maskStart + qsizetype(row) * stride;
        std::fill(mask, mask + stride, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(pixels[x]) == 0)
                mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return dib;
}

// Qt's ico plugin writes one image per file, so each size is encoded on its
// own and the single-image containers are merged into one icon directory.
bool saveIco(const QList<QImage> &images, const QString &relative)
{
    QList<QByteArray> entries;
    QList<QByteArray> payloads;
    for (const QImage &image : images) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (image.width() >= 256) {
            // The large size goes in as PNG (allowed in icon directories since
            // Vista), a quarter of the plugin's uncompressed bitmap.
            QImageWriter png(&buffer, "png");
            if (!png.write(image.convertToFormat(QImage::Format_ARGB32))) {
                err << "cannot encode the " << image.width() << " px icon" << Qt::endl;
                return false;
            }
            QByteArray entry(16, '\0');
            qToLittleEndian<quint16>(1, entry.data() + 4);
            qToLittleEndian<quint16>(32, entry.data() + 6);
            qToLittleEndian<quint32>(quint32(buffer.size()), entry.data() + 8);
            entries << entry;
            payloads << buffer.data();
            continue;
        }
        QImageWriter writer(&buffer, "ico");
        if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
            err << "ico plugin cannot write " << image.width() << " px: " << writer.errorString()
                << Qt::endl;
            return false;
        }
        const QByteArray single = buffer.data();
        const uchar *raw = reinterpret_cast<const uchar *>(single.constData());
        if (single.size() < 22 || qFromLittleEndian<quint16>(raw + 2) != 1 ||
            qFromLittleEndian<quint16>(raw + 4) != 1) {
            err << "unexpected ico layout from the plugin" << Qt::endl;
            return false;
        }
        const quint32 length = qFromLittleEndian<quint32>(raw + 6 + 8);
        const quint32 offset = qFromLittleEndian<quint32>(raw + 6 + 12);
        if (offset + length > quint32(single.size())) {
            err << "truncated ico from the plugin" << Qt::endl;
            return false;
        }
        entries << single.mid(6, 16);
        payloads << withCleanMask(single.mid(offset, length), image);
    }

    QByteArray file(6, '\0');
    qToLittleEndian<quint16>(1, file.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), file.data() + 4);
    quint32 offset = quint32(6 + 16 * images.size());
    for (int i = 0; i < entries.size(); ++i) {
        QByteArray entry = entries.at(i);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        file += entry;
        offset += quint32(payloads.at(i).size());
    }
    for (const QByteArray &payload : payloads)
        file += payload;
    if (!writeFile(relative, file))
        return false;

    QImageReader reader(target.filePath(relative));
    if (reader.imageCount() != images.size()) {
        err << relative << " reads back with " << reader.imageCount() << " images" << Qt::endl;
        return false;
    }
    out << relative << " ";
    for (int i = 0; i < images.size(); ++i) {
        const QImage back = reader.read();
        if (back.size() != images.at(i).size()) {
            err << Qt::endl << relative << " image " << i << " does not read back" << Qt::endl;
            return false;
        }
        out << " " << back.width() << " x " << back.height();
        reader.jumpToNextImage();
    }
    out << Qt::endl;
    return true;
}

// Window icon: white signal bars on a blue tile, pixel-aligned so that the
// small sizes stay crisp.
QImage appIcon(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient tile(0, 0, 0, size);
    tile.setColorAt(0, brandTop);
    tile.setColorAt(1, brandBottom);
    p.setBrush(tile);
    if (size >= 32) {
        p.setPen(QPen(brandBottom.darker(130), size / 64.0));
        const qreal inset = size / 128.0;
        p.drawRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size * 0.18,
                          size * 0.18);
    } else {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
    }

    const int barWidth = qMax(2, qRound(size * 0.12));
    const int gap = qMax(1, qRound(size * 0.06));
    const int total = 4 * barWidth + 3 * gap;
    const int left = (size - total) / 2;
    const int bottom = qRound(size * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 4; ++i) {
        const int height = qRound(size * (0.2 + 0.14 * i));
        const QRectF bar(left + i * (barWidth + gap), bottom - height, barWidth, height);
        const qreal radius = size >= 32 ? barWidth * 0.25 : 0;
        p.drawRoundedRect(bar, radius, radius);
    }
    return image;
}

// Tray icon: five bars like a phone's signal display; `level` bars are lit
// in the colour the main window uses for that band, 0 shows a cross.
QImage trayIcon(int level)
{
    const int size = 32;
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor lit = level <= 2 ? barRed : level == 3 ? barYellow : barGreen;
    const qreal barWidth = 5;
    const qreal gap = 1.25;
    const qreal left = (size - (5 * barWidth + 4 * gap)) / 2;
    const qreal bottom = 31;
    for (int i = 0; i < 5; ++i) {
        const qreal height = 7 + i * 5.75;
        const QRectF bar(left + i * (barWidth + gap), bottom - height, barWidth, height);
        if (i < level) {
            p.setPen(QPen(lit.darker(175), 1));
            p.setBrush(lit);
        } else {
            p.setPen(QPen(QColor(112, 112, 112), 1));
            p.setBrush(QColor(205, 205, 205, 160));
        }
        p.drawRoundedRect(bar.adjusted(0.5, 0.5, -0.5, -0.5), 1.2, 1.2);
    }

    if (level == 0) {
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(204, 34, 34));
        p.drawEllipse(QPointF(7, 7), 6.2, 6.2);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.6, 4.6), QPointF(9.4, 9.4));
        p.drawLine(QPointF(9.4, 4.6), QPointF(4.6, 9.4));
    }
    return image;
}

enum class ArrowState
{
    Idle = 1,
    NoData = 2,
    Traffic = 3
};

// Traffic arrow for the 20 x 20 labels of the data-rate panel.
QImage arrow(bool up, ArrowState state)
{
    const int size = 20;
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath path;
    // Straight edges on pixel centres keep the 1-pixel outline sharp.
    path.moveTo(10, 1.5);
    path.lineTo(17.5, 9.5);
    path.lineTo(12.5, 9.5);
    path.lineTo(12.5, 18.5);
    path.lineTo(7.5, 18.5);
    path.lineTo(7.5, 9.5);
    path.lineTo(2.5, 9.5);
    path.closeSubpath();
    if (!up)
        path = QTransform(1, 0, 0, -1, 0, size).map(path);

    QColor fill;
    QColor outline;
    switch (state) {
    case ArrowState::Idle:
        fill = QColor(128, 136, 146);
        outline = QColor(84, 91, 100);
        break;
    case ArrowState::NoData:
        // Washed out, so it reads as "nothing known" on light and dark panels.
        fill = QColor(222, 226, 231, 120);
        outline = QColor(160, 166, 173, 200);
        break;
    case ArrowState::Traffic:
        fill = up ? QColor(47, 179, 68) : brandBlue;
        outline = fill.darker(160);
        break;
    }
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, fill.lighter(118));
    shade.setColorAt(1, fill);
    p.setBrush(shade);
    p.setPen(QPen(outline, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    return image;
}

// Maker's wordmark for the about box; it must stay below the version label,
// which the box places at y 75.
QImage logo()
{
    const QFont wordFont = pixelFont(32, true);
    const QString word = QStringLiteral("Brunsel");
    const QFontMetricsF metrics(wordFont);
    const qreal markSize = 40;
    const qreal textLeft = 8 + markSize + 10;
    const int width = qCeil(textLeft + metrics.horizontalAdvance(word) + 12);
    const int height = 56;

    QImage image = canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // A white plate keeps the dark lettering readable under any desktop theme.
    p.setPen(QPen(QColor(214, 220, 227), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 8, 8);

    const QRectF mark(8, (height - markSize) / 2, markSize, markSize);
    QLinearGradient tile(mark.topLeft(), mark.bottomLeft());
    tile.setColorAt(0, brandTop);
    tile.setColorAt(1, brandBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(mark, 8, 8);

    // Three rising strokes inside the tile: the signal motif of the icons.
    p.setBrush(Qt::white);
    const qreal stroke = 6;
    const qreal strokeGap = 4;
    const qreal strokesLeft = mark.center().x() - (3 * stroke + 2 * strokeGap) / 2;
    const qreal strokesBottom = mark.bottom() - 8;
    for (int i = 0; i < 3; ++i) {
        const qreal h = 9 + i * 7.5;
        p.drawRoundedRect(
            QRectF(strokesLeft + i * (stroke + strokeGap), strokesBottom - h, stroke, h), 1.5, 1.5);
    }

    p.setFont(wordFont);
    p.setPen(QColor(29, 43, 58));
    const qreal baseline = mark.center().y() + (metrics.capHeight()) / 2;
    p.drawText(QPointF(textLeft, baseline), word);

    p.setPen(QPen(brandBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
    const qreal underline = baseline + 7;
    p.drawLine(QPointF(textLeft + 1, underline),
               QPointF(textLeft + metrics.horizontalAdvance(word) - 1, underline));
    return image;
}

// The device seen from the vehicle's side, lying flat on the floor with its
// lid up and its antenna sockets to the rear (left). Each mounting position
// is this drawing under a different transform.
void drawDevice(QPainter &p, const QTransform &place)
{
    p.setTransform(place);

    // Mounting surface: floor, ceiling or bulkhead, depending on the transform.
    const QRectF surface(-86, 29, 172, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(222, 226, 231));
    p.drawRect(surface);
    p.save();
    p.setClipRect(surface);
    p.setPen(QPen(QColor(150, 158, 168), 1));
    for (qreal x = surface.left() - surface.height(); x < surface.right(); x += 7)
        p.drawLine(QPointF(x, surface.bottom()), QPointF(x + surface.height(), surface.top()));
    p.restore();
    p.setPen(QPen(QColor(98, 107, 118), 2));
    p.drawLine(surface.topLeft(), surface.topRight());

    // Base plate with its two screws into the surface.
    p.setPen(QPen(QColor(88, 97, 107), 1));
    p.setBrush(QColor(141, 150, 160));
    p.drawRect(QRectF(-77, 25, 154, 4));
    for (qreal x : {-71.0, 71.0}) {
        p.setPen(QPen(QColor(80, 88, 98), 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x, 29), QPointF(x, 36));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 88, 98));
        p.drawRoundedRect(QRectF(x - 3.5, 22.5, 7, 2.5), 1, 1);
    }

    // Antenna sockets on the rear end.
    for (qreal y : {-3.0, 13.0}) {
        QLinearGradient brass(0, y - 3, 0, y + 3);
        brass.setColorAt(0, QColor(232, 196, 88));
        brass.setColorAt(1, QColor(168, 132, 28));
        p.setPen(QPen(QColor(122, 94, 16), 0.8));
        p.setBrush(brass);
        p.drawRect(QRectF(-78, y - 3, 13, 6));
        p.setBrush(QColor(201, 162, 39));
        p.drawRect(QRectF(-71, y - 5, 4, 10));
    }

    // Housing with the blue lid stripe on top.
    QPainterPath body;
    body.addRoundedRect(QRectF(-65, -25, 130, 50), 5, 5);
    QLinearGradient metal(0, -25, 0, 25);
    metal.setColorAt(0, QColor(100, 111, 124));
    metal.setColorAt(1, slate);
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawPath(body);
    p.save();
    p.setClipPath(body);
    p.setBrush(brandBlue);
    p.drawRect(QRectF(-65, -25, 130, 9));
    p.restore();
    p.setPen(QPen(QColor(40, 46, 54), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // Status lamps near the front end.
    p.setPen(QPen(QColor(30, 36, 42), 0.6));
    const QColor lamps[] = {QColor(96, 230, 40), QColor(96, 230, 40), QColor(255, 176, 0)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lamps[i]);
        p.drawEllipse(QPointF(38 + i * 8, 15), 2.2, 2.2);
    }
}

// Name plate on the housing's side, kept readable: a transform that mirrors
// is undone for the text, which then reads rotated like the housing.
void drawNamePlate(QPainter &p, const QTransform &place)
{
    QTransform text = place;
    if (place.determinant() < 0)
        text = QTransform::fromScale(-1, 1) * place;
    p.setTransform(text);
    QFont font = pixelFont(12, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(font);
    p.setPen(QColor(238, 243, 248));
    p.drawText(QRectF(-60, -14, 120, 24), Qt::AlignCenter, QStringLiteral("TARVOLIN"));
}

void drawDrivingDirection(QPainter &p)
{
    p.resetTransform();

    // Small van, nose to the right.
    QPainterPath van;
    van.moveTo(12, 36);
    van.lineTo(12, 16);
    van.quadTo(12, 12, 16, 12);
    van.lineTo(48, 12);
    van.lineTo(58, 23);
    van.lineTo(64, 25);
    van.quadTo(66, 26, 66, 29);
    van.lineTo(66, 36);
    van.closeSubpath();
    p.setPen(QPen(QColor(110, 120, 131), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(172, 181, 191));
    p.drawPath(van);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 233, 240));
    QPainterPath window;
    window.moveTo(47, 15);
    window.lineTo(55, 23);
    window.lineTo(47, 23);
    window.closeSubpath();
    p.drawPath(window);
    p.drawRect(QRectF(18, 15, 24, 8));
    p.setPen(QPen(QColor(60, 66, 74), 1));
    p.setBrush(QColor(74, 85, 97));
    p.drawEllipse(QPointF(24, 37), 5, 5);
    p.drawEllipse(QPointF(55, 37), 5, 5);

    // Arrow and caption.
    const QColor blue(47, 111, 192);
    p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(76, 26), QPointF(136, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    QPainterPath head;
    head.moveTo(146, 26);
    head.lineTo(134, 19.5);
    head.lineTo(134, 32.5);
    head.closeSubpath();
    p.drawPath(head);
    p.setFont(pixelFont(13, true));
    p.setPen(blue);
    p.drawText(QRectF(152, 16, 120, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Fahrtrichtung"));

    p.setPen(QPen(QColor(225, 229, 234), 1));
    p.drawLine(QPointF(10, 52.5), QPointF(266, 52.5));
}

struct Mounting
{
    QString file;
    QString line1;
    QString line2;
};

// One mounting position for the 280 x 275 picture frames of the orientation
// window and dialog (a 2-pixel frame leaves 276 x 271).
QImage mountingPicture(const Mounting &m, const QTransform &orientation)
{
    const int width = 276;
    const int height = 271;
    QImage image = canvas(width, height);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    drawDrivingDirection(p);

    // Centre the drawing (its local extent is y -25..40) in the scene area.
    QTransform place;
    place.translate(width / 2.0, 140);
    place = QTransform::fromTranslate(0, -7.5) * orientation * place;
    drawDevice(p, place);
    drawNamePlate(p, place);

    p.resetTransform();
    p.setPen(QColor(51, 51, 51));
    p.setFont(pixelFont(13, true));
    p.drawText(QRectF(0, 229, width, 18), Qt::AlignCenter, m.line1);
    p.setFont(pixelFont(12, false));
    p.setPen(QColor(85, 85, 85));
    p.drawText(QRectF(0, 247, width, 18), Qt::AlignCenter, m.line2);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "usage: make_pictures <resources directory>" << Qt::endl;
        return 2;
    }
    target.setPath(args.at(1));
    if (!target.mkpath(QStringLiteral("Icons")) || !target.mkpath(QStringLiteral("data"))) {
        err << "cannot create the picture folders under " << target.path() << Qt::endl;
        return 1;
    }

    bool ok = true;

    QList<QImage> icons;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icons << appIcon(size);
    ok = saveIco(icons, QStringLiteral("Icons/AppIcon.ico")) && ok;

    for (int level = 0; level <= 5; ++level)
        ok = savePng(trayIcon(level), QStringLiteral("Icons/Icon%1.png").arg(level)) && ok;

    for (ArrowState state : {ArrowState::Idle, ArrowState::NoData, ArrowState::Traffic}) {
        const int suffix = int(state);
        ok = savePng(arrow(true, state), QStringLiteral("data/Pfeilup_%1.png").arg(suffix)) && ok;
        ok =
            savePng(arrow(false, state), QStringLiteral("data/Pfeildown_%1.png").arg(suffix)) && ok;
    }

    ok = savePng(logo(), QStringLiteral("data/brunsel_logo.png")) && ok;

    const Mounting positions[] = {
        {QStringLiteral("data/trlage1.png"), QStringLiteral("Waagrecht am Boden"),
         QStringLiteral("Deckel oben, Anschlüsse hinten")},
        {QStringLiteral("data/trlage2.png"), QStringLiteral("Über Kopf an der Decke"),
         QStringLiteral("Deckel unten, Anschlüsse hinten")},
        {QStringLiteral("data/trlage3.png"), QStringLiteral("Senkrecht an der Stirnwand"),
         QStringLiteral("Deckel hinten, Anschlüsse unten")},
        {QStringLiteral("data/trlage4.png"), QStringLiteral("Senkrecht an der Stirnwand"),
         QStringLiteral("Deckel hinten, Anschlüsse oben")},
    };
    QTransform flat;
    QTransform overhead = QTransform::fromScale(1, -1);
    QTransform socketsDown;
    socketsDown.rotate(-90);
    QTransform socketsUp = socketsDown * QTransform::fromScale(1, -1);
    const QTransform orientations[] = {flat, overhead, socketsDown, socketsUp};
    for (int i = 0; i < 4; ++i)
        ok = savePng(mountingPicture(positions[i], orientations[i]), positions[i].file) && ok;

    return ok ? 0 : 1;
}
