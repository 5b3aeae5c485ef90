/*
 * Builds the entry rows from a layout's list, and on applying lets them append themselves to the
 * current layout in the order they now stand, so that moving a row moves its entry.
 */
#include "actions/kylvactivityactionlistitem.h"

#include "actions/kylvactivityactionitem.h"
#include "actions/kylvactivitycustomactionitem.h"
#include "actions/kylvactivityseparatoritem.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kypanelayout.h"

#include <QtCore/QCoreApplication>

KyLVActivityActionListItem::KyLVActivityActionListItem(const KyPaneLayout* layout, QTreeWidgetItem* parent)
    : KyLVCustomItem(parent, ActivityActionListType)
{
    setText(0, QCoreApplication::translate("KyLVActivityActionListItem", "Actions"));
    if (!layout)
        return;
    // Last to first, as each new row goes first.
    const QList<KyActivityActionItem*> entries = layout->activityActionItemListIterator();
    // Entries A, B, C are made as C, B, A; each goes to index 0 and pushes the others down, which
    // leaves A, B, C.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const KyActivityActionItem* entry = entries.at(i);
        switch (entry->type()) {
        case KyActivityActionItem::Action:
            new KyLVActivityActionItem(entry->getAction(), this);
            break;
        case KyActivityActionItem::CustomAction:
            new KyLVActivityCustomActionItem(entry->getAction(), this);
            break;
        // Types other than the two above are shown, and so applied, as separators.
        default:
            new KyLVActivitySeparatorItem(this);
            break;
        }
    }
}

KyLVActivityActionListItem::~KyLVActivityActionListItem() = default;

void KyLVActivityActionListItem::apply()
{
    applyChildren();
    applyNext();
}
