// Subdivision surfaces for the renderer: per material group the patches whose vertices can carry
// one UV and one normal each as one points-polygons primitive, the others one by one with their
// own corner values, so that UV seams and hard normals survive.
#include "shapes/kysubdbase.h"

#include "render/kymaterial.h"
#include "render/kyrenderer.h"
#include "render/kyrendersettings.h"
#include "shapes/kymap.h"
#include "shapes/kysubdgroup.h"
#include "shapes/kysubdmesh.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The renderer's calls take names as plain char*, so const is cast away only to match their
// signature.
char* kySubDToken(const char* name)
{
    return const_cast<char*>(name);
}

char* kySubDValue(const float* values)
{
    return reinterpret_cast<char*>(const_cast<float*>(values));
}

// The buffers of one render of one mesh, made once and reused by every material group.
class KySubDRenderScratch
{
public:
    explicit KySubDRenderScratch(const KySubDMesh& mesh)
        : m_patches(mesh.getPatchesPtr())
        , m_numPatches(mesh.getNumPatches())
        , m_positions(mesh.getVerticesPtr())
        , m_normals(mesh.getNormalsPtr())
        , m_uvs(mesh.getUVs())
        , m_numUVs(m_uvs ? m_uvs->getNumValues() : 0)
    {
        // Sized once for the largest case, a group that uses all the mesh's vertices and patches,
        // so one object serves the groups in turn. Since all patches are quads, m_counts holds
        // nothing but fours and is never rewritten; a batch just uses its first entries. Running
        // out of memory leaves here as a QString, not as std::bad_alloc.
        try {
            const size_t verts = size_t(std::max(mesh.getNumVertices(), 0));
            m_seenUV.resize(verts);
            m_seenNormal.resize(verts);
            m_slot.resize(verts);
            m_P.resize(verts * 3);
            m_N.resize(verts * 3);
            m_st.resize(verts * 2);
            m_counts.assign(size_t(std::max(m_numPatches, 0)), 4);
            m_indices.reserve(size_t(std::max(m_numPatches, 0)) * 4);
        } catch (const std::bad_alloc&) {
            throw QString::fromLatin1("Out of Memory");
        }
    }

    // A patch joins the batch when its vertices carry no other UV or normal yet, and fixes the
    // ones still open; the others go out on their own.
    void split(const KySubDGroup* group)
    {
        // Both lists are emptied before the early return, so a missing group or mesh array makes
        // the two send calls do nothing instead of repeating the previous group.
        m_batch.clear();
        m_singles.clear();
        if (!group || !m_patches || !m_positions)
            return;
        // The values are fixed per group, because each batch is a primitive of its own: a vertex
        // on a border between two materials may carry different UVs on either side without forcing
        // single patches.
        std::fill(m_seenUV.begin(), m_seenUV.end(), -1);
        std::fill(m_seenNormal.begin(), m_seenNormal.end(), -1);
        const int* indices = group->getIndicesPtr();
        for (int i = 0; i < group->count(); ++i) {
            const KySubDPatch& patch = m_patches[indices[i]];
            if (patch.flags & KySubDPatch::HiddenFlag)
                continue;
            // All four corners are tested before any is written, so a rejected patch leaves no
            // values behind. Say an earlier patch fixed vertex 5 to UV 8: a later one bringing UV
            // 20 there goes to m_singles, and its other vertices stay open for the patches that
            // follow. The outcome thus depends on the order of the patches in the group.
            bool agrees = true;
            for (int k = 0; agrees && k < 4; ++k) {
                const int uv = m_seenUV[size_t(patch.verts[k])];
                const int normal = m_seenNormal[size_t(patch.verts[k])];
                agrees = (uv < 0 || uv == patch.uvs[k]) && (normal < 0 || normal == patch.normals[k]);
            }
            if (!agrees) {
                m_singles.push_back(indices[i]);
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                int& uv = m_seenUV[size_t(patch.verts[k])];
                int& normal = m_seenNormal[size_t(patch.verts[k])];
                if (uv < 0)
                    uv = patch.uvs[k];
                if (normal < 0)
                    normal = patch.normals[k];
            }
            m_batch.push_back(indices[i]);
        }
    }

    void sendBatch(KyRenderer& renderer)
    {
        if (m_batch.empty())
            return;
        // Vertices are renumbered in order of first use, so the arrays start with just those the
        // batch needs. Patches with vertices 7, 3, 9, 4 and 3, 8, 2, 9 give the slots 0, 1, 2, 3
        // and 1, 4, 5, 2.
        std::fill(m_slot.begin(), m_slot.end(), -1);
        m_indices.clear();
        int next = 0;
        for (int p : m_batch) {
            const KySubDPatch& patch = m_patches[p];
            for (int k = 0; k < 4; ++k) {
                int& slot = m_slot[size_t(patch.verts[k])];
                if (slot < 0) {
                    slot = next++;
                    // The first patch to reach a vertex supplies its values for the whole batch;
                    // split let in only patches that agree on them.
                    corner(patch, k, &m_P[3 * size_t(slot)], &m_N[3 * size_t(slot)], &m_st[2 * size_t(slot)]);
                }
                m_indices.push_back(slot);
            }
        }
        // The typed null pointer ends the variable list of name and value pairs.
        renderer.KiPointsPolygons(int(m_batch.size()), m_counts.data(), m_indices.data(), kySubDToken("P"),
                                  kySubDValue(m_P.data()), kySubDToken("N"), kySubDValue(m_N.data()),
                                  kySubDToken("st"), kySubDValue(m_st.data()), static_cast<char*>(nullptr));
    }

    // Corners are written out per patch and share nothing with the neighbours, which is what keeps
    // two UVs or normals at one vertex apart.
    void sendSingles(KyRenderer& renderer) const
    {
        for (int p : m_singles) {
            float P[12], N[12], st[8];
            for (int k = 0; k < 4; ++k)
                corner(m_patches[p], k, P + 3 * k, N + 3 * k, st + 2 * k);
            renderer.KiPolygon(4, kySubDToken("P"), kySubDValue(P), kySubDToken("N"), kySubDValue(N),
                               kySubDToken("st"), kySubDValue(st), static_cast<char*>(nullptr));
        }
    }

private:
    // The position, normal and (u, 1 - v) of corner k.
    void corner(const KySubDPatch& patch, int k, float* p, float* n, float* st) const
    {
        const KyPnt3& pos = m_positions[patch.verts[k]];
        p[0] = pos.x;
        p[1] = pos.y;
        p[2] = pos.z;
        const KyVec3 normal = m_normals ? m_normals[patch.normals[k]] : KyVec3();
        n[0] = normal.x;
        n[1] = normal.y;
        n[2] = normal.z;
        const int uv = patch.uvs[k];
        // A UV index out of range, or a mesh without UVs, falls back to (0, 0), which goes out as
        // (0, 1) after the flip of v.
        const float* value = uv >= 0 && uv < m_numUVs ? m_uvs->getPnt2Value(uv) : nullptr;
        st[0] = value ? value[0] : 0.0f;
        st[1] = 1.0f - (value ? value[1] : 0.0f);
    }

    // These pointers are borrowed from the mesh, which must outlive this object and keep its
    // arrays in place. m_uvs has to stay declared ahead of m_numUVs, since members are initialised
    // in declaration order and the count is read through it.
    const KySubDPatch* m_patches;
    const int m_numPatches;
    const KyPnt3* m_positions;
    const KyVec3* m_normals;
    const KyMap* m_uvs;
    const int m_numUVs;
    std::vector<int> m_seenUV, m_seenNormal, m_slot;
    std::vector<float> m_P, m_N, m_st;
    std::vector<int> m_counts, m_indices;
    std::vector<int> m_batch, m_singles;
};

} // namespace

void KySubDBase::renderGeometry(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode*) const
{
    const auto* mesh = qobject_cast<const KySubDMesh*>(geom);
    KyRenderer* renderer = settings.renderEngine();
    if (!mesh || !renderer)
        return;
    KySubDRenderScratch scratch(*mesh);
    for (int i = 0; i < mesh->getNumMaterialGroups(); ++i) {
        KyMaterial* material = getLocalMaterial(i);
        if (!material)
            continue;
        scratch.split(mesh->getMaterialGroup(i));
        // The material has to be set before the patches are sent and unset after both kinds are
        // out, so that it applies to this group alone.
        material->setRender(settings);
        scratch.sendBatch(*renderer);
        scratch.sendSingles(*renderer);
        material->unsetRender(settings);
    }
}
