#pragma once

#include "base/kycoreexport.h"
#include "base/kytarray.h"
#include "shapes/kydctvertex.h"
#include "shapes/kymap.h"

#include <memory>

// A map whose vertices may take other values on some of their faces: a discontinuous vertex keeps
// its own value at its vertex index and gets extra values, appended at the end of the map, for
// those faces. UV sets are vertex maps.
class KYCORE_EXPORT KyVertexMap : public KyMap
{
    Q_OBJECT
    Q_PROPERTY(bool discontinuous READ isDiscontinuous)
public:
    Q_INVOKABLE KyVertexMap();
    explicit KyVertexMap(MapType type);

    void startLoad(const KyInFile* file) override;
    void loadSection(KyInFile* file, short sectionId) override;
    // 0x202 for a discontinuity count beyond its section, 0x204 for a negative vertex or face;
    // else the map's result.
    unsigned int finishLoad(const KyInFile* file) override;

    void addDctPnt2Value(int vertexIdx, int facetIdx, const float value[2]);
    void addDctPnt3Value(int vertexIdx, int facetIdx, const float value[3]);
    // The records in creation order.
    const KyTArray<KyDctVertex>& getDiscontinuousVerts() const;
    // The first record of the vertex, or a null handle.
    KyDctVertex findDiscontinuousVertex(int vertexIdx) const;

public slots:
    void addDctFloatValue(int vertexIdx, int facetIdx, float value);
    void addDctPnt2Vec(int vertexIdx, int facetIdx, const KyVec3& value);
    void addDctPnt3Vec(int vertexIdx, int facetIdx, const KyVec3& value);
    void addDctIntValue(int vertexIdx, int facetIdx, int value);
    void addDctShortValue(int vertexIdx, int facetIdx, short value);
    // Kept for scripts; it leaves the records as they are.
    void clearDiscontinuousData();
    // The map entry of the vertex on that face: the recorded one, else the vertex itself.
    int getMapIndex(int vertexIdx, int facetIdx) const;
    bool isDiscontinuous() const;

protected:
    ~KyVertexMap() override;
    void writeData(KyOutFile* file) const override;

private:
    // Records (vertex, face) -> map entry on the vertex's record, making the record when needed.
    void setDctIndex(int vertexIdx, int facetIdx, int mapIdx);
    // Whether a value of the type may be appended; warns like the append would.
    bool acceptsDct(MapType type, const char* appendName) const;

    struct Private;
    std::unique_ptr<Private> d;
};
