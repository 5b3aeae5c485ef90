/*
 * Shows a custom action under the text it has in the action list of the same window, and inserts
 * it by name when applied. The text is looked up once, in the constructor: the action manager must
 * know the name, then the window is searched for the action list, then its "Custom" group for a
 * row of that name. The action list must therefore be filled before these rows are made, or their
 * text stays empty.
 */
#include "actions/kylvmenucustomactionitem.h"

#include "actions/kyactionmenustack.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmgr.h"
#include "actions/kylvactiongroupitem.h"
#include "actions/kylvcustomactionitem.h"

#include <QtWidgets/QTreeWidget>

namespace {

// The action list of the window the menu list stands in: the other list whose top-level rows are
// action groups.
QTreeWidget* kyLVActionListOf(const QTreeWidget* menuList)
{
    QWidget* window = menuList ? menuList->window() : nullptr;
    if (!window)
        return nullptr;
    // The search covers the window's children at any depth. The first row decides: an empty list
    // is passed over, and so is one that begins with a row of another type.
    for (QTreeWidget* view : window->findChildren<QTreeWidget*>()) {
        if (view != menuList && view->topLevelItemCount() > 0 &&
            view->topLevelItem(0)->type() == KyLVCustomItem::ActionGroupType)
            return view;
    }
    return nullptr;
}

// The group "Custom" of the action list, made at its top when it is missing.
QTreeWidgetItem* kyLVCustomGroupOf(QTreeWidget* actionList)
{
    const QString custom = QStringLiteral("Custom");
    for (int i = 0; i < actionList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = actionList->topLevelItem(i);
        if (row->type() == KyLVCustomItem::ActionGroupType && row->text(0) == custom)
            return row;
    }
    // Looking up a text can thus add a row to the action list.
    return new KyLVActionGroupItem(actionList, custom);
}

} // namespace

struct KyLVMenuCustomActionItem::Private
{
    QString name;
};

KyLVMenuCustomActionItem::KyLVMenuCustomActionItem(const QString& name, QTreeWidgetItem* parent)
    : KyLVMenuItem(parent, MenuCustomActionType), d(std::make_unique<Private>())
{
    d->name = name;
    // The base constructor has already put the row into its tree, which the lookup needs to get
    // from treeWidget() to the window.
    setText(0, customActionListText(name));
}

KyLVMenuCustomActionItem::~KyLVMenuCustomActionItem() = default;

QString KyLVMenuCustomActionItem::customActionListText(const QString& name) const
{
    KyActionMgr* mgr = getActionMgr();
    QTreeWidget* actionList = mgr && mgr->findCustomAction(name) >= 0 ? kyLVActionListOf(treeWidget()) : nullptr;
    if (!actionList)
        return QString();
    QTreeWidgetItem* custom = kyLVCustomGroupOf(actionList);
    for (int i = 0; i < custom->childCount(); ++i) {
        QTreeWidgetItem* child = custom->child(i);
        auto* row = child->type() == CustomActionType ? dynamic_cast<const KyLVCustomActionItem*>(child) : nullptr;
        if (row && row->getName() == name)
            return row->getMenuText();
    }
    return QString();
}

QString KyLVMenuCustomActionItem::getCustomActionName() const
{
    return d->name;
}

void KyLVMenuCustomActionItem::apply()
{
    KyActionMenuStack::current()->insertCustomAction(d->name);
    applyNext();
}
