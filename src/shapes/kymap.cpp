/*
 * Stores floats, 2D or 3D points, ints or shorts in one raw block and handles its growth, type
 * conversion, reordering and file format. The typed accessors are thin wrappers that pass a type
 * constant to Private, which checks type and index before it copies bytes. Block, type, count and
 * capacity live in the map's m_values, and Private refers to them, so both see one state. A load
 * goes through startLoad, the sections in file order and finishLoad, which returns the first error
 * met; postLoadFile then fills in a missing label.
 */
#include "shapes/kymap.h"

#include "base/kyerrorcodes.h"
#include "base/kymemory.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "shapes/kygeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

enum : short {
    kyMapTypeSection = 0x30,
    kyMapValuesSection = 0x31,
    kyMapDefaultSection = 0x32,
    kyMapLabelSection = 0x33,
};

// Growth of an append: this block, or at least half the capacity for an importer appending one
// value at a time, so that appending stays linear.
constexpr int kyMapGrowBlock = 512;
// A count above this in a file is taken for damage, not data.
constexpr int kyMapMaxFileCount = 10000000;

// The one table of the five types: components, bytes a value, and the names the families report
// failures with (the Vec forms report the Value form they stand for).
struct KyMapTypeInfo
{
    int dims;
    int bytes;
    const char* setDefault;
    const char* set;
    const char* get;
    const char* append;
};

// Indexed directly by map type, so the rows must keep the order of the type constants.
constexpr KyMapTypeInfo kyMapTypes[] = {
    {1, 4, "setDefaultFloatValue", "setFloatValue", "getFloatValue", "appendFloatValue"},
    {2, 8, "setDefaultPnt2Value", "setPnt2Value", "getPnt2Value", "appendPnt2Value"},
    {3, 12, "setDefaultPnt3Value", "setPnt3Value", "getPnt3Value", "appendPnt3Value"},
    {1, 4, "setDefaultIntValue", "setIntValue", "getIntValue", "appendIntValue"},
    {1, 2, "setDefaultShortValue", "setShortValue", "getShortValue", "appendShortValue"},
};

// Relies on the type constants being contiguous. A type that is not fixed at the call needs this
// check before it indexes kyMapTypes, which has a row for the known types only.
constexpr bool kyMapKnownType(int type)
{
    return type >= KyMap::FLOAT_MAP && type <= KyMap::SHORT_MAP;
}

constexpr bool kyMapIsFloatType(int type)
{
    return type == KyMap::FLOAT_MAP || type == KyMap::FLOAT2_MAP || type == KyMap::FLOAT3_MAP;
}

// One value of any type as the conversions see it: integers keep their precision.
struct KyMapAny
{
    float f[3] = {0, 0, 0};
    // Kept apart from f because a float holds whole numbers exactly only up to 16777216: an int of
    // 16777217 sent through f would come back as 16777216.
    qint32 i = 0;
    bool isInt = false;
};

// Toward zero, as a cast does, but defined for every float: NaN gives 0, and values beyond the
// int range saturate.
qint32 kyMapTruncate(float v)
{
    if (std::isnan(v))
        return 0;
    // As a float this constant is 2147483648, one past INT_MAX. The largest float below it is
    // 2147483520, so whatever passes both checks fits the cast.
    if (v >= 2147483647.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return qint32(v);
}

KyMapAny kyMapRead(int type, const unsigned char* p)
{
    KyMapAny a;
    if (kyMapIsFloatType(type)) {
        // Copies just the components the type has; the others stay 0. A 2D value (3, 4) widened to
        // 3D thus becomes (3, 4, 0).
        std::memcpy(a.f, p, size_t(kyMapTypes[type].bytes));
    } else if (type == KyMap::INT_MAP) {
        std::memcpy(&a.i, p, sizeof(qint32));
        a.isInt = true;
    } else {
        qint16 s;
        std::memcpy(&s, p, sizeof s);
        a.i = s;
        a.isInt = true;
    }
    return a;
}

void kyMapWrite(int type, const KyMapAny& a, unsigned char* p)
{
    if (kyMapIsFloatType(type)) {
        float f[3] = {a.f[0], a.f[1], a.f[2]};
        // An integer fills the first component alone, so 5 becomes (5, 0, 0) in 3D. In the other
        // direction the first component is the one that survives.
        if (a.isInt) {
            f[0] = float(a.i);
            f[1] = f[2] = 0.0f;
        }
        std::memcpy(p, f, size_t(kyMapTypes[type].bytes));
    } else {
        const qint32 i = a.isInt ? a.i : kyMapTruncate(a.f[0]);
        if (type == KyMap::INT_MAP) {
            std::memcpy(p, &i, sizeof i);
        } else {
            // Keeps the low 16 bits, so values outside the short range wrap: 70000 becomes 4464
            // and 40000 becomes -25536. A float of 1e10 first saturates to 2147483647 and then
            // ends as -1.
            const qint16 s = qint16(quint16(quint32(i) & 0xFFFFu));
            std::memcpy(p, &s, sizeof s);
        }
    }
}

} // namespace

struct KyMap::Private
{
    // The references bind to the map's own m_values and are good only as long as it lives; the
    // destructor below still frees the block through them.
    explicit Private(Values& v)
        : values(v.data)
        , type(v.type)
        , count(v.count)
        , capacity(v.capacity)
    {
    }

    QString label;
    // The map's own block, kept beside the record for the inline appends.
    unsigned char*& values;
    int& type;
    int& count;
    int& capacity;
    // Room for the largest value, three floats, and aligned because the point getters hand it out
    // as a float pointer.
    alignas(4) unsigned char defaultValue[12] = {};
    // The geometry last passed to reorderEntries; a plain pointer that does not keep it alive.
    KyGeometry* ordering = nullptr;

    // What the current read found wrong, and the type its values were read with (-1 before any).
    unsigned int loadError = 0;
    int loadedValuesType = -1;
    // Set while the file's type is an unknown one. The values and default sections are then
    // skipped, since their element size cannot be told.
    bool typeRejected = false;

    ~Private() { kyFree(values); }

    // An unknown type has 0 bytes a value, which callers must allow for when they compute sizes.
    int bytes() const { return kyMapKnownType(type) ? kyMapTypes[type].bytes : 0; }
    unsigned char* slot(int idx) const { return values + size_t(idx) * size_t(bytes()); }

    bool isType(int wanted, const char* op) const
    {
        if (type == wanted) [[likely]]
            return true;
        qWarning("Incorrect map type in KyMap::%s()", op);
        return false;
    }

    bool inRange(int idx, const char* op, bool debugOnly = false) const
    {
        if (idx >= 0 && idx < count) [[likely]]
            return true;
        if (debugOnly)
            qDebug("Index out of range in KyMap::%s()", op);
        else
            qWarning("Index out of range in KyMap::%s()", op);
        return false;
    }

    // A new block of newCapacity values holding the first count of the old one.
    void reallocate(int newCapacity)
    {
        // newCapacity must not be below count, or the copy would run past the new block. The
        // callers see to it: they ask for more than the present capacity or set count to 0 first.
        const size_t size = size_t(newCapacity) * size_t(bytes());
        // The size is 0 for an unknown type or a capacity of 0. Asking for one byte keeps a null
        // result meaning failure.
        auto* block = static_cast<unsigned char*>(kyMalloc(size ? size : 1));
        if (!block)
            throw QString::fromLatin1("Out of Memory");
        if (values && count > 0)
            std::memcpy(block, values, size_t(count) * size_t(bytes()));
        // Freed only once the new block is filled, so a failed allocation leaves the map as it
        // was.
        kyFree(values);
        values = block;
        capacity = newCapacity;
    }

    void grow(int by)
    {
        // Added in 64 bits, so that a capacity near INT_MAX is caught by the check instead of
        // wrapping negative.
        const qint64 wanted = qint64(capacity) + by;
        if (wanted > INT_MAX)
            throw QString::fromLatin1("Out of Memory");
        reallocate(int(wanted));
    }

    // The typed families, one body each over the table above; the type is a constant at every call.
    void setDefault(int t, const void* value)
    {
        if (isType(t, kyMapTypes[t].setDefault))
            std::memcpy(defaultValue, value, size_t(kyMapTypes[t].bytes));
    }

    void set(int t, int idx, const void* value, bool debugIndex = false)
    {
        if (isType(t, kyMapTypes[t].set) && inRange(idx, kyMapTypes[t].set, debugIndex))
            std::memcpy(slot(idx), value, size_t(kyMapTypes[t].bytes));
    }

    // The value, else (warned) null.
    const unsigned char* get(int t, int idx) const
    {
        // The pointer leads into the block itself and is void once the block is replaced, as by a
        // growing append or a type change.
        if (isType(t, kyMapTypes[t].get) && inRange(idx, kyMapTypes[t].get))
            return slot(idx);
        return nullptr;
    }

    void append(int t, const void* value)
    {
        if (!isType(t, kyMapTypes[t].append)) [[unlikely]]
            return;
        // Starting from 0, the capacity goes 512, 1024, 1536, 2304: the fixed block wins until
        // half the capacity is larger.
        if (count >= capacity) [[unlikely]]
            grow(std::max(kyMapGrowBlock, capacity / 2));
        std::memcpy(values + size_t(count) * size_t(kyMapTypes[t].bytes), value,
                    size_t(kyMapTypes[t].bytes));
        ++count;
    }

    // A wrong type gives null without a warning, so callers can use it as a test. A map of the
    // right type that has no block yet gives null as well.
    void* array(int t) const { return type == t ? values : nullptr; }
};

KyMap::KyMap()
    : d(std::make_unique<Private>(m_values))
{
}

KyMap::KyMap(MapType type)
    : d(std::make_unique<Private>(m_values))
{
    // An unknown type is stored all the same. The typed accessors then fail their type check, and
    // the value size is 0.
    d->type = type;
    if (!kyMapKnownType(type))
        qWarning("Unknown map type specified in KyMap::KyMap()");
}

KyMap::~KyMap() = default;

QString KyMap::getExtension() const
{
    return QStringLiteral("ksv");
}

QString KyMap::getFiletype() const
{
    return QStringLiteral("Vertex Map");
}

// -- typed access --------------------------------------------------------------------------------

void KyMap::setDefaultFloatValue(float value)
{
    d->setDefault(FLOAT_MAP, &value);
}

void KyMap::setDefaultPnt2Value(const float value[2])
{
    d->setDefault(FLOAT2_MAP, value);
}

void KyMap::setDefaultPnt2Vec(const KyVec3& value)
{
    const float v[2] = {value.x, value.y};
    d->setDefault(FLOAT2_MAP, v);
}

void KyMap::setDefaultPnt3Value(const float value[3])
{
    d->setDefault(FLOAT3_MAP, value);
}

void KyMap::setDefaultPnt3Vec(const KyVec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    d->setDefault(FLOAT3_MAP, v);
}

void KyMap::setDefaultIntValue(int value)
{
    d->setDefault(INT_MAP, &value);
}

void KyMap::setDefaultShortValue(short value)
{
    d->setDefault(SHORT_MAP, &value);
}

void KyMap::setFloatValue(int idx, float value)
{
    // The one setter that reports a bad index with qDebug instead of qWarning; the value is
    // dropped either way.
    d->set(FLOAT_MAP, idx, &value, true);
}

void KyMap::setPnt2Value(int idx, const float value[2])
{
    d->set(FLOAT2_MAP, idx, value);
}

void KyMap::setPnt2Vec(int idx, const KyVec3& value)
{
    const float v[2] = {value.x, value.y};
    d->set(FLOAT2_MAP, idx, v);
}

void KyMap::setPnt3Value(int idx, const float value[3])
{
    d->set(FLOAT3_MAP, idx, value);
}

void KyMap::setPnt3Vec(int idx, const KyVec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    d->set(FLOAT3_MAP, idx, v);
}

void KyMap::setIntValue(int idx, int value)
{
    d->set(INT_MAP, idx, &value);
}

void KyMap::setShortValue(int idx, short value)
{
    d->set(SHORT_MAP, idx, &value);
}

float KyMap::getFloatValue(int idx) const
{
    // The scalar getters give 0 for a wrong type or index, not the map's default value as the
    // point getters do.
    float v = 0.0f;
    if (const unsigned char* p = d->get(FLOAT_MAP, idx))
        std::memcpy(&v, p, sizeof v);
    return v;
}

const float* KyMap::getPnt2Value(int idx) const
{
    const unsigned char* p = d->get(FLOAT2_MAP, idx);
    // Never null: a wrong type or a bad index, and so every index of an empty map, leads to the
    // storage of the default value.
    return reinterpret_cast<const float*>(p ? p : d->defaultValue);
}

const float* KyMap::getPnt3Value(int idx) const
{
    const unsigned char* p = d->get(FLOAT3_MAP, idx);
    return reinterpret_cast<const float*>(p ? p : d->defaultValue);
}

KyVec3 KyMap::getPnt2Vec(int idx) const
{
    const float* v = getPnt2Value(idx);
    return KyVec3(v[0], v[1], 0.0f);
}

KyVec3 KyMap::getPnt3Vec(int idx) const
{
    const float* v = getPnt3Value(idx);
    return KyVec3(v[0], v[1], v[2]);
}

int KyMap::getIntValue(int idx) const
{
    int v = 0;
    if (const unsigned char* p = d->get(INT_MAP, idx))
        std::memcpy(&v, p, sizeof v);
    return v;
}

short KyMap::getShortValue(int idx) const
{
    short v = 0;
    if (const unsigned char* p = d->get(SHORT_MAP, idx))
        std::memcpy(&v, p, sizeof v);
    return v;
}

void KyMap::appendGrowing(int type, const void* value)
{
    // type indexes kyMapTypes before it is compared with the map's own type, so it must be a known
    // one. A known type that differs from the map's is warned about and appends nothing.
    d->append(type, value);
}

void KyMap::appendPnt2Vec(const KyVec3& value)
{
    const float v[2] = {value.x, value.y};
    appendPnt2Value(v);
}

void KyMap::appendPnt3Vec(const KyVec3& value)
{
    const float v[3] = {value.x, value.y, value.z};
    appendPnt3Value(v);
}

float* KyMap::getFloatArrayPtr() const
{
    return static_cast<float*>(d->array(FLOAT_MAP));
}

float* KyMap::getPnt2ArrayPtr() const
{
    return static_cast<float*>(d->array(FLOAT2_MAP));
}

float* KyMap::getPnt3ArrayPtr() const
{
    return static_cast<float*>(d->array(FLOAT3_MAP));
}

int* KyMap::getIntArrayPtr() const
{
    return static_cast<int*>(d->array(INT_MAP));
}

short* KyMap::getShortArrayPtr() const
{
    return static_cast<short*>(d->array(SHORT_MAP));
}

// -- whole-map operations ------------------------------------------------------------------------

void KyMap::setNumValues(int num)
{
    if (num < 0) {
        // A negative count would let the next append write in front of the block.
        qWarning("Negative count specified in KyMap::setNumValues()");
        return;
    }
    // Grows to exactly num, without the spare room an append adds. Added entries are not set to
    // the default value, so the caller has to fill them. Shrinking only lowers the count and keeps
    // the block.
    if (num > d->capacity)
        d->reallocate(num);
    d->count = num;
}

void KyMap::clearAllData()
{
    // Emptying an empty map emits no signal. Otherwise the block and its capacity stay for the
    // next values.
    if (d->count == 0)
        return;
    d->count = 0;
    emit mapModified();
}

void KyMap::setLabel(const QString& label)
{
    if (label == d->label)
        return;
    d->label = label;
    emit labelChanged();
}

void KyMap::setMapType(MapType mapType)
{
    setMapType(mapType, true);
}

void KyMap::setMapType(MapType mapType, bool keepData)
{
    if (int(mapType) == d->type)
        return;
    if (!kyMapKnownType(mapType)) {
        qWarning("Unknown map type specified in KyMap::setMapType()");
        return;
    }
    const int oldType = d->type;
    // Taken out of the map so that reallocate, which finds no block and a count of 0, neither
    // copies nor frees it; the conversion below still reads from it.
    unsigned char* oldValues = std::exchange(d->values, nullptr);
    const int oldCapacity = d->capacity;
    alignas(4) unsigned char oldDefault[12];
    std::memcpy(oldDefault, d->defaultValue, sizeof oldDefault);

    d->type = mapType;
    std::memset(d->defaultValue, 0, sizeof d->defaultValue);
    const bool convert = keepData && kyMapKnownType(oldType);
    if (convert) {
        const int count = d->count;
        d->count = 0;
        try {
            // Capacity counts values, not bytes, so the number carries over: for 100 values, going
            // from 3D points to shorts shrinks the block from 1200 to 200 bytes.
            d->reallocate(oldCapacity);
        } catch (...) {
            // Leaves a consistent empty map of the new type, with no block, a count and capacity
            // of 0 and a zero default. The old values are lost.
            kyFree(oldValues);
            d->capacity = 0;
            throw;
        }
        d->count = count;
        const int oldBytes = kyMapTypes[oldType].bytes;
        for (int i = 0; i < count; ++i)
            kyMapWrite(mapType, kyMapRead(oldType, oldValues + size_t(i) * size_t(oldBytes)), d->slot(i));
        // The default goes through the same conversion as the values, so it keeps its meaning
        // under the new type.
        kyMapWrite(mapType, kyMapRead(oldType, oldDefault), d->defaultValue);
    } else {
        // Nothing is converted, so the map starts without a block and the next append or
        // setNumValues allocates one.
        d->count = 0;
        d->capacity = 0;
    }
    kyFree(oldValues);
    markChanged();
}

void KyMap::reorderEntries(KyGeometry* geom, const int* newIndices)
{
    if (!newIndices) {
        qWarning("NULL indices pointer passed to KyMap::reorderEntries()");
        return;
    }
    // Every target is checked before anything moves, so a bad index leaves the map unchanged. The
    // bound is the capacity because the new block has that size. newIndices must hold at least as
    // many entries as the map has values.
    for (int i = 0; i < d->count; ++i) {
        if (newIndices[i] < 0 || newIndices[i] >= d->capacity) {
            qWarning("Index out of range in KyMap::reorderEntries()");
            return;
        }
    }
    const size_t bytes = size_t(d->bytes());
    auto* block = static_cast<unsigned char*>(kyMalloc(d->capacity > 0 ? size_t(d->capacity) * bytes : 1));
    if (!block)
        throw QString::fromLatin1("Out of Memory");
    // Value i moves to position newIndices[i]: with {2, 0, 1} the values a, b, c become b, c, a.
    // If two values share a target, the later one stays, and positions that no index names are not
    // written.
    for (int i = 0; i < d->count; ++i)
        std::memcpy(block + size_t(newIndices[i]) * bytes, d->slot(i), bytes);
    kyFree(d->values);
    d->values = block;
    d->ordering = geom;
}

QString KyMap::getLabel() const
{
    return d->label;
}

KyMap::MapType KyMap::getType() const
{
    return MapType(d->type);
}

int KyMap::getNumValues() const
{
    return d->count;
}

int KyMap::getCapacity() const
{
    return d->capacity;
}

int KyMap::getNumDimensions() const
{
    return kyMapKnownType(d->type) ? kyMapTypes[d->type].dims : 0;
}

KyGeometry* KyMap::getOrderingGeometry() const
{
    return d->ordering;
}

// -- native file ---------------------------------------------------------------------------------

void KyMap::writeData(KyOutFile* file) const
{
    file->writeStringSection(kyMapLabelSection, d->label);
    // Has to precede the values and the default, because loadSection reads both with the type in
    // force at that moment.
    file->writeIntSection(kyMapTypeSection, d->type);

    file->startSection(kyMapValuesSection);
    file->writeInt(d->count);
    if (d->count > 0) {
        switch (d->type) {
        case FLOAT_MAP:
        case FLOAT2_MAP:
        case FLOAT3_MAP:
            // Counted in floats, not values: 10 3D points are written as 30 floats.
            file->writeFloats(reinterpret_cast<const float*>(d->values), d->count * kyMapTypes[d->type].dims);
            break;
        case INT_MAP:
            file->writeInts(reinterpret_cast<const int*>(d->values), d->count);
            break;
        case SHORT_MAP:
            file->writeShorts(reinterpret_cast<const short*>(d->values), d->count);
            break;
        default:
            break;
        }
    }
    file->endSection();

    file->startSection(kyMapDefaultSection);
    if (kyMapIsFloatType(d->type)) {
        file->writeFloats(reinterpret_cast<const float*>(d->defaultValue), kyMapTypes[d->type].dims);
    } else if (d->type == INT_MAP) {
        int v;
        std::memcpy(&v, d->defaultValue, sizeof v);
        file->writeInt(v);
    } else if (d->type == SHORT_MAP) {
        short v;
        std::memcpy(&v, d->defaultValue, sizeof v);
        file->writeShort(v);
    }
    file->endSection();
}

void KyMap::startLoad(const KyInFile* file)
{
    // Clears what a read that never reached finishLoad may have left; a stale loadedValuesType
    // would reject a valid type in this one.
    d->loadError = 0;
    d->loadedValuesType = -1;
    d->typeRejected = false;
    KyStorable::startLoad(file);
}

void KyMap::loadSection(KyInFile* file, short sectionId)
{
    // loadSection returns nothing, so an error waits in loadError for finishLoad. The first one is
    // kept and later ones are ignored.
    const auto fail = [this](unsigned int error) {
        if (!d->loadError)
            d->loadError = error;
    };
    switch (sectionId) {
    case kyMapTypeSection: {
        int type = 0;
        if (unsigned int error = file->readInt(type))
            return fail(error);
        if (!kyMapKnownType(type)) {
            d->typeRejected = true;
            return fail(KY_FILE_FORMAT_INVALID);
        }
        // Values already read with one element size are never reinterpreted with another.
        if (d->loadedValuesType >= 0 && type != d->loadedValuesType)
            return fail(KY_FILE_FORMAT_INVALID);
        // A valid type section lifts the rejection by an earlier one, so the values after it are
        // read again.
        d->typeRejected = false;
        if (type != d->type) {
            // Block and default were laid out for the previous type. They are dropped here, not
            // converted as setMapType would do. An unchanged type keeps both.
            kyFree(std::exchange(d->values, nullptr));
            d->count = 0;
            d->capacity = 0;
            std::memset(d->defaultValue, 0, sizeof d->defaultValue);
            d->type = type;
        }
        return;
    }
    case kyMapValuesSection: {
        int count = 0;
        if (unsigned int error = file->readInt(count))
            return fail(error);
        if (count < 0 || count > kyMapMaxFileCount)
            return;
        if (d->typeRejected || !kyMapKnownType(d->type))
            return;
        // Tested before anything is allocated, so a damaged count cannot claim memory the section
        // has no data for: 1000 3D points need 12000 bytes left in the section.
        if (qint64(count) * d->bytes() > file->getSectionBytesLeft())
            return fail(KY_SECTION_LENGTH_EXCEEDED);
        // With a count of 0, a reallocation in setNumValues does not copy old values that are
        // about to be overwritten.
        d->count = 0;
        setNumValues(count);
        unsigned int error = 0;
        if (count > 0) {
            if (kyMapIsFloatType(d->type))
                error = file->readFloats(reinterpret_cast<float*>(d->values), count * kyMapTypes[d->type].dims);
            else if (d->type == INT_MAP)
                error = file->readInts(reinterpret_cast<int*>(d->values), count);
            else
                error = file->readShorts(reinterpret_cast<short*>(d->values), count);
        }
        if (error) {
            // After a failed read the map shows no values instead of partly filled ones; the block
            // stays for reuse.
            d->count = 0;
            return fail(error);
        }
        // From here on, a type section naming another type is refused for the rest of this read.
        d->loadedValuesType = d->type;
        return;
    }
    case kyMapDefaultSection: {
        if (d->typeRejected || !kyMapKnownType(d->type))
            return;
        // Read into a local first, so a failed read keeps the present default. Bytes beyond the
        // type's size stay 0.
        alignas(4) unsigned char value[12] = {};
        unsigned int error = 0;
        if (kyMapIsFloatType(d->type))
            error = file->readFloats(reinterpret_cast<float*>(value), kyMapTypes[d->type].dims);
        else if (d->type == INT_MAP)
            error = file->readInt(*reinterpret_cast<int*>(value));
        else
            error = file->readShort(*reinterpret_cast<short*>(value));
        if (error)
            return fail(error);
        std::memcpy(d->defaultValue, value, sizeof value);
        return;
    }
    case kyMapLabelSection: {
        QString label;
        if (unsigned int error = file->readString(label))
            return fail(error);
        d->label = label;
        return;
    }
    default:
        KyStorable::loadSection(file, sectionId);
    }
}

unsigned int KyMap::finishLoad(const KyInFile* file)
{
    // Each read reports its own damage only.
    const unsigned int error = std::exchange(d->loadError, 0u);
    d->loadedValuesType = -1;
    d->typeRejected = false;
    // The base class finishes its load even when the map has failed; the map's own error then
    // takes precedence over the base result.
    const unsigned int base = KyStorable::finishLoad(file);
    return error ? error : base;
}

void KyMap::postLoadFile(const KyInFile* file)
{
    KyStorable::postLoadFile(file);
    // A map with no label after loading takes its object name. The label is assigned directly and
    // not through setLabel, so labelChanged is not emitted.
    if (d->label.isEmpty())
        d->label = objectName();
}
