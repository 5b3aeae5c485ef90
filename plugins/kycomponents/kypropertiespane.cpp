/*
 * Shows editors for the properties of the scene's selected nodes and keeps them in step with the
 * scene. Signals from the scene and from the selected nodes meet in updateSelection(), which posts
 * an event to the pane; event() receives it and runs refresh(), which rereads the selection and
 * then rebuilds the list. A resize or a change of the hidden flag skips that route and rebuilds at
 * once from the nodes already stored. Scene loading sets a flag that stops both the posting and
 * the refresh.
 */
#include "kypropertiespane.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "content/kyoutofmemory.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kyhelpmgr.h"
#include "interface/kypanesettings.h"
#include "interface/kyprivaterefreshevent.h"
#include "interface/kypropertylistview.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <initializer_list>
#include <new>

namespace {

// One sub-menu of commands named by class, "-" standing for a separator.
void kyInsertCommands(KyActionMenu* menu, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (qstrcmp(name, "-") == 0)
            menu->insertSeparator(-1);
        else
            menu->insertAction(QString::fromLatin1(name), -1);
    }
}

void kyInsertSubMenu(KyActionMenu* menu, const char* title, std::initializer_list<const char*> names)
{
    auto* sub = kyMadeOrThrow(new (std::nothrow) KyActionMenu);
    kyInsertCommands(sub, names);
    menu->insertMenu(QString::fromLatin1(title), sub, -1);
}

} // namespace

struct KyPropertiesPane::Private
{
    // Raw pointers, not owned. nodeDeleted() takes a dying node out, so readSelection() and
    // rebuildList() can dereference what is left.
    QList<KyNode*> selectedNodes;
    QLabel* captionLabel = nullptr;
    QLabel* nameLabel = nullptr;
    KyPropertyListView* listView = nullptr;
    // Only ever compared with null: the queue owns the event, and it is forgotten on arrival.
    KyPrivateRefreshEvent* pendingRefresh = nullptr;
    // Set when a scene starts loading, cleared when the load succeeds or fails.
    bool refreshBlocked = false;
    bool showHidden = false;
};

KyPropertiesPane::KyPropertiesPane()
    : KyPane(tr("Parameters"))
    , d(new (std::nothrow) Private)
{
    // The allocation returns null on failure, and everything below writes through d.
    if (!d)
        throw QStringLiteral("Out of Memory");
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    auto* layout = kyMadeOrThrow(new (std::nothrow) QGridLayout(this));
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);
    d->captionLabel = kyMadeOrThrow(new (std::nothrow) QLabel(tr("Selected Item:"), this));
    d->nameLabel = kyMadeOrThrow(new (std::nothrow) QLabel(this));
    d->listView = kyMadeOrThrow(new (std::nothrow) KyPropertyListView(this, "PropertiesList"));
    d->listView->setMinimumSize(200, 150);
    layout->addWidget(d->captionLabel, 0, 0);
    layout->addWidget(d->nameLabel, 0, 1);
    layout->addWidget(d->listView, 1, 0, 1, 2);
    // Column 0 and row 0 have no stretch, so extra space goes to the name label and the list.
    layout->setColumnStretch(1, 100);
    layout->setRowStretch(1, 100);
    if (kyScene) {
        connect(kyScene, &KyScene::nodeSelectionListChanged, this, &KyPropertiesPane::updateSelection);
        connect(kyScene, &KyScene::sceneLoadStarting, this, &KyPropertiesPane::blockRefresh);
        connect(kyScene, &KyScene::sceneLoaded, this, &KyPropertiesPane::unblockRefresh);
        // A failed load must lift the block as well, or the pane would stop following the
        // selection.
        connect(kyScene, &KyScene::sceneLoadFailed, this, &KyPropertiesPane::unblockRefresh);
    }
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->listView);
    // Needs the name label made above. It sets the caption and connects the nodes but adds no
    // editors; those come with the first rebuildList(), for instance from a resize.
    readSelection();
    setMinimumSize(200, 150);
}

// Defined here because the unique_ptr can delete Private only where the struct is complete.
KyPropertiesPane::~KyPropertiesPane() = default;

QLabel* KyPropertiesPane::getNameLabel() const
{
    return d->nameLabel;
}

KyPropertyListView* KyPropertiesPane::getListView() const
{
    return d->listView;
}

bool KyPropertiesPane::event(QEvent* e)
{
    if (e->type() == QEvent::Type(KyPrivateRefreshEvent::Type)) {
        refresh();
        // Cleared even when refresh() returned early during a load; otherwise unblockRefresh()
        // could not post a new event. Until this line, changes signalled by the refresh itself
        // post nothing.
        d->pendingRefresh = nullptr;
        return true;
    }
    return KyPane::event(e);
}

void KyPropertiesPane::resizeEvent(QResizeEvent* e)
{
    KyPane::resizeEvent(e);
    // Uses the stored nodes without reading the selection again.
    rebuildList();
}

void KyPropertiesPane::refresh()
{
    if (d->refreshBlocked)
        return;
    readSelection();
    rebuildList();
    update();
}

void KyPropertiesPane::readSelection()
{
    // Drops the old connections first: a node that stays selected would otherwise be connected
    // twice and call each slot twice per signal.
    for (KyNode* node : std::as_const(d->selectedNodes))
        disconnect(node, nullptr, this, nullptr);
    d->selectedNodes.clear();
    if (kyScene) {
        for (QListIterator<KyNode*> it = kyScene->selectedNodeListIterator(); it.hasNext();) {
            KyNode* node = it.next();
            d->selectedNodes.append(node);
            connect(node, &KyElement::labelChanged, this, &KyPropertiesPane::updateSelection);
            connect(node, &KyElement::propertyTreeChanged, this, &KyPropertiesPane::needRefresh);
            connect(node, &QObject::destroyed, this, &KyPropertiesPane::nodeDeleted);
        }
    }
    if (d->selectedNodes.isEmpty()) {
        d->nameLabel->setText(tr("<None>"));
    } else if (d->selectedNodes.size() > 1) {
        d->nameLabel->setText(tr("<Multiple>"));
    } else {
        KyNode* node = d->selectedNodes.first();
        // Only a bone gets its skeleton's label in front: bone "Hip" in skeleton "Figure 1" reads
        // "Figure 1 : Hip".
        KySkeleton* skeleton = qobject_cast<KyBone*>(node) ? node->getSkeleton() : nullptr;
        d->nameLabel->setText(skeleton ? skeleton->getLabel() + QStringLiteral(" : ") + node->getLabel()
                                       : node->getLabel());
    }
}

void KyPropertiesPane::rebuildList()
{
    KyApp::setBusyCursor();
    d->listView->clear();
    for (KyNode* node : std::as_const(d->selectedNodes)) {
        // A node without property groups adds nothing to the list.
        if (KyPropertyGroupTree* tree = node->getPropertyGroups())
            d->listView->addPropertyTree(tree, d->showHidden);
    }
    KyApp::clearBusyCursor();
}

void KyPropertiesPane::updateSelection()
{
    // One event in the queue is enough, since the refresh reads the whole selection: ten signals
    // before it arrives cause one rebuild.
    if (d->refreshBlocked || d->pendingRefresh || !kyApp || !kyApp->isRunning())
        return;
    d->pendingRefresh = kyMadeOrThrow(new (std::nothrow) KyPrivateRefreshEvent);
    // The queue takes ownership and deletes the event after delivery.
    QCoreApplication::postEvent(this, d->pendingRefresh);
}

void KyPropertiesPane::needRefresh()
{
    updateSelection();
}

void KyPropertiesPane::blockRefresh()
{
    d->refreshBlocked = true;
}

void KyPropertiesPane::unblockRefresh()
{
    // Must come before the call, which returns at once while the flag is set. The refresh then
    // picks up whatever changed during the load.
    d->refreshBlocked = false;
    updateSelection();
}

void KyPropertiesPane::nodeDeleted(QObject* object)
{
    // The editors still point at the node's properties, which die with it: empty the list while
    // they exist, so no repaint before the next refresh reads them.
    d->listView->clear();
    // The signal comes from the QObject destructor, when the KyNode part is already gone, so the
    // pointer is only compared by address. Leaving it in the list would make readSelection()
    // disconnect a dead object.
    d->selectedNodes.removeOne(static_cast<KyNode*>(object));
    needRefresh();
}

void KyPropertiesPane::showHidden(bool onOff)
{
    // Setting the same value again neither rebuilds nor signals.
    if (d->showHidden == onOff)
        return;
    d->showHidden = onOff;
    rebuildList();
    // Sent last, so receivers find the flag and the list already changed.
    emit showingHiddenChanged(onOff);
}

void KyPropertiesPane::toggleShowHidden()
{
    showHidden(!showingHidden());
}

bool KyPropertiesPane::showingHidden() const
{
    return d->showHidden;
}

void KyPropertiesPane::restoreSettings(const KyPaneSettings& settings)
{
    // Goes through showHidden() so that the list and the signal's receivers follow; a missing
    // setting counts as false.
    showHidden(settings.getBoolValue(QStringLiteral("ShowHidden"), false));
}

void KyPropertiesPane::saveSettings(KyPaneSettings& settings) const
{
    settings.setBoolValue(QStringLiteral("ShowHidden"), d->showHidden);
}

int KyPropertiesPane::getOptionsMenuVersion() const
{
    return 2;
}

void KyPropertiesPane::buildOptionsMenu(KyActionMenu* menu) const
{
    // The four menus of whole-figure, pose, morph, selection and transform commands.
    const struct
    {
        const char* title;
        // The part of the action class names that differs between the menus: "ClearKeys" with
        // "Figure" gives "KyClearKeysFigureAction".
        const char* verb;
    } families[] = {{"Memorize", "Memorize"}, {"Restore", "Restore"}, {"Zero", "Zero"}, {"Clear Animation", "ClearKeys"}};
    for (const auto& family : families) {
        auto* sub = kyMadeOrThrow(new (std::nothrow) KyActionMenu);
        for (const char* object : {"Figure", "FigurePose", "FigureMorphs", "-", "SelectedItems", "Transforms"}) {
            if (qstrcmp(object, "-") == 0)
                sub->insertSeparator(-1);
            else
                sub->insertAction(QStringLiteral("Ky%1%2Action").arg(QLatin1String(family.verb), QLatin1String(object)),
                                  -1);
        }
        menu->insertMenu(QString::fromLatin1(family.title), sub, -1);
    }
    menu->insertSeparator(-1);
    kyInsertSubMenu(menu, "Limits", {"KyLimitsOnAction", "KyLimitsOffAction"});
    kyInsertSubMenu(menu, "Lock",
                    {"KyLockNodeAction", "KyUnlockNodeAction", "-", "KyLockMorphsAction", "KyUnlockMorphsAction", "-",
                     "KyLockTransformsAction", "KyUnlockTransformsAction"});
    kyInsertCommands(menu, {"-", "KySymmetryAction", "-", "KyMoveToFloorAction", "-", "KyShowHiddenPropAction"});
}
