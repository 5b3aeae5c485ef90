/*
 * Gives the actions of the scene hierarchy their way to its pane. findPane looks the pane up and
 * keeps it in one pointer for all of them; mirrorPane uses it at initialisation and callPane at
 * execution. selectSceneNodes needs no pane and works on the scene alone.
 */
#include "actions/kyhpaction.h"

#include "base/kyapp.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kyhierarchypane.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QPointer>

namespace {

// Shared by the whole family; a guarded pointer, so a pane that goes away is looked up again.
QPointer<KyHierarchyPane> kyHPPane;

} // namespace

KyHPAction::KyHPAction(const QString& text, const QString& description)
    : KyInternalAction(text, description)
{
}

KyHPAction::~KyHPAction() = default;

QString KyHPAction::getActionGroup() const
{
    return tr("Scene Hierarchy");
}

KyHierarchyPane* KyHPAction::findPane(const char* step) const
{
    if (!kyHPPane) {
        KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
        KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
        // The cast gives null for a pane of another class, which then counts as none found.
        kyHPPane = panes ? qobject_cast<KyHierarchyPane*>(panes->findPane("KyHierarchyPane")) : nullptr;
    }
    if (!kyHPPane)
        qWarning("No KyHierarchyPane instance found in %s::%s()", metaObject()->className(), step);
    return kyHPPane;
}

void KyHPAction::selectSceneNodes(const std::function<bool(const KyNode*)>& pick)
{
    if (!kyScene)
        return;
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext()) {
        KyNode* node = nodes.next();
        // pick is asked before this call changes the node, so it can judge by the node's present
        // selection.
        node->select(pick(node));
    }
}

void KyHPAction::callPane(const char* slot)
{
    // The slot is invoked by name and without arguments, so a misspelt name shows only at run
    // time.
    if (KyHierarchyPane* pane = findPane("executeAction"))
        QMetaObject::invokeMethod(pane, slot);
}

void KyHPAction::mirrorPane(bool (KyHierarchyPane::*query)() const, void (KyHierarchyPane::*changed)(bool))
{
    if (KyHierarchyPane* pane = findPane("init")) {
        setChecked((pane->*query)());
        connect(pane, changed, this, &QAction::setChecked);
    }
}
