// The subdivided figure: the joined mesh of its bones, their positions and visibility, and its
// per-bone picking.
#include "shapes/kysubdfigure.h"

#include "base/kyapp.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "interface/kymainwindow.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kyweld.h"
#include "shapes/kymap.h"
#include "shapes/kysubdgroup.h"
#include "shapes/kysubdlevels.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdshape.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Where a bone's vertices, patches and material groups start in the joined mesh.
struct KySubDMappedBone
{
    QPointer<KyNode> node;
    int vertexOffset = 0;
    int numVertices = 0;
    int patchOffset = 0;
    int materialOffset = 0;
};

// One bone of a build: its offsets, where its vertices go in the joined mesh, and its base mesh.
struct KySubDBone
{
    int vertexOffset = 0;
    int patchOffset = 0;
    int uvOffset = 0;
    int materialOffset = 0;
    // Joined-mesh index of each of the bone's vertices: its own slot, or its weld target's.
    std::vector<int> remap;
    KyNode* node = nullptr;
    KyTSharedPointer<KySubDMesh> mesh;
};

namespace {

KySubDShape* kySubDBoneShape(const KyNode* node)
{
    KyObject* object = node ? node->getObject() : nullptr;
    return object ? qobject_cast<KySubDShape*>(object->getCurrentShape()) : nullptr;
}

// Two welded vertices lie closer than this on every axis.
constexpr float kyWeldTolerance = 0.0001f;

// The vertices of a weld's target bone sorted into a grid whose cells are wider than the weld
// tolerance, so that every match of a vertex lies in its own cell or a neighbouring one. A lookup
// gives what comparing with every target vertex in order gives, the first match, without the
// quadratic cost on large bones.
class KySubDWeldGrid
{
public:
    explicit KySubDWeldGrid(const KySubDMesh& target)
    {
        const KyPnt3* points = target.getVerticesPtr();
        const int n = points ? target.getNumVertices() : 0;
        m_points = points;
        m_cells.reserve(size_t(n));
        for (int w = 0; w < n; ++w) {
            Cell cell;
            // A point that is not finite matches nothing.
            if (cellOf(points[w], cell))
                m_cells.push_back({cell, w});
        }
        std::sort(m_cells.begin(), m_cells.end());
    }

    // The first target vertex within the tolerance of p, or -1.
    int find(const KyPnt3& p) const
    {
        Cell cell;
        if (m_cells.empty() || !cellOf(p, cell))
            return -1;
        int best = -1;
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                const Cell first{cell.x + dx, cell.y + dy, cell.z - 1};
                const Cell last{cell.x + dx, cell.y + dy, cell.z + 1};
                // Within a cell the entries run in vertex order: past a match none is earlier.
                for (auto it = std::lower_bound(m_cells.begin(), m_cells.end(), Entry{first, -1});
                     it != m_cells.end() && !(last < it->cell); ++it) {
                    if ((best < 0 || it->index < best) && matches(p, m_points[it->index]))
                        best = it->index;
                }
            }
        }
        return best;
    }

private:
    struct Cell
    {
        qint64 x = 0, y = 0, z = 0;
        bool operator<(const Cell& o) const
        {
            return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z;
        }
    };
    struct Entry
    {
        Cell cell;
        int index = 0;
        bool operator<(const Entry& o) const
        {
            return cell < o.cell || (!(o.cell < cell) && index < o.index);
        }
    };

    static bool matches(const KyPnt3& a, const KyPnt3& b)
    {
        return std::fabs(a.x - b.x) < kyWeldTolerance && std::fabs(a.y - b.y) < kyWeldTolerance
               && std::fabs(a.z - b.z) < kyWeldTolerance;
    }

    // Cells twice the tolerance wide: the float difference that passes the test can exceed the
    // tolerance by a rounding step, never a whole cell. Far coordinates share the outermost cells,
    // which costs comparisons, never a match.
    static bool cellOf(const KyPnt3& p, Cell& cell)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
        constexpr double width = 2.0 * double(kyWeldTolerance);
        constexpr double limit = double(qint64(1) << 40);
        const auto axis = [&](float v) {
            return qint64(std::clamp(std::floor(double(v) / width), -limit, limit));
        };
        cell = {axis(p.x), axis(p.y), axis(p.z)};
        return true;
    }

    const KyPnt3* m_points = nullptr;
    std::vector<Entry> m_cells;
};

// Points the vertices of each welded bone that lie on its target's vertices at those, so that
// the joined mesh has one vertex for each coincident pair and one surface across the seam.
void kySubDWeld(const KySkeleton& skeleton, std::vector<KySubDBone>& bones)
{
    for (KySubDBone& bone : bones) {
        const int n = bone.mesh->getNumVertices();
        bone.remap.resize(size_t(n));
        for (int v = 0; v < n; ++v)
            bone.remap[size_t(v)] = bone.vertexOffset + v;
    }
    for (KySubDBone& bone : bones) {
        const KyPnt3* points = bone.mesh->getVerticesPtr();
        if (bone.remap.empty() || !points)
            continue;
        for (QListIterator<KyWeld*> it = skeleton.weldListIterator(); it.hasNext();) {
            const KyWeld* weld = it.next();
            if (!weld || !weld->getWeldBone() || weld->getWeldBone() != bone.node)
                continue;
            const KyNode* targetNode = weld->getTargetBone();
            const auto target = std::find_if(bones.begin(), bones.end(),
                                             [&](const KySubDBone& b) { return b.node == targetNode; });
            if (!targetNode || target == bones.end())
                continue;
            // Only the target's own vertices: where the target is itself welded is not followed.
            const KySubDWeldGrid grid(*target->mesh);
            for (size_t v = 0; v < bone.remap.size(); ++v) {
                const int w = grid.find(points[v]);
                if (w >= 0)
                    bone.remap[v] = target->vertexOffset + w;
            }
        }
    }
}

// Where a bone's vertex index goes in the joined mesh; an index outside the bone's vertices is
// only moved by the bone's offset.
int kySubDRemapped(const KySubDBone& bone, int index)
{
    return index >= 0 && size_t(index) < bone.remap.size() ? bone.remap[size_t(index)]
                                                            : index + bone.vertexOffset;
}

} // namespace

struct KySubDFigure::Private
{
    KySubDLevels levels;
    bool visibilityDirty = true;
    bool mapValid = false;
    bool connected = false;
    KyTSharedPointer<KySubDMesh> combined;
    std::vector<KySubDMappedBone> map;
};

KySubDFigure::KySubDFigure() : d(kyPropertyNew<Private>())
{
    d->levels.makeProperties(QStringLiteral("Subdivision"));
    // Part of the new shape, not a change anyone undoes.
    addPropertyToList(d->levels.viewportLevel);
    addPropertyToList(d->levels.renderLevel);
    setLevelControl(false, d->levels.viewportLevel);
    setLevelControl(true, d->levels.renderLevel);
    if (KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr)
        connect(window->getViewportMgr(), &KyViewportMgr::manipFinished, this, &KySubDFigure::endManip);
}

KySubDFigure::~KySubDFigure() = default;

void KySubDFigure::setLevelControl(bool render, KyIntProperty* level)
{
    d->levels.setLevel(render, level, this, &KySubDFigure::updateIALevel, &KySubDFigure::updateRLevel);
}

KyIntProperty* KySubDFigure::getInteractiveLevelControl() const
{
    return d->levels.viewportLevel;
}

KyIntProperty* KySubDFigure::getRenderLevelControl() const
{
    return d->levels.renderLevel;
}

KyGeometry* KySubDFigure::getGeometry() const
{
    return nullptr;
}

KyVertexMesh* KySubDFigure::getModifiableGeom(bool) const
{
    return nullptr;
}

KySubDMesh* KySubDFigure::getWSGeom(const KySkeleton* skeleton)
{
    if (!d->mapValid && skeleton)
        buildMap(skeleton);
    updateCache();
    doVisUpdate();
    return d->combined;
}

void KySubDFigure::buildMap(const KySkeleton* skeleton)
{
    QList<KyBone*> nodes;
    skeleton->getAllBones(nodes);
    std::vector<KySubDBone> bones;
    int vertices = 0, patches = 0, uvs = 0, materials = 0;
    for (KyBone* node : std::as_const(nodes)) {
        KySubDShape* shape = kySubDBoneShape(node);
        KyTSharedPointer<KyVertexMesh> copy(shape ? shape->getModifiableGeom(false) : nullptr);
        auto* mesh = qobject_cast<KySubDMesh*>(copy.getPointer());
        if (!mesh)
            continue;
        bones.push_back({vertices, patches, uvs, materials, {}, node, KyTSharedPointer<KySubDMesh>(mesh)});
        vertices += mesh->getNumVertices();
        patches += mesh->getNumPatches();
        uvs += mesh->getUVs() ? mesh->getUVs()->getNumValues() : 0;
        materials += mesh->getNumMaterialGroups();
    }
    if (!d->connected) {
        for (KyBone* node : std::as_const(nodes)) {
            connect(node, &KyNode::transformChanged, this, &KyShape::geomChanged);
            connect(node, &KyNode::visibilityChanged, this, &KySubDFigure::visChanged);
            if (KyObject* object = node->getObject()) {
                connect(object, &KyObject::drawnDataChanged, this, &KyShape::geomChanged);
                if (KySubDShape* shape = kySubDBoneShape(node))
                    connect(shape, &KySubDShape::uvsChanged, this, &KySubDFigure::updateUVs);
            }
        }
        d->connected = true;
    }

    KyTSharedPointer<KySubDMesh> combined(new KySubDMesh);
    if (!bones.empty() && vertices > 0 && patches > 0) {
        kySubDWeld(*skeleton, bones);
        combined->beginEdit(true);
        KyPnt3* positions = combined->setVertexArray(vertices);
        KySubDPatch* out = combined->setPatchesArray(patches);
        KyMap* uvList = combined->getUVs();
        uvList->setNumValues(uvs);
        float* uvValues = uvList->getPnt2ArrayPtr();
        for (size_t i = 0; i < bones.size(); ++i) {
            const KySubDBone& bone = bones[i];
            const KySubDMesh& mesh = *bone.mesh;
            const KySubDPatch* in = mesh.getPatchesPtr();
            for (int p = 0; p < mesh.getNumPatches(); ++p) {
                KySubDPatch& patch = out[bone.patchOffset + p];
                patch.clear();
                patch.material = quint8(in[p].material + bone.materialOffset);
                patch.faceGroup = quint16(i);
                for (int k = 0; k < 4; ++k) {
                    patch.verts[k] = kySubDRemapped(bone, in[p].verts[k]);
                    patch.normals[k] = kySubDRemapped(bone, in[p].normals[k]);
                    patch.uvs[k] = in[p].uvs[k] + bone.uvOffset;
                }
            }
            if (mesh.getNumVertices() > 0)
                std::memcpy(positions + bone.vertexOffset, mesh.getVerticesPtr(),
                            sizeof(KyPnt3) * size_t(mesh.getNumVertices()));
            const KyMap* boneUVs = mesh.getUVs();
            if (boneUVs && boneUVs->getNumValues() > 0)
                std::memcpy(uvValues + 2 * qint64(bone.uvOffset), boneUVs->getPnt2ArrayPtr(),
                            sizeof(float) * 2 * size_t(boneUVs->getNumValues()));
        }
        combined->finishEdit();
    }
    d->combined = combined;
    d->map.clear();
    for (size_t i = 0; i < bones.size(); ++i) {
        const KySubDBone& bone = bones[i];
        d->map.push_back({bone.node, bone.vertexOffset, bone.mesh->getNumVertices(), bone.patchOffset,
                          bone.materialOffset});
    }
    d->mapValid = true;
    // The new patches carry no hidden flags: the bones' visibility is laid on them again.
    d->visibilityDirty = true;
}

void KySubDFigure::updateCache()
{
    KySubDMesh* combined = d->combined;
    KyPnt3* positions = combined ? combined->getVerticesPtr() : nullptr;
    if (!positions)
        return;
    for (const KySubDMappedBone& bone : d->map) {
        KyObject* object = bone.node ? bone.node->getObject() : nullptr;
        if (!object)
            continue;
        bone.node->update(false);
        const KyVertexMesh* cached = object->getCachedGeom();
        const int n = cached ? qMin(cached->getNumVertices(), bone.numVertices) : 0;
        if (n > 0)
            std::memcpy(positions + bone.vertexOffset, cached->getVerticesPtr(), sizeof(KyPnt3) * size_t(n));
    }
}

void KySubDFigure::doVisUpdate()
{
    KySubDMesh* combined = d->combined;
    if (!d->visibilityDirty || !combined)
        return;
    KySubDPatch* patches = combined->getPatchesPtr();
    const int numPatches = combined->getNumPatches();
    for (size_t i = 0; i < d->map.size(); ++i) {
        const int end = i + 1 < d->map.size() ? d->map[i + 1].patchOffset : numPatches;
        const bool visible = d->map[i].node && d->map[i].node->isVisible();
        for (int p = d->map[i].patchOffset; p < end && patches; ++p) {
            if (visible)
                patches[p].flags &= quint8(~KySubDPatch::HiddenFlag);
            else
                patches[p].flags |= KySubDPatch::HiddenFlag;
        }
    }
    d->visibilityDirty = false;
}

KyMaterial* KySubDFigure::getLocalMaterial(int which) const
{
    if (d->map.empty())
        return nullptr;
    const KySubDMappedBone* owner = &d->map.front();
    for (size_t i = 1; i < d->map.size(); ++i) {
        if (d->map[i].materialOffset <= which)
            owner = &d->map[i];
    }
    KySubDShape* shape = kySubDBoneShape(owner->node);
    return shape ? shape->getMaterial(which - owner->materialOffset) : nullptr;
}

void KySubDFigure::draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const
{
    if (style.shadeStyle() != KyDrawStyle::PICK || style.pickMode() != KyDrawStyle::PICK_NODES) {
        drawGeometry(style, geom, node);
        return;
    }
    if (!node || !geom) {
        qWarning("NULL pointer passed to KySubDShape::draw()");
        return;
    }
    const auto* mesh = qobject_cast<const KySubDMesh*>(geom);
    if (!mesh)
        return;
    for (size_t i = 0; i < d->map.size(); ++i) {
        const KyNode* bone = d->map[i].node;
        if (!bone || !bone->isVisible() || !bone->isSelectable())
            continue;
        const int code = kyScene ? kyScene->findNodeIndex(bone) + 1 : 0;
        if (code < 1)
            break;
        setPickColor(code);
        drawV(mesh->getFaceGroup(int(i)), mesh);
    }
}

void KySubDFigure::render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const
{
    renderGeometry(settings, geom, node);
}

bool KySubDFigure::hasMultipleLOD() const
{
    return d->levels.levelsDiffer();
}

void KySubDFigure::finalize(KyNode&, KyGeometry& geom, bool isRender)
{
    d->levels.finalize(geom, isRender);
}

void KySubDFigure::endManip()
{
    if (d->levels.takeDeferred())
        emit geomChanged();
}

void KySubDFigure::updateIALevel()
{
    emit geomChanged();
}

void KySubDFigure::updateRLevel() {}

void KySubDFigure::updateUVs()
{
    d->mapValid = false;
}

void KySubDFigure::visChanged()
{
    d->visibilityDirty = true;
    emit geomChanged();
}

void KySubDFigure::save(KyOutFile* file) const
{
    KySubDBase::save(file);
    d->levels.save(file);
}

void KySubDFigure::loadSection(KyInFile* file, short sectionId)
{
    if (KySubDLevels::isLevelSection(sectionId)) {
        file->readPointer();
        return;
    }
    KySubDBase::loadSection(file, sectionId);
}

void KySubDFigure::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    if (KySubDLevels::isLevelSection(sectionId)) {
        setLevelControl(KySubDLevels::isRenderLevelSection(sectionId),
                        kyPropertyCast<KyIntProperty>(target, "KyIntProperty"));
        return;
    }
    KySubDBase::setPointer(file, sectionId, pointerId, target);
}
