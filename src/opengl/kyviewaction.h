#pragma once

#include "base/kycoreexport.h"

#include <memory>

class KyCamera;

// One mouse navigation of a camera, from the press to the release. Every move sets the camera
// from the state recorded at the press, so that moving back to the press position gives the
// starting camera exactly and small steps never drift. A scene camera's navigation is one undo
// step; the viewports' own view cameras are never recorded.
class KYCORE_EXPORT KyViewAction
{
public:
    enum ActionType {
        Orbit = 0,
        Rotate = 1,
        Bank = 2,
        Pan = 3,
        Dolly = 4,
        DollyZoom = 5,
        FocalZoom = 6,
    };

    KyViewAction(KyCamera* camera, ActionType type);
    // Ends the camera's edit and, for a scene camera, accepts the undo step.
    ~KyViewAction();
    KyViewAction(const KyViewAction&) = delete;
    KyViewAction& operator=(const KyViewAction&) = delete;

    // dx and dy: the pointer's total offset since the press, in screen pixels, x right, y down.
    void doMove(int dx, int dy);
    // Orbit and rotate do nothing to an orthographic camera.
    bool isActive() const;
    ActionType getType() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
