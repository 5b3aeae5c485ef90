#include "rigging/kymorphdeltas.h"

#include "base/kyerrorcodes.h"
#include "fileio/kyfileio.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kytpropertyhelpers.h"
#include "rigging/kymorphdeltasarray.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr short kyDeltasVertCountSection = 145;
constexpr short kyDeltasListSection = 144;
// The largest count a file may give; a larger one leaves the set empty.
constexpr int kyDeltasMaxFileCount = 100000000;
// Indices of 32767 and up do not fit the short form of a record.
constexpr int kyDeltasShortLimit = 32767;

} // namespace

struct KyMorphDeltas::Private
{
    bool loaded = false;
    KyMorphDeltasArray deltas;
    int vertCount = -1;
    // The largest vertex index, or stale after a removal until it is asked for again.
    mutable int maxIndex = -1;
    mutable bool maxIndexValid = true;
    // Vertex to the first delta of it: the duplicate check's answer without a search from the
    // first delta. Built when a checked add first needs it and kept while deltas are only added.
    QHash<int, int> firstDelta;
    bool firstDeltaValid = false;
    unsigned int loadError = 0;

    void append(const KyMorphDelta& delta)
    {
        // Doubling keeps an importer's delta-by-delta fill linear; the array's own growth is one
        // block at a time.
        if (deltas.count() >= deltas.getCapacity())
            deltas.preSize(std::max(deltas.getCapacity() * 2, deltas.getCapacity() + 128));
        if (!deltas.append(delta))
            throw QString(QStringLiteral("Out of Memory"));
        if (maxIndexValid && delta.index > maxIndex)
            maxIndex = delta.index;
        if (firstDeltaValid && !firstDelta.contains(delta.index))
            firstDelta.insert(delta.index, deltas.count() - 1);
    }

    int findFirst(int vertIdx)
    {
        if (!firstDeltaValid) {
            firstDelta.clear();
            firstDelta.reserve(deltas.count());
            const KyMorphDelta* values = deltas.getValues();
            for (int i = 0; i < deltas.count(); ++i) {
                if (!firstDelta.contains(values[i].index))
                    firstDelta.insert(values[i].index, i);
            }
            firstDeltaValid = true;
        }
        const auto it = firstDelta.constFind(vertIdx);
        return it == firstDelta.constEnd() ? -1 : it.value();
    }
};

KyMorphDeltas::KyMorphDeltas() : d(kyPropertyNew<Private>()) {}

KyMorphDeltas::~KyMorphDeltas() = default;

bool KyMorphDeltas::usesDeferredLoading() const
{
    return true;
}

QString KyMorphDeltas::getExtension() const
{
    return QStringLiteral("ksd");
}

QString KyMorphDeltas::getFiletype() const
{
    return QStringLiteral("Morph Deltas");
}

bool KyMorphDeltas::needsSave(const QString& fileName) const
{
    if (d->deltas.count() > 0)
        return KyStorable::needsSave(fileName);
    return !QFileInfo::exists(fileName);
}

void KyMorphDeltas::setStorablePaths(const QString& path)
{
    if (hasFilename())
        return;
    // The count appears in the name so that a re-made morph does not overwrite a file another
    // scene still names. Built piece by piece: a chained arg() would fill the count into the
    // extension's place as well.
    claimFilename(path, KyFileIO::fixName(objectName()),
                  QLatin1Char('_') + QString::number(d->deltas.count()) + QLatin1Char('.') + getExtension());
}

const KyMorphDelta* KyMorphDeltas::getDeltas() const
{
    return d->deltas.getValues();
}

const float* KyMorphDeltas::getDelta(int i) const
{
    if (i < 0 || i >= d->deltas.count()) {
        qWarning("Index out of range in KyMorphDeltas::getDelta()");
        return nullptr;
    }
    return &d->deltas.getValues()[i].x;
}

int KyMorphDeltas::getMaxVertexIndex() const
{
    if (!d->maxIndexValid) {
        int largest = -1;
        const KyMorphDelta* values = d->deltas.getValues();
        for (int i = 0; i < d->deltas.count(); ++i)
            largest = std::max(largest, values[i].index);
        d->maxIndex = largest;
        d->maxIndexValid = true;
    }
    return d->maxIndex;
}

int KyMorphDeltas::addDelta(int vertIdx, const KyVec3& delta, bool checkForDuplicates)
{
    if (vertIdx < 0) {
        qWarning("Invalid vert index passed to KyMorphDeltas::addDelta()");
        return -1;
    }
    if (checkForDuplicates && d->deltas.count() > 0) {
        const int existing = d->findFirst(vertIdx);
        if (existing >= 0)
            return existing;
    }
    d->append(KyMorphDelta(vertIdx, delta));
    d->loaded = true;
    // An edited set is written with the scene; its old file would lose the edit.
    markChanged();
    emit deltaListChanged();
    return d->deltas.count() - 1;
}

int KyMorphDeltas::appendDeltas(const KyMorphDelta* deltas, int count)
{
    if (!deltas || count <= 0)
        return 0;
    int largest = -1;
    int smallest = 0;
    for (int i = 0; i < count; ++i) {
        largest = std::max(largest, deltas[i].index);
        smallest = std::min(smallest, deltas[i].index);
    }
    KyMorphDelta* space = getAppendSpace(count);
    std::copy(deltas, deltas + count, space);
    return appendFilled(count, smallest, largest);
}

KyMorphDelta* KyMorphDeltas::getAppendSpace(int count)
{
    const int n = d->deltas.count();
    if (count > 0 && d->deltas.getCapacity() - n < count)
        d->deltas.preSize(n + count);
    return d->deltas.getValuesUnlocked() + n;
}

int KyMorphDeltas::appendFilled(int count, int smallestIndex, int largestIndex)
{
    if (count <= 0)
        return 0;
    const int n = d->deltas.count();
    const KyMorphDelta* filled = d->deltas.getValuesUnlocked() + n;
    const int largest = std::max(largestIndex, -1);
    int appended = 0;
    if (smallestIndex >= 0) {
        // The whole block at once; the first-delta table is rebuilt when a check needs it.
        d->deltas.setCount(n + count);
        if (d->maxIndexValid && largest > d->maxIndex)
            d->maxIndex = largest;
        d->firstDeltaValid = false;
        d->firstDelta.clear();
        appended = count;
    } else {
        // Each kept delta moves down over the refused ones, into room that is already there.
        for (int i = 0; i < count; ++i) {
            const KyMorphDelta delta = filled[i];
            if (delta.index < 0) {
                qWarning("Invalid vert index passed to KyMorphDeltas::addDelta()");
                continue;
            }
            d->append(delta);
            ++appended;
        }
    }
    if (appended == 0)
        return 0;
    d->loaded = true;
    markChanged();
    emit deltaListChanged();
    return appended;
}

int KyMorphDeltas::addDelta(int vertIdx, float x, float y, float z, bool checkForDuplicates)
{
    return addDelta(vertIdx, KyVec3(x, y, z), checkForDuplicates);
}

unsigned int KyMorphDeltas::setDelta(int index, const KyVec3& delta)
{
    if (index < 0 || index >= d->deltas.count()) {
        qWarning("Index out of range in KyMorphDeltas::setDelta()");
        return KY_ILLEGAL_ARGUMENT;
    }
    KyMorphDelta& slot = d->deltas.getValuesUnlocked()[index];
    slot.x = delta.x;
    slot.y = delta.y;
    slot.z = delta.z;
    markChanged();
    emit deltaValueChanged();
    return 0;
}

void KyMorphDeltas::listShrunk()
{
    d->maxIndexValid = false;
    d->firstDeltaValid = false;
    d->firstDelta.clear();
}

void KyMorphDeltas::removeVertex(int vertIdx)
{
    keepDeltas([vertIdx](const KyMorphDelta& delta) { return delta.index != vertIdx; });
    // Emptied by the removal, the set is no longer loaded.
    if (d->deltas.count() == 0)
        d->loaded = false;
}

void KyMorphDeltas::removeDuplicateDeltas()
{
    // The earliest delta of each vertex survives, in its place: one pass that remembers which
    // vertices it has kept, instead of a search after every delta.
    QHash<int, bool> seen;
    seen.reserve(d->deltas.count());
    keepDeltas([&seen](const KyMorphDelta& delta) {
        if (seen.contains(delta.index))
            return false;
        seen.insert(delta.index, true);
        return true;
    });
}

template <class Keep>
void KyMorphDeltas::keepDeltas(Keep keep)
{
    KyMorphDelta* values = d->deltas.getValuesUnlocked();
    const int count = d->deltas.count();
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (keep(values[i]))
            values[kept++] = values[i];
    }
    if (kept == count)
        return;
    d->deltas.removeFromEnd(count - kept);
    listShrunk();
    markChanged();
    emit deltaListChanged();
}

void KyMorphDeltas::removeAllDeltas()
{
    if (d->deltas.count() > 0) {
        d->deltas.clear();
        listShrunk();
        emit deltaListChanged();
    }
    d->loaded = false;
    markChanged();
}

void KyMorphDeltas::setVertCount(int n)
{
    if (n < 0) {
        qWarning("Invalid vert count specified in KyMorphDeltas::setVertCount()");
        return;
    }
    if (n == d->vertCount)
        return;
    d->vertCount = n;
    markChanged();
    emit deltaValueChanged();
}

int KyMorphDeltas::getVertCount() const
{
    return d->vertCount;
}

bool KyMorphDeltas::loadDeltas()
{
    if (d->loaded)
        return true;
    if (loadFromFile() != 0)
        return false;
    d->loaded = true;
    return true;
}

bool KyMorphDeltas::hasDeltas() const
{
    return d->loaded;
}

int KyMorphDeltas::getNumDeltas() const
{
    return d->deltas.count();
}

int KyMorphDeltas::getDeltaIndex(int i) const
{
    if (i < 0 || i >= d->deltas.count()) {
        qWarning("Index out of range in KyMorphDeltas::getDeltaIndex()");
        return -1;
    }
    return d->deltas.getValues()[i].index;
}

int KyMorphDeltas::getVertexDeltaIndex(int vertIdx) const
{
    const KyMorphDelta* values = d->deltas.getValues();
    for (int i = d->deltas.count() - 1; i >= 0; --i) {
        if (values[i].index == vertIdx)
            return i;
    }
    return -1;
}

KyVec3 KyMorphDeltas::getDeltaVec(int i) const
{
    const float* offset = getDelta(i);
    return offset ? KyVec3(offset[0], offset[1], offset[2]) : KyVec3();
}

void KyMorphDeltas::writeData(KyOutFile* file) const
{
    const int count = d->deltas.count();
    const bool shortIndices = getMaxVertexIndex() < kyDeltasShortLimit;
    file->writeIntSection(kyDeltasVertCountSection, d->vertCount);

    file->startSection(kyDeltasListSection);
    file->writeInt(count);
    file->writeBool(shortIndices);
    // The records go out as one block in the file's little-endian order.
    const size_t recordSize = shortIndices ? 14 : 16;
    std::vector<unsigned char> block(size_t(count) * recordSize);
    unsigned char* out = block.data();
    const KyMorphDelta* values = d->deltas.getValues();
    for (int i = 0; i < count; ++i) {
        const KyMorphDelta& delta = values[i];
        if (shortIndices) {
            qToLittleEndian<qint16>(qint16(delta.index), out);
            out += 2;
        } else {
            qToLittleEndian<qint32>(delta.index, out);
            out += 4;
        }
        const float offset[3] = {delta.x, delta.y, delta.z};
        qToLittleEndian<float>(offset, 3, out);
        out += 12;
    }
    if (count > 0)
        file->writeUChars(block.data(), int(block.size()));
    file->endSection();
}

void KyMorphDeltas::startLoad(const KyInFile* file)
{
    d->loadError = 0;
    KyStorable::startLoad(file);
}

void KyMorphDeltas::loadSection(KyInFile* file, short sectionId)
{
    switch (sectionId) {
    case kyDeltasVertCountSection: {
        int vertCount = -1;
        if (file->readInt(vertCount) == 0)
            d->vertCount = vertCount;
        return;
    }
    case kyDeltasListSection: {
        // Whatever was in memory goes: the set is what this section holds or nothing.
        d->deltas.clear();
        d->loaded = false;
        listShrunk();
        d->maxIndex = -1;
        d->maxIndexValid = true;
        int count = 0;
        if (unsigned int error = file->readInt(count)) {
            d->loadError = d->loadError ? d->loadError : error;
            return;
        }
        if (count < 0 || count > kyDeltasMaxFileCount)
            return;
        bool shortIndices = false;
        if (count > 0 || file->getSectionBytesLeft() > 0) {
            if (unsigned int error = file->readBool(shortIndices)) {
                d->loadError = d->loadError ? d->loadError : error;
                return;
            }
        }
        // The count is believed only as far as the section holds its records.
        const qint64 recordSize = shortIndices ? 14 : 16;
        if (qint64(count) * recordSize > file->getSectionBytesLeft()) {
            d->loadError = d->loadError ? d->loadError : unsigned(KY_SECTION_LENGTH_EXCEEDED);
            return;
        }
        if (count > 0) {
            std::vector<unsigned char> block(size_t(count) * size_t(recordSize));
            if (unsigned int error = file->readUChars(block.data(), int(block.size()))) {
                d->loadError = d->loadError ? d->loadError : error;
                return;
            }
            if (!d->deltas.preSize(count, false))
                throw QString(QStringLiteral("Out of Memory"));
            const unsigned char* in = block.data();
            int largest = -1;
            for (int i = 0; i < count; ++i) {
                KyMorphDelta delta;
                if (shortIndices) {
                    delta.index = qFromLittleEndian<qint16>(in);
                    in += 2;
                } else {
                    delta.index = qFromLittleEndian<qint32>(in);
                    in += 4;
                }
                if (delta.index < 0)
                    delta.index = 0;
                float offset[3];
                qFromLittleEndian<float>(in, 3, offset);
                in += 12;
                delta.x = offset[0];
                delta.y = offset[1];
                delta.z = offset[2];
                largest = std::max(largest, delta.index);
                d->deltas.append(delta);
            }
            d->maxIndex = largest;
        }
        d->loaded = true;
        return;
    }
    default:
        KyStorable::loadSection(file, sectionId);
    }
}

unsigned int KyMorphDeltas::finishLoad(const KyInFile* file)
{
    const unsigned int error = std::exchange(d->loadError, 0u);
    const unsigned int base = KyStorable::finishLoad(file);
    if (error) {
        // A damaged list leaves nothing half read behind.
        d->deltas.clear();
        listShrunk();
        d->loaded = false;
    }
    return error ? error : base;
}
