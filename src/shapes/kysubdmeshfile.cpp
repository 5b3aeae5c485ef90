// The patches' section of the native file. The count is checked against the bytes of its section
// before anything is made for it, and every index against what the mesh holds once the file is
// read, before any pass can run over them.
#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "shapes/kymap.h"
#include "shapes/kysubdmesh.h"
#include "shapes/kysubdmesh_p.h"

#include <QtCore/QtEndian>

#include <utility>
#include <vector>

namespace {

enum : short { kyPatchesSection = 0x60 };

// Four vertex, four normal and four UV indices, the flags, the material and the face group.
constexpr int kyPatchBytes = 12 * 4 + 1 + 1 + 2;

} // namespace

void KySubDMesh::writeData(KyOutFile* file) const
{
    KyVertexMesh::writeData(file);
    const int n = getNumPatches();
    const KySubDPatch* patches = d->patches->getValues();
    std::vector<unsigned char> bytes(size_t(n) * kyPatchBytes);
    unsigned char* out = bytes.data();
    for (int i = 0; i < n; ++i) {
        const KySubDPatch& p = patches[i];
        for (const qint32* list : {p.verts, p.normals, p.uvs}) {
            for (int k = 0; k < 4; ++k) {
                qToLittleEndian<qint32>(list[k], out);
                out += 4;
            }
        }
        *out++ = p.flags;
        *out++ = p.material;
        qToLittleEndian<quint16>(p.faceGroup, out);
        out += 2;
    }
    file->startSection(kyPatchesSection);
    file->writeInt(n);
    if (n > 0)
        file->writeUChars(bytes.data(), int(bytes.size()));
    file->endSection();
}

void KySubDMesh::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyPatchesSection) {
        KyVertexMesh::loadSection(file, sectionId);
        return;
    }
    const auto fail = [this](unsigned int error) {
        if (!d->loadError)
            d->loadError = error;
    };
    int n = 0;
    if (unsigned int error = file->readInt(n))
        return fail(error);
    auto* patches = new (std::nothrow) KyPatchList;
    if (!patches)
        throw QString::fromLatin1("Out of Memory");
    d->patches = patches;
    patchesChanged();
    if (n <= 0)
        return;
    if (qint64(n) * kyPatchBytes > file->getSectionBytesLeft())
        return fail(KY_SECTION_LENGTH_EXCEEDED);
    std::vector<unsigned char> bytes(size_t(n) * kyPatchBytes);
    if (unsigned int error = file->readUChars(bytes.data(), int(bytes.size())))
        return fail(error);
    patches->setCount(n, false);
    KySubDPatch* out = patches->getValuesUnlocked();
    const unsigned char* in = bytes.data();
    for (int i = 0; i < n; ++i) {
        KySubDPatch& p = out[i];
        for (qint32* list : {p.verts, p.normals, p.uvs}) {
            for (int k = 0; k < 4; ++k) {
                list[k] = qFromLittleEndian<qint32>(in);
                in += 4;
            }
        }
        p.flags = *in++;
        p.material = *in++;
        p.faceGroup = qFromLittleEndian<quint16>(in);
        in += 2;
        for (qint32& e : p.edges)
            e = 0;
    }
}

bool KySubDMesh::patchesInsideMesh() const
{
    const unsigned v = unsigned(getNumVertices());
    const KyMap* uvList = getUVs();
    const unsigned u = uvList ? unsigned(uvList->getNumValues()) : 0u;
    const KySubDPatch* patches = d->patches->getValues();
    for (int i = 0; i < getNumPatches(); ++i) {
        const KySubDPatch& p = patches[i];
        for (int k = 0; k < 4; ++k) {
            if (unsigned(p.verts[k]) >= v || unsigned(p.normals[k]) >= v || (u > 0 && unsigned(p.uvs[k]) >= u))
                return false;
        }
    }
    return true;
}

unsigned int KySubDMesh::finishLoad(const KyInFile* file)
{
    unsigned int error = std::exchange(d->loadError, 0u);
    if (!patchesInsideMesh()) {
        // Patches that reach outside the mesh would be read past its arrays by the edge table,
        // the normals and every pass.
        if (!error)
            error = KY_FILE_FORMAT_INVALID;
        clearAll();
    }
    patchesChanged();
    const unsigned int base = KyVertexMesh::finishLoad(file);
    return error ? error : base;
}
