#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QTreeWidgetItem>

// An object's or a figure's row of the surfaces list, above its material rows. It names the node
// by label and keeps no pointer to it.
class KYCORE_EXPORT KyMaterialListObjectItem : public QTreeWidgetItem
{
public:
    enum : int { Type = 54244 };

    KyMaterialListObjectItem(QTreeWidget* list, const QString& label);
    ~KyMaterialListObjectItem() override;

    // Selecting the row selects all its material rows, or deselects them all when every one was
    // selected already; deselecting it selects them all. The toolkit's own selection does not
    // come through here: the list calls it for the rows a click picks.
    void setSelected(bool s);
};
