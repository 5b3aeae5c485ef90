/*
 * Shows the pane manager's layouts as editable rows and writes them back on request.
 * resetOptions() copies the manager's state into the rows and the check box, and applyChanges()
 * replaces the manager's layouts with those of the rows. The context menu works on rows alone,
 * while loading a file changes the manager first and then refills the rows, which drops edits not
 * yet applied. Saving goes straight from the manager to the file.
 */
#include "actions/kyactivitiesframe.h"

#include "actions/kyactivitylistview.h"
#include "actions/kylvactivityitem.h"
#include "actions/kylvactivityseparatoritem.h"
#include "actions/kylvactivitytoolbaritem.h"
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "fileio/kyfilefilter.h"
#include "interface/kymainwindow.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <new>

namespace {

// Rename and Remove Item act in the list itself.
enum { RenameId = KyCustomizeListView::RenameEntry, RemoveId = KyCustomizeListView::RemoveEntry,
       // These count on from RemoveId, ActivityId being RemoveId + 1, so they must not meet an id
       // that the list handles itself.
       ActivityId, SeparatorId, DisableId, EnableId };

// Shared by loading and saving, so that both dialogs offer the same kind of file.
KyFileFilter kyLayoutFilter()
{
    return KyFileFilter(QStringLiteral("KAV Studio Layout Files"), QStringLiteral("ksx"));
}

QString kyLayoutsFolder()
{
    return kyApp ? kyApp->getResourcesPath() + QStringLiteral("/layouts") : QString();
}

} // namespace

// Plain pointers to widgets that belong to the page through Qt's parent ownership; deleting this
// struct does not delete them.
struct KyActivitiesFrame::Private
{
    KyActivityListView* list = nullptr;
    QCheckBox* showBar = nullptr;
};

KyActivitiesFrame::KyActivitiesFrame(QWidget* parent, const char* name)
    : KyOptionsFrame(tr("Activities"), parent, name)
    , d(new (std::nothrow) Private)
{
    // The nothrow form gives null instead of std::bad_alloc, and the failure is thrown as a
    // QString, so a handler has to catch that type.
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->list = new KyActivityListView(this);
    // The check box and the buttons are added to the layout returned here, and so come after the
    // list.
    QVBoxLayout* layout = d->list->placeOnPage(this);
    connect(d->list, &KyCustomizeListView::contextMenuRequested, this, &KyActivitiesFrame::contextMenu);

    d->showBar = new QCheckBox(QStringLiteral("Show Activity Bar"), this);
    d->showBar->setObjectName(QStringLiteral("ActivityBarEnabledCbx"));
    layout->addWidget(d->showBar);

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    auto* load = new QPushButton(QStringLiteral("Load Layout"), this);
    load->setObjectName(QStringLiteral("ActivityLoadLayout"));
    buttons->addWidget(load);
    auto* save = new QPushButton(QStringLiteral("Save Layout"), this);
    save->setObjectName(QStringLiteral("ActivitySaveLayout"));
    buttons->addWidget(save);
    connect(load, &QPushButton::clicked, this, &KyActivitiesFrame::loadLayout);
    connect(save, &QPushButton::clicked, this, &KyActivitiesFrame::saveLayout);
    // Has to come last, as it uses both the list and the check box.
    resetOptions();
}

// Defined here because the unique_ptr needs the complete Private to delete it, and the header only
// declares it.
KyActivitiesFrame::~KyActivitiesFrame() = default;

KyActivityListView* KyActivitiesFrame::getListView() const
{
    return d->list;
}

// The list is cleared before the pane manager is looked up, so without one it ends up empty rather
// than keeping old rows.
void KyActivitiesFrame::fillList(QTreeWidget* list)
{
    list->clear();
    KyPaneMgr* panes = KyLVCustomItem::getPaneMgr();
    if (!panes)
        return;
    // Each new row goes first: made from the last, the rows keep the pane manager's order.
    for (int i = panes->getNumLayouts() - 1; i >= 0; --i)
        new KyLVActivityItem(panes->getLayout(i), list);
}

void KyActivitiesFrame::resetOptions()
{
    fillList(d->list);
    if (KyPaneMgr* panes = KyLVCustomItem::getPaneMgr())
        d->showBar->setChecked(panes->isActivityBarEnabled());
}

void KyActivitiesFrame::applyChanges()
{
    KyPaneMgr* panes = KyLVCustomItem::getPaneMgr();
    if (!panes)
        return;
    // The old layouts go before the rows are applied; in the other order this call would also take
    // away what the rows had just added.
    panes->removeAllLayouts();
    d->list->applyRows();
    panes->enableActivityBar(d->showBar->isChecked());
}

void KyActivitiesFrame::contextMenu(QTreeWidgetItem* item, const QPoint& pnt, int /*col*/)
{
    if (!item)
        return;
    const QString separator;
    QList<std::pair<QString, int>> entries;
    switch (item->type()) {
    case KyLVCustomItem::ActivityType:
        entries = {{tr("Rename Item"), RenameId}, {separator, -1}, {tr("Remove Item"), RemoveId}, {separator, -1},
                   {tr("Add Activity"), ActivityId}};
        break;
    case KyLVCustomItem::ActivityActionType:
    case KyLVCustomItem::ActivityCustomActionType:
    case KyLVCustomItem::ActivitySeparatorType:
        entries = {{tr("Insert Separator"), SeparatorId}, {separator, -1}, {tr("Remove Item"), RemoveId}, {separator, -1}};
        break;
    case KyLVCustomItem::ActivityToolbarType:
        // Only the change away from the row's present state is offered.
        if (static_cast<KyLVActivityToolbarItem*>(item)->isOn())
            entries = {{tr("Disable Toolbar"), DisableId}};
        else
            entries = {{tr("Enable Toolbar"), EnableId}};
        break;
    default:
        return;
    }
    // From here on the returned row is used instead of the clicked item, which may have gone while
    // the menu was open; a null row ends the work.
    const auto [chosen, row] = d->list->runRowMenu(item, entries, pnt);
    if (!row)
        return;
    switch (chosen) {
    case ActivityId:
        createActivity();
        break;
    case SeparatorId:
        createSeparator(row);
        break;
    case DisableId:
    case EnableId:
        // One branch serves both ids: EnableId passes true and DisableId false. The type is
        // checked again before the cast.
        if (row->type() == KyLVCustomItem::ActivityToolbarType)
            static_cast<KyLVActivityToolbarItem*>(row)->setEnabled(chosen == EnableId);
        break;
    default:
        break;
    }
}

// Adds a layout that exists only in this page's list at first, and opens its name for editing so
// the user can type over the default one.
void KyActivitiesFrame::createActivity()
{
    const QString text = tr("New Layout");
    auto* layout = new (std::nothrow) KyPaneLayout(text, text);
    if (!layout)
        throw QStringLiteral("Out of Memory");
    // The row holds the layout from here on; it reaches the pane manager when the page applies.
    auto* row = new KyLVActivityItem(layout, d->list);
    d->list->setCurrentItem(row);
    d->list->editItem(row, 0);
}

void KyActivitiesFrame::createSeparator(QTreeWidgetItem* item)
{
    // A separator is made only beside a row that sits directly in an action list; a top-level row
    // or one under another kind of parent is refused.
    QTreeWidgetItem* parent = item ? item->parent() : nullptr;
    if (!parent || parent->type() != KyLVCustomItem::ActivityActionListType)
        return;
    // The new row is first made as a child of the same parent, then moved to stand right after the
    // clicked one.
    KyLVCustomItem::moveRowAfter(new KyLVActivitySeparatorItem(parent), item);
}

void KyActivitiesFrame::loadLayout()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
    if (!panes)
        return;
    // The dialogs run their own event loops, in which the page may be deleted; the guard then
    // turns null. It is tested after the file dialog and again after a possible error message.
    const QPointer<KyActivitiesFrame> alive(this);
    QString file;
    if (!window->doFileDialog(true, tr("Select layout file to load"), kyLayoutsFolder(), kyLayoutFilter(), file,
                              nullptr, this) ||
        !alive)
        return;
    // Zero means success; another value is turned into text for the user.
    const unsigned int error = panes->restoreLayout(file);
    if (error != 0)
        KyMessageService::ask(window, KyMessageService::Warning, tr("Error loading layout"),
                              tr("Error loading layout file: %1").arg(getErrorMessage(error)), {tr("Ok")});
    // Also after an error: the list shows what the pane manager holds now.
    if (alive)
        resetOptions();
}

// The first argument of the file dialog is false here and true when loading. A cancelled dialog
// leaves without writing, and the page's rows are not refilled, since the manager's layouts are
// only written out.
void KyActivitiesFrame::saveLayout()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyPaneMgr* panes = window ? window->getPaneMgr() : nullptr;
    if (!panes)
        return;
    QString file;
    if (!window->doFileDialog(false, tr("Select file to save the layout to"), kyLayoutsFolder(), kyLayoutFilter(),
                              file, nullptr, this))
        return;
    // The pane manager's layouts as they are: the page's pending edits are not applied first.
    const unsigned int error = panes->saveLayout(file);
    if (error != 0)
        KyMessageService::ask(window, KyMessageService::Warning, tr("Error saving layout"),
                              tr("Error writing layout file: %1").arg(getErrorMessage(error)), {tr("Ok")});
}
