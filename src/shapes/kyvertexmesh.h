#pragma once

#include "base/kycoreexport.h"
#include "base/kytsharedpointer.h"
#include "base/kytsortedarray.h"
#include "shapes/kygeometry.h"
#include "shapes/kyvertexgrouplist.h"
#include "shapes/kyvertexlist.h"

#include <memory>

class KyVertexGroup;
Q_MOC_INCLUDE("shapes/kyvertexgroup.h")

// The geometry that has vertex positions: one flat array of points, named vertex groups over them
// and an OpenGL vertex buffer. Polygon and subdivision meshes derive from it and add faces or
// patches; modifiers move its positions in place. Copies share the positions until one of them is
// made unique.
class KYCORE_EXPORT KyVertexMesh : public KyGeometry
{
    Q_OBJECT
public:
    KyVertexMesh();

    void loadSection(KyInFile* file, short sectionId) override;
    // Clears the mesh when the file gave no vertices. 0x202 for a count beyond its section and
    // 0x204 for a group index outside the vertices, else the base result.
    unsigned int finishLoad(const KyInFile* file) override;

    KyPnt3* getVerticesPtr() const override;
    KyVertexBuffer* getVertexBuffer() const;

    // Overrides of slots whose base has shorter forms are no slots themselves, so that scripts
    // reach every form of the base's, and through it these.
    using KyGeometry::beginEdit;
    using KyGeometry::vertexMapFromImage;
    void beginEdit(bool enableUndo) override;
    KyVertexMap* vertexMapFromImage(const QImage& image, KyMap::MapType type) const override;

public slots:
    void transform(const KyMatrix3& matrix) override;
    void translate(const KyVec3& offset) override;
    void rotate(const KyQuat& rotation) override;
    void scale(float factor) override;
    void scale(const KyVec3& factors) override;
    void cancelEdit() override;
    void finishEdit() override;
    KyBox3 getBoundingBox() const override;
    KyOrientedBox3 getOrientedBox(const KyVec3& pos, const KyQuat& rot, const KyVec3& scale) const override;
    int getNumVertices() const override;
    bool isEmpty() const override;
    virtual void clearAll();

    // The new vertex's index; it joins every active vertex group. Inside an edit, with no group
    // active and room in the array, it is a store and nothing more: an importer's loop.
    int addVertex(float x, float y, float z)
    {
        KyTSimpleArray<KyPnt3>& points = m_verts->points;
        const int index = points.count();
        if (m_editing && m_active.groups.count() == 0 && index < points.getCapacity()) [[likely]] {
            // The flags are written only when they change: a byte store could alias the array's
            // own fields and make the next call reload them.
            if (m_boxValid)
                m_boxValid = false;
            if (!hasChanged())
                markChanged();
            points.append(KyPnt3(x, y, z));
            return index;
        }
        return addVertexGrowing(x, y, z);
    }
    int addVertex(const KyVec3& pnt);
    void removeVertices(const KyTSortedArray<int>& vertIndices);
    void selectVertex(int which) { selectVertex(which, true); }
    void selectVertex(int which, bool onOff);
    void selectAllVertices() { selectAllVertices(true); }
    void selectAllVertices(bool onOff);
    bool isVertexSelected(int which) const;
    bool createVertexGroup(const QString& name);
    void addToVertexGroup(const QString& name);
    void activateVertexGroup(const QString& name);
    void deactivateVertexGroup(const QString& name);
    void deactivateAllVertexGroups();
    // Room for numVerts points and a count of numVerts, for the caller to fill; null for a
    // negative count.
    KyPnt3* setVertexArray(int numVerts);
    KyVec3 getVertex(int idx) const;
    int getNumVertexGroups() const;
    KyVertexGroup* getVertexGroup(int which) const;
    int getNumActiveVertexGroups() const;
    KyVertexGroup* getActiveVertexGroup(int which) const;

signals:
    void topologyChanged();
    void vertexSelectionChanged();

protected:
    // Shares the other's positions, groups and vertex buffer; unless shareVerts, the positions are
    // made unique at once.
    KyVertexMesh(const KyVertexMesh& other, bool shareVerts);
    ~KyVertexMesh() override;
    // Sections 0x50 (the positions) and 0x51 (the vertex groups) after the geometry's.
    void writeData(KyOutFile* file) const override;

    // Makes other use this mesh's positions and groups.
    void shareVertList(KyVertexMesh* other) const;
    // Gives the mesh positions of its own when they are shared; the vertex buffer, which held the
    // shared positions, is dropped.
    void makeVertsUnique();

    // Fills the vertex buffer with the positions in order, then the position of each extra pair's
    // first member (vertices split because their UVs differ per face).
    void updateVertexBufferObject(const KyTBlockArray<KyPair<int>>* extra);
    void prepareVertexBuffer();
    void clearVertexBuffer();

private:
    void pointsMoved();
    // Deletes the groups, or lets go of a list that a copy shares.
    void emptyGroups();
    // The whole of addVertex: groups, growth and the signal.
    int addVertexGrowing(float x, float y, float z);

    // What addVertex reads, outside the private record.
    KyTSharedPointer<KyVertexList> m_verts;
    // Points into the group list; never deletes through it.
    KyVertexGroupList m_active{false};
    bool m_editing = false;
    // Set by the const box query when it fills the cache.
    mutable bool m_boxValid = false;
    struct Private;
    std::unique_ptr<Private> d;
};
