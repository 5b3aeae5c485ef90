#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "shapes/kypolyweldmap.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>
#include <vector>

class KyPolyMesh;

// Keeps the seam between two posed meshes closed: after both nodes built their meshes, the
// welded node's border vertices are put on the target's and both sides get one normal from the
// faces round the pair on both meshes. The pairs are found once per topology of the two shapes'
// meshes; a posed frame only copies, weighs the seam's faces and sums. The meshes' other normals
// are left to be made when they are read, once a build however many seams a mesh has.
class KYCORE_EXPORT KyPolyWeld : public QObject
{
    Q_OBJECT
public:
    KyPolyWeld(KyNode* weldedNode, KyNode* targetNode);
    ~KyPolyWeld() override;

    // Nothing when neither node built its mesh again since the last apply.
    void apply();
    const KyPolyWeldMap& getWeldMap() const { return m_map; }
    // The pairs of welded and target, found now unless they were found for these meshes already
    // and neither topology changed since; null when they are not the meshes of the two nodes'
    // current shapes.
    const KyPolyWeldMap* getWeldMapFor(const KyPolyMesh* welded, const KyPolyMesh* target);

protected slots:
    void invalidateWeldMap();

private:
    // A build of one object's kept mesh, told apart by the object's serial, which every build
    // of any object takes anew: a new mesh may take a freed one's address. The mesh itself is not
    // watched, which would cost each new mesh an allocation every frame.
    struct Build
    {
        QPointer<KyObject> object;
        quint64 serial = 0;
        bool operator==(const Build& other) const { return object == other.object && serial == other.serial; }
    };

    // A face of one side of the seam, met by the pairs round it.
    struct SeamFace
    {
        int index;
        unsigned char kind; // 0 triangle, 1 quad, 2 polygon
        bool target;
    };

    // Where a mesh keeps its face lists: built meshes share them with their shape's mesh.
    struct FaceLists
    {
        const void* tris = nullptr;
        const void* quads = nullptr;
        const void* polys = nullptr;
        int numTris = 0;
        int numQuads = 0;
        int numPolys = 0;
        bool operator==(const FaceLists& other) const
        {
            return tris == other.tris && quads == other.quads && polys == other.polys && numTris == other.numTris
                   && numQuads == other.numQuads && numPolys == other.numPolys;
        }
    };

    static FaceLists faceLists(const KyPolyMesh* mesh);
    void updateWeldMap();
    // The seam faces' corners from the built meshes' face lists, kept while those are the lists of
    // the shapes' own meshes (which change only with their topology) and read again otherwise.
    void updateFaceCorners(const KyPolyMesh& welded, const KyPolyMesh& target);
    // Each seam face once, and for each pair where its faces' weighted normals are found: a face
    // shared by neighbouring pairs is computed once per apply.
    void planSeamFaces();

    bool m_valid = false;
    QPointer<KyNode> m_weldedNode;
    QPointer<KyNode> m_targetNode;
    KyPolyWeldMap m_map;
    QPointer<KyGeometry> m_weldedMesh;
    QPointer<KyGeometry> m_targetMesh;
    Build m_weldedBuild;
    Build m_targetBuild;
    // The welded mesh's seam faces, then the target's.
    std::vector<SeamFace> m_seamFaces;
    size_t m_weldedFaceCount = 0;
    // Pair i sums the weighted normals of the seam faces m_pairFaces[k] for k in
    // [m_pairStart[i], m_pairStart[i + 1]), in the order of its face list.
    std::vector<int> m_pairFaces;
    std::vector<int> m_pairStart;
    // The seam faces' two edge vectors, one lane of m_faceStride floats per coordinate, the stride
    // a whole number of vector blocks; then their weighted normals as x, y, z, 0 a face.
    std::vector<float> m_faceLanes;
    size_t m_faceStride = 0;
    std::vector<float> m_faceNormals;
    // Per seam face its first three corners' vertices, all 0 for a face its mesh no longer has or
    // one of fewer corners; taken from m_cornerLists, which are the shapes' meshes' lists.
    std::vector<int> m_faceCorners;
    // The highest vertex the welded and the target faces' corners name.
    int m_highestCorner[2] = {0, 0};
    FaceLists m_cornerLists[2];
    bool m_cornersValid = false;
    // Per pair, in map order: its vertex in each mesh and the normal both get. The meshes keep
    // them until they make their normals; a frame whose meshes still hold the last frame's
    // normals writes new ones.
    std::shared_ptr<const std::vector<int>> m_weldedVertices;
    std::shared_ptr<const std::vector<int>> m_targetVertices;
    std::shared_ptr<std::vector<KyPnt3>> m_pairNormals;
    // The pairs' sums before they are made unit length, as x, y, z, 0 a pair.
    std::vector<float> m_pairSums;
};
