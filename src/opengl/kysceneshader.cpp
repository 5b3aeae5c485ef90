#include "opengl/kysceneshader.h"

KySceneShader::KySceneShader() = default;

KySceneShader::~KySceneShader() = default;

void KySceneShader::setCurrentMaterial(const KyMaterial* material)
{
    m_material = material;
}

void KySceneShader::unsetCurrentMaterial()
{
    m_material = nullptr;
}

void KySceneShader::setGL(const KyCamera*)
{
}

void KySceneShader::unsetGL()
{
}
