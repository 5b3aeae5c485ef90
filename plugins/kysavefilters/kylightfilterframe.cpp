/*
 * Gives the scene preset page its light wording, object names and settings group, and the Shared
 * object that KyLightFilter also uses.
 */
#include "kylightfilterframe.h"

#include "kylightfilter.h"

KyLightFilterFrame::KyLightFilterFrame()
    : KyScenePresetFrame({QT_TR_NOOP("Save Light(s) Preset Options"), "LightFilterRange", "LightFilterData",
                          QT_TR_NOOP("All Lights"), QT_TR_NOOP("Selected Light(s)")},
                         KyLightFilter::getKind().group, KyLightFilter::getShared(), "KyLightFilterFrame")
{
}

KyLightFilterFrame::~KyLightFilterFrame() = default;
