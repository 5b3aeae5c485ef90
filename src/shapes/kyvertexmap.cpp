/*
 * Adds per-face values to a plain map: a record names, for a vertex and a face, the entry to read
 * in place of the vertex's own. The addDct calls check the value type, record the index of the
 * entry about to be made and then append it; getMapIndex() follows the same records when reading.
 * The records are written in a section of their own after the base map's data, and loading refills
 * them through setDctIndex(). Errors met while loading wait until finishLoad() returns them.
 */
#include "shapes/kyvertexmap.h"

#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QHash>

#include <utility>

namespace {

constexpr short kyVertexMapDctSection = 0x40;

} // namespace

struct KyVertexMap::Private
{
    // Records are appended and not removed, so the positions kept in recordOf stay valid.
    KyTArray<KyDctVertex> records{8};
    // Position of each vertex's record in the list: a mesh with a long seam would otherwise search
    // the whole list for every face corner of the seam.
    QHash<int, int> recordOf;
    // First error met in loadSection(), which has no return value; 0 while there is none.
    unsigned int loadError = 0;
};

KyVertexMap::KyVertexMap()
    : d(std::make_unique<Private>())
{
}

KyVertexMap::KyVertexMap(MapType type)
    : KyMap(type)
    , d(std::make_unique<Private>())
{
}

KyVertexMap::~KyVertexMap() = default;

const KyTArray<KyDctVertex>& KyVertexMap::getDiscontinuousVerts() const
{
    return d->records;
}

KyDctVertex KyVertexMap::findDiscontinuousVertex(int vertexIdx) const
{
    const auto it = d->recordOf.constFind(vertexIdx);
    return it == d->recordOf.constEnd() ? KyDctVertex() : d->records.getValues()[it.value()];
}

bool KyVertexMap::isDiscontinuous() const
{
    return d->records.count() > 0;
}

// If the record of vertex 7 sends face 12 to entry 103, face 12 gives 103 and face 13 gives 7. The
// result is an index into the map's values, not a vertex.
int KyVertexMap::getMapIndex(int vertexIdx, int facetIdx) const
{
    const auto it = d->recordOf.constFind(vertexIdx);
    if (it == d->recordOf.constEnd())
        return vertexIdx;
    const KyDctVertex& record = d->records.getValues()[it.value()];
    const int at = record.findFacet(facetIdx);
    if (at < 0)
        return vertexIdx;
    return record.getMapIndex(at);
}

void KyVertexMap::setDctIndex(int vertexIdx, int facetIdx, int mapIdx)
{
    auto it = d->recordOf.constFind(vertexIdx);
    if (it == d->recordOf.constEnd()) {
        KyDctVertex record;
        record.setIndex(vertexIdx);
        d->records.append(record);
        // The new record sits at the end, so its position is the count less one.
        it = d->recordOf.insert(vertexIdx, d->records.count() - 1);
    }
    d->records[it.value()].setFacetMapIdx(facetIdx, mapIdx);
}

bool KyVertexMap::acceptsDct(MapType type, const char* appendName) const
{
    // A value of another type would leave a record naming an entry that was never appended.
    if (getType() == type)
        return true;
    qWarning("Incorrect map type in KyMap::%s()", appendName);
    return false;
}

void KyVertexMap::addDctFloatValue(int vertexIdx, int facetIdx, float value)
{
    if (!acceptsDct(FLOAT_MAP, "appendFloatValue"))
        return;
    // The count before the append is the index the new value will get: with 8 values the record
    // names entry 8, and the append fills it. With the two calls swapped, the record would point
    // one past the value.
    setDctIndex(vertexIdx, facetIdx, getNumValues());
    appendFloatValue(value);
}

void KyVertexMap::addDctPnt2Value(int vertexIdx, int facetIdx, const float value[2])
{
    if (!acceptsDct(FLOAT2_MAP, "appendPnt2Value"))
        return;
    setDctIndex(vertexIdx, facetIdx, getNumValues());
    appendPnt2Value(value);
}

void KyVertexMap::addDctPnt2Vec(int vertexIdx, int facetIdx, const KyVec3& value)
{
    const float v[2] = {value.x, value.y};
    addDctPnt2Value(vertexIdx, facetIdx, v);
}

void KyVertexMap::addDctPnt3Value(int vertexIdx, int facetIdx, const float value[3])
{
    if (!acceptsDct(FLOAT3_MAP, "appendPnt3Value"))
        return;
    setDctIndex(vertexIdx, facetIdx, getNumValues());
    appendPnt3Value(value);
}

void KyVertexMap::addDctPnt3Vec(int vertexIdx, int facetIdx, const KyVec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    addDctPnt3Value(vertexIdx, facetIdx, v);
}

void KyVertexMap::addDctIntValue(int vertexIdx, int facetIdx, int value)
{
    if (!acceptsDct(INT_MAP, "appendIntValue"))
        return;
    setDctIndex(vertexIdx, facetIdx, getNumValues());
    appendIntValue(value);
}

void KyVertexMap::addDctShortValue(int vertexIdx, int facetIdx, short value)
{
    if (!acceptsDct(SHORT_MAP, "appendShortValue"))
        return;
    setDctIndex(vertexIdx, facetIdx, getNumValues());
    appendShortValue(value);
}

void KyVertexMap::clearDiscontinuousData()
{
}

void KyVertexMap::writeData(KyOutFile* file) const
{
    KyMap::writeData(file);
    // The total goes ahead of the triples, so it is summed first: records with 2 and 3 faces give
    // 5. Without such faces no section is written at all.
    int total = 0;
    for (int r = 0; r < d->records.count(); ++r)
        total += d->records.getValues()[r].getNumFacets();
    if (total == 0)
        return;
    file->startSection(kyVertexMapDctSection);
    file->writeInt(total);
    for (int r = 0; r < d->records.count(); ++r) {
        const KyDctVertex& record = d->records.getValues()[r];
        for (int f = 0; f < record.getNumFacets(); ++f) {
            file->writeInt(record.getIndex());
            file->writeInt(record.getFacetIndex(f));
            file->writeInt(record.getMapIndex(f));
        }
    }
    file->endSection();
}

void KyVertexMap::startLoad(const KyInFile* file)
{
    d->loadError = 0;
    KyMap::startLoad(file);
}

void KyVertexMap::loadSection(KyInFile* file, short sectionId)
{
    if (sectionId != kyVertexMapDctSection) {
        KyMap::loadSection(file, sectionId);
        return;
    }
    const auto fail = [this](unsigned int error) {
        if (!d->loadError)
            d->loadError = error;
    };
    int count = 0;
    if (unsigned int error = file->readInt(count))
        return fail(error);
    if (count < 0)
        return fail(KY_FILE_FORMAT_INVALID);
    // Each triple takes three 4-byte ints, so 5 of them need 60 bytes; the 64-bit product cannot
    // overflow for a large count.
    if (qint64(count) * 12 > file->getSectionBytesLeft())
        return fail(KY_SECTION_LENGTH_EXCEEDED);
    for (int i = 0; i < count; ++i) {
        int triple[3] = {0, 0, 0};
        if (unsigned int error = file->readInts(triple, 3))
            return fail(error);
        // Triples read before a bad one stay recorded; finishLoad() reports the failure.
        if (triple[0] < 0 || triple[1] < 0)
            return fail(KY_FILE_FORMAT_INVALID);
        setDctIndex(triple[0], triple[1], triple[2]);
    }
}

unsigned int KyVertexMap::finishLoad(const KyInFile* file)
{
    // Taking the error also resets it. The base class finishes its part even after an error here,
    // which then wins over the base result.
    const unsigned int error = std::exchange(d->loadError, 0u);
    const unsigned int base = KyMap::finishLoad(file);
    return error ? error : base;
}
