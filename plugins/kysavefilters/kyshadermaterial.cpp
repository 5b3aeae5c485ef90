/*
 * Implements a material whose shaders and further properties come from a definition script, while
 * two built-in properties, diffuse colour and opacity, serve the previews. A definition is run at
 * most once, and loading a file restores its name without running it. During a load, loadSection()
 * reads the sections, setPointer() receives the resolved targets, finishLoad() reports an error
 * kept on the way, and postLoadFile() fills gaps and connects the properties. In the viewports,
 * setGLMat() turns the properties into OpenGL state and unsetGLMat() ends that state after
 * drawing.
 */
#include "kyshadermaterial.h"

#include "kyrslshader.h"
#include "kyshaderlist.h"
#include "kyshadersupportscript.h"
#include "kyscriptsfolder.h"
#include "kyundolock.h"

#include "base/kyapp.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "render/kymaterialmaps.h"
#include "render/kytexture.h"

#include <QtCore/QCoreApplication>

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <algorithm>


namespace {

// These numbers are written by save() and matched in loadSection() and setPointer(), so changing
// one makes existing files' sections go unrecognised here.
enum : short {
    kyMaterialNameSection = 33,
    kyMaterialPropertiesSection = 34,
    kyMaterialDefinitionSection = 35,
    kyMaterialShadersSection = 36,
};

// Tells the two pointers of the properties section apart in setPointer(); the shaders section
// needs no such ids, as its pointers are all saved with 0.
enum : short { kyDiffusePointer = 48, kyOpacityPointer = 49 };

// A preview colour: all four channels scaled by a strength, alpha included.
struct KyPreviewColor
{
    // Opaque black is what remains when the material has no colour property of the expected name.
    GLfloat rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    void set(const QColor& c)
    {
        rgba[0] = GLfloat(c.redF());
        rgba[1] = GLfloat(c.greenF());
        rgba[2] = GLfloat(c.blueF());
        rgba[3] = GLfloat(c.alphaF());
    }
    void scale(double strength)
    {
        for (GLfloat& v : rgba)
            v *= GLfloat(strength);
    }
};


} // namespace

struct KyShaderMaterial::Private
{
    // loadSection() returns nothing, so a failure in the shaders section waits here until
    // finishLoad() can return it.
    unsigned int sectionError = 0;
    QString definitionFile;
    QString materialName = QStringLiteral("Custom");
    KyShaderList shaders;
    // Held weakly: a file may put other properties of these names in their place.
    QPointer<KyColorProperty> diffuseColor;
    QPointer<KyFloatProperty> opacityStrength;
};

KyShaderMaterial::KyShaderMaterial()
    : d(new (std::nothrow) Private)
{
    // The non-throwing allocation gives null on failure, so it reaches the caller as a QString
    // rather than std::bad_alloc; a handler must catch that type.
    if (!d)
        throw QStringLiteral("Out of Memory");
    makeProperties();
}

KyShaderMaterial::KyShaderMaterial(const QString& definitionFile)
    : KyShaderMaterial()
{
    const KyUndoLock lock;
    setDefinitionFile(definitionFile);
}

KyShaderMaterial::~KyShaderMaterial() = default;

// postLoadFile() finds these two properties again by name, so the names must stay the same in both
// places and untranslated; only the labels are translated.
void KyShaderMaterial::makeProperties()
{
    const KyUndoLock lock;
    d->diffuseColor = new KyColorProperty(QStringLiteral("Diffuse Color"), false, false, QColor(210, 210, 210));
    d->diffuseColor->setLabel(QCoreApplication::translate("KyShaderMaterial", "Diffuse Color"));
    addProperty(d->diffuseColor);
    d->opacityStrength = new KyFloatProperty(QStringLiteral("Opacity Strength"), false, false, 1.0f);
    d->opacityStrength->setLabel(QCoreApplication::translate("KyShaderMaterial", "Opacity Strength"));
    addProperty(d->opacityStrength);
}

// Runs after a definition and again after a load. The unique connection makes repeats harmless: a
// property already connected is not connected twice, so one change still gives one settingsChanged
// signal.
void KyShaderMaterial::connectProperties()
{
    for (int i = 0; i < getNumProperties(); ++i) {
        if (KyProperty* prop = getProperty(i))
            connect(prop, &KyProperty::currentValueChanged, this, &KyMaterial::settingsChanged, Qt::UniqueConnection);
    }
}

int KyShaderMaterial::getNumShaders() const
{
    return d->shaders.size();
}

KyRSLShader* KyShaderMaterial::getShader(int index) const
{
    return d->shaders.at(index);
}

void KyShaderMaterial::setMaterialName(const QString& name)
{
    if (name.isEmpty()) {
        qWarning("Empty name passed to KyShaderMaterial::setMaterialName()");
        return;
    }
    d->materialName = name;
}

QString KyShaderMaterial::getMaterialName() const
{
    return d->materialName;
}

void KyShaderMaterial::setDefinitionFile(const QString& definitionFile)
{
    // A loaded material counts as defined too, because loadSection() fills in this name directly.
    if (!d->definitionFile.isEmpty()) {
        qWarning("Material already has definition in KyShaderMaterial::setDefinitionFile(), materials can not be "
                 "redefined!");
        return;
    }
    if (definitionFile.isEmpty()) {
        qWarning("Empty definition file name passed to KyShaderMaterial::setDefinitionFile(), material can not be "
                 "defined!");
        return;
    }
    // Fixed before the script runs, so a failed script blocks later definitions too.
    d->definitionFile = definitionFile;
    {
        const KyUndoLock lock;
        KyShaderSupportScript script(this, QStringLiteral("Material"));
        const QString path = kyScriptInScriptsFolder(definitionFile);
        // Each failure only warns, and the material keeps its two built-in properties. Control
        // still reaches connectProperties() below, so properties a script added before it failed
        // are connected as well.
        if (path.isEmpty())
            qWarning("Invalid render time file name passed to KyShaderMaterial::setDefinitionFile().");
        else if (!script.loadFromFile(path))
            qWarning("Error loading definition file in KyShaderMaterial::setDefinitionFile().");
        else if (!script.execute())
            qWarning("Error executing definition file in KyShaderMaterial::setDefinitionFile().");
    }
    connectProperties();
}

QString KyShaderMaterial::getDefinitionFile() const
{
    return d->definitionFile;
}

bool KyShaderMaterial::addShader(KyRSLShader* shader)
{
    if (!shader) {
        qWarning("NULL pointer passed to KyShaderMaterial::addShader()!");
        return false;
    }
    return d->shaders.add(this, shader);
}

// The shaders are applied in list order. A shader deleted elsewhere leaves a null entry, which is
// skipped here but still counted by getNumShaders(), so getShader() can return null for an index
// within range.
void KyShaderMaterial::setShader(const KyRenderSettings& settings) const
{
    for (const QPointer<KyRSLShader>& s : d->shaders.shaders()) {
        if (s)
            s->setShader(settings);
    }
}

void KyShaderMaterial::copyFrom(const KyElement* source)
{
    if (!source) {
        qWarning("NULL pointer passed to KyShaderMaterial::copyFrom()");
        return;
    }
    // The definition has to run before the base class copies, so that the properties and shaders
    // it makes already exist by then. If this material is already defined, or the source has no
    // definition, setDefinitionFile() only warns and the base copy goes ahead.
    if (const auto* other = qobject_cast<const KyShaderMaterial*>(source)) {
        const KyUndoLock lock;
        setDefinitionFile(other->getDefinitionFile());
    }
    KyMaterial::copyFrom(source);
}

KyColorProperty* KyShaderMaterial::getDiffuseProperty() const
{
    return d->diffuseColor;
}

KyFloatProperty* KyShaderMaterial::getOpacityProperty() const
{
    return d->opacityStrength;
}

void KyShaderMaterial::setDiffuseColor(const QColor& color)
{
    if (d->diffuseColor)
        d->diffuseColor->setColorValue(color);
}

// Without its property the colour is an invalid QColor, whereas getBaseOpacity() falls back to
// 1.0, fully opaque.
QColor KyShaderMaterial::getDiffuseColor() const
{
    return d->diffuseColor ? d->diffuseColor->getColorValue() : QColor();
}

void KyShaderMaterial::setBaseOpacity(float val)
{
    if (d->opacityStrength)
        d->opacityStrength->setValue(val);
}

double KyShaderMaterial::getBaseOpacity() const
{
    return d->opacityStrength ? d->opacityStrength->getValue() : 1.0;
}

// Also false when the property is gone, which is what lets setColorMap() and getColorMap() use the
// pointer without a null check of their own. isOpacityMappable() does the same for the opacity.
bool KyShaderMaterial::isColorMappable() const
{
    return d->diffuseColor && d->diffuseColor->isMappable();
}

bool KyShaderMaterial::isOpacityMappable() const
{
    return d->opacityStrength && d->opacityStrength->isMappable();
}

void KyShaderMaterial::setColorMap(const KyTexture* img)
{
    if (isColorMappable())
        d->diffuseColor->setMap(img);
}

void KyShaderMaterial::setOpacityMap(const KyTexture* img)
{
    if (isOpacityMappable())
        d->opacityStrength->setMap(img);
}

KyTexture* KyShaderMaterial::getColorMap() const
{
    return isColorMappable() ? d->diffuseColor->getMapValue() : nullptr;
}

KyTexture* KyShaderMaterial::getOpacityMap() const
{
    return isOpacityMappable() ? d->opacityStrength->getMapValue() : nullptr;
}

// An opacity map makes the material count as transparent whatever its base opacity, since the
// map's contents are not examined.
bool KyShaderMaterial::isOpaque() const
{
    if (getOpacityMap())
        return false;
    return getBaseOpacity() >= 1.0;
}

// With a colour map and an opacity map this gives 2 when multitexturing is supported and 1 when it
// is not; without maps it gives 0 either way.
int KyShaderMaterial::getNumUVMaps() const
{
    const int maps = (getColorMap() ? 1 : 0) + (getOpacityMap() ? 1 : 0);
    if (multiTexturingSupported())
        return maps;
    return maps > 0 ? 1 : 0;
}

void KyShaderMaterial::save(KyOutFile* file) const
{
    KyMaterial::save(file);
    file->writeStringSection(kyMaterialNameSection, d->materialName);
    // Both pointers are written even when a property is gone, because loadSection() reads exactly
    // two from this section.
    file->startSection(kyMaterialPropertiesSection);
    file->writePointer(d->diffuseColor.data(), kyDiffusePointer);
    file->writePointer(d->opacityStrength.data(), kyOpacityPointer);
    file->endSection();
    file->writeStringSection(kyMaterialDefinitionSection, d->definitionFile);
    d->shaders.save(file, kyMaterialShadersSection);
}

void KyShaderMaterial::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyMaterialNameSection:
        file->readString(d->materialName);
        return;
    case kyMaterialPropertiesSection:
        // The reads assign nothing here; the properties arrive through setPointer(), where the
        // pointer id says which is which.
        file->readPointer();
        file->readPointer();
        return;
    case kyMaterialDefinitionSection:
        // The definition is not run again: the file holds what it made.
        file->readString(d->definitionFile);
        return;
    case kyMaterialShadersSection:
        if (const unsigned int code = d->shaders.load(file))
            d->sectionError = code;
        return;
    default:
        KyMaterial::loadSection(file, sectionId);
    }
}

void KyShaderMaterial::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyMaterialShadersSection:
        d->shaders.take(this, target);
        return;
    case kyMaterialPropertiesSection:
        // A null target clears the member, which leaves postLoadFile() to look the property up by
        // name.
        if (pointerId == kyDiffusePointer)
            d->diffuseColor = target ? static_cast<KyColorProperty*>(target->assertCast("KyColorProperty")) : nullptr;
        else if (pointerId == kyOpacityPointer)
            d->opacityStrength = target ? static_cast<KyFloatProperty*>(target->assertCast("KyFloatProperty")) : nullptr;
        return;
    default:
        KyMaterial::setPointer(file, sectionId, pointerId, target);
    }
}

// An error from the base class takes precedence over the one kept from the shaders section. The
// kept one is cleared in either case, so it cannot show up again in a later load.
unsigned int KyShaderMaterial::finishLoad(const KyInFile* file)
{
    const unsigned int code = KyMaterial::finishLoad(file);
    const unsigned int own = d->sectionError;
    d->sectionError = 0;
    return code ? code : own;
}

void KyShaderMaterial::postLoadFile(const KyInFile* file)
{
    // Covers files that gave no pointer to these properties. A property of the right name but
    // another class gives null, and the getters then use their fallbacks.
    if (!d->diffuseColor)
        d->diffuseColor = qobject_cast<KyColorProperty*>(findProperty(QStringLiteral("Diffuse Color")));
    if (!d->opacityStrength)
        d->opacityStrength = qobject_cast<KyFloatProperty*>(findProperty(QStringLiteral("Opacity Strength")));
    // Properties that came from the file have not been through connectProperties() yet; without
    // this call their changes would not be announced as changes of the material.
    connectProperties();
    KyMaterial::postLoadFile(file);
}

// Lists the map of each mappable numeric property, whether or not isMapped() holds. A texture used
// by two properties is listed twice, unlike in getAllImages().
void KyShaderMaterial::getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const
{
    for (int i = 0; i < getNumProperties(); ++i) {
        const auto* numeric = qobject_cast<const KyNumericProperty*>(getProperty(i));
        if (numeric && numeric->isNumeric() && numeric->isMappable() && numeric->getMapValue())
            maps.append(KyTSharedPointer<KyTexture>(numeric->getMapValue()));
    }
}

void KyShaderMaterial::getAllImages(QList<KyTSharedPointer<KyTexture>>& images) const
{
    for (int i = 0; i < getNumProperties(); ++i) {
        KyProperty* prop = getProperty(i);
        KyTexture* texture = nullptr;
        // A numeric property counts only while it is mapped; an image property counts whenever it
        // has a texture.
        if (const auto* numeric = qobject_cast<const KyNumericProperty*>(prop))
            texture = numeric->isMapped() ? numeric->getMapValue() : nullptr;
        else if (const auto* image = qobject_cast<const KyImageProperty*>(prop))
            texture = image->getValue();
        if (!texture)
            continue;
        // Compares the textures by address. Entries the caller already had in the list count too,
        // so one list can be passed through several materials without duplicates.
        const bool held = std::any_of(images.cbegin(), images.cend(),
                                      [texture](const KyTSharedPointer<KyTexture>& t) { return t.getPointer() == texture; });
        if (!held)
            images.append(KyTSharedPointer<KyTexture>(texture));
    }
}

// The form for callers that need plain objects; the returned pointers do not keep the textures
// alive.
QObjectList KyShaderMaterial::getAllImages() const
{
    QList<KyTSharedPointer<KyTexture>> images;
    getAllImages(images);
    QObjectList textures;
    for (const KyTSharedPointer<KyTexture>& t : images)
        textures.append(t.getPointer());
    return textures;
}

// ---------------------------------------------------------------------------------------------
// Viewports

void KyShaderMaterial::setGLMat(const KyDrawStyle& style) const
{
    QOpenGLFunctions_2_1* gl = drawFunctions();
    if (!gl)
        return;
    // A property of a preview name counts only with the class the preview reads it as.
    const auto floatNamed = [this](const char* name) {
        return qobject_cast<const KyFloatProperty*>(findProperty(QString::fromLatin1(name)));
    };
    const auto colorNamed = [this](const char* name) {
        return qobject_cast<const KyColorProperty*>(findProperty(QString::fromLatin1(name)));
    };
    const KyTexture* colorMap = getColorMap();
    const KyTexture* opacityMap = getOpacityMap();

    KyPreviewColor diffuse, ambient, specular;
    // The diffuse colour comes from the built-in property; the strengths, the ambient and specular
    // colours and the shininess depend on properties found by name, and a missing strength leaves
    // its colour unscaled.
    diffuse.set(getDiffuseColor());
    if (const KyFloatProperty* strength = floatNamed("Diffuse Strength"))
        diffuse.scale(strength->getValue());
    if (const KyColorProperty* color = colorNamed("Ambient Color"))
        ambient.set(color->getColorValue());
    if (const KyFloatProperty* strength = floatNamed("Ambient Strength"))
        ambient.scale(strength->getValue());
    if (const KyColorProperty* color = colorNamed("Specular Color"))
        specular.set(color->getColorValue());
    if (const KyFloatProperty* strength = floatNamed("Specular Strength"))
        specular.scale(strength->getValue());

    // Translucent surfaces do not write depth, so that they do not hide what is drawn behind them
    // later. The limit is a little below 1: an opacity of 0.995 still writes depth, although
    // isOpaque() is false for it.
    const double opacity = getBaseOpacity();
    if (opacityMap || opacity < 0.99)
        gl->glDepthMask(GL_FALSE);
    // Scaling by the strength changed alpha as well, so it is replaced here. With colour 210,
    // strength 0.5 and opacity 0.8, red goes from about 0.82 to 0.41 while alpha ends as 0.8, not
    // 0.5.
    diffuse.rgba[3] = GLfloat(opacity);
    gl->glColor4fv(diffuse.rgba);
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.rgba);
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.rgba);
    // Glossiness wins when both properties exist. A glossiness of 0.5 gives a shininess of 32 and
    // a roughness of 0.25 gives 48; values from 0 to 1 stay within the 0 to 128 that OpenGL
    // accepts. With neither property, the shininess set earlier stays in force.
    if (const KyFloatProperty* glossiness = floatNamed("Glossiness"))
        gl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, GLfloat(glossiness->getValue() * 64.0));
    else if (const KyFloatProperty* roughness = floatNamed("Roughness"))
        gl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, GLfloat((1.0 - roughness->getValue()) * 64.0));
    kySetGLMaterialMaps(gl, style, multiTexturingSupported(), colorMap, opacityMap);
}

void KyShaderMaterial::unsetGLMat(const KyDrawStyle& style) const
{
    QOpenGLFunctions_2_1* gl = drawFunctions();
    if (!gl)
        return;
    // Restored without asking whether setGLMat() turned it off, as a mask left off would keep
    // later objects, and a depth clear, from writing depth.
    gl->glDepthMask(GL_TRUE);
    kyUnsetGLMaterialMaps(gl, style, multiTexturingSupported(), getColorMap(), getOpacityMap());
}
