#include "elements/kyobject.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kyscriptownership.h"
#include "base/kytsharedpointer.h"
#include "base/kyundostack.h"
#include "elements/kynode.h"
#include "elements/kyobjectclipboard.h"
#include "elements/kyobjectshapeundoitem.h"
#include "elements/kyscene.h"
#include "elements/modifierlistundoitem.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyenumproperty.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymodifier.h"
#include "rigging/kywsmodifier.h"
#include "shapes/kyshape.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <algorithm>
#include <cfloat>

#include <immintrin.h>

namespace {

enum : short {
    kyObjectModifiersSection = 0x70,
    kyObjectShapesSection = 0x71,
    kyObjectGeometryControlSection = 0x72,
};

// Files before this version list shapes and modifiers only in the object's own sections; files
// before the second keep the geometry control under another label and group.
constexpr unsigned int kyObjectChildVersion = 0x01040705;
constexpr unsigned int kyObjectControlPathVersion = 0x02000026;

bool kyObjectCanPush()
{
    return kyUndoStack && kyUndoStack->canPushItems();
}

// Whether the views want more than boxes: none when every visible view draws boxes, or none is
// visible. Without an interface there are no views to ask, and the answer is yes.
bool kyObjectViewsDrawGeometry()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    if (!mgr)
        return true;
    for (int i = 0; i < mgr->getNumVisibleViewports(); ++i) {
        const KyViewport* viewport = mgr->getViewport(i);
        const Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
        const KyDrawStyle* style = view ? view->getDrawStyle() : nullptr;
        if (style && style->shadeStyle() != KyDrawStyle::WIRE_BOX && style->shadeStyle() != KyDrawStyle::SOLID_BOX)
            return true;
    }
    return false;
}

// The rebuild runs over every vertex several times each frame, so its passes are plain loops over
// the flat positions, each doing all it can: the local box together with the box in the node's
// orientation, and the world transform together with the world box.

struct KyObjectBounds
{
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};

    void include(float x, float y, float z)
    {
        lo[0] = std::min(lo[0], x);
        lo[1] = std::min(lo[1], y);
        lo[2] = std::min(lo[2], z);
        hi[0] = std::max(hi[0], x);
        hi[1] = std::max(hi[1], y);
        hi[2] = std::max(hi[2], z);
    }
    // The lower and the upper bounds each by their own side: an empty other, whose bounds lie
    // at the far ends, changes nothing.
    void include(const KyObjectBounds& other)
    {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], other.lo[c]);
            hi[c] = std::max(hi[c], other.hi[c]);
        }
    }
    KyBox3 box() const { return KyBox3(KyVec3(lo[0], lo[1], lo[2]), KyVec3(hi[0], hi[1], hi[2])); }
};

// Four vertices a step in SSE registers: their twelve floats are turned from x y z triples into
// one register per coordinate, mapped and bounded there, and, where they are written back, turned
// back into triples.
struct KyObjectLinear
{
    explicit KyObjectLinear(const KyMatrix3& m)
    {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) {
                s[r][c] = m.get(r, c);
                v[r][c] = _mm_set1_ps(s[r][c]);
            }
        }
    }
    // Row r, column c of the matrix, for row vectors.
    float s[4][3];
    __m128 v[4][3];
};

struct KyObjectLanes
{
    __m128 lo[3] = {_mm_set1_ps(FLT_MAX), _mm_set1_ps(FLT_MAX), _mm_set1_ps(FLT_MAX)};
    __m128 hi[3] = {_mm_set1_ps(-FLT_MAX), _mm_set1_ps(-FLT_MAX), _mm_set1_ps(-FLT_MAX)};

    void include(__m128 x, __m128 y, __m128 z)
    {
        lo[0] = _mm_min_ps(lo[0], x);
        lo[1] = _mm_min_ps(lo[1], y);
        lo[2] = _mm_min_ps(lo[2], z);
        hi[0] = _mm_max_ps(hi[0], x);
        hi[1] = _mm_max_ps(hi[1], y);
        hi[2] = _mm_max_ps(hi[2], z);
    }
    // Lanes that took no point keep their far-end bounds, which widen nothing: a mesh of fewer
    // than four points fills none of them.
    void into(KyObjectBounds& bounds) const
    {
        alignas(16) float l[3][4], h[3][4];
        for (int c = 0; c < 3; ++c) {
            _mm_store_ps(l[c], lo[c]);
            _mm_store_ps(h[c], hi[c]);
        }
        for (int k = 0; k < 4; ++k) {
            KyObjectBounds lane;
            for (int c = 0; c < 3; ++c) {
                lane.lo[c] = l[c][k];
                lane.hi[c] = h[c][k];
            }
            bounds.include(lane);
        }
    }
};

// Four points from twelve floats: (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3) to x, y and z.
inline void kyObjectLoad4(const float* f, __m128& x, __m128& y, __m128& z)
{
    const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);
    x = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 1, 0, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 0, 1)), _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 2, 0, 3)),
                       _MM_SHUFFLE(2, 0, 2, 0));
    z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 1, 0, 2)), _mm_shuffle_ps(c, c, _MM_SHUFFLE(0, 3, 0, 0)),
                       _MM_SHUFFLE(2, 0, 2, 0));
}

inline void kyObjectStore4(float* f, __m128 x, __m128 y, __m128 z)
{
    const __m128 a = _mm_shuffle_ps(_mm_shuffle_ps(x, y, _MM_SHUFFLE(1, 0, 1, 0)), _mm_shuffle_ps(z, x, _MM_SHUFFLE(0, 1, 0, 0)),
                                    _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 b = _mm_shuffle_ps(_mm_shuffle_ps(y, z, _MM_SHUFFLE(0, 1, 0, 1)), _mm_shuffle_ps(x, y, _MM_SHUFFLE(0, 2, 0, 2)),
                                    _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 c = _mm_shuffle_ps(_mm_shuffle_ps(z, x, _MM_SHUFFLE(0, 3, 0, 2)), _mm_shuffle_ps(y, z, _MM_SHUFFLE(0, 3, 0, 3)),
                                    _MM_SHUFFLE(2, 0, 2, 0));
    _mm_storeu_ps(f, a);
    _mm_storeu_ps(f + 4, b);
    _mm_storeu_ps(f + 8, c);
}

// Column c of the point (x, y, z) mapped by the linear part, with the translation when asked.
inline __m128 kyObjectMap(const KyObjectLinear& m, int c, __m128 x, __m128 y, __m128 z, bool translate)
{
    __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, m.v[0][c]), _mm_mul_ps(y, m.v[1][c])), _mm_mul_ps(z, m.v[2][c]));
    return translate ? _mm_add_ps(r, m.v[3][c]) : r;
}

inline KyVec3 kyObjectMapOne(const KyObjectLinear& m, const KyPnt3& p, bool translate)
{
    KyVec3 r;
    float* out[3] = {&r.x, &r.y, &r.z};
    for (int c = 0; c < 3; ++c)
        *out[c] = p.x * m.s[0][c] + p.y * m.s[1][c] + p.z * m.s[2][c] + (translate ? m.s[3][c] : 0.0f);
    return r;
}

// The box of the points and the box of the points as the linear part of the matrix (rows for
// row vectors) takes them.
void kyObjectBoxes(const KyPnt3* p, int n, const KyMatrix3& matrix, KyObjectBounds& plain, KyObjectBounds& mapped)
{
    static_assert(sizeof(KyPnt3) == 3 * sizeof(float), "positions are packed triples");
    const KyObjectLinear m(matrix);
    KyObjectLanes a, b;
    const float* f = &p[0].x;
    int i = 0;
    if (matrix.isIdentity()) {
        for (; i + 4 <= n; i += 4) {
            __m128 x, y, z;
            kyObjectLoad4(f + 3 * i, x, y, z);
            a.include(x, y, z);
        }
        for (; i < n; ++i)
            a.include(_mm_set1_ps(p[i].x), _mm_set1_ps(p[i].y), _mm_set1_ps(p[i].z));
        a.into(plain);
        a.into(mapped);
        return;
    }
    for (; i + 4 <= n; i += 4) {
        __m128 x, y, z;
        kyObjectLoad4(f + 3 * i, x, y, z);
        a.include(x, y, z);
        b.include(kyObjectMap(m, 0, x, y, z, false), kyObjectMap(m, 1, x, y, z, false), kyObjectMap(m, 2, x, y, z, false));
    }
    a.into(plain);
    b.into(mapped);
    for (; i < n; ++i) {
        plain.include(p[i].x, p[i].y, p[i].z);
        const KyVec3 q = kyObjectMapOne(m, p[i], false);
        mapped.include(q.x, q.y, q.z);
    }
}

// Transforms the points in place by the matrix and gathers their box.
void kyObjectTransform(KyPnt3* p, int n, const KyMatrix3& matrix, KyObjectBounds& bounds)
{
    const KyObjectLinear m(matrix);
    KyObjectLanes lanes;
    float* f = &p[0].x;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 x, y, z;
        kyObjectLoad4(f + 3 * i, x, y, z);
        const __m128 tx = kyObjectMap(m, 0, x, y, z, true);
        const __m128 ty = kyObjectMap(m, 1, x, y, z, true);
        const __m128 tz = kyObjectMap(m, 2, x, y, z, true);
        kyObjectStore4(f + 3 * i, tx, ty, tz);
        lanes.include(tx, ty, tz);
    }
    lanes.into(bounds);
    for (; i < n; ++i) {
        const KyVec3 q = kyObjectMapOne(m, p[i], true);
        p[i] = KyPnt3(q.x, q.y, q.z);
        bounds.include(q.x, q.y, q.z);
    }
}

bool kyObjectQuickDraw()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    return mgr && mgr->isQuickDraw();
}

} // namespace

struct KyObject::Private
{
    // Owned, as element children and Qt children.
    QList<KyShape*> shapes;
    // In the order of application; owned.
    QList<KyModifier*> modifiers;
    KyTSharedPointer<KyVertexMesh> cachedGeom;
    // Tells one build from the next even where a new mesh takes a freed one's address.
    quint64 cachedSerial = 0;
    bool cacheValid = false;
    bool builtOnce = false;
    bool lastRender = false;
    bool finalized = false;
    // A file may hand over a control of its own, and the one it displaced goes after the read.
    QPointer<KyEnumProperty> control;
    KyBox3 localBox;
    KyBox3 box;
    KyOrientedBox3 localOrientedBox;
    // The world box the last build gathered on its way, when nothing moved the mesh after it.
    KyBox3 builtBox;
    bool builtBoxValid = false;
};

KyObject::KyObject() : d(kyPropertyNew<Private>())
{
    // The control is part of the new object, not a change anyone undoes.
    if (kyUndoStack)
        kyUndoStack->lock();
    auto* control = kyPropertyNew<KyEnumProperty>(QStringLiteral("Geometry"), false, false);
    control->setLabel(tr("Geometry Switching"));
    control->setHidden(true);
    control->setPath(QStringLiteral("/General/Misc"));
    addPropertyToList(control);
    if (kyUndoStack)
        kyUndoStack->unlock();
    setGeometryControl(control);
}

KyObject::~KyObject()
{
    removeAllShapes();
    // Deleted while the object is still whole, so no modifier outlives the element it hangs from.
    const QList<KyModifier*> modifiers = d->modifiers;
    d->modifiers.clear();
    for (KyModifier* modifier : modifiers) {
        disconnect(modifier, nullptr, this, nullptr);
        modifier->setParent(nullptr);
        delete modifier;
    }
}

void KyObject::setGeometryControl(KyEnumProperty* control)
{
    if (d->control)
        disconnect(d->control, &KyProperty::currentValueChanged, this, &KyObject::updateGeom);
    d->control = control;
    if (control)
        connect(control, &KyProperty::currentValueChanged, this, &KyObject::updateGeom);
}

void KyObject::showGeometryControl()
{
    if (d->control)
        d->control->setHidden(d->control->getNumItems() < 2);
}

// ---------------------------------------------------------------------------------------------
// Shapes

unsigned int KyObject::addShape(KyShape* shape, int index)
{
    if (!shape) {
        qWarning("NULL shape pointer passed to KyObject::addShape()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (d->shapes.contains(shape))
        return KY_ILLEGAL_OPERATION;
    if (index >= d->shapes.size())
        index = -1;
    if (kyObjectCanPush())
        kyUndoStack->push(kyPropertyNew<KyObjectShapeUndoItem>(this, nullptr, index < 0 ? int(d->shapes.size()) : index));
    addShapeInternal(shape, index, true);
    if (d->control) {
        d->control->addItem(d->control->getUniqueItemString(shape->getLabel()), index);
        showGeometryControl();
    }
    invalidateCache();
    emit shapeAdded(shape);
    return KY_NO_ERROR;
}

void KyObject::addShapeInternal(KyShape* shape, int index, bool adopt)
{
    if (index >= 0)
        d->shapes.insert(qMin(qsizetype(index), d->shapes.size()), shape);
    else
        d->shapes.append(shape);
    if (adopt)
        addElementChild(shape);
    shape->setParent(this);
    KyScriptOwnership::take(shape);
    connect(shape, &KyShape::geomChanged, this, &KyObject::updateShape);
    connect(shape, &KyShape::materialChanged, this, &KyObject::updateMaterial);
    connect(shape, &KyShape::materialListChanged, this, &KyObject::updateMaterialList);
    connect(shape, &KyShape::materialSelectionChanged, this, &KyObject::updateMaterialSelection);
}

KyShape* KyObject::removeShapeInternal(int index)
{
    if (d->control) {
        d->control->removeItem(index);
        showGeometryControl();
    }
    KyShape* shape = d->shapes.takeAt(index);
    removeElementChild(shape);
    disconnect(shape, nullptr, this, nullptr);
    shape->setParent(nullptr);
    // The kept mesh may be the removed shape's; it must not be drawn for the next one.
    invalidateCache();
    return shape;
}

unsigned int KyObject::removeShape(int index)
{
    if (index < 0 || index >= d->shapes.size()) {
        qWarning("Index out of range in KyObject::removeShape()");
        return KY_ILLEGAL_ARGUMENT;
    }
    KyShape* shape = removeShapeInternal(index);
    if (kyObjectCanPush())
        kyUndoStack->push(kyPropertyNew<KyObjectShapeUndoItem>(this, shape, index));
    else
        delete shape;
    return KY_NO_ERROR;
}

unsigned int KyObject::removeAllShapes()
{
    if (d->control) {
        d->control->removeAllItems();
        d->control->setHidden(true);
    }
    const QList<KyShape*> shapes = d->shapes;
    d->shapes.clear();
    for (KyShape* shape : shapes) {
        removeElementChild(shape);
        disconnect(shape, nullptr, this, nullptr);
        shape->setParent(nullptr);
        delete shape;
    }
    return KY_NO_ERROR;
}

KyShape* KyObject::getCurrentShape() const
{
    if (d->shapes.isEmpty())
        return nullptr;
    const int index = d->control ? d->control->getValue() : 0;
    return index >= 0 && index < d->shapes.size() ? d->shapes.at(index) : nullptr;
}

int KyObject::getNumShapes() const
{
    return int(d->shapes.size());
}

KyShape* KyObject::getShape(int which) const
{
    if (which < 0 || which >= d->shapes.size()) {
        qWarning("Index out of range in KyObject::getShape()");
        return nullptr;
    }
    return d->shapes.at(which);
}

// ---------------------------------------------------------------------------------------------
// Modifiers

unsigned int KyObject::addModifier(KyModifier* modifier, int index)
{
    if (!modifier) {
        qWarning("NULL modifier pointer passed to KyObject::addModifier()");
        return KY_ILLEGAL_ARGUMENT;
    }
    if (d->modifiers.contains(modifier))
        return KY_NO_ERROR;
    if (findModifier(modifier->objectName()))
        return KY_NAME_NOT_UNIQUE;
    const bool inside = index >= 0 && index < d->modifiers.size();
    if (kyObjectCanPush())
        kyUndoStack->push(kyPropertyNew<ModifierListUndoItem>(this, nullptr, inside ? index : int(d->modifiers.size())));
    addModifierInternal(modifier, index, true);
    return KY_NO_ERROR;
}

void KyObject::addModifierInternal(KyModifier* modifier, int index, bool adopt, bool announce)
{
    if (index >= 0 && index < d->modifiers.size())
        d->modifiers.insert(index, modifier);
    else
        d->modifiers.append(modifier);
    connect(modifier, &KyModifier::currentValueChanged, this, &KyObject::updateModifier);
    // A modifier deleted from elsewhere leaves the stack rather than a dangling entry.
    connect(modifier, &QObject::destroyed, this, [this](QObject* gone) {
        d->modifiers.removeOne(static_cast<KyModifier*>(gone));
        invalidateCache();
    });
    invalidateCache();
    if (adopt)
        addElementChild(modifier);
    modifier->setParent(this);
    KyScriptOwnership::take(modifier);
    if (!announce)
        return;
    emit modifier->added();
    emit modifierAdded(modifier);
    emit modifierStackChanged();
    emit drawnDataChanged();
}

void KyObject::takeModifier(int index)
{
    KyModifier* modifier = d->modifiers.takeAt(index);
    disconnect(modifier, nullptr, this, nullptr);
    invalidateCache();
    removeElementChild(modifier);
    modifier->setParent(nullptr);
    emit modifier->removed();
    emit modifierRemoved(modifier);
    emit modifierStackChanged();
    emit drawnDataChanged();
}

unsigned int KyObject::removeModifier(KyModifier* modifier)
{
    if (!modifier) {
        qWarning("NULL modifier pointer passed to KyObject::removeModifier()");
        return KY_ILLEGAL_ARGUMENT;
    }
    const int index = int(d->modifiers.indexOf(modifier));
    if (index < 0)
        return KY_ITEM_DOES_NOT_EXIST;
    emit modifier->aboutToBeRemoved();
    const bool kept = kyObjectCanPush();
    if (kept)
        kyUndoStack->push(kyPropertyNew<ModifierListUndoItem>(this, modifier, index));
    takeModifier(index);
    if (!kept)
        delete modifier;
    return KY_NO_ERROR;
}

int KyObject::getNumModifiers() const
{
    return int(d->modifiers.size());
}

KyModifier* KyObject::getModifier(int which) const
{
    if (which < 0 || which >= d->modifiers.size()) {
        qWarning("Index out of range in KyObject::getModifier()");
        return nullptr;
    }
    return d->modifiers.at(which);
}

KyModifier* KyObject::findModifier(const QString& name) const
{
    for (KyModifier* modifier : std::as_const(d->modifiers)) {
        if (modifier->objectName() == name)
            return modifier;
    }
    return nullptr;
}

QListIterator<KyModifier*> KyObject::modifierIterator() const
{
    return QListIterator<KyModifier*>(d->modifiers);
}

// ---------------------------------------------------------------------------------------------
// The kept mesh

void KyObject::invalidateCache()
{
    d->cacheValid = false;
}

void KyObject::invalidateAllCachedGeom()
{
    if (!kyScene)
        return;
    for (QListIterator<KyNode*> it = kyScene->nodeListIterator(); it.hasNext();) {
        if (KyObject* object = it.next()->getObject())
            object->invalidateCache();
    }
}

KyVertexMesh* KyObject::getCachedGeom() const
{
    return d->cachedGeom;
}

quint64 KyObject::getCachedGeomSerial() const
{
    return d->cachedSerial;
}

KyEnumProperty* KyObject::getGeometryControl() const
{
    return d->control;
}

KyBox3 KyObject::getBoundingBox() const
{
    return d->box;
}

KyBox3 KyObject::getLocalBoundingBox() const
{
    return d->localBox;
}

KyOrientedBox3 KyObject::getLocalOrientedBox() const
{
    return d->localOrientedBox;
}

void KyObject::update(KyNode& node, bool isRender)
{
    if (d->cacheValid && d->lastRender == isRender)
        return;
    if (kyObjectQuickDraw())
        return;
    if (d->builtOnce && !kyObjectViewsDrawGeometry())
        return;
    KyShape* shape = getCurrentShape();
    if (!shape)
        return;
    if (d->cacheValid && !shape->hasMultipleLOD())
        return;
    d->builtBoxValid = false;
    d->cachedGeom = buildWSGeometry(node, isRender);
    // Unique across objects, so an object made where a deleted one was does not repeat it.
    static quint64 lastSerial = 0;
    d->cachedSerial = ++lastSerial;
    if (!d->cachedGeom)
        d->box = KyBox3(node.getOrigin(), node.getEndPoint());
    else
        d->box = d->builtBoxValid ? d->builtBox : d->cachedGeom->getBoundingBox();
    d->cacheValid = true;
    d->builtOnce = true;
    d->finalized = false;
    d->lastRender = isRender;
}

KyVertexMesh* KyObject::buildWSGeometry(KyNode& node, bool isRender)
{
    KyShape* shape = getCurrentShape();
    if (!shape)
        return nullptr;
    KyVertexMesh* mesh = shape->getModifiableGeom(isRender);
    if (!mesh)
        return nullptr;
    mesh->translate(-node.getOrigin());
    // A failing modifier leaves what it did; the next one goes on from there.
    for (KyModifier* modifier : std::as_const(d->modifiers))
        modifier->apply(*mesh, node);
    const int count = mesh->getNumVertices();
    if (count < 1) {
        d->localBox = mesh->getBoundingBox();
        d->localOrientedBox = mesh->getOrientedBox(KyVec3(0.0f, 0.0f, 0.0f), node.getOrientation(), KyVec3(1.0f, 1.0f, 1.0f));
        mesh->transform(node.getWSTransform());
    } else {
        // The oriented box's frame turns by the orientation about the origin: its box holds the
        // points turned back.
        const KyQuat orientation = node.getOrientation();
        KyQuat back = orientation;
        back.invert();
        KyMatrix3 toFrame;
        toFrame.rotate(back);
        KyObjectBounds local, framed;
        kyObjectBoxes(mesh->getVerticesPtr(), count, toFrame, local, framed);
        d->localBox = local.box();
        d->localOrientedBox = KyOrientedBox3(framed.box(), KyVec3(0.0f, 0.0f, 0.0f), orientation, KyVec3(1.0f, 1.0f, 1.0f));
        // Written in place through the array's own access for writers, which drops the box the
        // mesh keeps.
        KyPnt3* points = mesh->setVertexArray(count);
        KyObjectBounds world;
        kyObjectTransform(points, count, node.getWSTransform(), world);
        mesh->markChanged();
        d->builtBox = world.box();
        d->builtBoxValid = true;
    }
    if (kyScene && kyScene->getNumWSModifiers() > 0) {
        d->builtBoxValid = false;
        for (QListIterator<KyWSModifier*> it = kyScene->wsModifierListIterator(); it.hasNext();)
            it.next()->apply(*mesh, node);
    }
    return mesh;
}

void KyObject::finalize(KyNode& node, bool isRender)
{
    if (d->finalized || !d->cachedGeom)
        return;
    if (KyShape* shape = getCurrentShape()) {
        shape->finalize(node, *d->cachedGeom, isRender);
        d->finalized = true;
    }
}

void KyObject::draw(const KyDrawStyle& style, const KyNode* node) const
{
    KyShape* shape = getCurrentShape();
    if (shape && d->cachedGeom)
        shape->draw(style, d->cachedGeom, node);
}

void KyObject::render(const KyRenderSettings& settings, const KyNode* node) const
{
    KyShape* shape = getCurrentShape();
    if (shape && d->cachedGeom)
        shape->render(settings, d->cachedGeom, node);
}

// ---------------------------------------------------------------------------------------------
// What the shapes, the modifiers and the control report

void KyObject::updateTime(KyTime)
{
    invalidateCache();
    emit drawnDataChanged();
}

void KyObject::updateModifier()
{
    invalidateCache();
    emit drawnDataChanged();
}

void KyObject::updateTransform()
{
    invalidateCache();
}

void KyObject::updateShape()
{
    invalidateCache();
    emit drawnDataChanged();
}

void KyObject::updateMaterial()
{
    emit drawnDataChanged();
}

void KyObject::updateMaterialList()
{
    emit materialListChanged();
    emit drawnDataChanged();
}

void KyObject::updateMaterialSelection()
{
    emit materialSelectionChanged();
}

void KyObject::updateGeom()
{
    invalidateCache();
    emit currentShapeSwitched();
    emit drawnDataChanged();
    emit materialListChanged();
}

// ---------------------------------------------------------------------------------------------
// Files, copies and the clipboard

void KyObject::setStorablePaths(const QString& path)
{
    const QString objectPath = path + KyFileIO::fixName(objectName()) + QLatin1Char('/');
    for (KyModifier* modifier : std::as_const(d->modifiers))
        modifier->setStorablePaths(objectPath + QStringLiteral("modifiers/"));
    for (KyShape* shape : std::as_const(d->shapes))
        shape->setStorablePaths(objectPath);
}

void KyObject::save(KyOutFile* file) const
{
    KyElement::save(file);
    if (!d->shapes.isEmpty()) {
        file->startSection(kyObjectShapesSection);
        for (const KyShape* shape : std::as_const(d->shapes))
            file->writePointer(shape, 0);
        file->endSection();
    }
    if (!d->modifiers.isEmpty()) {
        file->startSection(kyObjectModifiersSection);
        for (const KyModifier* modifier : std::as_const(d->modifiers))
            file->writePointer(modifier, 0);
        file->endSection();
    }
    file->writePointerSection(kyObjectGeometryControlSection, d->control.data(), 0);
}

void KyObject::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyObjectModifiersSection:
    case kyObjectShapesSection:
        while (file->readPointer() == 0) {
        }
        break;
    case kyObjectGeometryControlSection:
        file->readPointer();
        break;
    default:
        KyElement::loadSection(file, sectionId);
        break;
    }
}

void KyObject::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    const bool adopt = file->getVersion() < kyObjectChildVersion;
    switch (sectionId) {
    case kyObjectModifiersSection:
        if (KyModifier* modifier = kyPropertyCast<KyModifier>(target, "KyModifier"); modifier && !d->modifiers.contains(modifier))
            addModifierInternal(modifier, -1, adopt, false);
        break;
    case kyObjectShapesSection:
        if (KyShape* shape = kyPropertyCast<KyShape>(target, "KyShape"); shape && !d->shapes.contains(shape))
            addShapeInternal(shape, -1, adopt);
        break;
    case kyObjectGeometryControlSection:
        setGeometryControl(kyPropertyCast<KyEnumProperty>(target, "KyEnumProperty"));
        break;
    default:
        KyElement::setPointer(file, sectionId, pointerId, target);
        break;
    }
}

void KyObject::postLoadFile(const KyInFile* file)
{
    if (file->getVersion() < kyObjectControlPathVersion && d->control) {
        d->control->setLabel(tr("Geometry Switching"));
        d->control->setPath(QStringLiteral("/General/Misc"));
    }
}

void KyObject::copyFrom(const KyElement* source)
{
    KyElement::copyFrom(source);
    const auto* object = qobject_cast<const KyObject*>(source);
    if (!object)
        return;
    for (KyModifier* modifier : std::as_const(d->modifiers)) {
        if (const KyModifier* from = object->findModifier(modifier->objectName()))
            modifier->copyFrom(from);
    }
}

KyElementClipboard* KyObject::copyToClipboard() const
{
    // The clipboard's constructor is open to objects only, so not through the helper.
    auto* clipboard = new (std::nothrow) KyObjectClipboard(this);
    if (!clipboard)
        throw QString(QStringLiteral("Out of Memory"));
    return clipboard;
}
