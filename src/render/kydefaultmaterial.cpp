/*
 * Describes a surface through a set of typed properties, its channels, and feeds them to OpenGL
 * drawing, to the renderer's shaders and to files. One table drives the making, the file checks
 * and the repair of the channels, and the accessors reach them by table index. A change in a
 * channel leads to settingsChanged, which drops the cached OpenGL state that glState rebuilds on
 * demand. setShader sends displacement first, then the surface shader with the tokens of
 * setRenderTokens. On loading, setPointer binds channels by id, and postLoadFile secures their
 * ownership before the version fixes run.
 */
#include "render/kydefaultmaterial.h"

#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "properties/kyboolproperty.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kymaterialmaps.h"
#include "render/kyrenderer.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"
#include "render/kytexture.h"
#include "render/kytokenbuffer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <cmath>

namespace {

enum class KyChannelKind { Color, Float, Bool, Enum };

// One row per channel. The name is also the key by which ownChannels finds a property after
// loading, so renaming a row would lose the match with saved files. The label is only translated
// display text and may repeat, as "Color" and "Strength" do.
struct KyChannelInfo
{
    const char* name;
    KyChannelKind kind;
    const char* label;
    const char* group;
    bool mappable;
    bool mustHaveMap;
    // Switches on the three members after it: without it min, max and percent are ignored, as for
    // the bump limits, which may go below zero.
    bool limited;
    float min, max;
    bool percent;
    float defaultValue;
    // Read for Color channels alone, as 0xRRGGBB. QColor::fromRgb ignores the alpha bits, so
    // 0x999999 gives an opaque 153, 153, 153.
    QRgb defaultColor;
};

// The channels in file order: the pointer ids of the file, and after the "UV Set" the order of
// the element's properties.
const KyChannelInfo kyChannels[KyDefaultMaterial::NumChannels] = {
    {"Diffuse Color", KyChannelKind::Color, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Color"), "Diffuse", true, false, false, 0.0f, 0.0f, false, 0.0f, 0xffffff},
    {"Diffuse Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Diffuse", true, false, true, 0.0f, 1.0f, true, 1.0f, 0},
    {"Glossiness", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Glossiness"), "Specular", true, false, true, 0.0f, 1.0f, true, 1.0f, 0},
    {"Specular Color", KyChannelKind::Color, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Color"), "Specular", true, false, false, 0.0f, 0.0f, false, 0.0f, 0x999999},
    {"Specular Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Specular", true, false, true, 0.0f, 1.0f, true, 1.0f, 0},
    {"Multiply Specular Through Opacity", KyChannelKind::Bool, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Multiply Through Opacity"), "Specular", false, false, false, 0.0f, 0.0f, false, 1.0f, 0},
    {"Ambient Color", KyChannelKind::Color, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Color"), "Ambient", true, false, false, 0.0f, 0.0f, false, 0.0f, 0x333333},
    {"Ambient Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Ambient", true, false, true, 0.0f, 1.0f, true, 1.0f, 0},
    {"Opacity Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Opacity", true, false, true, 0.0f, 1.0f, true, 1.0f, 0},
    {"Bump Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Bump", true, true, true, 0.0f, 2.0f, true, 0.0f, 0},
    {"Negative Bump", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Negative"), "Bump", false, false, false, 0.0f, 0.0f, false, -0.1f, 0},
    {"Positive Bump", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Positive"), "Bump", false, false, false, 0.0f, 0.0f, false, 0.1f, 0},
    {"Displacement Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Displacement", true, true, true, 0.0f, 2.0f, true, 0.0f, 0},
    {"Minimum Displacement", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Minimum"), "Displacement", false, false, false, 0.0f, 0.0f, false, -0.1f, 0},
    {"Maximum Displacement", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Maximum"), "Displacement", false, false, false, 0.0f, 0.0f, false, 0.1f, 0},
    {"Reflection Color", KyChannelKind::Color, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Color"), "Reflection", true, false, false, 0.0f, 0.0f, false, 0.0f, 0xffffff},
    {"Reflection Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Reflection", true, false, true, 0.0f, 1.0f, true, 0.0f, 0},
    {"Refraction Color", KyChannelKind::Color, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Color"), "Refraction", true, false, false, 0.0f, 0.0f, false, 0.0f, 0xffffff},
    {"Refraction Strength", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Strength"), "Refraction", true, false, true, 0.0f, 1.0f, true, 0.0f, 0},
    {"Index of Refraction", KyChannelKind::Float, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Index of Refraction"), "Refraction", false, false, true, 0.0f, 10.0f, false, 0.0f, 0},
    {"Lighting Model", KyChannelKind::Enum, QT_TRANSLATE_NOOP("KyDefaultMaterial", "Lighting Model"), nullptr, false, false, false, 0.0f, 0.0f, false, 0.0f, 0},
};

// Names for the table's row numbers, which must follow its order. The accessors below use the bare
// numbers instead, 8 for the opacity strength for example, so a row put in the middle would shift
// them as well as the ids in saved files; a new channel belongs at the end.
enum Channel : int {
    DiffuseColor = 0, DiffuseStrength, Glossiness, SpecularColor, SpecularStrength, MultThroughOpacity,
    AmbientColor, AmbientStrength, OpacityStrength, BumpStrength, NegativeBump, PositiveBump,
    DisplacementStrength, MinDisplacement, MaxDisplacement, ReflectionColor, ReflectionStrength,
    RefractionColor, RefractionStrength, IndexOfRefraction, LightingModel
};

// An entry's position is the value of the Lighting Model channel and picks the shader in the two
// tables that follow, so the three arrays share one order: value 3 is "Glossy (Plastic)", drawn
// with kyglossy or kytoonglossy.
const char* const kyLightingModels[] = {QT_TRANSLATE_NOOP("KyDefaultMaterial", "Plastic"),
                                        QT_TRANSLATE_NOOP("KyDefaultMaterial", "Metallic"),
                                        QT_TRANSLATE_NOOP("KyDefaultMaterial", "Skin"),
                                        QT_TRANSLATE_NOOP("KyDefaultMaterial", "Glossy (Plastic)"),
                                        QT_TRANSLATE_NOOP("KyDefaultMaterial", "Matte"),
                                        QT_TRANSLATE_NOOP("KyDefaultMaterial", "Glossy (Metallic)")};

// Surface shaders by lighting model, for the Normal and the Cartoon render style.
const char* const kyNormalShaders[] = {"kyplastic", "kymetal", "kyskin", "kyglossy", "kymatte", "kyglossymetal"};
// Needs as many entries as kyNormalShaders, since setShader checks the model against the size of
// that array alone.
const char* const kyCartoonShaders[] = {"kytoonplastic", "kytoonmetal", "kytoonskin",
                                        "kytoonglossy", "kytoonmatte", "kytoonglossymetal"};

// The channels whose maps the material lists, in the order they are visited.
const int kyMapChannels[] = {DiffuseColor, DiffuseStrength, AmbientColor, AmbientStrength, SpecularColor,
                             SpecularStrength, Glossiness, OpacityStrength, BumpStrength, DisplacementStrength,
                             ReflectionColor, ReflectionStrength, RefractionColor, RefractionStrength};

// Section number of the channel list; save, loadSection and setPointer must agree on it, and files
// already written hold it.
constexpr short kyChannelSection = 32;

const char* kyChannelClass(KyChannelKind kind)
{
    switch (kind) {
    case KyChannelKind::Color:
        return "KyColorProperty";
    case KyChannelKind::Bool:
        return "KyBoolProperty";
    case KyChannelKind::Enum:
        return "KyEnumProperty";
    default:
        return "KyFloatProperty";
    }
}

// The context string must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds no
// translation and returns the source text.
QString kyChannelText(const char* text)
{
    return QCoreApplication::translate("KyDefaultMaterial", text);
}

void kyAddLightingModels(KyEnumProperty* prop)
{
    for (const char* item : kyLightingModels)
        prop->addItem(kyChannelText(item));
}

// The four components of a channel colour times a strength.
void kyScaledColor(const QColor& color, double strength, GLfloat out[4])
{
    // The strength scales the three colours and also fills the fourth component; the colour's own
    // alpha is not used. Grey 0x999999 at strength 0.5 gives 153 / 255 × 0.5 = 0.3 three times,
    // then 0.5.
    const auto s = GLfloat(strength);
    out[0] = GLfloat(color.red()) / 255.0f * s;
    out[1] = GLfloat(color.green()) / 255.0f * s;
    out[2] = GLfloat(color.blue()) / 255.0f * s;
    out[3] = s;
}

// The map's prepared file, as the token buffer copies it.
QByteArray kyMapFile(const KyTexture* map)
{
    return map ? map->getTempFilename().toLocal8Bit() : QByteArray();
}

// A channel without a map adds no token at all rather than an empty name. The byte array from
// kyMapFile lives until the end of the call, long enough for the buffer to copy it.
void kyAddMapToken(const char* name, const KyTexture* map)
{
    if (map)
        KyTokenBuffer::addStringToken(name, kyMapFile(map).constData());
}

} // namespace

struct KyDefaultMaterial::Private
{
    // Among the element's properties, deleted with it. Weak while a file is read: a damaged file
    // can bind a channel to a property that goes before the read ends.
    QPointer<KyProperty> channels[KyDefaultMaterial::NumChannels];
};

template <typename T>
T* KyDefaultMaterial::channel(int id) const
{
    // The cast is unchecked, so T has to be the class the table gives for this id or a base of it;
    // KyNumericProperty serves for the map calls on Color and Float channels. The accessors use
    // the result without a null test and therefore rely on every channel being bound, which the
    // constructor and ownChannels provide.
    return static_cast<T*>(d->channels[id].data());
}

KyDefaultMaterial::KyDefaultMaterial() : d(kyPropertyNew<Private>())
{
    // Making the material is no change of the scene, so its properties record nothing.
    if (kyUndoStack)
        kyUndoStack->lock();
    // Rows are made in table order, which puts channel id at property id + 1 behind the "UV Set";
    // do_0x01000e00_fix finds the channels of old files by that place.
    for (int id = 0; id < NumChannels; ++id) {
        KyProperty* prop = makeChannel(id);
        d->channels[id] = prop;
        connectChannel(prop);
    }
    if (kyUndoStack)
        kyUndoStack->unlock();
    // Channel changes arrive here as settingsChanged, so the setters need not clear the cached
    // OpenGL state themselves.
    connect(this, &KyMaterial::settingsChanged, this, [this] { m_gl.valid = false; });
}

// Builds one channel from its table row and adds it to the element's properties, but neither binds
// nor connects it: the constructor does both itself, and ownChannels leaves them to bindChannel.
KyProperty* KyDefaultMaterial::makeChannel(int id)
{
    const KyChannelInfo& info = kyChannels[id];
    const QString name = QString::fromLatin1(info.name);
    KyProperty* prop = nullptr;
    switch (info.kind) {
    case KyChannelKind::Color:
        prop = kyPropertyNew<KyColorProperty>(name, false, false, QColor::fromRgb(info.defaultColor));
        break;
    case KyChannelKind::Bool:
        prop = kyPropertyNew<KyBoolProperty>(name, false, false, info.defaultValue != 0.0f);
        break;
    case KyChannelKind::Enum:
        prop = kyPropertyNew<KyEnumProperty>(name, false, false);
        break;
    case KyChannelKind::Float:
        prop = kyPropertyNew<KyFloatProperty>(name, false, false, info.defaultValue);
        break;
    }
    prop->setLabel(kyChannelText(info.label));
    if (auto* numeric = qobject_cast<KyNumericProperty*>(prop)) {
        numeric->setIsMappable(info.mappable);
        // Only limited Float rows get a range. Bump Strength, for example, is held between 0 and 2
        // and displayed as a percentage, while Index of Refraction is clamped to 0 to 10 but shown
        // as a plain number.
        if (auto* value = qobject_cast<KyFloatProperty*>(prop); value && info.limited) {
            value->setMinMax(info.min, info.max);
            value->setIsClamped(true);
            value->setDisplayAsPercent(info.percent);
        }
        if (info.mustHaveMap)
            numeric->setMustHaveMap(true);
    }
    if (info.kind == KyChannelKind::Enum)
        kyAddLightingModels(static_cast<KyEnumProperty*>(prop));
    if (info.group)
        prop->setPath(QString::fromLatin1(info.group));
    addPropertyToList(prop);
    return prop;
}

KyDefaultMaterial::~KyDefaultMaterial() = default;

KyProperty* KyDefaultMaterial::getChannel(int id) const
{
    return id >= 0 && id < NumChannels ? d->channels[id].data() : nullptr;
}

void KyDefaultMaterial::connectChannel(KyProperty* prop)
{
    // Values and maps signal separately, so a numeric channel needs both connections. The unique
    // flag lets this run again on a property already connected, as do_0x01000e00_fix does, without
    // a change being announced twice.
    connect(prop, &KyProperty::currentValueChanged, this, &KyMaterial::settingsChanged, Qt::UniqueConnection);
    if (auto* numeric = qobject_cast<KyNumericProperty*>(prop))
        connect(numeric, &KyNumericProperty::mapChanged, this, &KyMaterial::settingsChanged, Qt::UniqueConnection);
}

void KyDefaultMaterial::bindChannel(int id, KyProperty* prop)
{
    // A null property leaves the present channel in place, so this method never empties one.
    if (!prop || prop == d->channels[id])
        return;
    // All connections from the old property to this material go, so its later changes no longer
    // count as changes of the material. The old property itself is not deleted here.
    if (KyProperty* old = d->channels[id].data())
        disconnect(old, nullptr, this, nullptr);
    d->channels[id] = prop;
    // The cached state was taken from the old property, and binding emits no signal that would
    // clear it.
    m_gl.valid = false;
    connectChannel(prop);
}

// ---- channels ----

QColor KyDefaultMaterial::getDiffuseColor() const
{
    return channel<KyColorProperty>(0)->getColorValue();
}

void KyDefaultMaterial::setDiffuseColor(const QColor& color)
{
    channel<KyColorProperty>(0)->setColorValue(color);
}

KyTexture* KyDefaultMaterial::getColorMap() const
{
    // Maps hang on the numeric base class, so Color and Float channels are read alike; null means
    // the channel has no map.
    return channel<KyNumericProperty>(0)->getMapValue();
}

void KyDefaultMaterial::setColorMap(const KyTexture* map)
{
    channel<KyNumericProperty>(0)->setMap(map);
}

KyColorProperty* KyDefaultMaterial::getDiffuseColorControl() const
{
    // Hands out the property itself, not its value. The element keeps ownership, and loading a
    // file can bind the channel to another property, so a caller should fetch it again after a
    // load.
    return channel<KyColorProperty>(0);
}

double KyDefaultMaterial::getDiffuseStrength() const
{
    return channel<KyFloatProperty>(1)->getValue();
}

void KyDefaultMaterial::setDiffuseStrength(float value)
{
    channel<KyFloatProperty>(1)->setValue(value);
}

KyTexture* KyDefaultMaterial::getDiffuseValueMap() const
{
    return channel<KyNumericProperty>(1)->getMapValue();
}

void KyDefaultMaterial::setDiffuseValueMap(const KyTexture* map)
{
    channel<KyNumericProperty>(1)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getDiffuseStrengthControl() const
{
    return channel<KyFloatProperty>(1);
}

double KyDefaultMaterial::getGlossinessStrength() const
{
    return channel<KyFloatProperty>(2)->getValue();
}

void KyDefaultMaterial::setGlossinessStrength(float value)
{
    channel<KyFloatProperty>(2)->setValue(value);
}

KyTexture* KyDefaultMaterial::getGlossinessValueMap() const
{
    return channel<KyNumericProperty>(2)->getMapValue();
}

KyFloatProperty* KyDefaultMaterial::getGlossinessControl() const
{
    return channel<KyFloatProperty>(2);
}

QColor KyDefaultMaterial::getSpecularColor() const
{
    return channel<KyColorProperty>(3)->getColorValue();
}

void KyDefaultMaterial::setSpecularColor(const QColor& color)
{
    channel<KyColorProperty>(3)->setColorValue(color);
}

KyTexture* KyDefaultMaterial::getSpecularColorMap() const
{
    return channel<KyNumericProperty>(3)->getMapValue();
}

void KyDefaultMaterial::setSpecularColorMap(const KyTexture* map)
{
    channel<KyNumericProperty>(3)->setMap(map);
}

KyColorProperty* KyDefaultMaterial::getSpecularColorControl() const
{
    return channel<KyColorProperty>(3);
}

double KyDefaultMaterial::getSpecularStrength() const
{
    return channel<KyFloatProperty>(4)->getValue();
}

void KyDefaultMaterial::setSpecularStrength(float value)
{
    channel<KyFloatProperty>(4)->setValue(value);
}

KyTexture* KyDefaultMaterial::getSpecularValueMap() const
{
    return channel<KyNumericProperty>(4)->getMapValue();
}

void KyDefaultMaterial::setSpecularValueMap(const KyTexture* map)
{
    channel<KyNumericProperty>(4)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getSpecularStrengthControl() const
{
    return channel<KyFloatProperty>(4);
}

bool KyDefaultMaterial::isMultThroughOpacity() const
{
    // Goes to the surface shader as the number 1 or 0 in the token SpecularThroughOpacity, and has
    // no part in the OpenGL state.
    return channel<KyBoolProperty>(5)->getBoolValue();
}

void KyDefaultMaterial::setMultThroughOpacity(bool onOff)
{
    channel<KyBoolProperty>(5)->setBoolValue(onOff);
}

KyBoolProperty* KyDefaultMaterial::getMultThroughOpacityControl() const
{
    return channel<KyBoolProperty>(5);
}

QColor KyDefaultMaterial::getAmbientColor() const
{
    return channel<KyColorProperty>(6)->getColorValue();
}

void KyDefaultMaterial::setAmbientColor(const QColor& color)
{
    channel<KyColorProperty>(6)->setColorValue(color);
}

KyTexture* KyDefaultMaterial::getAmbientColorMap() const
{
    return channel<KyNumericProperty>(6)->getMapValue();
}

void KyDefaultMaterial::setAmbientColorMap(const KyTexture* map)
{
    channel<KyNumericProperty>(6)->setMap(map);
}

KyColorProperty* KyDefaultMaterial::getAmbientColorControl() const
{
    return channel<KyColorProperty>(6);
}

double KyDefaultMaterial::getAmbientStrength() const
{
    return channel<KyFloatProperty>(7)->getValue();
}

void KyDefaultMaterial::setAmbientStrength(float value)
{
    channel<KyFloatProperty>(7)->setValue(value);
}

KyTexture* KyDefaultMaterial::getAmbientValueMap() const
{
    return channel<KyNumericProperty>(7)->getMapValue();
}

void KyDefaultMaterial::setAmbientValueMap(const KyTexture* map)
{
    channel<KyNumericProperty>(7)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getAmbientStrengthControl() const
{
    return channel<KyFloatProperty>(7);
}

double KyDefaultMaterial::getBaseOpacity() const
{
    return channel<KyFloatProperty>(8)->getValue();
}

void KyDefaultMaterial::setBaseOpacity(float value)
{
    channel<KyFloatProperty>(8)->setValue(value);
}

KyTexture* KyDefaultMaterial::getOpacityMap() const
{
    return channel<KyNumericProperty>(8)->getMapValue();
}

void KyDefaultMaterial::setOpacityMap(const KyTexture* map)
{
    channel<KyNumericProperty>(8)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getOpacityControl() const
{
    return channel<KyFloatProperty>(8);
}

double KyDefaultMaterial::getBumpStrength() const
{
    return channel<KyFloatProperty>(9)->getValue();
}

void KyDefaultMaterial::setBumpStrength(float value)
{
    channel<KyFloatProperty>(9)->setValue(value);
}

KyTexture* KyDefaultMaterial::getBumpMap() const
{
    return channel<KyNumericProperty>(9)->getMapValue();
}

void KyDefaultMaterial::setBumpMap(const KyTexture* map)
{
    channel<KyNumericProperty>(9)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getBumpControl() const
{
    return channel<KyFloatProperty>(9);
}

double KyDefaultMaterial::getBumpMin() const
{
    return channel<KyFloatProperty>(10)->getValue();
}

void KyDefaultMaterial::setBumpMin(float value)
{
    channel<KyFloatProperty>(10)->setValue(value);
}

KyFloatProperty* KyDefaultMaterial::getBumpMinControl() const
{
    return channel<KyFloatProperty>(10);
}

double KyDefaultMaterial::getBumpMax() const
{
    return channel<KyFloatProperty>(11)->getValue();
}

void KyDefaultMaterial::setBumpMax(float value)
{
    channel<KyFloatProperty>(11)->setValue(value);
}

KyFloatProperty* KyDefaultMaterial::getBumpMaxControl() const
{
    return channel<KyFloatProperty>(11);
}

double KyDefaultMaterial::getDisplacementStrength() const
{
    return channel<KyFloatProperty>(12)->getValue();
}

void KyDefaultMaterial::setDisplacementStrength(float value)
{
    channel<KyFloatProperty>(12)->setValue(value);
}

KyTexture* KyDefaultMaterial::getDisplacementMap() const
{
    return channel<KyNumericProperty>(12)->getMapValue();
}

void KyDefaultMaterial::setDisplacementMap(const KyTexture* map)
{
    channel<KyNumericProperty>(12)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getDisplacementControl() const
{
    return channel<KyFloatProperty>(12);
}

double KyDefaultMaterial::getDisplacementMin() const
{
    // Together with the maximum this sets the displacement bound in setShader, so a wide limit
    // enlarges the bound even if the map never reaches it.
    return channel<KyFloatProperty>(13)->getValue();
}

void KyDefaultMaterial::setDisplacementMin(float value)
{
    channel<KyFloatProperty>(13)->setValue(value);
}

KyFloatProperty* KyDefaultMaterial::getDisplacementMinControl() const
{
    return channel<KyFloatProperty>(13);
}

double KyDefaultMaterial::getDisplacementMax() const
{
    return channel<KyFloatProperty>(14)->getValue();
}

void KyDefaultMaterial::setDisplacementMax(float value)
{
    channel<KyFloatProperty>(14)->setValue(value);
}

KyFloatProperty* KyDefaultMaterial::getDisplacementMaxControl() const
{
    return channel<KyFloatProperty>(14);
}

QColor KyDefaultMaterial::getReflectionColor() const
{
    return channel<KyColorProperty>(15)->getColorValue();
}

void KyDefaultMaterial::setReflectionColor(const QColor& color)
{
    channel<KyColorProperty>(15)->setColorValue(color);
}

KyTexture* KyDefaultMaterial::getReflectionMap() const
{
    return channel<KyNumericProperty>(15)->getMapValue();
}

void KyDefaultMaterial::setReflectionMap(const KyTexture* map)
{
    channel<KyNumericProperty>(15)->setMap(map);
}

KyColorProperty* KyDefaultMaterial::getReflectionColorControl() const
{
    return channel<KyColorProperty>(15);
}

double KyDefaultMaterial::getReflectionStrength() const
{
    return channel<KyFloatProperty>(16)->getValue();
}

void KyDefaultMaterial::setReflectionStrength(float value)
{
    channel<KyFloatProperty>(16)->setValue(value);
}

KyTexture* KyDefaultMaterial::getReflectionValueMap() const
{
    return channel<KyNumericProperty>(16)->getMapValue();
}

void KyDefaultMaterial::setReflectionValueMap(const KyTexture* map)
{
    channel<KyNumericProperty>(16)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getReflectionStrengthControl() const
{
    return channel<KyFloatProperty>(16);
}

QColor KyDefaultMaterial::getRefractionColor() const
{
    return channel<KyColorProperty>(17)->getColorValue();
}

void KyDefaultMaterial::setRefractionColor(const QColor& color)
{
    channel<KyColorProperty>(17)->setColorValue(color);
}

KyTexture* KyDefaultMaterial::getRefractionColorMap() const
{
    return channel<KyNumericProperty>(17)->getMapValue();
}

KyColorProperty* KyDefaultMaterial::getRefractionColorControl() const
{
    return channel<KyColorProperty>(17);
}

double KyDefaultMaterial::getRefractionStrength() const
{
    return channel<KyFloatProperty>(18)->getValue();
}

void KyDefaultMaterial::setRefractionStrength(float value)
{
    channel<KyFloatProperty>(18)->setValue(value);
}

KyTexture* KyDefaultMaterial::getRefractionValueMap() const
{
    return channel<KyNumericProperty>(18)->getMapValue();
}

void KyDefaultMaterial::setRefractionValueMap(const KyTexture* map)
{
    channel<KyNumericProperty>(18)->setMap(map);
}

KyFloatProperty* KyDefaultMaterial::getRefractionStrengthControl() const
{
    return channel<KyFloatProperty>(18);
}

double KyDefaultMaterial::getIndexOfRefraction() const
{
    return channel<KyFloatProperty>(19)->getValue();
}

void KyDefaultMaterial::setIndexOfRefraction(float value)
{
    channel<KyFloatProperty>(19)->setValue(value);
}

KyFloatProperty* KyDefaultMaterial::getIndexOfRefractionControl() const
{
    return channel<KyFloatProperty>(19);
}

int KyDefaultMaterial::getSurfaceType() const
{
    // Index into kyLightingModels; setShader falls back to a default shader for a value outside 0
    // to 5.
    return channel<KyEnumProperty>(20)->getValue();
}

void KyDefaultMaterial::setSurfaceType(int value)
{
    channel<KyEnumProperty>(20)->setValue(value);
}

KyEnumProperty* KyDefaultMaterial::getSurfaceTypeControl() const
{
    return channel<KyEnumProperty>(20);
}
QString KyDefaultMaterial::getMaterialName() const
{
    return QStringLiteral("KAV Studio Default");
}

bool KyDefaultMaterial::isColorMappable() const
{
    return true;
}

bool KyDefaultMaterial::isOpacityMappable() const
{
    return true;
}

void KyDefaultMaterial::getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const
{
    // kyMapChannels holds the rows marked mappable in the table, all of them Color or Float, so
    // the cast to KyNumericProperty is valid for each. A channel made mappable has to be added
    // there too.
    for (int id : kyMapChannels) {
        KyTexture* map = channel<KyNumericProperty>(id)->getMapValue();
        if (!map)
            continue;
        // A map used by several channels is listed once. The test covers the whole list, including
        // maps the caller put in before, since the method appends and does not clear.
        bool listed = false;
        for (const KyTSharedPointer<KyTexture>& held : std::as_const(maps))
            listed = listed || static_cast<KyTexture*>(held) == map;
        if (!listed)
            maps.append(map);
    }
}

// ---- OpenGL ----

int KyDefaultMaterial::getNumUVMaps() const
{
    // Colour and opacity are the only maps the OpenGL drawing uses. Both count as 2 only with
    // multitexturing; without it the same pair gives 1.
    const bool color = getColorMap() != nullptr;
    const bool opacity = getOpacityMap() != nullptr;
    if (multiTexturingSupported() && color && opacity)
        return 2;
    return color || opacity ? 1 : 0;
}

bool KyDefaultMaterial::isOpaque() const
{
    // A map can make any point see-through, so its presence alone rules out opaque, even at full
    // base opacity.
    return !getOpacityMap() && getBaseOpacity() >= 1.0;
}

const KyDefaultMaterialGLState& KyDefaultMaterial::glState() const
{
    // Channels follow the scene's time; a change of time changes what keys give.
    KyDefaultMaterialGLState& state = m_gl;
    const KyTime now = kyScene ? kyScene->getTime() : 0;
    if (state.valid && state.time == now)
        return state;
    state.colorMap = getColorMap();
    state.opacityMap = getOpacityMap();
    const float opacity = float(getBaseOpacity());
    kyScaledColor(getDiffuseColor(), getDiffuseStrength(), state.diffuse);
    // Replaces the strength that kyScaledColor put in the fourth place, since blending needs the
    // opacity there. It must come after that call.
    state.diffuse[3] = opacity;
    kyScaledColor(getAmbientColor(), getAmbientStrength(), state.ambient);
    kyScaledColor(getSpecularColor(), getSpecularStrength(), state.specular);
    // Glossiness 0 to 1 becomes an exponent of 0 to 64, inside the 0 to 128 that OpenGL accepts.
    state.shininess = GLfloat(getGlossinessStrength() * 64.0);
    state.translucent = state.opacityMap || opacity < 0.99f;
    state.time = now;
    state.valid = true;
    return state;
}

void KyDefaultMaterial::setGLMat(const KyDrawStyle& style) const
{
    QOpenGLFunctions_2_1* gl = drawFunctions();
    if (!gl)
        return;
    const KyDefaultMaterialGLState& state = glState();
    const KyTexture* colorMap = state.colorMap;
    const KyTexture* opacityMap = state.opacityMap;
    const bool multi = multiTexturingSupported();

    // A translucent surface must not write depth, or it would hide what is drawn behind it
    // afterwards. unsetGLMat turns the writing on again, so each call needs its counterpart.
    if (state.translucent)
        gl->glDepthMask(GL_FALSE);
    // The diffuse part travels as the current colour, so under lighting it counts only while
    // colour material tracking is on.
    gl->glColor4fv(state.diffuse);
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, state.ambient);
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, state.specular);
    gl->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.shininess);
    kySetGLMaterialMaps(gl, style, multi, colorMap, opacityMap);
}

void KyDefaultMaterial::unsetGLMat(const KyDrawStyle& style) const
{
    QOpenGLFunctions_2_1* gl = drawFunctions();
    if (!gl)
        return;
    // What setGLMat enabled, as it decided: the pair undoes the same state even when the scene's
    // time moved in between.
    const KyDefaultMaterialGLState& state = m_gl.valid ? m_gl : glState();
    // Turned on whether or not setGLMat turned it off; on is also OpenGL's initial state.
    gl->glDepthMask(GL_TRUE);
    kyUnsetGLMaterialMaps(gl, style, multiTexturingSupported(), state.colorMap, state.opacityMap);
}

// ---- renderer ----

void KyDefaultMaterial::setShader(const KyRenderSettings& settings) const
{
    // Describes the surface to the render engine in three steps: visibility and trace attributes,
    // an optional displacement shader, then the surface shader. The token buffer is shared static
    // state, so it is reset before each of the two shaders' lists.
    KyRenderer* r = settings.renderEngine();
    if (!r)
        return;
    const KyTexture* opacityMap = getOpacityMap();
    const KyTexture* displacementMap = getDisplacementMap();
    KyTokenBuffer::resetTokenList();

    // Writable arrays, because the values are passed through char pointers, to which a string
    // literal cannot be converted. Each attribute list gives the address of its value and ends
    // with a null pointer.
    static char visibility[] = "visibility";
    static char transmissionToken[] = "string transmission";
    static char traceToken[] = "int trace";
    static char transparent[] = "transparent";
    static char os[] = "Os";
    static char shader[] = "shader";
    const KyNode* node = r->getCurrentNode();
    // Three cases: a node that casts no shadow is transparent to transmission rays; without an
    // opacity map the surface's opacity Os is enough; with a map the shader has to run to find the
    // opacity at each point. No current node counts as one that casts shadows.
    char* transmission = node && !node->castsShadow() ? transparent : (!opacityMap ? os : shader);
    r->KiAttribute(visibility, transmissionToken, &transmission, nullptr);
    if (!settings.isShadowPass()) {
        int trace = 1;
        r->KiAttribute(visibility, traceToken, &trace, nullptr);
    }

    bool displace = false;
    const float displacement = float(getDisplacementStrength());
    if (displacementMap && displacement != 0.0f) {
        static char bound[] = "displacementbound";
        static char sphereToken[] = "float sphere";
        static char spaceToken[] = "string coordinatesystem";
        static char trace[] = "trace";
        static char displacementsToken[] = "int displacements";
        const float minimum = float(getDisplacementMin());
        const float maximum = float(getDisplacementMax());
        // The bound has to hold the largest shift in either direction, or displaced geometry can
        // be cut off. With limits -0.1 and 0.3 and strength 0.5 the larger size is 0.3 and the
        // radius 0.15, measured in shader space.
        float sphere = displacement * std::max(std::fabs(minimum), std::fabs(maximum));
        char* space = shader;
        r->KiAttribute(bound, sphereToken, &sphere, spaceToken, &space, nullptr);
        int on = 1;
        r->KiAttribute(trace, displacementsToken, &on, nullptr);
        KyTokenBuffer::addFloatToken("DisplaceStrength", displacement);
        kyAddMapToken("DisplaceValueMap", displacementMap);
        KyTokenBuffer::addFloatToken("DisplaceMin", minimum);
        KyTokenBuffer::addFloatToken("DisplaceMax", maximum);
        displace = true;
    }
    const KyTexture* bumpMap = getBumpMap();
    const float bump = float(getBumpStrength());
    // Bump goes through the same displacement shader but adds no bound, and either one alone is
    // enough to send it.
    if (bumpMap && bump != 0.0f) {
        KyTokenBuffer::addFloatToken("BumpStrength", bump);
        kyAddMapToken("BumpValueMap", bumpMap);
        KyTokenBuffer::addFloatToken("BumpMin", float(getBumpMin()));
        KyTokenBuffer::addFloatToken("BumpMax", float(getBumpMax()));
        displace = true;
    }
    char** tokens = nullptr;
    char** values = nullptr;
    if (displace) {
        static char displaceShader[] = "kydisplace";
        const int n = KyTokenBuffer::getRendererArgs(&tokens, &values);
        r->KiDisplacementV(displaceShader, n, tokens, values);
    }

    // Starts a second list, so that the displacement and bump tokens do not reach the surface
    // shader. KiDisplacementV has already had its arguments, and the pointers are fetched anew
    // below.
    KyTokenBuffer::resetTokenList();
    setRenderTokens(settings);
    const char* name = "kydefaultshadow";
    if (!settings.isShadowPass()) {
        // Cartoon applies for any render style but 0, and null options mean the normal look. Model
        // 1 gives kymetal or kytoonmetal; a model outside the tables gives kydefault or
        // kytoondefault. In the shadow pass the model does not matter.
        const int model = getSurfaceType();
        const KyRenderOptions* options = settings.renderOptions();
        const bool cartoon = options && options->getRenderStyle() != 0;
        if (model >= 0 && model < int(std::size(kyNormalShaders)))
            name = cartoon ? kyCartoonShaders[model] : kyNormalShaders[model];
        else
            name = cartoon ? "kytoondefault" : "kydefault";
    }
    const int n = KyTokenBuffer::getRendererArgs(&tokens, &values);
    QByteArray shaderName(name);
    r->KiSurfaceV(shaderName.data(), n, tokens, values);
}

int KyDefaultMaterial::setRenderTokens(const KyRenderSettings& settings) const
{
    KyTokenBuffer::addFloatToken("DiffuseStrength", float(getDiffuseStrength()));
    kyAddMapToken("DiffuseValueMap", getDiffuseValueMap());
    kyAddMapToken("DiffuseColorMap", getColorMap());
    kyAddMapToken("OpacityValueMap", getOpacityMap());
    // The shadow shader gets just the diffuse and opacity tokens above, since highlights and
    // reflections have no part in a shadow.
    if (settings.isShadowPass())
        return 0;
    KyTokenBuffer::addColorToken("AmbientColor", getAmbientColor());
    kyAddMapToken("AmbientColorMap", getAmbientColorMap());
    KyTokenBuffer::addFloatToken("AmbientStrength", float(getAmbientStrength()));
    kyAddMapToken("AmbientValueMap", getAmbientValueMap());
    KyTokenBuffer::addColorToken("SpecularColor", getSpecularColor());
    kyAddMapToken("SpecularColorMap", getSpecularColorMap());
    KyTokenBuffer::addFloatToken("SpecularStrength", float(getSpecularStrength()));
    kyAddMapToken("SpecularValueMap", getSpecularValueMap());
    KyTokenBuffer::addFloatToken("SpecularThroughOpacity", isMultThroughOpacity() ? 1.0f : 0.0f);
    // A cubic curve keeps the sent value high over much of the range: glossiness 0.5 gives t =
    // 0.52 and 1 - 0.140608 = 0.859392. The 1.02 keeps full glossiness just short of 1, at
    // 0.999992.
    const float t = 1.02f - float(getGlossinessStrength());
    KyTokenBuffer::addFloatToken("GlossinessStrength", 1.0f - t * t * t);
    kyAddMapToken("GlossinessValueMap", getGlossinessValueMap());
    KyTokenBuffer::addColorToken("ReflectionColor", getReflectionColor());
    kyAddMapToken("ReflectionColorMap", getReflectionMap());
    KyTokenBuffer::addFloatToken("ReflectionStrength", float(getReflectionStrength()));
    kyAddMapToken("ReflectionValueMap", getReflectionValueMap());
    KyTokenBuffer::addColorToken("RefractionColor", getRefractionColor());
    kyAddMapToken("RefractionColorMap", getRefractionColorMap());
    KyTokenBuffer::addFloatToken("RefractionStrength", float(getRefractionStrength()));
    kyAddMapToken("RefractionValueMap", getRefractionValueMap());
    KyTokenBuffer::addFloatToken("eta", float(getIndexOfRefraction()));
    KyTokenBuffer::addColorToken("bgcolor", settings.backgroundColor());
    return 0;
}

// ---- file ----

void KyDefaultMaterial::save(KyOutFile* file) const
{
    // Each pointer is written with its channel number, which setPointer gets back as pointerId, so
    // channels are matched by number and not by place in the file. The section is closed before
    // the base class writes its own data.
    file->startSection(kyChannelSection);
    for (int id = 0; id < NumChannels; ++id)
        file->writePointer(d->channels[id].data(), short(id));
    file->endSection();
    KyMaterial::save(file);
}

void KyDefaultMaterial::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyChannelSection) {
        KyMaterial::loadSection(file, sectionId);
        return;
    }
    // The loop only steps through the section until readPointer returns something other than 0.
    // The channels are bound in setPointer, once a target is known.
    while (file->readPointer() == 0) {
    }
}

void KyDefaultMaterial::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId != kyChannelSection) {
        KyMaterial::setPointer(file, sectionId, pointerId, target);
        return;
    }
    // Ids and targets come from the file, so an id outside the table or a null target leaves the
    // channel as it was.
    if (pointerId < 0 || pointerId >= NumChannels || !target)
        return;
    bindChannel(pointerId, static_cast<KyProperty*>(target->assertCast(kyChannelClass(kyChannels[pointerId].kind))));
}

void KyDefaultMaterial::postLoadFile(const KyInFile* file)
{
    // Comes first, because the fixes below call through the channels without a null test. A null
    // file still gets this step but no fix.
    ownChannels();
    // Each fix calls the next older one before it changes values, so a file goes through the
    // changes from the oldest to the newest. Version 0x00091300, for example, gets the changes of
    // 0x00091308, 0x00091800, 0x01000e00 and 0x01060008 in that order, except that the binding by
    // place in do_0x01000e00_fix precedes them.
    if (file && file->getVersion() < 0x01060008)
        do_0x01060008_fix(file);
    KyMaterial::postLoadFile(file);
}

void KyDefaultMaterial::ownChannels()
{
    // A file without the channel list, or one that named another element's property or one that
    // went while the file was read, leaves the properties the element listed under the channels'
    // names: those are the material's now. A channel without one gets its default, so that every
    // channel is a property of the material's own, of its class, before anything uses it.
    for (int id = 0; id < NumChannels; ++id) {
        const KyProperty* bound = d->channels[id].data();
        if (bound && bound->getOwner() == this)
            continue;
        KyProperty* found = findProperty(QString::fromLatin1(kyChannels[id].name));
        // Tests the class too, since a name says nothing about the type and the accessors cast
        // unchecked.
        if (!found || !found->inherits(kyChannelClass(kyChannels[id].kind))) {
            qWarning("Material channel \"%s\" read without a property of its own takes its default in "
                     "KyDefaultMaterial::postLoadFile()",
                     kyChannels[id].name);
            found = makeChannel(id);
        }
        bindChannel(id, found);
    }
}

void KyDefaultMaterial::do_0x01060008_fix(const KyInFile* file)
{
    if (file->getVersion() < 0x01000E00)
        do_0x01000e00_fix(file);
    // Labels are set again from the table, with one difference: the two bump limits are labelled
    // Minimum and Maximum here, where a new material says Negative and Positive.
    for (int id = 0; id < NumChannels; ++id) {
        const char* label = kyChannels[id].label;
        if (id == NegativeBump)
            label = QT_TRANSLATE_NOOP("KyDefaultMaterial", "Minimum");
        else if (id == PositiveBump)
            label = QT_TRANSLATE_NOOP("KyDefaultMaterial", "Maximum");
        d->channels[id]->setLabel(kyChannelText(label));
    }
}

void KyDefaultMaterial::do_0x01000e00_fix(const KyInFile* file)
{
    // Old files list the channels by their place among the element's properties.
    for (int id = 0; id < NumChannels; ++id) {
        // Place 0 belongs to the "UV Set", so channel id sits at id + 1. A missing property or one
        // of another class is passed over and the channel keeps what it had. This has to precede
        // the older fixes below, which change values through the channels.
        KyProperty* prop = getProperty(id + 1);
        if (prop && prop->inherits(kyChannelClass(kyChannels[id].kind)))
            bindChannel(id, prop);
    }
    if (file->getVersion() < 0x00091800)
        do_0x00091800_fix(file);
    // bindChannel cuts the connections of the property it replaces, and that property may by now
    // serve another channel: if channel 7 takes what channel 8 held, rebinding 8 disconnects it
    // again. Connecting all channels once more restores them, and those still connected are not
    // doubled.
    for (const QPointer<KyProperty>& prop : d->channels)
        connectChannel(prop.data());
}

void KyDefaultMaterial::do_0x00091800_fix(const KyInFile* file)
{
    if (file->getVersion() < 0x00091308)
        do_0x00091308_fix(file);
    // Converts to the present scale with 1 - √(1 - g): 0.75 becomes 1 - 0.5 = 0.5, while 0 and 1
    // stay. g must not exceed 1, or the root is not a number.
    auto* glossiness = channel<KyFloatProperty>(Glossiness);
    const float g = float(glossiness->getValue());
    glossiness->setValue(1.0f - std::sqrt(1.0f - g));
}

void KyDefaultMaterial::do_0x00091308_fix(const KyInFile* file)
{
    if (file->getVersion() < 0x00091204)
        do_0x00091204_fix(file);
    // Applies to all channels, the Bool and Enum ones included, once the older fixes are done.
    for (const QPointer<KyProperty>& prop : d->channels)
        prop->setCanAnimate(false);
}

void KyDefaultMaterial::do_0x00091204_fix(const KyInFile* file)
{
    if (file->getVersion() < 0x00091200)
        do_0x00091200_fix(file);
    // An old limit of 1 becomes 0.1, the size of the defaults in the table; the strengths are left
    // as they are.
    for (int id : {NegativeBump, PositiveBump, MinDisplacement, MaxDisplacement})
        channel<KyFloatProperty>(id)->multiply(0.1f, true);
}

void KyDefaultMaterial::do_0x00091200_fix(const KyInFile*)
{
    auto* model = channel<KyEnumProperty>(LightingModel);
    // The item list is emptied first, or the present models would follow the ones already there
    // and an index would no longer match the shader tables.
    model->removeAllItems();
    kyAddLightingModels(model);
}
