#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "shapes/kypolyweldmap.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <vector>

// Keeps the seam between two posed meshes closed: after both nodes built their meshes, the
// welded node's border vertices are put on the target's and both sides get one normal from the
// faces round the pair on both meshes. The pairs are found once per topology of the two shapes'
// meshes; a posed frame only copies and sums.
class KYCORE_EXPORT KyPolyWeld : public QObject
{
    Q_OBJECT
public:
    KyPolyWeld(KyNode* weldedNode, KyNode* targetNode);
    ~KyPolyWeld() override;

    // Nothing when neither node built its mesh again since the last apply.
    void apply();
    const KyPolyWeldMap& getWeldMap() const { return m_map; }

protected slots:
    void invalidateWeldMap();

private:
    // A build of one object's kept mesh, told apart by the object's serial: a new mesh may take
    // a freed one's address.
    struct Build
    {
        QPointer<KyObject> object;
        QPointer<KyVertexMesh> mesh;
        quint64 serial = 0;
        bool operator==(const Build& other) const
        {
            return object == other.object && mesh == other.mesh && serial == other.serial;
        }
    };

    // A face of one side of the seam, met by the pairs round it.
    struct SeamFace
    {
        int index;
        unsigned char kind; // 0 triangle, 1 quad, 2 polygon
        bool target;
    };

    void updateWeldMap();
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
    std::vector<SeamFace> m_seamFaces;
    // Pair i sums the weighted normals m_faceNormals[m_pairFaces[k]] for k in
    // [m_pairStart[i], m_pairStart[i + 1]), in the order of its face list.
    std::vector<int> m_pairFaces;
    std::vector<int> m_pairStart;
    std::vector<KyVec3> m_faceNormals;
};
