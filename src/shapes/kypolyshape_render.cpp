// The polygon shape for the renderer: per material group, the faces that can share one UV and one
// normal per vertex as one points-polygons primitive, the others one by one with their own corner
// values, so that UV seams and hard normals survive.
#include "shapes/kypolyshape.h"

#include "base/kypolygon.h"
#include "base/kyquad.h"
#include "base/kytriangle.h"
#include "render/kymaterial.h"
#include "render/kyrenderer.h"
#include "render/kyrendersettings.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kyindexlist.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <vector>

namespace {

// Sends a mesh to the renderer, one material after another. render() makes a single
// KyRenderScratch for the mesh, and for each material it calls partition(), sets the material,
// calls sendShared() and sendSeparate(), and unsets the material. partition() must come first,
// since it fills the face lists that both send methods read. The per-vertex arrays are sized once
// for the whole mesh and refilled for each group, so their contents hold for the current group
// only.
char* kyToken(const char* name)
{
    return const_cast<char*>(name);
}

char* kyValue(const float* values)
{
    // Changes only the pointer's type and copies nothing, so the floats must stay in place until
    // the renderer call returns.
    return reinterpret_cast<char*>(const_cast<float*>(values));
}

// The scratch state of one render of one mesh.
class KyRenderScratch
{
public:
    explicit KyRenderScratch(const KyPolyMesh& mesh)
        : m_faces(mesh.getFaces())
        , m_numVerts(mesh.getNumVertices())
        , m_positions(mesh.getVerticesPtr())
        , m_normals(mesh.getNormalsPtr())
        , m_uvs(mesh.getUVs())
    {
        // An allocation failure leaves here as the same QString that buildBumpVecCache() throws.
        try {
            const size_t verts = size_t(std::max(m_numVerts, 0));
            m_vertexUV.resize(verts);
            m_vertexNormal.resize(verts);
            m_renumber.resize(verts);
            m_P.resize(verts * 3);
            m_N.resize(verts * 3);
            m_st.resize(verts * 2);
            // Counts the corners of the whole mesh: two triangles, one quad and one polygon of
            // five corners give 6 + 4 + 5 = 15.
            size_t corners = size_t(m_faces.numTris) * 3 + size_t(m_faces.numQuads) * 4;
            for (int i = 0; i < m_faces.numPolys; ++i)
                corners += m_faces.polys[i].edges ? m_faces.polys[i].numEdges : 0;
            m_counts.reserve(size_t(m_faces.numTris + m_faces.numQuads + m_faces.numPolys));
            m_indices.reserve(corners);
        } catch (const std::bad_alloc&) {
            throw QString::fromLatin1("Out of Memory");
        }
    }

    void partition(const KyFaceGroup* group)
    {
        // Cleared ahead of the early return, so that a material without a group does not send the
        // faces of the one before it.
        for (std::vector<int>* list : {&m_sharedTris, &m_separateTris, &m_sharedQuads, &m_separateQuads,
                                       &m_sharedPolys, &m_separatePolys})
            list->clear();
        if (!group || !m_positions)
            return;
        // -1 means that no face has fixed the vertex yet. The arrays are reset once for all three
        // sorts, so a quad must also agree with the triangles sorted before it, and a polygon with
        // both.
        std::fill(m_vertexUV.begin(), m_vertexUV.end(), -1);
        std::fill(m_vertexNormal.begin(), m_vertexNormal.end(), -1);
        sort(group->getTrisList(), m_sharedTris, m_separateTris, [&](int f, int& n) {
            n = 3;
            return m_faces.tris[f].edges;
        });
        sort(group->getQuadsList(), m_sharedQuads, m_separateQuads, [&](int f, int& n) {
            n = 4;
            return m_faces.quads[f].edges;
        });
        sort(group->getPolysList(), m_sharedPolys, m_separatePolys, [&](int f, int& n) {
            n = m_faces.polys[f].edges ? m_faces.polys[f].numEdges : 0;
            return static_cast<const KyHalfEdge*>(m_faces.polys[f].edges);
        });
    }

    void sendShared(KyRenderer& renderer)
    {
        const int faces = int(m_sharedTris.size() + m_sharedQuads.size() + m_sharedPolys.size());
        if (faces < 1)
            return;
        std::fill(m_renumber.begin(), m_renumber.end(), -1);
        m_counts.clear();
        m_indices.clear();
        int next = 0;
        auto add = [&](const KyHalfEdge* corners, int n) {
            m_counts.push_back(n);
            for (int k = 0; k < n; ++k) {
                const KyHalfEdge& c = corners[k];
                int& prim = m_renumber[size_t(c.vertIdx)];
                // Vertices are numbered in order of first use, so only those the shared faces
                // touch are sent: corners at vertices 7, 3, 7 give the indices 0, 1, 0 and two
                // entries in m_P.
                if (prim < 0) {
                    prim = next++;
                    corner(c, &m_P[3 * size_t(prim)], &m_N[3 * size_t(prim)], &m_st[2 * size_t(prim)]);
                }
                m_indices.push_back(prim);
            }
        };
        for (int f : m_sharedTris)
            add(m_faces.tris[f].edges, 3);
        for (int f : m_sharedQuads)
            add(m_faces.quads[f].edges, 4);
        for (int f : m_sharedPolys)
            add(m_faces.polys[f].edges, m_faces.polys[f].numEdges);
        // The value arrays are sized for all the mesh's vertices; entries from next onwards are
        // leftovers that no index refers to.
        renderer.KiPointsPolygons(faces, m_counts.data(), m_indices.data(), kyToken("P"), kyValue(m_P.data()),
                                  kyToken("N"), kyValue(m_N.data()), kyToken("st"), kyValue(m_st.data()),
                                  static_cast<char*>(nullptr));
    }

    void sendSeparate(KyRenderer& renderer) const
    {
        for (int f : m_separateTris)
            polygon(renderer, m_faces.tris[f].edges, {0, 1, 2}, 3);
        for (int f : m_separateQuads)
            polygon(renderer, m_faces.quads[f].edges, {0, 1, 2, 3}, 4);
        for (int f : m_separatePolys) {
            const KyPolygon& poly = m_faces.polys[f];
            if (!poly.edges)
                continue;
            // Cut into a fan around corner 0, which keeps within the four corners polygon() has
            // room for: five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
            for (int k = 2; k < poly.numEdges; ++k)
                polygon(renderer, poly.edges, {0, k - 1, k}, 3);
        }
    }

private:
    bool inside(const KyHalfEdge& c) const { return c.vertIdx >= 0 && c.vertIdx < m_numVerts; }

    // Each face of the list either agrees with the UVs and normals its vertices have so far, and
    // fixes the ones still open, or goes out on its own.
    template <class Corners>
    void sort(const KyIndexList* list, std::vector<int>& shared, std::vector<int>& separate, Corners cornersOf)
    {
        if (!list)
            return;
        const int* idx = list->getIndicesPtr();
        for (int i = 0; i < list->count(); ++i) {
            int n = 0;
            const KyHalfEdge* corners = cornersOf(idx[i], n);
            // A polygon without edges counts as not agreeing and lands in the separate list, where
            // sendSeparate() skips it.
            bool agrees = corners != nullptr;
            for (int k = 0; agrees && k < n; ++k) {
                const KyHalfEdge& c = corners[k];
                // Must come before the lookups below, which use the vertex as an array index.
                if (!inside(c)) {
                    agrees = false;
                    break;
                }
                const int uv = m_vertexUV[size_t(c.vertIdx)];
                const int normal = m_vertexNormal[size_t(c.vertIdx)];
                // If an earlier face gave vertex 4 the UV index 10, a face that reaches it with 12
                // goes out separately; one that reaches it with 10 can be shared if its normal
                // index fits too.
                agrees = (uv < 0 || uv == c.uvwIdx) && (normal < 0 || normal == c.normIdx);
            }
            if (!agrees) {
                separate.push_back(idx[i]);
                continue;
            }
            // A second pass, run only once the whole face has agreed, so that a rejected face
            // leaves no UV or normal index on its vertices.
            for (int k = 0; k < n; ++k) {
                const KyHalfEdge& c = corners[k];
                int& uv = m_vertexUV[size_t(c.vertIdx)];
                int& normal = m_vertexNormal[size_t(c.vertIdx)];
                if (uv < 0)
                    uv = c.uvwIdx;
                if (normal < 0)
                    normal = c.normIdx;
            }
            shared.push_back(idx[i]);
        }
    }

    // The position, normal and (u, 1 - v) of a corner.
    void corner(const KyHalfEdge& c, float* p, float* n, float* st) const
    {
        // The vertex index is not tested here: sort() has done so for shared faces, and polygon()
        // does it before each call.
        const KyPnt3& pos = m_positions[c.vertIdx];
        p[0] = pos.x;
        p[1] = pos.y;
        p[2] = pos.z;
        const bool hasNormal = m_normals && c.normIdx >= 0 && c.normIdx < m_numVerts;
        for (int k = 0; k < 3; ++k)
            n[k] = hasNormal ? m_normals[3 * qint64(c.normIdx) + k] : 0.0f;
        const float* uv = m_uvs && c.uvwIdx >= 0 && c.uvwIdx < m_uvs->getNumValues() ? m_uvs->getPnt2Value(c.uvwIdx)
                                                                                      : nullptr;
        st[0] = uv ? uv[0] : 0.0f;
        // v is turned over, so 0.25 becomes 0.75, and a corner without a UV gets (0, 1).
        st[1] = 1.0f - (uv ? uv[1] : 0.0f);
    }

    void polygon(KyRenderer& renderer, const KyHalfEdge* corners, std::initializer_list<int> which, int n) const
    {
        // Room for four corners: 4 * 3 floats for P and N, 4 * 2 for st. n must equal the number
        // of entries in which.
        float P[12], N[12], st[8];
        int k = 0;
        for (int c : which) {
            // Nothing has been sent at this point, so one vertex index out of range drops the
            // whole polygon.
            if (!inside(corners[c]))
                return;
            corner(corners[c], P + 3 * k, N + 3 * k, st + 2 * k);
            ++k;
        }
        renderer.KiPolygon(n, kyToken("P"), kyValue(P), kyToken("N"), kyValue(N), kyToken("st"), kyValue(st),
                           static_cast<char*>(nullptr));
    }

    const KyFaceGroup::Faces m_faces;
    const int m_numVerts;
    // These pointers are borrowed from the mesh, which must outlive the scratch and keep its
    // arrays in place meanwhile.
    const KyPnt3* m_positions;
    const float* m_normals;
    const KyMap* m_uvs;
    // One entry per mesh vertex: the UV index and normal index fixed so far, then the vertex's
    // number in the shared primitive.
    std::vector<int> m_vertexUV, m_vertexNormal, m_renumber;
    std::vector<float> m_P, m_N, m_st;
    std::vector<int> m_counts, m_indices;
    std::vector<int> m_sharedTris, m_separateTris, m_sharedQuads, m_separateQuads, m_sharedPolys, m_separatePolys;
};

} // namespace

void KyPolyShape::render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode*) const
{
    const auto* mesh = qobject_cast<const KyPolyMesh*>(geom);
    KyRenderer* renderer = settings.renderEngine();
    if (!mesh || !renderer)
        return;
    KyRenderScratch scratch(*mesh);
    for (int i = 0; i < getNumMaterials(); ++i) {
        KyMaterial* material = getMaterial(i);
        if (!material)
            continue;
        // A material beyond the groups gets null, which empties the lists: it is still set and
        // unset, but sends no face.
        scratch.partition(i < mesh->getNumMaterialGroups() ? mesh->getMaterialGroup(i) : nullptr);
        material->setRender(settings);
        scratch.sendShared(*renderer);
        scratch.sendSeparate(*renderer);
        material->unsetRender(settings);
    }
}
