#include "opengl/kyogldefaultshader.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

KyOGLDefaultShader::KyOGLDefaultShader() = default;

KyOGLDefaultShader::~KyOGLDefaultShader() = default;

void KyOGLDefaultShader::setSTLocations(int sLocation, int tLocation)
{
    m_sLocation = sLocation;
    m_tLocation = tLocation;
}

void KyOGLDefaultShader::setSTVectors(const float (&s)[3], const float (&t)[3]) const
{
    if (m_sLocation < 0 || m_tLocation < 0)
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    auto* gl = context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
    if (!gl)
        return;
    gl->glVertexAttrib3fv(GLuint(m_sLocation), s);
    gl->glVertexAttrib3fv(GLuint(m_tLocation), t);
}

void KyOGLDefaultShader::setShadowMap(int textureUnit, int size)
{
    m_shadowUnit = textureUnit;
    m_shadowSize = size;
}

void KyOGLDefaultShader::clearShadowMap()
{
    m_shadowUnit = -1;
    m_shadowSize = 0;
}
