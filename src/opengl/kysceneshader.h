#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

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

private:
    const KyMaterial* m_material = nullptr;
};
