#pragma once

#include "kynodegroupmap.h"

#include <QtCore/QList>

#include <memory>

class KyBone;
class KyGeometry;
class KyNode;
class KyShape;
class KySkeleton;

// One scene node made ready for a writer of flat meshes: a figure becomes one posed mesh of all
// its bones, welded at the seams, with one material list and the face ranges of each bone; any
// other node a posed copy of its mesh. The shape it makes never joins the scene. Made with new,
// prepared once, read, and freed with release().
class KyExportMesh
{
public:
    KyExportMesh();
    KyExportMesh(const KyExportMesh&) = delete;
    KyExportMesh& operator=(const KyExportMesh&) = delete;

    void prepareFigure(KySkeleton* skeleton, bool ignoreInvisible, bool weldSeams, int lodLevel, int uvSet);
    void prepareNode(KyNode* node, bool ignoreInvisible, bool weldSeams, int lodLevel, int uvSet);

    KyShape* getShape() const;
    KyGeometry* getGeometry() const;
    const KyGroupMap* getGroupMap() const;
    int getNumGroups() const;
    // 1 once a merged polygon shape was made, else 0.
    int getKind() const;
    QList<KyBone*> getBones() const;
    int getVertexOffset(const KyNode* bone) const;

    void release();

private:
    ~KyExportMesh();

    struct Private;
    std::unique_ptr<Private> d;
};
