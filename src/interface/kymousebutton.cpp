#include "interface/kymousebutton.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <new>

namespace {

struct KyMouseButtonImages
{
    QPixmap normal;
    QPixmap disabled;
    QPixmap highlight;
};

} // namespace

struct KyMouseButton::Private
{
    KyMouseButtonImages images;
    KyMouseButtonImages alt;
    bool dragMode = false;
    bool showAlt = false;
    Qt::MouseButton button = Qt::NoButton;
    QPoint pressedAt;
    QPoint centre;
    QPoint offset;
};

KyMouseButton::KyMouseButton(QWidget* parent, const char* name, bool dragMode)
    : KyStyledButton(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->dragMode = dragMode;
    if (dragMode)
        setCursor(Qt::SizeAllCursor);
}

KyMouseButton::KyMouseButton(QWidget* parent, const char* name, const QPixmap& defaultPix,
                             const QPixmap& disablePix, const QPixmap& hilightPix, bool dragMode)
    : KyMouseButton(parent, name, dragMode)
{
    setPixmaps(defaultPix, disablePix, hilightPix);
    setAltPixmaps(defaultPix, disablePix, hilightPix);
}

KyMouseButton::~KyMouseButton() = default;

void KyMouseButton::setPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix)
{
    d->images = {defaultPix, disablePix, hilightPix};
    updateGeometry();
    update();
}

void KyMouseButton::setAltPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix)
{
    d->alt = {defaultPix, disablePix, hilightPix};
    updateGeometry();
    update();
}

bool KyMouseButton::isDragMode() const
{
    return d->dragMode;
}

QSize KyMouseButton::sizeHint() const
{
    QSize size;
    for (const KyMouseButtonImages* set : {&d->images, &d->alt})
        for (const QPixmap* pixmap : {&set->normal, &set->disabled, &set->highlight})
            size = size.expandedTo(pixmap->deviceIndependentSize().toSize());
    return size;
}

void KyMouseButton::mousePressEvent(QMouseEvent* event)
{
    d->button = event->button();
    setDown(true);
    if (d->button == Qt::RightButton) {
        d->showAlt = true;
        update();
    }
    if (d->dragMode) {
        d->pressedAt = event->globalPosition().toPoint();
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        const QWidget* main = window ? static_cast<QWidget*>(window) : this->window();
        d->centre = main->mapToGlobal(main->rect().center());
        d->offset = QPoint(0, 0);
        setCursor(Qt::BlankCursor);
        QCursor::setPos(d->centre);
    }
    emit QAbstractButton::pressed();
    emit pressed(d->button);
}

void KyMouseButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->dragMode || d->button == Qt::NoButton)
        return;
    const QPoint moved = event->globalPosition().toPoint() - d->centre;
    if (moved.isNull())
        return;
    d->offset += moved;
    QCursor::setPos(d->centre);
    emit dragged(d->offset);
}

void KyMouseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (d->button == Qt::NoButton || event->button() != d->button)
        return;
    const Qt::MouseButton button = d->button;
    d->button = Qt::NoButton;
    setDown(false);
    if (d->showAlt) {
        d->showAlt = false;
        update();
    }
    if (d->dragMode) {
        QCursor::setPos(d->pressedAt);
        setCursor(Qt::SizeAllCursor);
    }
    emit released();
    if (button == Qt::LeftButton)
        emit clicked();
    else if (button == Qt::RightButton)
        emit rightClicked();
}

void KyMouseButton::drawButtonLabel(QPainter* painter)
{
    const KyMouseButtonImages& set = d->showAlt ? d->alt : d->images;
    const QPixmap& pixmap = !isEnabled() ? set.disabled : (isDown() || underMouse()) ? set.highlight : set.normal;
    if (pixmap.isNull())
        return;
    const QSize size = pixmap.deviceIndependentSize().toSize();
    painter->drawPixmap(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), pixmap);
}
