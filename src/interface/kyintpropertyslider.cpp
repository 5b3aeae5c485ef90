#include "interface/kyintpropertyslider.h"

#include "interface/kyimagemenu.h"
#include "render/kytexture.h"
#include "interface/kynumericrow.h"

#include <new>

struct KyIntPropertySlider::Private
{
    explicit Private(KyIntPropertySlider* slider)
        : row(slider, [slider](KyImageMenu* menu) {
            QObject::connect(menu, &KyImageMenu::selectionChanged, slider, &KyIntPropertySlider::mapChanged);
        })
    {
    }

    KyNumericRow row;
};

KyIntPropertySlider::KyIntPropertySlider(QWidget* parent, const char* name)
    : KyIntSlider(parent, name)
    , d(new (std::nothrow) Private(this))
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    updateMinSize();
}

KyIntPropertySlider::~KyIntPropertySlider() = default;

void KyIntPropertySlider::setLayout(int layout)
{
    if (d->row.setLayout(layout))
        updateMinSize();
}

int KyIntPropertySlider::getLayout() const
{
    return d->row.getLayout();
}

void KyIntPropertySlider::setMap(const KyTexture* map, bool indeterminate)
{
    d->row.setMap(map, indeterminate);
}

void KyIntPropertySlider::setIndent(int indent)
{
    if (!d->row.setIndent(indent))
        return;
    updateRect();
    d->row.placeMapMenu();
}

int KyIntPropertySlider::getIndent() const
{
    return d->row.getIndent();
}

void KyIntPropertySlider::setHiddenLook(bool onOff)
{
    if (d->row.setHiddenLook(onOff))
        update();
}

bool KyIntPropertySlider::getHiddenLook() const
{
    return d->row.getHiddenLook();
}

void KyIntPropertySlider::setLockedLook(bool onOff)
{
    if (d->row.setLockedLook(onOff))
        update();
}

bool KyIntPropertySlider::getLockedLook() const
{
    return d->row.getLockedLook();
}

void KyIntPropertySlider::addImageMenu()
{
    d->row.addImageMenu();
}

KyImageMenu* KyIntPropertySlider::getImageMenu() const
{
    return d->row.getImageMenu();
}

void KyIntPropertySlider::placeMapMenu()
{
    d->row.placeMapMenu();
}

QRect KyIntPropertySlider::getTieRect() const
{
    return d->row.tieRect();
}

void KyIntPropertySlider::setShowLabel(bool show)
{
    KyIntSlider::setShowLabel(show);
    d->row.placeMapMenu();
}

void KyIntPropertySlider::enterEvent(QEnterEvent* event)
{
    KyIntSlider::enterEvent(event);
    update();
}

void KyIntPropertySlider::leaveEvent(QEvent* event)
{
    KyIntSlider::leaveEvent(event);
    update();
}

void KyIntPropertySlider::resizeEvent(QResizeEvent* event)
{
    KyIntSlider::resizeEvent(event);
    d->row.placeMapMenu();
}

void KyIntPropertySlider::paintSlider(QPainter* painter)
{
    d->row.paint(painter);
}

QSize KyIntPropertySlider::calcMinSize() const
{
    return d->row.minSize();
}

QRect KyIntPropertySlider::calcSliderRect() const
{
    return d->row.barRect();
}

QRect KyIntPropertySlider::calcTextRect() const
{
    return d->row.textRect();
}

QRect KyIntPropertySlider::calcEditRect() const
{
    return d->row.editRect();
}

QRect KyIntPropertySlider::calcLabelRect() const
{
    return d->row.labelRect();
}
