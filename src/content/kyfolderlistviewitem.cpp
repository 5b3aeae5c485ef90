/*
 * Builds the items of a folder tree in steps. loadChildren() turns the folder's chain of
 * sub-folders into child items and sets a flag so that it happens once. setOpen() runs it for each
 * child before expanding, and an item's destructor removes its child items before it unloads the
 * folder.
 */
#include "content/kyfolderlistviewitem.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "content/kycontentfolder.h"

struct KyFolderListViewItem::Private
{
    KyTSharedPointer<KyContentFolder> folder;
    bool childrenLoaded = false;
};

KyFolderListViewItem::KyFolderListViewItem(QTreeWidget* parent, KyContentFolder* folder)
    : QTreeWidgetItem(parent)
    , d(new Private)
{
    init(folder);
    loadChildren();
}

// Loads nothing itself: loadChildren() creates items through this constructor, so loading here
// would read the whole tree at once.
KyFolderListViewItem::KyFolderListViewItem(KyFolderListViewItem* parent, KyContentFolder* folder)
    : QTreeWidgetItem(parent)
    , d(new Private)
{
    init(folder);
}

void KyFolderListViewItem::init(KyContentFolder* folder)
{
    d->folder = folder;
    setText(0, folder->getLabel());
    setIcon(0, folder->getIcon());
    // These replace the toolkit's default flags, so whatever is not listed, such as dragging, is
    // off.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (folder->canRename())
        flags |= Qt::ItemIsEditable;
    setFlags(flags);
}

KyFolderListViewItem::~KyFolderListViewItem()
{
    // The children go first, so that their folders are let go before this folder's list.
    qDeleteAll(takeChildren());
    d->folder->unloadFolders();
}

KyContentFolder* KyFolderListViewItem::getFolder() const { return d->folder; }
bool KyFolderListViewItem::childrenLoaded() const { return d->childrenLoaded; }

void KyFolderListViewItem::loadChildren()
{
    if (d->childrenLoaded)
        return;
    d->folder->loadFolders();
    // Each new item attaches itself to this one, which then owns it.
    for (KyContentFolder* child = d->folder->getFirstFolder(); child; child = child->getNext())
        new KyFolderListViewItem(this, child);
    d->childrenLoaded = true;
}

void KyFolderListViewItem::setOpen(bool open)
{
    if (open) {
        KyApp::setBusyCursor();
        for (int i = 0; i < childCount(); ++i) {
            if (auto* item = dynamic_cast<KyFolderListViewItem*>(child(i)))
                item->loadChildren();
        }
        KyApp::clearBusyCursor();
    }
    // Expanded last, when the children already know whether they open. Closing unloads nothing.
    setExpanded(open);
}

void KyFolderListViewItem::refreshIcons()
{
    for (int i = 0; i < childCount(); ++i) {
        if (auto* item = dynamic_cast<KyFolderListViewItem*>(child(i)))
            item->refreshIcons();
    }
    setIcon(0, d->folder->getIcon());
}
