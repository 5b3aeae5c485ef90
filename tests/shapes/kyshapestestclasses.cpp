/*
 * Gives the cases a vertex mesh and a vertex map they can construct, and a writer that opens a
 * native file, lets the caller's function fill it and closes it.
 */
#include "kyshapestestclasses.h"

#include "base/kytclassfactory.h"
#include "fileio/kyoutfile.h"

KyTestVertexMesh::KyTestVertexMesh() = default;

KyTestVertexMesh::KyTestVertexMesh(const KyTestVertexMesh& other, bool shareVerts)
    : KyVertexMesh(other, shareVerts)
{
}

KyTestVertexMesh::~KyTestVertexMesh() = default;

KyVertexMesh* KyTestVertexMesh::getModifiableGeom(bool shareVerts) const
{
    return new KyTestVertexMesh(*this, shareVerts);
}

KyGUID KyTestVertexMesh::classId()
{
    return KyGUID::fromString(QStringLiteral("5a3b0c11-7d2e-4f60-9b1a-0000000a5e01"));
}

namespace {

const KyTClassFactory<KyTestVertexMesh> kyTestVertexMeshFactory(KyTestVertexMesh::classId());

} // namespace

KyTestVertexMap::KyTestVertexMap(MapType type)
    : KyVertexMap(type)
{
}

KyTestVertexMap::~KyTestVertexMap() = default;

bool kyTestWriteRawFile(const QString& path, const QString& fileType, const std::function<void(KyOutFile&)>& body)
{
    KyOutFile out(path, fileType, QString());
    // A failed open returns before body runs, so body can count on an open file.
    if (out.open(false) != 0)
        return false;
    body(out);
    out.close();
    // Asked after close(), once the writing has ended.
    return out.isCommitted();
}
