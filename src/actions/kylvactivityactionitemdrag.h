#pragma once

#include "actions/kylvitemdrag.h"

class KyLVCustomItem;

// The drag of an activity-bar entry (action, custom action or separator) within the activity list, under "KavStudio/activityactionitem-ptr".
class KYCORE_EXPORT KyLVActivityActionItemDrag : public KyLVItemDrag
{
    Q_OBJECT
public:
    // A null row warns, and the drag is made all the same (with an empty payload).
    KyLVActivityActionItemDrag(const KyLVCustomItem* item, QWidget* dragSource);
    ~KyLVActivityActionItemDrag() override;

    static QString mimeType();
    // The row of the receiving list that the source names; null, with a warning, for a source
    // without the type or with a payload that no live row of that list answers.
    static KyLVCustomItem* decodeMenuItemPtr(const QMimeData* source, const QTreeWidget* receiver);
};
