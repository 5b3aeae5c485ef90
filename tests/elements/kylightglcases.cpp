// The light and scene drawing cases, one per run, for the tests to trace with apitrace: each
// draws into a frame buffer object of its own context on the X server's Mesa and prints what it
// did, one fact a line. Nodes mark their draws with glPointSize(pass + 0.5 * transparency pass),
// which nothing else calls.
#include "kyapptestcore.h"

#include "base/kyapp.h"
#include "elements/kydistantlight.h"
#include "elements/kyogllightmanager.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "opengl/kydrawstyle.h"
#include "properties/kyenumproperty.h"

#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFramebufferObject>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

// The functions are looked up for whichever context is current at the call, so main makes its
// context current before it runs a case.
QOpenGLFunctions_2_1* kyGL()
{
    return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(QOpenGLContext::currentContext());
}

class KyMarkerNode : public KyNode
{
public:
    void draw(const KyDrawStyle& style) override
    {
        // Pass 1 is marked 1.0, or 1.5 when the style draws the non-opaque parts alone, so the two
        // stay apart in a trace.
        kyGL()->glPointSize(float(style.pass()) + (style.transMode() == KyDrawStyle::NON_OPAQUE_ONLY ? 0.5f : 0.0f));
    }
};

int kyHiddenLine()
{
    kyScene->addNode(new KyMarkerNode);
    kyScene->addNode(new KyDistantLight);
    KyDrawStyle style(KyDrawStyle::HIDDEN_LINE);
    kyScene->draw(style);
    std::printf("drawn %d\n", style.pass());
    return 0;
}

int kySmooth()
{
    kyScene->addNode(new KyMarkerNode);
    kyScene->addNode(new KyDistantLight);
    kyScene->addNode(new KySpotLight);
    KyDrawStyle style(KyDrawStyle::SMOOTH_SHADED);
    kyScene->draw(style);
    std::printf("drawn %d\n", style.pass());
    return 0;
}

int kyShadowBind()
{
    kyScene->addNode(new KyMarkerNode);
    auto* light = new KySpotLight;
    light->getShadowTypeControl()->setValue(KyLight::DeepShadowMap);
    kyScene->addNode(light);
    int size = 0;
    // size starts at 0 and is filled through the pointer. The shadow is unset again before the
    // light itself is set below.
    light->setGLShadow(0, 1, &size);
    light->unsetGLShadow();
    KyDrawStyle quality(KyDrawStyle::SMOOTH_SHADED);
    quality.setRenderQuality(true);
    // The sizes 7 and 8 come from here and not from a node: they bracket setGLLight, so the calls
    // between them in the trace are those that setting the light made.
    kyGL()->glPointSize(7.0f);
    light->setGLLight(quality, 0, 1, true);
    kyGL()->glPointSize(8.0f);
    light->unsetGLLight(quality);
    std::printf("map %d\n", size);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::map<std::string, std::function<int()>> cases = {
        {"hiddenline", kyHiddenLine}, {"smooth", kySmooth}, {"shadowbind", kyShadowBind}};
    // argc is tested first, since argv[1] is null without an argument. The exit codes tell the
    // failures apart: 64 for a wrong call, 5 when the application core does not start, 2 when no
    // context could be made current.
    if (argc != 2 || !cases.count(argv[1])) {
        std::fprintf(stderr, "usage: kylightglcases hiddenline|smooth|shadowbind\n");
        return 64;
    }
    const std::string name = argv[1];
    KyAppTestCore core;
    if (!core.init())
        return 5;
    QSurfaceFormat format;
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(&surface))
        return 2;
    // The block ends the life of the frame buffer object, and the scene is cleared inside it,
    // while the context is still current; GL objects can be deleted only then.
    int result = 3;
    {
        QOpenGLFramebufferObject target(600, 400, QOpenGLFramebufferObject::Depth);
        target.bind();
        kyGL()->glViewport(0, 0, 600, 400);
        KyOGLLightManager::instance().reset();
        result = cases.at(name)();
        std::fflush(stdout);
        kyScene->clear();
    }
    context.doneCurrent();
    return result;
}
