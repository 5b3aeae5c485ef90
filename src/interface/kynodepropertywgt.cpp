/*
 * Joins a node button to a group of node properties in both directions. A property change or a
 * show event leads to updateValue(), which puts the common node or the mixed state on the button;
 * a pick on the button leads to changeNode(), which writes it to the properties. Property types
 * are checked once, in addProperty(), and the unchecked casts elsewhere rely on that.
 */
#include "interface/kynodepropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "interface/kynodebtn.h"
#include "interface/kynodepropertyedit.h"
#include "properties/kynodeproperty.h"
#include "style/kystyle.h"

#include <QtCore/QScopedValueRollback>

#include <new>

struct KyNodePropertyWgt::Private
{
    KyNodeBtn* button = nullptr;
    // True while changeNode() writes. Without it, a pick of B for two properties holding A could
    // refresh the button after the first write, when the values are B and A, and show it as mixed.
    bool editing = false;
};

KyNodePropertyWgt::KyNodePropertyWgt(QWidget* parent, const char* name)
    : KyBasicPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->button = new (std::nothrow) KyNodeBtn(this, "nodes");
    if (!d->button)
        throw QStringLiteral("Out of Memory");
    addWidget(d->button);
    connect(d->button, &KyNodeBtn::selectionChanged, this, &KyNodePropertyWgt::changeNode);
    const int h = KyStyle::metric(KyStyle::PropertyControlHeight, this);
    resize(30, h);
    setMinimumSize(30, h);
}

KyNodePropertyWgt::~KyNodePropertyWgt() = default;

KyNodeBtn* KyNodePropertyWgt::getNodeButton() const
{
    return d->button;
}

unsigned int KyNodePropertyWgt::addProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL pointer passed to KyNodePropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (!qobject_cast<KyNodeProperty*>(prop)) {
        qWarning("Illegal property type passed to KyNodePropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // An error from the base is passed on before the connections are made, so a refused property
    // never triggers a refresh.
    if (const unsigned int result = KyBasicPropertyWgt::addProperty(prop))
        return result;
    connect(prop, &KyProperty::currentValueChanged, this, &KyNodePropertyWgt::propertyChangeNotify);
    connect(prop, &KyProperty::lockStateChanged, this, &KyNodePropertyWgt::propertyChangeNotify);
    updateValue();
    return KY_NO_ERROR;
}

void KyNodePropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyBasicPropertyWgt::removeAllProperties();
    updateValue();
}

bool KyNodePropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Skeleton);
}

bool KyNodePropertyWgt::isExcluded(const KyNode* node) const
{
    return KyNodePropertyEdit::excludes(*this, node);
}

void KyNodePropertyWgt::showEvent(QShowEvent* event)
{
    updateValue();
    KyBasicPropertyWgt::showEvent(event);
}

void KyNodePropertyWgt::propertyChangeNotify()
{
    if (d->editing)
        return;
    updateValue();
    repaint();
}

void KyNodePropertyWgt::updateValue()
{
    // A hidden editor skips the refresh; showEvent() makes up for it.
    if (isExplicitlyHidden())
        return;
    // A selectionChanged() sent by the button during the refresh would come back through
    // changeNode() as an edit of the user's.
    const QSignalBlocker blocker(d->button);
    bool mixed = false;
    KyNode* node = KyNodePropertyEdit::commonValue(*this, mixed);
    if (mixed)
        d->button->setIndeterminate();
    else
        d->button->setNode(node);
    setEnabled(!KyNodePropertyEdit::allLocked(*this));
}

void KyNodePropertyWgt::changeNode(KyNode* node)
{
    if (getNumProperties() == 0)
        return;
    // The dialog lists the whole scene: a node the properties leave out is never written, and
    // the button goes back to the first property's node, as it never shows mixed values.
    if (node && isExcluded(node)) {
        const QSignalBlocker blocker(d->button);
        d->button->setNode(static_cast<const KyNodeProperty*>(getFirstProperty())->getValue());
        return;
    }
    // The rollback resets the flag on every way out, an exception included; a flag left true would
    // stop all later refreshes from property changes.
    const QScopedValueRollback<bool> editing(d->editing, true);
    const QString label = getFirstProperty()->getLabel();
    KyNodePropertyEdit::setValue(*this, node, label.isEmpty() ? tr("Unnamed") : label);
}
