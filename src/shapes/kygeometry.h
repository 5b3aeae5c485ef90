#pragma once

#include "base/kybox3.h"
#include "base/kycoreexport.h"
#include "base/kyorientedbox3.h"
#include "base/kypair.h"
#include "base/kypnt3.h"
#include "base/kyquat.h"
#include "base/kystorable.h"
#include "base/kytarray.h"
#include "base/kytblockarray.h"
#include "shapes/kybufferobject.h"
#include "shapes/kymap.h"

#include <QtGui/QImage>

#include <memory>

class KyMatrix3;
class KyVertexMap;
class KyVertexMesh;
Q_MOC_INCLUDE("shapes/kyvertexmap.h")
Q_MOC_INCLUDE("shapes/kyvertexmesh.h")

// The base of every mesh: what a mesh has whatever its topology. The UV list (one 2D value per UV
// index), the UV sets (alternative UV maps with per-face discontinuities) and the buffer object
// that holds the UVs laid out per drawn vertex. A geometry lives in a native file of its own and
// is shared by reference count between the shapes that use it.
class KYCORE_EXPORT KyGeometry : public KyStorable
{
    Q_OBJECT
public:
    KyGeometry();

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The UV list goes under path + "maps/", the UV sets under path + "uvs/".
    void setStorablePaths(const QString& path) override;
    QString getExtension() const override;
    QString getFiletype() const override;

    virtual KyVertexMesh* getModifiableGeom(bool shareVerts) const = 0;
    virtual KyPnt3* getVerticesPtr() const = 0;

    KyVertexBuffer* getUVBuffer() const;

public slots:
    virtual void transform(const KyMatrix3& matrix) = 0;
    virtual void translate(const KyVec3& offset) = 0;
    virtual void rotate(const KyQuat& rotation) = 0;
    virtual void scale(float factor) = 0;
    virtual void scale(const KyVec3& factors) = 0;
    void beginEdit() { beginEdit(true); }
    virtual void beginEdit(bool enableUndo) = 0;
    virtual void cancelEdit() = 0;
    virtual void finishEdit() = 0;

    virtual void setUVList(KyMap* map);
    virtual void addUVSet(KyVertexMap* map);
    // Inserts before idx; any idx outside the list appends.
    virtual void insertUVSet(int idx, KyVertexMap* map);
    virtual void removeUVSet(int which);
    // Removes the first entry holding the map.
    virtual void removeUVSet(KyVertexMap* map);
    virtual void removeAllUVSets();

    KyVertexMap* vertexMapFromImage(const QImage& image) const
    {
        return vertexMapFromImage(image, KyMap::FLOAT_MAP);
    }
    virtual KyVertexMap* vertexMapFromImage(const QImage& image, KyMap::MapType type) const = 0;
    virtual KyBox3 getBoundingBox() const = 0;
    virtual KyOrientedBox3 getOrientedBox(const KyVec3& pos, const KyQuat& rot, const KyVec3& scale) const = 0;
    virtual int getNumVertices() const = 0;
    virtual bool isEmpty() const = 0;

    KyMap* getUVs() const;
    int getNumUVSets() const;
    KyVertexMap* getUVSet(int which) const;

signals:
    void uvListChanged();

protected:
    // Shares the other's UV list and UV buffer; the UV sets start empty.
    KyGeometry(const KyGeometry& other);
    ~KyGeometry() override;
    // Sections 0x40 (the UV list) and 0x41 (the UV sets, when there are any).
    void writeData(KyOutFile* file) const override;

    // Fills the UV buffer with one UV per drawn vertex: the UV of each index-list entry, then that
    // of each extra pair's second member (vertices split because their UVs differ per face).
    void updateUVBufferObject(const KyTArray<int>& indices, const KyTBlockArray<KyPair<int>>* extra);
    void prepareUVBuffer();
    void clearUVBuffer();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
