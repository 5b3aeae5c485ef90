// Shader materials and shader lights in a user's render, seen from outside: KavStudio on a
// virtual X server of its own builds a scene from a RunOnce script, with materials and a light
// made from definition scripts in the scripts folder whose shaders are our own test shaders,
// compiled by the renderer's shaderdl into the home's "shaders", and renders it straight to a PNG
// file, read back with python's zlib and struct.
#include "kydelightprogramrun.h"

#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

#include "kytreepaths.h"

namespace {

using namespace KyDelightProgramRun;

constexpr int kyImageWidth = 800;
constexpr int kyImageHeight = 600;

// A program home with the renderer, the OBJ importer and this plug-in, and the test shaders of
// these sources compiled into its "shaders" by the renderer's own shaderdl.
QString kyShaderHome(const QString& name, const QList<QPair<QString, QByteArray>>& shaders, QString& failure)
{
    const QString home = makeHome(name);
    KyTestHome::copyFile(QString::fromUtf8(KY_SAVEFILTERS_PLUGIN), home + QStringLiteral("/plugins/kysavefilters.so"));
    for (const auto& [shader, source] : shaders) {
        const QString file = home + QStringLiteral("/scene/") + shader + QStringLiteral(".sl");
        KyTestHome::writeFile(file, source);
        QProcess compiler;
        compiler.setWorkingDirectory(home + QStringLiteral("/bin"));
        compiler.start(home + QStringLiteral("/bin/shaderdl"), {file, QStringLiteral("-d"), home + QStringLiteral("/shaders")});
        if (!compiler.waitForFinished(30000) || compiler.exitCode() != 0 ||
            !QFile::exists(home + QStringLiteral("/shaders/") + shader + QStringLiteral(".sdl")))
            failure += shader + QStringLiteral(": ") + QString::fromLocal8Bit(compiler.readAllStandardError());
    }
    return home;
}

// name.obj in folder: a 60 cm square about (x, 105, 0), wound to face +Z, of a red default
// material.
void kyWriteSquare(const QString& folder, const QString& name, double x)
{
    KyTestHome::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".obj"),
                          "mtllib " + name.toUtf8() + ".mtl\n" + objVertex(x - 30, 75, 0) + objVertex(x + 30, 75, 0) +
                              objVertex(x + 30, 135, 0) + objVertex(x - 30, 135, 0) + "usemtl red\nf 1 2 3 4\n");
    KyTestHome::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".mtl"), "newmtl red\nKd 1 0 0\nKs 0 0 0\n");
}

// Imports the squares in order and keeps their objects in "squares", in the order of import.
QString kyImportSquares(const QString& folder, const QStringList& names)
{
    QString code = QStringLiteral("    var before = Scene.getNumNodes();\n");
    for (const QString& name : names)
        code += QStringLiteral("    App.log(\"imported %1 \" + App.getImportMgr().readFile(%2));\n")
                    .arg(name, KyApp::scriptLiteral(folder + QLatin1Char('/') + name + QStringLiteral(".obj")));
    code += QStringLiteral(
        "    var squares = [];\n"
        "    for (var i = before; i < Scene.getNumNodes(); ++i) {\n"
        "        var node = Scene.getNode(i);\n"
        "        var object = typeof node.getObject == 'function' ? node.getObject() : null;\n"
        "        if (object && object.getNumShapes() > 0)\n"
        "            squares.push(object);\n"
        "    }\n"
        "    App.log(\"squares \" + squares.length);\n"
        "    view.setBackground(new Color(0, 0, 0));\n"
        "    camera.focalLength = 35;\n");
    return code;
}

QPoint kyImagePoint(double x, double y)
{
    // The camera at (0, 105, 360) with a focal length of 35: a vertical field of view whose half
    // tangent is 0.5.
    const double scale = kyImageHeight / 2.0 / 0.5 / 360.0;
    return QPoint(int(kyImageWidth / 2.0 + x * scale), int(kyImageHeight / 2.0 - (y - 105.0) * scale));
}

void kyExpectRun(const KyProgramRun& run, const QStringList& results)
{
    expectRendered(run, results);
    // Neither a definition nor a render-time script complained.
    EXPECT_FALSE(run.log.contains(QLatin1String("definition file in"))) << run.log.toStdString();
    EXPECT_FALSE(run.log.contains(QLatin1String("render time file"))) << run.log.toStdString();
}

// The log lines that hold text.
int kyLinesWith(const KyProgramRun& run, const QString& text)
{
    int n = 0;
    for (const QString& line : KyTestProgram::lines(run.log))
        n += line.contains(text);
    return n;
}

} // namespace

TEST(KyShaderProgram, AShaderMaterialRendersItsDiffuseColourWithTheStrengthBoundToKd)
{
    QString failure;
    const QString home = kyShaderHome(
        QStringLiteral("shadermaterial"),
        {{QStringLiteral("kytestsurface"),
          "surface kytestsurface(float Kd = 1; float Ks = 0.5) { Ci = Kd * Cs; }\n"}},
        failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString folder = home + QStringLiteral("/scene");
    kyWriteSquare(folder, QStringLiteral("strong"), -45);
    kyWriteSquare(folder, QStringLiteral("weak"), 45);
    // One definition for both materials; the weak one takes a quarter of the diffuse strength.
    KyTestHome::writeFile(home + QStringLiteral("/scripts/kytestmaterial.ks"),
                          "Material.setMaterialName('Tested');\n"
                          "Material.setDiffuseColor(new Color(40, 200, 40));\n"
                          "var surface = new KyRSLShader();\n"
                          "surface.setShaderType(KyRSLShader.Surface);\n"
                          "surface.setShaderFile('kytestsurface');\n"
                          "Material.addShader(surface);\n"
                          "surface.addShaderProperty(new KyFloatProperty('Diffuse Strength', false, true, 1), 'Kd');\n"
                          "surface.addShaderProperty(new KyFloatProperty('Specular Strength', false, true, 0), 'Ks');\n");
    const QString out = folder + QStringLiteral("/out.png");
    const QString scene =
        kyImportSquares(folder, {QStringLiteral("strong"), QStringLiteral("weak")}) +
        QStringLiteral(
            "    for (var k = 0; k < squares.length; ++k) {\n"
            "        var shape = squares[k].getShape(0);\n"
            "        var material = new KyShaderMaterial('kytestmaterial.ks');\n"
            "        if (k == 1)\n"
            "            material.findProperty('Diffuse Strength').setValue(0.25);\n"
            "        App.log('material ' + material.getMaterialName() + ' ' + shape.replaceMaterial(shape.getMaterial(0), material));\n"
            "    }\n");
    const KyProgramRun run = runProgram(home, renderScript(scene, {{2, out}}), 2);
    kyExpectRun(run, {QStringLiteral("imported strong 0"), QStringLiteral("imported weak 0"), QStringLiteral("squares 2"),
                      QStringLiteral("material Tested 0"), QStringLiteral("rendered 2 true")});
    EXPECT_EQ(kyLinesWith(run, QStringLiteral("shader \"kytestsurface\" renders as the standard model \"kyplastic\"")), 1)
        << run.log.toStdString();

    const QPoint strong = kyImagePoint(-45, 105);
    const QPoint weak = kyImagePoint(45, 105);
    const QHash<QString, QString> read = pngPixels(out, {strong, weak, QPoint(400, 20)});
    ASSERT_EQ(read.value(QStringLiteral("size")), QStringLiteral("800 600"));
    const QColor lit = pixel(read, strong);
    const QColor dim = pixel(read, weak);
    // The material's colour, not the imported red: green well above red and blue.
    EXPECT_GT(lit.green(), 80) << lit.name().toStdString();
    EXPECT_GT(lit.green(), 2 * lit.red()) << lit.name().toStdString();
    EXPECT_GT(lit.green(), 2 * lit.blue()) << lit.name().toStdString();
    EXPECT_GT(dim.green(), dim.red()) << dim.name().toStdString();
    // A quarter of the diffuse strength: clearly darker, yet lit.
    EXPECT_LT(dim.green(), lit.green() * 0.6) << dim.name().toStdString() << " " << lit.name().toStdString();
    EXPECT_GT(dim.green(), 5) << dim.name().toStdString();
    EXPECT_EQ(pixel(read, QPoint(400, 20)), QColor(0, 0, 0));
}

TEST(KyShaderProgram, ASpotShaderLightInItsOwnSpaceLightsInsideItsConeWhenItsScriptSeesTheShadowMap)
{
    QString failure;
    // The light is dark unless its render-time script gives it an intensity.
    const QString home = kyShaderHome(
        QStringLiteral("shaderlight"),
        {{QStringLiteral("kytestspot"),
          "light kytestspot(float intensity = 0; float coneangle = 0.1; point from = point(0, 0, 0);\n"
          "  point to = point(0, 0, -1)) { }\n"}},
        failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString folder = home + QStringLiteral("/scene");
    kyWriteSquare(folder, QStringLiteral("inside"), -60);
    kyWriteSquare(folder, QStringLiteral("outside"), 60);
    KyTestHome::writeFile(home + QStringLiteral("/scripts/kytestspot.ks"),
                          "Light.setLightName('Tested Spot');\n"
                          "Light.setUseLocalShaderSpace(true);\n"
                          "var spot = new KyRSLShader();\n"
                          "spot.setShaderType(KyRSLShader.Light);\n"
                          "spot.setShaderFile('kytestspot');\n"
                          "spot.setActiveInShadowPass(true);\n"
                          "spot.setRenderTimeFile('kytestmap.ks');\n"
                          "Light.addShader(spot);\n");
    // Lit only while the light is being created with its shadow map: the render hands the light
    // its map, and the script sees it through the light.
    KyTestHome::writeFile(home + QStringLiteral("/scripts/kytestmap.ks"),
                          "Shader.setFloatToken('intensity', Shader.getOwner().getShadowMapPath() == '' ? 0 : 1.5);\n");
    const QString out = folder + QStringLiteral("/out.png");
    const QString scene =
        kyImportSquares(folder, {QStringLiteral("inside"), QStringLiteral("outside")}) +
        QStringLiteral("    var light = new KyShaderLight('kytestspot.ks', KyShaderLight.SpotLight);\n"
                       "    Scene.addNode(light);\n"
                       "    place(light, -60, 105, 200);\n"
                       "    light.getShadowTypeControl().setValue(1);\n"
                       // The same light on the other square, but without a shadow map to see.
                       "    var mapless = new KyShaderLight('kytestspot.ks', KyShaderLight.SpotLight);\n"
                       "    Scene.addNode(mapless);\n"
                       "    place(mapless, 60, 105, 200);\n"
                       "    App.log('light ' + light.getLightName() + ' ' + light.getLightType() + ' ' + light.usesLocalShaderSpace()"
                       " + ' lights ' + Scene.getNumLights());\n");
    const KyProgramRun run = runProgram(home, renderScript(scene, {{2, out}}), 2);
    kyExpectRun(run, {QStringLiteral("imported inside 0"), QStringLiteral("imported outside 0"), QStringLiteral("squares 2"),
                      QStringLiteral("light Tested Spot 4 true lights 2"), QStringLiteral("rendered 2 true")});
    EXPECT_EQ(kyLinesWith(run, QStringLiteral("shader \"kytestspot\" renders as the standard model \"spotlight\"")), 1)
        << run.log.toStdString();

    // The light whose script saw no shadow map stays dark: the outside square is lit by neither.
    // The cone is 20 cm wide where the squares stand: it holds the middle of the inside square but
    // not its edge, which shows what the squares look like unlit (their ambient part).
    const QPoint inside = kyImagePoint(-60, 105);
    const QPoint edge = kyImagePoint(-87, 105);
    const QPoint outside = kyImagePoint(60, 105);
    const QHash<QString, QString> read = pngPixels(out, {inside, edge, outside});
    ASSERT_EQ(read.value(QStringLiteral("size")), QStringLiteral("800 600"));
    const QColor lit = pixel(read, inside);
    const QColor unlit = pixel(read, edge);
    const QColor dark = pixel(read, outside);
    EXPECT_GT(unlit.red(), 0) << "the edge is the square's, not the background";
    EXPECT_GT(lit.red(), unlit.red() + 60) << lit.name().toStdString() << " " << unlit.name().toStdString();
    EXPECT_GT(lit.red(), 2 * lit.green()) << lit.name().toStdString();
    EXPECT_LE(std::abs(dark.red() - unlit.red()), 3) << dark.name().toStdString() << " " << unlit.name().toStdString();
}
