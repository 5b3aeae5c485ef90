/*
 * Copies a polygon mesh into plain arrays and measures on the copy whether it encloses a solid. A
 * generator runs between beginEdit and finishEdit, and only then is the mesh read, so the checks
 * never touch the mesh itself. The closure check and the Euler count first send each corner
 * through the merging of close vertices, because a solid that repeats vertices along hard edges
 * would otherwise seem open there. The volume needs positions alone and skips that step.
 */
#include "kyprimitivetestmesh.h"

#include "base/kytsharedpointer.h"
#include "base/kyvec3.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<KyHalfEdge> kyTestCorners(const KyHalfEdge* edges, int n)
{
    return std::vector<KyHalfEdge>(edges, edges + n);
}

} // namespace

KyPrimitiveTestMesh KyPrimitiveTestMesh::read(const KyPolyMesh* mesh)
{
    KyPrimitiveTestMesh out;
    for (int i = 0; i < mesh->getNumVertices(); ++i) {
        const KyVec3 v = mesh->getVertex(i);
        out.vertices.push_back({v.x, v.y, v.z});
    }
    const KyMap* uvs = mesh->getUVs();
    // A mesh without a UV map leaves the list empty.
    for (int i = 0; uvs && i < uvs->getNumValues(); ++i) {
        const float* uv = uvs->getPnt2Value(i);
        out.uvs.push_back({uv[0], uv[1]});
    }
    for (int i = 0; i < mesh->getNumTris(); ++i)
        out.tris.push_back(kyTestCorners(mesh->getTri(i).edges, 3));
    for (int i = 0; i < mesh->getNumQuads(); ++i)
        out.quads.push_back(kyTestCorners(mesh->getQuad(i).edges, 4));
    return out;
}

KyPrimitiveTestMesh KyPrimitiveTestMesh::build(const std::function<void(KyPolyMesh*, KyMap*)>& generator)
{
    KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
    mesh->beginEdit(false);
    generator(mesh.getPointer(), mesh->getUVs());
    mesh->finishEdit();
    return read(mesh.getPointer());
}

// Vertices are compared only with earlier ones that stand for themselves, so merging does not run
// along a chain: at tolerance 1, points at 0, 0.8 and 1.6 give 0, 0 and 2.
std::vector<int> KyPrimitiveTestMesh::merged(float tolerance) const
{
    std::vector<int> out(vertices.size());
    std::vector<int> representatives;
    for (size_t i = 0; i < vertices.size(); ++i) {
        out[i] = int(i);
        for (const int r : representatives) {
            const auto& a = vertices[i];
            const auto& b = vertices[size_t(r)];
            const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
            // Strictly less, so a tolerance of 0 merges not even equal positions.
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < tolerance) {
                out[i] = r;
                break;
            }
        }
        if (out[i] == int(i))
            representatives.push_back(int(i));
    }
    return out;
}

// Each triangle spans a tetrahedron with the origin, positive when it faces away from it. On a
// closed mesh the parts outside the solid cancel, so the origin may lie anywhere.
double KyPrimitiveTestMesh::signedVolume() const
{
    double volume = 0;
    const auto add = [&](const std::vector<KyHalfEdge>& face) {
        const auto& a = vertices[size_t(face[0].vertIdx)];
        // A quad gives the triangles 0, 1, 2 and 0, 2, 3.
        for (size_t k = 1; k + 1 < face.size(); ++k) {
            const auto& b = vertices[size_t(face[k].vertIdx)];
            const auto& c = vertices[size_t(face[k + 1].vertIdx)];
            const double cx = double(a[1]) * b[2] - double(a[2]) * b[1];
            const double cy = double(a[2]) * b[0] - double(a[0]) * b[2];
            const double cz = double(a[0]) * b[1] - double(a[1]) * b[0];
            volume += (cx * c[0] + cy * c[1] + cz * c[2]) / 6.0;
        }
    };
    for (const auto& f : tris)
        add(f);
    for (const auto& f : quads)
        add(f);
    return volume;
}

std::string KyPrimitiveTestMesh::closureFault(float tolerance) const
{
    const std::vector<int> map = merged(tolerance);
    // Counts how often each edge is walked in each direction. Neighbours that face the same way
    // walk their common edge in opposite directions; a flipped face walks it the same way twice,
    // and a hole leaves one direction out.
    std::map<std::pair<int, int>, int> directed;
    std::ostringstream fault;
    const auto walk = [&](const std::vector<KyHalfEdge>& face) {
        for (size_t k = 0; k < face.size(); ++k) {
            const int a = map[size_t(face[k].vertIdx)];
            const int b = map[size_t(face[(k + 1) % face.size()].vertIdx)];
            if (a == b)
                fault << "collapsed edge at vertex " << a << "; ";
            ++directed[{a, b}];
        }
    };
    for (const auto& f : tris)
        walk(f);
    for (const auto& f : quads)
        walk(f);
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            fault << "edge " << edge.first << "-" << edge.second << " used " << count << " times, back "
                  << (back == directed.end() ? 0 : back->second) << "; ";
    }
    return fault.str();
}

int KyPrimitiveTestMesh::eulerCharacteristic(float tolerance) const
{
    const std::vector<int> map = merged(tolerance);
    std::set<int> used;
    std::set<std::pair<int, int>> edges;
    const auto walk = [&](const std::vector<KyHalfEdge>& face) {
        for (size_t k = 0; k < face.size(); ++k) {
            const int a = map[size_t(face[k].vertIdx)];
            const int b = map[size_t(face[(k + 1) % face.size()].vertIdx)];
            used.insert(a);
            // Ordering the ends makes both directions one edge.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    };
    for (const auto& f : tris)
        walk(f);
    for (const auto& f : quads)
        walk(f);
    // A closed cube of six quads gives 8 - 12 + 6 = 2.
    return int(used.size()) - int(edges.size()) + numFaces();
}
