/*
 * Edits a set of enumerated properties through one chooser row. Signals from the properties lead
 * through propertyChangeNotify() to updateValue(), which folds their values, locks and hidden
 * flags into the row. A choice by the user runs the other way, through changeValue(), to the whole
 * set. The items come from the first property alone, and values are shown and written as indexes
 * into them.
 */
#include "interface/kyenumpropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "interface/kyenumpropwgt.h"
#include "interface/kypropertywgtlbl.h"
#include "properties/kyenumproperty.h"
#include "style/kystyle.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>

#include <new>

struct KyEnumPropertyWgt::Private
{
    int indent = 0;
    // Created as a Qt child of the editor, so the widget tree deletes it and not this struct.
    KyEnumPropWgt* row = nullptr;
};

KyEnumPropertyWgt::KyEnumPropertyWgt(QWidget* parent, const char* name)
    : KyNumericPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    // The failure leaves as a QString, so a handler for std::exception does not catch it.
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->row = new (std::nothrow) KyEnumPropWgt(this, "row");
    if (!d->row)
        throw QStringLiteral("Out of Memory");
    d->row->setFocusPolicy(Qt::StrongFocus);
    connect(d->row, &KyEnumPropWgt::valueChanged, this, &KyEnumPropertyWgt::changeValue);
    addWidget(d->row);
}

KyEnumPropertyWgt::~KyEnumPropertyWgt() = default;

KyEnumPropWgt* KyEnumPropertyWgt::getRow() const
{
    return d->row;
}

unsigned int KyEnumPropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyEnumPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // The static casts in updateValue() and changeValue() rely on this check.
    auto* enumProp = qobject_cast<KyEnumProperty*>(prop);
    if (!enumProp) {
        qWarning("Illegal property type passed to KyEnumPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // A non-zero code from the base goes back to the caller before any signal is connected, so a
    // refused property cannot drive the row.
    if (const unsigned int result = KyNumericPropertyWgt::addProperty(prop))
        return result;
    connect(enumProp, &KyProperty::currentValueChanged, this, &KyEnumPropertyWgt::propertyChangeNotify);
    connect(enumProp, &KyProperty::lockStateChanged, this, &KyEnumPropertyWgt::propertyChangeNotify);
    connect(enumProp, &KyProperty::hiddenChanged, this, &KyEnumPropertyWgt::propertyChangeNotify);
    connect(enumProp, &KyEnumProperty::itemListChanged, this, &KyEnumPropertyWgt::updateList);
    // Later properties join without touching the list. The items have to be in place before
    // updateValue(), which selects one by its index.
    if (getNumProperties() == 1)
        updateList();
    if (!isExplicitlyHidden())
        updateValue();
    return KY_NO_ERROR;
}

void KyEnumPropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyNumericPropertyWgt::removeAllProperties();
    d->row->getChooser()->clear();
    if (!isExplicitlyHidden())
        updateValue();
}

bool KyEnumPropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Enum);
}

void KyEnumPropertyWgt::setLevel(int level)
{
    const int indent = level * KyStyle::metric(KyStyle::PropertyGroupStepSize, this);
    if (indent == d->indent)
        return;
    d->indent = indent;
    update();
}

void KyEnumPropertyWgt::updateList()
{
    QComboBox* chooser = d->row->getChooser();
    // Clearing and refilling move the current index; with the chooser blocked, its listeners hear
    // nothing of it.
    const QSignalBlocker blocker(chooser);
    chooser->clear();
    const auto* first = qobject_cast<const KyEnumProperty*>(getFirstProperty());
    if (!first)
        return;
    for (int i = 0; i < first->getNumItems(); ++i)
        chooser->addItem(first->getItem(i));
}

void KyEnumPropertyWgt::updateLabel()
{
    if (const KyProperty* first = getFirstProperty())
        d->row->getLabel()->setText(first->getLabel());
}

// Takes the first property's value as the reference and compares the rest with it. Values 2, 2, 2
// move the chooser to item 2, while 2, 2, 5 count as differing and leave its index alone.
void KyEnumPropertyWgt::updateValue()
{
    KyNumericPropertyWgt::updateValue();
    if (getNumProperties() == 0)
        return;
    QListIterator<KyProperty*> it = getProperties();
    const auto* first = static_cast<const KyEnumProperty*>(it.next());
    const int shown = first->getValue();
    bool allLocked = first->isLocked();
    bool anyHidden = first->isHidden();
    bool differs = false;
    // Locked and hidden are gathered over every property, past a differing value too.
    while (it.hasNext()) {
        const auto* prop = static_cast<const KyEnumProperty*>(it.next());
        differs = differs || prop->getValue() != shown;
        allLocked = allLocked && prop->isLocked();
        anyHidden = anyHidden || prop->isHidden();
    }
    {
        // While the row is blocked it cannot emit valueChanged, so showing a value cannot come
        // back through changeValue() and be written to the properties.
        const QSignalBlocker blocker(d->row);
        // Differing values leave the chooser on the item it showed.
        if (!differs)
            d->row->getChooser()->setCurrentIndex(shown);
    }
    // One unlocked property is enough to keep the row usable, whereas one hidden property is
    // enough to mark the label hidden.
    d->row->setEnabled(!allLocked);
    d->row->getLabel()->setHidden(anyHidden);
}

void KyEnumPropertyWgt::setLayout(NumericLayout)
{
    // The chooser row offers no map.
}

void KyEnumPropertyWgt::setMap(const KyTexture*, bool)
{
    // The chooser row offers no map.
}

void KyEnumPropertyWgt::propertyChangeNotify()
{
    updateValue();
    // Unlike update(), this paints at once instead of waiting for the event loop.
    repaint();
}

void KyEnumPropertyWgt::changeValue(int value)
{
    if (getNumProperties() == 0)
        return;
    // Opened before the first write and accepted after the last, so that the whole loop falls into
    // the same step. A property may signal back into updateValue() while others still hold their
    // old values; they then count as differing, and the chooser stays on the user's choice.
    std::unique_ptr<KyUndoStackHold> hold = openLocalHold();
    for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();)
        static_cast<KyEnumProperty*>(it.next())->setValue(value);
    acceptLocalHold(hold);
    if (kyScene)
        kyScene->update();
}
