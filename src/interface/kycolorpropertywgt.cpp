/*
 * Connects one colour row to a set of colour properties, in both directions. A choice in the row
 * arrives through changeColor() and is written to every property, with beginEdit() and
 * finishEdit() around it. A change in a property arrives through propertyChangeNotify() and makes
 * updateValue() merge all of them into the row again, with the row's signals blocked so that the
 * two directions do not feed each other.
 */
#include "interface/kycolorpropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "interface/kycolorpropwgt.h"
#include "interface/kycolorwgt.h"
#include "interface/kypropertywgtlbl.h"
#include "properties/kycolorproperty.h"
#include "render/kytexture.h"
#include "style/kystyle.h"

#include <QtCore/QSignalBlocker>

#include <new>

struct KyColorPropertyWgt::Private
{
    // Owned by this widget as its Qt parent, not by Private.
    KyColorPropWgt* row = nullptr;
};

KyColorPropertyWgt::KyColorPropertyWgt(QWidget* parent, const char* name)
    : KyNumericPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->row = new (std::nothrow) KyColorPropWgt(this, "row");
    if (!d->row)
        throw QStringLiteral("Out of Memory");
    connect(d->row, &KyColorPropWgt::colorChanged, this, &KyColorPropertyWgt::changeColor);
    connect(d->row, &KyColorPropWgt::editStart, this, &KyColorPropertyWgt::beginEdit);
    connect(d->row, &KyColorPropWgt::editEnd, this, &KyColorPropertyWgt::finishEdit);
    connect(d->row, &KyColorPropWgt::mapChanged, this, &KyColorPropertyWgt::changeMap);
    addWidget(d->row);
}

KyColorPropertyWgt::~KyColorPropertyWgt() = default;

KyColorPropWgt* KyColorPropertyWgt::getRow() const
{
    return d->row;
}

unsigned int KyColorPropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyColorPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // The static_casts in updateValue() and changeColor() rely on this check, so no other type may
    // enter the list.
    auto* colorProp = qobject_cast<KyColorProperty*>(prop);
    if (!colorProp) {
        qWarning("Illegal property type passed to KyColorPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // Any refusal by the base is reported as this one code. The connections come afterwards, so a
    // refused property is not connected a second time.
    if (KyNumericPropertyWgt::addProperty(prop) != KY_NO_ERROR)
        return KY_ITEM_ALREADY_EXISTS;
    connect(colorProp, &KyProperty::currentValueChanged, this, &KyColorPropertyWgt::propertyChangeNotify);
    connect(colorProp, &KyProperty::lockStateChanged, this, &KyColorPropertyWgt::propertyChangeNotify);
    connect(colorProp, &KyProperty::hiddenChanged, this, &KyColorPropertyWgt::propertyChangeNotify);
    if (!isExplicitlyHidden())
        updateValue();
    return KY_NO_ERROR;
}

void KyColorPropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyNumericPropertyWgt::removeAllProperties();
    if (!isExplicitlyHidden())
        updateValue();
}

void KyColorPropertyWgt::showControlOnly(bool onOff)
{
    d->row->showLabel(!onOff);
    KyNumericPropertyWgt::showControlOnly(onOff);
}

bool KyColorPropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Color);
}

void KyColorPropertyWgt::setLevel(int level)
{
    d->row->setIndent(level * KyStyle::metric(KyStyle::PropertyGroupStepSize, this));
}

// One differing colour makes the swatch indeterminate and one hidden property hides the label, but
// the row is locked only when all are. Red unlocked, red locked and blue locked give an
// indeterminate, enabled swatch that holds red.
void KyColorPropertyWgt::updateValue()
{
    KyNumericPropertyWgt::updateValue();
    if (getNumProperties() == 0)
        return;
    QListIterator<KyProperty*> it = getProperties();
    const auto* first = static_cast<const KyColorProperty*>(it.next());
    const QColor color = first->getColorValue();
    bool hidden = first->isHidden();
    bool locked = first->isLocked();
    bool mixed = false;
    while (it.hasNext()) {
        const auto* prop = static_cast<const KyColorProperty*>(it.next());
        mixed = mixed || prop->getColorValue() != color;
        locked = locked && prop->isLocked();
        hidden = hidden || prop->isHidden();
    }
    {
        // Nothing shown here goes back to the properties.
        const QSignalBlocker blocker(d->row);
        // The swatch still emits colorChanged(), but the row passes it on as its own signal, and
        // that one is blocked. The flag goes first because setValue() looks at it.
        d->row->getSwatch()->setIndeterminate(mixed);
        d->row->getLabel()->setHidden(hidden);
        d->row->getSwatch()->setValue(color);
    }
    d->row->setEnabled(!locked);
}

void KyColorPropertyWgt::updateLabel()
{
    // Without properties the old text stays.
    if (const KyProperty* first = getFirstProperty())
        d->row->getLabel()->setText(first->getLabel());
}

void KyColorPropertyWgt::setLayout(NumericLayout layout)
{
    d->row->setLayout(layout);
}

void KyColorPropertyWgt::setMap(const KyTexture* map, bool indeterminate)
{
    // The row drops this call until setLayout() has once chosen an arrangement with a map.
    d->row->setMap(map, indeterminate);
}

void KyColorPropertyWgt::changeColor(const QColor& color)
{
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();)
        static_cast<KyColorProperty*>(it.next())->setColorValue(color);
}

void KyColorPropertyWgt::propertyChangeNotify()
{
    updateValue();
}

void KyColorPropertyWgt::beginEdit()
{
    beginPropertyEdit(nullptr);
}

void KyColorPropertyWgt::finishEdit()
{
    finishPropertyEdit();
}
