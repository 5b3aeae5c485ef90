/*
 * Sets up the common preset page with camera texts and setting names, and with the group and
 * shared state of the filter.
 */
#include "kycamerafilterframe.h"

#include "kycamerafilter.h"

KyCameraFilterFrame::KyCameraFilterFrame()
    : KyScenePresetFrame({QT_TR_NOOP("Save Camera(s) Preset Options"), "CameraFilterRange", "CameraFilterData",
                          QT_TR_NOOP("All Cameras"), QT_TR_NOOP("Selected Camera(s)")},
                         KyCameraFilter::getKind().group, KyCameraFilter::getShared(), "KyCameraFilterFrame")
{
}

KyCameraFilterFrame::~KyCameraFilterFrame() = default;
