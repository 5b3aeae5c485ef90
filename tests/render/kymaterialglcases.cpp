// Texture and material GL cases, one per run, for the tests to trace with apitrace: the
// application starts with its interface on the X server's Mesa, a frame is made current, and the
// case does its GL work. A glIsBuffer(4242) call goes with each "mark <name>" line it prints, so
// the test can cut the trace at the same places.
#include "kyapptestcore.h"
#include "kytestframe.h"

#include "base/kyapp.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cstdio>
#include <string>
#include <utility>

namespace {

using KyStyleRef = KyTSharedPointer<KyDrawStyle>;

void kyMark(KyFrame& frame, const char* what)
{
    frame.gl->glIsBuffer(4242);
    std::printf("mark %s\n", what);
}

// The image manager's texture of a small grey image written into the run's own folder.
KyTexture* kyMap(const QString& name)
{
    static QTemporaryDir folder;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(90, 90, 90));
    const QString path = folder.filePath(name);
    image.save(path, "PNG");
    return kyApp->getImageMgr()->getImage(path);
}

GLint kyBound(KyFrame& frame)
{
    GLint name = 0;
    frame.gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// A texture is made, bound, bound again, marked stale by a change of quality and bound once more.
int kyTextureCase(KyFrame& frame)
{
    kyOGL->setTextureQuality(KyOpenGL::OGLMed);
    kyMark(frame, "make");
    KyTSharedPointer<KyTexture> texture(kyMap(QStringLiteral("traced.png")));
    kyMark(frame, "bind");
    texture->setGLTexture();
    std::printf("name %d\n", kyBound(frame));
    kyMark(frame, "again");
    texture->setGLTexture();
    kyMark(frame, "quality");
    kyOGL->setTextureQuality(KyOpenGL::OGLLow);
    kyMark(frame, "rebind");
    texture->setGLTexture();
    std::printf("rebuilt %d\n", kyBound(frame));
    kyMark(frame, "end");
    return 0;
}

// Both maps on two units, on one unit, and a colour map in a shaded style; every map is built
// before the marks, so the marks hold only the material's own state.
int kyMaterialCase(KyFrame& frame)
{
    KyTexture* color = kyMap(QStringLiteral("color.png"));
    KyTexture* opacity = kyMap(QStringLiteral("opacity.png"));
    color->setGLTexture();
    std::printf("color %d\n", kyBound(frame));
    opacity->setGLTransparency();
    std::printf("alpha %d\n", kyBound(frame));
    frame.gl->glBindTexture(GL_TEXTURE_2D, 0);
    const KyStyleRef textured(new KyDrawStyle(KyDrawStyle::TEXTURED));
    const KyStyleRef smooth(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));

    KyTSharedPointer<KyDefaultMaterial> multi(new KyDefaultMaterial);
    multi->setColorMap(color);
    multi->setOpacityMap(opacity);
    // Without the extension's answer the material works on one unit.
    KyOpenGL* ogl = std::exchange(kyOGL, nullptr);
    KyTSharedPointer<KyDefaultMaterial> single(new KyDefaultMaterial);
    kyOGL = ogl;
    single->setColorMap(color);
    single->setOpacityMap(opacity);
    KyTSharedPointer<KyDefaultMaterial> shaded(new KyDefaultMaterial);
    shaded->setColorMap(color);

    struct Step
    {
        const char* set;
        const char* unset;
        const KyDefaultMaterial* material;
        const KyDrawStyle* style;
    };
    const Step steps[] = {
        {"multi set", "multi unset", multi, textured},
        {"single set", "single unset", single, textured},
        {"shaded set", "shaded unset", shaded, smooth},
    };
    for (const Step& step : steps) {
        kyMark(frame, step.set);
        step.material->setGL(*step.style);
        kyMark(frame, step.unset);
        step.material->unsetGL(*step.style);
    }
    kyMark(frame, "end");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string name = argc == 2 ? argv[1] : "";
    if (name != "texture" && name != "material") {
        std::fprintf(stderr, "usage: kymaterialglcases texture|material\n");
        return 64;
    }
    int result = 3;
    KyAppTestCore core({}, true, false);
    const bool ran = core.run([&] {
        KyFrame frame;
        if (!frame.ok) {
            result = 2;
            return;
        }
        result = name == "texture" ? kyTextureCase(frame) : kyMaterialCase(frame);
    });
    std::fflush(stdout);
    return ran ? result : 4;
}
