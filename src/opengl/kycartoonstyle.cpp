/*
 * Offers the cartoon program as a viewport style. Instances hold no shader of their own: shader
 * and isEnabled both go through cartoonShader, which makes the one shared object on the first call
 * and throws a QString if the allocation fails.
 */
#include "opengl/kycartoonstyle.h"

#include "opengl/kycartoonshader.h"

#include <new>

namespace {

// Made once, never deleted: the program belongs to the contexts that share it.
KyCartoonShader* kyCartoonShared = nullptr;

} // namespace

KyCartoonStyle::KyCartoonStyle() : KyUserDrawStyle(DEFAULT_SHADED)
{
}

KyCartoonStyle::~KyCartoonStyle() = default;

KyCartoonShader* KyCartoonStyle::cartoonShader()
{
    if (!kyCartoonShared) {
        kyCartoonShared = new (std::nothrow) KyCartoonShader;
        if (!kyCartoonShared)
            throw QString(QStringLiteral("Out of Memory"));
    }
    return kyCartoonShared;
}

KySceneShader* KyCartoonStyle::shader() const
{
    return cartoonShader();
}

QPixmap KyCartoonStyle::getPixmap() const
{
    return customPixmap(24);
}

QString KyCartoonStyle::getDescription() const
{
    return tr("Cartoon Shaded");
}

bool KyCartoonStyle::isEnabled() const
{
    // Merely asking whether the style is available already creates the shared shader.
    KyCartoonShader* shader = cartoonShader();
    return shader && shader->isValid();
}
