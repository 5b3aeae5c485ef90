// The primitives as another program reads them: exported through the OBJ exporter and read back
// by tinyobjloader, each solid is closed, turned outward and of the expected volume.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "kyprimitivedlg.h"
#include "kyprimitivepane.h"

#include "base/kyfileiosettings.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "fileio/kyexporter.h"
#include "fileio/kyexportmgr.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Builds all six primitives, exports them to an OBJ file and has a Python script read that file,
// so the meshes are judged by code outside the program. The order is fixed: the exporter plug-in
// must be in place before the core starts, the objects must be updated before the export, and the
// script's JSON is read only once it has finished. Solids are then compared by volume and Euler
// number, and the plane by its normal.
TEST(KyPrimitivesOutside, TinyobjloaderFindsClosedOutwardSolidsAndAnUpwardPlane)
{
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_OBJEXPORT_PLUGIN), plugins + QStringLiteral("/kyobjexporter.so")));
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QWidget parent;
    KyPrimitiveDlg dialog(&parent);
    const auto pane = [&](const char* type) {
        return dialog.findChild<KyPrimitivePane*>(QStringLiteral("Primitive") + QLatin1String(type));
    };
    // The sphere and torus at 24 by 24, which the volume checks allow 5 % for.
    pane("Sphere")->findChildren<QLineEdit*>()[1]->setText(QStringLiteral("24"));
    // Field 3 defaults to 12 and field 2 already holds 24, which makes the torus 24 by 24.
    pane("Torus")->findChildren<QLineEdit*>()[3]->setText(QStringLiteral("24"));
    // Also the index of the first new node, from which the update loop below starts.
    const int nodes = kyScene->getNumNodes();
    for (const char* type : {"Cube", "Cylinder", "Cone", "Sphere", "Torus", "Plane"})
        pane(type)->createPrimitive(QLatin1String(type));
    ASSERT_EQ(kyScene->getNumNodes(), nodes + 6);
    // The posed geometry that the exporter writes, as the scene's next update builds it.
    for (int i = nodes; i < kyScene->getNumNodes(); ++i)
        kyScene->getNode(i)->getObject()->update(*kyScene->getNode(i), false);

    std::unique_ptr<KyExporter> exporter(KyExportMgr::findExporterByClassName(QStringLiteral("KyObjExporter")));
    ASSERT_NE(exporter, nullptr);
    KyFileIOSettings options;
    options.setIntValue(QStringLiteral("RunSilent"), 1);
    options.setStringValue(QStringLiteral("Scale"), QStringLiteral("100"));
    const QString path = KyTestHome::path() + QStringLiteral("/primitives.obj");
    // Zero is the exporter's success result.
    ASSERT_EQ(exporter->writeFile(path, options), 0u);

    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {KyTestHome::sourceDir() + QStringLiteral("/tests/primitives/scripts/primitive_solids.py"), path,
                  QStringLiteral("Cube=100"), QStringLiteral("Cylinder=100"), QStringLiteral("Cone=100"),
                  QStringLiteral("Sphere=100"), QStringLiteral("Torus=130"), QStringLiteral("Plane=100")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QByteArray out = reader.readAllStandardOutput();
    // The exit code means something only after the process has finished, hence the wait above.
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    ASSERT_TRUE(result.value(QStringLiteral("ok")).toBool()) << out.toStdString();
    const QJsonObject shapes = result.value(QStringLiteral("shapes")).toObject();

    const double pi = 3.14159265358979323846;
    // Tolerances are fractions of the volume. Cylinder and cone are computed as the 12-sided
    // shapes they are: 6 * 50 * 50 * sin(30°) = 7500 for the base, so 750000 for the cylinder and
    // a third, 250000, for the cone. Sphere and torus use the smooth formulas, which their flat
    // faces fall short of. The torus tube is 30 thick, so its radius is 15 and the ring radius 50
    // + 15 = 65. The Euler number is 2 for a closed surface without holes and 0 for a torus.
    const struct
    {
        const char* name;
        double volume;
        double tolerance;
        int euler;
    } solids[] = {
        {"Cube", 1e6, 1e-6, 2},
        {"Cylinder", 6 * 50.0 * 50.0 * std::sin(2 * pi / 12) * 100, 1e-4, 2},
        {"Cone", 6 * 50.0 * 50.0 * std::sin(2 * pi / 12) * 100 / 3, 1e-4, 2},
        {"Sphere", 4.0 / 3.0 * pi * 50 * 50 * 50, 0.05, 2},
        {"Torus", 2 * pi * pi * 65 * 15 * 15, 0.05, 0},
    };
    for (const auto& s : solids) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(shapes.contains(QLatin1String(s.name))) << out.toStdString();
        const QJsonObject shape = shapes.value(QLatin1String(s.name)).toObject();
        const double volume = shape.value(QStringLiteral("volume")).toDouble();
        EXPECT_GT(volume, 0.0);
        EXPECT_NEAR(volume, s.volume, s.volume * s.tolerance);
        EXPECT_EQ(shape.value(QStringLiteral("euler")).toInt(), s.euler);
    }
    const QJsonObject plane = shapes.value(QStringLiteral("Plane")).toObject();
    const QJsonArray normals = plane.value(QStringLiteral("normals_y")).toArray();
    ASSERT_EQ(normals.size(), 1);
    // The plane has to face up, along positive y.
    EXPECT_NEAR(normals.at(0).toDouble(), 1.0, 1e-6);
}
