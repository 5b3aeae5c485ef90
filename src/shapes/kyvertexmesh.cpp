/*
 * Stores a mesh's positions and named vertex groups, and derives from them a cached bounding box,
 * an OpenGL buffer and sections of the native file. Positions, groups and buffer are
 * reference-counted and may be shared between copies; makeVertsUnique() splits off the positions.
 * Adding, removing or moving points clears m_boxValid and marks the mesh changed; adding and
 * removing also emit topologyChanged(), held back between beginEdit() and finishEdit(). The buffer
 * is filled by updateVertexBufferObject(), not by the edits themselves. Loading keeps the first
 * error until finishLoad(), which also checks the groups against the points.
 */
#include "shapes/kyvertexmesh.h"

#include "base/kyerrorcodes.h"
#include "base/kygldiagnostics.h"
#include "base/kymatrix3.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "shapes/kyvertexgroup.h"
#include "shapes/kyvertexgrouplist.h"
#include "shapes/kyvertexlist.h"
#include "shapes/kyvertexmap.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <utility>
#include <vector>

namespace {

enum : short {
    kyVertexMeshPointsSection = 0x50,
    kyVertexMeshGroupsSection = 0x51,
};

// Growth of the position array: this block, or at least half the capacity for an importer adding
// one vertex at a time, so that building a mesh stays linear.
constexpr int kyVertexMeshGrowBlock = 256;
// Group indices fit 16 bits below this many vertices.
constexpr int kyVertexMeshShortIndexLimit = 32767;
constexpr unsigned int kyMeshStreamDraw = 0x88E0;

} // namespace

struct KyVertexMesh::Private
{
    KyTSharedPointer<KyVertexGroupList> groups;
    KyTSharedPointer<KyVertexBuffer> buffer;
    // The last computed box, meaningful only while m_boxValid is true.
    KyBox3 box;
    unsigned int loadError = 0;
};

KyVertexMesh::KyVertexMesh()
    : d(std::make_unique<Private>())
{
    m_verts = new KyVertexList;
    d->groups = new KyVertexGroupList;
}

// A copy starts by sharing positions, groups and vertex buffer. Without shareVerts the positions
// are split off at once and the buffer is let go, while the groups stay shared. Active groups are
// not taken over.
KyVertexMesh::KyVertexMesh(const KyVertexMesh& other, bool shareVerts)
    : KyGeometry(other)
    , d(std::make_unique<Private>())
{
    m_verts = other.m_verts;
    d->groups = other.d->groups;
    d->buffer = other.d->buffer;
    if (!shareVerts)
        makeVertsUnique();
}

KyVertexMesh::~KyVertexMesh() = default;

// -- vertices ------------------------------------------------------------------------------------

KyPnt3* KyVertexMesh::getVerticesPtr() const
{
    return m_verts->points.getValuesUnlocked();
}

int KyVertexMesh::getNumVertices() const
{
    return m_verts->points.count();
}

bool KyVertexMesh::isEmpty() const
{
    return m_verts->points.count() < 1;
}

KyVec3 KyVertexMesh::getVertex(int idx) const
{
    return m_verts->points.at(idx).toVec3();
}

int KyVertexMesh::addVertex(const KyVec3& pnt)
{
    return addVertex(pnt.x, pnt.y, pnt.z);
}

int KyVertexMesh::addVertexGrowing(float x, float y, float z)
{
    KyTSimpleArray<KyPnt3>& points = m_verts->points;
    // The new vertex's index is the count before the append. The active groups get it here, so a
    // group collects the vertices added while it is active.
    const int index = points.count();
    for (int g = 0; g < m_active.groups.count(); ++g)
        m_active.groups.getValues()[g]->addIndex(index);
    // If preSize() gives just what is asked, the capacity goes 256, 512, 768, 1152: past 512 the
    // half outgrows the block.
    const int capacity = points.getCapacity();
    if (index >= capacity) [[unlikely]]
        points.preSize(capacity + std::max(kyVertexMeshGrowBlock, capacity / 2));
    points.append(KyPnt3(x, y, z));
    m_boxValid = false;
    markChanged();
    // During an edit the signal waits for finishEdit(), so that listeners are not called for each
    // vertex of a large import.
    if (!m_editing)
        emit topologyChanged();
    return index;
}

// Hands out the array for direct writing; a pointer fetched before the resize may no longer hold.
// A negative count gives null and leaves the mesh alone. Nothing is marked or emitted here;
// finishEdit() does both.
KyPnt3* KyVertexMesh::setVertexArray(int numVerts)
{
    if (numVerts < 0)
        return nullptr;
    m_verts->points.setCount(numVerts);
    // The caller writes new positions into the array.
    m_boxValid = false;
    return m_verts->points.getValuesUnlocked();
}

// Keeps the order of the remaining points. The indices must be ascending without repeats, as next
// moves on only when read meets the listed index. With 5 points and {1, 3}, point 2 moves to 1 and
// point 4 to 2; write ends at 3, and two points are cut from the end.
void KyVertexMesh::removeVertices(const KyTSortedArray<int>& vertIndices)
{
    KyTSimpleArray<KyPnt3>& points = m_verts->points;
    const int n = points.count();
    const int* remove = vertIndices.getValues();
    const int k = vertIndices.count();
    // One pass that closes every gap, as removing from the last listed to the first would.
    int next = 0;
    while (next < k && remove[next] < 0) {
        qWarning("Index out of range in KyTSimpleArray::removeByIndex()");
        ++next;
    }
    KyPnt3* p = points.getValuesUnlocked();
    int write = next < k ? std::min(remove[next], n) : n;
    for (int read = write; read < n; ++read) {
        if (next < k && remove[next] == read) {
            ++next;
            continue;
        }
        p[write++] = p[read];
    }
    for (; next < k; ++next)
        qWarning("Index out of range in KyTSimpleArray::removeByIndex()");
    points.removeFromEnd(n - write);
    m_boxValid = false;
    markChanged();
    if (!m_editing)
        emit topologyChanged();
}

// -- transforms ----------------------------------------------------------------------------------

void KyVertexMesh::pointsMoved()
{
    m_boxValid = false;
    markChanged();
}

// As in the other transforms, an identity returns early, so the box stays valid and the mesh
// unmarked. The points are rewritten in place, in a list that copies may share: makeVertsUnique()
// must come first when only this mesh is to move.
void KyVertexMesh::transform(const KyMatrix3& matrix)
{
    if (matrix.isIdentity())
        return;
    KyPnt3* p = getVerticesPtr();
    for (int i = 0, n = getNumVertices(); i < n; ++i)
        p[i] = KyPnt3(matrix * p[i].toVec3());
    pointsMoved();
}

void KyVertexMesh::rotate(const KyQuat& rotation)
{
    if (rotation.isIdentity())
        return;
    KyPnt3* p = getVerticesPtr();
    for (int i = 0, n = getNumVertices(); i < n; ++i)
        p[i] = KyPnt3(rotation.multVec(p[i].toVec3()));
    pointsMoved();
}

void KyVertexMesh::translate(const KyVec3& offset)
{
    if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
        return;
    KyPnt3* p = getVerticesPtr();
    for (int i = 0, n = getNumVertices(); i < n; ++i) {
        p[i].x += offset.x;
        p[i].y += offset.y;
        p[i].z += offset.z;
    }
    pointsMoved();
}

// Scales about the mesh's own origin, axis by axis. A factor of 0 flattens the points for good,
// and a negative one mirrors them.
void KyVertexMesh::scale(const KyVec3& factors)
{
    if (factors.x == 1.0f && factors.y == 1.0f && factors.z == 1.0f)
        return;
    KyPnt3* p = getVerticesPtr();
    for (int i = 0, n = getNumVertices(); i < n; ++i) {
        p[i].x *= factors.x;
        p[i].y *= factors.y;
        p[i].z *= factors.z;
    }
    pointsMoved();
}

void KyVertexMesh::scale(float factor)
{
    if (factor == 1.0f)
        return;
    KyPnt3* p = getVerticesPtr();
    for (int i = 0, n = getNumVertices(); i < n; ++i) {
        p[i].x *= factor;
        p[i].y *= factor;
        p[i].z *= factor;
    }
    pointsMoved();
}

// -- editing -------------------------------------------------------------------------------------

void KyVertexMesh::beginEdit(bool)
{
    // Until finishEdit(), adding and removing vertices emits no signal. Groups active before the
    // edit are dropped, so vertices added now enter just those activated after this call.
    m_editing = true;
    m_active.clear();
}

void KyVertexMesh::cancelEdit()
{
}

void KyVertexMesh::finishEdit()
{
    // One signal stands for everything added or removed since beginEdit().
    emit topologyChanged();
    markChanged();
    m_boxValid = false;
    m_editing = false;
}

void KyVertexMesh::clearAll()
{
    m_verts->points.clear();
    // Emptied before emptyGroups(), which may delete the groups that m_active points to.
    m_active.clear();
    emptyGroups();
    m_boxValid = false;
}

void KyVertexMesh::emptyGroups()
{
    // A copy that shares the list may have groups active: it keeps them, and this mesh takes a
    // new list of its own.
    if (d->groups->isShared())
        d->groups = new KyVertexGroupList;
    else
        d->groups->clear();
}

// -- measures ------------------------------------------------------------------------------------

KyBox3 KyVertexMesh::getBoundingBox() const
{
    // The box is recomputed only once m_boxValid is cleared, so code that changes positions and
    // leaves the flag set would get the old box.
    if (m_boxValid)
        return d->box;
    const KyPnt3* p = getVerticesPtr();
    const int n = getNumVertices();
    if (n < 1) {
        d->box = KyBox3(KyVec3(0, 0, 0), KyVec3(0, 0, 0));
    } else {
        // Starting from the first point, not from zero, keeps the origin out of a box that does
        // not reach it.
        KyVec3 low = p[0].toVec3();
        KyVec3 high = low;
        for (int i = 1; i < n; ++i) {
            low.x = std::min(low.x, p[i].x);
            low.y = std::min(low.y, p[i].y);
            low.z = std::min(low.z, p[i].z);
            high.x = std::max(high.x, p[i].x);
            high.y = std::max(high.y, p[i].y);
            high.z = std::max(high.z, p[i].z);
        }
        d->box = KyBox3(low, high);
    }
    m_boxValid = true;
    return d->box;
}

// Computed afresh on each call, as it depends on the placement given. An empty mesh contributes
// the origin.
KyOrientedBox3 KyVertexMesh::getOrientedBox(const KyVec3& pos, const KyQuat& rot, const KyVec3& scale) const
{
    KyOrientedBox3 box(pos, rot, scale);
    const KyPnt3* p = getVerticesPtr();
    const int n = getNumVertices();
    if (n < 1)
        box.include(KyVec3(0, 0, 0));
    for (int i = 0; i < n; ++i)
        box.include(p[i].x, p[i].y, p[i].z);
    return box;
}

KyVertexMap* KyVertexMesh::vertexMapFromImage(const QImage&, KyMap::MapType type) const
{
    auto* map = new KyVertexMap(type);
    const int n = getNumVertices();
    map->setNumValues(n);
    void* values = nullptr;
    size_t bytes = 0;
    switch (type) {
    case KyMap::FLOAT_MAP:
        values = map->getFloatArrayPtr();
        bytes = sizeof(float);
        break;
    case KyMap::FLOAT2_MAP:
        values = map->getPnt2ArrayPtr();
        bytes = 2 * sizeof(float);
        break;
    case KyMap::FLOAT3_MAP:
        values = map->getPnt3ArrayPtr();
        bytes = 3 * sizeof(float);
        break;
    case KyMap::INT_MAP:
        values = map->getIntArrayPtr();
        bytes = sizeof(int);
        break;
    case KyMap::SHORT_MAP:
        values = map->getShortArrayPtr();
        bytes = sizeof(short);
        break;
    }
    if (values && n > 0)
        std::memset(values, 0, size_t(n) * bytes);
    return map;
}

// -- selection and groups ------------------------------------------------------------------------

void KyVertexMesh::selectVertex(int, bool)
{
    emit vertexSelectionChanged();
}

void KyVertexMesh::selectAllVertices(bool)
{
    emit vertexSelectionChanged();
}

bool KyVertexMesh::isVertexSelected(int) const
{
    return false;
}

bool KyVertexMesh::createVertexGroup(const QString&)
{
    return false;
}

void KyVertexMesh::addToVertexGroup(const QString&)
{
}

// Active groups receive the vertices added from now on. A name already active is left alone, else
// its group would be handed each index twice. A known name reuses its group; a new one makes a
// group in the list, which copies sharing that list see too.
void KyVertexMesh::activateVertexGroup(const QString& name)
{
    for (int i = 0; i < m_active.groups.count(); ++i) {
        if (m_active.groups.getValues()[i]->objectName() == name)
            return;
    }
    KyTSimpleArray<KyVertexGroup*>& all = d->groups->groups;
    for (int i = 0; i < all.count(); ++i) {
        if (all.getValues()[i]->objectName() == name) {
            m_active.groups.append(all.getValues()[i]);
            return;
        }
    }
    auto* group = new KyVertexGroup(this, name);
    all.append(group);
    m_active.groups.append(group);
}

// Only the pointer leaves the active list; the group and its vertices stay in the mesh. One match
// is enough, since activateVertexGroup() keeps active names unique.
void KyVertexMesh::deactivateVertexGroup(const QString& name)
{
    KyTSimpleArray<KyVertexGroup*>& active = m_active.groups;
    for (int i = active.count() - 1; i >= 0; --i) {
        if (active.getValues()[i]->objectName() == name) {
            active.removeByIndex(i, 1);
            return;
        }
    }
}

void KyVertexMesh::deactivateAllVertexGroups()
{
    m_active.clear();
}

int KyVertexMesh::getNumVertexGroups() const
{
    return d->groups->groups.count();
}

KyVertexGroup* KyVertexMesh::getVertexGroup(int which) const
{
    // An index out of range gives null, so callers must test the result.
    if (which < 0 || which >= d->groups->groups.count()) {
        qWarning("Index out of range in KyVertexMesh::getVertexGroup()");
        return nullptr;
    }
    return d->groups->groups.getValues()[which];
}

int KyVertexMesh::getNumActiveVertexGroups() const
{
    return m_active.groups.count();
}

KyVertexGroup* KyVertexMesh::getActiveVertexGroup(int which) const
{
    if (which < 0 || which >= m_active.groups.count()) {
        qWarning("Index out of range in KyVertexMesh::getActiveVertexGroup()");
        return nullptr;
    }
    return m_active.groups.getValues()[which];
}

// -- sharing and buffers -------------------------------------------------------------------------

void KyVertexMesh::shareVertList(KyVertexMesh* other) const
{
    if (!other || other == this)
        return;
    // The other mesh's active groups go first: replacing its group list may free the groups they
    // point to.
    other->m_active.clear();
    other->m_verts = m_verts;
    other->d->groups = d->groups;
    other->m_boxValid = false;
}

// Copies the positions only when they are shared; the groups stay shared. The buffer is let go
// because a copy may hold the same one, and uploading this mesh's points would overwrite the
// copy's. The cached box still holds, as the values are equal.
void KyVertexMesh::makeVertsUnique()
{
    if (!m_verts->isShared())
        return;
    m_verts = new KyVertexList(*m_verts);
    d->buffer = nullptr;
}

KyVertexBuffer* KyVertexMesh::getVertexBuffer() const
{
    return d->buffer.getPointer();
}

void KyVertexMesh::prepareVertexBuffer()
{
    if (d->buffer.isNull())
        d->buffer = new KyVertexBuffer;
}

void KyVertexMesh::clearVertexBuffer()
{
    d->buffer = nullptr;
}

// Uploads the points, then one more point for each entry of extra, whose first names the vertex to
// repeat; so entry j becomes buffer vertex n + j. With 4 vertices, 2 extras and 12 bytes a point,
// 72 bytes are reserved: the points fill the first 48 and the extras the last 24. Needs a current
// OpenGL context.
void KyVertexMesh::updateVertexBufferObject(const KyTBlockArray<KyPair<int>>* extra)
{
    clearGLErrors();
    const int n = getNumVertices();
    if (n < 1)
        return;
    prepareVertexBuffer();
    const int e = extra ? extra->count() : 0;
    const qint64 stride = qint64(sizeof(KyPnt3));
    d->buffer->setData((qint64(n) + e) * stride, nullptr, kyMeshStreamDraw);
    d->buffer->setSubData(0, qint64(n) * stride, getVerticesPtr());
    if (e > 0) {
        const KyTSimpleArray<KyPnt3>& points = m_verts->points;
        const KyPnt3* p = points.getValues();
        // Filled whole below, so left uninitialised.
        const std::unique_ptr<KyPnt3[]> split(new KyPnt3[size_t(e)]);
        for (int j = 0; j < e; ++j) {
            const int v = extra->at(j).first;
            split[size_t(j)] = v >= 0 && v < n ? p[v] : points.at(v);
        }
        d->buffer->setSubData(qint64(n) * stride, qint64(e) * stride, split.get());
    }
    checkGLError(QStringLiteral("KyVertexMesh::updateVertexBufferObject"), QString::fromLatin1(__FILE__), __LINE__);
}

// -- native file ---------------------------------------------------------------------------------

void KyVertexMesh::writeData(KyOutFile* file) const
{
    KyGeometry::writeData(file);
    const int n = getNumVertices();
    file->startSection(kyVertexMeshPointsSection);
    file->writeInt(n);
    // Written as one run of floats, which needs KyPnt3 to hold nothing but x, y and z. An empty
    // mesh has no first point to take an address from.
    if (n > 0)
        file->writeFloats(&getVerticesPtr()->x, n * 3);
    file->endSection();

    const KyTSimpleArray<KyVertexGroup*>& groups = d->groups->groups;
    // Decided by the vertex count, not by the indices in use: 32766 vertices give 2-byte indices,
    // 32767 give 4-byte ones. The flag byte tells loadSection() which to read.
    const bool shortIndices = n < kyVertexMeshShortIndexLimit;
    file->startSection(kyVertexMeshGroupsSection);
    file->writeInt(groups.count());
    file->writeUChar(shortIndices ? 1 : 0);
    std::vector<short> narrow;
    for (int g = 0; g < groups.count(); ++g) {
        const KyVertexGroup* group = groups.getValues()[g];
        const int c = group->count();
        file->writeString(group->objectName());
        file->writeInt(c);
        if (c < 1)
            continue;
        if (shortIndices) {
            narrow.assign(group->getIndicesPtr(), group->getIndicesPtr() + c);
            file->writeShorts(narrow.data(), c);
        } else {
            file->writeInts(group->getIndicesPtr(), c);
        }
    }
    file->endSection();
}

// Reads back the two sections of writeData() and leaves other ids to the base class. Group indices
// are not tested against the vertex count here; finishLoad() does it once both sections are in,
// whatever their order.
void KyVertexMesh::loadSection(KyInFile* file, short sectionId)
{
    const auto fail = [this](unsigned int error) {
        if (!d->loadError)
            d->loadError = error;
    };
    if (sectionId == kyVertexMeshPointsSection) {
        KyTSimpleArray<KyPnt3>& points = m_verts->points;
        points.clear();
        m_boxValid = false;
        int n = 0;
        if (unsigned int error = file->readInt(n))
            return fail(error);
        // A negative count is taken as no points: the list stays empty, and finishLoad() then
        // clears the groups as well.
        if (n < 0)
            return;
        // Checked before anything is allocated for it.
        if (qint64(n) * qint64(sizeof(KyPnt3)) > file->getSectionBytesLeft())
            return fail(KY_SECTION_LENGTH_EXCEEDED);
        points.setCount(n, false);
        if (n > 0) {
            // A failed read leaves no half-filled points behind.
            if (unsigned int error = file->readFloats(&points.getValuesUnlocked()->x, n * 3)) {
                points.clear();
                return fail(error);
            }
        }
        return;
    }
    if (sectionId != kyVertexMeshGroupsSection) {
        KyGeometry::loadSection(file, sectionId);
        return;
    }
    int g = 0;
    if (unsigned int error = file->readInt(g))
        return fail(error);
    if (g < 0)
        return;
    // Every group holds at least its name's length and its count.
    if (qint64(g) * 6 > file->getSectionBytesLeft())
        return fail(KY_SECTION_LENGTH_EXCEEDED);
    m_active.clear();
    emptyGroups();
    unsigned char flag = 0;
    if (unsigned int error = file->readUChar(flag))
        return fail(error);
    KyTSimpleArray<KyVertexGroup*>& groups = d->groups->groups;
    std::vector<int> wide;
    std::vector<short> narrow;
    for (int i = 0; i < g; ++i) {
        QString name;
        if (unsigned int error = file->readString(name))
            return fail(error);
        int c = 0;
        if (unsigned int error = file->readInt(c))
            return fail(error);
        if (c < 0)
            return fail(KY_FILE_FORMAT_INVALID);
        // Checked before the vectors are sized: 100 indices need 200 bytes as shorts, 400 as ints.
        if (qint64(c) * (flag == 1 ? 2 : 4) > file->getSectionBytesLeft())
            return fail(KY_SECTION_LENGTH_EXCEEDED);
        auto* group = new KyVertexGroup(this, name);
        // Appended before its indices are read, so that the list owns the group even when a read
        // fails and returns.
        groups.append(group);
        group->preSizeArray(c);
        if (flag == 1) {
            narrow.resize(size_t(c));
            if (unsigned int error = file->readShorts(narrow.data(), c))
                return fail(error);
            for (short index : narrow)
                group->addIndex(index);
        } else {
            wide.resize(size_t(c));
            if (unsigned int error = file->readInts(wide.data(), c))
                return fail(error);
            for (int index : wide)
                group->addIndex(index);
        }
    }
}

unsigned int KyVertexMesh::finishLoad(const KyInFile* file)
{
    // Taking the error also resets it, so a later load starts without it.
    unsigned int error = std::exchange(d->loadError, 0u);
    const int n = getNumVertices();
    if (n == 0) {
        // Without vertices the groups go too, whatever they named.
        clearAll();
    } else {
        // A group that names a vertex the file does not hold is damage, not data.
        const KyTSimpleArray<KyVertexGroup*>& groups = d->groups->groups;
        for (int i = 0; i < groups.count() && !error; ++i) {
            const KyVertexGroup* group = groups.getValues()[i];
            const int c = group->count();
            // Testing the first and last index covers the whole group only while its indices are
            // ascending. With 10 vertices, a last index of 10 is already out of range.
            if (c > 0 && (group->getIndicesPtr()[0] < 0 || group->getIndicesPtr()[c - 1] >= n))
                error = KY_FILE_FORMAT_INVALID;
        }
    }
    // The base class finishes its part even after an error here, which then takes precedence.
    const unsigned int base = KyGeometry::finishLoad(file);
    return error ? error : base;
}
