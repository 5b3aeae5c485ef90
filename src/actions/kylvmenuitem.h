#pragma once

#include "actions/kylvcustomitem.h"

#include <QtCore/QLine>
#include <QtCore/QRect>

// An entry of the menu or toolbar list (and a toolbar row), which the user moves by dragging: a
// row dropped on another is placed before or after it by these rules.
class KYCORE_EXPORT KyLVMenuItem : public KyLVCustomItem
{
public:
    ~KyLVMenuItem() override;

    // Under the target's parent, just before the target; nothing for a top-level target.
    virtual void placeBefore(KyLVCustomItem* target);
    // First into an open or empty sub-menu (or the main menu) that has a row below it, else just
    // after the target under its parent; nothing for a top-level target.
    virtual void placeAfter(KyLVCustomItem* target);

    // The drop indicator of a row: one line along the top (position 1) or the bottom (2) of its
    // focus rectangle, or none (0, the focus rectangle itself is drawn).
    static QLine dropIndicator(const QRect& focus, int position);

    // The row shown just below item in its view (children of open rows count); null at the end.
    static QTreeWidgetItem* rowBelow(const QTreeWidgetItem* item);

protected:
    KyLVMenuItem(QTreeWidget* view, int type);
    KyLVMenuItem(QTreeWidgetItem* parent, int type);
};
