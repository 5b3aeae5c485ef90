/*
 * Shows a separator as a draggable row of dashes and on applying adds a new separator entry to the
 * current layout; it keeps no data, so only its position counts.
 */
#include "actions/kylvactivityseparatoritem.h"

#include "actions/kylvactivityitem.h"
#include "interface/kyactivityactionitem.h"
#include "interface/kypanelayout.h"

KyLVActivitySeparatorItem::KyLVActivitySeparatorItem(QTreeWidgetItem* parent)
    : KyLVCustomItem(parent, ActivitySeparatorType)
{
    setFlags(flags() | Qt::ItemIsDragEnabled);
    setText(0, QStringLiteral("----------"));
}

KyLVActivitySeparatorItem::~KyLVActivitySeparatorItem() = default;

void KyLVActivitySeparatorItem::apply()
{
    if (KyPaneLayout* layout = KyLVActivityItem::getCurrentLayout())
        layout->addActivityActionItem(new KyActivityActionItem(KyActivityActionItem::Separator));
    applyNext();
}
