/*
 * Picks one of three shared lighting programs to suit the light being drawn. setLight tests the
 * light's class and stores the matching program, and shader hands it out until the next setLight,
 * so the light must be set before the program is fetched. The programs sit in file-level pointers,
 * so what setLight gives the spot program is seen by every style instance.
 */
#include "opengl/kydefaultstyle.h"

#include "opengl/kyogldistantlightshader.h"
#include "opengl/kyoglpointlightshader.h"
#include "opengl/kyoglspotlightshader.h"

#include "elements/kypointlight.h"
#include "elements/kyspotlight.h"

#include <new>

namespace {

// Made once, never deleted: a program belongs to the contexts that share it, not to a style.
template <typename T>
T* kySharedShader(T*& shader)
{
    // The parameter is a reference to the file-level pointer, so the new program is stored there
    // and the next call finds it.
    if (!shader) {
        shader = new (std::nothrow) T;
        if (!shader)
            throw QString(QStringLiteral("Out of Memory"));
    }
    return shader;
}

KyOGLSpotLightShader* kySpotShader = nullptr;
KyOGLPointLightShader* kyPointShader = nullptr;
KyOGLDistantLightShader* kyDistantShader = nullptr;

} // namespace

KyDefaultStyle::KyDefaultStyle() : KyDrawStyle(DEFAULT_SHADED)
{
}

KyDefaultStyle::~KyDefaultStyle() = default;

KyOGLSpotLightShader* KyDefaultStyle::spotLightShader()
{
    return kySharedShader(kySpotShader);
}

KyOGLPointLightShader* KyDefaultStyle::pointLightShader()
{
    return kySharedShader(kyPointShader);
}

KyOGLDistantLightShader* KyDefaultStyle::distantLightShader()
{
    return kySharedShader(kyDistantShader);
}

bool KyDefaultStyle::shadersValid() const
{
    // All three objects are created before the first test, even if && then skips the later ones.
    KyOGLSpotLightShader* spot = spotLightShader();
    KyOGLPointLightShader* point = pointLightShader();
    KyOGLDistantLightShader* distant = distantLightShader();
    return spot->isValid() && point->isValid() && distant->isValid();
}

void KyDefaultStyle::setLight(KyLight* light)
{
    if (!light) {
        qWarning("NULL light pointer passed to KyDefaultStyle::setLight()");
        // The program of the previous light stays selected.
        return;
    }
    if (auto* spot = qobject_cast<KySpotLight*>(light)) {
        KyOGLSpotLightShader* shader = spotLightShader();
        shader->setLight(spot);
        m_shader = shader;
    } else if (qobject_cast<KyPointLight*>(light)) {
        m_shader = pointLightShader();
    } else {
        // Takes every light that is neither a spot nor a point light, whatever its class.
        m_shader = distantLightShader();
    }
}

KySceneShader* KyDefaultStyle::shader() const
{
    return m_shader;
}
