#pragma once

// A vertex mesh that can be made: the base leaves only the modifiable copy to its subclasses. Its
// protected buffer and sharing operations are opened up for the cases.
#include "base/kyguid.h"
#include "shapes/kyvertexmap.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QString>

#include <functional>

class KyOutFile;

class KyTestVertexMesh : public KyVertexMesh
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestVertexMesh();
    KyTestVertexMesh(const KyTestVertexMesh& other, bool shareVerts);
    KyVertexMesh* getModifiableGeom(bool shareVerts) const override;

    static KyGUID classId();

    using KyGeometry::updateUVBufferObject;
    using KyStorable::setFilename;
    using KyVertexMesh::makeVertsUnique;
    using KyVertexMesh::shareVertList;
    using KyVertexMesh::updateVertexBufferObject;

protected:
    ~KyTestVertexMesh() override;
};

// A vertex map that a case can point at a file of its own.
class KyTestVertexMap : public KyVertexMap
{
    Q_OBJECT
public:
    explicit KyTestVertexMap(MapType type = FLOAT_MAP);
    using KyStorable::setFilename;

protected:
    ~KyTestVertexMap() override;
};

// Writes a native file whose root sections are whatever body writes; true when it is in place.
bool kyTestWriteRawFile(const QString& path, const QString& fileType, const std::function<void(KyOutFile&)>& body);
