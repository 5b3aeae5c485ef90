// Render options: the defaults, what the setters signal, the frame range, the file names that
// only the render manager's options store at once, and the group written for the next start.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"

#include <QtCore/QMetaMethod>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The names of every signal an object emits, in order.
class KySignalLog : public QObject
{
    Q_OBJECT
public:
    // Connects to the signals through the meta-object, so a test need not name them. Q_OBJECT in a
    // .cpp file is why the .moc file is included at the end.
    explicit KySignalLog(QObject* watched)
    {
        const QMetaObject* meta = watched->metaObject();
        // The slot is looked up by its normalized signature; renaming any() without changing this
        // string would leave an invalid method, and no connection would be made.
        const QMetaMethod any = metaObject()->method(metaObject()->indexOfSlot("any()"));
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // Signals inherited from base classes, such as QObject's destroyed and
            // objectNameChanged, are left out.
            if (method.methodType() == QMetaMethod::Signal && method.enclosingMetaObject() == meta)
                connect(watched, method, this, any);
        }
    }

    QStringList seen;

public slots:
    // sender() and senderSignalIndex() are valid only while a slot runs for a signal, so the
    // signature, such as "gainChanged(double)", is taken here and not later.
    void any() { seen << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).methodSignature()); }
};

QString kyStoredName(const char* key)
{
    KyAppSettingsMgr* store = kyApp->getAppSettingsMgr();
    // The pushed path must be popped before returning, or later reads and writes through the
    // shared store would land under RenderOptions.
    store->pushPath(QStringLiteral("RenderOptions"));
    const QString value = store->getStringValue(QLatin1String(key), QStringLiteral("<none>"));
    store->popPath();
    return value;
}

// Every value the table gives when nothing is stored.
void kyExpectDefaults(const KyRenderOptions& o)
{
    EXPECT_EQ(o.rayTraceDepth(), 6);
    EXPECT_TRUE(o.getDoubleSided());
    EXPECT_EQ(o.getGain(), 1.0);
    EXPECT_EQ(o.getGamma(), 1.0);
    EXPECT_EQ(o.getXPixelSamples(), 4);
    EXPECT_EQ(o.getYPixelSamples(), 4);
    EXPECT_EQ(o.getShadowSamples(), 16);
    // 0.2 has no exact binary form, so it is compared at float precision.
    EXPECT_FLOAT_EQ(float(o.getShadingRate()), 0.2f);
    EXPECT_EQ(o.getXFilterWidth(), 6.0);
    EXPECT_EQ(o.getYFilterWidth(), 6.0);
    EXPECT_EQ(o.getImageSize(), QSize(800, 600));
    float w = 0;
    float h = 0;
    o.getAspectRatio(w, h);
    EXPECT_EQ(w, 4.0f);
    EXPECT_EQ(h, 3.0f);
    EXPECT_DOUBLE_EQ(o.getAspect(), 4.0 / 3.0);
    EXPECT_FALSE(o.useMotionBlur());
    EXPECT_EQ(o.getMotionBlurPct(), 100);
    EXPECT_EQ(o.getMotionBlurOffset(), 0.0);
    EXPECT_EQ(o.openGLPasses(), 1);
    EXPECT_FALSE(o.useGLSL());
    EXPECT_EQ(o.getPixelFilter(), KyRenderOptions::SincFilter);
    EXPECT_EQ(o.renderType(), KyRenderOptions::Software);
    EXPECT_EQ(o.getRenderStyle(), KyRenderOptions::Normal);
    EXPECT_EQ(o.getRenderImgToId(), KyRenderOptions::ActiveView);
    EXPECT_EQ(o.getRenderMovToId(), KyRenderOptions::MovieFile);
    EXPECT_TRUE(o.renderViewport());
    EXPECT_TRUE(o.isAspectConstrained());
    EXPECT_TRUE(o.isCurrentFrameRender());
    // -1 is the value before a range has been set; it lies outside any animation range that starts
    // at 0.
    EXPECT_EQ(o.getStartTime(), -1);
    EXPECT_EQ(o.getEndTime(), -1);
    // The name must be null and not merely empty, which isNull() tells apart.
    EXPECT_TRUE(o.getRenderImgFilename().isNull());
}

// googletest makes a new fixture for each test, so each one gets its own core. That core is only
// initialised, not run; the test of the play range needs run() and makes its own.
class KyRenderOptionsFixture : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() skips the test body, so the tests can use options() without
    // checking the core.
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // The pointer is fetched from the core on each call and must not be used after core.destroy().
    KyRenderOptions* options() { return core->getRenderOptions(); }

    KyAppTestCore core;
};

} // namespace

TEST(KyRenderOptions, WithoutAnApplicationTheTableDefaultsHold)
{
    // No core has been made in this test, so constructing the options and reading them must work
    // without an application.
    const KyRenderOptions options;
    kyExpectDefaults(options);
    EXPECT_FALSE(options.storesFilenames());
}

TEST_F(KyRenderOptionsFixture, WithNothingStoredTheTableDefaultsHold)
{
    kyExpectDefaults(*options());
    EXPECT_TRUE(options()->storesFilenames()) << "the render manager's own";
    // Both getters lead to the same object, so a change made through one is seen through the
    // other.
    EXPECT_EQ(core->getRenderOptions(), core->getRenderMgr()->getRenderOptions());
}

TEST_F(KyRenderOptionsFixture, OnlyRealChangesAreSignalled)
{
    KySignalLog log(options());
    // These five calls repeat the defaults, and none of them may emit anything, not even
    // settingsChanged().
    options()->setGain(1.0);
    options()->setImageSize(QSize(800, 600));
    options()->setPixelSamples(4, 4);
    options()->setAspectRatio(4, 3);
    options()->setStartTime(-1);
    EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join(QLatin1Char(',')).toStdString();
    // 640 x 480 has the same 4 : 3 ratio as 800 x 600, and the log shows no aspect signal beside
    // the size. The specific signal comes first, the general one after it.
    options()->setImageSize(QSize(640, 480));
    EXPECT_EQ(log.seen, QStringList({QStringLiteral("imageSizeChanged(QSize)"), QStringLiteral("settingsChanged()")}));
    log.seen.clear();
    // Only x goes from 4 to 2 while y stays at 4, so the joint setter reports x alone and
    // settingsChanged() once.
    options()->setPixelSamples(2, 4);
    EXPECT_EQ(log.seen, QStringList({QStringLiteral("xPixelSamplesChanged(int)"), QStringLiteral("settingsChanged()")}));
    log.seen.clear();
    options()->setGain(1.5);
    EXPECT_EQ(log.seen, QStringList({QStringLiteral("gainChanged(double)"), QStringLiteral("settingsChanged()")}));
}

TEST_F(KyRenderOptionsFixture, AnAspectChangeSignalsBothFormsThenTheSettings)
{
    QStringList seen;
    // The guard is the context of the three connections. It is declared after the list and so
    // destroyed before it, which cuts the connections before the list they write to goes; the
    // options themselves outlive this body.
    QObject guard;
    // aspectChanged has two overloads, so qOverload must pick the one meant. All three lambdas
    // append to one list, which is what shows the order.
    QObject::connect(options(), qOverload<float, float>(&KyRenderOptions::aspectChanged), &guard,
                     [&](float w, float h) { seen << QStringLiteral("aspect %1 : %2").arg(w).arg(h); });
    QObject::connect(options(), qOverload<double>(&KyRenderOptions::aspectChanged), &guard,
                     [&](double a) { seen << QStringLiteral("aspect %1").arg(a, 0, 'f', 4); });
    QObject::connect(options(), &KyRenderOptions::settingsChanged, &guard, [&]() { seen << QStringLiteral("settings"); });
    options()->setAspectRatio(16, 9);
    EXPECT_EQ(seen, QStringList({QStringLiteral("aspect 16 : 9"), QStringLiteral("aspect 1.7778"), QStringLiteral("settings")}));
    EXPECT_DOUBLE_EQ(options()->property("aspect").toDouble(), 16.0 / 9.0);
}

TEST_F(KyRenderOptionsFixture, TheFrameRangeStaysInsideTheAnimationRange)
{
    // The upper bound 4800 in the cases below is this range's end; with another default range they
    // would have to change.
    ASSERT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 4800));
    struct Case
    {
        KyTime start, end;
        bool startFirst;
        KyTime expectedStart, expectedEnd;
    };
    // Each case is traced through the setters. In the first, the end becomes 2000, then the start
    // 6000 is clamped to 4800 and pulls the end up to 4800. In the second, -500 becomes 0 and 9000
    // becomes 4800.
    const Case cases[] = {
        {6000, 2000, false, 4800, 4800},  // the end below the clamped start moves up with it
        {-500, 9000, true, 0, 4800},
        {1000, 500, true, 1000, 1000},    // an end below the start is raised to it
        {160, 3200, true, 160, 3200},
    };
    for (const Case& c : cases) {
        // New options for each case, so that no bound left by the case before affects the
        // clamping.
        KyRenderOptions o;
        if (c.startFirst) {
            o.setStartTime(c.start);
            o.setEndTime(c.end);
        } else {
            o.setEndTime(c.end);
            o.setStartTime(c.start);
        }
        EXPECT_EQ(o.getStartTime(), c.expectedStart) << c.start << " … " << c.end;
        EXPECT_EQ(o.getEndTime(), c.expectedEnd) << c.start << " … " << c.end;
    }
    KyRenderOptions o;
    // The end is set before the signals are connected, so the list holds only what setStartTime()
    // causes.
    o.setEndTime(2000);
    QStringList seen;
    QObject::connect(&o, &KyRenderOptions::startTimeChanged, [&](KyTime t) { seen << QStringLiteral("start %1").arg(t); });
    QObject::connect(&o, &KyRenderOptions::endTimeChanged, [&](KyTime t) { seen << QStringLiteral("end %1").arg(t); });
    // 6000 is clamped to 4800, which passes the end of 2000, so the end moves as well. The start
    // is reported first, with the clamped value and not the one asked for.
    o.setStartTime(6000);
    EXPECT_EQ(seen, QStringList({QStringLiteral("start 4800"), QStringLiteral("end 4800")}))
        << "the moved end is reported too";
}

TEST_F(KyRenderOptionsFixture, TheManagersOptionsStoreFileNamesAtOnceAndCopiesOnlyWhenTakenBack)
{
    options()->setRenderImgFilename(QStringLiteral("/renders/still.png"));
    // The name is in the store although applyChanges() was not called.
    EXPECT_EQ(kyStoredName("RenderFileName"), QStringLiteral("/renders/still.png"));
    EXPECT_EQ(options()->getLastRenderImgFilename(), QStringLiteral("/renders/still.png"));
    options()->setRenderMovFilename(QStringLiteral("/renders/movie.avi"));
    options()->setRenderSerFilename(QStringLiteral("/renders/series.png"));

    // The render settings' working copy: names stay in memory until they are accepted.
    auto copy = std::make_unique<KyRenderOptions>();
    copy->copyFrom(options());
    copy->setRenderImgFilename(QStringLiteral("/elsewhere/a.png"));
    copy->setRenderMovFilename(QStringLiteral("/elsewhere/b.avi"));
    copy->setRenderSerFilename(QStringLiteral("/elsewhere/c.png"));
    EXPECT_EQ(copy->getRenderImgFilename(), QStringLiteral("/elsewhere/a.png"));
    // The last name comes from the store and not from the object: the copy's own name is already
    // a.png, yet it still gives the manager's still.png.
    EXPECT_EQ(copy->getLastRenderImgFilename(), QStringLiteral("/renders/still.png"));
    EXPECT_EQ(kyStoredName("RenderFileName"), QStringLiteral("/renders/still.png"));
    EXPECT_EQ(kyStoredName("RenderMovFileName"), QStringLiteral("/renders/movie.avi"));
    EXPECT_EQ(kyStoredName("RenderSerFileName"), QStringLiteral("/renders/series.png"));

    // The manager's options take the names over and, as they store file names, write all three at
    // once. This is the step that accepts the copy's edits.
    options()->copyFrom(copy.get());
    EXPECT_EQ(kyStoredName("RenderFileName"), QStringLiteral("/elsewhere/a.png"));
    EXPECT_EQ(kyStoredName("RenderMovFileName"), QStringLiteral("/elsewhere/b.avi"));
    EXPECT_EQ(kyStoredName("RenderSerFileName"), QStringLiteral("/elsewhere/c.png"));
    EXPECT_EQ(options()->getRenderImgFilename(), QStringLiteral("/elsewhere/a.png"));

    // A copy dropped without being taken back changes nothing.
    auto cancelled = std::make_unique<KyRenderOptions>();
    cancelled->setRenderImgFilename(QStringLiteral("/cancelled.png"));
    // Destroying the copy must not write its name either.
    cancelled.reset();
    EXPECT_EQ(kyStoredName("RenderFileName"), QStringLiteral("/elsewhere/a.png"));
    EXPECT_EQ(options()->getLastRenderImgFilename(), QStringLiteral("/elsewhere/a.png"));
}

TEST_F(KyRenderOptionsFixture, CopyFromTakesEveryValueAndSignalsOnlyDifferences)
{
    // Every value set here differs from its default, so a value that copyFrom() left out would
    // show as a difference on the target.
    KyRenderOptions source;
    source.setRayTraceDepth(2);
    source.setDoubleSided(false);
    source.setGain(1.25);
    source.setGamma(2.2);
    source.setPixelSamples(3, 5);
    source.setShadowSamples(8);
    source.setShadingRate(0.5);
    source.setXFilterWidth(2);
    source.setYFilterWidth(3);
    source.setRenderImgFilename(QStringLiteral("a.png"));
    source.setRenderMovFilename(QStringLiteral("b.avi"));
    source.setRenderSerFilename(QStringLiteral("c.png"));
    source.setRenderCurrentFrame(false);
    source.setStartTime(160);
    source.setEndTime(320);
    source.setRenderViewport(false);
    source.setAspectConstrain(false);
    source.setImageSize(QSize(320, 240));
    source.setAspectRatio(2, 1);
    source.setUseMotionBlur(true);
    source.setMotionBlurPct(50);
    source.setMotionBlurOffset(0.25);
    source.setOpenGLPasses(4);
    source.setUseGLSL(true);
    source.setPixelFilter(KyRenderOptions::GaussianFilter);
    source.setRenderType(KyRenderOptions::HardwareAssisted);
    source.setRenderStyle(KyRenderOptions::Cartoon);
    source.setRenderImgToId(KyRenderOptions::DirectToFile);
    source.setRenderMovToId(KyRenderOptions::ImageSeries);

    KyRenderOptions target;
    target.copyFrom(&source);
    // Every property of the script interface reads the same on both.
    const QMetaObject* meta = source.metaObject();
    // Starting at propertyOffset() skips the properties of the base classes, such as objectName. A
    // property added to the class later is compared without a change here, but it only proves
    // something once the source gives it a value other than the default.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const char* name = meta->property(i).name();
        EXPECT_EQ(target.property(name), source.property(name)) << name;
    }
    // Read through the getters as well, apart from the property loop.
    EXPECT_EQ(target.getStartTime(), 160);
    EXPECT_EQ(target.getPixelFilter(), KyRenderOptions::GaussianFilter);

    // The log is attached after the first copy, so it sees only the second, in which every value
    // is already equal.
    KySignalLog log(&target);
    target.copyFrom(&source);
    EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join(QLatin1Char(',')).toStdString();
}

TEST(KyRenderOptions, AfterStartUpTheRangeFollowsThePlayRange)
{
    // This test needs the core to run and not just be initialised: the options of the fixture's
    // core keep the start and end of -1.
    KyAppTestCore core;
    EXPECT_TRUE(core.run([&]() {
        KyRenderOptions* options = core->getRenderOptions();
        EXPECT_EQ(options->getStartTime(), kyScene->getPlayRange().start);
        EXPECT_EQ(options->getEndTime(), kyScene->getPlayRange().end);
        kyScene->setPlayRange(KyTimeRange(320, 1600));
        EXPECT_EQ(options->getStartTime(), 320);
        EXPECT_EQ(options->getEndTime(), 1600);
        // These options are made while the core already runs. The next change of the play range
        // reaches the manager's options, whose start becomes 160, but not these.
        KyRenderOptions late;
        kyScene->setPlayRange(KyTimeRange(160, 800));
        EXPECT_EQ(late.getStartTime(), -1) << "made after start-up, it is never told";
        EXPECT_EQ(options->getStartTime(), 160);
    }));
}

TEST_F(KyRenderOptionsFixture, AppliedChangesAreWhatTheNextStartReads)
{
    options()->setRenderType(KyRenderOptions::ScreenShot);
    options()->setRenderStyle(KyRenderOptions::Cartoon);
    options()->setRayTraceDepth(3);
    options()->setRenderImgToId(KyRenderOptions::NewWindow);
    options()->setRenderMovToId(KyRenderOptions::ImageSeries);
    options()->setRenderViewport(false);
    options()->setImageSize(QSize(640, 480));
    options()->setAspectRatio(16, 9);
    options()->setUseMotionBlur(true);
    options()->setMotionBlurPct(40);
    options()->setOpenGLPasses(8);
    options()->setUseGLSL(true);
    options()->setGain(1.5);
    options()->setPixelSamples(2, 3);
    options()->setShadingRate(0.5);
    options()->setPixelFilter(KyRenderOptions::BoxFilter);
    options()->setYFilterWidth(2.5);
    // Unlike the file names, these values are written when the changes are applied.
    options()->applyChanges();
    // The core is taken down before the settings are read from outside, and a second one is made
    // below. From here on options() must not be called.
    core.destroy();

    // The list is sorted by key, since it is compared in order. Untouched values such as Gamma and
    // ShadowSamples are in it too, so the whole group is written and not just the changes. Enums
    // are stored as numbers: ScreenShot and BoxFilter both appear as 0. The frame range is not
    // among the keys.
    const QStringList expected = {
        QStringLiteral("RenderOptions/AspectConstrain=true"), QStringLiteral("RenderOptions/AspectHeight=9"),
        QStringLiteral("RenderOptions/AspectWidth=16"),       QStringLiteral("RenderOptions/DoubleSided=true"),
        QStringLiteral("RenderOptions/Gain=1.5"),             QStringLiteral("RenderOptions/Gamma=1"),
        QStringLiteral("RenderOptions/ImageHeight=480"),      QStringLiteral("RenderOptions/ImageWidth=640"),
        QStringLiteral("RenderOptions/MotionBlur=true"),      QStringLiteral("RenderOptions/MotionBlurAmount=40"),
        QStringLiteral("RenderOptions/OGLPasses=8"),          QStringLiteral("RenderOptions/PixelFilter=0"),
        QStringLiteral("RenderOptions/RayDepth=3"),           QStringLiteral("RenderOptions/RenderMovToId=1"),
        QStringLiteral("RenderOptions/RenderStyle=1"),        QStringLiteral("RenderOptions/RenderToId=1"),
        QStringLiteral("RenderOptions/RenderType=0"),         QStringLiteral("RenderOptions/RenderViewport=false"),
        QStringLiteral("RenderOptions/ShadingRate=0.5"),      QStringLiteral("RenderOptions/ShadowSamples=16"),
        QStringLiteral("RenderOptions/UseGLSL=true"),         QStringLiteral("RenderOptions/XFilterWidth=6"),
        QStringLiteral("RenderOptions/XPixelSamples=2"),      QStringLiteral("RenderOptions/YFilterWidth=2.5"),
        QStringLiteral("RenderOptions/YPixelSamples=3"),
    };
    QStringList written;
    // Other groups share the settings, so only the lines of this one are kept.
    for (const QString& line : KyAppTest::readSettingsWithPython()) {
        if (line.startsWith(QLatin1String("RenderOptions/")))
            written << line;
    }
    EXPECT_EQ(written, expected);

    // The next core reads them back.
    KyAppTestCore next;
    ASSERT_TRUE(next.init());
    // A selection of the values is read back: enums, the size, the aspect made from the stored 16
    // and 9, and a fraction.
    const KyRenderOptions* read = next->getRenderOptions();
    EXPECT_EQ(read->renderType(), KyRenderOptions::ScreenShot);
    EXPECT_EQ(read->getImageSize(), QSize(640, 480));
    EXPECT_DOUBLE_EQ(read->getAspect(), 16.0 / 9.0);
    EXPECT_EQ(read->getYPixelSamples(), 3);
    EXPECT_EQ(read->getPixelFilter(), KyRenderOptions::BoxFilter);
    EXPECT_FLOAT_EQ(float(read->getYFilterWidth()), 2.5f);
}

TEST(KyRenderOptions, AStartUpScriptReachesTheOptionsThroughTheApplication)
{
    // The program runs as a process of its own on this home, so what the script did can be seen
    // only through the exit code and the settings it leaves.
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("options"));
    // The script ends with App.quit(); without it the program would keep running until the time
    // limit and fail the check on timedOut.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/options.ks"),
                          "var options = App.getRenderOptions();\n"
                          "options.setAspectRatio(16, 9);\n"
                          "options.applyChanges();\n"
                          "App.quit();\n");
    const KyProgramRun run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList settings = KyAppTest::readSettingsWithPython();
    // Only the aspect was changed by the script; the other lines are defaults, written along with
    // it. RenderType=2 is Software and PixelFilter=4 is SincFilter. The check looks for single
    // lines because the settings may hold other groups.
    for (const char* line : {"RenderOptions/AspectWidth=16", "RenderOptions/AspectHeight=9", "RenderOptions/RayDepth=6",
                             "RenderOptions/ImageWidth=800", "RenderOptions/ImageHeight=600", "RenderOptions/RenderType=2",
                             "RenderOptions/PixelFilter=4", "RenderOptions/ShadingRate=0.2", "RenderOptions/XFilterWidth=6",
                             "RenderOptions/DoubleSided=true", "RenderOptions/MotionBlur=false"})
        EXPECT_TRUE(settings.contains(QLatin1String(line))) << line;
}

TEST(KyRenderSettings, ItCarriesTheRendererTheOptionsAndThePass)
{
    KyRenderOptions options;
    // A null renderer is accepted and handed back as it is. The options are kept by pointer, as
    // the address check shows, so they must outlive the settings; declaring them first ensures
    // that here.
    KyRenderSettings settings(nullptr, &options);
    EXPECT_EQ(settings.renderEngine(), nullptr);
    EXPECT_EQ(settings.renderOptions(), &options);
    EXPECT_FALSE(settings.isShadowPass());
    EXPECT_EQ(settings.backgroundColor(), QColor(0, 0, 0));
    // Both start from defaults, no shadow pass and black, so the reads below prove that the
    // setters took effect.
    settings.setShadowPass(true);
    settings.setBackgroundColor(QColor(10, 20, 30));
    EXPECT_TRUE(settings.isShadowPass());
    EXPECT_EQ(settings.backgroundColor(), QColor(10, 20, 30));
}

#include "test_kyrenderoptions.moc"
