#include "interface/kyfloatpropertyslider.h"

#include "interface/kyimagemenu.h"
#include "interface/kynumericpropertywgt.h"
#include "interface/kynumericrow.h"
#include "style/kystyle.h"

#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionComplex>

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
    bool hiddenLook = false;
    bool lockedLook = false;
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
    if (d->hiddenLook == onOff)
        return;
    d->hiddenLook = onOff;
    update();
}

bool KyFloatPropertySlider::getHiddenLook() const
{
    return d->hiddenLook;
}

void KyFloatPropertySlider::setLockedLook(bool onOff)
{
    if (d->lockedLook == onOff)
        return;
    d->lockedLook = onOff;
    update();
}

bool KyFloatPropertySlider::getLockedLook() const
{
    return d->lockedLook;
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
    QStyleOptionComplex option;
    option.initFrom(this);
    option.rect = rect();
    option.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(KyStyle::SC_NumericSliderLabel);
    option.activeSubControls = QStyle::SC_None;
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_NoChange);
    if (hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (isInState(NoChange))
        option.state |= QStyle::State_NoChange;
    style()->drawComplexControl(QStyle::ComplexControl(KyStyle::CC_NumericSlider), &option, painter, this);

    if (showingLabel()) {
        const QRect labelRect = getLabelRect();
        QStyleOption label;
        label.initFrom(this);
        label.rect = labelRect;
        label.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (!d->hiddenLook)
            label.state |= QStyle::State_Enabled;
        if (rect().contains(mapFromGlobal(QCursor::pos())) && !(getState() & PosMask))
            label.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PropertyLabel), &label, painter, this);
        const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle::PropertyLabel, this);
        painter->setFont(text.font);
        painter->setPen(text.color);
        painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, getLabel());
        if (d->lockedLook) {
            const QPixmap lock = style()->standardPixmap(QStyle::StandardPixmap(KyStyle::LockedPixmap), &label, this);
            painter->drawPixmap(labelRect.right() - lock.width() - 2, labelRect.top(), lock);
        }
    }
    if (d->row.getLayout() == KyNumericPropertyWgt::ValueAndMap) {
        QStyleOption tie;
        tie.initFrom(this);
        tie.rect = d->row.tieRect();
        tie.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PropertyTieIndicator), &tie, painter, this);
    }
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
