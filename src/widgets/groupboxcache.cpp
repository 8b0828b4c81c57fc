/*
 * Caches a picture of each group box and paints it in place of the box. At construction every
 * group box of the window gets an empty Picture entry and this event filter. A paint event whose
 * picture still matches is served from the pixmap. A mismatch lets the box paint itself and starts
 * a zero-delay timer, whose renderWanted takes new pictures outside any paint. Other events and
 * toggles empty the picture, and a destroyed box leaves the table.
 */
#include "groupboxcache.h"

#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

class GroupBoxCache : public QObject
{
public:
    explicit GroupBoxCache(QWidget *window) : QObject(window)
    {
        setObjectName(QStringLiteral("groupboxcache"));
        m_render.setSingleShot(true);
        connect(&m_render, &QTimer::timeout, this, &GroupBoxCache::renderWanted);
        // Only the boxes present now are cached; boxes added later paint themselves.
        const QList<QGroupBox *> boxes = window->findChildren<QGroupBox *>();
        for (QGroupBox *box : boxes) {
            m_pictures.insert(box, Picture());
            box->installEventFilter(this);
            connect(box, &QGroupBox::toggled, this, [this, box] { drop(box); });
            connect(box, &QObject::destroyed, this,
                    [this](QObject *gone) { m_pictures.remove(gone); });
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto picture = m_pictures.find(watched);
        // m_rendering lets the box's own paint through while renderWanted draws it into a pixmap;
        // otherwise the old picture would be painted into the new one.
        if (m_rendering || picture == m_pictures.end())
            return false;
        // Not cast before: the box may be part-way through its destruction.
        if (event->type() != QEvent::Paint) {
            picture->pixmap = QPixmap();
            return false;
        }
        auto *box = static_cast<QGroupBox *>(watched);
        if (!picture->shows(box)) {
            // Painted by the box itself this time; the picture is taken
            // outside the paint.
            if (!m_render.isActive())
                m_render.start(0);
            return false;
        }
        QPainter painter(box);
        painter.drawPixmap(0, 0, picture->pixmap);
        // True stops the box's own paint, since the picture has already covered it.
        return true;
    }

private:
    // What a box looked like, and the state it was taken in.
    struct Picture
    {
        QPixmap pixmap;
        QString title;
        bool checked = false;
        bool enabled = false;
        bool flat = false;
        bool active = false;

        bool shows(const QGroupBox *box) const
        {
            // The pixmap is in device pixels: a 100x30 box at ratio 2 needs a 200x60 pixmap.
            return !pixmap.isNull() && pixmap.size() == box->size() * pixmap.devicePixelRatio() &&
                   pixmap.devicePixelRatio() == box->devicePixelRatio() &&
                   checked == box->isChecked() && enabled == box->isEnabled() &&
                   flat == box->isFlat() && active == box->isActiveWindow() &&
                   title == box->title();
        }
    };

    void drop(QObject *box)
    {
        auto picture = m_pictures.find(box);
        if (picture != m_pictures.end())
            picture->pixmap = QPixmap();
    }

    void renderWanted()
    {
        for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
            auto *box = static_cast<QGroupBox *>(it.key());
            // Hidden boxes and boxes whose picture still matches are skipped.
            if (!box->isVisible() || it->shows(box))
                continue;
            const qreal ratio = box->devicePixelRatio();
            QPixmap pixmap(box->size() * ratio);
            pixmap.setDevicePixelRatio(ratio);
            // The box alone over its background, as the window paints it.
            m_rendering = true;
            // DrawWindowBackground puts the background under the box, so a transparent box's
            // picture matches what the window shows there.
            box->render(&pixmap, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            m_rendering = false;
            it->pixmap = pixmap;
            it->title = box->title();
            it->checked = box->isChecked();
            it->enabled = box->isEnabled();
            it->flat = box->isFlat();
            it->active = box->isActiveWindow();
        }
    }

    QHash<QObject *, Picture> m_pictures;
    QTimer m_render;
    bool m_rendering = false;
};

} // namespace

void cache_group_boxes(QWidget *window)
{
    // The cache is the window's child, so the window deletes it.
    new GroupBoxCache(window);
}
