/*
 * Configures the shared material preset page for shader presets, handing it the settings group and
 * selection object that KyShaderFilter::write reads.
 */
#include "kyshaderfilterframe.h"

#include "kyshaderfilter.h"

KyShaderFilterFrame::KyShaderFilterFrame(QWidget* parent)
    : KyMaterialPresetFrame({"KyShaderFilterFrame", tr("Shader Preset Options"), QStringLiteral("ShaderFilter"), QStringLiteral("ShaderFilterData"),
                             &KyShaderFilter::getSelection(), true},
                            parent)
{
}

KyShaderFilterFrame::~KyShaderFilterFrame() = default;
