/*
 * Turns meshes and shapes into plain values that tests can compare with ==, and builds import
 * options from short texts. The overload for shapes finds the poly mesh, leaves the geometry to
 * the overload for meshes and adds the material names, which the mesh overload leaves empty. The
 * lookups on a summary work on these copies alone and need no live mesh.
 */
#include "kyobjtestsupport.h"

#include "kyobjimporter.h"

#include "base/kyfileiosettings.h"
#include "render/kymaterial.h"
#include "shapes/kyfacegroup.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

// Starts with one zero per material name, but at least one, and grows when a face uses a higher
// index. With two names and a single face of material 4 the result is 0, 0, 0, 0, 1.
std::vector<int> KyObjMeshSummary::facesPerMaterial() const
{
    std::vector<int> counts(size_t(std::max<qsizetype>(materials.size(), 1)), 0);
    for (const auto* list : {&tris, &quads, &polys}) {
        for (const Face& face : *list) {
            if (size_t(face.material) >= counts.size())
                counts.resize(size_t(face.material) + 1, 0);
            ++counts[size_t(face.material)];
        }
    }
    return counts;
}

// Returns the first group of that name, or null. The pointer leads into this summary's own list,
// so it must not outlive the summary or a change to its groups.
const KyObjMeshSummary::Group* KyObjMeshSummary::group(const QString& name) const
{
    for (const Group& g : groups) {
        if (g.name == name)
            return &g;
    }
    return nullptr;
}

// A null mesh gives an empty summary, equal to a default one.
KyObjMeshSummary KyObjTest::summary(const KyPolyMesh* mesh)
{
    KyObjMeshSummary s;
    if (!mesh)
        return s;
    s.meshName = mesh->objectName();
    const KyPnt3* points = mesh->getVerticesPtr();
    for (int i = 0; i < mesh->getNumVertices(); ++i) {
        s.vertices.push_back(points[i].x);
        s.vertices.push_back(points[i].y);
        s.vertices.push_back(points[i].z);
    }
    if (const KyMap* uvs = mesh->getUVs()) {
        const float* values = uvs->getPnt2ArrayPtr();
        // Each value is a pair of floats, hence the factor 2. A null array is caught by the loop's
        // condition.
        for (int i = 0; values && i < uvs->getNumValues() * 2; ++i)
            s.uvs.push_back(values[i]);
    }
    const auto face = [](const KyHalfEdge* edges, int n, int material) {
        KyObjMeshSummary::Face f;
        for (int c = 0; c < n; ++c)
            f.corners.emplace_back(edges[c].vertIdx, edges[c].uvwIdx);
        f.material = material;
        return f;
    };
    for (int i = 0; i < mesh->getNumTris(); ++i) {
        const KyTriangle t = mesh->getTri(i);
        s.tris.push_back(face(t.edges, 3, t.material));
    }
    for (int i = 0; i < mesh->getNumQuads(); ++i) {
        const KyQuad q = mesh->getQuad(i);
        s.quads.push_back(face(q.edges, 4, q.material));
    }
    for (int i = 0; i < mesh->getNumPolys(); ++i) {
        const KyPolygon p = mesh->getPoly(i);
        s.polys.push_back(face(p.edges, p.numEdges, p.material));
    }
    for (int g = 0; g < mesh->getNumFaceGroups(); ++g) {
        const KyFaceGroup* group = mesh->getFaceGroup(g);
        KyObjMeshSummary::Group entry;
        entry.name = group->objectName();
        for (int i = 0; i < group->getNumTris(); ++i)
            entry.tris.push_back(group->getTri(i));
        for (int i = 0; i < group->getNumQuads(); ++i)
            entry.quads.push_back(group->getQuad(i));
        for (int i = 0; i < group->getNumPolys(); ++i)
            entry.polys.push_back(group->getPoly(i));
        s.groups.push_back(entry);
    }
    return s;
}

// A null shape gives an empty summary. A shape of another kind gives no geometry but still lists
// its materials.
KyObjMeshSummary KyObjTest::summary(const KyShape* shape)
{
    const auto* polyShape = qobject_cast<const KyPolyShape*>(shape);
    KyObjMeshSummary s = summary(polyShape ? polyShape->getPolyMesh() : nullptr);
    // An empty material slot is kept as an empty name, so that the positions in the list stay
    // equal to the shape's material indices.
    for (int i = 0; shape && i < shape->getNumMaterials(); ++i)
        s.materials.append(shape->getMaterial(i) ? shape->getMaterial(i)->objectName() : QString());
    return s;
}

std::unique_ptr<KyFileIOSettings> KyObjTest::options(const QStringList& changes)
{
    auto made = std::make_unique<KyFileIOSettings>();
    KyFileIOSettings& record = *made;
    // The defaults go in first, so that the changes can override them.
    KyObjImporter().getDefaultOptions(record);
    for (const QString& change : changes) {
        // Splits at the first equals sign: "Scale=2.5" sets the key Scale to the number 2.5, and
        // "SwapYZ=true" sets a boolean.
        const QString key = change.section(QLatin1Char('='), 0, 0);
        const QString value = change.section(QLatin1Char('='), 1);
        if (value == QLatin1String("true") || value == QLatin1String("false"))
            record.setBoolValue(key, value == QLatin1String("true"));
        else
            record.setFloatValue(key, value.toDouble());
    }
    return made;
}
