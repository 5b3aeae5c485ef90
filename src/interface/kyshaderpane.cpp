/*
 * Lists the materials of the scene's shapes, shows the selected ones' properties on two pages and
 * copies settings between materials. Signals from the scene, its nodes and their objects do no
 * work themselves: they set marks for the list, the selection and the pages, and needRefresh posts
 * one event for them. That event, or showing the pane, runs refresh, which works through the marks
 * in that order. The selection lives in the materials; clicks in the list write it there and
 * updateSelection reads it back. While a scene loads, refreshing is held off.
 */
#include "interface/kyshaderpane.h"

#include "actions/kyactionmenu.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kytarray.h"
#include "base/kyundostackhold.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kybasicmaterialarea.h"
#include "interface/kydividerbar.h"
#include "interface/kydockareacolumn.h"
#include "interface/kydropbutton.h"
#include "interface/kyhelpmgr.h"
#include "interface/kymaterialarea.h"
#include "interface/kymaterialcollection.h"
#include "interface/kymateriallistitem.h"
#include "interface/kymateriallistobjectitem.h"
#include "interface/kypanegroup.h"
#include "interface/kypanesettings.h"
#include "interface/kypopupmaterialview.h"
#include "interface/kyprivaterefreshevent.h"
#include "interface/kypropertylistview.h"
#include "properties/kyproperty.h"
#include "render/kymaterial.h"
#include "shapes/kyshape.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <new>

namespace {

// Null when there is no node, no object or no current shape, so callers need a single test.
KyShape* kyCurrentShape(const KyNode* node)
{
    const KyObject* object = node ? node->getObject() : nullptr;
    return object ? object->getCurrentShape() : nullptr;
}

// A null material gets the empty label, so in a figure's list it is grouped with the materials
// that have no label.
QString kyLabelOf(const KyMaterial* material)
{
    return material ? material->getLabel() : QString();
}

} // namespace

struct KyShaderPane::Private
{
    QLabel* shaderLabel = nullptr;
    bool showList = false;
    KyPopupMaterialView* list = nullptr;
    KyDividerBar* divider = nullptr;
    KyMaterialArea* area = nullptr;
    QPushButton* copy = nullptr;
    QPushButton* paste = nullptr;
    KyDropButton* materialButton = nullptr;
    // A separate instance made by copyFromSelection, so later edits of the source material do not
    // change what is pasted.
    KyTSharedPointer<KyMaterial> materialCopy;
    // True while a refresh event is posted and not yet handled; it keeps a second one from being
    // posted.
    bool refreshPending = false;
    bool refreshBlocked = false;
    // Asks for a full rebuild of the list, not of its labels alone. The next two marks stand for
    // the list's selection and for the property pages.
    bool labelsMark = false;
    bool selectionMark = false;
    bool paramsMark = false;
    SortType sort = SortNone;
    ListPosition position = Top;
    // The size wanted by the user: the list's height when it is on top, its width when it is at
    // the left. doLayout may show less without changing this number.
    int listSize = 100;
};

KyShaderPane::KyShaderPane()
    : KyPane(tr("Surfaces"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->shaderLabel = new QLabel(tr("Shader:"), this);
    d->shaderLabel->setObjectName(QStringLiteral("MaterialLabel"));
    d->area = new KyMaterialArea(this, nullptr);
    d->materialButton = new KyDropButton(this, QStringLiteral("MaterialList"));
    d->materialButton->setText(tr("<None>"));
    d->list = new KyPopupMaterialView(this, "MaterialList");
    d->list->setHeaderLabels(QStringList(tr("Name")));
    d->list->setHeaderHidden(true);
    d->list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    d->list->setRootIsDecorated(true);
    // Unsorted, as the stored sort type says: the scene's order until the user picks another.
    d->list->setSortingEnabled(false);
    // List and divider start hidden to match showList being false; showSurfaceList(false) would
    // return at once and not hide them.
    d->list->hide();
    connect(d->list, &QTreeWidget::itemSelectionChanged, this, &KyShaderPane::updateListSelection);
    connect(d->materialButton, &QAbstractButton::pressed, this, &KyShaderPane::showMaterialMenu);
    d->divider = new KyDividerBar(this, Qt::Horizontal, "SurfacesDivider", KyDividerBar::Thin);
    d->divider->hide();
    connect(d->divider, &KyDividerBar::moved, this, &KyShaderPane::moveDivider);
    d->copy = new QPushButton(tr("Copy"), this);
    d->copy->setObjectName(QStringLiteral("MaterialCopy"));
    d->paste = new QPushButton(tr("Paste"), this);
    d->paste->setObjectName(QStringLiteral("MaterialPaste"));
    connect(d->copy, &QAbstractButton::clicked, this, &KyShaderPane::copyFromSelection);
    connect(d->paste, &QAbstractButton::clicked, this, &KyShaderPane::pasteToSelection);
    setMinimumHeight(150);
    setMinimumWidth(180);
    // Nodes already in the scene take the same path as later ones: addNode makes their
    // connections, and the nodeAdded signal covers what comes after.
    if (kyScene) {
        for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();)
            addNode(it.next());
        connect(kyScene, &KyScene::nodeAdded, this, &KyShaderPane::addNode);
        connect(kyScene, &KyScene::nodeRemoved, this, &KyShaderPane::removeNode);
        connect(kyScene, &KyScene::sceneLoadStarting, this, &KyShaderPane::blockRefresh);
        connect(kyScene, &KyScene::sceneLoaded, this, &KyShaderPane::unblockRefresh);
        // A failed load has to lift the block as well, or the pane would stay blocked after it.
        connect(kyScene, &KyScene::sceneLoadFailed, this, &KyShaderPane::unblockRefresh);
    }
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr) {
        for (QWidget* w : {static_cast<QWidget*>(d->shaderLabel), static_cast<QWidget*>(d->materialButton),
                           static_cast<QWidget*>(d->list), static_cast<QWidget*>(d->copy),
                           static_cast<QWidget*>(d->paste)})
            help->setOnlineHelp(w);
    }
    // Set even without a scene or nodes, so that the first refresh, at the latest when the pane is
    // shown, fills the label and buttons for an empty selection.
    d->labelsMark = true;
    d->paramsMark = true;
    doLayout();
}

KyShaderPane::~KyShaderPane()
{
    // The list goes with the other children, after the private record: nothing it announces
    // while its rows go may reach the pane.
    d->list->blockSignals(true);
}

KyPopupMaterialView* KyShaderPane::getSurfaceList() const
{
    return d->list;
}

KyMaterialArea* KyShaderPane::getMaterialArea() const
{
    return d->area;
}

KyMaterial* KyShaderPane::getMaterialCopy() const
{
    return d->materialCopy;
}

bool KyShaderPane::event(QEvent* e)
{
    if (e->type() == QEvent::Type(RefreshEvent)) {
        // Cleared before the work, so that a request raised during the refresh can post an event
        // of its own.
        d->refreshPending = false;
        refresh();
        return true;
    }
    return KyPane::event(e);
}

void KyShaderPane::resizeEvent(QResizeEvent* e)
{
    KyPane::resizeEvent(e);
    doLayout();
}

void KyShaderPane::showEvent(QShowEvent* e)
{
    // Done at once, without the event. needRefresh drops requests while the application is not
    // running, but the marks stay set and are served here.
    refresh();
    KyPane::showEvent(e);
}

void KyShaderPane::buildOptionsMenu(KyActionMenu* menu) const
{
    for (const char* name : {"KySPHideListAction", "KySPListOnSideAction", "KySPListOnTopAction", "-",
                             "KySPNoSortAction", "KySPSortAscendAction", "KySPSortDescendAction", "-",
                             "KySPExpandAllAction", "KySPCloseAllAction", "-", "KyRefreshImagesAction",
                             "KyAutoRefreshImagesAction", "-", "KyLoadUVSetAction"}) {
        if (qstrcmp(name, "-") == 0)
            menu->insertSeparator(-1);
        else
            menu->insertAction(QString::fromLatin1(name), -1);
    }
}

int KyShaderPane::getOptionsMenuVersion() const
{
    return 3;
}

// Position and sorting are written as words and not as enumeration numbers. restoreSettings
// compares with the same words, so the two have to change together.
void KyShaderPane::saveSettings(KyPaneSettings& settings) const
{
    settings.setBoolValue(QStringLiteral("ShowSurfaceList"), d->showList);
    settings.setStringValue(QStringLiteral("SurfaceListPosition"),
                            d->position == Top ? QStringLiteral("Top") : QStringLiteral("Left"));
    settings.setIntValue(QStringLiteral("CurrentPage"), d->area->currentIndex());
    settings.setStringValue(QStringLiteral("Sorting"), d->sort == SortDescending  ? QStringLiteral("Descending")
                                                       : d->sort == SortAscending ? QStringLiteral("Ascending")
                                                                                  : QStringLiteral("None"));
    settings.setIntValue(QStringLiteral("SurfaceListSize"), d->listSize);
}

// Goes through the setters, so the layout, the buttons and the change signals follow the restored
// values. An unknown position counts as Left, an unknown sorting as none, and a page number out of
// range leaves the present page with a warning.
void KyShaderPane::restoreSettings(const KyPaneSettings& settings)
{
    showSurfaceList(settings.getBoolValue(QStringLiteral("ShowSurfaceList"), false));
    setListPosition(settings.getStringValue(QStringLiteral("SurfaceListPosition"), QStringLiteral("Top")) ==
                            QLatin1String("Top")
                        ? Top
                        : Left);
    showPage(settings.getIntValue(QStringLiteral("CurrentPage"), 0));
    const QString sorting = settings.getStringValue(QStringLiteral("Sorting"), QStringLiteral("None"));
    sort(sorting == QLatin1String("Ascending")    ? SortAscending
         : sorting == QLatin1String("Descending") ? SortDescending
                                                  : SortNone);
    d->listSize = settings.getIntValue(QStringLiteral("SurfaceListSize"), 100);
}

// Switches the one list widget between two roles: a fixed part of the pane with a divider, or a
// popup opened by the material button. The minimum size grows with the list, most in width when
// the list stands beside the pages.
void KyShaderPane::showSurfaceList(bool onOff)
{
    if (onOff == d->showList)
        return;
    d->showList = onOff;
    if (onOff) {
        if (d->position == Left)
            setMinimumSize(280, 120);
        else
            setMinimumSize(180, 220);
        d->list->setMenu(false);
        d->list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        d->list->show();
        d->materialButton->hide();
        d->divider->show();
    } else {
        setMinimumSize(180, 180);
        d->list->setMenu(true);
        d->list->setFrameStyle(QFrame::Box | QFrame::Plain);
        d->list->hide();
        d->materialButton->setEnabled(true);
        d->materialButton->show();
        d->divider->hide();
    }
    doLayout();
    emit showSurfaceListChanged(onOff);
    // Only showing the list can ask for more width than the group has, so hiding it ends here with
    // a null group.
    KyPaneGroup* group = onOff ? getPaneGroup() : nullptr;
    if (!group || group->width() >= minimumWidth())
        return;
    if (group->isDocked()) {
        // Looks upward for the nearest dock column, by class name, and lets it work out its
        // minimum again. A floating group is resized instead: with the list at the left the
        // minimum is 280, so a group 200 wide becomes 294.
        for (QWidget* w = group->parentWidget(); w; w = w->parentWidget()) {
            if (w->inherits("KyDockAreaColumn")) {
                static_cast<KyDockAreaColumn*>(w)->updateMinDepth();
                break;
            }
        }
    } else {
        // The room of the group's frame and tabs around the pane.
        group->resize(minimumWidth() + 14, group->height());
    }
}

void KyShaderPane::toggleSurfaceList()
{
    showSurfaceList(!showingSurfaceList());
}

bool KyShaderPane::showingSurfaceList() const
{
    return d->showList;
}

// The divider lies flat under a list on top and upright beside one at the left. listSize is kept,
// so a list 150 high becomes up to 150 wide.
void KyShaderPane::setListPosition(ListPosition pos)
{
    if (pos == d->position)
        return;
    d->position = pos;
    d->divider->setOrientation(pos == Top ? Qt::Horizontal : Qt::Vertical);
    doLayout();
    emit listPositionChanged(pos);
}

KyShaderPane::ListPosition KyShaderPane::getListPosition() const
{
    return d->position;
}

void KyShaderPane::showPage(int which)
{
    if (which < 0 || which >= d->area->count()) {
        qWarning("Index out of range in KyShaderPane::showPage()");
        return;
    }
    d->area->setCurrentIndex(which);
}

void KyShaderPane::doSortOrder(int which)
{
    sort(SortType(which));
}

// doSortOrder casts any integer to the type, so values outside the three are turned into SortNone
// before they are stored or announced.
void KyShaderPane::sort(SortType type)
{
    if (type != SortNone && type != SortAscending && type != SortDescending)
        type = SortNone;
    if (type == d->sort)
        return;
    d->sort = type;
    if (type == SortNone) {
        // Unsorted means scene order, which only a rebuild gives back.
        d->list->setSortingEnabled(false);
        d->labelsMark = true;
        needRefresh();
    } else {
        // Sorting stays enabled, so rows added by a later rebuild are put in order too.
        d->list->setSortingEnabled(true);
        d->list->sortItems(0, type == SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    emit sortingChanged(type);
}

void KyShaderPane::sortNone()
{
    sort(SortNone);
}

void KyShaderPane::sortAscending()
{
    sort(SortAscending);
}

void KyShaderPane::sortDescending()
{
    sort(SortDescending);
}

KyShaderPane::SortType KyShaderPane::sortType() const
{
    return d->sort;
}

void KyShaderPane::expandAll()
{
    d->list->expandAll();
}

void KyShaderPane::closeAll()
{
    d->list->closeAll();
}

// The order matters, because each step can set the marks of the next: a rebuilt list asks for its
// selection, and a new selection asks for the pages. With labelsMark alone set, all three steps
// run; with paramsMark alone, just the last. While blocked, the marks are kept for later.
void KyShaderPane::refresh()
{
    if (d->refreshBlocked)
        return;
    if (d->labelsMark)
        updateMaterials();
    if (d->selectionMark)
        updateSelection();
    if (d->paramsMark)
        updateMaterialParams();
    d->labelsMark = false;
    d->selectionMark = false;
    d->paramsMark = false;
}

// Many changes cost one refresh: ten label changes before the event loop runs again set the same
// mark and post a single event. Callers set their marks first, because a request dropped here
// leaves only the marks behind.
void KyShaderPane::needRefresh()
{
    if (d->refreshBlocked || d->refreshPending || !kyApp || !kyApp->isRunning())
        return;
    d->refreshPending = true;
    // The event queue takes ownership of the event, so it has to be created on the heap.
    QCoreApplication::postEvent(this, new KyPrivateRefreshEvent);
}

void KyShaderPane::connectObject(KyObject* object)
{
    connect(object, &KyObject::materialListChanged, this, &KyShaderPane::changeMaterials);
    connect(object, &KyObject::materialSelectionChanged, this, &KyShaderPane::changeMaterialSelection);
}

// A node without an object needs no refresh yet; its objectChanged signal leads to switchObject
// once it gets one.
void KyShaderPane::addNode(KyNode* node)
{
    connect(node, &KyNode::objectChanged, this, &KyShaderPane::switchObject);
    connect(node, &KyElement::labelChanged, this, &KyShaderPane::updateLabels);
    if (KyObject* object = node->getObject()) {
        connectObject(object);
        d->labelsMark = true;
        d->paramsMark = true;
        needRefresh();
    }
}

// Undoes both sets of connections, the node's and its object's. An object that stayed connected
// would go on triggering rebuilds for a node no longer in the scene.
void KyShaderPane::removeNode(KyNode* node)
{
    disconnect(node, nullptr, this, nullptr);
    if (KyObject* object = node->getObject()) {
        disconnect(object, nullptr, this, nullptr);
        d->labelsMark = true;
        d->paramsMark = true;
        needRefresh();
    }
}

// Rows take the node's label when they are created, so a new label needs the list rebuilt.
void KyShaderPane::updateLabels()
{
    d->labelsMark = true;
    needRefresh();
}

// Either object may be null, as when a node gains its first object or loses its last. The old one
// is disconnected so that its signals no longer reach the pane.
void KyShaderPane::switchObject(KyNode*, KyObject* prior, KyObject* current)
{
    if (prior)
        disconnect(prior, nullptr, this, nullptr);
    if (current)
        connectObject(current);
    d->labelsMark = true;
    d->paramsMark = true;
    needRefresh();
}

void KyShaderPane::blockRefresh()
{
    d->refreshBlocked = true;
}

// Sets the three marks whatever happened during the load, so that list, selection and pages are
// made anew from the scene as it now stands.
void KyShaderPane::unblockRefresh()
{
    d->refreshBlocked = false;
    d->labelsMark = true;
    d->selectionMark = true;
    d->paramsMark = true;
    needRefresh();
}

void KyShaderPane::changeMaterials()
{
    d->labelsMark = true;
    d->selectionMark = true;
    d->paramsMark = true;
    needRefresh();
}

// The rows stay valid when only the selection changes, so the list is not rebuilt.
void KyShaderPane::changeMaterialSelection()
{
    d->selectionMark = true;
    d->paramsMark = true;
    needRefresh();
}

// Adds the drag distance to the wanted size, which never goes below 100: from 130, a drag of -50
// gives 80 and is raised to 100. The upper bound comes from the pane's height or width, depending
// on where the list is.
void KyShaderPane::moveDivider(int dist)
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int b = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int t = KyStyle::metric(KyStyle::DividerThicknessThin, this);
    d->listSize += dist;
    if (d->listSize < 100)
        d->listSize = 100;
    else if (d->position == Top)
        d->listSize = qMin(d->listSize, height() - 3 * m - b - t - 120);
    else
        d->listSize = qMin(d->listSize, width() - 3 * m - t - 180);
    doLayout();
}

void KyShaderPane::updateMaterials()
{
    {
        // Without the blocker, removing selected rows could be announced as a change of selection,
        // and updateListSelection would write it into the materials.
        const QSignalBlocker blocker(d->list);
        d->list->clear();
        if (kyScene) {
            for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
                // Bones get no row of their own; addSkeletonMaterials gathers their materials
                // under the figure. Any other node with a current shape gets a heading, even if
                // the shape has no materials.
                KyNode* node = it.next();
                if (node->inherits("KyBone"))
                    continue;
                if (node->inherits("KySkeleton")) {
                    addSkeletonMaterials(static_cast<KySkeleton*>(node));
                    continue;
                }
                const KyShape* shape = kyCurrentShape(node);
                if (!shape)
                    continue;
                auto* item = new KyMaterialListObjectItem(d->list, node->getLabel());
                for (int i = 0; i < shape->getNumMaterials(); ++i)
                    new KyMaterialListItem(item, shape->getMaterial(i));
                item->setExpanded(true);
            }
        }
    }
    d->paramsMark = true;
    // A rebuilt list shows the materials' selection again, so the list and the pages agree.
    d->selectionMark = true;
}

// Works in two passes: first it groups the figure's and its bones' materials by label, then it
// makes the rows. If the figure has two slots labelled "Skin" and a bone has a third, the bone's
// joins the first slot's collection and the second slot stays alone.
void KyShaderPane::addSkeletonMaterials(KySkeleton* skeleton)
{
    KyTArray<KyMaterialCollection> collections(16);
    // The first collection of each label: bone materials join it, the figure's own slots never
    // merge with each other.
    QHash<QString, int> firstOfLabel;
    if (const KyShape* shape = kyCurrentShape(skeleton)) {
        for (int i = 0; i < shape->getNumMaterials(); ++i) {
            KyMaterial* material = shape->getMaterial(i);
            const QString label = kyLabelOf(material);
            KyMaterialCollection collection(label);
            collection.addMaterial(material, skeleton);
            collections.append(collection);
            // Remembers the index of the collection just appended, unless the label already has
            // one. Collections are only ever appended, so stored indices stay right.
            if (!firstOfLabel.contains(label))
                firstOfLabel.insert(label, collections.count() - 1);
        }
    }
    QList<KyBone*> bones;
    skeleton->getAllBones(bones);
    for (KyBone* bone : std::as_const(bones)) {
        const KyShape* shape = kyCurrentShape(bone);
        for (int i = 0; shape && i < shape->getNumMaterials(); ++i) {
            KyMaterial* material = shape->getMaterial(i);
            const QString label = kyLabelOf(material);
            const auto found = firstOfLabel.constFind(label);
            // A label the figure itself does not have starts a new collection, which later bones
            // with that label then join.
            if (found != firstOfLabel.cend()) {
                collections[*found].addMaterial(material, bone);
            } else {
                KyMaterialCollection collection(label);
                collection.addMaterial(material, bone);
                collections.append(collection);
                firstOfLabel.insert(label, collections.count() - 1);
            }
        }
    }
    // A figure with no materials, on itself or its bones, gets no heading either.
    if (collections.isEmpty())
        return;
    auto* item = new KyMaterialListObjectItem(d->list, skeleton->getLabel());
    item->setExpanded(true);
    for (int c = 0; c < collections.count(); ++c) {
        const KyMaterialCollection& collection = collections[c];
        // A material alone in its collection needs nothing to tell it apart, so it gets the plain
        // row.
        if (collection.getNumItems() == 1) {
            new KyMaterialListItem(item, collection.getItem(0).getMaterial());
            continue;
        }
        for (int i = 0; i < collection.getNumItems(); ++i) {
            const KyMaterialCollectionItem& entry = collection.getItem(i);
            KyMaterial* material = entry.getMaterial();
            // In a collection of several, an entry counted once is shown with its node: a material
            // named "Skin" on a node labelled "Hand" reads "Skin:Hand". Both parts go into one arg
            // call, so a "%2" inside a name is not replaced.
            if (entry.getCount() > 1)
                new KyMaterialListItem(item, material);
            else
                new KyMaterialListItem(item, material,
                                       QStringLiteral("%1:%2")
                                           .arg(material ? material->objectName() : QString(),
                                                entry.getNode() ? entry.getNode()->getLabel() : QString()));
        }
    }
}

// Copies the materials' selected state into the rows. Signals are blocked because
// updateListSelection would otherwise write the half-updated rows back into the materials.
void KyShaderPane::updateSelection()
{
    {
        const QSignalBlocker blocker(d->list);
        d->list->clearSelection();
        for (QTreeWidgetItemIterator it(d->list); *it; ++it) {
            // The heading rows are of another class; this test has to come before the cast.
            if ((*it)->type() != KyMaterialListItem::Type)
                continue;
            auto* item = static_cast<KyMaterialListItem*>(*it);
            const KyMaterial* material = item->getMaterial();
            const bool selected = material && material->isSelected();
            // Makes the row current without changing the selection, so with several selected
            // materials the last row in the list ends up current. Its heading is opened below so
            // that the row can be seen.
            if (selected && !item->isSelected())
                d->list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            item->setSelected(selected);
            if (selected && item->parent() && !item->parent()->isExpanded())
                item->parent()->setExpanded(true);
        }
    }
    d->paramsMark = true;
    d->list->viewport()->update();
}

// The opposite direction of updateSelection: each row's state is written into its material.
// Signals that select() raises through an object only set marks and post an event, so the list is
// not rebuilt while this loop walks it.
void KyShaderPane::updateListSelection()
{
    for (QTreeWidgetItemIterator it(d->list); *it; ++it) {
        if ((*it)->type() != KyMaterialListItem::Type)
            continue;
        auto* item = static_cast<KyMaterialListItem*>(*it);
        if (KyMaterial* material = item->getMaterial())
            material->select(item->isSelected());
    }
    d->selectionMark = true;
    d->paramsMark = true;
    needRefresh();
    if (kyScene)
        kyScene->update();
}

// Collects the selected materials of the current shapes, fills both pages with their properties
// and sets the label and buttons. Returns the material when exactly one is selected, otherwise
// null.
KyMaterial* KyShaderPane::updateMaterialParams()
{
    QList<KyMaterial*> selected;
    QSet<const KyMaterial*> seen;
    if (kyScene) {
        for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
            const KyShape* shape = kyCurrentShape(it.next());
            for (int i = 0; shape && i < shape->getNumMaterials(); ++i) {
                KyMaterial* material = shape->getMaterial(i);
                // One material can be held by several shapes; the set lets it through once, so its
                // properties are not added twice and the count stays right.
                if (material && material->isSelected() && !seen.contains(material)) {
                    seen.insert(material);
                    selected.append(material);
                }
            }
        }
    }
    d->area->getAdvanced()->clear();
    d->area->getBasic()->clear();
    QString shader;
    // The first name found is kept while the others agree. For "A", "A" the label shows "A"; for
    // "A", "B", "A" it turns to "<Multiple>" at the second and stays so, as "A" differs from that
    // too.
    for (KyMaterial* material : std::as_const(selected)) {
        if (shader.isEmpty())
            shader = material->getMaterialName();
        else if (shader != material->getMaterialName())
            shader = tr("<Multiple>");
        assignProperties(material);
    }
    d->area->getBasic()->update();
    if (shader.isEmpty())
        shader = tr("<None>");
    d->shaderLabel->setText(tr("Shader: ") + shader);
    // Copy needs one definite source, while paste takes any number of targets but needs an earlier
    // copy.
    d->copy->setEnabled(selected.count() == 1);
    d->paste->setEnabled(!selected.isEmpty() && !d->materialCopy.isNull());
    if (selected.isEmpty())
        d->materialButton->setText(tr("<No Selection>"));
    else if (selected.count() == 1)
        d->materialButton->setText(selected.first()->getLabel());
    else
        d->materialButton->setText(tr("<Multiple>"));
    doLayout();
    return selected.count() == 1 ? selected.first() : nullptr;
}

// Null and hidden properties are left out; each of the others goes to both the basic and the
// advanced page.
void KyShaderPane::assignProperties(KyElement* element)
{
    for (int i = 0; i < element->getNumProperties(); ++i) {
        KyProperty* prop = element->getProperty(i);
        if (prop && !prop->isHidden())
            assignProperty(prop);
    }
}

void KyShaderPane::assignProperty(KyProperty* prop)
{
    d->area->getBasic()->addProperty(prop);
    d->area->getAdvanced()->addProperty(prop);
}

// Makes a new material of the source's class through its factory and copies the settings into it.
void KyShaderPane::copyFromSelection()
{
    KyMaterial* source = nullptr;
    // Searches from the last node to the first and stops at the first find: with selected
    // materials on nodes 1 and 3, node 3 supplies the source. Without a scene the index starts at
    // -1 and the loop does not run.
    for (int i = kyScene ? kyScene->getNumNodes() - 1 : -1; !source && i >= 0; --i) {
        const KyShape* shape = kyCurrentShape(kyScene->getNode(i));
        if (shape && shape->getNumSelectedMaterials() > 0)
            source = shape->getSelectedMaterial(0);
    }
    // The previous copy is dropped before the new one is made, so a copy that fails leaves nothing
    // to paste.
    d->materialCopy = nullptr;
    const KyClassFactory* factory =
        source ? KyApp::findClassFactory(QString::fromLatin1(source->metaObject()->className())) : nullptr;
    QObject* instance = factory ? factory->createInstance() : nullptr;
    if (auto* material = qobject_cast<KyMaterial*>(instance)) {
        material->copyFrom(source);
        d->materialCopy = material;
    } else {
        // The factory made something that is not a material, or nothing at all; deleting null does
        // nothing.
        delete instance;
    }
    // Paste follows the copy at the next refresh rather than the next change of the selection.
    d->paramsMark = true;
    needRefresh();
}

// Goes over all shapes of each object, not just the current one that the pages show. A material of
// exactly the copy's class takes its settings in place; one of any other class, even a derived
// one, is replaced.
void KyShaderPane::pasteToSelection()
{
    KyMaterial* copy = d->materialCopy;
    if (!copy || !kyScene)
        return;
    const KyClassFactory* factory = KyApp::findClassFactory(QString::fromLatin1(copy->metaObject()->className()));
    // Created after the early return and accepted after the last change, so the whole paste falls
    // between the two.
    KyUndoStackHold hold;
    // A selected material of another class cannot take the copy's settings: a material of the
    // copy's class, named after it, takes its place in every shape that holds it.
    QSet<const KyMaterial*> replaced;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        const KyObject* object = it.next()->getObject();
        for (int s = 0; object && s < object->getNumShapes(); ++s) {
            KyShape* shape = object->getShape(s);
            if (!shape)
                continue;
            // Shared pointers keep each old material alive until this shape is done, even after
            // the last shape has let go of it.
            KyTArray<KyTSharedPointer<KyMaterial>> materials;
            shape->getAllSelectedMaterials(materials);
            for (int i = 0; i < materials.count(); ++i) {
                KyMaterial* material = materials[i];
                if (!material)
                    continue;
                if (material->metaObject() == copy->metaObject()) {
                    material->copyFrom(copy);
                    continue;
                }
                // The replacement below already reaches every shape that holds the material, so
                // meeting it again needs no work. Without a factory for the copy's class,
                // materials of other classes are left as they are.
                if (!factory || replaced.contains(material))
                    continue;
                replaced.insert(material);
                auto* fresh = qobject_cast<KyMaterial*>(factory->createInstance());
                if (!fresh)
                    continue;
                // Holds the new material until a shape takes it, and frees it at the end of the
                // pass if none does.
                const KyTSharedPointer<KyMaterial> keep(fresh);
                fresh->setName(material->objectName().toUtf8().constData());
                fresh->setLabel(material->getLabel());
                fresh->copyFrom(copy);
                // The shapes are listed first, because replaceMaterial may change the material's
                // own list of shapes while it is being walked.
                QList<KyShape*> holders;
                for (int h = 0; h < material->getNumShapes(); ++h)
                    holders.append(material->getShape(h));
                for (KyShape* holder : std::as_const(holders)) {
                    if (holder)
                        holder->replaceMaterial(material, fresh);
                }
            }
        }
    }
    hold.accept(tr("Paste Material"));
    d->paramsMark = true;
    needRefresh();
    kyScene->update();
}

// Opens the popup list under the button, or closes it when it is already open.
void KyShaderPane::showMaterialMenu()
{
    if (d->list->isVisible()) {
        d->list->hide();
        return;
    }
    d->list->popup(d->materialButton, d->materialButton->width() - KyStyle::metric(KyStyle::ButtonHeight, this),
                   d->area->height());
}

// Places the children by hand from the margin m, button height b and divider thickness t. The
// label sits at the top and the two buttons at the bottom; the space between y0 and e goes to the
// pages and, when shown, the list. It has to run after each change of size, list mode or position.
void KyShaderPane::doLayout()
{
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    const int b = KyStyle::metric(KyStyle::ButtonHeight, this);
    const int t = KyStyle::metric(KyStyle::DividerThicknessThin, this);
    const int w = width();
    const int h = height();
    d->shaderLabel->setGeometry(m, m, w - 2 * m, b);
    const int y0 = b + 2 * m;
    const int e = h - 2 * m - b;
    if (!d->showList) {
        d->materialButton->setGeometry(m, y0, w - 2 * m, b);
        const int y1 = y0 + b + m;
        d->area->setGeometry(m, y1, w - 2 * m, e - y1);
    } else if (d->position == Top) {
        // Keeps 120 pixels for the pages. With m = 4, b = 20, t = 4 and a height of 260 the limit
        // is 72, so a wanted 100 is cut to 72; y2 is then 112, e is 232, and the pages get 120.
        // listSize keeps the 100 for when the pane grows.
        const int listHeight = qMin(d->listSize, h - 6 * m - 2 * b - t - 120);
        d->list->setGeometry(m, y0, w - 2 * m, listHeight);
        d->divider->setGeometry(0, y0 + listHeight + m, w, t);
        const int y2 = y0 + listHeight + 2 * m + t;
        d->area->setGeometry(m, y2, w - 2 * m, e - y2);
    } else {
        const int listWidth = qMin(d->listSize, w - 4 * m - t - 180);
        d->list->setGeometry(m, y0, listWidth, e - y0);
        d->divider->setGeometry(listWidth + 2 * m, y0, t, e - y0);
        const int x = listWidth + 3 * m + t;
        d->area->setGeometry(x, y0, w - 2 * m - x, e - y0);
    }
    // Two equal buttons with three margins around them: a width of 300 and a margin of 4 give 144
    // each, at x 4 and 152.
    const int bw = (w - 3 * m) / 2;
    d->copy->setGeometry(m, h - m - b, bw, b);
    d->paste->setGeometry(2 * m + bw, h - m - b, bw, b);
}
