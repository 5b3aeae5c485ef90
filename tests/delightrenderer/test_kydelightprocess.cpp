// The kit's tools as child processes: starting them, a tool that cannot start, texture jobs that
// never reach a tool, shader compilation with the compiler's messages, and shader descriptions.
#include "kydelightimageprepprocess.h"
#include "kydelightplugintest.h"
#include "kydelightprocess.h"
#include "kydelightrenderer.h"
#include "kyslowatch.h"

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

#include <rikit.h>

#include <algorithm>
#include <memory>
#include <sys/resource.h>

namespace {

// Drives the renderer and single tool processes against a home with the kit's tools, and judges
// them by their signals, log lines, output files and recorded runs. A test that wants records
// swaps the tool for a script before it hands out the first job. Jobs then go in through
// prepareImage, which queues them and needs the event loop to turn, or through compileShader,
// which has its result when it returns. kyWaitFor turns the loop until the answers are in, and
// toolRuns reads back what the scripts wrote. Textures stay referenced until the test is done with
// them.
class KyDelightProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KyDelightPluginTest::installHome();
        // A failed start leaves SetUp here, and gtest then skips the test's body, so no test meets
        // a null renderer.
        ASSERT_TRUE(core.init());
        renderer = std::make_unique<KyDelightRenderer>();
        folder = KyTestHome::path() + QStringLiteral("/sh");
        QDir().mkpath(folder);
    }

    // The returned path names the .sdl file expected beside the source, also when the compiler
    // refuses the source. Whether it compiled shows only in the file's existence, which is why
    // callers test for that and print output.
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
            // The name brings its own slash and the index goes before the extension: "/img" and
            // "jpg" give img0.jpg to img5.jpg in the home.
            const QString file = KyTestHome::path() + name + QString::number(i) + QLatin1Char('.') + extension;
            // Only the choice of writer ignores case; the file keeps the extension as given. "TIF"
            // therefore ends in the last branch and gets three bytes that are no picture.
            const QString format = extension.toLower();
            QImage picture(8, 6, QImage::Format_RGB32);
            // The red part sets the pictures apart: 0, 40 and so on up to 200 for the sixth. It
            // stays within 255 for up to seven pictures.
            picture.fill(QColor(40 * i, 200, 90));
            if (format == QLatin1String("png"))
                picture.save(file, "PNG");
            else if (format == QLatin1String("jpg") || format == QLatin1String("jpeg"))
                picture.save(file, "JPEG", 90);
            else
                KyTestHome::writeFile(file, extension.toUtf8());
            textures.push_back(new KyTexture(file));
            // This reference has to be matched by one unref in the test.
            textures.back()->ref();
        }
        return textures;
    }
    // A tool of the kit behind a script that writes down, for each run in a file named after its
    // process, its arguments (a line each), its working folder and, after a pause that lets the
    // limit of running tools show, its nice value; then it runs the shell lines more, and the
    // real tool on the same arguments.
    void recordTool(const QString& name, const QByteArray& pause, const QByteArray& more = QByteArray())
    {
        const QString bin = KyTestHome::path() + QStringLiteral("/bin/");
        // The real tool moves aside so that the script can take its path. A second call for the
        // same tool in one home stops here, because QFile::rename does not overwrite the "-kit"
        // file.
        ASSERT_TRUE(QFile::rename(bin + name, bin + name + QStringLiteral("-kit")));
        QDir().mkpath(records());
        // $$ is the shell's process number, and exec keeps it, so a record belongs to the very
        // process the renderer started. The nice value is read after the pause because a process
        // is lowered only once it has started; tests that check it pass a pause above zero. The
        // text in more sits directly before exec and so must be empty or end with a line break.
        KyTestHome::writeFile(bin + name, "#!/bin/sh\n"
                                          "out=\"" + records().toUtf8() + "/$$\"\n"
                                          "printf '%s\\n' \"$@\" > \"$out\"\n"
                                          "pwd > \"$out.pwd\"\n"
                                          "sleep " + pause + "\n"
                                          "cut -d' ' -f19 /proc/$$/stat > \"$out.nice\"\n" + more +
                                          "exec \"" + bin.toUtf8() + name.toUtf8() + "-kit\" \"$@\"\n");
        // Without the execute bit the script could not be launched in the tool's place.
        QFile::setPermissions(bin + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString records() const { return KyTestHome::path() + QStringLiteral("/calls"); }
    struct ToolRun
    {
        QStringList arguments;
        QString folder;
        QString nice;
    };
    // Gives one entry for each recorded run, in the order of the file names and not of the starts.
    // Tests with several runs therefore pick theirs by its output path.
    std::vector<ToolRun> toolRuns() const
    {
        std::vector<ToolRun> runs;
        const QDir dir(records());
        for (const QString& call : dir.entryList(QDir::Files)) {
            // The plain process number holds the arguments; names with a dot, such as 123.pwd or
            // 123.nice, are companions of a run and not runs themselves.
            if (call.contains(QLatin1Char('.')))
                continue;
            const QString base = records() + QLatin1Char('/') + call;
            QStringList arguments = QString::fromUtf8(KyTestHome::readFile(base)).split(QLatin1Char('\n'));
            // The script ends each argument with a line break, so splitting "a\nb\n" gives "a",
            // "b" and an empty third item, which is dropped here.
            arguments.removeLast();
            runs.push_back({arguments, QString::fromUtf8(KyTestHome::readFile(base + QStringLiteral(".pwd"))).trimmed(),
                            QString::fromUtf8(KyTestHome::readFile(base + QStringLiteral(".nice"))).trimmed()});
        }
        return runs;
    }
    // Hands every texture to the renderer; the files it reports go to prepared.
    void prepareAll(const std::vector<KyTexture*>& textures, QStringList& prepared)
    {
        // Connected before the first job is handed over, since an image that cannot be read may be
        // answered early. The lambda holds prepared by reference, so the list has to outlive the
        // jobs that can still report.
        QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                         [&prepared](const KyTexture*, const QString& file) { prepared.append(file); });
        for (KyTexture* texture : textures)
            renderer->prepareImage(texture, texture->getFilename());
    }

    // Members are destroyed in reverse order, so the renderer goes while the core is still there.
    // Keep core declared first.
    KyAppTestCore core;
    std::unique_ptr<KyDelightRenderer> renderer;
    QString folder;
};

// Turns the event loop until done holds or the time is up. It does not tell which of the two
// happened, so callers assert the condition afterwards. done is asked before each turn, which lets
// a test sample values in it, and a done that is never true makes this a pause of ms during which
// events still run.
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
    // The catcher has to exist before the run whose debug message it is to hear.
    KyMessageCatcher catcher(true);
    KyDelightProcess empty({}, QString());
    EXPECT_FALSE(empty.run());
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("No executable specified in KyDelightProcess::run()")))
        << catcher.all().join('\n').toStdString();

    const QString missing = KyTestHome::path() + QStringLiteral("/bin/nosuchtool");
    // The log joins the list with single blanks and adds no quotes, so the one argument "a b"
    // cannot be told there from two.
    KyDelightProcess tool({missing, QStringLiteral("-x"), QStringLiteral("a b")}, QString());
    EXPECT_FALSE(tool.run());
    EXPECT_TRUE(KyDelightPluginTest::logLines().contains(QStringLiteral("Failed to launch ") + missing + QStringLiteral(" -x a b")));
}

TEST_F(KyDelightProcessTest, ToolsStartedOutsideARenderRunAtALowerPriority)
{
    // Five seconds leave ample time to read the process's entry in /proc, which is there only
    // while the process lives.
    KyDelightProcess sleeper({QStringLiteral("/bin/sleep"), QStringLiteral("5")}, QString());
    ASSERT_TRUE(sleeper.run());
    ASSERT_TRUE(sleeper.lowerPriority());
    const QByteArray stat = KyTestHome::readFile(QStringLiteral("/proc/%1/stat").arg(sleeper.getProcess()->processId()));
    // The nice value is the 19th field; the command in parentheses holds no blank here.
    const QList<QByteArray> fields = stat.split(' ');
    // Counting from 0, the 19th field is at index 18, so at least 19 fields are needed.
    ASSERT_GT(fields.size(), 18);
    EXPECT_EQ(fields.at(18), QByteArray("10"));
    // Killed so that the test need not sit out the sleep, then waited for so that the process
    // object is not destroyed while its child still runs.
    sleeper.getProcess()->kill();
    sleeper.getProcess()->waitForFinished(5000);
}

TEST_F(KyDelightProcessTest, AnUnreadableImageIsAnsweredOnceWithoutATool)
{
    auto* texture = new KyTexture(KyTestHome::path() + QStringLiteral("/broken.png"));
    texture->ref();
    // A .png is not passed on as it is but has to be read and turned into a JPEG first, and that
    // reading fails on these bytes before a tool comes into play.
    KyTestHome::writeFile(KyTestHome::path() + QStringLiteral("/broken.png"), "not an image");
    QStringList prepared;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                     [&prepared](const KyTexture*, const QString& file) { prepared.append(file); });
    renderer->prepareImage(texture, texture->getFilename());
    // The condition never holds, so this lets events run for 200 ms: time for a second, unwanted
    // answer to show up in the count below.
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
    // A .tif goes to the tool unread, so its content does not matter and the missing program is
    // the only thing that can fail.
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/t"), QStringLiteral("tif"));
    QStringList prepared;
    prepareAll(textures, prepared);
    // All six are still waiting because handing over a job only queues it; the first start needs a
    // turn of the event loop.
    EXPECT_EQ(renderer->getPendingProcesses(), 6);
    kyWaitFor([&] { return prepared.size() == 6; });
    ASSERT_EQ(prepared.size(), 6);
    for (const QString& file : prepared)
        EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(renderer->getRunningProcesses(), 0);
    const QStringList log = KyDelightPluginTest::logLines();
    for (const KyTexture* texture : textures) {
        const QString image = texture->getFilename();
        // The paths are escaped because a dot in them would match any character. Only the number
        // after the "d" in the texture's name is left open.
        const QRegularExpression line(
            QStringLiteral("Failed to launch ") + QRegularExpression::escape(KyTestHome::path() + QStringLiteral("/bin/tdlmake")) +
            QStringLiteral(" -mode periodic ") + QRegularExpression::escape(image) + QLatin1Char(' ') +
            QRegularExpression::escape(kyApp->getTempPath()) + QStringLiteral("/d\\d+_") +
            QFileInfo(image).completeBaseName() + QStringLiteral("\\.tdl"));
        // Both searches take the pattern as a whole line. Equal positions mean at most one match,
        // and as both give -1 when there is none, the next check is needed to make it exactly one.
        EXPECT_EQ(log.indexOf(line), log.lastIndexOf(line)) << "once for " << image.toStdString();
        EXPECT_GE(log.indexOf(line), 0) << image.toStdString();
    }
    for (KyTexture* texture : textures)
        texture->unref();
}

TEST_F(KyDelightProcessTest, TheTextureOfAnImageWithControlCharactersInItsNameIsNamedSafely)
{
    // The image's name, which a scene file gives, becomes part of the texture's file name.
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/line\nfeed:"), QStringLiteral("jpg"), 1);
    QStringList prepared;
    prepareAll(textures, prepared);
    kyWaitFor([&] { return prepared.size() == 1; });
    ASSERT_EQ(prepared.size(), 1);
    const QFileInfo output(prepared.first());
    EXPECT_TRUE(output.isFile()) << output.filePath().toStdString();
    // The file has to lie directly in the temporary folder, so nothing in the image's name may act
    // as a path. Canonical paths are compared because links may spell the same folder in two ways.
    EXPECT_EQ(QFileInfo(output.absolutePath()).canonicalFilePath(), QFileInfo(kyApp->getTempPath()).canonicalFilePath());
    // Each of the two characters becomes its code in braces: the line feed is {0A} and the colon
    // {3A}. The 0 before ".tdl" is the index added by makeTextures.
    EXPECT_TRUE(output.fileName().endsWith(QStringLiteral("_line{0A}feed{3A}0.tdl"))) << output.fileName().toStdString();
    for (KyTexture* texture : textures)
        texture->unref();
}

TEST_F(KyDelightProcessTest, AtMostFourTextureToolsRunAndEachReportsItsFile)
{
    // Half a second for each tool makes the first runs overlap, so that the limit is really
    // reached.
    recordTool(QStringLiteral("tdlmake"), "0.5");
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/img"), QStringLiteral("jpg"));
    // Keyed by texture because tools running side by side may finish in any order.
    QHash<const KyTexture*, QString> preparedFor;
    QStringList prepared;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                     [&](const KyTexture* texture, const QString& file) { preparedFor.insert(texture, file); });
    // The timer's ticks seen after the renderer's own handler: the first tick after a tool has
    // ended starts the next job.
    for (KyTexture* texture : textures)
        renderer->prepareImage(texture, texture->getFilename());
    // The queue's timer is recognised among the renderer's children by being active with an
    // interval of 0. The search has to follow the calls of prepareImage, while jobs are waiting
    // and before the event loop has turned.
    QTimer* ticker = nullptr;
    for (QTimer* timer : renderer->findChildren<QTimer*>())
        if (timer->isActive() && timer->interval() == 0)
            ticker = timer;
    ASSERT_NE(ticker, nullptr);
    int pendingAtFirstEnd = -1;
    int pendingAfterNextTick = -1;
    // Keeps the number of waiting jobs at the first answer only; the -1 marks that none has come
    // yet.
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared, [&] {
        if (pendingAtFirstEnd < 0)
            pendingAtFirstEnd = renderer->getPendingProcesses();
    });
    int ticks = 0;
    QObject::connect(ticker, &QTimer::timeout, [&] {
        ++ticks;
        // Slots run in the order they were connected, so by now the renderer has already handled
        // this tick and any job it started has left the queue.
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
    // Of six jobs four are running and two wait when the first tool ends. The next tick fills the
    // free place, which leaves one.
    EXPECT_EQ(pendingAtFirstEnd, 2);
    EXPECT_EQ(pendingAfterNextTick, 1);
    EXPECT_EQ(renderer->getRunningProcesses(), 0);
    EXPECT_FALSE(ticker->isActive());
    // While four tools run the timer rests: there is a tick for each start and one that finds
    // four running after each round of starts, where a timer ticking on would count thousands.
    EXPECT_LE(ticks, 12);

    const std::vector<ToolRun> runs = toolRuns();
    ASSERT_EQ(runs.size(), 6u);
    const QStringList log = KyDelightPluginTest::logLines();
    for (const KyTexture* texture : textures) {
        const QString output = preparedFor.value(texture);
        const QRegularExpression name(QRegularExpression::escape(kyApp->getTempPath()) + QStringLiteral("/d\\d+_") +
                                      QFileInfo(texture->getFilename()).completeBaseName() + QStringLiteral("\\.tdl"));
        EXPECT_TRUE(name.match(output).hasMatch()) << output.toStdString();
        // The arguments are "-mode", "periodic", the image and the output, so the output is at
        // index 3. value() gives an empty string for a shorter list where at() would not be
        // allowed.
        const auto run = std::find_if(runs.begin(), runs.end(),
                                      [&](const ToolRun& r) { return r.arguments.value(3) == output; });
        ASSERT_NE(run, runs.end()) << output.toStdString();
        EXPECT_EQ(run->arguments, (QStringList{QStringLiteral("-mode"), QStringLiteral("periodic"),
                                               texture->getFilename(), output}));
        EXPECT_EQ(run->nice, QStringLiteral("10")) << "started while no render runs";
        // The kit's tool made its texture of the picture: tiled, periodic, of the picture's size.
        const QByteArray tdl = KyTestHome::readFile(output);
        // Checked first because the words below are read straight from the bytes by offset.
        ASSERT_GE(tdl.size(), 36);
        EXPECT_EQ(tdl.left(4), QByteArray("RKTX"));
        // Reads four bytes as a little-endian number on any host, also where the offset is not
        // aligned.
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
    // The extension is compared with its case and spelling: "jpeg" is not taken for "jpg", nor
    // "TIF" for "tif".
    const Case cases[] = {{"tif", true}, {"jpg", true}, {"png", false}, {"jpeg", false}, {"TIF", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // The records are emptied for each case so that the single run found below is this case's
        // own.
        QDir(records()).removeRecursively();
        QDir().mkpath(records());
        const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/kind"), QLatin1String(c.extension), 1);
        KyTexture* texture = textures.front();
        QStringList prepared;
        // The handler writes to a list that lives for one pass of the loop. It is disconnected
        // before the next pass, whose signals would otherwise reach a list that is gone.
        const QMetaObject::Connection watch = QObject::connect(
            renderer.get(), &KyRenderer::imagePrepared,
            [&prepared](const KyTexture*, const QString& file) { prepared.append(file); });
        renderer->prepareImage(texture, texture->getFilename());
        // Waiting for the running count as well keeps a tool of this case from reaching into the
        // next one's records.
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
                // The picture is encoded again here with the same quality. The same pixels give
                // the same bytes, so the files can be compared whole.
                ASSERT_TRUE(QImage(texture->getFilename()).save(&buffer, "JPEG", 100));
                EXPECT_EQ(KyTestHome::readFile(image), expected);
                EXPECT_EQ(prepared.front(), runs.front().arguments.value(3));
                // With an intermediate file d12.jpg the texture is called d, a number, and then
                // _d12.tdl: the name follows the JPEG and not the original picture.
                EXPECT_TRUE(prepared.front().endsWith(QLatin1Char('_') + QFileInfo(image).completeBaseName() +
                                                      QStringLiteral(".tdl")));
                EXPECT_TRUE(QFile::exists(prepared.front())) << "the kit's tool read the JPEG";
            }
        }
        texture->unref();
    }
}

TEST_F(KyDelightProcessTest, AnImageNamedLikeAnOptionReachesTheToolAsAnAbsolutePath)
{
    recordTool(QStringLiteral("tdlmake"), "0");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(KyTestHome::path() + QStringLiteral("/-mode.jpg"), "JPEG"));
    // The relative name given to prepareImage below is looked up in the working folder, so that
    // has to be the folder holding the picture.
    QDir::setCurrent(KyTestHome::path());
    auto* texture = new KyTexture(KyTestHome::path() + QStringLiteral("/-mode.jpg"));
    texture->ref();
    QString prepared;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                     [&prepared](const KyTexture*, const QString& file) { prepared = file; });
    // The texture knows its full path, but the name passed here starts with a dash. Handed on
    // unchanged, it would read like the tool's own "-mode" option.
    renderer->prepareImage(texture, QStringLiteral("-mode.jpg"));
    kyWaitFor([&] { return !prepared.isEmpty(); });
    const std::vector<ToolRun> runs = toolRuns();
    const auto run = std::find_if(runs.begin(), runs.end(),
                                  [&](const ToolRun& r) { return r.arguments.value(3) == prepared; });
    ASSERT_NE(run, runs.end());
    EXPECT_EQ(run->arguments.value(2), KyTestHome::path() + QStringLiteral("/-mode.jpg"));
    EXPECT_TRUE(QFile::exists(prepared)) << "the tool took it for the picture";
    texture->unref();
}

TEST_F(KyDelightProcessTest, AToolStartedDuringARenderKeepsItsPriority)
{
    recordTool(QStringLiteral("tdlmake"), "0.2");
    const std::vector<KyTexture*> textures = makeTextures(QStringLiteral("/during"), QStringLiteral("jpg"), 1);
    // Answers with a fixed large figure, 2 to the power of 40, so that the render does not depend
    // on the disk the test happens to run on.
    renderer->setDiskSpaceQuery([](const QString&) { return quint64(1) << 40; });
    QString prepared;
    bool rendering = false;
    QObject::connect(renderer.get(), &KyRenderer::imagePrepared,
                     [&prepared](const KyTexture*, const QString& file) { prepared = file; });
    // Runs inside customRender. The wait turns the event loop from within the handler, so the tool
    // starts and ends before the render goes on. The flag shows both that the handler ran and that
    // the renderer counted as rendering by then.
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
    // The same texture three times gives three jobs: the queue does not merge repeats. The file
    // need not exist, as the event loop is not turned before the jobs are dropped.
    for (int i = 0; i < 3; ++i)
        renderer->prepareImage(texture, texture->getFilename());
    EXPECT_EQ(renderer->getPendingProcesses(), 3);
    // The count is checked right after the signal with no turn of the event loop between, so the
    // queue has to be emptied while the signal is being emitted.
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
    // No answer may have come yet, otherwise the four counted at the end would not all date from
    // after the clearing.
    ASSERT_TRUE(prepared.isEmpty());
    emit kyScene->sceneCleared();
    EXPECT_EQ(renderer->getPendingProcesses(), 0);
    kyWaitFor([&] { return renderer->getRunningProcesses() == 0; });
    // Longer than the script's pause of half a second, so a dropped job that started after all
    // would have time to leave its record.
    kyWaitFor([] { return false; }, 700);
    // Six jobs less the two that were still waiting: only the four tools already running report.
    EXPECT_EQ(prepared.size(), 4);
    for (const QString& file : prepared)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(toolRuns().size(), 4u);
    for (KyTexture* texture : textures)
        texture->unref();
}

TEST_F(KyDelightProcessTest, CompilingAShaderReplacesTheOldFileAndReturnsItsPath)
{
    // The script also says a line on each of its outputs before the compiler does, and writes
    // down which files the shader's folder holds when the compiler starts.
    recordTool(QStringLiteral("shaderdl"), "0",
               "echo 'script out'\n"
               "echo 'script err' >&2\n"
               "ls \"$3\" > \"$out.files\"\n");
    struct Case
    {
        const char* name;
        QByteArray source;
        bool compiles;
    };
    const Case cases[] = {
        {"t", "surface t(float Ka = 1; float Kd = 0.5; string texturename = \"grid.tdl\"; color Cs = 1;)"
              " { Ci = Cs * Kd; Oi = 1; }\n", true},
        {"bad", "surface bad( { Ci = ; }\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(records()).removeRecursively();
        QDir().mkpath(records());
        const QString sdl = folder + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".sdl");
        // The stale file makes the removal visible: after a failed compilation nothing may be left
        // that could pass for a fresh shader.
        KyTestHome::writeFile(sdl, "stale");
        // Filled beforehand so that the check for "script out" at the very start shows that the
        // text is replaced and not appended to.
        QString output = QStringLiteral("untouched");
        EXPECT_EQ(compile(QLatin1String(c.name), c.source, output), sdl);
        EXPECT_TRUE(KyDelightPluginTest::logLines().contains(QStringLiteral("Compiling shader ") + QLatin1String(c.name)));

        const std::vector<ToolRun> runs = toolRuns();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs.front().arguments, (QStringList{folder + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".sl"),
                                                       QStringLiteral("-d"), folder}));
        EXPECT_EQ(runs.front().folder, KyTestHome::path() + QStringLiteral("/bin"));
        const QDir calls(records());
        const QString files = QString::fromUtf8(KyTestHome::readFile(
            records() + QLatin1Char('/') + calls.entryList({QStringLiteral("*.files")}).value(0)));
        EXPECT_FALSE(files.split(QLatin1Char('\n')).contains(QLatin1String(c.name) + QStringLiteral(".sdl")))
            << "the old file is gone before the compiler starts: " << files.toStdString();

        // The standard output first, then the standard error.
        EXPECT_TRUE(output.startsWith(QStringLiteral("script out\n"))) << output.toStdString();
        const qsizetype error = output.indexOf(QStringLiteral("script err\n"));
        EXPECT_GT(error, 0) << output.toStdString();
        if (c.compiles) {
            ASSERT_TRUE(QFile::exists(sdl));
            EXPECT_TRUE(KyTestHome::readFile(sdl).startsWith("rikit-sdl")) << "the compiler's file";
            // The script wrote its error line before the compiler ran, yet the compiler's report
            // stands ahead of it. The two outputs are thus gathered apart and joined, not mixed in
            // order of time.
            EXPECT_LT(output.indexOf(QStringLiteral("surface \"t\"")), error) << "the compiler's report, on its output";
        } else {
            EXPECT_FALSE(QFile::exists(sdl));
            EXPECT_GT(output.indexOf(QStringLiteral("bad.sl:1: expected a parameter type")), error)
                << "the compiler's message, on its error output: " << output.toStdString();
        }
    }
}

TEST_F(KyDelightProcessTest, ACompiledShaderIsDescribedWithItsParametersInOrder)
{
    QString output;
    const QString sdl = compile(QStringLiteral("desc"),
                                "surface desc(float Ka = 1; float Kd = 0.5; string texturename = \"grid.tdl\";"
                                " color Cs = 1;) { Ci = Cs * Kd * Ka; Oi = 1; }\n",
                                output);
    ASSERT_TRUE(QFile::exists(sdl)) << output.toStdString();
    KySloWatch::clear();
    // The caller owns the description that getShaderInfo returns.
    std::unique_ptr<KyShaderDescription> description(renderer->getShaderInfo(sdl));
    ASSERT_NE(description, nullptr);
    // The whole conversation with the kit's reader: arguments are asked for by numbers starting at
    // 1, not 0, and the shader is closed once at the end.
    EXPECT_EQ(KySloWatch::calls(), (QStringList{QStringLiteral("SetPath ") + folder, QStringLiteral("SetShader desc"),
                                                QStringLiteral("GetType"), QStringLiteral("GetNArgs"),
                                                QStringLiteral("GetArgById 1"), QStringLiteral("GetArgById 2"),
                                                QStringLiteral("GetArgById 3"), QStringLiteral("GetArgById 4"),
                                                QStringLiteral("EndShader")}));
    EXPECT_EQ(description->getType(), KyShaderDescription::SurfaceShader);
    ASSERT_EQ(description->getNumParameters(), 4);
    const char* names[] = {"Ka", "Kd", "texturename", "Cs"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(description->getParameter(i)->objectName(), QLatin1String(names[i]));
    EXPECT_EQ(description->getParameter(0)->getType(), KyShaderParameter::ScalarType);
    EXPECT_FLOAT_EQ(description->getParameter(0)->getFloats()[0], 1.0f);
    EXPECT_FLOAT_EQ(description->getParameter(1)->getFloats()[0], 0.5f);
    EXPECT_EQ(description->getParameter(2)->getType(), KyShaderParameter::StringType);
    ASSERT_NE(description->getParameter(2)->getString(), nullptr);
    EXPECT_STREQ(description->getParameter(2)->getString(), "grid.tdl");
    EXPECT_EQ(description->getParameter(3)->getType(), KyShaderParameter::ColorType);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(description->getParameter(3)->getFloats()[i], 1.0f);

    // An argument of a kit type without a parameter of its own is left out; the rest keep their
    // order.
    for (const SLO_TYPE foreign : {SLO_TYPE_UNKNOWN, SLO_TYPE_SURFACE, SLO_TYPE_TRANSFORMATION}) {
        SCOPED_TRACE(int(foreign));
        KySloWatch::retype("texturename", int(foreign));
        std::unique_ptr<KyShaderDescription> skipped(renderer->getShaderInfo(sdl));
        // Called before the assertions, because a failed ASSERT leaves the test at once and would
        // skip it.
        KySloWatch::retype(QByteArray(), 0);
        ASSERT_NE(skipped, nullptr);
        // Four arguments less the one skipped. Cs moves up from index 3 to 2, so an index in the
        // description need not match the argument's number in the kit.
        ASSERT_EQ(skipped->getNumParameters(), 3);
        EXPECT_EQ(skipped->getParameter(0)->objectName(), QStringLiteral("Ka"));
        EXPECT_EQ(skipped->getParameter(1)->objectName(), QStringLiteral("Kd"));
        EXPECT_EQ(skipped->getParameter(2)->objectName(), QStringLiteral("Cs"));
    }
}

TEST_F(KyDelightProcessTest, AShaderPathIsSplitIntoSearchPathAndName)
{
    QString output;
    ASSERT_TRUE(QFile::exists(compile(QStringLiteral("here"), "surface here(float Ka = 1;) { Ci = Ka; }\n", output)));
    // The name alone is looked up with an empty search path: in the working folder, also after
    // a query that set a search path of its own.
    QDir::setCurrent(folder);
    struct Case
    {
        QString path;
        QString searchPath;
        QString name;
        bool found;
    };
    // The path is split at its last slash and loses its .sdl endings, even two of them:
    // "here.sdl.sdl" becomes "here". A slash at the very start does not split, so "/here.sdl"
    // keeps the name "/here" with an empty search path and is not found.
    const Case cases[] = {
        {folder + QStringLiteral("/here.sdl"), folder, QStringLiteral("here"), true},
        {QStringLiteral("here.sdl"), QString(), QStringLiteral("here"), true},
        {QStringLiteral("here.sdl.sdl"), QString(), QStringLiteral("here"), true},
        {QStringLiteral("/here.sdl"), QString(), QStringLiteral("/here"), false},
        {folder + QStringLiteral("/missing.sdl"), folder, QStringLiteral("missing"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        KySloWatch::clear();
        std::unique_ptr<KyShaderDescription> description(renderer->getShaderInfo(c.path));
        EXPECT_EQ(description != nullptr, c.found);
        const QStringList calls = KySloWatch::calls();
        ASSERT_GE(calls.size(), 4);
        EXPECT_EQ(calls.at(0), (QStringLiteral("SetPath ") + c.searchPath));
        EXPECT_EQ(calls.at(1), QStringLiteral("SetShader ") + c.name);
        EXPECT_EQ(calls.last(), QStringLiteral("EndShader"));
        // The shader is closed exactly once, also when it was not found.
        EXPECT_EQ(calls.count(QStringLiteral("EndShader")), 1);
    }
}

TEST_F(KyDelightProcessTest, EachKindOfShaderIsDescribedAndATransformationIsNot)
{
    struct Case
    {
        const char* kind;
        int type; // -1: no description
    };
    const Case cases[] = {{"surface", KyShaderDescription::SurfaceShader},
                          {"light", KyShaderDescription::LightShader},
                          {"displacement", KyShaderDescription::DisplacementShader},
                          {"volume", KyShaderDescription::VolumeShader},
                          {"imager", KyShaderDescription::ImageShader},
                          {"transformation", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The prefix keeps the shader's name from being one of the language's own words, such as
        // "surface" or "light".
        const QString name = QStringLiteral("k_") + QLatin1String(c.kind);
        QString output;
        const QString sdl = compile(name, QByteArray(c.kind) + ' ' + name.toUtf8() + "(float a = 2;) { }\n", output);
        ASSERT_TRUE(QFile::exists(sdl)) << output.toStdString();
        KySloWatch::clear();
        std::unique_ptr<KyShaderDescription> description(renderer->getShaderInfo(sdl));
        if (c.type < 0) {
            EXPECT_EQ(description, nullptr);
        } else {
            ASSERT_NE(description, nullptr);
            EXPECT_EQ(int(description->getType()), c.type);
            EXPECT_EQ(description->getNumParameters(), 1);
        }
        // The case without a description has to close the shader too, and not only the ones that
        // succeed.
        EXPECT_EQ(KySloWatch::calls().value(KySloWatch::calls().size() - 1), QStringLiteral("EndShader"));
        EXPECT_EQ(KySloWatch::calls().count(QStringLiteral("EndShader")), 1);
    }
}

TEST_F(KyDelightProcessTest, EveryKindOfArgumentKeepsItsDefault)
{
    QString output;
    const QString sdl = compile(QStringLiteral("kinds"),
                                "surface kinds(point p = point(1, 2, 3); vector v = vector(4, 5, 6);"
                                " normal n = normal(0, 0, 1); matrix m = 2; float f[2] = {7, 8}; string s = \"x\";)"
                                " { Ci = 1; }\n",
                                output);
    ASSERT_TRUE(QFile::exists(sdl)) << output.toStdString();
    std::unique_ptr<KyShaderDescription> description(renderer->getShaderInfo(sdl));
    ASSERT_NE(description, nullptr);
    ASSERT_EQ(description->getNumParameters(), 6);
    struct Expected
    {
        const char* name;
        KyShaderParameter::KyShaderParamType type;
        std::vector<float> floats;
    };
    // A matrix set from the single number 2 has it along the diagonal and 0 elsewhere. The array f
    // is described by its element type, and only its first value, 7, is listed for comparison.
    const Expected expected[] = {
        {"p", KyShaderParameter::PointType, {1, 2, 3}},
        {"v", KyShaderParameter::VectorType, {4, 5, 6}},
        {"n", KyShaderParameter::NormalType, {0, 0, 1}},
        {"m", KyShaderParameter::MatrixType, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2}},
        {"f", KyShaderParameter::ScalarType, {7}},
        {"s", KyShaderParameter::StringType, {}},
    };
    for (int i = 0; i < 6; ++i) {
        const KyShaderParameter* parameter = description->getParameter(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(parameter->objectName(), QLatin1String(expected[i].name));
        EXPECT_EQ(parameter->getType(), expected[i].type);
        // Runs over the listed values only, so for the string, which lists none, nothing is
        // compared here and its text is checked after the loop.
        for (size_t k = 0; k < expected[i].floats.size(); ++k)
            EXPECT_FLOAT_EQ(parameter->getFloats()[k], expected[i].floats[k]) << k;
    }
    EXPECT_STREQ(description->getParameter(5)->getString(), "x");
}
