#pragma once

#include "actions/kylvitemdrag.h"

class KyLVMenuItem;

// The drag of a menu entry, toolbar entry or toolbar row within its list, under "KavStudio/menuitem-ptr".
class KYCORE_EXPORT KyLVMenuItemDrag : public KyLVItemDrag
{
    Q_OBJECT
public:
    // A null row warns, and the drag is made all the same (with an empty payload).
    KyLVMenuItemDrag(const KyLVMenuItem* item, QWidget* dragSource);
    ~KyLVMenuItemDrag() override;

    static QString mimeType();
    // The row of the receiving list that the source names; null, with a warning, for a source
    // without the type or with a payload that no live row of that list answers.
    static KyLVMenuItem* decodeMenuItemPtr(const QMimeData* source, const QTreeWidget* receiver);
};
