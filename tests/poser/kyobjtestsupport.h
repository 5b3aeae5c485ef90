#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <utility>
#include <vector>

class KyFileIOSettings;
class KyObjImporter;
class KyPolyMesh;
class KyShape;

// A mesh as plain values, for comparing two readings and for the reader's tests.
struct KyObjMeshSummary
{
    struct Face
    {
        // (vertex, UV) per corner.
        std::vector<std::pair<int, int>> corners;
        int material = 0;
        bool operator==(const Face&) const = default;
    };
    struct Group
    {
        QString name;
        std::vector<int> tris, quads, polys;
        bool operator==(const Group&) const = default;
    };
    QString meshName;
    std::vector<float> vertices;
    std::vector<float> uvs;
    std::vector<Face> tris, quads, polys;
    std::vector<Group> groups;
    QStringList materials;

    int numFaces() const { return int(tris.size() + quads.size() + polys.size()); }
    // The faces of every material index, counted.
    std::vector<int> facesPerMaterial() const;
    const Group* group(const QString& name) const;
    bool operator==(const KyObjMeshSummary&) const = default;
};

namespace KyObjTest {
KyObjMeshSummary summary(const KyShape* shape);
KyObjMeshSummary summary(const KyPolyMesh* mesh);
// The options record of an import with every default, then the changes ("Key=value" with
// values true, false or a number).
std::unique_ptr<KyFileIOSettings> options(const QStringList& changes = {});
} // namespace KyObjTest
