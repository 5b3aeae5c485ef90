/*
 * Wraps a KyNodeListView in a dialog: the constructor fills it, opens or closes its branches,
 * selects the starting node and sets the size. getNode() reads the list's live selection, so it
 * must be called while the dialog still exists.
 */
#include "interface/kynodedlg.h"

#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"
#include "interface/kynodelistview.h"

#include <QtWidgets/QTreeWidgetItemIterator>

#include <new>

struct KyNodeDlg::Private
{
    KyNodeListView* list = nullptr;
};

KyNodeDlg::KyNodeDlg(QWidget* parent, KyNode* node, const char* className, bool expandAll)
    : KyBasicDialog(parent, "KyNodeDlg")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    d->list = new (std::nothrow) KyNodeListView(this, "NodeList", className);
    if (!d->list)
        throw QStringLiteral("Out of Memory");
    for (QTreeWidgetItemIterator it(d->list); *it; ++it)
        (*it)->setExpanded(expandAll);
    // The selected row stays inside its branch as opened or closed above: the view would open
    // its parents when it is first shown.
    d->list->setAutoScroll(false);
    d->list->setSelectedNode(node);
    d->list->setAutoScroll(true);
    addWidget(d->list, 0);
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(d->list);
    const QSize hint = minimumSizeHint();
    // The size hint counts only where it exceeds 300 x 400: a hint of 250 x 450 gives 300 x 450.
    resize(qMax(hint.width(), 300), qMax(hint.height(), 400));
}

KyNodeDlg::~KyNodeDlg()
{
    // Frees only the pointer holder; the list is a child widget and goes with the dialog.
    delete d;
}

KyNode* KyNodeDlg::getNode() const
{
    return d->list->getSelectedNode();
}
