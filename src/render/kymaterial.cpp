#include "render/kymaterial.h"

#include "opengl/kydrawstyle.h"
#include "opengl/kysceneshader.h"
#include "properties/kytpropertyhelpers.h"
#include "render/kytexture.h"
#include "shapes/kygeometry.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmap.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <array>
#include <vector>

namespace {

// The places of all materials; GUI thread only. Never freed: a material held by a static may go
// after the program's other statics.
std::vector<KyMaterial*>& kyMaterialList()
{
    static auto* list = new std::vector<KyMaterial*>();
    return *list;
}

QOpenGLFunctions_2_1* kyMaterialGL()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context) : nullptr;
}

bool kyMaterialShaderStyle(const KyDrawStyle& style)
{
    return style.shadeStyle() == KyDrawStyle::DEFAULT_SHADED;
}

} // namespace

struct KyMaterial::Private
{
    bool selected = false;
    bool highlighted = false;
    QColor highlightColor;
    int index = -1;
    QString uvSetName;
    // Not owned: a shape tells the material before it lets go of it.
    QList<KyShape*> shapes;
    QStringList uvSetNames;
};

KyMaterial::KyMaterial() : d(kyPropertyNew<Private>())
{
    std::vector<KyMaterial*>& list = kyMaterialList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            list[i] = this;
            d->index = int(i);
            return;
        }
    }
    d->index = int(list.size());
    list.push_back(this);
}

KyMaterial::~KyMaterial()
{
    kyMaterialList()[size_t(d->index)] = nullptr;
}

int KyMaterial::getNumMaterials()
{
    return int(kyMaterialList().size());
}

KyMaterial* KyMaterial::getMaterial(int index)
{
    const std::vector<KyMaterial*>& list = kyMaterialList();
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

void KyMaterial::setGL(const KyDrawStyle& style) const
{
    if (kyMaterialShaderStyle(style)) {
        if (KySceneShader* shader = style.shader())
            shader->setCurrentMaterial(this);
        return;
    }
    setGLMat(style);
}

void KyMaterial::unsetGL(const KyDrawStyle& style) const
{
    if (kyMaterialShaderStyle(style)) {
        if (KySceneShader* shader = style.shader())
            shader->unsetCurrentMaterial();
        return;
    }
    unsetGLMat(style);
}

void KyMaterial::setGLMat(const KyDrawStyle&) const
{
    QOpenGLFunctions_2_1* gl = kyMaterialGL();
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
    QOpenGLFunctions_2_1* gl = kyMaterialGL();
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
    QOpenGLFunctions_2_1* gl = kyMaterialGL();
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
    for (int i = 0; i < geom->getNumUVSets(); ++i) {
        KyVertexMap* set = geom->getUVSet(i);
        if (set && set->getLabel() == d->uvSetName)
            return set;
    }
    return geom->getNumUVSets() > 0 ? geom->getUVSet(0) : nullptr;
}

QString KyMaterial::getActiveUVSetName() const
{
    return d->uvSetName;
}

void KyMaterial::setActiveUVSetName(const QString& label)
{
    if (d->uvSetName == label)
        return;
    d->uvSetName = label;
    emit settingsChanged();
    emit uvsChanged();
}


QColor KyMaterial::getDiffuseColor() const
{
    return QColor(Qt::white);
}

double KyMaterial::getBaseOpacity() const
{
    return 1.0;
}

int KyMaterial::getNumUVMaps() const
{
    return 0;
}

bool KyMaterial::isOpaque() const
{
    return getBaseOpacity() >= 1.0;
}

void KyMaterial::setRender(const KyRenderSettings&) {}

void KyMaterial::unsetRender(const KyRenderSettings&) {}

void KyMaterial::getAllMaps(QList<KyTSharedPointer<KyTexture>>&) const {}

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
    return d->uvSetNames;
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
    d->uvSetNames = names;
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
