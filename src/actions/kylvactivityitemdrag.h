#pragma once

#include "actions/kylvitemdrag.h"

class KyLVActivityItem;

// The drag of a layout's row within the activity list, under "KavStudio/activityitem-ptr".
class KYCORE_EXPORT KyLVActivityItemDrag : public KyLVItemDrag
{
    Q_OBJECT
public:
    // A null row warns, and the drag is made all the same (with an empty payload).
    KyLVActivityItemDrag(const KyLVActivityItem* item, QWidget* dragSource);
    ~KyLVActivityItemDrag() override;

    static QString mimeType();
    // The row of the receiving list that the source names; null, with a warning, for a source
    // without the type or with a payload that no live row of that list answers.
    static KyLVActivityItem* decodeMenuItemPtr(const QMimeData* source, const QTreeWidget* receiver);
};
