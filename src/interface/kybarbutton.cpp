/*
 * Draws a bar button from two sources: the current style paints the body, and the class centres
 * its own copy of the icon on top. The size comes from that icon and the style's metrics, so
 * updateMinSize() runs at construction, in setIcon() and on a change of style. Both icon
 * constructors delegate to the plain one, so d exists before setIcon() uses it.
 */
#include "interface/kybarbutton.h"

#include "style/kystyle.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QStyleOption>

#include <new>

struct KyBarButton::Private
{
    QIcon icon;
};

namespace {

// The icon at the size it was made in, never scaled up or down.
QSize kyIconSize(const QIcon& icon)
{
    return icon.actualSize(QSize(1024, 1024));
}

} // namespace

KyBarButton::KyBarButton(QWidget* parent, const char* name)
    : QAbstractButton(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setObjectName(QLatin1String(name));
    updateMinSize();
}

KyBarButton::KyBarButton(const QPixmap& icon, QWidget* parent, const char* name)
    : KyBarButton(QIcon(icon), parent, name)
{
}

KyBarButton::KyBarButton(const QIcon& icon, QWidget* parent, const char* name)
    : KyBarButton(parent, name)
{
    setIcon(icon);
}

KyBarButton::~KyBarButton() = default;

void KyBarButton::setIcon(const QPixmap& icon)
{
    setIcon(QIcon(icon));
}

void KyBarButton::setIcon(const QIcon& icon)
{
    d->icon = icon;
    // What icon() answers, for accessibility and scripts; the painting is the bar button's own.
    QAbstractButton::setIcon(icon);
    // Must follow the store into d->icon, from which the width is taken.
    updateMinSize();
    update();
}

void KyBarButton::updateMinSize()
{
    const int h = KyStyle::metric(KyStyle::ButtonBarHeight, this);
    const int w = d->icon.isNull() ? 0 : kyIconSize(d->icon).width();
    // With an icon 20 wide, a margin of 4 and a bar height of 26 the button is 24 by 26; without
    // an icon it is 26 by 26.
    const QSize size(w >= 1 ? w + KyStyle::metric(KyStyle::GeneralMargin, this) : h, h);
    setMinimumSize(size);
    resize(size);
}

void KyBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // Drops the flags initFrom() set, so the style gets no hover or disabled state; the icon's
    // mode below shows those.
    option.state = QStyle::State_None;
    style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::ButtonBarBtn), &option, &painter, this);
    if (d->icon.isNull())
        return;
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
    const QPixmap pixmap = d->icon.pixmap(kyIconSize(d->icon), mode, QIcon::Off);
    painter.drawPixmap((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2, pixmap);
}

void KyBarButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        updateMinSize();
}

void KyBarButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    // paintEvent() picks the icon's mode from underMouse(), so a crossing of the edge needs a
    // repaint.
    update();
}

void KyBarButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    update();
}
