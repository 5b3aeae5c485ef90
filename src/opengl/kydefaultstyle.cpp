#include "opengl/kydefaultstyle.h"

#include "elements/kylight.h"
#include "opengl/kyogldefaultshader.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLShaderProgram>

namespace {

// The default materials' vertex and fragment programs. They come with the material shaders;
// until then there is nothing to compile and the style is not valid.
const char* const kyDefaultVertexText = "";
const char* const kyDefaultFragmentText = "";

bool kyDefaultProgramsBuild()
{
    if (!QOpenGLContext::currentContext() || !*kyDefaultVertexText || !*kyDefaultFragmentText)
        return false;
    QOpenGLShaderProgram program;
    return program.addShaderFromSourceCode(QOpenGLShader::Vertex, kyDefaultVertexText) &&
           program.addShaderFromSourceCode(QOpenGLShader::Fragment, kyDefaultFragmentText) && program.link();
}

} // namespace

KyDefaultStyle::KyDefaultStyle() : KyDrawStyle(DEFAULT_SHADED), m_shader(std::make_unique<KyOGLDefaultShader>())
{
    m_valid = kyDefaultProgramsBuild();
}

KyDefaultStyle::~KyDefaultStyle() = default;

bool KyDefaultStyle::shadersValid() const
{
    return m_valid;
}

void KyDefaultStyle::setLight(KyLight* light)
{
    m_light = light;
}

KyLight* KyDefaultStyle::getLight() const
{
    return m_light;
}

KySceneShader* KyDefaultStyle::shader() const
{
    return m_shader.get();
}
