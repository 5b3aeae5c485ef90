// The facet set's sections of the native file: the current layout is written; it, the layout with
// one more byte a face, and the oldest layout with all faces in one section are read. Every count
// is checked against the bytes its section holds before anything is made for it, and every index
// against what the mesh holds once the file is read.
#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolymesh_p.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

enum : short {
    // These numbers are stored in files, so they must keep their values. Sections 0x53 to 0x57 are
    // only read here; 0x58 to 0x5C are both written and read.
    kyBetaFacesSection = 0x53,
    kyBetaFaceGroupsSection = 0x54,
    kyTrianglesBCSection = 0x55,
    kyQuadsBCSection = 0x56,
    kyPolysBCSection = 0x57,
    kyGroupsSection = 0x58,
    kyTrianglesSection = 0x59,
    kyQuadsSection = 0x5A,
    kyPolysSection = 0x5B,
    kyFacetSetSection = 0x5C,
};

// Indices fit 16 bits below this many items.
constexpr int kyPolyMeshShortLimit = 0x7FFF;
// An entry of the oldest layout's face map holds a number within one list, and the top two bits
// say which list. Triangle 5 is plain 5, quad 5 is 0x40000005 and polygon 5 is 0x80000005.
constexpr int kyBetaQuadBit = 0x40000000;
constexpr int kyBetaPolyBit = int(0x80000000u);
constexpr int kyBetaNumberMask = 0x3FFFFFFF;

// Little-endian bytes of a section payload, built in memory and written at once.
class KyFaceBytes
{
public:
    void reserve(size_t n) { m_bytes.reserve(n); }
    // Keeps only the low 16 bits, so callers choose it for values known to fit; -1 becomes FF FF.
    void i16(int v) { put<qint16>(qint16(v)); }
    void i32(int v) { put<qint32>(qint32(v)); }
    void u8(int v) { m_bytes.push_back(quint8(v)); }
    void corner(const KyHalfEdge& c, bool narrow)
    {
        // The UV index stays at 32 bits even in a narrow section, because a mesh can have far more
        // UVs than vertices. The normal index is not stored; the reader sets it to the vertex
        // index.
        if (narrow)
            i16(c.vertIdx);
        else
            i32(c.vertIdx);
        i32(c.uvwIdx);
    }
    void indices(const int* values, int n, bool narrow)
    {
        for (int i = 0; i < n; ++i) {
            if (narrow)
                i16(values[i]);
            else
                i32(values[i]);
        }
    }
    void flush(KyOutFile* file)
    {
        if (!m_bytes.empty())
            file->writeUChars(m_bytes.data(), int(m_bytes.size()));
        // Clearing keeps the vector's memory, so the next section or list reuses it.
        m_bytes.clear();
    }

private:
    template <class T>
    void put(T v)
    {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof(T));
        qToLittleEndian<T>(v, m_bytes.data() + at);
    }

    std::vector<unsigned char> m_bytes;
};

// Reads little-endian fields from a block of bytes read in one call.
struct KyFaceReader
{
    // Moves on with each read. No end is kept, so whoever fills the block must size it from the
    // record length and read no more fields than that.
    const unsigned char* p;
    bool narrow;

    int index()
    {
        int v;
        if (narrow) {
            // Sign-extended: 0xFFFF is -1.
            v = qFromLittleEndian<qint16>(p);
            p += 2;
        } else {
            v = qFromLittleEndian<qint32>(p);
            p += 4;
        }
        return v;
    }
    int i32()
    {
        const int v = qFromLittleEndian<qint32>(p);
        p += 4;
        return v;
    }
    quint8 u8() { return *p++; }
    void corner(KyHalfEdge& c)
    {
        c.vertIdx = index();
        c.normIdx = c.vertIdx;
        c.uvwIdx = i32();
    }
};

int kyCornerBytes(bool narrow)
{
    // Vertex index plus UV index: 6 bytes narrow, 8 wide. Writer and reader both size their
    // records with this.
    return (narrow ? 2 : 4) + 4;
}

} // namespace

// -- writing -------------------------------------------------------------------------------------

void KyPolyMesh::writeData(KyOutFile* file) const
{
    // The base class writes its own data first. A mesh without a facet set adds nothing to it.
    KyVertexMesh::writeData(file);
    writeFacetSetData(d->facets.getPointer(), file);
}

void KyPolyMesh::writeFacetSetData(const KyFacetSet* facetSet, KyOutFile* file) const
{
    if (!facetSet)
        return;
    // With 32766 vertices the indices are narrow and with 32767 they are wide. The limit stays
    // within a signed 16-bit value, which leaves room for -1. The same flag goes into each of the
    // three face sections.
    const bool narrow = getNumVertices() < kyPolyMeshShortLimit;
    const int cornerBytes = kyCornerBytes(narrow);
    KyFaceBytes bytes;

    // This section has to precede the faces: on reading it replaces the whole facet set, and faces
    // loaded before it would be lost.
    file->startSection(kyFacetSetSection);
    file->writeString(facetSet->name);
    file->endSection();

    // Triangles and quads: fixed records, the count and the width flag first.
    const auto writeFixed = [&](short id, const auto& list) {
        file->startSection(id);
        file->writeInt(list.count());
        file->writeBool(narrow);
        // The corner count comes from the record's array type, 3 or 4. A narrow triangle takes 3 *
        // 6 + 1 = 19 bytes and a wide quad 4 * 8 + 1 = 33.
        const int corners = int(std::size(list.getValues()->edges));
        bytes.reserve(size_t(list.count()) * size_t(corners * cornerBytes + 1));
        for (int i = 0; i < list.count(); ++i) {
            for (const KyHalfEdge& c : list.getValues()[i].edges)
                bytes.corner(c, narrow);
            bytes.u8(list.getValues()[i].material);
        }
        bytes.flush(file);
        file->endSection();
    };
    const KyTriList& tris = *facetSet->tris;
    const KyQuadList& quads = *facetSet->quads;
    writeFixed(kyTrianglesSection, tris);
    writeFixed(kyQuadsSection, quads);

    const KyPolyList& polys = *facetSet->polys;
    file->startSection(kyPolysSection);
    file->writeInt(polys.count());
    file->writeBool(narrow);
    for (int i = 0; i < polys.count(); ++i) {
        const KyPolygon& p = polys.getValues()[i];
        // A polygon without a corner array counts as having no corners, so the loop below does not
        // read through a null pointer.
        const int k = p.edges ? p.numEdges : 0;
        // Polygons vary in length, so each record starts with its own 32-bit count. A narrow
        // pentagon takes 4 + 5 * 6 + 1 = 35 bytes.
        bytes.i32(k);
        for (int c = 0; c < k; ++c)
            bytes.corner(p.edges[c], narrow);
        bytes.u8(p.material);
    }
    bytes.flush(file);
    file->endSection();

    const KyTSimpleArray<KyFaceGroup*>& groups = facetSet->faceGroups->groups;
    if (groups.count() < 1)
        return;
    file->startSection(kyGroupsSection);
    file->writeInt(groups.count());
    // Group lists hold face numbers, so their width follows the face counts and not the vertex
    // count. Each kind has its own flag.
    const bool narrowTris = tris.count() < kyPolyMeshShortLimit;
    const bool narrowQuads = quads.count() < kyPolyMeshShortLimit;
    const bool narrowPolys = polys.count() < kyPolyMeshShortLimit;
    for (int g = 0; g < groups.count(); ++g) {
        const KyFaceGroup* group = groups.getValues()[g];
        file->writeString(group->objectName());
        const struct
        {
            const KyIndexList* list;
            bool narrow;
        } lists[] = {{group->getTrisList(), narrowTris}, {group->getQuadsList(), narrowQuads}, {group->getPolysList(), narrowPolys}};
        for (const auto& l : lists) {
            bytes.i32(l.list->count());
            bytes.u8(l.narrow ? 1 : 0);
            bytes.indices(l.list->getIndicesPtr(), l.list->count(), l.narrow);
            // Names go straight to the file while the lists go through the buffer, so it must be
            // emptied before the next group's name or the two would change places.
            bytes.flush(file);
        }
    }
    file->endSection();
}

// -- reading -------------------------------------------------------------------------------------

void KyPolyMesh::failLoad(unsigned int error)
{
    // Only the first error is kept. A failed section does not stop the load by itself;
    // finishLoad() later decides what stays of the mesh and returns the error.
    if (!d->loadError)
        d->loadError = error;
}

void KyPolyMesh::loadSection(KyInFile* file, short sectionId)
{
    // The number passed to loadFaces() is the corner count of each face, with 0 for polygons that
    // carry their own. The last argument tells of the extra byte before the material.
    switch (sectionId) {
    case kyBetaFacesSection:
        return loadBetaFaceSection(file);
    case kyBetaFaceGroupsSection:
        return loadBetaFaceGroupSection(file);
    case kyTrianglesBCSection:
        return loadFaces(file, 3, true);
    case kyQuadsBCSection:
        return loadFaces(file, 4, true);
    case kyPolysBCSection:
        return loadFaces(file, 0, true);
    case kyGroupsSection:
        return loadGroups(file);
    case kyTrianglesSection:
        return loadFaces(file, 3, false);
    case kyQuadsSection:
        return loadFaces(file, 4, false);
    case kyPolysSection:
        return loadFaces(file, 0, false);
    case kyFacetSetSection:
        return loadFacetSet(file);
    default:
        KyVertexMesh::loadSection(file, sectionId);
    }
}

void KyPolyMesh::loadFacetSet(KyInFile* file)
{
    QString name;
    if (unsigned int error = file->readString(name))
        return failLoad(error);
    // The active groups belong to the set about to be replaced, so they go first. If the name
    // can't be read, the old set stays.
    d->activeGroups.clear();
    d->facets = new KyFacetSet(name);
}

void KyPolyMesh::loadFaces(KyInFile* file, int kind, bool extraByte)
{
    // A face section may come without a facet set section before it, so a set is made if there is
    // none.
    KyFacetSet* set = ensureFacetSet();
    set->materialGroupsValid = false;
    int count = 0;
    unsigned char flag = 0;
    if (unsigned int error = file->readInt(count))
        return failLoad(error);
    // The old list is replaced as soon as the count is read, so a failure after this point leaves
    // no faces of an earlier state in it.
    if (kind == 3)
        set->tris = new KyTriList;
    else if (kind == 4)
        set->quads = new KyQuadList;
    else
        set->polys = new KyPolyList;
    if (unsigned int error = file->readUChar(flag))
        return failLoad(error);
    if (count < 0) {
        qWarning("Count less than 0 specifed in KyTArray::setCount()");
        return;
    }
    const bool narrow = flag == 1;
    const int cornerBytes = kyCornerBytes(narrow);
    const int tail = 1 + (extraByte ? 1 : 0);
    // The smallest record the count can stand for, before anything is allocated for it.
    const qint64 minRecord = kind ? qint64(kind) * cornerBytes + tail : 4 + tail;
    // The product is taken in 64 bits, as a large count would overflow an int and could pass the
    // check. For polygons this is just a lower bound, and each record is checked again below.
    if (qint64(count) * minRecord > file->getSectionBytesLeft())
        return failLoad(KY_SECTION_LENGTH_EXCEEDED);

    if (kind) {
        // Triangles and quads have a fixed length, so minRecord is the exact size and the whole
        // list is read in one call.
        std::vector<unsigned char> block(size_t(count) * size_t(minRecord));
        if (unsigned int error = file->readUChars(block.data(), int(block.size())))
            return failLoad(error);
        KyFaceReader in{block.data(), narrow};
        const auto fill = [&](auto& list) {
            list.setCount(count, false);
            auto* r = list.getValuesUnlocked();
            for (int i = 0; i < count; ++i) {
                r[i].reserved = 0;
                for (KyHalfEdge& c : r[i].edges)
                    in.corner(c);
                // The extra byte is not used, but it has to be stepped over or the material would
                // be read from the wrong place.
                if (extraByte)
                    in.u8();
                r[i].material = in.u8();
            }
        };
        if (kind == 3)
            fill(*set->tris);
        else
            fill(*set->quads);
        return;
    }

    KyPolyList& polys = *set->polys;
    polys.preSize(count);
    std::vector<unsigned char> block;
    for (int i = 0; i < count; ++i) {
        int k = 0;
        if (unsigned int error = file->readInt(k))
            return failLoad(error);
        // The bounds are checked before the corners are allocated and before the count is narrowed
        // to the 8 bits of numEdges. This error makes finishLoad() clear the mesh, while a section
        // that is too short does not by itself.
        if (k < 3 || k > kMaxCorners)
            return failLoad(KY_FILE_FORMAT_INVALID);
        const qint64 bytes = qint64(k) * cornerBytes + tail;
        if (bytes > file->getSectionBytesLeft())
            return failLoad(KY_SECTION_LENGTH_EXCEEDED);
        block.resize(size_t(bytes));
        if (unsigned int error = file->readUChars(block.data(), int(bytes)))
            return failLoad(error);
        KyFaceReader in{block.data(), narrow};
        KyPolygon p;
        p.numEdges = quint8(k);
        p.edges = KyPolyList::newCorners(k);
        for (int c = 0; c < k; ++c)
            in.corner(p.edges[c]);
        if (extraByte)
            in.u8();
        p.material = in.u8();
        polys.append(p);
    }
}

namespace {

// count indices of 16 bits (sign-extended) or 32 bits.
unsigned int kyReadIndices(KyInFile* file, int count, bool narrow, std::vector<int>& numbers)
{
    // The count must not be negative and must already fit the section; both callers check this
    // first. A count of 0 reads nothing and succeeds.
    numbers.resize(static_cast<size_t>(count));
    if (!narrow)
        return count > 0 ? file->readInts(numbers.data(), count) : 0;
    std::vector<short> raw(static_cast<size_t>(count));
    if (count > 0) {
        if (unsigned int error = file->readShorts(raw.data(), count))
            return error;
    }
    std::copy(raw.begin(), raw.end(), numbers.begin());
    return 0;
}

// Face numbers of one kind for a group: ascending, each once, as the sorted index lists hold them.
unsigned int kyReadGroupNumbers(KyInFile* file, std::vector<int>& numbers, bool& negative)
{
    int count = 0;
    unsigned char flag = 0;
    negative = false;
    if (unsigned int error = file->readInt(count))
        return error;
    if (unsigned int error = file->readUChar(flag))
        return error;
    numbers.clear();
    if (count < 0) {
        // A negative count is reported apart from errors: loadGroups() then stops reading groups
        // but records no failure.
        negative = true;
        return 0;
    }
    const bool narrow = flag == 1;
    if (qint64(count) * (narrow ? 2 : 4) > file->getSectionBytesLeft())
        return KY_SECTION_LENGTH_EXCEEDED;
    if (unsigned int error = kyReadIndices(file, count, narrow, numbers))
        return error;
    // Numbers 5, 2, 5 become 2, 5. They are copied straight into the group's list, so nothing
    // later would sort them, and finishLoad() looks only at the first and last to judge the range.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return 0;
}

void kyFillGroupList(KyFaceGroup* group, int* (KyFaceGroup::*size)(int), const std::vector<int>& numbers)
{
    // size is one of the group's setNum functions, which returns the place to write to. If that is
    // null, nothing is copied.
    int* out = (group->*size)(int(numbers.size()));
    if (out)
        std::copy(numbers.begin(), numbers.end(), out);
}

} // namespace

void KyPolyMesh::loadGroups(KyInFile* file)
{
    if (!d->facets)
        return;
    d->activeGroups.clear();
    d->facets->faceGroups->truncate(0);
    int g = 0;
    if (unsigned int error = file->readInt(g))
        return failLoad(error);
    if (g < 0)
        return;
    // A group holds at least its name's length and three counts with their flags.
    if (qint64(g) * 17 > file->getSectionBytesLeft())
        return failLoad(KY_SECTION_LENGTH_EXCEEDED);
    KyTSimpleArray<KyFaceGroup*>& groups = d->facets->faceGroups->groups;
    std::vector<int> numbers;
    for (int i = 0; i < g; ++i) {
        QString name;
        if (unsigned int error = file->readString(name))
            return failLoad(error);
        auto* group = new (std::nothrow) KyFaceGroup(this, name);
        if (!group)
            throw QString::fromLatin1("Out of Memory");
        // The group joins the set before its lists are read, so after an error it stays there
        // partly filled, and finishLoad() checks it like the others.
        groups.append(group);
        // Triangles, quads, polygons: the same order in which writeFacetSetData() writes the three
        // lists.
        for (auto size : {&KyFaceGroup::setNumTris, &KyFaceGroup::setNumQuads, &KyFaceGroup::setNumPolys}) {
            bool negative = false;
            if (unsigned int error = kyReadGroupNumbers(file, numbers, negative))
                return failLoad(error);
            if (negative)
                return;
            kyFillGroupList(group, size, numbers);
        }
    }
}

void KyPolyMesh::loadBetaFaceSection(KyInFile* file)
{
    KyFacetSet* set = ensureFacetSet();
    // One section holds all faces here, so all three lists start again, whichever kinds it turns
    // out to contain.
    set->tris = new KyTriList;
    set->quads = new KyQuadList;
    set->polys = new KyPolyList;
    set->materialGroupsValid = false;
    d->betaFaceMap.clear();
    int f = 0;
    unsigned char flag = 0;
    if (unsigned int error = file->readInt(f))
        return failLoad(error);
    if (unsigned int error = file->readUChar(flag))
        return failLoad(error);
    if (f < 0)
        return;
    // Each face holds at least its corner count and its two closing bytes.
    if (qint64(f) * 3 > file->getSectionBytesLeft())
        return failLoad(KY_SECTION_LENGTH_EXCEEDED);
    const bool narrow = flag == 1;
    const int cornerBytes = kyCornerBytes(narrow);
    // One entry more than there are faces, so that a section with no faces still leaves the map
    // non-empty. The group loader takes an empty map to mean that no face section was read, and
    // subtracts the one again.
    d->betaFaceMap.assign(size_t(f) + 1, 0);
    int skipped = 0;
    std::vector<unsigned char> block;
    KyHalfEdge corners[kMaxCorners];
    for (int i = 0; i < f; ++i) {
        unsigned char k = 0;
        if (unsigned int error = file->readUChar(k))
            return failLoad(error);
        // The corner count is a single byte in this layout. After the corners come an unused byte
        // and the material: a narrow quad has 4 * 6 + 2 = 26 bytes left to read.
        const qint64 bytes = qint64(k) * cornerBytes + 2;
        if (bytes > file->getSectionBytesLeft())
            return failLoad(KY_SECTION_LENGTH_EXCEEDED);
        block.resize(size_t(bytes));
        if (unsigned int error = file->readUChars(block.data(), int(bytes)))
            return failLoad(error);
        KyFaceReader in{block.data(), narrow};
        for (int c = 0; c < k; ++c)
            in.corner(corners[c]);
        in.u8();
        const quint8 material = in.u8();
        // Groups in this layout number the faces across all kinds, in file order. The entry
        // records where face i went, taken from the list's count before the append, which is the
        // index the face gets.
        int& entry = d->betaFaceMap[size_t(i)];
        if (k == 3) {
            KyTriangle t;
            t.material = material;
            std::copy(corners, corners + 3, t.edges);
            entry = set->tris->count();
            set->tris->reserveOneMore();
            set->tris->append(t);
        } else if (k == 4) {
            KyQuad q;
            q.material = material;
            std::copy(corners, corners + 4, q.edges);
            entry = set->quads->count() | kyBetaQuadBit;
            set->quads->reserveOneMore();
            set->quads->append(q);
        } else if (k >= 5) {
            KyPolygon p;
            p.material = material;
            p.numEdges = k;
            p.edges = KyPolyList::newCorners(k);
            std::copy(corners, corners + k, p.edges);
            entry = set->polys->count() | kyBetaPolyBit;
            set->polys->reserveOneMore();
            set->polys->append(p);
        } else {
            // Fewer than three corners make no face that anything could draw or shade.
            entry = -1;
            ++skipped;
        }
    }
    if (skipped > 0)
        qWarning("%d faces of fewer than three corners skipped in KyPolyMesh::loadBetaFaceSection().", skipped);
}

void KyPolyMesh::loadBetaFaceGroupSection(KyInFile* file)
{
    if (!d->facets)
        return;
    d->activeGroups.clear();
    d->facets->faceGroups->truncate(0);
    // The group numbers can't be resolved without the map, so the faces must have been read first.
    // Otherwise the old groups are gone and none are added.
    if (d->betaFaceMap.empty())
        return;
    const int f = int(d->betaFaceMap.size()) - 1;
    int g = 0;
    unsigned char flag = 0;
    if (unsigned int error = file->readInt(g))
        return failLoad(error);
    if (g < 0)
        return;
    if (unsigned int error = file->readUChar(flag))
        return failLoad(error);
    if (qint64(g) * 6 > file->getSectionBytesLeft())
        return failLoad(KY_SECTION_LENGTH_EXCEEDED);
    // One width flag serves every group of the section, unlike the current layout, where each list
    // has its own.
    const bool narrow = flag == 1;
    KyTSimpleArray<KyFaceGroup*>& groups = d->facets->faceGroups->groups;
    std::vector<int> numbers;
    for (int i = 0; i < g; ++i) {
        QString name;
        int c = 0;
        if (unsigned int error = file->readString(name))
            return failLoad(error);
        if (unsigned int error = file->readInt(c))
            return failLoad(error);
        auto* group = new (std::nothrow) KyFaceGroup(this, name);
        if (!group)
            throw QString::fromLatin1("Out of Memory");
        groups.append(group);
        // A negative count leaves this group empty and goes on with the next one, as nothing
        // follows the count.
        if (c < 0)
            continue;
        if (qint64(c) * (narrow ? 2 : 4) > file->getSectionBytesLeft())
            return failLoad(KY_SECTION_LENGTH_EXCEEDED);
        if (unsigned int error = kyReadIndices(file, c, narrow, numbers))
            return failLoad(error);
        for (int number : numbers) {
            if (number < 0 || number >= f) {
                // The rest of the group is still translated, but the recorded error makes
                // finishLoad() throw the faces away.
                failLoad(KY_FILE_FORMAT_INVALID);
                continue;
            }
            const int entry = d->betaFaceMap[size_t(number)];
            // This test must come before the bit tests: -1 has every bit set and would pass for a
            // polygon.
            if (entry == -1)
                continue;
            if (entry & kyBetaPolyBit)
                group->addPoly(entry & kyBetaNumberMask);
            else if (entry & kyBetaQuadBit)
                group->addQuad(entry & kyBetaNumberMask);
            else
                group->addTri(entry);
        }
    }
}

unsigned int KyPolyMesh::finishLoad(const KyInFile* file)
{
    d->betaFaceMap.clear();
    d->betaFaceMap.shrink_to_fit();
    // Taking the error also resets it, so a later load of this mesh does not start with an old
    // one.
    unsigned int error = std::exchange(d->loadError, 0u);
    bool failed = false;
    if (getNumVertices() == 0) {
        clearAll();
    } else if (d->facets) {
        // A format error condemns the faces whatever they hold. After other errors, such as a
        // section cut short, the faces already read are kept if their indices are in range, and
        // the error is still returned.
        bool sound = error != KY_FILE_FORMAT_INVALID && facesInsideMesh();
        const KyTSimpleArray<KyFaceGroup*>& groups = d->facets->faceGroups->groups;
        const auto inside = [](const KyIndexList* list, int count) {
            const int c = list->count();
            // The lists are ascending, so the first and last number bound the rest. An empty list
            // has neither and is fine.
            return c == 0 || (list->getIndicesPtr()[0] >= 0 && list->getIndicesPtr()[c - 1] < count);
        };
        for (int g = 0; g < groups.count() && sound; ++g) {
            const KyFaceGroup* group = groups.getValues()[g];
            sound = inside(group->getTrisList(), getNumTris()) && inside(group->getQuadsList(), getNumQuads())
                    && inside(group->getPolysList(), getNumPolys());
        }
        if (!sound) {
            // Faces or groups that reach outside the mesh would be read past its arrays by every
            // user of the faces.
            if (!error)
                error = KY_FILE_FORMAT_INVALID;
            failed = true;
            clearAll();
        }
    }
    // Tested again because clearAll() may have run above. The loaders marked the material groups
    // as out of date, and they are built here, once the faces have passed the check.
    if (d->facets) {
        d->facets->buildMaterialGroups(this);
        setNeedFullVBOUpdate();
    }
    d->dropNormals();
    // Runs only when the file brought no UV set, and after the range check, because it follows the
    // corners of every face.
    if (getNumUVSets() == 0 && !failed)
        generateDefaultUVs();
    const unsigned int base = KyVertexMesh::finishLoad(file);
    // An error from the face sections takes precedence over one from the base class, which still
    // finishes its own part.
    return error ? error : base;
}
