#pragma once

// The fixtures of the shape, object and node-drawing cases: a material with a colour of its own
// that files can hold, a shape over a test vertex mesh that writes down what it is asked, and
// modifiers that write down the meshes they see.
#include "kyshapestestclasses.h"

#include "base/kyguid.h"
#include "rigging/kymodifier.h"
#include "rigging/kywsmodifier.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"
#include "shapes/kyshape.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <vector>

class KyTexture;

// Legacy class numbers of the fixtures, so files of every version can name them.
namespace KyShapeTestIds {
constexpr unsigned int material = 0x7A10;
constexpr unsigned int shape = 0x7A11;
constexpr unsigned int modifier = 0x7A12;
constexpr unsigned int worldModifier = 0x7A13;
} // namespace KyShapeTestIds

class KyTestMaterial : public KyMaterial
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestMaterial();
    static KyGUID classId();

    QColor getDiffuseColor() const override { return diffuse; }
    void getAllMaps(QList<KyTSharedPointer<KyTexture>>& maps) const override;

    QColor diffuse = Qt::white;
    QList<KyTSharedPointer<KyTexture>> maps;
};

class KyTestShape : public KyShape
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestShape();
    static KyGUID classId();

    // The shape takes a reference on the mesh.
    void setMesh(KyVertexMesh* mesh);
    KyVertexMesh* getModifiableGeom(bool isRender) const override;
    void draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode* node) const override;
    void render(const KyRenderSettings& settings, const KyGeometry* geom, const KyNode* node) const override;
    KyGeometry* getGeometry() const override;
    bool hasMultipleLOD() const override { return multipleLOD; }
    // The mesh's folder is the path plus the shape's own name.
    void setStorablePaths(const QString& path) override;

    bool multipleLOD = false;
    // "draw <shade>", "render", "copy", "finalize".
    mutable QStringList calls;
    mutable const KyGeometry* lastGeom = nullptr;
    QString storablePath;

protected:
    void finalize(KyNode& node, KyGeometry& geom, bool isRender) override;

private:
    KyTSharedPointer<KyVertexMesh> m_mesh;
};

// Writes down, per call, its name and the first vertex of the mesh it sees, then moves every
// vertex by shift; apply answers result.
class KyTestModifier : public KyModifier
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestModifier();
    static KyGUID classId();
    explicit KyTestModifier(const QString& name, QStringList* log = nullptr);

    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

    QStringList* log = nullptr;
    KyVec3 shift;
    unsigned int result = 0;
};

class KyTestWSModifier : public KyWSModifier
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTestWSModifier();
    static KyGUID classId();
    explicit KyTestWSModifier(QStringList* log);
    unsigned int apply(KyVertexMesh& mesh, KyNode& node) override;
    unsigned int applyInverse(KyVertexMesh& mesh, KyNode& node) override;

    QStringList* log = nullptr;
};

// Points the property tests' file walker at the file-format walker this program is given.
void kyTestUseWalker();
// The object name, "-" for null.
QString kyTestName(const QObject* object);
// A file of those bytes among the test files: its path, empty when it could not be written.
QString kyTestWriteBytes(const QString& name, const QByteArray& bytes);

// A test vertex mesh of the points given, held by nothing yet.
KyTestVertexMesh* kyTestMesh(const std::vector<KyVec3>& points);
// "x y z" of a point, as the modifiers log them.
QString kyTestPoint(const KyVec3& p);
