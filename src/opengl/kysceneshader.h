#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

class KyCamera;
class KyMaterial;

// The shading program of a draw style that shades the scene itself: materials tell it which of
// them is being drawn.
class KYCORE_EXPORT KySceneShader : public QObject
{
    Q_OBJECT
public:
    KySceneShader();
    ~KySceneShader() override;

    virtual void setCurrentMaterial(const KyMaterial* material);
    virtual void unsetCurrentMaterial();
    const KyMaterial* getCurrentMaterial() const { return m_material; }
    // Puts the shader to work for drawing through camera, and takes it off again; the base
    // class has no program and does nothing.
    virtual void setGL(const KyCamera* camera);
    virtual void unsetGL();

private:
    const KyMaterial* m_material = nullptr;
};
