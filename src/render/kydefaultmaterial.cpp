#include "render/kydefaultmaterial.h"

#include "base/kyundostack.h"
#include "opengl/kydrawstyle.h"
#include "properties/kycolorproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kytexture.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

struct KyDefaultMaterial::Private
{
    // Among the material's properties, deleted with it.
    KyColorProperty* diffuse = nullptr;
    KyColorProperty* ambient = nullptr;
};

namespace {

KyColorProperty* kyMaterialColor(const char* name, const QString& label, const QColor& value)
{
    auto* prop = kyPropertyNew<KyColorProperty>(QString::fromLatin1(name), true, false, value);
    prop->setLabel(label);
    prop->setIsMappable(true);
    return prop;
}

bool kyMaterialTextured(const KyDrawStyle& style)
{
    return style.shadeStyle() == KyDrawStyle::TEXTURED || style.shadeStyle() == KyDrawStyle::WIRE_TEXTURED;
}

} // namespace

KyDefaultMaterial::KyDefaultMaterial() : d(kyPropertyNew<Private>())
{
    // Making the material is no change of the scene, so its properties record nothing.
    if (kyUndoStack)
        kyUndoStack->lock();
    d->diffuse = kyMaterialColor("Diffuse Color", tr("Diffuse Color"), Qt::white);
    d->ambient = kyMaterialColor("Ambient Color", tr("Ambient Color"), Qt::black);
    addPropertyToList(d->diffuse);
    addPropertyToList(d->ambient);
    if (kyUndoStack)
        kyUndoStack->unlock();
    for (KyColorProperty* prop : {d->diffuse, d->ambient}) {
        connect(prop, &KyProperty::currentValueChanged, this, &KyMaterial::settingsChanged);
        connect(prop, &KyNumericProperty::mapChanged, this, &KyMaterial::settingsChanged);
    }
}

KyDefaultMaterial::~KyDefaultMaterial() = default;

QColor KyDefaultMaterial::getDiffuseColor() const
{
    return d->diffuse->getColorValue();
}

int KyDefaultMaterial::getNumUVMaps() const
{
    return (d->diffuse->isMapped() ? 1 : 0) + (d->ambient->isMapped() ? 1 : 0);
}

void KyDefaultMaterial::getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const
{
    for (const KyColorProperty* prop : {d->diffuse, d->ambient}) {
        if (KyTexture* map = prop->getMapValue())
            maps.append(map);
    }
}

void KyDefaultMaterial::setColorMap(const KyTexture* map)
{
    d->diffuse->setMap(map);
}

void KyDefaultMaterial::setAmbientColorMap(const KyTexture* map)
{
    d->ambient->setMap(map);
}

KyTexture* KyDefaultMaterial::getColorMap() const
{
    return d->diffuse->getMapValue();
}

KyTexture* KyDefaultMaterial::getAmbientColorMap() const
{
    return d->ambient->getMapValue();
}

KyColorProperty* KyDefaultMaterial::getDiffuseColorControl() const
{
    return d->diffuse;
}

KyColorProperty* KyDefaultMaterial::getAmbientColorControl() const
{
    return d->ambient;
}

void KyDefaultMaterial::setGLMat(const KyDrawStyle& style) const
{
    KyMaterial::setGLMat(style);
    const KyTexture* map = kyMaterialTextured(style) ? getColorMap() : nullptr;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!map || !context)
        return;
    context->functions()->glEnable(GL_TEXTURE_2D);
    map->setGLTexture();
}

void KyDefaultMaterial::unsetGLMat(const KyDrawStyle& style) const
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context && kyMaterialTextured(style) && getColorMap())
        context->functions()->glDisable(GL_TEXTURE_2D);
    KyMaterial::unsetGLMat(style);
}
