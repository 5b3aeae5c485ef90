#pragma once

#include "base/kycoreexport.h"
#include "base/kystorable.h"
#include "base/kyvec3.h"

#include <QtCore/QString>

#include <memory>

class KyGeometry;
Q_MOC_INCLUDE("shapes/kygeometry.h")

// A typed array of per-vertex (or per-UV-index) values: floats, 2D points, 3D points, ints or
// shorts, stored unboxed in one block of the type, back to back. A map lives in a native file of
// its own and is shared by reference count; every geometry's UV list is a map of 2D points.
//
// Typed access is one family per value type; each member checks the map's type first, then the
// index, and otherwise warns and changes nothing.
class KYCORE_EXPORT KyMap : public KyStorable
{
    Q_OBJECT
public:
    enum MapType { FLOAT_MAP = 0, FLOAT2_MAP = 1, FLOAT3_MAP = 2, INT_MAP = 3, SHORT_MAP = 4 };
    Q_ENUM(MapType)

    Q_INVOKABLE KyMap();
    explicit KyMap(MapType type);

    QString getExtension() const override;
    QString getFiletype() const override;
    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    // What reading the sections found wrong (0x202 for a count beyond its section, 0x204 for an
    // unknown type or a type that would reinterpret values already read), else the base result.
    unsigned int finishLoad(const KyInFile* file) override;
    void postLoadFile(const KyInFile* file) override;

    // The Value forms of the typed families. A failed get returns a pointer to the default value.
    void setDefaultPnt2Value(const float value[2]);
    void setDefaultPnt3Value(const float value[3]);
    void setPnt2Value(int idx, const float value[2]);
    void setPnt3Value(int idx, const float value[3]);
    const float* getPnt2Value(int idx) const;
    const float* getPnt3Value(int idx) const;
    void appendPnt2Value(const float value[2]) { append<float, 2>(FLOAT2_MAP, value); }
    void appendPnt3Value(const float value[3]) { append<float, 3>(FLOAT3_MAP, value); }

    // The whole value block of the type, null for another type or before anything was allocated.
    float* getFloatArrayPtr() const;
    float* getPnt2ArrayPtr() const;
    float* getPnt3ArrayPtr() const;
    int* getIntArrayPtr() const;
    short* getShortArrayPtr() const;

    int getCapacity() const;
    // Moves value i to the position newIndices[i] for every i below the count and records geom as
    // the geometry whose vertex order the map now follows. Every target is checked first: one
    // outside the allocation warns and leaves the map as it was.
    void reorderEntries(KyGeometry* geom, const int* newIndices);

public slots:
    void setLabel(const QString& label);
    void setDefaultFloatValue(float value);
    void setDefaultPnt2Vec(const KyVec3& value);
    void setDefaultPnt3Vec(const KyVec3& value);
    void setDefaultIntValue(int value);
    void setDefaultShortValue(short value);
    void appendFloatValue(float value) { append<float, 1>(FLOAT_MAP, &value); }
    void appendPnt2Vec(const KyVec3& value);
    void appendPnt3Vec(const KyVec3& value);
    void appendIntValue(int value) { append<int, 1>(INT_MAP, &value); }
    void appendShortValue(short value) { append<short, 1>(SHORT_MAP, &value); }
    void setFloatValue(int idx, float value);
    void setPnt2Vec(int idx, const KyVec3& value);
    void setPnt3Vec(int idx, const KyVec3& value);
    void setIntValue(int idx, int value);
    void setShortValue(int idx, short value);
    // A count within the allocation only moves the end; a larger one grows the allocation to it.
    // New entries are not initialised. A negative count warns and changes nothing.
    void setNumValues(int num);
    void clearAllData();
    void setMapType(KyMap::MapType mapType);
    // Converts every value and the default to the new type when keepData is set; otherwise the map
    // is emptied.
    void setMapType(KyMap::MapType mapType, bool keepData);

    QString getLabel() const;
    KyMap::MapType getType() const;
    int getNumValues() const;
    int getNumDimensions() const;
    float getFloatValue(int idx) const;
    KyVec3 getPnt2Vec(int idx) const;
    KyVec3 getPnt3Vec(int idx) const;
    int getIntValue(int idx) const;
    short getShortValue(int idx) const;
    KyGeometry* getOrderingGeometry() const;

signals:
    void mapModified();
    void labelChanged();

protected:
    ~KyMap() override;
    void writeData(KyOutFile* file) const override;

private:
    // The value block and its bounds. They live outside the private record so that an importer
    // appending one value at a time pays for a store, not for a call; the record refers to them.
    struct Values
    {
        unsigned char* data = nullptr;
        int type = FLOAT_MAP;
        int count = 0;
        int capacity = 0;
    };

    template <class T, int N>
    void append(int type, const T* value)
    {
        if (m_values.type == type && m_values.count < m_values.capacity) [[likely]] {
            T* slot = reinterpret_cast<T*>(m_values.data) + size_t(m_values.count) * N;
            for (int i = 0; i < N; ++i)
                slot[i] = value[i];
            ++m_values.count;
            return;
        }
        appendGrowing(type, value);
    }
    // The checked append: the type warning, or growth and then the store.
    void appendGrowing(int type, const void* value);

    Values m_values;
    struct Private;
    std::unique_ptr<Private> d;
};
