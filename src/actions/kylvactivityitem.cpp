/*
 * Shows a layout as a row with two child rows, and on applying rebuilds the layout from them. The
 * rows below keep no pointer to the layout: apply() puts it in one shared slot, which they read
 * through getCurrentLayout(). A scope object fills the slot just around applyChildren().
 */
#include "actions/kylvactivityitem.h"

#include "actions/kylvactivityactionlistitem.h"
#include "actions/kylvactivitytoolbarlistitem.h"
#include "base/kytsharedpointer.h"
#include "interface/kypanelayout.h"
#include "interface/kypanemgr.h"

namespace {

KyTSharedPointer<KyPaneLayout>& kyLVCurrentLayout()
{
    static KyTSharedPointer<KyPaneLayout> layout;
    return layout;
}

// The current layout while its row applies, emptied again also when a row throws.
class KyLVCurrentLayoutScope
{
public:
    explicit KyLVCurrentLayoutScope(KyPaneLayout* layout) { kyLVCurrentLayout() = layout; }
    // Empties the slot instead of restoring an earlier layout, so a layout's row must not apply
    // inside another's.
    ~KyLVCurrentLayoutScope() { kyLVCurrentLayout() = nullptr; }
    KyLVCurrentLayoutScope(const KyLVCurrentLayoutScope&) = delete;
    KyLVCurrentLayoutScope& operator=(const KyLVCurrentLayoutScope&) = delete;
};

} // namespace

struct KyLVActivityItem::Private
{
    KyTSharedPointer<KyPaneLayout> layout;
};

KyLVActivityItem::KyLVActivityItem(KyPaneLayout* layout, QTreeWidget* view)
    : KyLVCustomItem(view, ActivityType), d(std::make_unique<Private>())
{
    d->layout = layout;
    setFlags(flags() | Qt::ItemIsDragEnabled | Qt::ItemIsEditable);
    if (layout)
        setText(0, layout->label());
    // Each new child goes first: "Actions" is made last to stand first.
    new KyLVActivityToolbarListItem(layout, this);
    new KyLVActivityActionListItem(layout, this);
}

KyLVActivityItem::~KyLVActivityItem() = default;

KyPaneLayout* KyLVActivityItem::getLayout() const
{
    return d->layout;
}

void KyLVActivityItem::apply()
{
    if (KyPaneLayout* layout = d->layout) {
        layout->setLabel(text(0));
        // The children append their entries, so the old ones must go first or a second apply would
        // double them.
        layout->removeAllActions();
        {
            KyLVCurrentLayoutScope current(layout);
            applyChildren();
        }
        // The layout is handed over once it is refilled, when no layout is current any more.
        if (KyPaneMgr* panes = getPaneMgr())
            panes->addLayout(layout);
    }
    applyNext();
}

KyPaneLayout* KyLVActivityItem::getCurrentLayout()
{
    return kyLVCurrentLayout();
}
