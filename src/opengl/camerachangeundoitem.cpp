/*
 * Swaps a view's camera with the remembered one, so the same call serves undo and redo by turns;
 * it does nothing once either of them is destroyed.
 */
#include "opengl/camerachangeundoitem.h"

#include "elements/kycamera.h"
#include "opengl/ky3dviewport.h"

CameraChangeUndoItem::CameraChangeUndoItem(Ky3DViewport* viewport, KyCamera* previous)
    : m_viewport(viewport), m_camera(previous)
{
}

CameraChangeUndoItem::~CameraChangeUndoItem() = default;

void CameraChangeUndoItem::undo()
{
    if (!m_viewport || !m_camera)
        return;
    KyCamera* current = m_viewport->getCamera();
    m_viewport->setCamera(m_camera.data());
    m_camera = current;
}

int CameraChangeUndoItem::size() const
{
    return 8;
}
