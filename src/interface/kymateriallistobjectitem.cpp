#include "interface/kymateriallistobjectitem.h"

KyMaterialListObjectItem::KyMaterialListObjectItem(QTreeWidget* list, const QString& label)
    : QTreeWidgetItem(list, QStringList(label), Type)
{
    // The narrow list clips long labels; the tip lets them be read whole.
    setToolTip(0, label);
}

KyMaterialListObjectItem::~KyMaterialListObjectItem() = default;

void KyMaterialListObjectItem::setSelected(bool s)
{
    bool all = s;
    for (int i = 0; all && i < childCount(); ++i)
        all = child(i)->isSelected();
    for (int i = 0; i < childCount(); ++i)
        child(i)->setSelected(!all);
    QTreeWidgetItem::setSelected(s);
}
