#pragma once

#include <memory>

class KyVertexMesh;

// The UV layout of one geometry: a point for each value of its UV list, in list order, and a face
// for each of its faces whose corners all name one of those points (triangles, then quads, then
// polygons, each in mesh order). Only the faces of the shown materials are drawn: as line segments
// between the points, two point indices a segment in one flat array, so that a layout is painted
// by one call.
class KyUVSet
{
public:
    // Empty unless the geometry is a polygon mesh whose UV list holds two-component values. The
    // set does not own the geometry.
    explicit KyUVSet(KyVertexMesh* geometry);
    ~KyUVSet();
    KyUVSet(const KyUVSet&) = delete;
    KyUVSet& operator=(const KyUVSet&) = delete;

    KyVertexMesh* getGeometry() const;

    int getNumPoints() const;
    float getU(int point) const;
    float getV(int point) const;

    int getNumFaces() const;
    int getNumCorners(int face) const;
    // The point of a corner.
    int getCorner(int face, int corner) const;
    // The face's material index, as the mesh's one byte holds it.
    int getFaceMaterial(int face) const;

    // The material indices whose faces are drawn: after building, every index the faces use, in
    // the order first met.
    int getNumShownMaterials() const;
    int getShownMaterial(int which) const;
    bool showsMaterial(int material) const;
    void clearShownMaterials();
    // Appended when not there yet.
    void addShownMaterial(int material);

    // u and v of each point, back to back: the vertex array the segments index.
    const float* getPointData() const;
    // The two points of every edge of every shown face, each face a closed loop: the index array
    // the widget hands to one glDrawElements of lines.
    const unsigned int* getSegments() const;
    int getNumSegments() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
