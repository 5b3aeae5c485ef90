/*
 * Records what shapes and modifiers are asked to do, so that a case can compare the order of calls
 * and the geometry passed along. A KyTestShape keeps its record in itself, while modifiers append
 * to a list they only point to, which several can share to give one sequence. The free functions
 * make the meshes, text and files for such cases.
 */
#include "kyshapetestobjects.h"

#include "base/kytclassfactory.h"
#include "kypropertytestclasses.h"
#include "fileio/kyfileio.h"
#include "opengl/kydrawstyle.h"
#include "render/kytexture.h"
#include "shapes/kyvertexmesh.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// These objects are built during static initialisation, so each classId() runs before main; the
// numbers it reads are constexpr and ready by then.
const KyTClassFactory<KyTestMaterial> kyTestMaterialFactory(KyTestMaterial::classId());
const KyTClassFactory<KyTestShape> kyTestShapeFactory(KyTestShape::classId());
const KyTClassFactory<KyTestModifier> kyTestModifierFactory(KyTestModifier::classId());
const KyTClassFactory<KyTestWSModifier> kyTestWSModifierFactory(KyTestWSModifier::classId());

} // namespace

KyTestMaterial::KyTestMaterial() = default;

KyGUID KyTestMaterial::classId()
{
    return KyGUID::fromLegacyClassID(KyShapeTestIds::material);
}

void KyTestMaterial::getAllMaps(QList<KyTSharedPointer<KyTexture>>& out) const
{
    out += maps;
}

KyTestShape::KyTestShape() = default;

KyGUID KyTestShape::classId()
{
    return KyGUID::fromLegacyClassID(KyShapeTestIds::shape);
}

void KyTestShape::setMesh(KyVertexMesh* mesh)
{
    m_mesh = mesh;
}

KyVertexMesh* KyTestShape::getModifiableGeom(bool) const
{
    // Logged even without a mesh, when the result is null. The argument is ignored: drawing and
    // rendering both ask for a copy that does not share vertices.
    calls << QStringLiteral("copy");
    return m_mesh ? m_mesh->getModifiableGeom(false) : nullptr;
}

void KyTestShape::draw(const KyDrawStyle& style, const KyGeometry* geom, const KyNode*) const
{
    calls << QStringLiteral("draw %1").arg(style.shadeStyle());
    // Holds no reference, so it serves for comparing addresses and may outlive the geometry.
    lastGeom = geom;
}

void KyTestShape::render(const KyRenderSettings&, const KyGeometry* geom, const KyNode*) const
{
    calls << QStringLiteral("render");
    lastGeom = geom;
}

KyGeometry* KyTestShape::getGeometry() const
{
    return m_mesh;
}

void KyTestShape::setStorablePaths(const QString& path)
{
    storablePath = path;
    // No separator is put before the name, so path must end in a slash: "a/" with a name fixed to
    // "box" gives "a/box/".
    if (m_mesh)
        m_mesh->setStorablePaths(path + KyFileIO::fixName(objectName()) + QLatin1Char('/'));
}

void KyTestShape::finalize(KyNode&, KyGeometry& geom, bool isRender)
{
    calls << QStringLiteral("finalize %1").arg(isRender);
    lastGeom = &geom;
}

KyTestModifier::KyTestModifier() = default;

KyTestModifier::KyTestModifier(const QString& name, QStringList* log) : log(log)
{
    setObjectName(name);
}

KyGUID KyTestModifier::classId()
{
    return KyGUID::fromLegacyClassID(KyShapeTestIds::modifier);
}

unsigned int KyTestModifier::apply(KyVertexMesh& mesh, KyNode&)
{
    // Logged before the move, so the line shows what earlier modifiers left. The mesh needs at
    // least one vertex when a log is set.
    if (log)
        *log << objectName() + QLatin1Char(' ') + kyTestPoint(mesh.getVertex(0));
    mesh.translate(shift);
    return result;
}

unsigned int KyTestModifier::applyInverse(KyVertexMesh& mesh, KyNode&)
{
    // Undoes the shift of apply but writes nothing to the log.
    mesh.translate(-shift);
    return result;
}

KyTestWSModifier::KyTestWSModifier() = default;

KyTestWSModifier::KyTestWSModifier(QStringList* log) : log(log) {}

KyGUID KyTestWSModifier::classId()
{
    return KyGUID::fromLegacyClassID(KyShapeTestIds::worldModifier);
}

unsigned int KyTestWSModifier::apply(KyVertexMesh& mesh, KyNode&)
{
    if (log)
        *log << QStringLiteral("world ") + kyTestPoint(mesh.getVertex(0));
    return 0;
}

unsigned int KyTestWSModifier::applyInverse(KyVertexMesh&, KyNode&)
{
    return 0;
}

KyTestVertexMesh* kyTestMesh(const std::vector<KyVec3>& points)
{
    auto* mesh = new KyTestVertexMesh();
    KyPnt3* values = mesh->setVertexArray(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        values[i] = KyPnt3(points[i].x, points[i].y, points[i].z);
    return mesh;
}

QString kyTestPoint(const KyVec3& p)
{
    // The point (1, 0.5, -2) becomes "1 0.5 -2".
    return QStringLiteral("%1 %2 %3").arg(p.x).arg(p.y).arg(p.z);
}

void kyTestUseWalker()
{
    // A value already set wins over the other walker.
    if (qEnvironmentVariableIsEmpty("KY_PROPERTY_WALKER"))
        qputenv("KY_PROPERTY_WALKER", qgetenv("KY_FILEIO_WALKER"));
}

QString kyTestName(const QObject* object)
{
    return object ? object->objectName() : QStringLiteral("-");
}

QString kyTestWriteBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = KyPropertyTestFiles::path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too. On success the file closes as the function returns,
    // so its bytes are flushed before the caller uses the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}
