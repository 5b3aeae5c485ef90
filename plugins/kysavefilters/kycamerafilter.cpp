/*
 * Supplies the camera side of the scene preset filter: the names used in the generated script, the
 * state shared with the options page, and the cameras to save. Without a scene it reports no
 * cameras.
 */
#include "kycamerafilter.h"

#include "kycamerafilterframe.h"

#include "content/kyoutofmemory.h"
#include "elements/kycamera.h"
#include "elements/kyscene.h"

#include <new>

// Both getters are static, so they can be called here before this object's own part is
// constructed.
KyCameraFilter::KyCameraFilter() : KyScenePresetFilter(tr("Camera(s) Preset..."), getKind(), getShared())
{
}

KyCameraFilter::~KyCameraFilter() = default;

KyScenePresetFilter::Shared& KyCameraFilter::getShared()
{
    static Shared shared;
    return shared;
}

const KyScenePresetFilter::Kind& KyCameraFilter::getKind()
{
    // The script names must match the camera library text, which declares m_aCameras,
    // m_aNewCameras and buildCamera; a rename has to be made in both places.
    static const Kind kind{"CameraFilter", "Camera Preset", "camerafilterfunctions", "camerafilterfunctions2",
                           "m_aCameras", "m_aNewCameras", "c", "createCamera", "buildCamera", "nCamera",
                           "m_aNewCameras[ nCamera ][ 1 ]",
                           "print( \"\\\"\" + m_aNewCameras[ nCamera ][ 1 ] + \"\\\" is an unknown type.\" );",
                           "The following types are not available:", {QStringLiteral("KyBasicCamera")}};
    return kind;
}

KyFileIOFrame* KyCameraFilter::getOptionsFrame() const
{
    // Set anew on each call, before the page is made, so the page starts from the current
    // selection.
    getShared().itemsSelected = kyScene && kyScene->getNumSelectedCameras() >= 1;
    return kyMadeOrThrow(new (std::nothrow) KyCameraFilterFrame);
}

int KyCameraFilter::sceneCount() const
{
    return kyScene ? kyScene->getNumCameras() : 0;
}

QList<KyElement*> KyCameraFilter::sceneItems(bool all) const
{
    QList<KyElement*> items;
    if (!kyScene)
        return items;
    for (auto it = all ? kyScene->cameraListIterator() : kyScene->selectedCameraListIterator(); it.hasNext();)
        items << it.next();
    return items;
}

QString KyCameraFilter::emptySceneText() const
{
    return tr("No cameras in the scene to save.");
}
