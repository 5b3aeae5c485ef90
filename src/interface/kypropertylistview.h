#pragma once

#include "interface/kywidgetlistview.h"

#include <memory>

class KyProperty;
class KyPropertyGroup;
class KyPropertyGroupTree;
class KyWidgetGroup;

// A scrolling list of property editors in collapsible groups that follow the property groups'
// paths. Properties that share a label and an editor class in one group share one editor, which
// edits them together. Editors come from per-class pools and groups are recycled, so clearing
// and rebuilding the list makes no new widgets; both live as long as the view.
class KYCORE_EXPORT KyPropertyListView : public KyWidgetListView
{
    Q_OBJECT
public:
    explicit KyPropertyListView(QWidget* parent = nullptr, const char* name = nullptr);
    ~KyPropertyListView() override;

    // False when no editor could be made for the property.
    bool addProperty(KyProperty* prop);
    // The group's own properties, without its children; true when one was not skipped as hidden.
    bool addPropertyGroup(KyPropertyGroup* group, bool showHidden);
    // Every group of the tree; true when any group showed a property.
    bool addPropertyTree(KyPropertyGroupTree* tree, bool showHidden);
    // Hides and empties every editor and group for reuse; nothing is deleted.
    void clear() override;

    // Past this many editors of one class a pool makes no more.
    static constexpr int maxPoolEditors = 512;

private:
    bool addPropertyToGroup(KyProperty* prop, KyWidgetGroup* group);
    bool addPropertyGroupRecurse(KyPropertyGroup* group, bool showHidden);
    void resetLayout();

    struct Private;
    std::unique_ptr<Private> d;
};
