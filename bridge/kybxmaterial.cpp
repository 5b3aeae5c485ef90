/*
 * Presents a surface material to the host. Name, diffuse colour and base opacity come from any
 * KyMaterial, while maps, specular, reflection, glossiness and bump strength need a
 * KyDefaultMaterial, which the constructor looks for once. Without one, those getters return 0 or
 * null or leave the array unchanged.
 */
#include "kybxmaterial.h"

#include "kybxnode.h"

#include "render/kydefaultmaterial.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include <QtGui/QColor>

namespace {

// Keeps the map's file name in the adapter's own text, so that it outlives the call.
const unsigned short* kyBxMapFile(const KyTexture* map, QString& kept)
{
    // Null means that there is no map; a map with an empty file name still gives a pointer, to an
    // empty text.
    if (!map)
        return nullptr;
    kept = map->getFilename();
    return KyBxNode::utf16(kept);
}

} // namespace

// The cast gives null for any other material class, and m_default is tested before each use for
// that reason.
KyBxMaterial::KyBxMaterial(KyMaterial* material)
    : m_material(material), m_default(qobject_cast<KyDefaultMaterial*>(material))
{
}

IKyBxMaterial* KyBxMaterial::make(KyShape* shape, int index)
{
    if (!shape || index < 0 || index >= shape->getNumMaterials())
        return nullptr;
    // A slot inside the list may itself be empty, so the material is tested before an adapter is
    // built around it.
    KyMaterial* material = shape->getMaterial(index);
    return material ? kyBxMake<KyBxMaterial>(material) : nullptr;
}

bool KyBxMaterial::isSame(IKyBxMaterial* other)
{
    // Two adapters are the same when they wrap the same material, even if they are separate
    // objects. The cast is unchecked, so other must be a KyBxMaterial.
    return other && static_cast<KyBxMaterial*>(other)->m_material == m_material;
}

const char* KyBxMaterial::getName()
{
    return kyBxGuard<const char*>(nullptr, [this]() {
        m_name = m_material->getName().toLocal8Bit();
        return m_name.constData();
    });
}

const unsigned short* KyBxMaterial::getColorMapFile()
{
    return kyBxGuard<const unsigned short*>(nullptr, [this]() {
        return m_default ? kyBxMapFile(m_default->getColorMap(), m_colorMapFile) : nullptr;
    });
}

void KyBxMaterial::getDiffuseColor(float rgb[3])
{
    // Read through the base class, so this works without a default material.
    kyBxGuardVoid([&]() { KyBxNode::color(m_material->getDiffuseColor(), rgb); });
}

bool KyBxMaterial::hasSpecular()
{
    // Tells whether the material's class has a specular colour at all; a black one still gives
    // true.
    return m_default != nullptr;
}

void KyBxMaterial::getSpecularColor(float rgb[3])
{
    kyBxGuardVoid([&]() {
        if (m_default)
            KyBxNode::color(m_default->getSpecularColor(), rgb);
    });
}

bool KyBxMaterial::hasReflection()
{
    // The same class test as hasSpecular, so a reflection strength of 0 still gives true.
    return m_default != nullptr;
}

void KyBxMaterial::getReflectionColor(float rgb[3])
{
    kyBxGuardVoid([&]() {
        if (m_default)
            KyBxNode::color(m_default->getReflectionColor(), rgb);
    });
}

int KyBxMaterial::getReflectionStrength()
{
    // Truncated toward zero: a strength below one is 0.
    return kyBxGuard(0, [this]() { return m_default ? int(m_default->getReflectionStrength()) : 0; });
}

bool KyBxMaterial::hasGlossiness()
{
    return m_default != nullptr;
}

float KyBxMaterial::getGlossiness()
{
    return kyBxGuard(0.0f, [this]() { return m_default ? float(m_default->getGlossinessStrength()) : 0.0f; });
}

const unsigned short* KyBxMaterial::getBumpMapFile()
{
    return kyBxGuard<const unsigned short*>(nullptr, [this]() {
        return m_default ? kyBxMapFile(m_default->getBumpMap(), m_bumpMapFile) : nullptr;
    });
}

float KyBxMaterial::getBumpStrength()
{
    return kyBxGuard(0.0f, [this]() { return m_default ? float(m_default->getBumpStrength()) : 0.0f; });
}

const unsigned short* KyBxMaterial::getOpacityMapFile()
{
    return kyBxGuard<const unsigned short*>(nullptr, [this]() {
        // Each map has its own text member, so a pointer from getColorMapFile stays good after
        // this call.
        return m_default ? kyBxMapFile(m_default->getOpacityMap(), m_opacityMapFile) : nullptr;
    });
}

float KyBxMaterial::getBaseOpacity()
{
    return kyBxGuard(0.0f, [this]() { return float(m_material->getBaseOpacity()); });
}
