// Cores with an interface on the virtual X server: the interface, safe mode and exceptions that
// end the event loop.
#include "kyapptestcore.h"
#include "kyboxman.h"
#include "kymessagecatcher.h"
#include "kyrecordingstyle.h"
#include "kytesthome.h"
#include "kyteststyle.h"
#include "kytreepaths.h"

#include "cexpmapdialog.h"
#include "cimpmapdialog.h"
#include "cpickmapdialog.h"
#include "kyprimitivedlg.h"
#include "kyu3dexportdlg.h"
#include "kystartupnewcontentquestiondlg.h"
#include "kystartupviewcontentquestiondlg.h"
#include "kystartupviewtutorialsdlg.h"

#include "actions/kycustomactiondlg.h"
#include "actions/kycustomizecolorsdlg.h"
#include "actions/kycustomizedlg.h"
#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyopenfileevent.h"
#include "content/kycontentfile.h"
#include "content/kycontentfolder.h"
#include "content/kycontentmgr.h"
#include "content/kyscancontentquestiondlg.h"
#include "elements/kydistantlight.h"
#include "elements/kynode.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "fileio/kyimportmgr.h"
#include "general/kyscriptengine.h"
#include "interface/kyabouthardwaredlg.h"
#include "interface/kyaboutpluginsdlg.h"
#include "interface/kyaboutscreen.h"
#include "interface/kyaudiodlg.h"
#include "interface/kybackdropdlg.h"
#include "interface/kychangeparentdlg.h"
#include "interface/kycirranepane.h"
#include "interface/kycolorpropertywgt.h"
#include "interface/kycolorpropwgt.h"
#include "interface/kycreatenewitemdlg.h"
#include "interface/kydockarea.h"
#include "interface/kydrivesearchdialog.h"
#include "interface/kyfittodlg.h"
#include "interface/kyfloatpropertyslider.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kyhardwarerenderwarning.h"
#include "interface/kylayoutdlg.h"
#include "interface/kylimitsdlg.h"
#include "interface/kymainwindow.h"
#include "interface/kynodedlg.h"
#include "interface/kypane.h"
#include "interface/kypanegroup.h"
#include "interface/kypanegrouptabwidget.h"
#include "interface/kypanemgr.h"
#include "interface/kyprefsdlg.h"
#include "interface/kyprogressdlg.h"
#include "interface/kypropertydlg.h"
#include "interface/kyrenderdlg.h"
#include "interface/kyrenderoverwritewarning.h"
#include "interface/kysetupwizard.h"
#include "interface/kysplashscreen.h"
#include "interface/kystyledlg.h"
#include "interface/kysubdundowarning.h"
#include "interface/kysupportpane.h"
#include "interface/kytimepane.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyproperty.h"
#include "render/kytexture.h"
#include "rigging/kywarpfield.h"
#include "rigging/kywarpfieldbase.h"
#include "rigging/kywarpfieldzone.h"
#include "base/kytsharedpointer.h"
#include "interface/kyupdatedlg.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "style/kystyle.h"
#include "style/kystylenamemaps.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <QtQml/QJSEngine>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>

TEST(KyAppInterface, RunShowsTheMainWindowAndClosesTheSplashScreen)
{
    KyAppTestCore core({}, true, false);
    bool shown = false;
    bool splashGone = false;
    QString scriptName;
    EXPECT_TRUE(core.run(
        [&]() {
            KyMainWindow* window = core->getInterface();
            ASSERT_NE(window, nullptr);
            shown = window->isVisible();
            scriptName = kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("MainWindow.objectName")).toString();
            QTimer::singleShot(0, &core.app(), [&]() {
                bool splash = false;
                for (QWidget* w : QApplication::topLevelWidgets())
                    splash = splash || qobject_cast<KySplashScreen*>(w);
                splashGone = !splash;
                core->quit();
            });
        },
        true));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(splashGone);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
    // Painted while the start set up the rest, the icon is whole at every size: a round badge on
    // a clear ground with its light letter in the middle.
    for (int size : {16, 32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(QApplication::windowIcon().availableSizes().contains(QSize(size, size)));
        const QImage image = QApplication::windowIcon().pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        int light = 0;
        for (int y = size / 4; y < size * 3 / 4; ++y)
            for (int x = size / 4; x < size * 3 / 4; ++x)
                light += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
        EXPECT_GT(light, size / 4) << "the letter";
    }
    EXPECT_EQ(scriptName, QStringLiteral("MainWindow"));
    EXPECT_TRUE(KyOpenGL::isOGLInitialized());
    EXPECT_GT(kyOGL->getNumOGLExtensions(), 0);
    EXPECT_TRUE(kyOGL->isVBOSupported());
    EXPECT_GT(kyOGL->getOpenGLVersion(), 1.0);
    EXPECT_TRUE(QFileInfo::exists(KyAppTest::home() + QStringLiteral("/StartupScript.ks")));
}

namespace {

// The build's compiled Default definition in the test home's style folder, where a core finds it.
bool kyInstallBuiltStyle()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/resources/style");
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/Default.style"));
    return QFile::copy(KyTestHome::buildHome() + QStringLiteral("/resources/style/Default.style"),
                       folder + QStringLiteral("/Default.style"));
}

// Copies the build's plug-ins of those names into the test home's plug-in folder.
bool kyInstallPlugins(std::initializer_list<const char*> names)
{
    const QString plugins = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(plugins);
    for (const char* name : names) {
        if (!KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/plugins/") + QLatin1String(name),
                                  plugins + QStringLiteral("/") + QLatin1String(name)))
            return false;
    }
    return true;
}

// A recording style on the shipped definition, made the application's style (which owns it from
// then on), so that what asks the application's style is recorded too.
KyRecordingStyle* kyRecordAsApplicationStyle()
{
    auto* style = new KyRecordingStyle;
    if (style->load(QStringLiteral("Default")) != 0) {
        delete style;
        return nullptr;
    }
    QApplication::setStyle(style);
    return style;
}

} // namespace

TEST(KyAppInterface, TheMainWindowAsksTheDefaultStyleOnlyForWhatItDefines)
{
    ASSERT_TRUE(kyInstallBuiltStyle());
    KyAppTestCore core({}, true, false);
    KyRecordingStyle style;
    bool painted = false;
    EXPECT_TRUE(core.run([&]() {
        ASSERT_EQ(style.load(QStringLiteral("Default")), 0u);
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        KyTestStyle::setTreeStyle(window, &style);
        painted = !window->grab().isNull();
        // The window outlives this style: it goes back to the application's.
        KyTestStyle::setTreeStyle(window, QApplication::style());
    }));
    EXPECT_TRUE(painted);
    // The window's widgets asked the definition something: the recording saw the paint.
    EXPECT_FALSE(style.asked.isEmpty());
    EXPECT_EQ(kyUndefinedAsked(style.asked, QString::fromUtf8(KY_DEFAULT_STYLE_SOURCE)).join(QStringLiteral(", ")).toStdString(),
              "");
}

// Every pane the pane manager makes (the shipped plug-ins' panes among them), shown where it lives
// and made again, one of them floating in a window of its own and a group folded into the
// auto-hide bar, and every dialog of the system and of its plug-ins, each shown and painted once
// with every page of its tabs and stacks, under the shipped definition as the application's style
// (so that what asks the application's style is seen too), asks it only for what it defines.
TEST(KyAppInterface, EveryBuiltInPaneAndDialogAsksTheDefaultStyleOnlyForWhatItDefines)
{
    ASSERT_TRUE(kyInstallBuiltStyle());
    ASSERT_TRUE(kyInstallPlugins({"KyStartupWizard.so", "kyalignpane.so", "kybvh.so", "kycomponents.so",
                                  "kydelightrenderer.so", "kyobjexporter.so", "kyprimitives.so", "kypz3importer.so",
                                  "kysavefilters.so", "kyu3dexporter.so"}));
    // The shipped layouts, so that the window starts as a user's does, its groups docked.
    const QString layouts = KyTestHome::path() + QStringLiteral("/resources/layouts");
    QDir().mkpath(layouts);
    for (const QFileInfo& layout : QDir(KyTestHome::buildHome() + QStringLiteral("/resources/layouts")).entryInfoList(QDir::Files))
        ASSERT_TRUE(KyTestHome::copyFile(layout.filePath(), layouts + QStringLiteral("/") + layout.fileName()));
    KyAppTestCore core({}, true, false);
    QSet<std::pair<int, unsigned int>> asked;
    QStringList painted;
    QStringList panes;
    // The pane classes the manager made a pane of, and those made again here.
    QStringList made;
    QStringList fresh;
    bool floated = false;
    bool folded = false;
    EXPECT_TRUE(core.run([&]() {
        KyRecordingStyle* style = kyRecordAsApplicationStyle();
        ASSERT_NE(style, nullptr);
        ASSERT_EQ(core->getStyle(), style);
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        // Each page of a widget's tabs and stacks in turn, so that the hidden ones paint too.
        const auto grabPages = [](QWidget* widget) {
            bool grabbed = !widget->grab().isNull();
            for (QTabWidget* tabs : widget->findChildren<QTabWidget*>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    grabbed &= !widget->grab().isNull();
                }
            }
            for (QStackedWidget* stack : widget->findChildren<QStackedWidget*>()) {
                for (int i = 0; i < stack->count(); ++i) {
                    stack->setCurrentIndex(i);
                    grabbed &= !widget->grab().isNull();
                }
            }
            return grabbed;
        };
        const auto paint = [&](QWidget* widget, const char* name) {
            widget->show();
            QCoreApplication::processEvents();
            if (grabPages(widget))
                painted << QString::fromLatin1(name);
            widget->hide();
        };
        EXPECT_FALSE(window->grab().isNull());
        // The windows of their own that float over the main window (the views' bars among them).
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window && top->isVisible())
                EXPECT_FALSE(top->grab().isNull()) << top->metaObject()->className();
        }
        // The view's tool bar docked along its top, then its floating controls minimized.
        if (Ky3DViewport* view = window->getViewportMgr()->getViewport(0)->get3DViewport()) {
            view->dockToolBar(true);
            QCoreApplication::processEvents();
            EXPECT_FALSE(window->grab().isNull());
            view->dockToolBar(false);
            view->minimizeViewBar(true);
            QCoreApplication::processEvents();
            EXPECT_FALSE(window->grab().isNull());
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != window && top->isVisible())
                    EXPECT_FALSE(top->grab().isNull()) << top->metaObject()->className();
            }
            view->minimizeViewBar(false);
        }
        KyPaneMgr* paneMgr = window->getPaneMgr();
        for (const KyClassFactory* factory : KyPaneMgr::getClasses()) {
            if (paneMgr->findPane(factory->className()))
                made << QString::fromLatin1(factory->className());
        }
        for (KyPane* pane : paneMgr->paneListIterator()) {
            paneMgr->showPane(pane);
            QCoreApplication::processEvents();
            // The pane with its group's tabs round it.
            QWidget* shown = pane->getPaneGroup() ? static_cast<QWidget*>(pane->getPaneGroup()) : pane;
            if (grabPages(shown))
                panes << QString::fromLatin1(pane->metaObject()->className());
        }
        // Each pane class made afresh under this style, so that what a pane asks while it is
        // made is seen too.
        for (const KyClassFactory* factory : KyPaneMgr::getClasses()) {
            if (!paneMgr->findPane(factory->className()))
                continue;
            std::unique_ptr<QObject> object(factory->createInstance());
            auto* pane = qobject_cast<KyPane*>(object.get());
            ASSERT_NE(pane, nullptr) << factory->className();
            pane->resize(400, 300);
            pane->show();
            QCoreApplication::processEvents();
            if (grabPages(pane))
                fresh << QString::fromLatin1(factory->className());
            pane->hide();
        }
        // The time pane's advanced view, with the animation range above the play range.
        if (auto* time = qobject_cast<KyTimePane*>(paneMgr->findPane(QStringLiteral("KyTimePane")))) {
            paneMgr->showPane(time);
            time->setAdvancedView(true);
            QCoreApplication::processEvents();
            EXPECT_FALSE(time->grab().isNull());
            time->setAdvancedView(false);
        }
        // A pane in a window of its own: its title, grip and close button.
        if (KyPane* time = paneMgr->findPane(QStringLiteral("KyTimePane"))) {
            paneMgr->tearOffPane(time, 300, 300);
            QCoreApplication::processEvents();
            if (QWidget* group = time->getPaneGroup(); group && group->isWindow())
                floated = !group->grab().isNull();
        }
        // A group docked at the left and folded into the auto-hide bar there.
        if (KyPane* hierarchy = paneMgr->findPane(QStringLiteral("KyHierarchyPane"))) {
            KyPaneGroup* group = hierarchy->getPaneGroup();
            auto* tabs = group ? group->findChild<KyPaneGroupTabWidget*>() : nullptr;
            if (tabs) {
                group->dock(window->getLeftDockArea(), true);
                QCoreApplication::processEvents();
                tabs->doAutoHide();
                QCoreApplication::processEvents();
                folded = group->isHidden();
                EXPECT_FALSE(window->grab().isNull());
            }
        }

        KyNode* camera = nullptr;
        for (int i = 0; i < kyScene->getNumNodes() && !camera; ++i) {
            if (kyScene->getNode(i)->inherits("KyCamera"))
                camera = kyScene->getNode(i);
        }
        ASSERT_NE(camera, nullptr);
        QList<KyProperty*> numeric;
        for (int i = 0; i < camera->getNumProperties() && numeric.isEmpty(); ++i) {
            if (camera->getProperty(i)->inherits("KyFloatProperty"))
                numeric << camera->getProperty(i);
        }
        ASSERT_FALSE(numeric.isEmpty());
        struct Made
        {
            const char* name;
            std::function<QWidget*()> make;
        };
        const Made dialogs[] = {
            {"KyAboutHardwareDlg", [&]() { return new KyAboutHardwareDlg(window); }},
            {"KyAboutPluginsDlg", [&]() { return new KyAboutPluginsDlg(window); }},
            {"KyAboutScreen", []() { return new KyAboutScreen(0, 0); }},
            {"KyAudioDlg", [&]() { return new KyAudioDlg(window); }},
            {"KyBackdropDlg", [&]() { return new KyBackdropDlg(window, kyScene->getBackdrop()); }},
            {"KyChangeParentDlg", [&]() { return new KyChangeParentDlg(window, camera); }},
            {"KyCreateNewItemDlg", [&]() { return new KyCreateNewItemDlg(window, KyCreateNewItemDlg::SpotLight); }},
            {"KyCustomActionDlg", [&]() { return new KyCustomActionDlg(window, nullptr); }},
            {"KyCustomizeColorsDlg", [&]() { return new KyCustomizeColorsDlg(window); }},
            {"KyCustomizeDlg", [&]() { return new KyCustomizeDlg(window); }},
            {"KyDriveSearchDialog", [&]() { return new KyDriveSearchDialog(window); }},
            {"KyFitToDlg", [&]() { return new KyFitToDlg(window, nullptr); }},
            {"KyHardwareRenderWarning", [&]() { return new KyHardwareRenderWarning(window); }},
            {"KyLayoutDlg", [&]() { return new KyLayoutDlg(window); }},
            {"KyLimitsDlg", []() { return new KyLimitsDlg; }},
            {"KyNodeDlg", [&]() { return new KyNodeDlg(window, camera, "KyNode", true); }},
            {"KyPrefsDlg", [&]() { return new KyPrefsDlg(window); }},
            {"KyProgressDlg", [&]() { return new KyProgressDlg(window); }},
            {"KyPropertyDlg", [&]() { return new KyPropertyDlg(window, numeric, KyPropertyDlg::PDT_Numeric); }},
            {"KyRenderDlg", [&]() { return new KyRenderDlg(window); }},
            {"KyRenderOverwriteWarning", [&]() { return new KyRenderOverwriteWarning(window, QStringLiteral("a.png")); }},
            {"KyScanContentQuestionDlg", [&]() { return new KyScanContentQuestionDlg(window, false); }},
            {"KySetupWizard", [&]() { return new KySetupWizard(window); }},
            {"KySplashScreen", []() { return new KySplashScreen(0, 0); }},
            {"KyStyleDlg", [&]() { return new KyStyleDlg(window); }},
            {"KySubDUndoWarning", [&]() { return new KySubDUndoWarning(window); }},
            // Not one of the manager's classes: a pane of its own.
            {"KySupportPane", []() { return new KySupportPane; }},
            {"KyUpdateDlg", [&]() { return new KyUpdateDlg(window); }},
            // The plug-ins' dialogs, the primitive panes on the primitive dialog's stack.
            {"KyPrimitiveDlg", [&]() { return new KyPrimitiveDlg(window); }},
            {"KyStartupNewContentQuestionDlg", [&]() { return new KyStartupNewContentQuestionDlg(window); }},
            {"KyStartupViewContentQuestionDlg", [&]() { return new KyStartupViewContentQuestionDlg(window); }},
            {"KyStartupViewTutorialsDlg", [&]() { return new KyStartupViewTutorialsDlg(window); }},
            {"CExpMapDialog", [&]() { return new CExpMapDialog(window); }},
            {"CImpMapDialog", [&]() { return new CImpMapDialog(true, window); }},
            {"CPickMapDialog", [&]() { return new CPickMapDialog(false, window); }},
            {"KyU3DExportDlg", [&]() { return new KyU3DExportDlg(window); }},
        };
        for (const Made& dialog : dialogs) {
            std::unique_ptr<QWidget> made(dialog.make());
            paint(made.get(), dialog.name);
        }
        asked = style->asked;
    }));
    EXPECT_TRUE(floated);
    EXPECT_TRUE(folded);
    // Each pane class the manager holds was made and painted, and each dialog.
    EXPECT_EQ(panes.size(), made.size()) << panes.join(QStringLiteral(", ")).toStdString();
    for (const QString& pane : std::as_const(made))
        EXPECT_TRUE(panes.contains(pane)) << pane.toStdString();
    EXPECT_EQ(fresh, made);
    for (const char* pane : {"KyTimePane", "KyPropertiesPane", "KyToolPane", "KyAlignPane"})
        EXPECT_TRUE(made.contains(QString::fromLatin1(pane))) << pane;
    EXPECT_EQ(painted.size(), 36) << painted.join(QStringLiteral(", ")).toStdString();
    // The recording saw the whole run: the menu bar, the activity bar's tabs, a floating title, the
    // auto-hide bar's tabs, the view's docked and minimized bars and the animation range.
    for (unsigned int primitive : {unsigned(KyStyle::MenuBarItem), unsigned(KyStyle::ActivityTabBarTab),
                                   unsigned(KyStyle::DockWindowGrip), unsigned(KyStyle::AHTab),
                                   unsigned(KyStyle::ViewportToolBar), unsigned(KyStyle::ViewPaletteMin),
                                   unsigned(KyStyle::AnimRange)})
        EXPECT_TRUE(asked.contains({KyStyleNameMaps::Primitives, primitive})) << std::hex << primitive;
    // The primitive dialog's type entries, each with its picture.
    for (unsigned int pixmap = KyStyle::PrimitiveCubePixmap; pixmap <= KyStyle::PrimitivePlanePixmap; ++pixmap)
        EXPECT_TRUE(asked.contains({KyStyleNameMaps::Pixmaps, pixmap})) << std::hex << pixmap;
    EXPECT_EQ(kyUndefinedAsked(asked, QString::fromUtf8(KY_DEFAULT_STYLE_SOURCE)).join(QStringLiteral(", ")).toStdString(),
              "");
}

// A scene of a figure, lights of every kind, warp fields, a null and nodes hidden and not
// selectable, with a bone selected and one of its parameters locked, and a library of every kind
// of Poser folder beside a content folder: the panes that show the scene and the pictures the
// library's folders and files give ask the shipped definition only for what it defines.
TEST(KyAppInterface, AFullSceneAndLibraryAskTheDefaultStyleOnlyForWhatItDefines)
{
    ASSERT_TRUE(kyInstallBuiltStyle());
    ASSERT_TRUE(kyInstallPlugins({"kycomponents.so", "kypz3importer.so"}));
    const QString poser = KyTestHome::path() + QStringLiteral("/poser");
    const QString cr2 = KyTestHome::path() + QStringLiteral("/scene/boxman.cr2");
    ASSERT_TRUE(KyBoxMan::write(poser, cr2));
    // Every kind of Poser library, one of them with a folder and a file without a thumbnail, and
    // a content folder of the system's own.
    for (const char* library : {"character", "pose", "face", "hair", "hand", "props", "light", "camera"})
        QDir().mkpath(poser + QStringLiteral("/Runtime/Libraries/") + QLatin1String(library));
    QDir().mkpath(poser + QStringLiteral("/Runtime/Libraries/character/boxes"));
    ASSERT_TRUE(QFile::copy(cr2, poser + QStringLiteral("/Runtime/Libraries/character/boxman.cr2")));
    const QString content = KyTestHome::path() + QStringLiteral("/studio");
    QDir().mkpath(content + QStringLiteral("/Scenes"));

    KyAppTestCore core({}, true, false);
    QSet<std::pair<int, unsigned int>> asked;
    QStringList shown;
    int folderIcons = 0;
    int fileIcons = 0;
    EXPECT_TRUE(core.run([&]() {
        KyRecordingStyle* style = kyRecordAsApplicationStyle();
        ASSERT_NE(style, nullptr);
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        core->getContentMgr()->addPoserDirectory(poser);
        core->getContentMgr()->addContentDirectory(content);
        ASSERT_EQ(core->getImportMgr()->readFile(cr2), 0u);
        // The pictures the library's folders and files give their views and scripts, two levels
        // down from each root.
        KyContentMgr* library = core->getContentMgr();
        for (KyContentFolder* root : {library->getPoserDirectory(library->getNumPoserDirectories() - 1),
                                      library->getContentDirectory(library->getNumContentDirectories() - 1)}) {
            ASSERT_NE(root, nullptr);
            folderIcons += !root->getIcon().isNull();
            root->loadFolders();
            for (KyContentFolder* folder = root->getFirstFolder(); folder; folder = folder->getNext()) {
                folderIcons += !folder->getIcon().isNull();
                folder->loadFolders();
                folder->loadFiles();
                for (KyContentFolder* inner = folder->getFirstFolder(); inner; inner = inner->getNext())
                    folderIcons += !inner->getIcon().isNull();
                for (KyContentFile* file = folder->getFirstFile(); file; file = file->getNext())
                    fileIcons += !file->getIcon().isNull();
            }
        }
        for (KyNode* light : {static_cast<KyNode*>(new KyPointLight), static_cast<KyNode*>(new KySpotLight),
                              static_cast<KyNode*>(new KyDistantLight)})
            kyScene->addNode(light);
        for (KyNode* deformer : {static_cast<KyNode*>(new KyWarpField), static_cast<KyNode*>(new KyWarpFieldBase),
                                 static_cast<KyNode*>(new KyWarpFieldZone)})
            kyScene->addNode(deformer);
        auto* hidden = new KyNode;
        hidden->setName("Hidden");
        kyScene->addNode(hidden);
        hidden->setVisible(false);
        auto* fixed = new KyNode;
        fixed->setName("Fixed");
        kyScene->addNode(fixed);
        fixed->setSelectable(false);
        KyNode* chest = kyScene->findNode(QStringLiteral("chest"));
        ASSERT_NE(chest, nullptr);
        ASSERT_GT(chest->getNumProperties(), 0);
        chest->getProperty(0)->lock(true);
        // The import selected the figure; the chest alone is selected here.
        kyScene->selectAllNodes(false);
        kyScene->setPrimarySelection(chest);

        KyPaneMgr* paneMgr = window->getPaneMgr();
        for (const char* name : {"KyHierarchyPane", "KyPropertiesPane"}) {
            KyPane* pane = paneMgr->findPane(QLatin1String(name));
            ASSERT_NE(pane, nullptr) << name;
            paneMgr->showPane(pane);
            pane->resize(400, 600);
            KyAppTest::waitFor([]() { return false; }, 300);
            for (QTreeView* tree : pane->findChildren<QTreeView*>())
                tree->expandAll();
            QCoreApplication::processEvents();
            if (!pane->grab().isNull())
                shown << QLatin1String(name);
        }
        EXPECT_FALSE(window->grab().isNull());
        asked = style->asked;
    }));
    EXPECT_EQ(shown.size(), 2) << shown.join(QStringLiteral(", ")).toStdString();
    // The two roots, the eight libraries, the figures' folder and the studio's scenes folder.
    EXPECT_EQ(folderIcons, 12);
    EXPECT_EQ(fileIcons, 1);
    // What the scene and the library have was drawn: the figure, a light, a warp field, the hidden
    // node's eye, the locked mark, a library's and a plain folder's pictures and the file's.
    for (unsigned int pixmap : {unsigned(KyStyle::SkeletonPixmap), unsigned(KyStyle::PointLightPixmap),
                                unsigned(KyStyle::WarpFieldPixmap), unsigned(KyStyle::InvisiblePixmap),
                                unsigned(KyStyle::LockedPixmap), unsigned(KyStyle::LibraryFigurePixmap),
                                unsigned(KyStyle::LibraryFolderPixmap), unsigned(KyStyle::LibraryNoImagePixmap)})
        EXPECT_TRUE(asked.contains({KyStyleNameMaps::Pixmaps, pixmap})) << std::hex << pixmap;
    EXPECT_EQ(kyUndefinedAsked(asked, QString::fromUtf8(KY_DEFAULT_STYLE_SOURCE)).join(QStringLiteral(", ")).toStdString(),
              "");
}

// The states the other runs do not reach: the slave mode's pane that returns the user to Cirrane,
// and parameters tied to their maps (a number and a colour, each with a map, so that their editors
// take the value-and-map layout and draw the tie between the rows). Under the shipped definition
// as the application's style, they ask it only for what it defines, the tie and the way back among
// it.
TEST(KyAppInterface, TheSlavesPaneAndMappedParametersAskTheDefaultStyleOnlyForWhatItDefines)
{
    ASSERT_TRUE(kyInstallBuiltStyle());
    KyAppTestCore core({}, true, true);
    QSet<std::pair<int, unsigned int>> asked;
    int layouts[2] = {-1, -1};
    QSize returnPicture;
    bool painted = false;
    EXPECT_TRUE(core.run([&]() {
        KyRecordingStyle* style = kyRecordAsApplicationStyle();
        ASSERT_NE(style, nullptr);
        ASSERT_TRUE(core->isSlave());
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        KyPaneMgr* paneMgr = window->getPaneMgr();
        auto* cirrane = qobject_cast<KyCirranePane*>(paneMgr->findPane(QStringLiteral("KyCirranePane")));
        ASSERT_NE(cirrane, nullptr);
        paneMgr->showPane(cirrane);
        QCoreApplication::processEvents();
        QWidget* shown = cirrane->getPaneGroup() ? static_cast<QWidget*>(cirrane->getPaneGroup()) : cirrane;
        painted = !shown->grab().isNull();
        if (auto* button = cirrane->findChild<QPushButton*>(QStringLiteral("ReturnToCirrane")))
            returnPicture = button->icon().availableSizes().value(0);

        const KyTSharedPointer<KyTexture> map(new KyTexture(QStringLiteral("/maps/bump.png")));
        KyFloatProperty number(QStringLiteral("Bump"), true, false, 1.0f);
        number.setIsMappable(true);
        number.setMap(map);
        KyColorProperty color(QStringLiteral("Tint"), true, false, QColor(200, 40, 40));
        color.setIsMappable(true);
        color.setMap(map);
        {
            KyFloatPropertyWgt numberEditor;
            KyColorPropertyWgt colorEditor;
            ASSERT_EQ(numberEditor.addProperty(&number), 0u);
            ASSERT_EQ(colorEditor.addProperty(&color), 0u);
            layouts[0] = numberEditor.getSlider()->getLayout();
            layouts[1] = colorEditor.getRow()->getLayout();
            for (QWidget* editor : {static_cast<QWidget*>(&numberEditor), static_cast<QWidget*>(&colorEditor)}) {
                editor->resize(320, 80);
                editor->show();
                QCoreApplication::processEvents();
                painted &= !editor->grab().isNull();
                editor->hide();
            }
        }
        asked = style->asked;
    }));
    EXPECT_TRUE(painted);
    EXPECT_EQ(layouts[0], int(KyNumericPropertyWgt::ValueAndMap));
    EXPECT_EQ(layouts[1], int(KyNumericPropertyWgt::ValueAndMap));
    EXPECT_TRUE(asked.contains({KyStyleNameMaps::Primitives, unsigned(KyStyle::PropertyTieIndicator)}));
    EXPECT_TRUE(asked.contains({KyStyleNameMaps::Pixmaps, unsigned(KyStyle::ReturnToCirranePixmap)}));
    // The definition's picture, not an empty one, fits the button.
    EXPECT_FALSE(returnPicture.isEmpty());
    EXPECT_LE(returnPicture.width(), 118);
    EXPECT_LE(returnPicture.height(), 110);
    EXPECT_EQ(kyUndefinedAsked(asked, QString::fromUtf8(KY_DEFAULT_STYLE_SOURCE)).join(QStringLiteral(", ")).toStdString(),
              "");
}

// A run ended before its loop turns, as a run-once script's App.quit() ends it: what was posted
// before the end still arrives, but the main window, on the screen by then, is not painted, and
// its view makes no context for a picture nobody sees.
TEST(KyAppInterface, ARunEndedBeforeItsLoopPaintsNoWindow)
{
    KyAppTestCore core({}, true, false);
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    bool posted = false;
    Ky3DViewport* view = nullptr;
    EXPECT_TRUE(core.run([&]() {
        KyMainWindow* window = core->getInterface();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        window->installEventFilter(&counter);
        view = window->getViewportMgr()->getViewport(0)->get3DViewport();
        QTimer::singleShot(0, &core.app(), [&]() { posted = true; });
        // The window's first expose waits at the toolkit by the time the loop turns: a round trip
        // to the X server (which the toolkit's own sync would follow with a round of events) gets
        // the window mapped, and the toolkit's reader takes the expose meanwhile.
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr);
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        QThread::msleep(200);
    }));
    EXPECT_TRUE(posted);
    EXPECT_EQ(counter.paints, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isValid());
}

// The view of a main window shown before it is on the screen makes its context at the window's
// first expose, and that first picture of the window already holds the view's floor.
TEST(KyAppInterface, TheViewDrawsItsFirstPictureWhenTheWindowIsFirstExposed)
{
    KyAppTestCore core({}, true, false);
    bool validBeforeExpose = true;
    bool exposed = false;
    int colours = 0;
    EXPECT_TRUE(core.run(
        [&]() {
            KyMainWindow* window = core->getInterface();
            Ky3DViewport* view = window->getViewportMgr()->getViewport(0)->get3DViewport();
            validBeforeExpose = view->isValid();
            // Nothing else draws the view meanwhile: no update of its own is asked for.
            exposed = KyAppTest::waitFor([&]() { return window->windowHandle()->isExposed() && view->isValid(); });
            KyAppTest::waitFor([]() { return false; }, 300);
            const QPoint origin = view->mapToGlobal(QPoint(0, 0));
            const QImage shot =
                window->screen()->grabWindow(0, origin.x(), origin.y(), view->width(), view->height()).toImage();
            QSet<QRgb> seen;
            for (int y = 0; y < shot.height(); y += 3)
                for (int x = 0; x < shot.width(); x += 3)
                    seen.insert(shot.pixel(x, y));
            colours = int(seen.size());
            core->quit();
        },
        true));
    EXPECT_FALSE(validBeforeExpose);
    EXPECT_TRUE(exposed);
    // The background alone is one colour; the floor's lines add others.
    EXPECT_GT(colours, 1);
}

TEST(KyAppInterface, ScreenBeyondTheScreensIsThePrimaryOne)
{
    KyAppTest::writeSettings({QStringLiteral("PrimaryScreen=5")});
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect window = core->getInterface()->geometry();
        EXPECT_EQ(window.size(), QSize(800, 600));
        EXPECT_EQ(window.topLeft(), QPoint((screen.left() + screen.right()) / 2 - 400, (screen.top() + screen.bottom()) / 2 - 300));
    }));
}

TEST(KyAppInterface, AStoredStyleNameOutsideTheStyleFolderStartsWithTheDefaultStyle)
{
    // A definition really lies where the stored name points; the default definition lies in the
    // style folder.
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/stolen.style"), KyAppTest::minimalStyleDefinition());
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/style/Dark.style"), KyAppTest::minimalStyleDefinition());
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/style/Nouveau.style"),
                          KyAppTest::minimalStyleDefinition());
    KyAppTest::writeSettings({QStringLiteral("StyleDefinition=../stolen")});
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getStyleDefinition(), KyStyle::defaultDefinitionName());
    core.destroy();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(),
                                  QStringLiteral("WARNING: Failed to load style definition file \"../stolen\". "
                                                 "Loading default style...")),
              0);
}

TEST(KyAppInterface, StatusLineGoesToTheProgressDialogWhileItShowsElseTheStatusBar)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyMainWindow* window = core->getInterface();
        core->statusLine(QStringLiteral("to the status bar"), false);
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("to the status bar"));
        core->startProgress(QStringLiteral("working"), 5);
        auto* dialog = window->findChild<KyProgressDlg*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        core->statusLine(QStringLiteral("to the dialog"));
        EXPECT_EQ(dialog->getLabelText(), QStringLiteral("to the dialog"));
        EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("to the status bar"));
        core->finishProgress();
        EXPECT_FALSE(dialog->isVisible());
    }));
    core->flushLogBuffer();
    const QStringList lines = KyAppTest::logLines();
    EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("to the dialog")), 0);
    EXPECT_LT(KyAppTest::findLine(lines, QStringLiteral("to the status bar")), 0);
}

TEST(KyAppInterface, SafeSwitchStartsOpenGLInSafeModeAndTheFirstFileIsOpened)
{
    KyAppTestCore core({QStringLiteral("-safe"), QStringLiteral("scene1"), QStringLiteral("scene2")}, true, false);
    KyAppOpenFileSpy spy;
    core->installEventFilter(&spy);
    EXPECT_TRUE(core.run([&]() { QTimer::singleShot(0, &core.app(), &KyApp::quit); }, true));
    ASSERT_NE(kyOGL, nullptr);
    EXPECT_TRUE(KyOpenGL::isOGLInitialized());
    EXPECT_EQ(kyOGL->getNumOGLExtensions(), 0);
    EXPECT_EQ(kyOGL->getOpenGLVersion(), 1.0);
    EXPECT_FALSE(kyOGL->isVBOSupported());
    EXPECT_EQ(spy.received, QStringList{QStringLiteral("scene1 new")});
}

TEST(KyAppInterface, ViewportManagerCountsManipulations)
{
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyViewportMgr* viewports = core->getInterface()->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        QStringList seen;
        QObject::connect(viewports, &KyViewportMgr::manipStarted, [&]() { seen << QStringLiteral("started"); });
        QObject::connect(viewports, &KyViewportMgr::manipFinished, [&]() { seen << QStringLiteral("finished"); });
        viewports->startManipulation();
        viewports->startManipulation();
        viewports->endManipulation();
        EXPECT_TRUE(viewports->isManipulation());
        viewports->endManipulation();
        KyMessageCatcher catcher;
        viewports->endManipulation();
        EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("Unmatched call to KyViewportMgr::endManipulation()!")});
        viewports->startManipulation();
        EXPECT_EQ(seen, QStringList({QStringLiteral("started"), QStringLiteral("finished"), QStringLiteral("started")}));
    }));
}

TEST(KyAppInterface, ViewportManagerListsItsViewportsAndLocksRedraws)
{
    KyAppTest::writeSettings({QStringLiteral("QuickDraw=1")});
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyViewportMgr* viewports = core->getInterface()->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        EXPECT_EQ(viewports->getLayout(), KyViewportMgr::SINGLE_PANE);
        EXPECT_EQ(viewports->getNumViewports(), 4);
        EXPECT_EQ(viewports->getNumVisibleViewports(), 1);
        ASSERT_NE(viewports->getActiveViewport(), nullptr);
        EXPECT_EQ(viewports->getActiveViewport(), viewports->getViewport(0));
        for (int i = 0; i < 4; ++i) {
            KyViewport* frame = viewports->getViewport(i);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->objectName(), QStringLiteral("view%1").arg(i + 1));
            EXPECT_EQ(frame->getManager(), viewports);
            ASSERT_NE(frame->get3DViewport(), nullptr);
            ASSERT_NE(frame->get3DViewport()->getDrawStyle(), nullptr);
            EXPECT_EQ(frame->get3DViewport()->getDrawStyle()->shadeStyle(), int(KyDrawStyle::TEXTURED));
        }
        {
            KyMessageCatcher catcher;
            EXPECT_EQ(viewports->getViewport(4), nullptr);
            EXPECT_EQ(viewports->getViewport(-1), nullptr);
            EXPECT_EQ(catcher.warnings(), QStringList(2, QStringLiteral("Index out of range in KyViewportMgr::getViewport()")));
        }

        // A view keeps a reference to its style and refuses none.
        Ky3DViewport* view = viewports->getViewport(0)->get3DViewport();
        auto* boxes = new KyDrawStyle(KyDrawStyle::WIRE_BOX);
        boxes->ref();
        view->setDrawStyle(boxes);
        EXPECT_EQ(boxes->getRefCount(), 2);
        {
            KyMessageCatcher catcher;
            view->setDrawStyle(nullptr);
            EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL style passed to Ky3DViewport::setDrawStyle.")});
        }
        EXPECT_EQ(view->getDrawStyle(), boxes);
        view->setDrawStyle(new KyDrawStyle(KyDrawStyle::SMOOTH_SHADED));
        EXPECT_EQ(boxes->getRefCount(), 1);
        boxes->unref();

        QStringList seen;
        QObject guard;
        QObject::connect(viewports, &KyViewportMgr::redrawsLocked, &guard,
                         [&](bool on) { seen << (on ? QStringLiteral("locked") : QStringLiteral("unlocked")); });
        viewports->lockRedraws();
        viewports->lockRedraws();
        EXPECT_TRUE(viewports->isRedrawLocked());
        viewports->unlockRedraws();
        viewports->unlockRedraws();
        viewports->unlockRedraws();
        EXPECT_FALSE(viewports->isRedrawLocked());
        EXPECT_EQ(seen, QStringList({QStringLiteral("locked"), QStringLiteral("unlocked")})) << "a third unlock is silent";

        // Quick draw, set to wire boxes in the settings, holds only while a manipulation runs.
        EXPECT_FALSE(viewports->isQuickDraw());
        viewports->startManipulation();
        EXPECT_TRUE(viewports->isQuickDraw());
        viewports->setQuickDrawMode(KyViewportMgr::QDOff);
        EXPECT_FALSE(viewports->isQuickDraw());
        viewports->endManipulation();
    }));
}

namespace {

// Throws from its event handler, as a faulty receiver in the event loop would.
class KyAppThrower : public QObject
{
public:
    explicit KyAppThrower(bool number) : m_number(number) {}

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            if (m_number)
                throw 42;
            throw QString(QStringLiteral("boom"));
        }
        return QObject::event(event);
    }

private:
    bool m_number;
};

struct KyAppExceptionCase
{
    const char* name;
    // 0: QString from an event handler, 1: int from an event handler, 2: QString from starting()
    int kind;
    const char* line;
    bool loopRan;
};

void PrintTo(const KyAppExceptionCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class KyAppException : public testing::TestWithParam<KyAppExceptionCase>
{
};

TEST_P(KyAppException, ExceptionEndsTheRunAsFailedWithoutAConfigurationScript)
{
    const KyAppExceptionCase& c = GetParam();
    KyAppTestCore core({}, true, false);
    KyAppThrower thrower(c.kind == 1);
    int closing = 0;
    QObject::connect(&core.app(), &KyApp::closing, [&]() { ++closing; });
    if (c.kind == 2)
        QObject::connect(&core.app(), &KyApp::starting, []() { throw QString(QStringLiteral("early")); });
    const bool result = core.run(
        [&]() { QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User)); }, true);
    EXPECT_FALSE(result);
    EXPECT_EQ(closing, c.loopRan ? 1 : 0);
    EXPECT_FALSE(QFileInfo::exists(KyAppTest::home() + QStringLiteral("/StartupScript.ks")));
    core.destroy();
    const QStringList lines = KyAppTest::logLines();
    const qsizetype at = KyAppTest::findLine(lines, QLatin1String(c.line));
    EXPECT_GE(at, 0) << c.line;
    EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("--------------- KAV Studio 2.0.0.16  exited ------------------")), at);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, KyAppException,
    testing::Values(
        KyAppExceptionCase{"MessageInTheLoop", 0, "Unhandled exception: boom. KAV Studio must now shut down.", true},
        KyAppExceptionCase{"NumberInTheLoop", 1,
                           "Unhandled exception: Unknown Exception. KAV Studio must now shut down.", true},
        KyAppExceptionCase{"MessageFromStarting", 2, "Unhandled exception: early. KAV Studio must now shut down.",
                           false}),
    [](const testing::TestParamInfo<KyAppExceptionCase>& info) { return std::string(info.param.name); });

// Stands in for the desktop's handlers of each kind of address.
class KyAppUrlRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
    Q_INVOKABLE void open(const QUrl& url) { opened << url.toString(); }
};

TEST(KyAppInterface, ShowUrlOpensOnlyWebAndFileAddresses)
{
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.init());
    KyAppUrlRecorder recorder;
    const char* schemes[] = {"http", "https", "file", "javascript", "ftp", "mailto"};
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    struct Case
    {
        QString text;
        QString opened;
        bool warned;
    };
    const Case cases[] = {
        {QString(), QString(), false},
        {QStringLiteral("http://127.0.0.1/help.html"), QStringLiteral("http://127.0.0.1/help.html"), false},
        {QStringLiteral("https://example.invalid/x"), QStringLiteral("https://example.invalid/x"), false},
        {QStringLiteral("/tmp/manual.pdf"), QStringLiteral("file:///tmp/manual.pdf"), false},
        {QStringLiteral("file:///tmp/a.txt"), QStringLiteral("file:///tmp/a.txt"), false},
        {QStringLiteral("mailto:support@example.invalid"), QStringLiteral("mailto:support@example.invalid"), false},
        {QStringLiteral("javascript:alert(1)"), QString(), true},
        {QStringLiteral("ftp://example.invalid/file"), QString(), true},
    };
    for (const Case& c : cases) {
        recorder.opened.clear();
        KyMessageCatcher catcher;
        core->showURL(c.text);
        EXPECT_EQ(recorder.opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << c.text.toStdString();
        EXPECT_EQ(catcher.warnings().size(), c.warned ? 1 : 0) << c.text.toStdString();
    }
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

#include "test_appgui.moc"
