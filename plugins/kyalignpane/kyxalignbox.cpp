/*
 * Fills the X list in the order of KyAlignOption, because the align pane works from the index
 * alone; the low side (-X) comes first.
 */
#include "kyxalignbox.h"

KyXalignBox::KyXalignBox(QWidget* parent)
    : QComboBox(parent)
{
    addItems({
        tr("No Change"),
        tr("Align : Lefts (-X)"),
        tr("Align : Centers"),
        tr("Align : Origins"),
        tr("Align : Rights (+X)"),
        tr("Stack : To Left (-X)"),
        tr("Stack : To Right (+X)"),
        tr("Distribute : Lefts (-X)"),
        tr("Distribute : Centers"),
        tr("Distribute : Origins"),
        tr("Distribute : Rights (+X)"),
    });
}

KyXalignBox::~KyXalignBox() = default;
