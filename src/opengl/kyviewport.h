#pragma once

#include "base/kycoreexport.h"

#include <QtWidgets/QFrame>

#include <memory>

Q_MOC_INCLUDE("opengl/ky3dviewport.h")
Q_MOC_INCLUDE("opengl/kyviewportmgr.h")

class Ky3DViewport;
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
    KyViewportMgr* getManager() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
