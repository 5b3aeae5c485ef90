#include "render/kymaterial.h"

#include "base/kyapp.h"
#include "base/kyscriptownership.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "opengl/kysceneshader.h"
#include "properties/kyenumproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kyrenderer.h"
#include "render/kyrendersettings.h"
#include "render/kytexture.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QPointer>
#include <QtOpenGL/QOpenGLFunctions_2_1>

#include <array>
#include <functional>
#include <queue>
#include <vector>

namespace {

constexpr short kyMaterialUVSetSection = 31;

// The places of all materials and the free ones among them, smallest first: numbering stays
// "the smallest free place" without a walk over every place. GUI thread only. Never freed: a
// material held by a static may go after the program's other statics.
struct KyMaterialList
{
    std::vector<KyMaterial*> places;
    std::priority_queue<int, std::vector<int>, std::greater<int>> free;
};

KyMaterialList& kyMaterialList()
{
    static auto* list = new KyMaterialList();
    return *list;
}

// A translation looks through every installed translator and makes a new text, and materials are
// made by the thousand (one for each group of a figure's meshes): the UV set's two texts are
// translated again only when the translations changed. GUI thread only, like the list above.
struct KyUVSetTexts
{
    // The count they were translated at; none is 0, since each application object's start counts.
    quint64 languageChanges = 0;
    QString label;
    QString defaultItem;
};

const KyUVSetTexts& kyUVSetTexts()
{
    static KyUVSetTexts texts;
    // Without the program's core nothing counts the changes, so each material translates anew.
    const quint64 changes = kyApp ? KyApp::getLanguageChanges() : 0;
    if (changes == 0 || texts.languageChanges != changes) {
        texts.label = KyMaterial::tr("UV Set");
        texts.defaultItem = KyMaterial::tr("Default");
        texts.languageChanges = changes;
    }
    return texts;
}

bool kyMaterialTexturedStyle(const KyDrawStyle& style)
{
    return style.shadeStyle() == KyDrawStyle::TEXTURED || style.shadeStyle() == KyDrawStyle::WIRE_TEXTURED;
}

} // namespace

struct KyMaterial::Private
{
    bool selected = false;
    bool highlighted = false;
    QColor highlightColor;
    int index = -1;
    // Weak while a file is read: a damaged file can name a property that goes before the read ends.
    QPointer<KyEnumProperty> uvSet;
    // A UV set chosen by label before any shape's geometry had it.
    QString wantedUVSet;
    // Not owned: a shape tells the material before it lets go of it.
    QList<KyShape*> shapes;
};

KyMaterial::KyMaterial() : d(kyPropertyNew<Private>())
{
    m_multiTexturing = kyOGL && kyOGL->isOGLExtensionSupported(QStringLiteral("GL_ARB_multitexture"));
    KyMaterialList& list = kyMaterialList();
    if (!list.free.empty()) {
        d->index = list.free.top();
        list.free.pop();
        list.places[size_t(d->index)] = this;
    } else {
        d->index = int(list.places.size());
        list.places.push_back(this);
    }
    // Making the material is no change of the scene, so its property records nothing.
    if (kyUndoStack)
        kyUndoStack->lock();
    KyEnumProperty* uvSet = makeUVSetProperty();
    if (kyUndoStack)
        kyUndoStack->unlock();
    bindUVSetProperty(uvSet);
}

KyEnumProperty* KyMaterial::makeUVSetProperty()
{
    auto* uvSet = kyPropertyNew<KyEnumProperty>(QStringLiteral("UV Set"), false, false);
    const KyUVSetTexts& texts = kyUVSetTexts();
    uvSet->setLabel(texts.label);
    uvSet->addItem(texts.defaultItem);
    addPropertyToList(uvSet, QStringLiteral("UV Maps"));
    return uvSet;
}

KyMaterial::~KyMaterial()
{
    KyMaterialList& list = kyMaterialList();
    list.places[size_t(d->index)] = nullptr;
    list.free.push(d->index);
    if (m_bakedMap)
        m_bakedMap->unref();
}

void KyMaterial::bindUVSetProperty(KyEnumProperty* prop)
{
    if (!prop || prop == d->uvSet)
        return;
    if (KyEnumProperty* old = d->uvSet.data())
        disconnect(old, nullptr, this, nullptr);
    d->uvSet = prop;
    // One connection for both signals: every material group of a mesh makes one.
    connect(prop, &KyProperty::currentValueChanged, this, [this] {
        emit settingsChanged();
        emit uvsChanged();
    });
}

int KyMaterial::getNumMaterials()
{
    return int(kyMaterialList().places.size());
}

KyMaterial* KyMaterial::getMaterial(int index)
{
    const std::vector<KyMaterial*>& list = kyMaterialList().places;
    if (index < 0 || index >= int(list.size())) {
        qWarning("Index out of range in KyMaterial::getMaterial()");
        return nullptr;
    }
    return list[size_t(index)];
}

int KyMaterial::getIndex() const
{
    return d->index;
}


void KyMaterial::drawHighlighted(const QColor& color)
{
    d->highlighted = true;
    d->highlightColor = color;
    emit settingsChanged();
}

void KyMaterial::stopDrawHighlight()
{
    d->highlighted = false;
    emit settingsChanged();
}

bool KyMaterial::isHighlighted() const
{
    return d->highlighted;
}

void KyMaterial::setBakedMap(KyTexture* map)
{
    if (map == m_bakedMap)
        return;
    if (m_bakedMap)
        m_bakedMap->unref();
    m_bakedMap = map;
    if (map) {
        map->ref();
        KyScriptOwnership::take(map);
    }
    emit bakedMapChanged();
    emit settingsChanged();
}

KyTexture* KyMaterial::getBakedMap() const
{
    return m_bakedMap;
}

QOpenGLFunctions_2_1* KyMaterial::drawFunctions() const
{
    return m_drawGL ? m_drawGL : KyOpenGL::currentFunctions21();
}

void KyMaterial::setGL(const KyDrawStyle& style) const
{
    if (style.shadeStyle() == KyDrawStyle::DEFAULT_SHADED) {
        if (KySceneShader* shader = style.shader())
            shader->setCurrentMaterial(this);
        return;
    }
    // The faces between setGL and unsetGL are drawn in one context: it is asked for once.
    m_drawGL = KyOpenGL::currentFunctions21();
    m_drawGeneration = KyOpenGL::contextGeneration();
    if (m_bakedMap && kyMaterialTexturedStyle(style)) {
        QOpenGLFunctions_2_1* gl = m_drawGL;
        if (!gl)
            return;
        static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        gl->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        gl->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        gl->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        gl->glEnable(GL_TEXTURE_2D);
        m_bakedMap->setGLTexture(gl);
        return;
    }
    setGLMat(style);
}

void KyMaterial::unsetGL(const KyDrawStyle& style) const
{
    if (style.shadeStyle() == KyDrawStyle::DEFAULT_SHADED) {
        if (KySceneShader* shader = style.shader())
            shader->unsetCurrentMaterial();
        return;
    }
    // The pair's entry points, unless their context went away since setGL.
    if (m_drawGL && m_drawGeneration != KyOpenGL::contextGeneration())
        m_drawGL = nullptr;
    if (m_bakedMap && kyMaterialTexturedStyle(style)) {
        if (QOpenGLFunctions_2_1* gl = drawFunctions())
            gl->glDisable(GL_TEXTURE_2D);
    } else {
        unsetGLMat(style);
    }
    m_drawGL = nullptr;
}

void KyMaterial::setGLMat(const KyDrawStyle&) const
{
    QOpenGLFunctions_2_1* gl = drawFunctions();
    if (!gl)
        return;
    const QColor diffuse = getDiffuseColor();
    const GLfloat color[4] = {GLfloat(diffuse.redF()), GLfloat(diffuse.greenF()), GLfloat(diffuse.blueF()),
                              GLfloat(getBaseOpacity())};
    gl->glColor4fv(color);
    gl->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
}

void KyMaterial::unsetGLMat(const KyDrawStyle&) const {}

void KyMaterial::setGLHighlight(const KyDrawStyle&) const
{
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    // Rows of 0x22, 0x55, 0x88, 0x55 bytes, eight times over the 32 rows.
    static const std::array<GLubyte, 128> pattern = [] {
        std::array<GLubyte, 128> rows{};
        static constexpr GLubyte kinds[4] = {0x22, 0x55, 0x88, 0x55};
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = kinds[(i / 4) % 4];
        return rows;
    }();
    gl->glPushAttrib(GL_LIGHTING_BIT);
    gl->glDisable(GL_LIGHTING);
    gl->glEnable(GL_POLYGON_STIPPLE);
    gl->glPolygonStipple(pattern.data());
    gl->glColor3f(1.0f, 1.0f, 1.0f);
    gl->glEnable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(-1.0f, -1.0f);
}

void KyMaterial::unsetGLHighlight(const KyDrawStyle&) const
{
    QOpenGLFunctions_2_1* gl = KyOpenGL::currentFunctions21();
    if (!gl)
        return;
    gl->glDisable(GL_POLYGON_OFFSET_FILL);
    gl->glDisable(GL_POLYGON_STIPPLE);
    gl->glPopAttrib();
}

KyVertexMap* KyMaterial::getActiveUVSet(KyShape* shape) const
{
    const KyGeometry* geom = shape ? shape->getGeometry() : nullptr;
    if (!geom)
        return nullptr;
    const QString chosen = getActiveUVSetName();
    for (int i = 0; i < geom->getNumUVSets(); ++i) {
        KyVertexMap* set = geom->getUVSet(i);
        if (set && set->getLabel() == chosen)
            return set;
    }
    return geom->getUVSet(0);
}

QString KyMaterial::getActiveUVSetName() const
{
    const int value = d->uvSet->getValue();
    return value >= 0 && value < d->uvSet->getNumItems() ? d->uvSet->getItem(value) : QString();
}

void KyMaterial::setActiveUVSetName(const QString& label)
{
    d->wantedUVSet = label;
    for (int i = 0; i < d->uvSet->getNumItems(); ++i) {
        if (d->uvSet->getItem(i) == label) {
            d->wantedUVSet.clear();
            if (d->uvSet->getValue() != i)
                d->uvSet->setValue(i);
            return;
        }
    }
    // Not offered yet: set 0 until a shape's geometry has the label.
    if (d->uvSet->getValue() != 0)
        d->uvSet->setValue(0);
}

KyEnumProperty* KyMaterial::getUVSetControl() const
{
    return d->uvSet.data();
}

QColor KyMaterial::getDiffuseColor() const
{
    return QColor(Qt::white);
}

double KyMaterial::getBaseOpacity() const
{
    return 1.0;
}

void KyMaterial::setDiffuseColor(const QColor&) {}

void KyMaterial::setBaseOpacity(float) {}

void KyMaterial::setColorMap(const KyTexture*) {}

void KyMaterial::setOpacityMap(const KyTexture*) {}

bool KyMaterial::isColorMappable() const
{
    return false;
}

bool KyMaterial::isOpacityMappable() const
{
    return false;
}

KyTexture* KyMaterial::getColorMap() const
{
    return nullptr;
}

KyTexture* KyMaterial::getOpacityMap() const
{
    return nullptr;
}

QString KyMaterial::getMaterialName() const
{
    return QString();
}

int KyMaterial::getNumUVMaps() const
{
    return 0;
}

bool KyMaterial::isOpaque() const
{
    // A material that only knows its opacity is opaque when that is whole.
    return getBaseOpacity() >= 1.0;
}

void KyMaterial::setRender(const KyRenderSettings& settings)
{
    KyRenderer* r = settings.renderEngine();
    if (!r)
        return;
    r->KiAttributeBegin();
    const QColor diffuse = getDiffuseColor();
    float color[3] = {float(diffuse.red()) / 255.0f, float(diffuse.green()) / 255.0f, float(diffuse.blue()) / 255.0f};
    r->KiColor(color);
    const float opacity = float(getBaseOpacity());
    float opacities[3] = {opacity, opacity, opacity};
    r->KiOpacity(opacities);
    setShader(settings);
}

void KyMaterial::unsetRender(const KyRenderSettings& settings)
{
    if (KyRenderer* r = settings.renderEngine())
        r->KiAttributeEnd();
}

void KyMaterial::setShader(const KyRenderSettings&) const {}

void KyMaterial::getAllMaps(QList<KyTSharedPointer<KyTexture>>&) const {}

QObjectList KyMaterial::getAllMaps() const
{
    QList<KyTSharedPointer<KyTexture>> maps;
    getAllMaps(maps);
    QObjectList list;
    list.reserve(maps.size());
    for (const KyTSharedPointer<KyTexture>& map : std::as_const(maps))
        list.append(static_cast<KyTexture*>(map));
    return list;
}

void KyMaterial::select(bool onOff)
{
    if (d->selected == onOff)
        return;
    d->selected = onOff;
    emit selectionStateChanged(this, onOff);
}

bool KyMaterial::isSelected() const
{
    return d->selected;
}

int KyMaterial::getNumShapes() const
{
    return int(d->shapes.size());
}

KyShape* KyMaterial::getShape(int which) const
{
    if (which < 0 || which >= d->shapes.size()) {
        qWarning("Index out of range in KyMaterial::getShape()");
        return nullptr;
    }
    return d->shapes.at(which);
}

QStringList KyMaterial::getUVSetNames() const
{
    QStringList names;
    for (int i = 0; i < d->uvSet->getNumItems(); ++i)
        names << d->uvSet->getItem(i);
    return names;
}

void KyMaterial::updateUVList()
{
    QStringList names;
    for (const KyShape* shape : std::as_const(d->shapes)) {
        const KyGeometry* geom = shape->getGeometry();
        if (!geom)
            continue;
        for (int i = 0; i < geom->getNumUVSets(); ++i) {
            const KyVertexMap* set = geom->getUVSet(i);
            if (set && !names.contains(set->getLabel()))
                names << set->getLabel();
        }
    }
    if (names == getUVSetNames())
        return;
    const bool locked = kyUndoStack != nullptr;
    if (locked)
        kyUndoStack->lock();
    d->uvSet->removeAllItems();
    for (const QString& name : std::as_const(names))
        d->uvSet->addItem(name);
    if (locked)
        kyUndoStack->unlock();
    if (!d->wantedUVSet.isEmpty() && names.contains(d->wantedUVSet))
        setActiveUVSetName(d->wantedUVSet);
}

void KyMaterial::addedTo(KyShape* shape)
{
    d->shapes.append(shape);
    connect(shape, &KyShape::geomChanged, this, &KyMaterial::updateUVList);
    updateUVList();
}

void KyMaterial::removedFrom(KyShape* shape)
{
    d->shapes.removeOne(shape);
    disconnect(shape, nullptr, this, nullptr);
    updateUVList();
}

// ---- file ----

void KyMaterial::save(KyOutFile* file) const
{
    KyElement::save(file);
    file->writePointerSection(kyMaterialUVSetSection, d->uvSet.data(), 0);
}

void KyMaterial::postLoadFile(const KyInFile* file)
{
    // As for the channels of a material: the UV set is a property of the material's own, the one
    // of its name when the file bound another element's or one that went, else a new one.
    const KyEnumProperty* bound = d->uvSet.data();
    if (!bound || bound->getOwner() != this) {
        auto* found = qobject_cast<KyEnumProperty*>(findProperty(QStringLiteral("UV Set")));
        if (!found) {
            qWarning("Material read without a UV set property of its own takes a new one in KyMaterial::postLoadFile()");
            found = makeUVSetProperty();
        }
        bindUVSetProperty(found);
    }
    KyElement::postLoadFile(file);
}

void KyMaterial::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId == kyMaterialUVSetSection)
        file->readPointer();
    else
        KyElement::loadSection(file, sectionId);
}

void KyMaterial::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (sectionId == kyMaterialUVSetSection)
        bindUVSetProperty(kyPropertyCast<KyEnumProperty>(target, "KyEnumProperty"));
    else
        KyElement::setPointer(file, sectionId, pointerId, target);
}
