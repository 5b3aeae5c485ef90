// The passes of a render while the application runs: the main pass read back as RIB in its order,
// the shadow pass and its maps, cancelling, the progress of each pass, and collecting a RIB's
// dependencies with the kit's own tool.
#include "kydelightoptions.h"
#include "kydelightplugintest.h"
#include "kydelightrenderer.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kybackdrop.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "properties/kyenumproperty.h"
#include "render/kyimagerenderhandler.h"
#include "render/kyrenderdata.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"
#include "render/kytexture.h"

#include "kyapptestcore.h"
#include "kytesthome.h"
#include "ribtokenizer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The renderer with the options and displays it declares written down.
class KyPassRenderer : public KyDelightRenderer
{
public:
    // "<name> <first token>" of every option, in order.
    QStringList options;
    // "<name> <type> <mode>" of every display, in order.
    QStringList displays;

protected:
    void KiOptionV(char* name, int n, char** tokens, char** values) override
    {
        // With n at 0 there is no token to read, and the entry is the name followed by a space.
        options.append(QStringLiteral("%1 %2").arg(QLatin1String(name), n > 0 ? QLatin1String(tokens[0]) : QLatin1String("")));
        KyDelightRenderer::KiOptionV(name, n, tokens, values);
    }
    void KiDisplayV(char* name, char* type, char* mode, int n, char** tokens, char** values) override
    {
        // Name and type can be file paths, so they are read in the local 8-bit encoding.
        displays.append(QStringLiteral("%1 %2 %3").arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(type),
                                                         QLatin1String(mode)));
        // The call is passed on after it is written down, so the render runs as it would without
        // the recording.
        KyDelightRenderer::KiDisplayV(name, type, mode, n, tokens, values);
    }
};

// What a light was told when the main pass created it.
struct KyCreated
{
    QString light;
    QString shadowMap;
    // The map already held a deep shadow map of the kit's.
    bool mapWritten = false;
    // Whether the render engine said it was rendering at the moment the light was created.
    bool rendering = false;
};

// A distant light that writes down its creation and its shadow pass; it may cancel the render at
// either, as a user would at that moment.
class KyWatchedLight : public KyDistantLight
{
public:
    // ShadowPass cancels within setShadowTransform() and Creation within create(), which puts the
    // request before or after the shadow maps are made.
    enum CancelAt { Never, ShadowPass, Creation };

    KyWatchedLight(const char* name, bool on, KyLight::ShadowType shadow, QList<KyCreated>* created,
                   QStringList* shadowPasses)
        : m_created(created), m_shadowPasses(shadowPasses)
    {
        setName(name);
        getIlluminationControl()->setValue(on ? KyDistantLight::On : KyDistantLight::Off);
        getShadowTypeControl()->setValue(shadow);
    }
    void create(const KyRenderSettings& settings, const QString& shadowMap) const override
    {
        // Looked at before the light is created, since the map has to be complete by the time the
        // main pass names it. An empty name cannot be opened, so a light without a map gets false.
        QFile map(shadowMap);
        const bool written = map.open(QIODevice::ReadOnly) && map.read(4) == "RKSH";
        m_created->append({getName(), shadowMap, written, settings.renderEngine()->isRendering()});
        // The cancel is requested before the base class is called and the light is still created,
        // so the renderer has to notice the request by itself further on.
        if (cancelAt == Creation)
            kyApp->cancelProgress();
        KyDistantLight::create(settings, shadowMap);
    }
    void setShadowTransform(const KyRenderSettings& settings, const KyCamera* camera) const override
    {
        m_shadowPasses->append(getName());
        // As in create(), the work goes on after the request: the transform is still set, and it
        // is left to the pass to stop.
        if (cancelAt == ShadowPass)
            kyApp->cancelProgress();
        KyDistantLight::setShadowTransform(settings, camera);
    }
    CancelAt cancelAt = Never;

private:
    // Both lists belong to the fixture and have to outlive the light. They are held by pointer so
    // that the const methods can append to them.
    QList<KyCreated>* m_created;
    QStringList* m_shadowPasses;
};

// Tests put their work in a body given to run(), which starts the application and sets up the
// renderer, camera and options that render() uses. The renderer and camera are locals of run(), so
// both pointers go back to null when the body is done.
class KyDelightPassTest : public ::testing::Test
{
protected:
    // The home has to be in place before run() starts the application in it.
    void SetUp() override { KyDelightPluginTest::installHome(); }
    // An answer left in the queue would be taken by a dialog of a later test.
    void TearDown() override { KyMessageService::clearAnswers(); }

    // Runs body while the application runs, with a renderer, a camera and the render options.
    void run(const std::function<void()>& body)
    {
        ASSERT_TRUE(core.run([&]() {
            kyDelightOptions->load();
            KyPassRenderer passRenderer;
            // Reports 2 to the power of 40 bytes, or 1 TiB, as free for whatever folder is asked
            // about, so the result does not depend on the disk of the machine.
            passRenderer.setDiskSpaceQuery([](const QString&) { return quint64(1) << 40; });
            KyBasicCamera basicCamera;
            renderer = &passRenderer;
            camera = &basicCamera;
            options = kyApp->getRenderMgr()->getRenderOptions();
            // The renderer is the context object, so the connection ends with it when the run is
            // over.
            QObject::connect(kyApp, &KyApp::progressStarting, &passRenderer,
                             [this](int total) { progressTotals.append(total); });
            body();
            // A failed ASSERT in the body returns from the body alone, so this still runs and the
            // lights are deleted while the application, renderer and camera exist.
            qDeleteAll(lights);
            lights.clear();
            renderer = nullptr;
            camera = nullptr;
        }));
    }

    // The parameter hides the member of the same name: without that argument the scene is rendered
    // with no lights, even after makeLights().
    bool render(KyRenderHandler& handler, QList<KyLight*> lights = {}, QList<KyNode*> nodes = {})
    {
        return renderer->customRender(&handler, camera, lights, nodes, *options);
    }

    // The three lights of a frame: one on without shadows, one on with a deep shadow map, one off
    // that asks for a map. They live until the run ends.
    void makeLights(const char* shadowLight = "key")
    {
        // Tests count on this order: index 1 is the light with the map and index 2 the one that is
        // off. The names and the entries in created follow it.
        lights = {new KyWatchedLight("fill", true, KyLight::None, &created, &shadowPasses),
                  new KyWatchedLight(shadowLight, true, KyLight::DeepShadowMap, &created, &shadowPasses),
                  new KyWatchedLight("rim", false, KyLight::DeepShadowMap, &created, &shadowPasses)};
    }

    static QString out(const QString& name) { return KyTestHome::path() + QLatin1Char('/') + name; }
    static QString temp() { return kyApp->getTempPath(); }
    // The shadow maps left in the temporary folder.
    static QStringList mapsLeft() { return QDir(temp()).entryList({QStringLiteral("*.shd")}, QDir::Files); }

    static std::vector<RibRequest> readRib(const QString& file)
    {
        std::vector<RibRequest> requests;
        std::string error;
        // A RIB that cannot be read marks the test as failed but does not stop it, so callers
        // still get a list, possibly a short one.
        EXPECT_TRUE(tokenizeRib(KyTestHome::readFile(file).toStdString(), requests, error)) << error;
        return requests;
    }
    // The first argument of each request called name.
    static QStringList firstArguments(const std::vector<RibRequest>& rib, const char* name)
    {
        QStringList found;
        for (const RibRequest& r : rib)
            if (r.name == name && !r.args.empty())
                found.append(QString::fromStdString(r.args.front().text));
        return found;
    }

    void setRib(const QString& file, bool keepShadows = false, bool collect = false)
    {
        // All four options are set on each call, so nothing carries over from an earlier case.
        // Keeping shadows defaults to off here, unlike in the options themselves.
        kyDelightOptions->setRenderToRIB(true);
        kyDelightOptions->setRIBFilename(file);
        kyDelightOptions->setRIBKeepShadows(keepShadows);
        kyDelightOptions->setRIBCollectAll(collect);
    }

    KyAppTestCore core;
    KyPassRenderer* renderer = nullptr;
    KyBasicCamera* camera = nullptr;
    KyRenderOptions* options = nullptr;
    QList<int> progressTotals;
    QList<KyCreated> created;
    // The lights whose shadow pass ran, in order.
    QStringList shadowPasses;
    // run() deletes what is still listed here, so a test that deletes its lights earlier has to
    // clear the list too.
    QList<KyLight*> lights;
};

// The request of a RIB line as the main pass orders them; the camera's requests and the
// attribute blocks of the lights are not part of that order.
QString kyRibStep(const RibRequest& r)
{
    if (r.name == "Option" && r.args.size() >= 2) {
        // The token may carry its type in front. Only the last word is kept, so "string
        // bucketorder" under "render" becomes "Option render bucketorder".
        const QString token = QString::fromStdString(r.args[1].text);
        return QStringLiteral("Option %1 %2").arg(QString::fromStdString(r.args[0].text), token.section(QLatin1Char(' '), -1));
    }
    static const QStringList steps = {"ErrorHandler", "PixelFilter", "Exposure", "ShadingRate", "PixelSamples",
                                      "Sides",        "Imager",      "Display",  "Projection",  "CropWindow",
                                      "WorldBegin",   "LightSource", "WorldEnd"};
    const QString name = QString::fromStdString(r.name);
    // An empty string tells the caller to skip the request.
    return steps.contains(name) ? name : QString();
}

} // namespace

TEST_F(KyDelightPassTest, TheMainPassDescribesTheFrameInItsOrder)
{
    run([this] {
        const QString rib = out(QStringLiteral("order.rib"));
        setRib(rib);
        options->setProperty("pixelFilter", 2);
        KyImageRenderHandler handler(QSize(200, 100), 0, out(QStringLiteral("order.png")));
        handler.setUseCropWindow(true);
        // The corners of a QRect are both inside it, so this is 100 by 50 pixels, a quarter of the
        // 200 by 100 frame. A true part of the frame makes the crop visible in the RIB.
        handler.setCropWindow(QRect(QPoint(0, 0), QPoint(99, 49)));
        ASSERT_TRUE(render(handler));
        QStringList order;
        for (const RibRequest& r : readRib(rib))
            if (const QString step = kyRibStep(r); !step.isEmpty())
                order.append(step);
        // No light in the scene: the camera's headlight is the one light source.
        EXPECT_EQ(order, (QStringList{"ErrorHandler", "Option render bucketorder", "Option limits bucketsize",
                                      "Option trace maxdepth", "PixelFilter", "Exposure", "ShadingRate",
                                      "PixelSamples", "Sides", "Imager", "Display", "Projection", "CropWindow",
                                      "WorldBegin", "LightSource", "WorldEnd"}));
        // A file has no use for the stopper: the kit is never told of one.
        EXPECT_EQ(renderer->options,
                  (QStringList{"render bucketorder", "limits bucketsize", "trace maxdepth"}));
        EXPECT_EQ(renderer->displays, QStringList{"render.tiff file rgba"});

        // The filter as the options choose it, with their widths, and the sides.
        const struct
        {
            // The numbers are values of the pixelFilter property and the names what the RIB must
            // say for them. Double-sided gives "2" sides and single-sided "1", and the two
            // alternate so that a value left from the round before would show.
            int filter;
            bool doubleSided;
            const char* name;
            const char* sides;
        } filters[] = {{0, true, "box", "2"},          {1, false, "triangle", "1"}, {2, true, "catmull-rom", "2"},
                       {3, false, "gaussian", "1"},    {7, true, "sinc", "2"}};
        // Set once for the whole loop: the widths have to reach the RIB unchanged whichever filter
        // is chosen.
        options->setXFilterWidth(3.0);
        options->setYFilterWidth(1.5);
        for (const auto& f : filters) {
            options->setProperty("pixelFilter", f.filter);
            options->setDoubleSided(f.doubleSided);
            KyImageRenderHandler frame(QSize(20, 10), 0, out(QStringLiteral("filter.png")));
            ASSERT_TRUE(render(frame));
            // Each render writes to the same path, so the file has to be read again in every
            // round.
            const std::vector<RibRequest> requests = readRib(rib);
            for (const RibRequest& r : requests) {
                if (r.name == "PixelFilter") {
                    ASSERT_EQ(r.args.size(), 3u) << f.name;
                    EXPECT_EQ(r.args[0].text, f.name);
                    EXPECT_FLOAT_EQ(r.args[1].asFloat(), 3.0f) << f.name;
                    EXPECT_FLOAT_EQ(r.args[2].asFloat(), 1.5f) << f.name;
                }
                if (r.name == "Sides") {
                    ASSERT_EQ(r.args.size(), 1u);
                    EXPECT_EQ(r.args[0].text, f.sides) << f.name;
                }
            }
            // The checks above run only when the request is found. These counts catch a missing
            // one, and also a second one, as would appear if the frame were appended to the old
            // file.
            EXPECT_EQ(firstArguments(requests, "PixelFilter").size(), 1) << f.name;
            EXPECT_EQ(firstArguments(requests, "Sides").size(), 1) << f.name;
        }

        // With RIB on but no file named, the frame goes to the bitmap driver, and the kit gets the
        // stopper after the bucket size.
        renderer->options.clear();
        renderer->displays.clear();
        kyDelightOptions->setRIBFilename(QString());
        // The file from the loop has to go first, or the check at the end could not tell that this
        // render wrote no RIB.
        QFile::remove(rib);
        KyImageRenderHandler image(QSize(20, 10), 0, out(QStringLiteral("image.png")));
        ASSERT_TRUE(render(image));
        EXPECT_EQ(renderer->options, (QStringList{"render bucketorder", "limits bucketsize",
                                                  "render stopper_function", "trace maxdepth"}));
        EXPECT_EQ(renderer->displays,
                  QStringList{"KAV Studio " + KyTestHome::path() + "/displays/bitmap.dpy rgba"});
        EXPECT_TRUE(QFile::exists(out(QStringLiteral("image.png"))));
        EXPECT_FALSE(QFile::exists(rib));
    });
}

TEST_F(KyDelightPassTest, TheBackgroundIsTheBackdropsImagerOnceItHasATexture)
{
    run([this] {
        const QString rib = out(QStringLiteral("back.rib"));
        setRib(rib);
        KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("back.png")));
        // Chosen to give round fractions of 255: 51 is 0.2, 102 is 0.4 and 255 is 1.0, the three
        // numbers expected in the shader's colour below.
        handler.setBackColor(QColor(51, 102, 255));
        ASSERT_TRUE(render(handler));
        std::vector<RibRequest> requests = readRib(rib);
        EXPECT_EQ(firstArguments(requests, "Imager"), QStringList{KyTestHome::path() + "/shaders/background.sdl"});
        for (const RibRequest& r : requests)
            if (r.name == "Imager") {
                // The shader, the declared token and its value, which is an array of three
                // numbers.
                ASSERT_EQ(r.args.size(), 3u);
                EXPECT_EQ(r.args[1].text, "color bgcolor");
                ASSERT_EQ(r.args[2].elements.size(), 3u);
                EXPECT_FLOAT_EQ(r.args[2].elements[0].asFloat(), 0.2f);
                EXPECT_FLOAT_EQ(r.args[2].elements[1].asFloat(), 0.4f);
                EXPECT_FLOAT_EQ(r.args[2].elements[2].asFloat(), 1.0f);
            }

        const QString picture = out(QStringLiteral("backdrop.png"));
        QImage backImage(8, 8, QImage::Format_RGB32);
        backImage.fill(QColor(60, 60, 60));
        ASSERT_TRUE(backImage.save(picture));
        kyScene->getBackdrop()->setTexture(new KyTexture(picture));
        // The same handler with its back color is used again, so the other shader is due to the
        // texture alone.
        ASSERT_TRUE(render(handler));
        requests = readRib(rib);
        EXPECT_EQ(firstArguments(requests, "Imager"), QStringList{KyTestHome::path() + "/shaders/backdrop.sdl"});
        // Leaves the scene's backdrop without a texture again.
        kyScene->getBackdrop()->setTexture(nullptr);
    });
}

TEST_F(KyDelightPassTest, ASceneWithoutLightsIsLitByTheHeadlightWithoutAShadowMap)
{
    run([this] {
        const QString rib = out(QStringLiteral("head.rib"));
        setRib(rib);
        // Asked for a shadow, the headlight shows the name it was created with: with none it traces.
        camera->getHeadlight()->getShadowTypeControl()->setValue(KyLight::DeepShadowMap);
        KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("head.png")));
        ASSERT_TRUE(render(handler));
        const std::vector<RibRequest> requests = readRib(rib);
        EXPECT_EQ(firstArguments(requests, "LightSource"),
                  QStringList{KyTestHome::path() + "/shaders/shadowdistantlight.sdl"});
        for (const RibRequest& r : requests)
            for (size_t i = 0; r.name == "LightSource" && i + 1 < r.args.size(); ++i)
                if (r.args[i].text == "string shadowmap") {
                    const RibValue& v = r.args[i + 1];
                    // The value can be read back as an array of one string or as a bare string,
                    // and both forms are accepted.
                    EXPECT_EQ(v.kind == RibValue::Array ? v.elements.at(0).text : v.text, "raytrace");
                }
        EXPECT_TRUE(mapsLeft().isEmpty());
    });
}

TEST_F(KyDelightPassTest, EachPassCountsItsOwnProgress)
{
    run([this] {
        makeLights();
        const struct
        {
            bool crop;
            QList<int> totals;
        } cases[] = {{false, {1024 * 1024, 200 * 100}}, {true, {1024 * 1024, 110 * 50}}};
        // The shadow pass announces 1024 * 1024 whatever the frame's size or crop. The main pass
        // counts pixels: 200 * 100 = 20000 for the whole frame. The crop runs from -10 to 99,
        // which is 110 columns, and from 0 to 49, which is 50 rows, giving 5500; the ten columns
        // left of the frame count too.
        for (const auto& c : cases) {
            KyImageRenderHandler handler(QSize(200, 100), 0, out(QStringLiteral("progress.png")));
            handler.setUseCropWindow(c.crop);
            handler.setCropWindow(QRect(QPoint(-10, 0), QPoint(99, 49)));
            progressTotals.clear();
            // The log keeps growing over the renders, so the lines of this one are those from here
            // on.
            const qsizetype from = KyDelightPluginTest::logLines().size();
            ASSERT_TRUE(render(handler, lights));
            EXPECT_EQ(progressTotals, c.totals) << c.crop;
            const QStringList lines = KyDelightPluginTest::logLines().mid(from);
            const qsizetype shadow = KyAppTest::findLine(lines, QStringLiteral("Creating shadow map for \"key\""));
            const qsizetype rendering = KyAppTest::findLine(lines, QStringLiteral("Rendering..."));
            EXPECT_GE(shadow, 0);
            // The map has to be finished before the frame begins, as the light names it when the
            // main pass creates it.
            EXPECT_GT(rendering, shadow);
            EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("Finished Rendering"), rendering), rendering);
        }
    });
}

TEST_F(KyDelightPassTest, OnlyALightThatIsOnWithADeepShadowGetsAMapMadeThroughTheShadowDriver)
{
    run([this] {
        makeLights();
        KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("shadow.png")));
        ASSERT_TRUE(render(handler, lights));
        ASSERT_EQ(created.size(), 3);
        // The expected path is the temporary folder, a "d" with digits, then the light's name. The
        // folder is escaped because it may hold characters with a meaning in a pattern, and the
        // anchoring rejects a longer path.
        const QRegularExpression mapName(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(temp()) + QStringLiteral("/d\\d+_key\\.shd")));
        EXPECT_EQ(created[0].light, "fill");
        EXPECT_EQ(created[0].shadowMap, QString());
        EXPECT_EQ(created[1].light, "key");
        EXPECT_TRUE(mapName.match(created[1].shadowMap).hasMatch()) << created[1].shadowMap.toStdString();
        EXPECT_TRUE(created[1].mapWritten);
        // The light that is off is still created in the main pass, but its wish for a map is not
        // met.
        EXPECT_EQ(created[2].light, "rim");
        EXPECT_EQ(created[2].shadowMap, QString());
        for (const KyCreated& c : created)
            EXPECT_TRUE(c.rendering);
        // The map went to the kit's deep-shadow driver, the pass's progress to the bitmap driver,
        // and the frame to the bitmap driver; the map is gone once the frame is done.
        const QString displays = KyTestHome::path() + QStringLiteral("/displays/");
        EXPECT_EQ(renderer->displays,
                  (QStringList{created[1].shadowMap + " " + displays + "dsm.dpy rgba",
                               "+KAV Studio " + displays + "bitmap.dpy rgba", "KAV Studio " + displays + "bitmap.dpy rgba"}));
        // The main pass begins its options with the bucket order, so a stopper in first place was
        // set by the shadow pass that runs before it.
        EXPECT_EQ(renderer->options.first(), "render stopper_function");
        EXPECT_FALSE(QFile::exists(created[1].shadowMap));
        EXPECT_TRUE(mapsLeft().isEmpty());

        // The shadow pass alone gives one entry a light.
        QStringList maps;
        QList<KyNode*> nodes;
        renderer->renderShadowMaps(&handler, camera, lights, nodes, maps, *options);
        // Lights without a map get an empty entry, so that an index in maps belongs to the same
        // index in lights.
        ASSERT_EQ(maps.size(), 3);
        EXPECT_TRUE(maps[0].isEmpty());
        EXPECT_TRUE(mapName.match(maps[1]).hasMatch()) << maps[1].toStdString();
        EXPECT_TRUE(QFile::exists(maps[1]));
        EXPECT_TRUE(maps[2].isEmpty());
        // Called by itself, the shadow pass leaves its map on the disk, so the test has to delete
        // it.
        QFile::remove(maps[1]);
    });
}

TEST_F(KyDelightPassTest, AShadowMapOfALightWithAPathForANameStaysInTheTemporaryFolder)
{
    run([this] {
        // A slash, a line feed and a NUL are written as their code in braces: {2F}, {0A} and {00}.
        // Dots stay as they are, since without a slash they cannot lead to a parent folder. "../x"
        // therefore ends in "_..{2F}x.shd", which is one file name.
        const struct
        {
            QString name;
            QString fileEnd;
        } cases[] = {
            {QStringLiteral("../../x/evil"), QStringLiteral("_..{2F}..{2F}x{2F}evil.shd")},
            {QStringLiteral("../x"), QStringLiteral("_..{2F}x.shd")},
            {QStringLiteral("/abs"), QStringLiteral("_{2F}abs.shd")},
            {QStringLiteral("a/../../x"), QStringLiteral("_a{2F}..{2F}..{2F}x.shd")},
            {QStringLiteral("line\nfeed"), QStringLiteral("_line{0A}feed.shd")},
            {QStringLiteral("nul") + QChar(0) + QStringLiteral("/../../x"), QStringLiteral("_nul{00}{2F}..{2F}..{2F}x.shd")},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.fileEnd.toStdString());
            created.clear();
            makeLights();
            // Scripts set the name as the object name, a NUL and all.
            lights[1]->setObjectName(c.name);
            KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("evil.png")));
            ASSERT_TRUE(render(handler, lights));
            ASSERT_EQ(created.size(), 3);
            const QFileInfo map(created[1].shadowMap);
            EXPECT_TRUE(created[1].mapWritten);
            // Both sides are made canonical, because the temporary folder may be reached through a
            // symbolic link.
            EXPECT_EQ(QFileInfo(map.absolutePath()).canonicalFilePath(), QFileInfo(temp()).canonicalFilePath());
            EXPECT_TRUE(map.fileName().endsWith(c.fileEnd)) << map.fileName().toStdString();
            // These are places outside the temporary folder that such names could lead to if their
            // slashes counted as separators.
            EXPECT_FALSE(QFileInfo::exists(KyTestHome::path() + QStringLiteral("/x")));
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(temp()).absolutePath() + QStringLiteral("/x.shd")));
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs.shd")));
            EXPECT_TRUE(mapsLeft().isEmpty());
            // Each round makes its own lights, so the old ones are deleted here; clearing the list
            // keeps run() from deleting them a second time.
            qDeleteAll(lights);
            lights.clear();
        }
    });
}

TEST_F(KyDelightPassTest, MapsAreKeptOnlyWhenWritingRibAndKeepingShadows)
{
    run([this] {
        makeLights();
        const QString rib = out(QStringLiteral("keep.rib"));
        const struct
        {
            bool toRib;
            bool keep;
        } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
        for (const auto& c : cases) {
            setRib(rib, c.keep);
            // Comes after setRib(), which switches RIB output on, so that the case's own choice
            // holds.
            kyDelightOptions->setRenderToRIB(c.toRib);
            created.clear();
            KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("keep.png")));
            ASSERT_TRUE(render(handler, lights));
            ASSERT_EQ(created.size(), 3);
            // Of the four combinations only the last leaves the map. Asking to keep it has no
            // effect when the frame is not written as RIB.
            EXPECT_EQ(QFile::exists(created[1].shadowMap), c.toRib && c.keep) << c.toRib << c.keep;
            if (c.toRib) {
                // The RIB names the map the shadow pass made.
                bool named = false;
                // Looks through every argument of every request, since the map's name is the value
                // of a light's parameter and may be wrapped in an array.
                for (const RibRequest& r : readRib(rib))
                    for (const RibValue& v : r.args)
                        named = named || QString::fromStdString(v.kind == RibValue::Array && !v.elements.empty()
                                                                    ? v.elements[0].text
                                                                    : v.text) == created[1].shadowMap;
                EXPECT_TRUE(named) << c.keep;
            }
            // Removes the map that the last case keeps; in the other cases there is nothing left
            // to remove.
            QFile::remove(created[1].shadowMap);
        }
    });
}

// Cancels at three moments and checks that the render reports it, starts no further frame and puts
// back the time, the cursor and the temporary folder. Each case then renders once more without a
// cancel, to show that nothing of it stays behind in the renderer or the kit.
TEST_F(KyDelightPassTest, ACancelEndsTheFramesAndStillDeletesTheMaps)
{
    run([this] {
        // With a step of 160, the start at 320 agrees with the first frame being logged as number
        // 2. Frame 3 would be the next, and it must not begin.
        kyScene->setTimeStep(160);
        makeLights();
        // The rim light is on here: a cancel in the first shadow pass leaves its map unmade.
        static_cast<KyDistantLight*>(lights[2])->getIlluminationControl()->setValue(KyDistantLight::On);
        KyNode node;
        const struct
        {
            const char* when;
            KyWatchedLight::CancelAt at;
            QList<KyNode*> nodes;
            QStringList shadowPasses;
            int created;
            // Bounds for the pieces of picture the handler receives. The 256 by 256 frame in
            // buckets of the default size 16 has 16 * 16 = 256 of them, so at most 255 means that
            // the frame was cut short. Where no rendering takes place, both bounds are 0.
            int minBuckets;
            int maxBuckets;
        } cases[] = {
            // Seen by the shadow pass's buckets: the next light is not shadowed, no main pass.
            {"in the first shadow pass", KyWatchedLight::ShadowPass, {}, {"key"}, 0, 0, 0},
            // Seen before the first node: the kit closes the frame without rendering it.
            {"before the nodes", KyWatchedLight::Creation, {&node}, {"key", "rim"}, 3, 0, 0},
            // Seen by the first bucket on the render thread: the kit stops within the frame.
            {"during the render thread", KyWatchedLight::Creation, {}, {"key", "rim"}, 3, 1, 255},
        };
        for (const auto& c : cases) {
            // Lies outside the start time of 320, so that the check further down can see the
            // scene's time being put back to 800.
            kyScene->setTime(800);
            created.clear();
            shadowPasses.clear();
            static_cast<KyWatchedLight*>(lights[1])->cancelAt = c.at;
            bool busyDuring = false;
            bool renderingAtEnd = true;
            int finished = 0;
            // Made anew in each round, so that the connections end before the locals their lambdas
            // write to are gone.
            QObject context;
            QObject::connect(renderer, &KyRenderer::aboutToRender, &context, [&] {
                busyDuring = QGuiApplication::overrideCursor() &&
                             QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor && renderer->isRendering();
            });
            QObject::connect(renderer, &KyRenderer::renderFinished, &context, [&] {
                // The renderer must no longer call itself rendering when it announces the end, so
                // that a listener could start the next render.
                renderingAtEnd = renderer->isRendering();
                ++finished;
            });
            // May be null when no cursor is set. The same pointer is expected afterwards, which
            // shows that the busy cursor was taken off again.
            const QCursor* before = QGuiApplication::overrideCursor();
            int buckets = 0;
            struct Handler : KyImageRenderHandler
            {
                using KyImageRenderHandler::KyImageRenderHandler;
                // The inherited constructors cannot set this, so it has to be assigned before
                // rendering; passData() uses it without a check.
                int* count = nullptr;
                void passData(const KyRenderData& data) override
                {
                    ++*count;
                    KyImageRenderHandler::passData(data);
                }
            } handler(QSize(256, 256), 320, 3, out(QStringLiteral("cancel.png")), false);
            handler.count = &buckets;
            // Marks the start of this round's log lines, so that messages of earlier cases do not
            // count.
            const qsizetype from = KyDelightPluginTest::logLines().size();

            EXPECT_FALSE(render(handler, lights, c.nodes)) << c.when;
            const QStringList lines = KyDelightPluginTest::logLines().mid(from);
            EXPECT_TRUE(lines.contains(QStringLiteral("Render Cancelled"))) << c.when;
            EXPECT_FALSE(lines.contains(QStringLiteral("Finished Rendering"))) << c.when;
            EXPECT_TRUE(lines.contains(QStringLiteral("Rendering frame 2"))) << c.when;
            EXPECT_FALSE(lines.contains(QStringLiteral("Rendering frame 3"))) << c.when;
            EXPECT_EQ(shadowPasses, c.shadowPasses) << c.when;
            // A cancel while the second light is being created does not keep the third from being
            // created, hence 3. It is an ASSERT because the check of created[1] below depends on
            // the number.
            ASSERT_EQ(created.size(), c.created) << c.when;
            EXPECT_GE(buckets, c.minBuckets) << c.when;
            EXPECT_LE(buckets, c.maxBuckets) << c.when;
            // In the first case no light was created, so there is no entry to look at.
            if (c.created)
                EXPECT_TRUE(created[1].mapWritten) << c.when;
            EXPECT_TRUE(mapsLeft().isEmpty()) << c.when;
            EXPECT_EQ(kyScene->getTime(), 800) << c.when;
            EXPECT_TRUE(busyDuring) << c.when;
            EXPECT_FALSE(renderingAtEnd) << c.when;
            // Has to be checked before the second render below, which sends the signal again while
            // the connection still exists.
            EXPECT_EQ(finished, 1) << c.when;
            EXPECT_FALSE(renderer->isRendering()) << c.when;
            EXPECT_EQ(QGuiApplication::overrideCursor(), before) << c.when;

            // The next render finds the kit ready.
            static_cast<KyWatchedLight*>(lights[1])->cancelAt = KyWatchedLight::Never;
            KyImageRenderHandler again(QSize(20, 10), 0, out(QStringLiteral("again.png")));
            EXPECT_TRUE(render(again, lights, c.nodes)) << c.when;
            EXPECT_TRUE(KyDelightPluginTest::logLines().mid(from).contains(QStringLiteral("Finished Rendering")))
                << c.when;
            EXPECT_TRUE(mapsLeft().isEmpty()) << c.when;
        }
    });
}

namespace {

// Puts a wrapper in place of the kit's ribdepends that writes its working folder and arguments,
// one a line, to record, and then runs the kit's tool with them.
void kyWatchRibdepends(const QString& record)
{
    const QString bin = KyTestHome::path() + QStringLiteral("/bin");
    const QString tool = bin + QStringLiteral("/ribdepends");
    // A failed ASSERT leaves this function but not its caller; the test is then marked as failed
    // and goes on.
    ASSERT_TRUE(QFile::rename(tool, bin + QStringLiteral("/ribdepends.kit")));
    // The paths stand in single quotes, so they must not contain one. "$@" keeps an argument with
    // spaces in one piece. Each run overwrites the record, and exec gives the caller the exit
    // status of the kit's tool.
    ASSERT_TRUE(KyTestHome::writeFile(tool, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                                                QFile::encodeName(record) + "'\nexec '" + QFile::encodeName(bin) +
                                                "/ribdepends.kit' \"$@\"\n"));
    // A newly written file is not executable, and the renderer could not start it.
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFile::ExeOwner));
}

// Gives an empty string for a path that does not exist, so two missing paths would compare as
// equal.
QString kyCanonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

TEST_F(KyDelightPassTest, CollectingGathersEveryFileTheRibNamesIntoItsFolder)
{
    run([this] {
        const QString record = out(QStringLiteral("ribdepends.txt"));
        kyWatchRibdepends(record);
        const QString job = out(QStringLiteral("job"));
        ASSERT_TRUE(QDir().mkpath(job));
        // Shadows are kept as well, so that the map named in the RIB is still there when its
        // dependencies are gathered.
        setRib(job + QStringLiteral("/scene.rib"), true, true);
        makeLights();
        KyImageRenderHandler handler(QSize(40, 30), 0, out(QStringLiteral("collect.png")));
        // Taken after the set-up, so that only lines written by this render are searched.
        const qsizetype from = KyDelightPluginTest::logLines().size();
        ASSERT_TRUE(render(handler, lights));

        const QStringList lines = KyDelightPluginTest::logLines().mid(from);
        const qsizetype collecting = KyAppTest::findLine(lines, QStringLiteral("Collecting RIB dependencies."));
        EXPECT_GE(collecting, 0);
        EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("Finished collecting RIB dependencies."), collecting),
                  collecting);
        QStringList started = QString::fromLocal8Bit(KyTestHome::readFile(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line for the working folder and four for the arguments. The folder is taken off
        // first, so that the rest can be compared as the argument list.
        ASSERT_EQ(started.size(), 5) << started.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(kyCanonical(started.takeFirst()), kyCanonical(KyTestHome::path() + QStringLiteral("/bin")));
        // The folder for the files is named after the RIB: scene.rib gives scene_collected beside
        // it.
        EXPECT_EQ(started, (QStringList{"-noinit", "-package", job + "/scene_collected", job + "/scene.rib"}));

        // The collected RIB names its files by their names in the folder, and each is there.
        const QString package = job + QStringLiteral("/scene_collected");
        QStringList named;
        for (const std::string& name : ribNamedFiles(readRib(package + QStringLiteral("/scene.rib"))))
            named.append(QString::fromStdString(name));
        ASSERT_EQ(created.size(), 3);
        // Covers the sources of named files in this scene: the imager of the background, the light
        // without a shadow, the light with one, and the map made by the shadow pass.
        for (const QString& name : {QStringLiteral("background.sdl"), QStringLiteral("distantlight.sdl"),
                                    QStringLiteral("shadowdistantlight.sdl"), QFileInfo(created[1].shadowMap).fileName()})
            EXPECT_TRUE(named.contains(name)) << name.toStdString() << " in " << named.join(' ').toStdString();
        for (const QString& name : named) {
            // A name with a slash would still point to a place outside the folder, and the
            // collected RIB could not be moved along with its files.
            EXPECT_FALSE(name.contains(QLatin1Char('/'))) << name.toStdString();
            EXPECT_TRUE(QFileInfo(package + QLatin1Char('/') + name).isFile()) << name.toStdString();
        }
        // This is the original in the temporary folder, which the renderer kept; the collected
        // copy stays in the job's folder.
        QFile::remove(created[1].shadowMap);
    });
}

TEST_F(KyDelightPassTest, CollectingWithoutAFolderToCollectInRunsNothing)
{
    run([this] {
        const QString record = out(QStringLiteral("ribdepends.txt"));
        kyWatchRibdepends(record);
        const struct
        {
            const char* folder;
            // Brings the folder into the state that keeps the collection from starting; false
            // means that this could not be arranged, and the test stops.
            std::function<bool(const QString& folder)> prepare;
        } cases[] = {
            // A file of the folder's name is in the way.
            {"blocked", [](const QString& f) { return KyTestHome::writeFile(f + "/scene_collected", "a file"); }},
            // Nothing can be made in the RIB's folder (last: the process keeps that for good).
            {"locked", [](const QString& f) { return KyTestHome::denyWrites(f); }},
        };
        for (const auto& c : cases) {
            // Makes the file's absence at the end of the round proof that the tool was not started
            // in this round.
            QFile::remove(record);
            const QString folder = out(QLatin1String(c.folder));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(c.prepare(folder)) << c.folder;
            setRib(folder + QStringLiteral("/scene.rib"), false, true);
            KyImageRenderHandler handler(QSize(20, 10), 0, out(QStringLiteral("blocked.png")));
            const qsizetype from = KyDelightPluginTest::logLines().size();
            // A collection that cannot start is logged, but the render itself still counts as
            // successful.
            EXPECT_TRUE(render(handler));
            const QStringList lines = KyDelightPluginTest::logLines().mid(from);
            EXPECT_TRUE(lines.contains(QStringLiteral("Failed to make directory for RIB localization."))) << c.folder;
            EXPECT_FALSE(lines.contains(QStringLiteral("Finished collecting RIB dependencies."))) << c.folder;
            // The wrapper writes the record before anything else, so no file means that the tool
            // was never run.
            EXPECT_FALSE(QFile::exists(record)) << c.folder;
        }
    });
}
