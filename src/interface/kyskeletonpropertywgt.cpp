/*
 * Edits one or more skeleton properties through a single menu of the scene's skeletons. Property
 * signals lead to updateValue(), which shows the common node or the indeterminate state; a choice
 * in the menu goes the other way, through changeNode(), to the properties. A flag held during that
 * write keeps the two directions from feeding each other.
 */
#include "interface/kyskeletonpropertywgt.h"

#include "interface/kypropertydlg.h"

#include "base/kyerrorcodes.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kynodemenu.h"
#include "interface/kynodepropertyedit.h"
#include "properties/kyskeletonproperty.h"
#include "style/kystyle.h"

#include <QtCore/QScopedValueRollback>

#include <new>

struct KySkeletonPropertyWgt::Private
{
    KyNodeMenu* menu = nullptr;
    // True only while changeNode() writes; propertyChangeNotify() then does nothing.
    bool editing = false;
};

KySkeletonPropertyWgt::KySkeletonPropertyWgt(QWidget* parent, const char* name)
    : KyBasicPropertyWgt(parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->menu = new (std::nothrow) KyNodeMenu(this, "nodes", true);
    if (!d->menu)
        throw QStringLiteral("Out of Memory");
    d->menu->setFixedHeight(KyStyle::metric(KyStyle::PropertyControlHeight, this));
    addWidget(d->menu);
    connect(d->menu, &KyNodeMenu::selectionChanged, this, &KySkeletonPropertyWgt::changeNode);
    // The list is rebuilt just before the menu opens, so it follows the scene without listening to
    // it.
    connect(d->menu, &KyNodeMenu::aboutToShowMenu, this, &KySkeletonPropertyWgt::updateNodeList);
}

KySkeletonPropertyWgt::~KySkeletonPropertyWgt() = default;

KyNodeMenu* KySkeletonPropertyWgt::getNodeMenu() const
{
    return d->menu;
}

unsigned int KySkeletonPropertyWgt::addProperty(KyProperty* prop)
{
    // Tested before the cast, which also gives null for a null pointer and would report it as a
    // wrong type.
    if (!prop) {
        qWarning("NULL pointer passed to KySkeletonPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (!qobject_cast<KySkeletonProperty*>(prop)) {
        qWarning("Illegal property type passed to KySkeletonPropertyWgt::addProperty()");
        return KY_ILLEGAL_ARGUMENT;
    }
    // Any non-zero result is an error of the base class and is returned before a signal is
    // connected.
    if (const unsigned int result = KyBasicPropertyWgt::addProperty(prop))
        return result;
    connect(prop, &KyProperty::currentValueChanged, this, &KySkeletonPropertyWgt::propertyChangeNotify);
    connect(prop, &KyProperty::lockStateChanged, this, &KySkeletonPropertyWgt::propertyChangeNotify);
    // The list is filled before the value is shown, so the menu already has its entries when a
    // node is selected.
    updateNodeList();
    updateValue();
    return KY_NO_ERROR;
}

void KySkeletonPropertyWgt::removeAllProperties()
{
    if (getNumProperties() == 0)
        return;
    KyBasicPropertyWgt::removeAllProperties();
    updateValue();
}

bool KySkeletonPropertyWgt::doOptionsDialog()
{
    return KyPropertyDlg::run(this, KyPropertyDlg::PDT_Skeleton);
}

bool KySkeletonPropertyWgt::isExcluded(const KyNode* node) const
{
    return KyNodePropertyEdit::excludes(*this, node);
}

void KySkeletonPropertyWgt::showEvent(QShowEvent* event)
{
    // Reads the value again, since updateValue() skips changes that arrive while the widget is
    // hidden.
    updateValue();
    KyBasicPropertyWgt::showEvent(event);
}

void KySkeletonPropertyWgt::updateNodeList()
{
    QList<KySkeleton*> figures;
    if (kyScene) {
        for (QListIterator<KySkeleton*> it = kyScene->skeletonListIterator(); it.hasNext();) {
            KySkeleton* figure = it.next();
            if (!isExcluded(figure))
                figures.append(figure);
        }
    }
    // Also reached without a scene; the menu then gets an empty list.
    d->menu->setNodeList(figures);
}

void KySkeletonPropertyWgt::propertyChangeNotify()
{
    if (d->editing)
        return;
    updateValue();
    repaint();
}

void KySkeletonPropertyWgt::updateValue()
{
    if (isExplicitlyHidden())
        return;
    bool mixed = false;
    // The node counts only when mixed stays false; properties that disagree have no single node to
    // select.
    KyNode* node = KyNodePropertyEdit::commonValue(*this, mixed);
    if (mixed)
        d->menu->setIndeterminate();
    else
        d->menu->selectNode(node);
    setEnabled(!KyNodePropertyEdit::allLocked(*this));
}

void KySkeletonPropertyWgt::changeNode(KyNode* node)
{
    // Without this test getFirstProperty() would be asked for a label when there is no property.
    if (getNumProperties() == 0)
        return;
    // Change signals that come back during the write are ignored, so a half-finished edit of
    // several properties is not shown as mixed. The rollback restores the flag on every way out,
    // exceptions included.
    const QScopedValueRollback<bool> editing(d->editing, true);
    const QString label = getFirstProperty()->getLabel();
    KyNodePropertyEdit::setValue(*this, node, label.isEmpty() ? tr("Unnamed") : label);
}
