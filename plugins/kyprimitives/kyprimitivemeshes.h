#pragma once

#include <QtCore/QtGlobal>

class KyMap;
class KyPolyMesh;

// The six generated primitives, each filling an empty mesh (opened for editing) and its empty UV
// map. They are pure functions of their arguments: the panes check the values, convert lengths
// to centimetres and choose the material before they call one. The order of the vertices, UV
// values and faces is fixed, so that a saved primitive and its object name stay meaningful, and
// every intermediate is single precision, as the first build of these shapes computed them.
class KyPrimitiveMeshes
{
public:
    // What a primitive holds, counted in 64 bits so that absurd requests can be refused before
    // anything is built.
    struct Counts
    {
        qint64 vertices = 0;
        qint64 uvs = 0;
        qint64 faces = 0;
    };

    // The largest vertex, UV or face count a primitive may have.
    static constexpr qint64 kMaxCount = 16777216;

    static Counts cubeCounts(int divisions);
    static Counts planeCounts(int divisions);
    static Counts coneCounts(int sides, int segments);
    static Counts cylinderCounts(int sides, int segments);
    static Counts sphereCounts(int sides, int segments);
    static Counts torusCounts(int sides, int segments);
    // Whether every count is within kMaxCount (and none is negative).
    static bool withinLimits(const Counts& counts);

    static void buildCube(KyPolyMesh* mesh, KyMap* uvs, float size, int divisions);
    static void buildPlane(KyPolyMesh* mesh, KyMap* uvs, float size, int divisions);
    static void buildCone(KyPolyMesh* mesh, KyMap* uvs, float height, float diameter, int sides, int segments);
    static void buildCylinder(KyPolyMesh* mesh, KyMap* uvs, float height, float diameter, int sides, int segments);
    static void buildSphere(KyPolyMesh* mesh, KyMap* uvs, float diameter, int sides, int segments);
    static void buildTorus(KyPolyMesh* mesh, KyMap* uvs, float majorDiameter, float minorDiameter, int sides,
                           int segments);
};
