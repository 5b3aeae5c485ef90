#include "interface/kymousebutton.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <new>


struct KyMouseButton::Private
{
    struct Images
    {
        QPixmap normal;
        QPixmap disabled;
        QPixmap highlight;
    };

    // The largest width and height of the three; an image without size counts as 0 x 0.
    static QSize hintOf(const Images& set)
    {
        QSize size(0, 0);
        for (const QPixmap* pixmap : {&set.normal, &set.disabled, &set.highlight}) {
            const QSize own = pixmap->deviceIndependentSize().toSize();
            size = size.expandedTo(QSize(std::max(0, own.width()), std::max(0, own.height())));
        }
        return size;
    }

    QCursor savedCursor;
    QPoint offset;
    QPoint pressedAt;
    QPoint centre;
    bool dragMode = false;
    bool hover = false;
    bool showAlt = false;
    Images images;
    Images alt;
    QSize hint = QSize(2, 2);
    Qt::MouseButton button = Qt::NoButton;
};

KyMouseButton::KyMouseButton(QWidget* parent, const char* name, bool dragMode)
    : KyStyledButton(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->dragMode = dragMode;
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (dragMode)
        setCursor(Qt::SizeAllCursor);
}

KyMouseButton::KyMouseButton(QWidget* parent, const char* name, const QPixmap& icon, bool dragMode)
    : KyMouseButton(parent, name, icon, icon, icon, icon, icon, icon, dragMode)
{
}

KyMouseButton::KyMouseButton(QWidget* parent, const char* name, const QPixmap& icon, const QPixmap& altIcon,
                             bool dragMode)
    : KyMouseButton(parent, name, icon, icon, icon, altIcon, altIcon, altIcon, dragMode)
{
}

KyMouseButton::KyMouseButton(QWidget* parent, const char* name, const QPixmap& defaultPix,
                             const QPixmap& disablePix, const QPixmap& hilightPix, bool dragMode)
    : KyMouseButton(parent, name, defaultPix, disablePix, hilightPix, defaultPix, disablePix, hilightPix, dragMode)
{
}

KyMouseButton::KyMouseButton(QWidget* parent, const char* name, const QPixmap& defaultPix,
                             const QPixmap& disablePix, const QPixmap& hilightPix, const QPixmap& altDefaultPix,
                             const QPixmap& altDisablePix, const QPixmap& altHilightPix, bool dragMode)
    : KyMouseButton(parent, name, dragMode)
{
    setPixmaps(defaultPix, disablePix, hilightPix);
    setAltPixmaps(altDefaultPix, altDisablePix, altHilightPix);
}

KyMouseButton::~KyMouseButton() = default;

void KyMouseButton::setPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix)
{
    d->images = {defaultPix, disablePix, hilightPix};
    d->hint = Private::hintOf(d->images);
    updateGeometry();
    update();
}

void KyMouseButton::setPixmaps(const QPixmap& icon)
{
    setPixmaps(icon, icon, icon);
}

void KyMouseButton::setAltPixmaps(const QPixmap& defaultPix, const QPixmap& disablePix, const QPixmap& hilightPix)
{
    d->alt = {defaultPix, disablePix, hilightPix};
    d->hint = Private::hintOf(d->alt);
    updateGeometry();
    update();
}

void KyMouseButton::setAltPixmaps(const QPixmap& icon)
{
    setAltPixmaps(icon, icon, icon);
}

bool KyMouseButton::isDragMode() const
{
    return d->dragMode;
}

QSize KyMouseButton::sizeHint() const
{
    return d->hint;
}

void KyMouseButton::mousePressEvent(QMouseEvent* event)
{
    // A second button pressed during a press belongs to the first one's gesture, which still ends
    // with the first button's release and puts the pointer back where that press was. In drag mode
    // it starts the drag afresh from where things stand, so its listener can begin a new one.
    if (d->button != Qt::NoButton) {
        if (d->dragMode) {
            d->offset = QPoint(0, 0);
            emit QAbstractButton::pressed();
            emit pressed(event->button());
        }
        return;
    }
    d->button = event->button();
    setDown(true);
    if (d->dragMode) {
        repaint();
        d->savedCursor = cursor();
        setCursor(Qt::BlankCursor);
        d->offset = QPoint(0, 0);
        d->pressedAt = event->globalPosition().toPoint();
        // The middle of the main window on the screen: the same point as the window's own middle
        // for the maximised window, and inside the window wherever it stands.
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        const QWidget* main = window ? static_cast<QWidget*>(window) : this->window();
        d->centre = main->mapToGlobal(main->rect().center());
        QCursor::setPos(d->centre);
        if (d->button == Qt::RightButton)
            d->showAlt = true;
    }
    emit QAbstractButton::pressed();
    emit pressed(d->button);
    update();
}

void KyMouseButton::mouseMoveEvent(QMouseEvent* event)
{
    if (d->button == Qt::NoButton)
        return;
    if (d->dragMode) {
        const QPoint moved = event->globalPosition().toPoint() - d->centre;
        // The pointer coming back to the centre is the echo of the last move, not a move.
        if (moved.isNull())
            return;
        d->offset += moved;
        QCursor::setPos(d->centre);
    }
    emit dragged(d->offset);
}

void KyMouseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (d->button == Qt::NoButton || event->button() != d->button)
        return;
    const Qt::MouseButton button = d->button;
    d->button = Qt::NoButton;
    setDown(false);
    if (d->dragMode) {
        QCursor::setPos(d->pressedAt);
        setCursor(d->savedCursor);
    }
    emit released();
    if (button == Qt::LeftButton)
        emit clicked();
    else if (button == Qt::RightButton)
        emit rightClicked();
    d->showAlt = false;
    update();
}

void KyMouseButton::enterEvent(QEnterEvent* event)
{
    KyStyledButton::enterEvent(event);
    d->hover = true;
    repaint();
}

void KyMouseButton::leaveEvent(QEvent* event)
{
    KyStyledButton::leaveEvent(event);
    d->hover = false;
    repaint();
}

void KyMouseButton::drawButtonLabel(QPainter* painter)
{
    const Private::Images& set = d->showAlt ? d->alt : d->images;
    const QPixmap& pixmap = !isEnabled()                            ? set.disabled
                            : (d->hover || isDown() || isChecked()) ? set.highlight
                                                                    : set.normal;
    if (pixmap.isNull())
        return;
    // Placed by the disabled image, so the three images of a set stand at one place.
    const QSize place = set.disabled.deviceIndependentSize().toSize();
    painter->drawPixmap(QPoint((width() - place.width()) / 2, (height() - place.height()) / 2), pixmap);
}
