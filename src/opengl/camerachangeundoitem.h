#pragma once

#include "base/kycoreexport.h"
#include "base/kyundoitem.h"

#include <QtCore/QPointer>

class Ky3DViewport;
class KyCamera;

// The camera a view looked through before a change; undo and redo swap it with the current one.
class KYCORE_EXPORT CameraChangeUndoItem : public KyUndoItem
{
public:
    CameraChangeUndoItem(Ky3DViewport* viewport, KyCamera* previous);
    ~CameraChangeUndoItem() override;

    void undo() override;
    int size() const override;

private:
    QPointer<Ky3DViewport> m_viewport;
    QPointer<KyCamera> m_camera;
};
