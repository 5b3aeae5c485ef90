#include "actions/kyactionsframe.h"

#include "actions/kyaction.h"
#include "actions/kyactionlistview.h"
#include "actions/kyactionmgr.h"
#include "actions/kycustomactiondlg.h"
#include "actions/kykeygrabber.h"
#include "actions/kylvactiongroupitem.h"
#include "actions/kylvactionitem.h"
#include "actions/kylvcustomactionitem.h"
#include "actions/kylvmenucustomactionitem.h"
#include "actions/kylvtoolbarcustomactionitem.h"
#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "fileio/kyfilefilter.h"
#include "interface/kymainwindow.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <new>

namespace {

KyActionMgr* kyFrameActionMgr()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->getActionMgr() : nullptr;
}

bool kyIsActionRow(const QTreeWidgetItem* item)
{
    return item && (item->type() & KyLVCustomItem::ActionItemBits) == KyLVCustomItem::ActionItemBits;
}

KyLVCustomActionItem* kyCustomRow(QTreeWidgetItem* item)
{
    return item && item->type() == KyLVCustomItem::CustomActionType ? static_cast<KyLVCustomActionItem*>(item)
                                                                     : nullptr;
}

QTreeWidgetItem* kyNextSibling(QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* parent = item->parent())
        return parent->child(parent->indexOfChild(item) + 1);
    QTreeWidget* view = item->treeWidget();
    return view ? view->topLevelItem(view->indexOfTopLevelItem(item) + 1) : nullptr;
}

// Runs the custom action dialog on the row. Made on the heap: a parent that goes while it runs
// takes the dialog with it, which a dialog on this stack would not survive.
int kyRunCustomActionDlg(QWidget* parent, KyLVCustomActionItem* row)
{
    const QPointer<KyCustomActionDlg> dialog = new KyCustomActionDlg(parent, row);
    const int result = KyMessageService::execDialog(dialog);
    delete dialog.data();
    return result;
}

// The list of another page of the same dialog; null when the dialog does not hold that page.
QTreeWidget* kySiblingList(const QWidget* page, const char* pageName)
{
    QWidget* dialog = page->window();
    auto* other = dialog ? dialog->findChild<KyOptionsFrame*>(QLatin1String(pageName)) : nullptr;
    return other ? other->findChild<QTreeWidget*>() : nullptr;
}

// The images folder, with forward slashes and its closing one.
QString kyImagesFolder()
{
    return kyApp ? kyApp->getResourcesPath() + QStringLiteral("/images/") : QString();
}

} // namespace

struct KyActionsFrame::Private
{
    KyActionListView* list = nullptr;
};

KyActionsFrame::KyActionsFrame(QWidget* parent, const char* name)
    : KyOptionsFrame(tr("Actions"), parent, name)
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->list = new KyActionListView(this);
    layout->addWidget(d->list);
    connect(d->list, &KyCustomizeListView::contextMenuRequested, this, &KyActionsFrame::contextMenu);
    resetOptions();
}

KyActionsFrame::~KyActionsFrame() = default;

KyActionListView* KyActionsFrame::getListView() const
{
    return d->list;
}

QTreeWidgetItem* KyActionsFrame::getGroup(const QString& groupName)
{
    for (int i = 0; i < d->list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = d->list->topLevelItem(i);
        if (row->text(0) == groupName)
            return row;
    }
    return new KyLVActionGroupItem(d->list, groupName);
}

void KyActionsFrame::applyChanges()
{
    QTreeWidgetItem* first = d->list->topLevelItem(0);
    if (first && (first->type() & KyLVCustomItem::CustomItemBit))
        static_cast<KyLVCustomItem*>(first)->apply();
}

void KyActionsFrame::resetOptions()
{
    d->list->clear();
    KyActionMgr* mgr = kyFrameActionMgr();
    if (mgr) {
        // Each new row goes first among its siblings, so walking from the last keeps the
        // manager's order within a group.
        QTreeWidgetItem* group = nullptr;
        QString groupName;
        for (int i = mgr->getNumActions() - 1; i >= 0; --i) {
            KyAction* action = mgr->getAction(i);
            if (!action)
                continue;
            const QString name = action->getActionGroup();
            if (!group || name != groupName) {
                group = getGroup(name);
                groupName = name;
            }
            new KyLVActionItem(action, group);
        }
    }
    // Made last, so it stands at the top, and made even when there is no custom action.
    QTreeWidgetItem* custom = getGroup(QStringLiteral("Custom"));
    if (mgr) {
        for (int i = mgr->getNumCustomActions() - 1; i >= 0; --i)
            new KyLVCustomActionItem(mgr->getCustomActionName(i), custom);
    }
}

void KyActionsFrame::createCustom()
{
    QTreeWidgetItem* custom = getGroup(QStringLiteral("Custom"));
    auto* row = new KyLVCustomActionItem(tr("New Custom Action"), custom);
    const quint64 rowId = row->getRowId();
    const QPointer<KyActionsFrame> alive(this);
    QWidget* owner = QApplication::activeModalWidget();
    const int accepted = kyRunCustomActionDlg(owner ? owner : this, row);
    // The customize dialog may have gone with this page while the custom action dialog ran.
    if (!alive)
        return;
    auto* found = static_cast<KyLVCustomItem*>(KyLVCustomItem::findRow(d->list, rowId));
    if (!found)
        return;
    if (accepted) {
        custom->setExpanded(true);
        d->list->setCurrentItem(found);
    } else {
        removeCustomItem(found);
    }
}

void KyActionsFrame::contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int /*col*/)
{
    if (!item)
        return;
    enum { CreateId, EditId, DeleteId, ChangeKeyId, ClearKeyId, DefaultKeyId, ChangeIconId, ClearIconId, DefaultIconId };
    QList<std::pair<QString, int>> entries;
    const QString separator;
    const bool isCustom = item->type() == KyLVCustomItem::CustomActionType;
    if (item->type() == KyLVCustomItem::ActionGroupType && item->text(0) == QLatin1String("Custom")) {
        entries = {{tr("Create New Custom Action..."), CreateId}};
    } else if (kyIsActionRow(item)) {
        auto* row = static_cast<KyLVBaseItem*>(item);
        if (isCustom)
            entries = {{tr("Edit Custom Action..."), EditId}, {tr("Delete Custom Action"), DeleteId}, {separator, -1}};
        entries.append({tr("Change Keyboard Shortcut"), ChangeKeyId});
        if (!row->getAccel().isEmpty())
            entries.append({tr("Clear Keyboard Shortcut"), ClearKeyId});
        if (!isCustom)
            entries.append({tr("Default Keyboard Shortcut"), DefaultKeyId});
        entries.append({separator, -1});
        entries.append({tr("Change Icon..."), ChangeIconId});
        if (!row->getIconFile().isEmpty())
            entries.append({tr("Clear Icon"), ClearIconId});
        if (!isCustom)
            entries.append({tr("Default Icon"), DefaultIconId});
    } else {
        return;
    }
    const quint64 rowId = static_cast<KyLVCustomItem*>(item)->getRowId();
    const QPointer<KyActionsFrame> alive(this);
    const int chosen = KyCustomizeListView::execRowMenu(entries, pnt);
    // The menu's own loop may have seen the dialog, or the row, go.
    if (chosen < 0 || !alive)
        return;
    item = KyLVCustomItem::findRow(d->list, rowId);
    if (!item)
        return;
    switch (chosen) {
    case CreateId:
        createCustom();
        break;
    case EditId:
        edit(item);
        break;
    case DeleteId:
        removeCustomItem(item);
        break;
    case ChangeKeyId:
        changeShortcut(item);
        break;
    case ClearKeyId:
        static_cast<KyLVBaseItem*>(item)->setAccel(QKeySequence());
        break;
    case DefaultKeyId:
        if (KyAction* action = static_cast<KyLVActionItem*>(item)->getAction())
            static_cast<KyLVBaseItem*>(item)->setAccel(action->getDefaultAccel());
        break;
    case ChangeIconId:
        changeIcon(item);
        break;
    case ClearIconId:
        static_cast<KyLVBaseItem*>(item)->setIconFile(QString());
        break;
    case DefaultIconId:
        // An action without an icon file shows the style's icon for its class once applied.
        static_cast<KyLVBaseItem*>(item)->setIconFile(QString());
        break;
    default:
        break;
    }
}

void KyActionsFrame::edit(QTreeWidgetItem* item)
{
    KyLVCustomActionItem* row = kyCustomRow(item);
    if (!row)
        return;
    kyRunCustomActionDlg(this, row);
}

void KyActionsFrame::removeCustomItem(QTreeWidgetItem* item)
{
    KyLVCustomActionItem* row = kyCustomRow(item);
    if (!row)
        return;
    KyActionMgr* mgr = kyFrameActionMgr();
    const int which = mgr ? mgr->findCustomAction(row->getName()) : -1;
    // The activity layouts keep their entries: an entry whose action is gone is skipped there.
    for (const char* page : {"MenusTab", "ToolBarsTab"}) {
        if (QTreeWidget* list = kySiblingList(this, page))
            removeCustomItem(list, row);
    }
    delete row;
    if (mgr && which >= 0)
        mgr->removeCustomAction(which);
}

void KyActionsFrame::removeCustomItem(QTreeWidget* list, QTreeWidgetItem* item)
{
    KyLVCustomActionItem* row = kyCustomRow(item);
    if (!list || !row)
        return;
    const QString name = row->getName();
    QList<QTreeWidgetItem*> doomed;
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        QTreeWidgetItem* entry = *it;
        if (entry->type() == KyLVCustomItem::MenuCustomActionType) {
            if (static_cast<KyLVMenuCustomActionItem*>(entry)->getCustomActionName() == name)
                doomed << entry;
        } else if (entry->type() == KyLVCustomItem::ToolbarCustomActionType) {
            if (static_cast<KyLVToolbarCustomActionItem*>(entry)->getCustomActionName() == name)
                doomed << entry;
        }
    }
    // These entries have no children, so none is deleted with another.
    qDeleteAll(doomed);
}

void KyActionsFrame::changeShortcut(QTreeWidgetItem* item)
{
    if (!kyIsActionRow(item))
        return;
    const quint64 rowId = static_cast<KyLVCustomItem*>(item)->getRowId();
    const QPointer<KyActionsFrame> alive(this);
    QPointer<KyKeyGrabber> grabber = new KyKeyGrabber(this);
    item->setText(1, tr("Please Press a Key"));
    const QKeySequence accel = grabber->grab();
    // Closed while the grabber waited: the page, its rows and the grabber are gone with it.
    if (!alive)
        return;
    delete grabber.data();
    auto* row = static_cast<KyLVBaseItem*>(KyLVCustomItem::findRow(d->list, rowId));
    if (!row)
        return;
    // No key came (the keyboard could not be taken, or the user went to another program): the
    // row keeps its key rather than losing it, and no other row loses its own.
    if (accel.isEmpty()) {
        row->setAccel(row->getAccel());
        return;
    }
    removeShortcutRecurse(d->list->topLevelItem(0), accel);
    row->setAccel(accel);
}

void KyActionsFrame::removeShortcutRecurse(QTreeWidgetItem* item, const QKeySequence& accel)
{
    // Along the siblings in a loop and into the children by recursion: a tree two levels deep.
    for (; item; item = kyNextSibling(item)) {
        if (kyIsActionRow(item)) {
            auto* row = static_cast<KyLVBaseItem*>(item);
            if (row->getAccel() == accel)
                row->setAccel(QKeySequence());
        }
        if (item->childCount() > 0)
            removeShortcutRecurse(item->child(0), accel);
    }
}

void KyActionsFrame::changeIcon(QTreeWidgetItem* item)
{
    if (!kyIsActionRow(item))
        return;
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window)
        return;
    const quint64 rowId = static_cast<KyLVCustomItem*>(item)->getRowId();
    const QPointer<KyActionsFrame> alive(this);
    const QString images = kyImagesFolder();
    const KyFileFilter filter(tr("Image Files"), QStringList{QStringLiteral("jpg"), QStringLiteral("png")});
    QString file;
    if (!window->doFileDialog(true, tr("Select an Image for the Icon"), images, filter, file, nullptr, this))
        return;
    if (!alive || file.isEmpty())
        return;
    auto* row = static_cast<KyLVBaseItem*>(KyLVCustomItem::findRow(d->list, rowId));
    if (!row)
        return;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder = images;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (file.left(folder.length()).compare(folder, Qt::CaseInsensitive) == 0)
        file = file.mid(folder.length());
    row->setIconFile(file);
}
