/*
 * Owns a list of UV sets and draws them with fixed-function OpenGL. The loading calls turn nodes
 * or materials into geometry, build a set for each usable one and put the result in place of the
 * old list; the QObject forms only sort their arguments and pass them to the typed ones. New sets
 * are drawn later, when update() leads to paintGL, which reads their point and segment arrays
 * straight from memory.
 */
#include "kyuvwgt.h"

#include "kyuvset.h"
#include "kyuvview.h"

#include "content/kyoutofmemory.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "render/kymaterial.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <new>

namespace {

KyVertexMesh* kyGeometryOf(KyNode* node)
{
    KyObject* object = node ? node->getObject() : nullptr;
    return object ? object->getCachedGeom() : nullptr;
}

KyUVSet* kyNewSet(KyVertexMesh* geometry)
{
    return kyMadeOrThrow(new (std::nothrow) KyUVSet(geometry));
}

} // namespace

struct KyUVWgt::Private
{
    // Owned.
    QList<KyUVSet*> sets;
    SelectionMode selectionMode = PointSelection;
    float centreU = 0.5f;
    float centreV = 0.5f;
    // The share of the widget's shorter side that the unit square fills.
    float zoom = 0.9f;
};

KyUVWgt::KyUVWgt(KyUVView* parent) : QOpenGLWidget(parent), d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    setMouseTracking(true);
}

KyUVWgt::~KyUVWgt()
{
    qDeleteAll(d->sets);
}

int KyUVWgt::getNumUVSets() const
{
    return int(d->sets.size());
}

// The pointer stays the widget's own and is dead once a load clears the list; an index out of
// range gives null.
KyUVSet* KyUVWgt::getUVSet(int which) const
{
    return which >= 0 && which < d->sets.size() ? d->sets.at(which) : nullptr;
}

void KyUVWgt::clearSets()
{
    qDeleteAll(d->sets);
    d->sets.clear();
}

void KyUVWgt::appendSet(KyUVSet* set)
{
    if (set)
        d->sets.append(set);
}

// The caller has already checked material for null. Each usable shape gives its own set, so two
// shapes of one object give two sets over the same geometry, each limited to the index the
// material has in that shape.
void KyUVWgt::appendSetsOf(KyMaterial* material)
{
    for (int i = 0; i < material->getNumShapes(); ++i) {
        KyShape* shape = material->getShape(i);
        if (!shape)
            continue;
        const int index = shape->findMaterialIndex(material);
        auto* object = qobject_cast<KyObject*>(shape->getElementParent());
        KyVertexMesh* geometry = object ? object->getCachedGeom() : nullptr;
        if (index == -1 || !geometry)
            continue;
        KyUVSet* set = kyNewSet(geometry);
        set->clearShownMaterials();
        set->addShownMaterial(index);
        appendSet(set);
    }
}

void KyUVWgt::setUV(KyUVSet* set)
{
    clearSets();
    if (!set)
        return;
    appendSet(set);
    update();
}

void KyUVWgt::setUVList(const QList<KyUVSet*>& sets)
{
    clearSets();
    for (KyUVSet* set : sets)
        appendSet(set);
    update();
}

// The new set goes through the overload for sets, so it replaces the layouts shown. Without
// geometry that call is not made and the old ones stay.
void KyUVWgt::setUV(KyNode* node)
{
    if (KyVertexMesh* geometry = kyGeometryOf(node))
        setUV(kyNewSet(geometry));
}

void KyUVWgt::setUV(KyMaterial* material)
{
    clearSets();
    if (!material)
        return;
    appendSetsOf(material);
    update();
}

void KyUVWgt::setUVList(const QList<KyNode*>& nodes)
{
    clearSets();
    for (KyNode* node : nodes) {
        if (KyVertexMesh* geometry = kyGeometryOf(node))
            appendSet(kyNewSet(geometry));
    }
    update();
}

void KyUVWgt::setUVList(const QList<KyMaterial*>& materials)
{
    clearSets();
    for (KyMaterial* material : materials) {
        if (material)
            appendSetsOf(material);
    }
    update();
}

void KyUVWgt::setUV(QObject* nodeOrMaterial)
{
    // Null, or an object of another class, ends up as a null node, which changes nothing.
    if (auto* material = qobject_cast<KyMaterial*>(nodeOrMaterial))
        setUV(material);
    else
        setUV(qobject_cast<KyNode*>(nodeOrMaterial));
}

void KyUVWgt::setUVList(const QList<QObject*>& nodesOrMaterials)
{
    QList<KyMaterial*> materials;
    QList<KyNode*> nodes;
    for (QObject* item : nodesOrMaterials) {
        if (auto* material = qobject_cast<KyMaterial*>(item))
            materials << material;
        else if (auto* node = qobject_cast<KyNode*>(item))
            nodes << node;
    }
    // The sizes match only when every item was a material: two materials and one node give 2
    // against 3, so just the node is loaded. An empty list takes the node branch and clears the
    // widget.
    if (!materials.isEmpty() && materials.size() == nodesOrMaterials.size())
        setUVList(materials);
    else
        setUVList(nodes);
}

void KyUVWgt::setSelectionMode(SelectionMode mode)
{
    // Without this test, setting the same mode again would repeat the signal.
    if (d->selectionMode == mode)
        return;
    d->selectionMode = mode;
    emit selectionModeChanged(mode);
}

void KyUVWgt::doWeld()
{
    update();
}

void KyUVWgt::doUnweld()
{
    update();
}

void KyUVWgt::initializeGL()
{
    // Null when the context cannot supply the 2.1 functions; the GL methods here then do nothing.
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    if (!gl)
        return;
    gl->glDisable(GL_LIGHTING);
    gl->glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void KyUVWgt::resizeGL(int w, int h)
{
    if (QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context()))
        gl->glViewport(0, 0, w, h);
}

void KyUVWgt::paintGL()
{
    QOpenGLFunctions_2_1* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
    const int w = width();
    const int h = height();
    // A widget without area shows nothing, and its aspect has no meaning.
    if (!gl || w <= 0 || h <= 0)
        return;
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Half the range shown along the shorter side; the longer side is widened by the aspect so
    // that UV units stay square. At zoom 0.9 on 800 by 400 pixels, half is about 0.556 and halfU
    // about 1.111, so the unit square covers 360 of the 400 pixels in height.
    const double half = 0.5 / double(d->zoom);
    const double halfU = w > h ? half * double(w) / double(h) : half;
    const double halfV = w > h ? half : half * double(h) / double(w);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glOrtho(d->centreU - halfU, d->centreU + halfU, d->centreV - halfV, d->centreV + halfV, -1.0, 1.0);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();

    // At depth -0.5 the outline lies inside the projection's range of -1 to 1 and behind the
    // layouts, whose two-component points have depth 0.
    static const GLfloat square[] = {0, 0, -0.5f, 0, 1, -0.5f, 1, 1, -0.5f, 1, 0, -0.5f};
    gl->glLineWidth(2.0f);
    gl->glPointSize(2.0f);
    gl->glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // The layouts lie in client memory.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With a buffer still bound, the pointers given below would be read as offsets into it.
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    gl->glVertexPointer(3, GL_FLOAT, 0, square);
    gl->glDrawArrays(GL_LINE_LOOP, 0, 4);
    gl->glDrawArrays(GL_POINTS, 0, 4);

    gl->glLineWidth(1.0f);
    for (const KyUVSet* set : std::as_const(d->sets)) {
        const int segments = set->getNumSegments();
        if (segments <= 0)
            continue;
        gl->glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glVertexPointer(2, GL_FLOAT, 0, set->getPointData());
        // Each segment is a pair of point indices, so 12 segments draw 24 indices.
        gl->glDrawElements(GL_LINES, GLsizei(2 * segments), GL_UNSIGNED_INT, set->getSegments());
    }
    gl->glDisableClientState(GL_VERTEX_ARRAY);
}
