// The kit's tools as child processes: starting them, a tool that cannot start, texture jobs that
// never reach a tool, shader compilation with the compiler's messages, and shader descriptions.
#include "kydelightimageprepprocess.h"
#include "kydelightplugintest.h"
#include "kydelightprocess.h"
#include "kydelightrenderer.h"

#include "base/kyapp.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrendermgr.h"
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
#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/resource.h>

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

    // Textures of files with that name and extension, each held once: real pictures of 8 x 6
    // pixels where the extension names a format the toolkit writes, else a few bytes.
    std::vector<KyTexture*> makeTextures(const QString& name, const QString& extension, int count = 6)
    {
        std::vector<KyTexture*> textures;
        for (int i = 0; i < count; ++i) {
            const QString file = KyTestHome::path() + name + QString::number(i) + QLatin1Char('.') + extension;
            const QString format = extension.toLower();
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(QColor(40 * i, 200, 90));
            if (format == QLatin1String("png"))
                picture.save(file, "PNG");
            else if (format == QLatin1String("jpg") || format == QLatin1String("jpeg"))
                picture.save(file, "JPEG", 90);
            else
                KyTestHome::writeFile(file, extension.toUtf8());
            textures.push_back(new KyTexture(file));
            textures.back()->ref();
        }
        return textures;
    }
    // The texture tool of the kit behind a script that writes down, for each run in a file named
    // after its process, its arguments (a line each) and then, after a pause that lets the limit
    // show, its nice value; then the real tool runs on the same arguments.
    void recordTool(const QString& name, const QByteArray& pause)
    {
        const QString bin = KyTestHome::path() + QStringLiteral("/bin/");
        ASSERT_TRUE(QFile::rename(bin + name, bin + name + QStringLiteral("-kit")));
        QDir().mkpath(records());
        KyTestHome::writeFile(bin + name, "#!/bin/sh\n"
                                          "out=\"" + records().toUtf8() + "/$$\"\n"
                                          "printf '%s\\n' \"$@\" > \"$out\"\n"
                                          "pwd > \"$out.pwd\"\n"
                                          "sleep " + pause + "\n"
                                          "cut -d' ' -f19 /proc/$$/stat > \"$out.nice\"\n"
                                          "exec \"" + bin.toUtf8() + name.toUtf8() + "-kit\" \"$@\"\n");
        QFile::setPermissions(bin + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString records() const { return KyTestHome::path() + QStringLiteral("/calls"); }
    struct ToolRun
    {
        QStringList arguments;
        QString folder;
        QString nice;
    };
    std::vector<ToolRun> toolRuns() const
    {
        std::vector<ToolRun> runs;
        const QDir dir(records());
        for (const QString& call : dir.entryList(QDir::Files)) {
            if (call.contains(QLatin1Char('.')))
                continue;
            const QString base = records() + QLatin1Char('/') + call;
            QStringList arguments = QString::fromUtf8(KyTestHome::readFile(base)).split(QLatin1Char('\n'));
            arguments.removeLast();
            runs.push_back({arguments, QString::fromUtf8(KyTestHome::readFile(base + QStringLiteral(".pwd"))).trimmed(),
                            QString::fromUtf8(KyTestHome::readFile(base + QStringLiteral(".nice"))).trimmed()});
        }
        return runs;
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
    const QStringList log = KyDelightPluginTest::logLines();
    for (const KyTexture* texture : textures) {
        const QString image = texture->getFilename();
        const QRegularExpression line(
            QStringLiteral("Failed to launch ") + QRegularExpression::escape(KyTestHome::path() + QStringLiteral("/bin/tdlmake")) +
            QStringLiteral(" -mode periodic ") + QRegularExpression::escape(image) + QLatin1Char(' ') +
            QRegularExpression::escape(kyApp->getTempPath()) + QStringLiteral("/d\\d+_") +
            QFileInfo(image).completeBaseName() + QStringLiteral("\\.tdl"));
        EXPECT_EQ(log.indexOf(line), log.lastIndexOf(line)) << "once for " << image.toStdString();
        EXPECT_GE(log.indexOf(line), 0) << image.toStdString();
    }
    for (KyTexture* texture : textures)
        texture->unref();
}

TEST_F(KyDelightProcessTest, AtMostFourTextureToolsRunAndEachReportsItsFile)
{
    recordTool(QStringLiteral("tdlmake"), "0.5");
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/img"), QStringLiteral("jpg"));
    QHash<const KyTexture*, QString> preparedFor;
    QStringList prepared;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                     [&](const KyTexture* texture, const QString& file) { preparedFor.insert(texture, file); });
    // The timer's ticks seen after the renderer's own handler: the first tick after a tool has
    // ended starts the next job.
    for (KyTexture* texture : textures)
        renderer->prepareImage(texture, texture->getFilename());
    QTimer* ticker = nullptr;
    for (QTimer* timer : renderer->findChildren<QTimer*>())
        if (timer->isActive() && timer->interval() == 0)
            ticker = timer;
    ASSERT_NE(ticker, nullptr);
    int pendingAtFirstEnd = -1;
    int pendingAfterNextTick = -1;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared, [&] {
        if (pendingAtFirstEnd < 0)
            pendingAtFirstEnd = renderer->getPendingProcesses();
    });
    QObject::connect(ticker, &QTimer::timeout, [&] {
        if (pendingAtFirstEnd >= 0 && pendingAfterNextTick < 0)
            pendingAfterNextTick = renderer->getPendingProcesses();
    });
    int mostRunning = 0;
    kyWaitFor([&] {
        mostRunning = std::max(mostRunning, renderer->getRunningProcesses());
        return preparedFor.size() == 6;
    });
    ASSERT_EQ(preparedFor.size(), 6);
    EXPECT_EQ(mostRunning, 4);
    EXPECT_EQ(pendingAtFirstEnd, 2);
    EXPECT_EQ(pendingAfterNextTick, 1);
    EXPECT_EQ(renderer->getRunningProcesses(), 0);
    EXPECT_FALSE(ticker->isActive());

    const std::vector<ToolRun> runs = toolRuns();
    ASSERT_EQ(runs.size(), 6u);
    const QStringList log = KyDelightPluginTest::logLines();
    for (const KyTexture* texture : textures) {
        const QString output = preparedFor.value(texture);
        const QRegularExpression name(QRegularExpression::escape(kyApp->getTempPath()) + QStringLiteral("/d\\d+_") +
                                      QFileInfo(texture->getFilename()).completeBaseName() + QStringLiteral("\\.tdl"));
        EXPECT_TRUE(name.match(output).hasMatch()) << output.toStdString();
        const auto run = std::find_if(runs.begin(), runs.end(),
                                      [&](const ToolRun& r) { return r.arguments.value(3) == output; });
        ASSERT_NE(run, runs.end()) << output.toStdString();
        EXPECT_EQ(run->arguments, (QStringList{QStringLiteral("-mode"), QStringLiteral("periodic"),
                                               texture->getFilename(), output}));
        EXPECT_EQ(run->nice, QStringLiteral("10")) << "started while no render runs";
        // The kit's tool made its texture of the picture: tiled, periodic, of the picture's size.
        const QByteArray tdl = KyTestHome::readFile(output);
        ASSERT_GE(tdl.size(), 36);
        EXPECT_EQ(tdl.left(4), QByteArray("RKTX"));
        const auto word = [&tdl](int at) { return qFromLittleEndian<quint32>(tdl.constData() + at); };
        EXPECT_EQ(word(8), 8u);
        EXPECT_EQ(word(12), 6u);
        EXPECT_EQ(word(24), 0u) << "periodic";
        EXPECT_TRUE(log.contains(QStringLiteral("Ran tdlmake on image ") + texture->getFilename()));
    }
    for (KyTexture* texture : textures)
        texture->unref();
}

TEST_F(KyDelightProcessTest, OnlyTifAndJpgReachTheToolAsTheyAre)
{
    recordTool(QStringLiteral("tdlmake"), "0");
    struct Case
    {
        const char* extension;
        bool asItIs;
    };
    const Case cases[] = {{"tif", true}, {"jpg", true}, {"png", false}, {"jpeg", false}, {"TIF", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        QDir(records()).removeRecursively();
        QDir().mkpath(records());
        const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/kind"), QLatin1String(c.extension), 1);
        KyTexture* texture = textures.front();
        QStringList prepared;
        const QMetaObject::Connection watch = QObject::connect(
            renderer.get(), &KyRenderer::imagePrepared,
            [&prepared](const KyTexture*, const QString& file) { prepared.append(file); });
        renderer->prepareImage(texture, texture->getFilename());
        kyWaitFor([&] { return !prepared.isEmpty() && renderer->getRunningProcesses() == 0; });
        QObject::disconnect(watch);
        ASSERT_EQ(prepared.size(), 1);
        const std::vector<ToolRun> runs = toolRuns();
        if (QLatin1String(c.extension) == QLatin1String("TIF")) {
            // Turned into a JPEG first, which takes a reader of TIFF pictures that this core has
            // not: the picture counts as unreadable and never reaches the tool.
            EXPECT_TRUE(prepared.front().isEmpty());
            EXPECT_TRUE(runs.empty());
        } else {
            ASSERT_EQ(runs.size(), 1u);
            const QString image = runs.front().arguments.value(2);
            if (c.asItIs) {
                EXPECT_EQ(image, texture->getFilename());
            } else {
                // A JPEG of quality 100 of the picture as read, made beside the other temporary
                // files, and named in the texture's name.
                const QRegularExpression jpeg(QRegularExpression::escape(kyApp->getTempPath()) + QStringLiteral("/d\\d+\\.jpg"));
                EXPECT_TRUE(jpeg.match(image).hasMatch()) << image.toStdString();
                QByteArray expected;
                QBuffer buffer(&expected);
                buffer.open(QIODevice::WriteOnly);
                ASSERT_TRUE(QImage(texture->getFilename()).save(&buffer, "JPEG", 100));
                EXPECT_EQ(KyTestHome::readFile(image), expected);
                EXPECT_EQ(prepared.front(), runs.front().arguments.value(3));
                EXPECT_TRUE(prepared.front().endsWith(QLatin1Char('_') + QFileInfo(image).completeBaseName() +
                                                      QStringLiteral(".tdl")));
                EXPECT_TRUE(QFile::exists(prepared.front())) << "the kit's tool read the JPEG";
            }
        }
        texture->unref();
    }
}

TEST_F(KyDelightProcessTest, AToolStartedDuringARenderKeepsItsPriority)
{
    recordTool(QStringLiteral("tdlmake"), "0.2");
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/during"), QStringLiteral("jpg"), 1);
    renderer->setDiskSpaceQuery([](const QString&) { return quint64(1) << 40; });
    QString prepared;
    bool rendering = false;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                     [&prepared](const KyTexture*, const QString& file) { prepared = file; });
    QObject::connect(renderer.get(), &KyRenderer::aboutToRender, [&] {
        rendering = renderer->isRendering();
        renderer->prepareImage(textures.front(), textures.front()->getFilename());
        kyWaitFor([&] { return !prepared.isEmpty(); });
    });
    KyBasicCamera camera;
    KyImageRenderHandler handler(QSize(16, 12), 0, KyTestHome::path() + QStringLiteral("/during.png"));
    QList<KyLight*> lights;
    QList<KyNode*> nodes;
    EXPECT_TRUE(renderer->customRender(&handler, &camera, lights, nodes, *kyApp->getRenderMgr()->getRenderOptions()));
    EXPECT_TRUE(rendering);
    ASSERT_FALSE(prepared.isEmpty());
    const std::vector<ToolRun> runs = toolRuns();
    // The core's image manager hands the new texture to the active renderer as well: the run
    // that counts is the one whose texture this renderer reported.
    const auto run = std::find_if(runs.begin(), runs.end(),
                                  [&](const ToolRun& r) { return r.arguments.value(3) == prepared; });
    ASSERT_NE(run, runs.end());
    // The tool keeps the nice value it was started with: this process's own, 0 in a plain run.
    EXPECT_EQ(run->nice, QString::number(getpriority(PRIO_PROCESS, 0)));
    textures.front()->unref();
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

TEST_F(KyDelightProcessTest, ClearingTheSceneLetsTheRunningToolsReport)
{
    recordTool(QStringLiteral("tdlmake"), "0.5");
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/clear"), QStringLiteral("jpg"));
    QStringList prepared;
    prepareAll(textures, prepared);
    kyWaitFor([&] { return renderer->getRunningProcesses() == 4; });
    ASSERT_EQ(renderer->getRunningProcesses(), 4);
    ASSERT_TRUE(prepared.isEmpty());
    emit kyScene->sceneCleared();
    EXPECT_EQ(renderer->getPendingProcesses(), 0);
    kyWaitFor([&] { return renderer->getRunningProcesses() == 0; });
    kyWaitFor([] { return false; }, 700);
    EXPECT_EQ(prepared.size(), 4);
    for (const QString& file : prepared)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(toolRuns().size(), 4u);
    for (KyTexture* texture : textures)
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
