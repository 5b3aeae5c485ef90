// The Poser importer's material blocks: finding the material a block sets, reading its colours,
// shininess, bump, reflection, transparency and maps, and loading each image once a parse.
#include "kypz3importer.h"

#include "kyparsefloat.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"

#include <QtGui/QColor>

#include <algorithm>

namespace {

// Poser colours are 0 to 1; a component past 1 stays at full strength.
QColor kyPz3Color(char** tokens)
{
    int components[3];
    // Token 0 is the keyword, so the components are tokens 1 to 3. They are scaled by 255, limited
    // and truncated: 0.5 gives 127, and 1.2 gives 306, cut to 255.
    for (int i = 0; i < 3; ++i)
        components[i] = int(std::clamp(parseWatchedFloat(tokens[i + 1], 255.0f), 0.0f, 255.0f));
    return QColor(components[0], components[1], components[2]);
}

// The image's name without folders ("\" or ":" separated) and extension: what the cache and the
// texture are called by.
QString kyPz3TextureName(const QString& path)
{
    // A colon counts only when there is no backslash, so the colon of a drive letter does not
    // split a path that has folders.
    qsizetype separator = path.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0)
        separator = path.lastIndexOf(QLatin1Char(':'));
    // A separator at position 0 does not count, and the path then stays whole.
    QString name = separator > 0 ? path.mid(separator + 1) : path;
    // The name ends at its first dot, so ":textures:skin.v2.jpg" gives "skin". A name that begins
    // with a dot is kept as it is.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

// Returns null when the node has no scene item. The material may be of another class than
// KyDefaultMaterial unless a pose is read, so callers have to check before they set anything.
KyTSharedPointer<KyMaterial> KyPZ3Importer::getMaterial(KyNode* node, const QString& name)
{
    KyPz3SceneItem* item = findSceneItem(node);
    if (!item)
        return nullptr;
    KyTSharedPointer<KyMaterial> material = item->findMaterial(name);
    // A pose changes materials of the scene's own kinds only through a copy it can set.
    if (material && !qobject_cast<KyDefaultMaterial*>(material.getPointer()) && m_isPoseFile)
        material = item->makeMaterialCopy(node, material);
    return material;
}

// Sets one property of m_material, which must have been chosen before. A faulty line is reported
// or logged and leaves the material as it is; the result is true all the same, so the rest of the
// block is still read.
bool KyPZ3Importer::readMaterial(char** tokens, int count)
{
    const char* keyword = tokens[0];
    const auto colorLine = [&](void (KyDefaultMaterial::*set)(const QColor&)) {
        if (!m_material) {
            qDebug("NULL material");
            return;
        }
        // Asks for the keyword and four values, though only the first three make the colour.
        if (count < 5) {
            reportError(tr("Insufficient material color values were specified"));
            return;
        }
        (m_material->*set)(kyPz3Color(tokens));
    };
    // True only if there is a material and a token 1, so the branches below may use both without
    // further checks.
    const auto valueLine = [&](const QString& missing) -> bool {
        if (!m_material) {
            qDebug("NULL m_material");
            return false;
        }
        if (count < 2) {
            reportError(missing);
            return false;
        }
        return true;
    };
    const auto mapLine = [&](void (KyDefaultMaterial::*set)(const KyTexture*)) {
        if (!valueLine(tr("No image file specified")))
            return;
        // NO_MAP clears the map. An image that cannot be loaded also comes back as null and has
        // the same effect.
        const QString path = KyTextCodec::decode(tokens[1]);
        (m_material->*set)(path == QLatin1String("NO_MAP") ? nullptr : loadTexture(path));
    };

    if (qstrcmp(keyword, "KdColor") == 0) {
        colorLine(&KyDefaultMaterial::setDiffuseColor);
    } else if (qstrcmp(keyword, "KaColor") == 0) {
        colorLine(&KyDefaultMaterial::setAmbientColor);
        // Repeats the checks of colorLine(), so the strength changes only when the colour was
        // really set.
        if (m_material && count >= 5)
            m_material->setAmbientStrength(0.15f);
    } else if (qstrcmp(keyword, "KsColor") == 0) {
        colorLine(&KyDefaultMaterial::setSpecularColor);
    } else if (qstrcmp(keyword, "ReflectionColor") == 0) {
        colorLine(&KyDefaultMaterial::setReflectionColor);
    } else if (qstrcmp(keyword, "NsExponent") == 0) {
        if (valueLine(tr("Insufficient m_material shininess exponent values were specified"))) {
            const float exponent = parseWatchedFloat(tokens[1]);
            // Small exponents give a high strength: 0 gives 1.0, 50 gives 0.75, and 100 or more
            // gives 0.5.
            m_material->setGlossinessStrength(exponent < 100.0f ? 0.5f + (100.0f - exponent) / 200.0f : 0.5f);
        }
    } else if (qstrcmp(keyword, "bumpStrength") == 0) {
        if (valueLine(tr("Insufficient bump strength values were specified"))) {
            m_material->setBumpStrength(parseWatchedFloat(tokens[1]));
            m_material->setBumpMax(0.01f);
            m_material->setBumpMin(-0.01f);
        }
    } else if (qstrcmp(keyword, "reflectionStrength") == 0) {
        // The value counts only if the material already has a reflection map, so a map set by the
        // same block has to come before this line. Without a map the strength is 0.
        if (valueLine(tr("Insufficient reflection strength values were specified")))
            m_material->setReflectionStrength(m_material->getReflectionMap() ? parseWatchedFloat(tokens[1]) : 0.0f);
    } else if (qstrcmp(keyword, "textureMap") == 0) {
        mapLine(&KyDefaultMaterial::setColorMap);
    } else if (qstrcmp(keyword, "bumpMap") == 0) {
        mapLine(&KyDefaultMaterial::setBumpMap);
    } else if (qstrcmp(keyword, "reflectionMap") == 0) {
        mapLine(&KyDefaultMaterial::setReflectionMap);
    } else if (qstrcmp(keyword, "transparencyMap") == 0) {
        mapLine(&KyDefaultMaterial::setOpacityMap);
    } else if (qstrcmp(keyword, "tMax") == 0) {
        // Transparency is turned into opacity: 0.25 gives 0.75, and anything above 1 gives 0.
        if (valueLine(tr("No transparency value specified")))
            m_material->setBaseOpacity(std::clamp(1.0f - parseWatchedFloat(tokens[1]), 0.0f, 1.0f));
    } else if (qstrcmp(keyword, "shaderTree") == 0) {
        // Shader trees are not read; the change of mode makes the parser pass over what follows.
        m_mode = Ignore;
    }
    return true;
}

// Returns null if the image is not found or not loaded. Failures are not remembered, so the next
// use of the same path searches again.
KyTexture* KyPZ3Importer::loadTexture(const QString& written)
{
    QString path = written;
    if (path.startsWith(QLatin1String("GetStringRes"))) {
        // Owns the characters that tokens[0] points to, so it must live until joinTokens() has
        // returned.
        const QByteArray token = path.toLatin1();
        char* tokens[1] = {const_cast<char*>(token.constData())};
        path = joinTokens(tokens, 0, 1);
    }
    // The name comes from the path as the file gives it, before a twin is looked for, so a
    // repeated map is found without searching the disk.
    const QString name = kyPz3TextureName(path);
    if (const KyTSharedPointer<KyTexture> cached = m_textures.value(name))
        return cached;

    // Poser's own bump and picture formats have readable twins beside them.
    QString located;
    bool found = false;
    const QString lower = path.toLower();
    // The ending is compared in lower case, but the path keeps its own spelling: "Skin.BUM" is
    // looked for as "Skin.jpg". For a pict the tif is tried before the jpg.
    if (lower.endsWith(QLatin1String("bum"))) {
        found = resolveTexturePath(path.left(path.size() - 3) + QLatin1String("jpg"), located, false);
    } else if (lower.endsWith(QLatin1String("pict"))) {
        const QString stem = path.left(path.size() - 4);
        found = resolveTexturePath(stem + QLatin1String("tif"), located, false)
                || resolveTexturePath(stem + QLatin1String("jpg"), located, false);
    }
    // The path as written is the last resort for the two Poser formats and the only try for all
    // others.
    if (!found)
        found = resolveTexturePath(path, located, true);
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    KyTexture* texture = found && images ? images->getImage(located) : nullptr;
    if (!texture)
        return nullptr;
    texture->setObjectName(name);
    // The map holds a shared reference, so the plain pointer returned stays valid after this call.
    m_textures.insert(name, KyTSharedPointer<KyTexture>(texture));
    return texture;
}
