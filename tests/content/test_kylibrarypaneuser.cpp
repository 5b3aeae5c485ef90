// The library pane as a user drives it: on an X server of the test's own, the main window of a
// core that loads the Poser importer from its plugins folder shows the Content pane. Looking only
// at the screen, the real pointer clicks the runtime's folder and its figures folder by their
// pictures and double-clicks the figure's thumbnail, which loads the figure; a double-click on a
// script's thumbnail runs it.
#include "kyapptestcore.h"
#include "kyboxman.h"
#include "kyprivatexserver.h"
#include "kyscreenshot.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "base/kyapp.h"
#include "content/kycontentmgr.h"
#include "content/kylibrarypane.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

// A picture of one flat colour that nothing else on the screen shows.
void kyPicture(const QString& path, QRgb colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
}

// Where the screen shows the colour, found again after each turn of the event loop until it
// shows; (-1, -1) when it never does.
QPoint kyFind(const QString& name, QRgb colour)
{
    QPoint found(-1, -1);
    KyAppTest::waitFor(
        [&]() {
            const QImage screen = kyScreen(name);
            const QList<QPoint> points =
                KyBoxMan::screenPixels(screen, screen.rect(), [colour](QRgb c) { return (c & 0xFFFFFF) == (colour & 0xFFFFFF); });
            // A picture, not a stray pixel.
            if (points.size() < 25)
                return false;
            found = KyBoxMan::centroid(points).toPoint();
            return true;
        },
        20000);
    return found;
}

} // namespace

TEST(KyLibraryPaneUser, AUserFindsAFigureByItsPicturesAndLoadsItWithADoubleClick)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    qputenv("QT_QPA_PLATFORM", "xcb");
    ASSERT_TRUE(kyInstallPoserImporter());
    const QString poser = KyTestHome::path() + QStringLiteral("/poser");
    const QString figures = poser + QStringLiteral("/Runtime/Libraries/Character");
    ASSERT_TRUE(KyBoxMan::write(poser, figures + QStringLiteral("/outfit.cr2")));
    const QRgb runtimeColour = qRgb(255, 0, 255);
    const QRgb figuresColour = qRgb(0, 255, 255);
    const QRgb thumbColour = qRgb(255, 255, 0);
    const QRgb scriptColour = qRgb(255, 128, 0);
    kyPicture(poser + QStringLiteral(".png"), runtimeColour);
    kyPicture(figures + QStringLiteral(".png"), figuresColour);
    kyPicture(figures + QStringLiteral("/outfit.png"), thumbColour);
    const QString scripts = KyTestHome::path() + QStringLiteral("/scripts_content");
    ASSERT_TRUE(KyTestHome::writeFile(scripts + QStringLiteral("/hello.ks"), "App.log('hello from the library');\n"));
    kyPicture(scripts + QStringLiteral("/hello.png"), scriptColour);

    bool ran = false;
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        KyContentMgr* content = kyApp->getContentMgr();
        content->removeAllContentDirectories();
        content->removeAllImportDirectories();
        content->removeAllPoserDirectories();
        content->addPoserDirectory(poser);
        KyMainWindow* window = kyApp->getInterface();
        ASSERT_NE(window, nullptr);
        window->setGeometry(0, 0, 1280, 1000);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return window->isVisible(); }, 20000));
        auto* pane = qobject_cast<KyLibraryPane*>(window->getPaneMgr()->findPane("KyLibraryPane"));
        ASSERT_NE(pane, nullptr);
        window->getPaneMgr()->showPane(pane);
        pane->setViewType(KyLibraryPane::FolderList);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return pane->isVisible(); }, 20000));

        // What the scene loads is told by a script, as a user's script would.
        KyScript listener;
        listener.setCode(QStringLiteral("Scene.sceneLoaded.connect(function() { for (var i = 0; i < Scene.getNumSkeletons(); ++i)"
                                        " App.log('loaded skeleton ' + Scene.getSkeleton(i).getLabel()); });"));
        ASSERT_TRUE(listener.execute());

        const QPoint runtime = kyFind(QStringLiteral("1-runtime.png"), runtimeColour);
        ASSERT_NE(runtime, QPoint(-1, -1));
        ASSERT_TRUE(kyClickAt(runtime));
        const QPoint folder = kyFind(QStringLiteral("2-figures.png"), figuresColour);
        ASSERT_NE(folder, QPoint(-1, -1));
        ASSERT_TRUE(kyClickAt(folder));
        const QPoint thumb = kyFind(QStringLiteral("3-thumbnail.png"), thumbColour);
        ASSERT_NE(thumb, QPoint(-1, -1));
        ASSERT_TRUE(kyMoveTo(thumb));
        kyApp->flushLogBuffer();
        const qsizetype loadStart = KyAppTest::logLines().size();
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                               QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->getNumSkeletons() == 1; }, 30000));
        EXPECT_EQ(kyScene->getSkeleton(0)->getLabel(), QStringLiteral("outfit"));
        kyApp->flushLogBuffer();
        const QStringList log = KyAppTest::logLines().mid(loadStart);
        EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("loaded skeleton outfit")), 0);
        const QRegularExpression failure(QStringLiteral("\\bError\\b|\\berror\\b|[Ff]ailed"));
        for (const QString& line : log) {
            EXPECT_FALSE(line.startsWith(QStringLiteral("Message box"))) << line.toStdString();
            EXPECT_FALSE(failure.match(line).hasMatch()) << line.toStdString();
        }

        // A script of a mapped content folder runs on a double-click on its picture.
        content->removeAllPoserDirectories();
        content->addContentDirectory(scripts);
        pane->setCurrentFolder(scripts);
        const QPoint hello = kyFind(QStringLiteral("4-script.png"), scriptColour);
        ASSERT_NE(hello, QPoint(-1, -1));
        ASSERT_TRUE(kyMoveTo(hello));
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                               QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
        const auto logged = [](const QString& line) {
            kyApp->flushLogBuffer();
            return KyAppTest::findLine(KyAppTest::logLines(), line) >= 0;
        };
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return logged(QStringLiteral("Script executed successfully.")); }, 30000));
        const QStringList after = KyAppTest::logLines();
        const qsizetype start = KyAppTest::findLine(after, QStringLiteral("Executing KAV Script file: ") + scripts + QStringLiteral("/hello.ks"));
        ASSERT_GE(start, 0);
        const qsizetype said = KyAppTest::findLine(after, QStringLiteral("hello from the library"), start);
        EXPECT_GT(said, start);
        EXPECT_GT(KyAppTest::findLine(after, QStringLiteral("Script executed successfully."), said), said);
    }));
    EXPECT_TRUE(ran);
}
