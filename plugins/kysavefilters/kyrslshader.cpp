/*
 * Binds the properties of a material or light to the parameter names of a renderer shader, and
 * issues the shader call when the owner is rendered. A definition script or direct calls fill the
 * list of bindings, which needs an owner first, because the properties themselves live on the
 * owner. At render time setShader checks the pass, gathers the bindings' tokens in the shared
 * KyTokenBuffer, lets an optional render-time script add more, and then makes the call that fits
 * the shader type. The renderer pointer is set just for that stretch, and the attribute and token
 * setters do nothing outside it. Saving writes the bindings in list order, and loading rebuilds
 * them first and attaches their properties by index through setPointer.
 */
#include "kyrslshader.h"

#include "kygeneralparam.h"
#include "kymappableparam.h"
#include "kymapparam.h"
#include "kyrslshaderscriptcontext.h"
#include "kyscriptsfolder.h"
#include "kyshadersupportscript.h"
#include "kyundolock.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyfloatcolor.h"
#include "base/kymatrix4.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"
#include "base/kymatrix3.h"
#include "elements/kyelement.h"
#include "elements/kylight.h"
#include "elements/kyscene.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kynumericexpressionengine.h"
#include "properties/kynumericproperty.h"
#include "properties/kyproperty.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "render/kyrendersettings.h"
#include "render/kytokenbuffer.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <vector>

namespace {

// These numbers are part of the file format: save writes them, and loadSection and setPointer
// switch on them. A changed number would send the sections of existing files to the base class
// instead.
enum : short {
    kyBindingsSection = 34,
    kyShaderTypeSection = 35,
    kyShaderFileSection = 37,
    kyDefinitionFileSection = 38,
    kyRenderTimeFileSection = 39,
    kyActiveInShadowSection = 40,
    kyOnlyInShadowSection = 41,
    kyOwnerSection = 42,
};

// The smallest a saved binding can be: its kind, one string length and its pointer.
constexpr qint64 kyMinBindingBytes = 1 + 4 + 4;

// The type tag decides the static_cast, so a new kind of parameter needs its own case here;
// otherwise it would be treated as a map parameter. The result is null for a loaded binding whose
// property has not been attached.
KyProperty* kyBoundProperty(const KyShaderParam& p)
{
    switch (p.getType()) {
    case KyShaderParam::General:
        return static_cast<const KyGeneralParam&>(p).getProperty();
    case KyShaderParam::Mappable:
        return static_cast<const KyMappableParam&>(p).getProperty();
    default:
        return static_cast<const KyMapParam&>(p).getProperty();
    }
}

// The binding's own token (general and mappable) or map token (map).
QString kyOwnToken(const KyShaderParam& p)
{
    switch (p.getType()) {
    case KyShaderParam::General:
        return static_cast<const KyGeneralParam&>(p).getToken();
    case KyShaderParam::Mappable:
        return static_cast<const KyMappableParam&>(p).getToken();
    default:
        return static_cast<const KyMapParam&>(p).getMapToken();
    }
}

// A general binding has no map token and gives an empty string.
QString kyMapToken(const KyShaderParam& p)
{
    switch (p.getType()) {
    case KyShaderParam::Mappable:
        return static_cast<const KyMappableParam&>(p).getMapToken();
    case KyShaderParam::Map:
        return static_cast<const KyMapParam&>(p).getMapToken();
    default:
        return QString();
    }
}

} // namespace

struct KyRSLShader::Private
{
    // QPointer turns null when the element is destroyed, so the methods that need an owner test it
    // each time rather than rely on setOwner having been called.
    QPointer<KyElement> owner;
    int shaderType = None;
    QString shaderFile;
    QString definitionFile;
    QString renderTimeFile;
    bool activeInShadowPass = false;
    bool onlyInShadowPass = false;
    // The order matters: a binding's index is its pointer id in a saved file, and
    // findPropertyByToken lets later bindings override earlier ones.
    std::vector<std::unique_ptr<KyShaderParam>> params;
    // Set during setShader and null at other times; the attribute and token setters use it as
    // their switch.
    KyRenderer* renderer = nullptr;
    // loadSection returns nothing, so an error in the bindings section waits here until finishLoad
    // reports it.
    unsigned int sectionError = 0;
};

KyRSLShader::KyRSLShader()
    : KyBase(nullptr, "rslshader"), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
}

KyRSLShader::~KyRSLShader() = default;

// A refused owner leaves the former one in place. The class is tested by name, so subclasses of
// the two are accepted as well.
void KyRSLShader::setOwner(KyElement* owner)
{
    if (!owner) {
        qWarning("NULL pointer passed to KyRSLShader::setOwner()");
        return;
    }
    if (!owner->inherits("KyShaderMaterial") && !owner->inherits("KyShaderLight")) {
        qWarning("Invalid type passed to KyRSLShader::setOwner()");
        return;
    }
    d->owner = owner;
}

KyElement* KyRSLShader::getOwner() const
{
    return d->owner;
}

int KyRSLShader::getNumBindings() const
{
    return int(d->params.size());
}

const KyShaderParam* KyRSLShader::getBinding(int index) const
{
    return index >= 0 && index < getNumBindings() ? d->params[size_t(index)].get() : nullptr;
}

// The range test takes None and Imager as the two ends of the enum, so a new type has to go
// between them. loadSection relies on the same ends.
bool KyRSLShader::setShaderType(KyRSLShader::ShaderType shaderType)
{
    const int type = int(shaderType);
    if (type < None || type > Imager) {
        qWarning("Invalid shader type passed to KyRSLShader::setShaderType()");
        return false;
    }
    d->shaderType = type;
    return true;
}

KyRSLShader::ShaderType KyRSLShader::getShaderType() const
{
    return ShaderType(d->shaderType);
}

// The name is stored before the search, so false means that no compiled shader was found, not that
// the name was refused. For a shader "wood" and an extension "abc" the search tries wood.abc in
// the shaders folder, then "wood.abc" as a path of its own.
bool KyRSLShader::setShaderFile(const QString& shaderFile)
{
    if (shaderFile.isEmpty()) {
        qWarning("Empty shader file name passed to KyRSLShader::setShaderFile()");
        return false;
    }
    d->shaderFile = shaderFile;
    KyRenderer* renderer = kyApp && kyApp->getRenderMgr() ? kyApp->getRenderMgr()->getActiveRenderer() : nullptr;
    // Without a renderer there is no compiled form to look for.
    if (!renderer) {
        setName(KyFileIO::getBaseFileName(shaderFile));
        return false;
    }
    const QString extension = renderer->getShaderExtension();
    // One arg() call with all three strings replaces the placeholders in a single step, so a
    // percent sign followed by a digit in a folder name is not taken for a placeholder.
    QString path = QStringLiteral("%1/%2.%3").arg(kyApp->getShadersPath(), shaderFile, extension);
    bool found = QFileInfo::exists(path);
    if (!found) {
        path = QStringLiteral("%1.%2").arg(shaderFile, extension);
        found = QFileInfo::exists(path);
    }
    // When neither file exists, path holds the second form, so the shader still gets a name.
    setName(KyFileIO::getBaseFileName(path));
    return found;
}

QString KyRSLShader::getShaderFile() const
{
    return d->shaderFile;
}

// The script adds bindings to this shader, and addBinding refuses them without an owner, hence the
// owner check before the script runs. Loading a scene restores the file name and the bindings
// without running the script, and a shader loaded with a definition refuses a new one here.
bool KyRSLShader::setDefinitionFile(const QString& definitionFile)
{
    if (definitionFile.isEmpty()) {
        qWarning("Empty definition file name passed to KyRSLShader::setDefinitionFile(), shader object can not be "
                 "defined!");
        return false;
    }
    if (!d->definitionFile.isEmpty()) {
        qWarning("Shader object already has definition in KyRSLShader::setDefinitionFile(), shader object can not be "
                 "redefined!");
        return false;
    }
    if (!d->owner) {
        qWarning("Shader object has no owner. An owner must be specified prior to calling "
                 "KyRSLShader::setDefinitionFile()!");
        return false;
    }
    bool ok = false;
    {
        // Declared before the script, the lock outlives it: the script object is destroyed first,
        // and the lock is released at the end of this block.
        const KyUndoLock lock;
        KyShaderSupportScript script(this, QStringLiteral("Shader"));
        const QString path = kyScriptInScriptsFolder(definitionFile);
        if (path.isEmpty()) {
            qWarning("Could not fild file for Shader Definition: %s", qUtf8Printable(definitionFile));
        } else if (!script.loadFromFile(path)) {
            qWarning("Error loading definition file in KyRSLShader::setDefinitionFile().");
        } else if (!script.execute()) {
            qWarning("Error executing definition file in KyRSLShader::setDefinitionFile().");
        } else {
            ok = true;
        }
    }
    // Defined once for good, also when the script failed.
    d->definitionFile = definitionFile;
    return ok;
}

QString KyRSLShader::getDefinitionFile() const
{
    return d->definitionFile;
}

// Checks that the name leads to a file in the scripts folder, but does not read or compile it; a
// script with errors is first noticed in setShader. A refused name leaves the former one in place.
bool KyRSLShader::setRenderTimeFile(const QString& renderTimeFile)
{
    if (renderTimeFile.isEmpty()) {
        qWarning("Empty render time file name passed to KyRSLShader::setRenderTimeFile()");
        return false;
    }
    if (kyScriptInScriptsFolder(renderTimeFile).isEmpty()) {
        qWarning("Could not fild file for Render-Time Script: %s", qUtf8Printable(renderTimeFile));
        return false;
    }
    d->renderTimeFile = renderTimeFile;
    return true;
}

QString KyRSLShader::getRenderTimeFile() const
{
    return d->renderTimeFile;
}

void KyRSLShader::setActiveInShadowPass(bool yesNo)
{
    d->activeInShadowPass = yesNo;
}

void KyRSLShader::setOnlyInShadowPass(bool yesNo)
{
    d->onlyInShadowPass = yesNo;
}

// Being limited to shadow passes implies being active in them, so onlyInShadowPass alone is enough
// for true here.
bool KyRSLShader::isActiveInShadowPass() const
{
    return d->activeInShadowPass || d->onlyInShadowPass;
}

bool KyRSLShader::isOnlyInShadowPass() const
{
    return d->onlyInShadowPass;
}

bool KyRSLShader::addShaderProperty(KyProperty* prop, const QString& token)
{
    return addBinding(GeneralBinding, prop, token, QString());
}

bool KyRSLShader::addMappableProperty(KyNumericProperty* prop, const QString& token, const QString& mapToken)
{
    return addBinding(MappableBinding, prop, token, mapToken);
}

bool KyRSLShader::addMapProperty(KyNumericProperty* prop, const QString& mapToken)
{
    return addBinding(MapBinding, prop, QString(), mapToken);
}

// The shared path of the three public add methods. The checks run before anything changes, so a
// refused call leaves both the owner and the bindings as they were. The property is put on the
// owner first and bound second.
bool KyRSLShader::addBinding(BindingKind kind, KyProperty* prop, const QString& token, const QString& mapToken)
{
    // Indexed by kind, so the order must follow the values of BindingKind.
    static const char* const slotNames[] = {"addShaderProperty()", "addMappableProperty()", "addMapProperty()"};
    const char* slot = slotNames[kind];
    if (!prop) {
        qWarning("NULL property passed to KyRSLShader::%s", slot);
        return false;
    }
    const bool emptyName = kind == GeneralBinding ? token.isEmpty()
                           : kind == MappableBinding ? token.isEmpty() || mapToken.isEmpty()
                                                     : mapToken.isEmpty();
    if (emptyName) {
        qWarning("Empty parameter name passed to KyRSLShader::%s", slot);
        return false;
    }
    if (!d->owner) {
        if (kind == MapBinding)
            qWarning("RSLShader object has no owner. An owner must be specified prior to adding properties via "
                     "KyRSLShader::addMapProperty()!");
        else
            qWarning("Shader object has no owner. An owner must be specified prior to adding properties via "
                     "KyRSLShader::%s!",
                     slot);
        return false;
    }
    KyProperty* bound = prop;
    if (KyProperty* existing = d->owner->findProperty(prop->objectName())) {
        // Shaders of one owner share a property of one name.
        if (qstrcmp(existing->metaObject()->className(), prop->metaObject()->className()) != 0) {
            qWarning("%s", qUtf8Printable(QStringLiteral("A property named \"%1\" already exists as a %2, for the "
                                                         "element \"%3\"; KyRSLShader::%4")
                                              .arg(prop->objectName(),
                                                   QString::fromLatin1(existing->metaObject()->className()),
                                                   d->owner->objectName(), QString::fromLatin1(slot))));
            return false;
        }
        // From here the binding refers to the owner's property, not to the one passed in. A later
        // lookup or removal by the passed pointer finds nothing; the name or the token still
        // works.
        bound = existing;
    } else if (const unsigned int code = d->owner->addProperty(prop)) {
        qWarning("%s", qUtf8Printable(
                           QStringLiteral("An error occured in KyRSLShader::%1; %2").arg(QString::fromLatin1(slot), getErrorMessage(code))));
        return false;
    }
    std::unique_ptr<KyShaderParam> param;
    // Null for a property that is not numeric, which is why the general binding below is made from
    // bound instead.
    auto* numeric = qobject_cast<KyNumericProperty*>(bound);
    if (kind == GeneralBinding)
        param.reset(new (std::nothrow) KyGeneralParam(bound, token));
    else if (kind == MappableBinding)
        param.reset(new (std::nothrow) KyMappableParam(numeric, token, mapToken));
    else
        param.reset(new (std::nothrow) KyMapParam(numeric, mapToken));
    if (!param)
        throw QStringLiteral("Out of Memory");
    d->params.push_back(std::move(param));
    if (kind == GeneralBinding) {
        emit propertyAdded(bound);
        emit propertyListChanged();
    }
    return true;
}

// Takes out the first binding of the property and leaves any others; the property itself stays on
// the owner. The loop has to end right after erase, which invalidates its iterator, and the
// signals come after the erase, so their receivers see the shortened list.
bool KyRSLShader::removeProperty(KyProperty* prop)
{
    if (!prop) {
        qWarning("NULL property passed to KyRSLShader::removeProperty()");
        return false;
    }
    for (auto it = d->params.begin(); it != d->params.end(); ++it) {
        if (kyBoundProperty(**it) == prop) {
            d->params.erase(it);
            emit propertyRemoved(prop);
            emit propertyListChanged();
            return true;
        }
    }
    return false;
}

bool KyRSLShader::removeProperty(const QString& name)
{
    if (name.isEmpty()) {
        qWarning("Empty string passed to KyRSLShader::removeProperty()");
        return false;
    }
    for (const auto& p : d->params) {
        KyProperty* prop = kyBoundProperty(*p);
        // Returning at once is required: the call erases from the vector that this loop walks.
        if (prop && prop->objectName() == name)
            return removeProperty(prop);
    }
    return false;
}

// Counts bindings, so a property bound under two tokens counts twice.
int KyRSLShader::getNumProperties() const
{
    return getNumBindings();
}

KyProperty* KyRSLShader::findProperty(const QString& name) const
{
    for (const auto& p : d->params) {
        KyProperty* prop = kyBoundProperty(*p);
        // The property is null in a binding whose pointer was not restored on loading, so it is
        // tested before its name is read.
        if (prop && prop->objectName() == name)
            return prop;
    }
    return nullptr;
}

KyProperty* KyRSLShader::findPropertyByToken(const QString& token) const
{
    // The last binding of the token wins.
    KyProperty* found = nullptr;
    for (const auto& p : d->params) {
        // A general binding is compared by its token, a map binding by its map token and a
        // mappable one by both. With a general binding "Kd" to one property, followed by a
        // mappable binding "Ks" with map token "Kd" to another, a search for "Kd" gives the second
        // property.
        const bool matches = (p->getType() != KyShaderParam::Map && kyOwnToken(*p) == token) ||
                             (p->getType() != KyShaderParam::General && kyMapToken(*p) == token);
        if (matches)
            found = kyBoundProperty(*p);
    }
    return found;
}

// The first binding of the property answers. For a map binding, which has no token of its own, the
// result is its map token.
QString KyRSLShader::findTokenByProperty(KyProperty* prop) const
{
    for (const auto& p : d->params) {
        if (kyBoundProperty(*p) == prop)
            return kyOwnToken(*p);
    }
    return QString();
}

// The first binding of the property answers here too, so if that one is general the result is
// empty, even when a later binding has a map token.
QString KyRSLShader::findMapTokenByProperty(KyNumericProperty* prop) const
{
    if (!prop || !prop->isMappable())
        return QString();
    for (const auto& p : d->params) {
        if (kyBoundProperty(*p) == prop)
            return kyMapToken(*p);
    }
    return QString();
}

// Sends one token with its value through the renderer's open-ended argument list. The value is
// passed by address, and the typed null pointer marks the end of the list. The two byte arrays are
// named variables because the call takes pointers into them, which must stay valid until it
// returns.
void KyRSLShader::attribute(const QString& attrib, const QString& token, const void* value) const
{
    if (!d->renderer)
        return;
    QByteArray name = attrib.toLocal8Bit();
    QByteArray tokenText = token.toLocal8Bit();
    d->renderer->KiAttribute(name.data(), tokenText.data(), const_cast<void*>(value), static_cast<char*>(nullptr));
}

void KyRSLShader::setFloatAttrib(const QString& attrib, const QString& token, float val)
{
    attribute(attrib, token, &val);
}

void KyRSLShader::setIntegerAttrib(const QString& attrib, const QString& token, int val)
{
    attribute(attrib, token, &val);
}

void KyRSLShader::setColorAttrib(const QString& attrib, const QString& token, float r, float g, float b)
{
    setColorAttrib(attrib, token, r, g, b, false);
}

// With isFloat the three numbers go out unchanged. Otherwise they are channels from 0 to 255 as
// QColor takes them, cut to whole numbers first, so 127.9 counts as 127, and KyFloatColor converts
// them. The overload without the flag takes this second way.
void KyRSLShader::setColorAttrib(const QString& attrib, const QString& token, float r, float g, float b, bool isFloat)
{
    float rgb[3] = {r, g, b};
    if (!isFloat) {
        const KyFloatColor c{QColor(int(r), int(g), int(b))};
        for (int i = 0; i < 3; ++i)
            rgb[i] = c[i];
    }
    attribute(attrib, token, rgb);
}

void KyRSLShader::setStringAttrib(const QString& attrib, const QString& token, const QString& val)
{
    const QByteArray text = val.toLocal8Bit();
    // A string value is passed as the address of a char pointer, one level deeper than the
    // numbers, so both the pointer and the text have to live until the call is over.
    const char* pointer = text.constData();
    attribute(attrib, token, &pointer);
}

void KyRSLShader::setPointAttrib(const QString& attrib, const QString& token, const KyVec3& vec)
{
    const float xyz[3] = {vec.x, vec.y, vec.z};
    attribute(attrib, token, xyz);
}

void KyRSLShader::setVectorAttrib(const QString& attrib, const QString& token, const KyVec3& vec)
{
    setPointAttrib(attrib, token, vec);
}

void KyRSLShader::setNormalAttrib(const QString& attrib, const QString& token, const KyVec3& vec)
{
    setPointAttrib(attrib, token, vec);
}

void KyRSLShader::setMatrixAttrib(const QString& attrib, const QString& token, const KyMatrix4& mtx)
{
    float values[16];
    mtx.value(values);
    attribute(attrib, token, values);
}

// Tokens collect in KyTokenBuffer, which is not tied to this object; setShader empties it before
// each shader. The renderer test keeps a call made outside setShader from leaving a token there.
void KyRSLShader::setFloatToken(const QString& token, float val)
{
    if (d->renderer)
        KyTokenBuffer::addFloatToken(token.toLocal8Bit().constData(), val);
}

// Goes out as a float token, which holds whole numbers exactly up to 16777216.
void KyRSLShader::setIntegerToken(const QString& token, int val)
{
    setFloatToken(token, float(val));
}

void KyRSLShader::setColorToken(const QString& token, const QColor& val)
{
    if (d->renderer)
        KyTokenBuffer::addColorToken(token.toLocal8Bit().constData(), val);
}

void KyRSLShader::setStringToken(const QString& token, const QString& val)
{
    if (d->renderer)
        KyTokenBuffer::addStringToken(token.toLocal8Bit().constData(), val.toLocal8Bit().constData());
}

void KyRSLShader::setPointToken(const QString& token, const KyVec3& vec)
{
    if (d->renderer)
        KyTokenBuffer::addPointToken(token.toLocal8Bit().constData(), vec);
}

void KyRSLShader::setVectorToken(const QString& token, const KyVec3& vec)
{
    if (d->renderer)
        KyTokenBuffer::addVectorToken(token.toLocal8Bit().constData(), vec);
}

void KyRSLShader::setNormalToken(const QString& token, const KyVec3& vec)
{
    if (d->renderer)
        KyTokenBuffer::addNormalToken(token.toLocal8Bit().constData(), vec);
}

void KyRSLShader::setMatrixToken(const QString& token, const KyMatrix4& mtx)
{
    if (d->renderer)
        KyTokenBuffer::addMatrixToken(token.toLocal8Bit().constData(), mtx);
}

// For a material the pass decides: with both flags off it takes part in normal passes, with
// activeInShadowPass in both kinds, with onlyInShadowPass in shadow passes alone. For a light that
// is on, its shadow type takes the place of the pass: with both flags off the shader runs if the
// type is 0, with activeInShadowPass in either case, with onlyInShadowPass if the type is not 0.
bool KyRSLShader::passesGate(const KyRenderSettings& settings) const
{
    KyElement* owner = d->owner;
    if (!owner)
        return false;
    if (owner->inherits("KyMaterial")) {
        if (settings.isShadowPass())
            return isActiveInShadowPass();
        return !isOnlyInShadowPass();
    }
    if (auto* light = qobject_cast<KyLight*>(owner)) {
        // A light's shaders follow the light's own shadow type, not the pass.
        if (!light->isOn())
            return false;
        const bool casts = light->getShadowType() != 0;
        if (!isActiveInShadowPass() && casts)
            return false;
        if (isOnlyInShadowPass() && !casts)
            return false;
        return true;
    }
    // setPointer accepts any KyElement as a loaded owner, so an owner that is neither material nor
    // light can arrive here; its shader is not run.
    return false;
}

// The order matters. The token list is emptied first, since it may still hold another shader's
// tokens. The renderer is set before the script runs, because the script's setters do nothing
// without it. The call comes last, when all the tokens are in. With no render engine the bindings
// and the script still run, but no call is made.
void KyRSLShader::setShader(const KyRenderSettings& settings)
{
    if (!passesGate(settings))
        return;
    KyTokenBuffer::resetTokenList();
    d->renderer = settings.renderEngine();
    for (const auto& p : d->params)
        p->addRendererTokens();
    if (!d->renderTimeFile.isEmpty())
        runRenderTimeScript(settings);
    if (d->renderer)
        emitShaderCall();
    // Shuts the attribute and token setters again until the next setShader.
    d->renderer = nullptr;
}

namespace {

// What the render-time scripts of one render pass share: an engine of their own, made for the
// pass, and each file compiled once into a function of the shader and the time, kept under the
// name the shaders give with the global name of the function (empty when the file would not
// compile). A file changed since it was compiled is looked for and compiled again, so a pass that
// happens to get the last one's settings object runs no stale code.
struct KyRenderTimeFunction
{
    QString name;
    QString path;
    QDateTime modified;
    qint64 size = -1;
};

struct KyRenderTimeScripts
{
    // Used for comparison only and not dereferenced, so it does no harm once the settings object
    // is gone.
    const KyRenderSettings* pass = nullptr;
    std::unique_ptr<KyNumericExpressionEngine> engine;
    QHash<QString, KyRenderTimeFunction> functions;
    // Counts on across passes, so a file compiled again within a pass gets a new global name
    // instead of replacing the older function.
    int compiled = 0;
};

// One set serves all shaders, and it is rebuilt when a different settings object comes in. The
// function names exist only inside their engine, so the table is cleared together with it.
KyRenderTimeScripts& kyRenderTimeScripts(const KyRenderSettings& settings)
{
    static KyRenderTimeScripts scripts;
    if (scripts.pass != &settings || !scripts.engine) {
        scripts.pass = &settings;
        scripts.engine = KyNumericExpressionEngine::createUnshared();
        scripts.functions.clear();
    }
    return scripts;
}

} // namespace

// Finds or compiles the function for the file, then calls it with this shader and the scene time.
// A file that cannot be found or opened ends the method before the table is changed, so the next
// shader that uses it tries again.
void KyRSLShader::runRenderTimeScript(const KyRenderSettings& settings)
{
    KyRenderTimeScripts& scripts = kyRenderTimeScripts(settings);
    QString error;
    auto found = scripts.functions.constFind(d->renderTimeFile);
    // A name is looked for in the scripts folder again only when its file changed.
    const bool current = found != scripts.functions.constEnd() && [&found] {
        const QFileInfo info(found->path);
        return found->modified == info.lastModified() && found->size == info.size();
    }();
    if (!current) {
        const QString path = kyScriptInScriptsFolder(d->renderTimeFile);
        if (path.isEmpty()) {
            qWarning("Invalid render time file name passed to KyRSLShader::setShader().");
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Error loading render time file in KyRSLShader::setShader().");
            return;
        }
        const QFileInfo info(path);
        // The file comes with the scene: it runs in an engine that knows nothing of the
        // application, under a time limit, compiled once; each shader's run then only calls it.
        QString name = QStringLiteral("kyRenderTimeScript%1").arg(scripts.compiled++);
        QJSValue ignored;
        // The function body keeps the script's var declarations local to one run. The line break
        // before the closing brace stops a line comment at the end of the file from swallowing it.
        // Passing both strings to a single arg() call leaves any "%1" in the script text
        // untouched.
        if (!scripts.engine->evaluate(QStringLiteral("var %1 = function (Shader, time) {\n%2\n};")
                                          .arg(name, QString::fromUtf8(file.readAll())),
                                      ignored, error))
            name.clear();
        // The insert can move the table's contents, so found is taken anew from its result. The
        // key is the name as the shader gives it, not the resolved path, because the lookup above
        // starts from that name.
        found = scripts.functions.insert(d->renderTimeFile,
                                         KyRenderTimeFunction{name, path, info.lastModified(), info.size()});
    }
    // Both sides become double before the division, which keeps fractions of a second. Without a
    // scene the script runs at time 0.
    const double seconds = kyScene ? double(kyScene->getTime()) / double(kyTicksPerSecond) : 0.0;
    KyRSLShaderScriptContext context(this, seconds);
    // For the first file compiled, the text run here is "kyRenderTimeScript0(Shader, time);". The
    // empty name is tested first, so nothing is run for a file that did not compile.
    if (found->name.isEmpty() ||
        !scripts.engine->runScript(found->name + QStringLiteral("(Shader, time);"), &context, error)) {
        qWarning("Error executing render time file in KyRSLShader::setShader().");
        qDebug("%s: %s", qUtf8Printable(d->renderTimeFile), qUtf8Printable(error));
    }
}

// Hands the gathered tokens and values to the renderer as two parallel arrays of n entries.
// setShader calls this only while a renderer is set, so the pointer is used without a test.
void KyRSLShader::emitShaderCall()
{
    char** tokens = nullptr;
    char** values = nullptr;
    const int n = KyTokenBuffer::getRendererArgs(&tokens, &values);
    QByteArray name = d->shaderFile.toLocal8Bit();
    KyRenderer* r = d->renderer;
    switch (d->shaderType) {
    case Surface:
        r->KiSurfaceV(name.data(), n, tokens, values);
        break;
    case Light: {
        bool local = false;
        KyLight* light = qobject_cast<KyLight*>(d->owner.data());
        // The method is called by name, so a light class without it is allowed: the invocation
        // then fails and local stays false. A direct call is needed to get the return value. When
        // the owner is not a light, local also stays false, so light is not null wherever local is
        // true.
        if (light)
            QMetaObject::invokeMethod(light, "usesLocalShaderSpace", Qt::DirectConnection, Q_RETURN_ARG(bool, local));
        if (local) {
            r->KiTransformBegin();
            // The identity replaces the current transform, so the light's world position and
            // rotation below are not combined with it. The scale is read along with them but not
            // applied. The matching KiTransformEnd depends on the same flag and puts the former
            // transform back.
            r->KiIdentity();
            KyVec3 pos;
            KyQuat rot;
            KyMatrix3 scale;
            light->getWSTransform(pos, rot, scale);
            KyVec3 axis;
            float angle = 0.0f;
            rot.getValue(axis, angle);
            // Radians to degrees: a quarter turn of 1.570796 becomes 90, and KiRotate then gets
            // -90.
            angle *= 57.29578f;
            // A directional light is put at a fixed point, so moving it changes nothing in this
            // transform; only turning it does.
            if (light->isDirectional())
                pos = KyVec3(0.0f, 0.0f, -200.0f);
            r->KiTranslate(pos.x, pos.y, pos.z);
            r->KiRotate(-angle, axis.x, axis.y, axis.z);
        }
        r->KiLightSourceV(name.data(), n, tokens, values);
        if (local)
            r->KiTransformEnd();
        break;
    }
    case LightArea:
        r->KiAreaLightSourceV(name.data(), n, tokens, values);
        break;
    case VolumeAtmosphere:
        r->KiAtmosphereV(name.data(), n, tokens, values);
        break;
    case VolumeInterior:
        r->KiInteriorV(name.data(), n, tokens, values);
        break;
    case VolumeExterior:
        r->KiExteriorV(name.data(), n, tokens, values);
        break;
    case Displacement:
        r->KiDisplacementV(name.data(), n, tokens, values);
        break;
    case Imager:
        r->KiImagerV(name.data(), n, tokens, values);
        break;
    // The type None ends here: its tokens were gathered, but no call is made.
    default:
        break;
    }
}

// The order of writing within the bindings section is a contract with loadSection: the count, then
// for each binding its kind, its token or tokens, and its property pointer. A mappable binding
// writes token and map token in that order; the other kinds write one string.
void KyRSLShader::save(KyOutFile* file) const
{
    KyBase::save(file);
    file->startSection(kyBindingsSection);
    file->writeInt(getNumBindings());
    short index = 0;
    for (const auto& p : d->params) {
        file->writeChar(p->getType());
        switch (p->getType()) {
        case KyShaderParam::General:
            file->writeString(kyOwnToken(*p));
            break;
        case KyShaderParam::Mappable:
            file->writeString(kyOwnToken(*p));
            file->writeString(kyMapToken(*p));
            break;
        default:
            file->writeString(kyMapToken(*p));
            break;
        }
        // The index goes along as the pointer id, and setPointer uses it to find the binding that
        // the property belongs to.
        file->writePointer(kyBoundProperty(*p), index++);
    }
    file->endSection();
    file->writeIntSection(kyShaderTypeSection, d->shaderType);
    file->writeStringSection(kyShaderFileSection, d->shaderFile);
    file->writeStringSection(kyDefinitionFileSection, d->definitionFile);
    file->writeStringSection(kyRenderTimeFileSection, d->renderTimeFile);
    file->writeBoolSection(kyActiveInShadowSection, d->activeInShadowPass);
    file->writeBoolSection(kyOnlyInShadowSection, d->onlyInShadowPass);
    file->writePointerSection(kyOwnerSection, d->owner.data(), 0);
}

// Reads what save wrote. Pointers are only announced to the file here; the owner and the
// properties arrive through setPointer.
void KyRSLShader::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyBindingsSection: {
        // The pointer ids count from the first binding in the section, so bindings already in the
        // list would shift them onto the wrong entries.
        d->params.clear();
        int count = 0;
        if (file->readInt(count) != 0) {
            d->sectionError = KY_SECTION_LENGTH_EXCEEDED;
            return;
        }
        // A count that the section cannot hold is damage: nothing of it is taken.
        if (count < 0 || qint64(count) * kyMinBindingBytes > file->getSectionBytesLeft()) {
            d->sectionError = KY_FILE_FORMAT_INVALID;
            return;
        }
        for (int i = 0; i < count; ++i) {
            char kind = 0;
            QString token;
            QString mapToken;
            unsigned int code = file->readChar(kind);
            // A mappable binding has two strings, any other kind one. An unknown kind is read like
            // a general binding and becomes one below.
            if (code == 0 && kind == KyShaderParam::Mappable) {
                code = file->readString(token);
                if (code == 0)
                    code = file->readString(mapToken);
            } else if (code == 0) {
                code = file->readString(kind == KyShaderParam::Map ? mapToken : token);
            }
            if (code != 0) {
                d->sectionError = code;
                return;
            }
            // The binding goes into the list without a property before its pointer is read, so its
            // index exists by the time setPointer asks for it. If reading stops at an error, the
            // bindings up to that point remain, and the last may have no property.
            if (kind == KyShaderParam::Mappable)
                d->params.push_back(std::make_unique<KyMappableParam>(nullptr, token, mapToken));
            else if (kind == KyShaderParam::Map)
                d->params.push_back(std::make_unique<KyMapParam>(nullptr, mapToken));
            else
                d->params.push_back(std::make_unique<KyGeneralParam>(nullptr, token));
            if ((code = file->readPointer()) != 0) {
                d->sectionError = code;
                return;
            }
        }
        return;
    }
    case kyShaderTypeSection: {
        // Read into a local variable first, so a failed read or a value outside the enum leaves
        // the present type unchanged.
        int type = d->shaderType;
        if (file->readInt(type) == 0 && type >= None && type <= Imager)
            d->shaderType = type;
        return;
    }
    case kyShaderFileSection:
        file->readString(d->shaderFile);
        return;
    // Only the name is restored. The bindings the script once made come from their own section, so
    // the script is not run here.
    case kyDefinitionFileSection:
        file->readString(d->definitionFile);
        return;
    case kyRenderTimeFileSection:
        file->readString(d->renderTimeFile);
        return;
    case kyActiveInShadowSection:
        file->readBool(d->activeInShadowPass);
        return;
    case kyOnlyInShadowSection:
        file->readBool(d->onlyInShadowPass);
        return;
    case kyOwnerSection:
        file->readPointer();
        return;
    default:
        KyBase::loadSection(file, sectionId);
    }
}

// An error from the base class takes precedence over one from the bindings section. The stored
// error is cleared as it is handed out, so it is reported once.
unsigned int KyRSLShader::finishLoad(const KyInFile* file)
{
    const unsigned int code = KyBase::finishLoad(file);
    if (code)
        return code;
    const unsigned int own = d->sectionError;
    d->sectionError = 0;
    return own;
}

// Completes what loadSection began. A null target leaves the owner or the binding's property null,
// which the lookups by name allow for.
void KyRSLShader::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyOwnerSection:
        d->owner = target ? static_cast<KyElement*>(target->assertCast("KyElement")) : nullptr;
        return;
    case kyBindingsSection: {
        // The id comes from the file, and the list may be shorter than the file claims when
        // reading stopped early, so it is checked before it is used as an index.
        if (pointerId < 0 || pointerId >= getNumBindings())
            return;
        KyShaderParam* p = d->params[size_t(pointerId)].get();
        switch (p->getType()) {
        case KyShaderParam::General:
            static_cast<KyGeneralParam*>(p)->setProperty(
                target ? static_cast<KyProperty*>(target->assertCast("KyProperty")) : nullptr);
            break;
        case KyShaderParam::Mappable:
            static_cast<KyMappableParam*>(p)->setProperty(
                target ? static_cast<KyNumericProperty*>(target->assertCast("KyNumericProperty")) : nullptr);
            break;
        default:
            static_cast<KyMapParam*>(p)->setProperty(
                target ? static_cast<KyNumericProperty*>(target->assertCast("KyNumericProperty")) : nullptr);
            break;
        }
        return;
    }
    default:
        KyBase::setPointer(file, sectionId, pointerId, target);
    }
}
