/*
 * Fills the Z list in the order of KyAlignOption; as on Y, the high side (+Z) comes first, so an
 * inserted entry would shift the meanings.
 */
#include "kyzalignbox.h"

KyZalignBox::KyZalignBox(QWidget* parent)
    : QComboBox(parent)
{
    addItems({
        tr("No Change"),
        tr("Align : Fronts (+Z)"),
        tr("Align : Centers"),
        tr("Align : Origins"),
        tr("Align : Backs (-Z)"),
        tr("Stack : In Front (+Z)"),
        tr("Stack : Behind (-Z)"),
        tr("Distribute : Fronts (+Z)"),
        tr("Distribute : Centers"),
        tr("Distribute : Origins"),
        tr("Distribute : Backs (-Z)"),
    });
}

KyZalignBox::~KyZalignBox() = default;
