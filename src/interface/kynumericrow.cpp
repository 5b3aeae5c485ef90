/*
 * Computes the rectangles of a numeric slider's rows, looks after its optional map button and
 * draws the whole control. The rectangles are worked out afresh on each call from the stored
 * layout and indent, the slider's width and label, and the style's metrics. setLayout() makes,
 * places, shows or hides the button, while the indent and look setters only store the value and
 * report a change. A caller that alters the indent, the width or the label row therefore has to
 * run placeMapMenu() again.
 */
#include "interface/kynumericrow.h"

#include "interface/kyimagemenu.h"
#include "interface/kynumericpropertywgt.h"
#include "interface/kyslider.h"
#include "style/kystyle.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionComplex>

#include <new>

struct KyNumericRow::Private
{
    // Not owned, and used without a check by the metrics and rectangles.
    KySlider* slider = nullptr;
    std::function<void(KyImageMenu*)> menuMade;
    // Guarded, because the slider is the button's parent and may delete it first; it then reads as
    // null.
    QPointer<KyImageMenu> menu;
    int layout = KyNumericPropertyWgt::ValueOnly;
    int indent = 0;
    bool hiddenLook = false;
    bool lockedLook = false;

    int a() const { return KyStyle::metric(KyStyle::PropertyControlHeight, slider); }
    int b() const { return KyStyle::metric(KyStyle::PropertyControlMargin, slider); }
    int c() const { return KyStyle::metric(KyStyle::PropertyTieExtent, slider); }
    int t() const { return KyStyle::metric(KyStyle::SliderTextAreaExtent, slider); }
    int e() const { return KyStyle::metric(KyStyle::SliderEditAreaExtent, slider); }
    bool label() const { return slider->showingLabel(); }
};

KyNumericRow::KyNumericRow(KySlider* slider, std::function<void(KyImageMenu*)> menuMade)
    : d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->slider = slider;
    d->menuMade = std::move(menuMade);
}

KyNumericRow::~KyNumericRow() = default;

int KyNumericRow::getLayout() const
{
    return d->layout;
}

bool KyNumericRow::setLayout(int layout)
{
    if (layout == d->layout)
        return false;
    // Stored first because placeMapMenu() reads it to choose the button's rectangle.
    d->layout = layout;
    if (layout != KyNumericPropertyWgt::ValueOnly) {
        if (!d->menu)
            addImageMenu();
        placeMapMenu();
        d->menu->show();
    } else if (d->menu) {
        // Hidden, not deleted, so the next layout with a map reuses it without another menuMade
        // call.
        d->menu->hide();
    }
    return true;
}

int KyNumericRow::getIndent() const
{
    return d->indent;
}

bool KyNumericRow::setIndent(int indent)
{
    if (indent == d->indent)
        return false;
    d->indent = indent;
    return true;
}

// The label and the map row each add a gap b and a height a: with a = 20 and b = 4, both together
// give 20 + 24 + 24 = 68.
QSize KyNumericRow::minSize() const
{
    const int a = d->a();
    int h = a;
    if (d->label())
        h += d->b() + a;
    if (d->layout == KyNumericPropertyWgt::ValueAndMap)
        h += d->b() + a;
    return QSize(3 * a, h);
}

QRect KyNumericRow::labelRect() const
{
    const int w = d->slider->width();
    return QRect(d->indent, 0, w - d->indent - d->t(), d->a());
}

// With a label the value text sits in the label row, so the bar moves down by a + b and keeps its
// width; without one it gives up t + b on the right. For a slider 300 wide, indent 10, a = 20, b =
// 4, t = 50, no label and a map button, the width is 290 - 54 - 24 = 212.
QRect KyNumericRow::barRect() const
{
    const int a = d->a();
    const int b = d->b();
    if (d->layout == KyNumericPropertyWgt::MapOnly)
        return QRect(d->indent, 0, 0, a);
    int width = d->slider->width() - d->indent;
    int top = 0;
    if (d->label())
        top = a + b;
    else
        width -= d->t() + b;
    if (d->layout == KyNumericPropertyWgt::ValueAndMapButton)
        width -= a + b;
    else if (d->layout == KyNumericPropertyWgt::ValueAndMap)
        width -= d->c();
    return QRect(d->indent, top, width, a);
}

// Counts back from x2, the slider's last pixel column. In a slider 300 wide without a label, a
// width of 50 starts at 249, or at 225 when a map button with a = 20 and b = 4 has to fit behind
// it.
QRect KyNumericRow::valueRect(int w) const
{
    const int x2 = d->slider->width() - 1;
    if (d->layout == KyNumericPropertyWgt::MapOnly)
        return QRect(x2 - w, 0, 0, 0);
    int left = x2 - w;
    if (!d->label()) {
        if (d->layout == KyNumericPropertyWgt::ValueAndMapButton)
            left -= d->a() + d->b();
        else if (d->layout == KyNumericPropertyWgt::ValueAndMap)
            left -= d->c();
    }
    return QRect(left, 0, w, d->a());
}

QRect KyNumericRow::textRect() const
{
    return valueRect(d->t());
}

QRect KyNumericRow::editRect() const
{
    return valueRect(d->e());
}

QRect KyNumericRow::tieRect() const
{
    if (d->layout != KyNumericPropertyWgt::ValueAndMap)
        return QRect();
    const int a = d->a();
    const int b = d->b();
    const int c = d->c();
    // Spans the bar row, the gap and the map row, 44 for a = 20 and b = 4. The bar and the map
    // button both leave c free for it.
    return QRect(d->slider->width() - 1 - c, d->label() ? a + b : 0, c, b + 2 * a);
}

void KyNumericRow::addImageMenu()
{
    if (d->menu) {
        qWarning("Image Menu already exists in KyNumericPropertyWgt::addImageMenu()");
        return;
    }
    d->menu = new (std::nothrow) KyImageMenu(d->slider, "images");
    if (!d->menu)
        throw QStringLiteral("Out of Memory");
    d->menu->setFixedHeight(d->a());
    // Called once the button is stored and sized, so the callback can already use getImageMenu().
    if (d->menuMade)
        d->menuMade(d->menu);
}

KyImageMenu* KyNumericRow::getImageMenu() const
{
    return d->menu;
}

void KyNumericRow::placeMapMenu()
{
    if (!d->menu)
        return;
    const int a = d->a();
    const int b = d->b();
    const int x2 = d->slider->width() - 1;
    // Starts as the whole first row, which the MapOnly layout keeps.
    QRect place(d->indent, 0, d->slider->width() - d->indent, a);
    bool minimised = false;
    if (d->layout == KyNumericPropertyWgt::ValueAndMapButton) {
        // setLeft() keeps the right edge and so changes the width, which is why the width is set
        // after it.
        place.setLeft(x2 - a);
        place.setWidth(a);
        minimised = true;
    } else if (d->layout == KyNumericPropertyWgt::ValueAndMap) {
        // With a = 20 and b = 4 the top is 24, and the label row below moves it on to 48.
        place.moveTop(b + a);
        place.setWidth(d->slider->width() - d->indent - d->c());
    }
    if (d->label())
        place.translate(0, b + a);
    d->menu->setMinimized(minimised);
    d->menu->setGeometry(place);
}

void KyNumericRow::setMap(const KyTexture* map, bool indeterminate)
{
    // Without a button the map is dropped, not remembered, so it has to be set again once there is
    // one.
    if (!d->menu)
        return;
    const QSignalBlocker blocker(d->menu.data());
    if (indeterminate)
        d->menu->setIndeterminate();
    else
        d->menu->selectImage(map);
}

bool KyNumericRow::setHiddenLook(bool onOff)
{
    if (d->hiddenLook == onOff)
        return false;
    d->hiddenLook = onOff;
    return true;
}

bool KyNumericRow::getHiddenLook() const
{
    return d->hiddenLook;
}

bool KyNumericRow::setLockedLook(bool onOff)
{
    if (d->lockedLook == onOff)
        return false;
    d->lockedLook = onOff;
    return true;
}

bool KyNumericRow::getLockedLook() const
{
    return d->lockedLook;
}

void KyNumericRow::paint(QPainter* painter) const
{
    KySlider* slider = d->slider;
    QStyle* style = slider->style();
    QStyleOptionComplex option;
    option.initFrom(slider);
    option.rect = slider->rect();
    option.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(KyStyle::SC_NumericSliderLabel);
    option.activeSubControls = QStyle::SC_None;
    // Focus and no-change are put back below by asking the slider; mouse-over stays off for the
    // control.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_NoChange);
    if (slider->hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (slider->isInState(KySlider::NoChange))
        option.state |= QStyle::State_NoChange;
    style->drawComplexControl(QStyle::ComplexControl(KyStyle::CC_NumericSlider), &option, painter, slider);

    if (slider->showingLabel()) {
        const QRect labelRect = slider->getLabelRect();
        QStyleOption label;
        label.initFrom(slider);
        label.rect = labelRect;
        // The label's enabled flag follows hiddenLook alone, not whether the slider is enabled.
        label.state &= ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (!d->hiddenLook)
            label.state |= QStyle::State_Enabled;
        // The cursor may be anywhere over the slider, not just over the label, and a PosMask state
        // suppresses the hover.
        if (slider->rect().contains(slider->mapFromGlobal(QCursor::pos())) && !(slider->getState() & KySlider::PosMask))
            label.state |= QStyle::State_MouseOver;
        style->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PropertyLabel), &label, painter, slider);
        const KyTextStyle text = KyStyle::textStyleOf(KyStyle::TextStyle::PropertyLabel, slider);
        painter->setFont(text.font);
        painter->setPen(text.color);
        painter->drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, slider->getLabel());
        if (d->lockedLook) {
            const QPixmap lock = style->standardPixmap(QStyle::StandardPixmap(KyStyle::LockedPixmap), &label, slider);
            painter->drawPixmap(labelRect.right() - lock.width() - 2, labelRect.top(), lock);
        }
    }
    if (d->layout == KyNumericPropertyWgt::ValueAndMap) {
        QStyleOption tie;
        tie.initFrom(slider);
        tie.rect = tieRect();
        tie.state = QStyle::State_None;
        style->drawPrimitive(QStyle::PrimitiveElement(KyStyle::PropertyTieIndicator), &tie, painter, slider);
    }
}
