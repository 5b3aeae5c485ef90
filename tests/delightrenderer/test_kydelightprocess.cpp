// The kit's tools as child processes: starting them, a tool that cannot start, texture jobs that
// never reach a tool, shader compilation with the compiler's messages, and shader descriptions.
#include "kydelightimageprepprocess.h"
#include "kydelightplugintest.h"
#include "kydelightprocess.h"
#include "kydelightrenderer.h"

#include "base/kyapp.h"
#include "elements/kyscene.h"
#include "render/kyshaderdescription.h"
#include "render/kyshaderparameter.h"
#include "render/kytexture.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class KyDelightProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KyDelightPluginTest::installHome();
        ASSERT_TRUE(core.init());
        renderer = std::make_unique<KyDelightRenderer>();
        folder = KyTestHome::path() + QStringLiteral("/sh");
        QDir().mkpath(folder);
    }

    QString compile(const QString& name, const QByteArray& source, QString& output)
    {
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".sl");
        KyTestHome::writeFile(path, source);
        return renderer->compileShader(path, output);
    }

    // Six textures of files with that name and extension, each held once.
    std::vector<KyTexture*> makeTextures(const QString& name, const QString& extension)
    {
        std::vector<KyTexture*> textures;
        for (int i = 0; i < 6; ++i) {
            const QString file = KyTestHome::path() + name + QString::number(i) + QLatin1Char('.') + extension;
            KyTestHome::writeFile(file, extension.toUtf8());
            textures.push_back(new KyTexture(file));
            textures.back()->ref();
        }
        return textures;
    }
    // Hands every texture to the renderer; the files it reports go to prepared.
    void prepareAll(const std::vector<KyTexture*>& textures, QStringList& prepared)
    {
        QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                         [&prepared](const KyTexture*, const QString& file) { prepared.append(file); });
        for (KyTexture* texture : textures)
            renderer->prepareImage(texture, texture->getFilename());
    }

    KyAppTestCore core;
    std::unique_ptr<KyDelightRenderer> renderer;
    QString folder;
};

void kyWaitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST_F(KyDelightProcessTest, AnEmptyArgumentListSaysSoAndAMissingToolFailsToLaunch)
{
    KyMessageCatcher catcher(true);
    KyDelightProcess empty({}, QString());
    EXPECT_FALSE(empty.run());
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("No executable specified in KyDelightProcess::run()")))
        << catcher.all().join('\n').toStdString();

    const QString missing = KyTestHome::path() + QStringLiteral("/bin/nosuchtool");
    KyDelightProcess tool({missing, QStringLiteral("-x"), QStringLiteral("a b")}, QString());
    EXPECT_FALSE(tool.run());
    EXPECT_TRUE(KyDelightPluginTest::logLines().contains(QStringLiteral("Failed to launch ") + missing + QStringLiteral(" -x a b")));
}

TEST_F(KyDelightProcessTest, ToolsStartedOutsideARenderRunAtALowerPriority)
{
    KyDelightProcess sleeper({QStringLiteral("/bin/sleep"), QStringLiteral("5")}, QString());
    ASSERT_TRUE(sleeper.run());
    ASSERT_TRUE(sleeper.lowerPriority());
    const QByteArray stat = KyTestHome::readFile(QStringLiteral("/proc/%1/stat").arg(sleeper.getProcess()->processId()));
    // The nice value is the 19th field; the command in parentheses holds no blank here.
    const QList<QByteArray> fields = stat.split(' ');
    ASSERT_GT(fields.size(), 18);
    EXPECT_EQ(fields.at(18), QByteArray("10"));
    sleeper.getProcess()->kill();
    sleeper.getProcess()->waitForFinished(5000);
}

TEST_F(KyDelightProcessTest, AnUnreadableImageIsAnsweredOnceWithoutATool)
{
    auto* texture = new KyTexture(KyTestHome::path() + QStringLiteral("/broken.png"));
    texture->ref();
    KyTestHome::writeFile(KyTestHome::path() + QStringLiteral("/broken.png"), "not an image");
    QStringList prepared;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                     [&prepared](const KyTexture*, const QString& file) { prepared.append(file); });
    renderer->prepareImage(texture, texture->getFilename());
    kyWaitFor([&] { return false; }, 200);
    ASSERT_EQ(prepared.size(), 1);
    EXPECT_TRUE(prepared.at(0).isEmpty());
    EXPECT_EQ(renderer->getPendingProcesses(), 0);
    EXPECT_EQ(renderer->getRunningProcesses(), 0);
    texture->unref();
}

TEST_F(KyDelightProcessTest, ATextureToolThatCannotStartCountsAsFinished)
{
    // No texture tool in "bin": every job fails to start, and each is answered with no file.
    QFile::remove(KyTestHome::path() + QStringLiteral("/bin/tdlmake"));
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/t"), QStringLiteral("tif"));
    QStringList prepared;
    prepareAll(textures, prepared);
    EXPECT_EQ(renderer->getPendingProcesses(), 6);
    kyWaitFor([&] { return prepared.size() == 6; });
    ASSERT_EQ(prepared.size(), 6);
    for (const QString& file : prepared)
        EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(renderer->getRunningProcesses(), 0);
    EXPECT_TRUE(KyDelightPluginTest::logLines().join('\n').contains(QStringLiteral("Failed to launch ")));
    for (KyTexture* texture : textures)
        texture->unref();
}

TEST_F(KyDelightProcessTest, AtMostFourTextureToolsRunAndEachReportsItsFile)
{
    // A stand-in for the texture tool that writes down its arguments and its nice value, then
    // waits a little so that the limit shows.
    const QString tool = KyTestHome::path() + QStringLiteral("/bin/tdlmake");
    const QString record = KyTestHome::path() + QStringLiteral("/calls");
    QDir().mkpath(record);
    QFile::remove(tool);
    KyTestHome::writeFile(tool, "#!/bin/sh\n"
                                "out=\"" + record.toUtf8() + "/$$\"\n"
                                "printf '%s\\n' \"$@\" > \"$out\"\n"
                                "cut -d' ' -f19 /proc/$$/stat >> \"$out\"\n"
                                "sleep 0.5\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/img"), QStringLiteral("jpg"));
    QStringList prepared;
    prepareAll(textures, prepared);
    int mostRunning = 0;
    kyWaitFor([&] {
        mostRunning = std::max(mostRunning, renderer->getRunningProcesses());
        return prepared.size() == 6;
    });
    ASSERT_EQ(prepared.size(), 6);
    EXPECT_EQ(mostRunning, 4);
    EXPECT_EQ(renderer->getRunningProcesses(), 0);

    const QStringList calls = QDir(record).entryList(QDir::Files);
    ASSERT_EQ(calls.size(), 6);
    for (const QString& call : calls) {
        const QStringList lines = QString::fromUtf8(KyTestHome::readFile(record + QLatin1Char('/') + call)).split('\n');
        ASSERT_GE(lines.size(), 5);
        EXPECT_EQ(lines.at(0), QStringLiteral("-mode"));
        EXPECT_EQ(lines.at(1), QStringLiteral("periodic"));
        EXPECT_TRUE(lines.at(2).startsWith(KyTestHome::path() + QStringLiteral("/img"))) << lines.at(2).toStdString();
        EXPECT_TRUE(prepared.contains(lines.at(3)));
        EXPECT_TRUE(lines.at(3).startsWith(kyApp->getTempPath() + QStringLiteral("/d")));
        EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral(".tdl")));
        EXPECT_EQ(lines.at(4).trimmed(), QStringLiteral("10")) << "started while no render runs";
    }
    EXPECT_TRUE(KyDelightPluginTest::logLines().contains(QStringLiteral("Ran tdlmake on image ") + textures.front()->getFilename()));
    for (KyTexture* texture : textures)
        texture->unref();
}

TEST_F(KyDelightProcessTest, ClearingTheSceneDropsThePendingJobs)
{
    auto* texture = new KyTexture(KyTestHome::path() + QStringLiteral("/a.tif"));
    texture->ref();
    for (int i = 0; i < 3; ++i)
        renderer->prepareImage(texture, texture->getFilename());
    EXPECT_EQ(renderer->getPendingProcesses(), 3);
    emit kyScene->sceneCleared();
    EXPECT_EQ(renderer->getPendingProcesses(), 0);
    texture->unref();
}

TEST_F(KyDelightProcessTest, CompilingAShaderReplacesTheOldFileAndReturnsItsPath)
{
    const QString stale = folder + QStringLiteral("/t.sdl");
    KyTestHome::writeFile(stale, "stale");
    QString output = QStringLiteral("untouched");
    const QString result = compile(QStringLiteral("t"),
                                   "surface t(float Ka = 1; float Kd = 0.5; string texturename = \"grid.tdl\";"
                                   " color Cs = 1;) { Ci = Cs * Kd; Oi = 1; }\n",
                                   output);
    EXPECT_EQ(result, stale);
    ASSERT_TRUE(QFile::exists(result));
    EXPECT_NE(KyTestHome::readFile(result), QByteArray("stale"));
    EXPECT_NE(output, QStringLiteral("untouched"));
    EXPECT_TRUE(KyDelightPluginTest::logLines().contains(QStringLiteral("Compiling shader t")));

    QString errors;
    const QString broken = compile(QStringLiteral("bad"), "surface bad( { Ci = ; }\n", errors);
    EXPECT_EQ(broken, folder + QStringLiteral("/bad.sdl"));
    EXPECT_FALSE(QFile::exists(broken));
    EXPECT_FALSE(errors.trimmed().isEmpty()) << "the compiler's message";
}

TEST_F(KyDelightProcessTest, ACompiledShaderIsDescribedWithItsParametersInOrder)
{
    QString output;
    const QString sdl = compile(QStringLiteral("desc"),
                                "surface desc(float Ka = 1; float Kd = 0.5; string texturename = \"grid.tdl\";"
                                " color Cs = 1;) { Ci = Cs * Kd * Ka; Oi = 1; }\n",
                                output);
    ASSERT_TRUE(QFile::exists(sdl)) << output.toStdString();
    std::unique_ptr<KyShaderDescription> description(renderer->getShaderInfo(sdl));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getType(), KyShaderDescription::SurfaceShader);
    ASSERT_EQ(description->getNumParameters(), 4);
    const char* names[] = {"Ka", "Kd", "texturename", "Cs"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(description->getParameter(i)->objectName(), QLatin1String(names[i]));
    EXPECT_FLOAT_EQ(description->getParameter(1)->getFloats()[0], 0.5f);
    ASSERT_NE(description->getParameter(2)->getString(), nullptr);
    EXPECT_STREQ(description->getParameter(2)->getString(), "grid.tdl");
    EXPECT_EQ(description->getParameter(3)->getType(), KyShaderParameter::ColorType);

    // The name alone is looked up with an empty search path: relative to the working folder.
    QDir::setCurrent(folder);
    std::unique_ptr<KyShaderDescription> byName(renderer->getShaderInfo(QStringLiteral("desc.sdl")));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getNumParameters(), 4);

    const QString transform = compile(QStringLiteral("tr"), "transformation tr() { }\n", output);
    if (QFile::exists(transform))
        EXPECT_EQ(renderer->getShaderInfo(transform), nullptr);
    EXPECT_EQ(renderer->getShaderInfo(folder + QStringLiteral("/missing.sdl")), nullptr);
}
