/*
 * Connects one button to a list of bool properties in both directions. Changes of value or lock
 * run updateValue(), which sums up the list in the button's state; a click runs toggleValue(),
 * which writes the button's state to the list. The two don't chase each other, because setState()
 * never emits the clicked signal that toggleValue() listens to.
 */
#include "interface/kyboolpropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "base/kyundostackhold.h"
#include "elements/kyscene.h"
#include "interface/kyboolbutton.h"
#include "properties/kyboolproperty.h"
#include "style/kystyle.h"

#include <new>

struct KyBoolPropertyWgt::Private
{
    KyBoolButton* button = nullptr;
};

KyBoolPropertyWgt::KyBoolPropertyWgt(QWidget* parent, const char* name)
    : KyBasicPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->button = new (std::nothrow) KyBoolButton(this);
    if (!d->button)
        throw QStringLiteral("Out of Memory");
    d->button->setFixedHeight(KyStyle::metric(KyStyle::PropertyControlHeight, this));
    // After the button's own toggle, so the button already shows the new state.
    connect(d->button, &QAbstractButton::clicked, this, &KyBoolPropertyWgt::toggleValue);
    addWidget(d->button);
}

KyBoolPropertyWgt::~KyBoolPropertyWgt() = default;

KyBoolButton* KyBoolPropertyWgt::getButton() const
{
    return d->button;
}

void KyBoolPropertyWgt::setButtonText(const QString& onText, const QString& offText)
{
    d->button->setStateText(onText, offText);
}

unsigned int KyBoolPropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyBoolPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // The other methods cast the list's entries to KyBoolProperty without a check, so this test is
    // what makes those casts valid. It accepts derived classes too.
    if (!prop->inherits("KyBoolProperty")) {
        qWarning("Illegal property type passed to KyBoolPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const unsigned int result = KyBasicPropertyWgt::addProperty(prop);
    if (result != KY_NO_ERROR)
        return result;
    connect(prop, &KyProperty::currentValueChanged, this, &KyBoolPropertyWgt::propertyChangeNotify);
    connect(prop, &KyProperty::lockStateChanged, this, &KyBoolPropertyWgt::propertyChangeNotify);
    updateValue();
    return KY_NO_ERROR;
}

void KyBoolPropertyWgt::removeAllProperties()
{
    KyBasicPropertyWgt::removeAllProperties();
    // After the base has emptied the list, so the button falls back to off.
    updateValue();
}

bool KyBoolPropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Bool);
}

void KyBoolPropertyWgt::showEvent(QShowEvent* event)
{
    // Makes up for the updates skipped while the editor was hidden, before it is painted.
    updateValue();
    KyBasicPropertyWgt::showEvent(event);
}

void KyBoolPropertyWgt::propertyChangeNotify()
{
    updateValue();
    repaint();
}

void KyBoolPropertyWgt::updateValue()
{
    // A hidden editor catches up when it is shown.
    if (isExplicitlyHidden())
        return;
    QListIterator<KyProperty*> it = getProperties();
    if (!it.hasNext()) {
        d->button->setState(KyBoolButton::BStOff);
        return;
    }
    const auto* first = static_cast<const KyBoolProperty*>(it.next());
    const bool value = first->getBoolValue();
    bool locked = first->isLocked();
    bool differs = false;
    while (it.hasNext()) {
        const auto* prop = static_cast<const KyBoolProperty*>(it.next());
        if (prop->getBoolValue() != value) {
            // One differing value settles the state, so the rest of the list needn't be read.
            differs = true;
            break;
        }
        if (!prop->isLocked())
            locked = false;
    }
    d->button->setState(differs ? KyBoolButton::BStMult : value ? KyBoolButton::BStOn : KyBoolButton::BStOff);
    d->button->setEnabled(!locked);
}

void KyBoolPropertyWgt::toggleValue()
{
    // Read once, before the writes. A change signal during the loop runs updateValue(), which can
    // turn the button to several: with three true properties and a click to off, the list is mixed
    // after the first write, yet the saved false still goes to the other two.
    const bool value = d->button->getState() == KyBoolButton::BStOn;
    if (KyProperty* first = getFirstProperty()) {
        const QString label = first->getLabel();
        // Spans the whole loop, so the writes come back with a single undo, named after the first
        // property.
        KyUndoStackHold hold;
        for (QListIterator<KyProperty*> it = getProperties(); it.hasNext();)
            static_cast<KyBoolProperty*>(it.next())->setBoolValue(value);
        hold.accept(label.isEmpty() ? tr("Unnamed") : label);
    }
    if (kyScene)
        kyScene->update();
}
