/*
 * Rebuilds a pane's option menu from the rows below its row. The QPointer turns null when the pane
 * is destroyed, so a row that outlives its pane skips the rebuild and still hands on to the next
 * one.
 */
#include "actions/kylvpanemenuitem.h"

#include "actions/kyactionmenu.h"
#include "interface/kypane.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

struct KyLVPaneMenuItem::Private
{
    QPointer<KyPane> pane;
};

KyLVPaneMenuItem::KyLVPaneMenuItem(QTreeWidget* view, KyPane* pane)
    : KyLVCustomItem(view, PaneMenuType), d(std::make_unique<Private>())
{
    d->pane = pane;
    const QString paneName = pane ? pane->objectName() : QString();
    // The object name is itself the source text looked up, so a name without a translation shows
    // as it is.
    setText(0, QStringLiteral("%1 %2").arg(QCoreApplication::translate("KyLVPaneMenuItem", qPrintable(paneName)),
                                          QCoreApplication::translate("KyLVPaneMenuItem", "Tab Menu")));
}

KyLVPaneMenuItem::~KyLVPaneMenuItem() = default;

KyPane* KyLVPaneMenuItem::getPane() const
{
    return d->pane;
}

void KyLVPaneMenuItem::apply()
{
    if (KyActionMenu* menu = d->pane ? d->pane->getOptionsMenu() : nullptr) {
        menu->clear();
        applyChildrenInto(menu, "Unknown error occurred while building option menu in KyLVPaneMenuItem::apply()");
    }
    applyNext();
}
