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
#include <cstdlib>
#include <utility>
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

// How many values a map statement's option takes: 1 to 3 numbers for the offsets and scales
// (-1 here), an exact count for the others; 0 for a token that is no option.
int kyMtlOptionValues(const char* option)
{
    static const std::pair<const char*, int> options[] = {
        {"-blendu", 1}, {"-blendv", 1}, {"-boost", 1}, {"-bm", 1},   {"-cc", 1}, {"-clamp", 1}, {"-imfchan", 1},
        {"-mm", 2},     {"-texres", 1}, {"-type", 1},  {"-o", -1},   {"-s", -1}, {"-t", -1}};
    for (const auto& [name, values] : options)
        if (qstricmp(option, name) == 0)
            return values;
    return 0;
}

bool kyMtlIsNumber(const char* token)
{
    char* end = nullptr;
    std::strtod(token, &end);
    return end != token && *end == '\0';
}

// The file a map statement names: the rest of its line after the statement and its options,
// blanks included, as common readers take it. The tokenizer cut the line at the first blank or
// tab after each token; that blank is put back, the rest of the line stands as it was.
QByteArray kyMtlMapFile(char** tokens, int count)
{
    int i = 1;
    // The last token is always the file's, whatever comes before it.
    while (i < count - 1 && tokens[i][0] == '-') {
        const int values = kyMtlOptionValues(tokens[i]);
        if (values == 0)
            break;
        ++i;
        if (values > 0) {
            i = std::min(i + values, count - 1);
            continue;
        }
        for (int taken = 0; taken < 3 && i < count - 1 && kyMtlIsNumber(tokens[i]); ++taken)
            ++i;
    }
    if (i >= count)
        return QByteArray();
    const char* const begin = tokens[i];
    const char* const end = tokens[count - 1] + std::strlen(tokens[count - 1]);
    QByteArray file(begin, end - begin);
    file.replace('\0', ' ');
    return file;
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
    if (KyTexture* texture = images->getImage(path.startsWith(QLatin1Char('/')) ? folder + path : folder + QLatin1Char('/') + path))
        return texture;
    // A map that is not there is reported as any missing texture is: the user may locate it.
    if (kyApp)
        kyApp->log(QStringLiteral("Could not find texture map : %1").arg(path));
    QString located;
    if (KyFileIO::userFindFile(path, located) && !located.isEmpty())
        return images->getImage(located);
    return nullptr;
}

unsigned int KyObjImporter::readMtl(KyShape* shape, const QString& filename)
{
    KyTextInputFile file(filename, false, true);
    if (!shape || !file.open())
        return KY_UNABLE_TO_OPEN_FILE;
    const QString folder = getFilePath(filename);
    // "Stop Asking" for a missing map holds for the rest of this library.
    resetUserFindFile();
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
            const auto map = [&](void (KyDefaultMaterial::*set)(const KyTexture*), const QByteArray& name) {
                if (KyTexture* texture = loadMapTexture(name.constData(), folder))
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
            // Options such as "-bm 0.5" may stand before the file name, which may hold blanks.
            if (std::strcmp(first, "map_Ka") == 0)
                map(&KyDefaultMaterial::setAmbientColorMap, kyMtlMapFile(tokens, count));
            else if (std::strcmp(first, "map_Kd") == 0)
                map(&KyDefaultMaterial::setColorMap, kyMtlMapFile(tokens, count));
            else if (std::strcmp(first, "map_Ks") == 0)
                map(&KyDefaultMaterial::setSpecularColorMap, kyMtlMapFile(tokens, count));
            else if (qstricmp(first, "map_bump") == 0)
                map(&KyDefaultMaterial::setBumpMap, kyMtlMapFile(tokens, count));
            else if (qstricmp(first, "map_d") == 0)
                map(&KyDefaultMaterial::setOpacityMap, kyMtlMapFile(tokens, count));
            else if (std::strcmp(first, "map_refl") == 0)
                map(&KyDefaultMaterial::setReflectionMap, kyMtlMapFile(tokens, count));
        }
    } catch (...) {
        file.close();
        return KY_UNHANDLED_EXCEPTION;
    }
    file.close();
    return 0;
}
