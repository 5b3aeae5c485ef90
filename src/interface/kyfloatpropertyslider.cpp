#include "interface/kyfloatpropertyslider.h"

#include "interface/kyimagemenu.h"
#include "render/kytexture.h"
#include "interface/kynumericpropertywgt.h"
#include "interface/kynumericrow.h"


#include <new>

struct KyFloatPropertySlider::Private
{
    explicit Private(KyFloatPropertySlider* slider)
        : row(slider, [slider](KyImageMenu* menu) {
            QObject::connect(menu, &KyImageMenu::selectionChanged, slider, &KyFloatPropertySlider::mapChanged);
        })
    {
    }

    KyNumericRow row;
};

KyFloatPropertySlider::KyFloatPropertySlider(QWidget* parent, const char* name)
    : KyFloatSlider(parent, name)
    , d(new (std::nothrow) Private(this))
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    updateMinSize();
}

KyFloatPropertySlider::~KyFloatPropertySlider() = default;

void KyFloatPropertySlider::setLayout(int layout)
{
    if (!d->row.setLayout(layout))
        return;
    updateMinSize();
}

int KyFloatPropertySlider::getLayout() const
{
    return d->row.getLayout();
}

void KyFloatPropertySlider::setMap(const KyTexture* map, bool indeterminate)
{
    d->row.setMap(map, indeterminate);
}

void KyFloatPropertySlider::setIndent(int indent)
{
    if (!d->row.setIndent(indent))
        return;
    updateRect();
    d->row.placeMapMenu();
}

int KyFloatPropertySlider::getIndent() const
{
    return d->row.getIndent();
}

void KyFloatPropertySlider::setHiddenLook(bool onOff)
{
    if (d->row.setHiddenLook(onOff))
        update();
}

bool KyFloatPropertySlider::getHiddenLook() const
{
    return d->row.getHiddenLook();
}

void KyFloatPropertySlider::setLockedLook(bool onOff)
{
    if (d->row.setLockedLook(onOff))
        update();
}

bool KyFloatPropertySlider::getLockedLook() const
{
    return d->row.getLockedLook();
}

void KyFloatPropertySlider::addImageMenu()
{
    d->row.addImageMenu();
}

KyImageMenu* KyFloatPropertySlider::getImageMenu() const
{
    return d->row.getImageMenu();
}

void KyFloatPropertySlider::placeMapMenu()
{
    d->row.placeMapMenu();
}

QRect KyFloatPropertySlider::getTieRect() const
{
    return d->row.tieRect();
}

void KyFloatPropertySlider::setShowLabel(bool show)
{
    KyFloatSlider::setShowLabel(show);
    d->row.placeMapMenu();
}

void KyFloatPropertySlider::enterEvent(QEnterEvent* event)
{
    KyFloatSlider::enterEvent(event);
    update();
}

void KyFloatPropertySlider::leaveEvent(QEvent* event)
{
    KyFloatSlider::leaveEvent(event);
    update();
}

void KyFloatPropertySlider::resizeEvent(QResizeEvent* event)
{
    KyFloatSlider::resizeEvent(event);
    d->row.placeMapMenu();
}

void KyFloatPropertySlider::paintSlider(QPainter* painter)
{
    d->row.paint(painter);
}

QSize KyFloatPropertySlider::calcMinSize() const
{
    return d->row.minSize();
}

QRect KyFloatPropertySlider::calcSliderRect() const
{
    return d->row.barRect();
}

QRect KyFloatPropertySlider::calcTextRect() const
{
    return d->row.textRect();
}

QRect KyFloatPropertySlider::calcEditRect() const
{
    return d->row.editRect();
}

QRect KyFloatPropertySlider::calcLabelRect() const
{
    return d->row.labelRect();
}
