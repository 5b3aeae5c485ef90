#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QFrame>

#include <memory>

Q_MOC_INCLUDE("opengl/ky3dviewport.h")
Q_MOC_INCLUDE("opengl/kyview.h")
Q_MOC_INCLUDE("opengl/kyviewportmgr.h")

class Ky3DViewport;
class KyView;
class KyViewportMgr;

// One of the places the viewport manager arranges: a frame around one view of the scene.
class KYCORE_EXPORT KyViewport : public QFrame
{
    Q_OBJECT
public:
    KyViewport(KyViewportMgr* mgr, const QString& name);
    ~KyViewport() override;

public slots:
    Ky3DViewport* get3DViewport() const;
    // Shows view in the 3D view's place; the view shown before is deleted later. Null brings the
    // 3D view back.
    void setView(KyView* view);
    KyViewportMgr* getManager() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
