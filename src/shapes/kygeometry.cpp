/*
 * Keeps the UV data of a mesh, which is the UV list, the UV sets and the GL buffer filled from the
 * list, and moves the list and the sets to and from the native file. Changes to the sets emit
 * uvListChanged and mark the object changed, while setUVList only marks it. None of these setters
 * touches the buffer, which keeps its contents until updateUVBufferObject refills it or
 * clearUVBuffer drops it. On loading, setPointer hands the maps to the same virtual setters, so a
 * subclass that overrides them sees loaded maps too.
 */
#include "shapes/kygeometry.h"

#include "base/kygldiagnostics.h"
#include "base/kymatrix3.h"
#include "base/kytsharedpointer.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "shapes/kyvertexmap.h"

#include <QtCore/QList>

#include <vector>

namespace {

// These ids are stored in files, and loadSection and setPointer match on them; changing one cuts
// off the sections of existing files.
enum : short {
    kyGeometryUVListSection = 0x40,
    kyGeometryUVSetsSection = 0x41,
};

constexpr unsigned int kyGLStreamDraw = 0x88E0;

} // namespace

struct KyGeometry::Private
{
    KyTSharedPointer<KyMap> uvList;
    // Implicitly shared: a list that two records hold is copied before it changes.
    QList<KyTSharedPointer<KyVertexMap>> uvSets;
    // Null until prepareUVBuffer creates it, and again after clearUVBuffer.
    KyTSharedPointer<KyVertexBuffer> uvBuffer;
};

KyGeometry::KyGeometry()
    : d(std::make_unique<Private>())
{
    auto* uvs = new KyMap(KyMap::FLOAT2_MAP);
    const float zero[2] = {0.0f, 0.0f};
    uvs->setDefaultPnt2Value(zero);
    uvs->setObjectName(QStringLiteral("uv"));
    d->uvList = uvs;
}

KyGeometry::KyGeometry(const KyGeometry& other)
    : KyStorable()
    , d(std::make_unique<Private>())
{
    // The map object itself is shared, so a UV written through one geometry shows in the other
    // until setUVList gives one of them a different map.
    d->uvList = other.d->uvList;
    d->uvBuffer = other.d->uvBuffer;
}

KyGeometry::~KyGeometry() = default;

QString KyGeometry::getExtension() const
{
    return QStringLiteral("kso");
}

QString KyGeometry::getFiletype() const
{
    return QStringLiteral("Object Geometry");
}

// -- UV list and sets ----------------------------------------------------------------------------

KyMap* KyGeometry::getUVs() const
{
    return d->uvList.getPointer();
}

void KyGeometry::setUVList(KyMap* map)
{
    // Setting the map already held does not mark the geometry changed. Null is accepted and leaves
    // the geometry without a UV list.
    if (map == d->uvList.getPointer())
        return;
    d->uvList = map;
    markChanged();
}

int KyGeometry::getNumUVSets() const
{
    return int(d->uvSets.size());
}

KyVertexMap* KyGeometry::getUVSet(int which) const
{
    if (which < 0 || which >= d->uvSets.size()) {
        qWarning("Index out of range in KyGeometry::getUVSet()");
        return nullptr;
    }
    return d->uvSets.at(which).getPointer();
}

void KyGeometry::addUVSet(KyVertexMap* map)
{
    d->uvSets.append(KyTSharedPointer<KyVertexMap>(map));
    emit uvListChanged();
    markChanged();
}

void KyGeometry::insertUVSet(int idx, KyVertexMap* map)
{
    // An idx equal to the size counts as outside too. addUVSet emits the signal and marks the
    // change itself, hence the early return.
    if (idx < 0 || idx >= d->uvSets.size()) {
        addUVSet(map);
        return;
    }
    d->uvSets.insert(idx, KyTSharedPointer<KyVertexMap>(map));
    emit uvListChanged();
    markChanged();
}

void KyGeometry::removeUVSet(int which)
{
    if (which < 0 || which >= d->uvSets.size()) {
        qWarning("Index out of range in KyGeometry::removeUVSet()");
        return;
    }
    d->uvSets.removeAt(which);
    emit uvListChanged();
    markChanged();
}

void KyGeometry::removeUVSet(KyVertexMap* map)
{
    // Returns right after the first match, so the loop never runs on over a shortened list. A map
    // listed twice needs two calls, and an unlisted one changes nothing.
    for (qsizetype i = 0; i < d->uvSets.size(); ++i) {
        if (d->uvSets.at(i).getPointer() == map) {
            d->uvSets.removeAt(i);
            emit uvListChanged();
            markChanged();
            return;
        }
    }
}

void KyGeometry::removeAllUVSets()
{
    // A list shared with another record is left to it; this one starts a new empty list.
    d->uvSets = QList<KyTSharedPointer<KyVertexMap>>();
    emit uvListChanged();
    markChanged();
}

// -- UV buffer -----------------------------------------------------------------------------------

KyVertexBuffer* KyGeometry::getUVBuffer() const
{
    return d->uvBuffer.getPointer();
}

void KyGeometry::prepareUVBuffer()
{
    if (d->uvBuffer.isNull())
        d->uvBuffer = new KyVertexBuffer;
}

void KyGeometry::clearUVBuffer()
{
    d->uvBuffer = nullptr;
}

void KyGeometry::updateUVBufferObject(const KyTArray<int>& indices, const KyTBlockArray<KyPair<int>>* extra)
{
    clearGLErrors();
    const int n = indices.count();
    if (n < 1)
        return;
    prepareUVBuffer();
    KyMap* uvs = d->uvList.getPointer();
    const float* values = uvs ? uvs->getPnt2ArrayPtr() : nullptr;
    const int numValues = uvs ? uvs->getNumValues() : 0;
    if (!values || numValues < 1)
        return;

    const int e = extra ? extra->count() : 0;
    // Index entries come first, then the extras: indices {4, 7} and one extra pair with second
    // member 9 give the UVs 4, 7, 9, which is 6 floats or 24 bytes. The sum is 64-bit because two
    // int counts can exceed the int range.
    const qint64 total = qint64(n) + e;
    std::vector<float> entries(size_t(total) * 2);
    float* out = entries.data();
    // A UV index outside the list takes the list's first value, as indexing the UVs would.
    const auto put = [&](int uv) {
        // Falling back to entry 0 relies on the check above that the list has at least one value.
        if (uv < 0 || uv >= numValues) [[unlikely]] {
            qWarning("Index out of range in KyTArray::operator[] const");
            uv = 0;
        }
        out[0] = values[2 * size_t(uv)];
        out[1] = values[2 * size_t(uv) + 1];
        out += 2;
    };
    const int* uvIndices = indices.getValues();
    for (int i = 0; i < n; ++i)
        put(uvIndices[i]);
    for (int j = 0; j < e; ++j)
        put(extra->at(j).second);

    d->uvBuffer->setData(total * 8, entries.data(), kyGLStreamDraw);
    checkGLError(QStringLiteral("KyGeometry::updateUVBufferObject"), QString::fromLatin1(__FILE__), __LINE__);
}

// -- native file ---------------------------------------------------------------------------------

void KyGeometry::writeData(KyOutFile* file) const
{
    file->writePointerSection(kyGeometryUVListSection, d->uvList.getPointer(), 0);
    if (d->uvSets.isEmpty())
        return;
    file->startSection(kyGeometryUVSetsSection);
    // The position serves as pointer id, but setPointer ignores it and appends, so the order of
    // the sets rests on the order of the calls.
    for (qsizetype i = 0; i < d->uvSets.size(); ++i)
        file->writePointer(d->uvSets.at(i).getPointer(), short(i));
    file->endSection();
}

void KyGeometry::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyGeometryUVListSection:
        file->readPointer();
        return;
    case kyGeometryUVSetsSection:
        // No count of the sets is stored, so pointers are read until readPointer returns something
        // other than 0.
        while (file->readPointer() == 0) {
        }
        return;
    default:
        KyStorable::loadSection(file, sectionId);
    }
}

void KyGeometry::setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target)
{
    switch (sectionId) {
    case kyGeometryUVListSection:
        setUVList(target ? static_cast<KyMap*>(target->assertCast("KyMap")) : nullptr);
        return;
    case kyGeometryUVSetsSection:
        // A null target is appended as well, which keeps the later sets at their index; getUVSet
        // can therefore return null for a valid index.
        addUVSet(target ? static_cast<KyVertexMap*>(target->assertCast("KyVertexMap")) : nullptr);
        return;
    default:
        KyStorable::setPointer(file, sectionId, pointerId, target);
    }
}

void KyGeometry::setStorablePaths(const QString& path)
{
    if (KyMap* uvs = d->uvList.getPointer())
        uvs->setStorablePaths(path + QStringLiteral("maps/"));
    // std::as_const keeps the range-for from detaching, and so copying, a QList that is shared.
    for (const KyTSharedPointer<KyVertexMap>& set : std::as_const(d->uvSets)) {
        if (set)
            set->setStorablePaths(path + QStringLiteral("uvs/"));
    }
    KyStorable::setStorablePaths(path);
}
