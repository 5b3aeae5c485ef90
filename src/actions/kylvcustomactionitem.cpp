/*
 * Loads a custom action's properties from the action manager into the row and writes them back on
 * applying. In between, the setters change only the row, so edits do not reach the manager before
 * apply(). The name links the two: the index is looked up from it each time and not kept.
 */
#include "actions/kylvcustomactionitem.h"

#include "actions/kyactionmgr.h"

#include <QtCore/QCoreApplication>

struct KyLVCustomActionItem::Private
{
    QString name;
    QString menuText;
    QString description;
    QString script;
    bool isFile = true;
};

KyLVCustomActionItem::KyLVCustomActionItem(const QString& name, QTreeWidgetItem* parent)
    : KyLVBaseItem(parent, CustomActionType), d(std::make_unique<Private>())
{
    d->name = name;
    setFlags(flags() | Qt::ItemIsDragEnabled);
    KyActionMgr* mgr = getActionMgr();
    // With no manager the row keeps its name but shows no text.
    if (!mgr)
        return;
    int which = mgr->findCustomAction(name);
    // A negative index means the name is unknown. The action is then made at once, while its first
    // text and description stay in the row until apply().
    if (which < 0) {
        const QString fresh = QCoreApplication::translate("KyLVCustomActionItem", "New Custom Action");
        setMenuText(fresh);
        d->description = fresh;
        which = mgr->getCustomAction(name);
        // The manager may choose another name; apply() must use that one to reach this action
        // again.
        d->name = mgr->getCustomActionName(which);
    } else {
        setMenuText(mgr->getCustomActionText(which));
        d->description = mgr->getCustomActionDesc(which);
    }
    // Done for new and known actions alike. The manager's string is read in the portable form, not
    // in the platform's spelling.
    setAccel(QKeySequence(mgr->getCustomActionShortcut(which), QKeySequence::PortableText));
    setIconFile(mgr->getCustomActionIcon(which));
    mgr->getCustomActionScript(which, d->script, d->isFile);
}

KyLVCustomActionItem::~KyLVCustomActionItem() = default;

QString KyLVCustomActionItem::getName() const
{
    return d->name;
}

QString KyLVCustomActionItem::getMenuText() const
{
    return d->menuText;
}

// Changes the copy and column 0 together; apply() sends the copy, not the column's text.
void KyLVCustomActionItem::setMenuText(const QString& text)
{
    d->menuText = text;
    setText(0, text);
}

QString KyLVCustomActionItem::getDescription() const
{
    return d->description;
}

void KyLVCustomActionItem::setDescription(const QString& description)
{
    d->description = description;
}

QString KyLVCustomActionItem::getScript() const
{
    return d->script;
}

void KyLVCustomActionItem::setScript(const QString& script)
{
    d->script = script;
}

bool KyLVCustomActionItem::isFile() const
{
    return d->isFile;
}

void KyLVCustomActionItem::setIsFile(bool isFile)
{
    d->isFile = isFile;
}

void KyLVCustomActionItem::apply()
{
    if (KyActionMgr* mgr = getActionMgr()) {
        const int which = mgr->getCustomAction(d->name);
        // A custom action removed meanwhile comes back under a fresh name, which the row follows.
        d->name = mgr->getCustomActionName(which);
        mgr->setCustomActionText(which, d->menuText);
        mgr->setCustomActionDesc(which, d->description);
        mgr->setCustomActionScript(which, d->script, d->isFile);
        mgr->setCustomActionAccel(which, getAccel());
        mgr->setCustomActionIcon(which, getIconFile());
    }
    applyNext();
}
