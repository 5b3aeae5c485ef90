/*
 * Sets up the shared material page with the MaterialsFilter settings group and the filter's static
 * selection, listing surfaces whether or not they are selected.
 */
#include "kymaterialsfilterframe.h"

#include "kymaterialsfilter.h"

KyMaterialsFilterFrame::KyMaterialsFilterFrame(QWidget* parent)
    : KyMaterialPresetFrame({"KyMaterialsFilterFrame", tr("Materials Preset Options"), QStringLiteral("MaterialsFilter"), QStringLiteral("MaterialFilterData"),
                             &KyMaterialsFilter::getSelection(), false},
                            parent)
{
}

KyMaterialsFilterFrame::~KyMaterialsFilterFrame() = default;
