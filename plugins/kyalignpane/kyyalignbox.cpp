/*
 * Fills the Y list in the order of KyAlignOption; the high side (+Y) comes first here, unlike on
 * X, and kySide() allows for that.
 */
#include "kyyalignbox.h"

KyYalignBox::KyYalignBox(QWidget* parent)
    : QComboBox(parent)
{
    addItems({
        tr("No Change"),
        tr("Align : Tops (+Y)"),
        tr("Align : Centers"),
        tr("Align : Origins"),
        tr("Align : Bottoms (-Y)"),
        tr("Stack : Above (+Y)"),
        tr("Stack : Below (-Y)"),
        tr("Distribute : Tops (+Y)"),
        tr("Distribute : Centers"),
        tr("Distribute : Origins"),
        tr("Distribute : Bottoms (-Y)"),
    });
}

KyYalignBox::~KyYalignBox() = default;
