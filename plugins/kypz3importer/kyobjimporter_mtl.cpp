// The material library of an OBJ file: properties of the materials its faces use.
#include "kyobjimporter.h"

#include "kyparsefloat.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "fileio/kytextinputfile.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include <QtGui/QColor>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// Components are clamped to 0 ... 1 first: a value above 1 would not fit the 8 bits.
int kyMtlComponent(const char* token)
{
    const float value = std::clamp(parseFloat(token), 0.0f, 1.0f);
    return int(value * 255.0f);
}

QColor kyMtlColor(char** tokens)
{
    return QColor(kyMtlComponent(tokens[1]), kyMtlComponent(tokens[2]), kyMtlComponent(tokens[3]));
}

} // namespace

KyTexture* KyObjImporter::loadMapTexture(const char* name, const QString& folder)
{
    KyImageMgr* images = kyApp ? kyApp->getImageMgr() : nullptr;
    if (!images || !name || !*name)
        return nullptr;
    QString path = QString::fromLocal8Bit(name);
    path.replace(QLatin1Char(':'), QLatin1Char('/'));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (KyTexture* texture = images->getImage(path))
        return texture;
    return images->getImage(path.startsWith(QLatin1Char('/')) ? folder + path : folder + QLatin1Char('/') + path);
}

unsigned int KyObjImporter::readMtl(KyShape* shape, const QString& filename)
{
    KyTextInputFile file(filename, false, true);
    if (!shape || !file.open())
        return KY_UNABLE_TO_OPEN_FILE;
    const QString folder = getFilePath(filename);
    if (kyApp)
        kyApp->statusLine(tr("Reading %1").arg(filename.mid(filename.lastIndexOf(QLatin1Char('/')) + 1)), true);
    KyDefaultMaterial* material = nullptr;
    char* tokens[KyTextInputFile::maxTokens];
    int count = 0;
    try {
        while (!file.atEnd()) {
            file.getLine(tokens, count);
            if (count == 0)
                continue;
            const char* first = tokens[0];
            if (std::strcmp(first, "newmtl") == 0) {
                if (count >= 2)
                    material = qobject_cast<KyDefaultMaterial*>(shape->findMaterial(QString::fromLocal8Bit(tokens[1])));
                continue;
            }
            if (!material)
                continue;
            // A map is set only when its image is found; otherwise it stays as it was.
            const auto map = [&](void (KyDefaultMaterial::*set)(const KyTexture*), const char* name) {
                if (KyTexture* texture = loadMapTexture(name, folder))
                    (material->*set)(texture);
            };
            switch (first[0]) {
            case 'K':
                if (first[1] == 'a' && count == 4)
                    material->setAmbientColor(kyMtlColor(tokens));
                else if (first[1] == 'd' && count == 4)
                    material->setDiffuseColor(kyMtlColor(tokens));
                else if (first[1] == 's' && count == 4)
                    material->setSpecularColor(kyMtlColor(tokens));
                else if (first[1] == 'm' && count == 2)
                    material->setBumpStrength(parseFloat(tokens[1]));
                continue;
            case 'N':
                if (first[1] == 'i' && count == 2)
                    material->setIndexOfRefraction(parseFloat(tokens[1]));
                else if (first[1] == 's' && count == 2)
                    material->setGlossinessStrength(parseFloat(tokens[1]));
                continue;
            case 'd':
                if (count == 2)
                    material->setBaseOpacity(parseFloat(tokens[1]));
                continue;
            case 'T':
                if (first[1] == 'r' && count == 2)
                    material->setBaseOpacity(parseFloat(tokens[1]));
                continue;
            default:
                break;
            }
            if (count < 2)
                continue;
            if (std::strcmp(first, "map_Ka") == 0)
                map(&KyDefaultMaterial::setAmbientColorMap, tokens[1]);
            else if (std::strcmp(first, "map_Kd") == 0)
                map(&KyDefaultMaterial::setColorMap, tokens[1]);
            else if (std::strcmp(first, "map_Ks") == 0)
                map(&KyDefaultMaterial::setSpecularColorMap, tokens[1]);
            else if (qstricmp(first, "map_bump") == 0)
                // Options such as "-bm 0.5" may stand before the file name, which comes last.
                map(&KyDefaultMaterial::setBumpMap, count == 2 ? tokens[1] : tokens[count - 1]);
            else if (qstricmp(first, "map_d") == 0)
                map(&KyDefaultMaterial::setOpacityMap, tokens[1]);
            else if (std::strcmp(first, "map_refl") == 0)
                map(&KyDefaultMaterial::setReflectionMap, tokens[1]);
        }
    } catch (...) {
        file.close();
        return KY_UNHANDLED_EXCEPTION;
    }
    file.close();
    return 0;
}
