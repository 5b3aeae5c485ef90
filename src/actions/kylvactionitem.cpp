/*
 * Copies an action's text, key and icon into a list row, and on apply writes the row's key and
 * icon back.
 */
#include "actions/kylvactionitem.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>

struct KyLVActionItem::Private
{
    QPointer<KyAction> action;
};

KyLVActionItem::KyLVActionItem(KyAction* action, QTreeWidgetItem* parent)
    : KyLVBaseItem(parent, ActionType), d(std::make_unique<Private>())
{
    d->action = action;
    // Set before the null check, so a row without an action can be dragged too.
    setFlags(flags() | Qt::ItemIsDragEnabled);
    if (!action)
        return;
    setText(0, action->text());
    setAccel(action->shortcut());
    setIconFile(action->getIconFile());
    // The action's own image, also where it comes from the style rather than a file.
    setIcon(0, QIcon(action->icon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)));
}

KyLVActionItem::~KyLVActionItem() = default;

KyAction* KyLVActionItem::getAction() const
{
    return d->action;
}

void KyLVActionItem::apply()
{
    KyActionMgr* mgr = getActionMgr();
    if (d->action && mgr) {
        // The manager gets the key under the action's class name, so renaming the class changes
        // that name.
        mgr->setAccel(QString::fromLatin1(d->action->metaObject()->className()), getAccel());
        d->action->setIcon(getIconFile());
    }
    // Runs even when the action is gone, so one dead row does not stop the rows after it.
    applyNext();
}
