// The render settings: the advanced and general tabs over the page's private copy of the render
// manager's options, the dimensions arithmetic and its pixel limit, the render dialog, the render
// settings pane's deferred apply and update, and the dialog as a KavStudio run meets it. The
// renderers are those of the recording renderer plug-in, each with a small options page.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kytimerange.h"
#include "elements/kyscene.h"
#include "general/kyscriptengine.h"
#include "interface/kyadvancedrendertab.h"
#include "interface/kygeneralrendertab.h"
#include "interface/kyintslider.h"
#include "interface/kymainwindow.h"
#include "interface/kyoptionsframe.h"
#include "interface/kyrenderdlg.h"
#include "interface/kyrendersettingspane.h"
#include "interface/kyrendersettingswgt.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "render/kyimagemgr.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSEngine>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include "kytreepaths.h"

namespace {

// The time one frame spans: frame 12 is stored as 12 * 160 = 1920.
constexpr KyTime kyStep = 160;
// The animation range ends at 30 * 160 = 4800, which is where the frame tests expect later times
// to be clamped.
constexpr int kyLastFrame = 30;

// Runs body in a core with an interface on a virtual X server of its own, with the recording
// renderers installed when asked, and an animation range of frames 0 to 30 at the default time
// step.
void kyWithCore(const std::function<void(KyApp&)>& body, bool renderers = true, const QStringList& settings = {})
{
    // The fields take the focus only in an active window, which another test's window on the
    // shared server can take away: a server of its own.
    KyPrivateXServer display;
    // A failed assertion returns from this helper alone: the body is then not run and the calling
    // test ends as failed.
    ASSERT_TRUE(display.start());
    if (renderers) {
        // The plug-in and the settings are put into the test home before the core is made, so that
        // they are already there when it starts.
        const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
        QDir().mkpath(folder);
        ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_RECORDING_RENDER_PLUGIN),
                                         folder + QStringLiteral("/recordingrenderer.so")));
    }
    KyAppTest::writeSettings(settings);
    KyAppTestCore core({}, true, false);
    ASSERT_TRUE(core.run([&]() {
        // The range is given in time units, not frames. It is set here, inside the running core,
        // because kyScene belongs to the running application.
        kyScene->setAnimRange(KyTimeRange(0, kyLastFrame * kyStep));
        // What the application's own render settings pane makes of the new range is settled
        // before the case begins.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Requests and answers left from the start are dropped. An old answer would otherwise go
        // to the first question the body provokes, and an old request would spoil its counts.
        KyMessageService::clearRequests();
        KyMessageService::clearAnswers();
        body(core.app());
    }));
}

KyRenderOptions* kyManaged()
{
    // These are the options the manager works with. A page edits its own copy from getOptions(),
    // and the edits get here by applyChanges() or by the pane's deferred apply.
    return kyApp->getRenderMgr()->getRenderOptions();
}

// A render settings page shown as an active window, so its fields can take the focus.
std::unique_ptr<KyRenderSettingsWgt> kyShownPage()
{
    auto page = std::make_unique<KyRenderSettingsWgt>();
    page->show();
    page->activateWindow();
    // An EXPECT and not an ASSERT, because the fatal form returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
    return page;
}

template <class T>
T* kyChild(QWidget* root, const char* name)
{
    // The search goes through all descendants and matches both type and object name. The type
    // matters: "RSSoftware" names a radio button and also a group box. A null result fails the
    // test but is still returned, so a caller that goes on to use it must check it first.
    T* child = root->findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

template <class T = QAbstractButton>
T* kyButton(QWidget* root, const char* text)
{
    // The text is compared whole, with the ampersand of its shortcut: "Make &Movie :" matches and
    // "Make Movie :" does not. With the default type, radio buttons, check boxes and push buttons
    // are all searched, and the first match wins.
    for (T* button : root->findChildren<T*>()) {
        if (button->text() == QLatin1String(text))
            return button;
    }
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

// The "..." button of a target group's row.
QPushButton* kyChooser(QWidget* root, const char* group, int row)
{
    // The buttons are told apart by position alone, as they share the same text. Row 0 is the
    // first one found in the group; a row past the last gives null without failing the test.
    QList<QPushButton*> found;
    for (QPushButton* button : kyChild<QGroupBox>(root, group)->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("..."))
            found << button;
    }
    return row < found.size() ? found.at(row) : nullptr;
}

// Typing a whole text into a field that has the focus.
void kyType(QLineEdit* field, const QString& text)
{
    field->setFocus();
    // Without the focus nothing is typed. The assertion leaves this helper only, so the caller
    // goes on and its own checks fail as well.
    ASSERT_TRUE(field->hasFocus());
    // The text is replaced in one go, so the field reports one change and the page does not see
    // the half-typed numbers in between.
    field->setText(text);
}

void kyChoose(QComboBox* combo, int index)
{
    combo->setFocus();
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for choices made by the
    // user, so it is sent by hand. It goes out even when the index was already current.
    emit combo->activated(index);
}

QStringList kyTexts(const std::initializer_list<QLineEdit*>& fields)
{
    // Joining the texts in one list lets a single comparison cover several fields, and a failure
    // then prints all of them together.
    QStringList texts;
    for (QLineEdit* field : fields)
        texts << field->text();
    return texts;
}

// The page the advanced tab shows for the active renderer.
KyOptionsFrame* kyRendererPage(KyAdvancedRenderTab* tab)
{
    QGroupBox* group = kyChild<QGroupBox>(tab, "RSSoftware");
    const QList<KyOptionsFrame*> pages = group->findChildren<KyOptionsFrame*>();
    // Null stands for no page and also for more than one, so a page left behind by the previous
    // renderer is noticed too.
    return pages.size() == 1 ? pages.first() : nullptr;
}

QStringList kyRecordedCalls(KyRenderer* renderer)
{
    QStringList calls;
    // The method is called by name because the renderer's class lives in the plug-in and is known
    // here only as KyRenderer. If the call fails, the list stays empty.
    QMetaObject::invokeMethod(renderer, "recordedCalls", Q_RETURN_ARG(QStringList, calls));
    return calls;
}

bool kyHasRendered(KyRenderer* renderer)
{
    for (const QString& call : kyRecordedCalls(renderer)) {
        // The space after each word is part of the test: it keeps out recorded calls whose names
        // merely begin with "render".
        if (call.startsWith(QLatin1String("render ")) || call.startsWith(QLatin1String("customRender ")))
            return true;
    }
    return false;
}

} // namespace

// Advanced tab.

TEST(KyAdvancedRenderTab, ThePassesSliderStoresTheTableAndShowsOtherCountsOnTheNextPosition)
{
    kyWithCore([](KyApp&) {
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyRenderOptions* options = page->getOptions();
        auto* slider = page->getAdvancedTab()->findChild<KyIntSlider*>();
        ASSERT_NE(slider, nullptr);
        // The slider's positions 0 to 3 stand for these pass counts, so position 2 stores 8.
        const int stored[] = {1, 4, 8, 16};
        // From the second step on, neighbouring entries differ, so each setValue() is a real
        // change that has to be stored. Position 3 is reached both first and from position 2.
        for (int position : {3, 0, 1, 2, 3}) {
            slider->setValue(position);
            EXPECT_EQ(options->openGLPasses(), stored[position]) << position;
        }
        // A count that is not in the table shows at the next larger entry: 3 at position 1 (4
        // passes), 5 at position 2 (8 passes). Beyond the table the last position is used, so 32
        // shows at 3.
        const struct {
            int passes;
            int position;
        } shown[] = {{3, 1}, {32, 3}, {1, 0}, {5, 2}, {16, 3}, {2, 1}};
        for (const auto& c : shown) {
            options->setOpenGLPasses(c.passes);
            EXPECT_EQ(slider->getValue(), c.position) << c.passes;
            EXPECT_EQ(options->openGLPasses(), c.passes) << "showing a count does not store another";
        }
        // The count 3 shows at position 1, so going to 2 is a change of the slider. If the count
        // had shown at 2 already, the move could not prove that anything is stored.
        options->setOpenGLPasses(3);
        slider->setValue(2);
        EXPECT_EQ(options->openGLPasses(), 8) << "moving on from a shown count stores a table value";
    });
}

TEST(KyAdvancedRenderTab, TheEngineButtonsAndTheGLSLBoxFollowTheOptionsBothWays)
{
    kyWithCore([](KyApp&) {
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyRenderOptions* options = page->getOptions();
        KyAdvancedRenderTab* tab = page->getAdvancedTab();
        auto* preview = kyChild<QRadioButton>(tab, "RSOGLCap");
        auto* hardware = kyChild<QRadioButton>(tab, "RSOGLRender");
        auto* software = kyChild<QRadioButton>(tab, "RSSoftware");
        // The preview comes first and last: whatever was selected at the start, its second click
        // has to switch back from another engine.
        const struct {
            QRadioButton* button;
            KyRenderOptions::RenderType type;
        } engines[] = {{preview, KyRenderOptions::ScreenShot},
                       {software, KyRenderOptions::Software},
                       {hardware, KyRenderOptions::HardwareAssisted},
                       {preview, KyRenderOptions::ScreenShot}};
        for (const auto& e : engines) {
            e.button->click();
            EXPECT_EQ(options->renderType(), e.type);
        }
        for (const auto& e : engines) {
            // The options first get a different type, so the next call is a real change and has to
            // be announced. Software is reached from ScreenShot, the other two from Software.
            options->setRenderType(e.type == KyRenderOptions::Software ? KyRenderOptions::ScreenShot
                                                                       : KyRenderOptions::Software);
            options->setRenderType(e.type);
            EXPECT_TRUE(e.button->isChecked()) << int(e.type);
            // The three booleans add up to 1 when exactly one button is checked, so a button that
            // stays on beside the new one fails here.
            EXPECT_EQ(preview->isChecked() + hardware->isChecked() + software->isChecked(), 1);
        }
        QCheckBox* glsl = kyButton<QCheckBox>(tab, "Use &OpenGL Shader (GLSL)");
        // The starting value is read and not assumed. The click must store its opposite, and
        // setting it back through the options must move the box.
        const bool was = options->useGLSL();
        glsl->click();
        EXPECT_EQ(options->useGLSL(), !was);
        options->setUseGLSL(was);
        EXPECT_EQ(glsl->isChecked(), was);
    });
}

TEST(KyAdvancedRenderTab, TheRendererComboChoosesTheActiveRendererAndShowsItsPage)
{
    kyWithCore([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        // The recording plug-in brings two renderers, and the indices 0 and 1 below rely on that
        // count.
        ASSERT_EQ(mgr->getNumRenderers(), 2);
        KyRenderer* a = mgr->getRenderer(0);
        KyRenderer* b = mgr->getRenderer(1);
        ASSERT_EQ(mgr->getActiveRenderer(), a);
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyAdvancedRenderTab* tab = page->getAdvancedTab();
        auto* combo = tab->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->itemText(0), a->getRendererName());
        EXPECT_EQ(combo->itemText(1), b->getRendererName());
        EXPECT_EQ(combo->itemText(1), QStringLiteral("Recorder B"));
        EXPECT_EQ(combo->currentIndex(), 0);
        // QPointer turns null when the page is deleted, which makes the deletion testable without
        // touching freed memory.
        QPointer<KyOptionsFrame> first = kyRendererPage(tab);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->getLabel(), QStringLiteral("Recorder A"));

        int changes = 0;
        QObject::connect(page.get(), &KyOptionsFrame::optionsChanged, [&changes]() { ++changes; });
        kyChoose(combo, 1);
        EXPECT_EQ(mgr->getActiveRenderer(), b);
        EXPECT_FALSE(first) << "the previous renderer's page is deleted";
        KyOptionsFrame* second = kyRendererPage(tab);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->getLabel(), QStringLiteral("Recorder B"));
        // Choosing a renderer acts on the manager at once and is not reported as a change of the
        // options; the click on the page's box below is.
        EXPECT_EQ(changes, 0);
        auto* box = kyChild<QCheckBox>(second, "RecordingBox");
        ASSERT_NE(box, nullptr);
        box->click();
        EXPECT_EQ(changes, 1) << "a change in the renderer's page is a change of the settings";

        // Apply and Reset reach the page.
        page->applyChanges();
        page->resetOptions();
        // The plug-in's page counts the calls in these dynamic properties. A value of 1 shows that
        // the call was passed on, and that it was passed on once.
        EXPECT_EQ(second->property("applied").toInt(), 1);
        EXPECT_EQ(second->property("reset").toInt(), 1);

        // A script's choice moves the combo and brings the page back.
        kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("App.getRenderMgr().setActiveRenderer(App.getRenderMgr().getRenderer(0))"));
        // The script goes straight to the manager, so the combo and the page can follow only if
        // the tab listens to the manager itself.
        EXPECT_EQ(mgr->getActiveRenderer(), a);
        EXPECT_EQ(combo->currentIndex(), 0);
        ASSERT_NE(kyRendererPage(tab), nullptr);
        EXPECT_EQ(kyRendererPage(tab)->getLabel(), QStringLiteral("Recorder A"));

        // An index the manager does not have changes nothing.
        KyMessageCatcher catcher;
        // The signal is emitted directly because the combo has two entries and could not select 5
        // itself. The value -1 is what QComboBox uses for no selection.
        emit combo->activated(5);
        emit combo->activated(-1);
        EXPECT_EQ(mgr->getActiveRenderer(), a);
        ASSERT_NE(kyRendererPage(tab), nullptr);
        EXPECT_EQ(kyRendererPage(tab)->getLabel(), QStringLiteral("Recorder A"));
    });
}

TEST(KyAdvancedRenderTab, WithoutRenderersTheComboIsEmptyAndSoftwareIsStillStored)
{
    kyWithCore([](KyApp&) {
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyAdvancedRenderTab* tab = page->getAdvancedTab();
        EXPECT_EQ(tab->findChild<QComboBox*>()->count(), 0);
        // The type is first moved away from Software, so the click on its button is a change
        // whatever the copy began with.
        page->getOptions()->setRenderType(KyRenderOptions::ScreenShot);
        kyChild<QRadioButton>(tab, "RSSoftware")->click();
        EXPECT_EQ(page->getOptions()->renderType(), KyRenderOptions::Software);
        EXPECT_TRUE(kyChild<QGroupBox>(tab, "RSSoftware")->findChildren<KyOptionsFrame*>().isEmpty());
        page->applyChanges();
        // The click alone changed the page's copy. After applyChanges() the manager holds Software
        // too, even with no renderer to carry it out.
        EXPECT_EQ(kyManaged()->renderType(), KyRenderOptions::Software);
    }, false);
}

// Speed slider.

TEST(KyGeneralRenderTab, TheSpeedSliderSetsTheEngineAndFollowsIt)
{
    kyWithCore([](KyApp&) {
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyRenderOptions* options = page->getOptions();
        KyGeneralRenderTab* tab = page->getGeneralTab();
        auto* slider = tab->findChild<KyIntSlider*>();
        auto* text = kyChild<QLabel>(tab, "RSSpeedQuality");
        ASSERT_NE(slider, nullptr);
        // The three setters run one after the other, so the slider may pass through states in
        // between; the checks therefore come after the whole call.
        const auto setOptions = [options](KyRenderOptions::RenderType type, int passes, bool glsl) {
            options->setOpenGLPasses(passes);
            options->setUseGLSL(glsl);
            options->setRenderType(type);
        };
        using R = KyRenderOptions;
        // Each row starts where the slider shows another position, so the move is a change.
        const struct {
            // The move to this position is made by the test. The three "before" fields give the
            // state it starts from, and the last three the state it must leave.
            int position;
            R::RenderType beforeType;
            int beforePasses;
            bool beforeGlsl;
            const char* text;
            R::RenderType type;
            int passes;
            bool glsl;
        } moves[] = {
            {0, R::HardwareAssisted, 5, false, "OpenGL - Preview Render (No Shadows)", R::ScreenShot, 5, false},
            {0, R::Software, 12, true, "OpenGL - Preview Render (No Shadows)", R::ScreenShot, 12, true},
            {1, R::Software, 3, true, "OpenGL - 1 Pass Per Light", R::HardwareAssisted, 1, false},
            {2, R::ScreenShot, 16, true, "OpenGL - 8 Passes Per Light", R::HardwareAssisted, 8, false},
            {3, R::HardwareAssisted, 1, false, "OpenGL - Use Shader (GLSL)", R::HardwareAssisted, 8, true},
            {4, R::HardwareAssisted, 6, true, "3Delight - Software Render", R::Software, 6, true},
        };
        // Positions 0 and 4 change the engine and leave passes and GLSL alone, as 12 and true
        // survive in the second row. Positions 1 to 3 set all three: the third row goes from
        // Software, 3, true to HardwareAssisted, 1, false.
        for (const auto& m : moves) {
            setOptions(m.beforeType, m.beforePasses, m.beforeGlsl);
            // Setting a position the slider already holds would be no change and would store
            // nothing, so a row that starts there is rejected here.
            ASSERT_NE(slider->getValue(), m.position);
            slider->setValue(m.position);
            EXPECT_EQ(text->text(), QLatin1String(m.text)) << m.position;
            EXPECT_EQ(options->renderType(), m.type) << m.position;
            EXPECT_EQ(options->openGLPasses(), m.passes) << m.position;
            EXPECT_EQ(options->useGLSL(), m.glsl) << m.position;
        }

        // Without GLSL the position goes by the rounded-up table count: 6 reads as 8 passes and
        // gets that name, while 2, 3 and 4 read as 4, which has no position of its own, so
        // position 1 shows "Custom". With GLSL the position is 3, and the name appears for 8
        // passes but not for 1 or 16.
        const struct {
            R::RenderType type;
            int passes;
            bool glsl;
            int position;
            const char* text;
        } shown[] = {
            {R::HardwareAssisted, 2, false, 1, "Custom"},
            {R::HardwareAssisted, 3, false, 1, "Custom"},
            {R::HardwareAssisted, 4, false, 1, "Custom"},
            {R::HardwareAssisted, 6, false, 2, "OpenGL - 8 Passes Per Light"},
            {R::HardwareAssisted, 16, true, 3, "Custom"},
            {R::HardwareAssisted, 1, true, 3, "Custom"},
            {R::HardwareAssisted, 1, false, 1, "OpenGL - 1 Pass Per Light"},
            {R::HardwareAssisted, 8, true, 3, "OpenGL - Use Shader (GLSL)"},
            {R::HardwareAssisted, 12, false, 2, "Custom"},
            {R::ScreenShot, 12, false, 0, "OpenGL - Preview Render (No Shadows)"},
            {R::Software, 2, true, 4, "3Delight - Software Render"},
        };
        for (const auto& s : shown) {
            setOptions(s.type, s.passes, s.glsl);
            EXPECT_EQ(slider->getValue(), s.position) << s.passes << " " << s.glsl;
            EXPECT_EQ(text->text(), QLatin1String(s.text)) << s.passes << " " << s.glsl;
            EXPECT_EQ(options->openGLPasses(), s.passes) << "showing changes nothing";
            EXPECT_EQ(options->useGLSL(), s.glsl);
        }

        // Either tab moves the other's controls through the shared copy.
        KyAdvancedRenderTab* advanced = page->getAdvancedTab();
        // The two tabs do not need to know each other: a click here changes the options, and the
        // other tab's slider follows their announcement.
        kyChild<QRadioButton>(advanced, "RSOGLCap")->click();
        EXPECT_EQ(slider->getValue(), 0);
        slider->setValue(4);
        EXPECT_TRUE(kyChild<QRadioButton>(advanced, "RSSoftware")->isChecked());
        slider->setValue(2);
        EXPECT_TRUE(kyChild<QRadioButton>(advanced, "RSOGLRender")->isChecked());
        EXPECT_EQ(advanced->findChild<KyIntSlider*>()->getValue(), 2);
        kyButton<QCheckBox>(advanced, "Use &OpenGL Shader (GLSL)")->click();
        // Position 2 had stored hardware, 8 passes and no GLSL. The click turns GLSL on, and that
        // combination is position 3.
        EXPECT_EQ(slider->getValue(), 3);
    });
}

// Timeline, targets and frames.

TEST(KyGeneralRenderTab, TheTimelineShowsItsTargetsAndTheTargetsStoreTheirNumbers)
{
    kyWithCore([](KyApp&) {
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyRenderOptions* options = page->getOptions();
        KyGeneralRenderTab* tab = page->getGeneralTab();
        auto* stills = kyChild<QGroupBox>(tab, "RSStills");
        auto* movies = kyChild<QGroupBox>(tab, "RSMovies");
        kyButton(tab, "Make &Movie :")->click();
        EXPECT_FALSE(options->isCurrentFrameRender());
        // isHidden() is used because the page is never shown: isVisible() would be false for both
        // groups, whatever the tab did.
        EXPECT_TRUE(stills->isHidden());
        EXPECT_FALSE(movies->isHidden());
        kyButton(tab, "&Still Image (Current Frame)")->click();
        EXPECT_TRUE(options->isCurrentFrameRender());
        EXPECT_FALSE(stills->isHidden());
        EXPECT_TRUE(movies->isHidden());
        // Now the change comes from the options, and the button and the groups have to follow as
        // they did after a click.
        options->setRenderCurrentFrame(false);
        EXPECT_TRUE(kyButton(tab, "Make &Movie :")->isChecked());
        EXPECT_TRUE(stills->isHidden());

        // click() works on buttons that are not on screen as long as they are enabled, so the
        // targets can be tried without showing the page. The file target comes first and last, so
        // it is also chosen from another state.
        const struct {
            const char* button;
            KyRenderOptions::RenderImgTarget target;
        } targets[] = {{"Image &File :", KyRenderOptions::DirectToFile},
                       {"Active &Viewport", KyRenderOptions::ActiveView},
                       {"New &Window", KyRenderOptions::NewWindow},
                       {"Image &File :", KyRenderOptions::DirectToFile}};
        for (const auto& t : targets) {
            kyButton(tab, t.button)->click();
            EXPECT_EQ(options->getRenderImgToId(), t.target) << t.button;
        }
        options->setRenderImgToId(KyRenderOptions::NewWindow);
        EXPECT_TRUE(kyButton(tab, "New &Window")->isChecked());

        kyButton(tab, "Ima&ge Series :")->click();
        EXPECT_EQ(options->getRenderMovToId(), KyRenderOptions::ImageSeries);
        kyButton(tab, "Mo&vie File :")->click();
        EXPECT_EQ(options->getRenderMovToId(), KyRenderOptions::MovieFile);
        options->setRenderMovToId(KyRenderOptions::ImageSeries);
        EXPECT_TRUE(kyButton(tab, "Ima&ge Series :")->isChecked());
        // The two movie targets exclude each other, so selecting one through the options has to
        // clear the other button.
        EXPECT_FALSE(kyButton(tab, "Mo&vie File :")->isChecked());
    });
}

TEST(KyGeneralRenderTab, FramesAreStoredAsTimesInsideTheAnimationRange)
{
    kyWithCore([](KyApp&) {
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyRenderOptions* options = page->getOptions();
        QList<QLineEdit*> fields;
        // The general tab has many line edits. Those placed directly in the "RSTimeline" widget
        // are the frame fields, and the count below guards the access by position.
        for (QLineEdit* field : page->getGeneralTab()->findChildren<QLineEdit*>()) {
            if (field->parentWidget()->objectName() == QLatin1String("RSTimeline"))
                fields << field;
        }
        ASSERT_EQ(fields.size(), 2);
        // In the order the row shows them.
        QLineEdit* start = fields.at(0);
        QLineEdit* end = fields.at(1);
        // The end is set first, so that the start of 10 lands before it and does not push it
        // along.
        options->setEndTime(20 * kyStep);
        options->setStartTime(10 * kyStep);
        EXPECT_EQ(kyTexts({start, end}), QStringList({QStringLiteral("10"), QStringLiteral("20")}));

        start->setText(QStringLiteral("12"));
        EXPECT_EQ(options->getStartTime(), 12 * kyStep);
        // Frame 45 lies behind the last frame, so 30 * 160 = 4800 is stored. The end stood at
        // frame 20, before the new start, and has to move to 30 as well.
        start->setText(QStringLiteral("45"));
        EXPECT_EQ(options->getStartTime(), kyLastFrame * kyStep);
        EXPECT_EQ(start->text(), QString::number(kyLastFrame)) << "rewritten at once with the clamped frame";
        EXPECT_EQ(options->getEndTime(), kyLastFrame * kyStep);
        EXPECT_EQ(end->text(), QString::number(kyLastFrame)) << "the end moved with the start";

        // The start goes back to 10 to make room below it. An end of 5 is then stored as frame 10,
        // but its field is not rewritten, unlike the start field after clamping.
        start->setText(QStringLiteral("10"));
        end->setText(QStringLiteral("5"));
        EXPECT_EQ(options->getEndTime(), 10 * kyStep) << "raised to the start";
        EXPECT_EQ(end->text(), QStringLiteral("5")) << "the field keeps what is typed";

        start->setText(QStringLiteral("2.5"));
        EXPECT_EQ(options->getStartTime(), 0) << "not a whole number counts as frame 0";
        // A valid 7 is stored first; without it the time would still be 0 from the line before and
        // the check could not tell whether "x" had any effect.
        start->setText(QStringLiteral("7"));
        start->setText(QStringLiteral("x"));
        EXPECT_EQ(options->getStartTime(), 0);

        start->setText(QStringLiteral("3"));
        // Multiplied by 160 this gives 320,000,000,000, far beyond a 32-bit int, so the clamping
        // has to happen without a wrapped product. The start field gets the same number with
        // either sign.
        end->setText(QStringLiteral("2000000000"));
        EXPECT_EQ(options->getEndTime(), kyLastFrame * kyStep) << "no overflow";
        start->setText(QStringLiteral("2000000000"));
        EXPECT_EQ(options->getStartTime(), kyLastFrame * kyStep);
        start->setText(QStringLiteral("-2000000000"));
        EXPECT_EQ(options->getStartTime(), 0);
    });
}

// Files.

TEST(KyGeneralRenderTab, ChosenFilesShowTheirShortNamesAndImagesKeepTheirFolder)
{
    kyWithCore([](KyApp& app) {
        QTemporaryDir tmp;
        // The canonical path has links resolved, so comparing it with the stored names and folders
        // does not fail over two spellings of one directory.
        const QString dir = QDir(tmp.path()).canonicalPath();
        KyImageMgr* images = app.getImageMgr();
        // The folder starts at a value that no choice below can give, so finding it changed proves
        // that the choice stored it.
        images->setImageSavePath(QStringLiteral("/nowhere"));
        app.getAppSettingsMgr()->setStringValue(QStringLiteral("ImageSaveType"), QStringLiteral("png"));
        auto page = std::make_unique<KyRenderSettingsWgt>();
        KyRenderOptions* options = page->getOptions();
        KyGeneralRenderTab* tab = page->getGeneralTab();
        // The file fields, in the order the groups show them.
        const QList<QLineEdit*> stills = kyChild<QGroupBox>(tab, "RSStills")->findChildren<QLineEdit*>();
        const QList<QLineEdit*> movies = kyChild<QGroupBox>(tab, "RSMovies")->findChildren<QLineEdit*>();
        ASSERT_EQ(stills.size(), 1);
        ASSERT_EQ(movies.size(), 2);
        QLineEdit* image = stills.at(0);
        QLineEdit* movie = movies.at(0);
        QLineEdit* series = movies.at(1);
        // The fields are display only: the names come from the choosers beside them and cannot be
        // typed.
        for (QLineEdit* field : {image, movie, series})
            EXPECT_FALSE(field->isEnabled());

        // The answer is queued before the click, because the click asks for the file name and
        // reads the queue while it runs.
        KyMessageService::queueTextAnswer(dir + QStringLiteral("/out.png"));
        kyChooser(tab, "RSStills", 0)->click();
        EXPECT_EQ(options->getRenderImgFilename(), dir + QStringLiteral("/out.png"));
        EXPECT_EQ(image->text(), QStringLiteral("out.png"));
        EXPECT_EQ(images->getImageSavePath(), dir);

        const QString seriesDir = dir + QStringLiteral("/frames");
        QDir().mkpath(seriesDir);
        KyMessageService::queueTextAnswer(seriesDir + QStringLiteral("/shot.png"));
        // Row 1 of the movie group belongs to the image series and row 0 to the movie file, the
        // same order as the fields above.
        kyChooser(tab, "RSMovies", 1)->click();
        EXPECT_EQ(options->getRenderSerFilename(), seriesDir + QStringLiteral("/shot.png"));
        EXPECT_EQ(series->text(), QStringLiteral("shot.png"));
        EXPECT_EQ(images->getImageSavePath(), seriesDir);

        KyMessageService::queueTextAnswer(dir + QStringLiteral("/clip.avi"));
        kyChooser(tab, "RSMovies", 0)->click();
        const QString clip = options->getRenderMovFilename();
        // The extension of the movie is left open and only the folder and "clip." are fixed. The
        // field must then show whatever was stored, less the folder and its slash, hence the size
        // plus one in the next check.
        EXPECT_TRUE(clip.startsWith(dir + QStringLiteral("/clip."))) << clip.toStdString();
        EXPECT_EQ(movie->text(), clip.mid(dir.size() + 1));
        EXPECT_EQ(images->getImageSavePath(), seriesDir) << "a movie leaves the image folder alone";

        // A cancelled dialog changes nothing.
        KyMessageService::queueTextAnswer(QString());
        kyChooser(tab, "RSStills", 0)->click();
        EXPECT_EQ(options->getRenderImgFilename(), dir + QStringLiteral("/out.png"));
        EXPECT_EQ(image->text(), QStringLiteral("out.png"));

        // Names that come otherwise show whole; an empty one shows that there is none.
        kyManaged()->setRenderImgFilename(QStringLiteral("/elsewhere/other.png"));
        kyManaged()->setRenderSerFilename(QString());
        // resetOptions() copies the manager's options into the page, so these names reach the
        // fields without passing a chooser. That is why the path is shown whole and why the image
        // folder stays as it was.
        page->resetOptions();
        EXPECT_EQ(image->text(), QStringLiteral("/elsewhere/other.png"));
        EXPECT_EQ(series->text(), QStringLiteral("No File Selected"));
        EXPECT_EQ(images->getImageSavePath(), seriesDir);
    });
}

// Presets.

TEST(KyGeneralRenderTab, PresetsSetTheRatioTheHeightAndWhatCanBeEdited)
{
    kyWithCore([](KyApp& app) {
        auto page = kyShownPage();
        KyRenderOptions* options = page->getOptions();
        KyGeneralRenderTab* tab = page->getGeneralTab();
        auto* presets = kyChild<QComboBox>(tab, "RSDimensionPresets");
        auto* w = kyChild<QLineEdit>(tab, "RSPixelWidth");
        auto* h = kyChild<QLineEdit>(tab, "RSPixelHeight");
        auto* aw = kyChild<QLineEdit>(tab, "RSAspectWidth");
        auto* ah = kyChild<QLineEdit>(tab, "RSAspectHeight");
        auto* constrain = kyChild<QCheckBox>(tab, "RSAspectConstrain");

        // The order counts, because the presets are chosen by index below: 0 is the active
        // viewport, 1 is "Custom" and 4 is widescreen.
        const char* const expected[] = {
            "Active Viewport", "Custom", "Display Standard / Cine 35mm (4:3)", "Display Wide (5:4)",
            "Widescreen (16:9)", "Square (1:1)", "Academy Flat (1.85:1)", "Anamorphic Scope (2.35:1)",
            "Panorama / Cinemascope (8:3)", "QTVR Panorama (13:4)", "Letter (17:22)", "Legal (17:28)",
            "ISO Paper - Portrait (1:1.4142)", "ISO Paper - Landscape (1.4142:1)",
            "Photo / 35mm Slide / VistaVision (3:2)", "Super 8mm (27:20)", "16mm (18:13)", "Super 16mm (5:3)",
            "65mm (11:4)", "IMAX (10:7)", "70mm (46:21)", "Techniscope (47:20)"};
        // Checking the count first keeps the loop from reading past the end of the expected names.
        ASSERT_EQ(presets->count(), int(std::size(expected)));
        for (int i = 0; i < presets->count(); ++i)
            EXPECT_EQ(presets->itemText(i), QLatin1String(expected[i])) << i;

        // "Custom" with the constraint off lets the width be set without dragging the height
        // along, so the preset alone computes the height: 640 * 9 / 16 = 360.
        kyChoose(presets, 1);
        constrain->setChecked(false);
        w->setText(QStringLiteral("640"));
        kyChoose(presets, 4);
        EXPECT_EQ(kyTexts({w, h, aw, ah}),
                  QStringList({QStringLiteral("640"), QStringLiteral("360"), QStringLiteral("16"), QStringLiteral("9")}));
        EXPECT_FALSE(aw->isEnabled());
        EXPECT_FALSE(ah->isEnabled());
        EXPECT_TRUE(w->isEnabled() && h->isEnabled());
        // A preset with a ratio turns the constraint on and locks the box, since sides that could
        // change freely would no longer fit the preset.
        EXPECT_TRUE(constrain->isChecked());
        EXPECT_FALSE(constrain->isEnabled());
        EXPECT_EQ(options->getImageSize(), QSize(640, 360));
        float rw = 0.0f;
        float rh = 0.0f;
        options->getAspectRatio(rw, rh);
        EXPECT_EQ(rw, 16.0f);
        EXPECT_EQ(rh, 9.0f);
        EXPECT_TRUE(options->isAspectConstrained());
        EXPECT_FALSE(options->renderViewport());

        // The heights are cut off, not rounded: 1000 / 1.85 = 540.5 gives 540, and 1000 * 2 / 3 =
        // 666.7 gives 666. For upright formats the height is the longer side, as 1000 * 22 / 17 =
        // 1294.1 gives 1294.
        const struct {
            int preset;
            int height;
        } heights[] = {{6, 540}, {12, 1414}, {10, 1294}, {14, 666}};
        for (const auto& c : heights) {
            // Going back to "Custom" makes every choice of a preset a change that computes the
            // height again from a width of 1000.
            kyChoose(presets, 1);
            w->setText(QStringLiteral("1000"));
            kyChoose(presets, c.preset);
            EXPECT_EQ(h->text(), QString::number(c.height)) << expected[c.preset];
            EXPECT_EQ(options->getImageSize(), QSize(1000, c.height)) << expected[c.preset];
        }

        // "Custom" opens everything and keeps the box as it was.
        kyChoose(presets, 1);
        EXPECT_TRUE(w->isEnabled() && h->isEnabled() && aw->isEnabled() && ah->isEnabled());
        EXPECT_TRUE(constrain->isEnabled());
        EXPECT_TRUE(constrain->isChecked());

        // The active viewport's shape.
        Ky3DViewport* view = app.getInterface()->getViewportMgr()->getActiveViewport()->get3DViewport();
        // The size is set before the preset is chosen, which reads it: 800 by 600 reduces to 4:3.
        view->resize(800, 600);
        kyChoose(presets, 0);
        EXPECT_EQ(kyTexts({w, h, aw, ah}),
                  QStringList({QStringLiteral("800"), QStringLiteral("600"), QStringLiteral("4"), QStringLiteral("3")}));
        // The casts give the list one element type; a braced list of line edits and a check box
        // would not compile.
        for (QWidget* field : {static_cast<QWidget*>(w), static_cast<QWidget*>(h), static_cast<QWidget*>(aw),
                               static_cast<QWidget*>(ah), static_cast<QWidget*>(constrain)})
            EXPECT_FALSE(field->isEnabled());
        EXPECT_FALSE(constrain->isChecked());
        EXPECT_TRUE(options->renderViewport());
        EXPECT_FALSE(options->isAspectConstrained());
        EXPECT_EQ(options->getImageSize(), QSize(800, 600));
        kyChoose(presets, 1);
        // Here the box stays off, while after a ratio preset it stayed on: "Custom" unlocks it and
        // takes over its last state.
        EXPECT_FALSE(constrain->isChecked()) << "custom keeps the box unchecked";
        EXPECT_FALSE(options->renderViewport());

        // A view without width shows its size and keeps the ratio; the stored side is 1.
        options->setAspectRatio(5, 4);
        // A minimum width would stop the resize short of 0, so it is lifted first; the assertion
        // makes sure that the view really has no width.
        view->setMinimumSize(0, 0);
        view->resize(0, 300);
        ASSERT_EQ(view->width(), 0);
        kyChoose(presets, 0);
        EXPECT_EQ(kyTexts({w, h, aw, ah}),
                  QStringList({QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("5"), QStringLiteral("4")}));
        EXPECT_EQ(options->getImageSize(), QSize(1, 300));

        // Announced ratios select their preset, or "Custom".
        kyChoose(presets, 1);
        // 640:480 equals 4:3 as a quotient, yet it selects "Custom": the two numbers are matched
        // as they stand and are not reduced first.
        options->setAspectRatio(640, 480);
        EXPECT_EQ(presets->currentIndex(), 1);
        options->setAspectRatio(4, 3);
        EXPECT_EQ(presets->currentIndex(), 2);
        options->setAspectRatio(1.85f, 1);
        EXPECT_EQ(presets->currentIndex(), 6);
        EXPECT_EQ(aw->text(), QStringLiteral("1.85"));

        // Items outside the table change nothing.
        const QSize size = options->getImageSize();
        // The table has 22 entries, so 22 is the first index behind it, and -1 means no entry.
        emit presets->activated(22);
        emit presets->activated(-1);
        EXPECT_EQ(options->getImageSize(), size);
        EXPECT_FALSE(options->renderViewport());
    });
}

// The pixel limit.

TEST(KyGeneralRenderTab, ThePixelLimitAsksToFitAndNeverStoresMore)
{
    kyWithCore([](KyApp&) {
        KyRenderOptions* managed = kyManaged();
        // The manager's options are set before the page is made, so the page's copy starts from
        // them.
        managed->setRenderViewport(false);
        managed->setAspectRatio(16, 9);
        managed->setAspectConstrain(true);
        managed->setImageSize(QSize(854, 480));
        auto page = kyShownPage();
        KyRenderOptions* options = page->getOptions();
        KyGeneralRenderTab* tab = page->getGeneralTab();
        auto* w = kyChild<QLineEdit>(tab, "RSPixelWidth");
        auto* h = kyChild<QLineEdit>(tab, "RSPixelHeight");
        ASSERT_EQ(options->getImageSize(), QSize(854, 480));

        // At 16:9 a width of 20000 would need a height of 11250. Answer 0 fits both: 10000 * 9 /
        // 16 = 5625. Answer 1 keeps the old height and derives the width from it: 480 * 16 / 9 =
        // 853.3, so 853 and not the earlier 854.
        const struct {
            const char* typed;
            int answer;
            QSize result;
        } cases[] = {
            {"20000", 0, QSize(10000, 5625)},
            {"20000", 1, QSize(853, 480)},
            {"2000000000", 0, QSize(10000, 5625)},
        };
        for (const auto& c : cases) {
            // Each case starts from the same size, because the answer "No" falls back on the
            // height in force before the typing.
            options->setImageSize(QSize(854, 480));
            KyMessageService::clearRequests();
            KyMessageService::queueAnswer(c.answer);
            kyType(w, QLatin1String(c.typed));
            const QList<KyMessageService::Request> asked = KyMessageService::requests();
            ASSERT_EQ(asked.size(), 1) << c.typed;
            EXPECT_EQ(asked.first().caption, QStringLiteral("Pixel Dimensions"));
            EXPECT_EQ(asked.first().text,
                      QStringLiteral("KAV Studio imposes a maximum limit of 10000 pixels on either dimension. Would you\n"
                                     "like to adjust the dimensions to the maximum possible using the current Aspect "
                                     "Ratio?"));
            EXPECT_EQ(asked.first().buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
            EXPECT_EQ(asked.first().defaultButton, 0);
            EXPECT_EQ(asked.first().escapeButton, 1) << "closing the box counts as No";
            EXPECT_EQ(options->getImageSize(), c.result) << c.typed << " answered " << c.answer;
            // The fields must show the corrected size too and not the number that was typed.
            EXPECT_EQ(kyTexts({w, h}), QStringList({QString::number(c.result.width()), QString::number(c.result.height())}));
        }

        // Within the limit nothing is asked.
        KyMessageService::clearRequests();
        // 1280 * 9 / 16 = 720, so both sides are within the limit and the derived height is stored
        // without a question.
        kyType(w, QStringLiteral("1280"));
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        EXPECT_EQ(options->getImageSize(), QSize(1280, 720));

        // The height side fits the same way.
        KyMessageService::queueAnswer(0);
        // 9000 is itself within the limit, but the width derived from it is 9000 * 16 / 9 = 16000.
        // The limit applies to the derived side as well as to the typed one.
        kyType(h, QStringLiteral("9000"));
        EXPECT_EQ(options->getImageSize(), QSize(10000, 5625));

        // A square ratio.
        options->setAspectRatio(1, 1);
        options->setImageSize(QSize(500, 500));
        // With equal aspects neither side is the longer one, so both go to the limit.
        KyMessageService::queueAnswer(0);
        kyType(w, QStringLiteral("12000"));
        EXPECT_EQ(options->getImageSize(), QSize(10000, 10000));
    });
}

TEST(KyGeneralRenderTab, UnconstrainedSizesReduceToTheirRatioAndStayWithinTheLimit)
{
    kyWithCore([](KyApp&) {
        auto page = kyShownPage();
        KyRenderOptions* options = page->getOptions();
        KyGeneralRenderTab* tab = page->getGeneralTab();
        kyChoose(kyChild<QComboBox>(tab, "RSDimensionPresets"), 1);
        auto* constrain = kyChild<QCheckBox>(tab, "RSAspectConstrain");
        // From here on typing one side leaves the other alone and changes the ratio instead.
        constrain->setChecked(false);
        EXPECT_FALSE(options->isAspectConstrained());
        auto* w = kyChild<QLineEdit>(tab, "RSPixelWidth");
        auto* h = kyChild<QLineEdit>(tab, "RSPixelHeight");
        auto* aw = kyChild<QLineEdit>(tab, "RSAspectWidth");
        auto* ah = kyChild<QLineEdit>(tab, "RSAspectHeight");
        // Sides are divided by their greatest common divisor: 1920 and 1080 share 120, giving
        // 16:9, while 1000 and 333 share nothing and stay. A width of 0, or text that counts as 0,
        // leaves the 2:1 of the row before, so the order of the rows matters. Stored sides stay
        // between 1 and 10000, as -8 stored as 1 shows.
        const struct {
            const char* width;
            const char* height;
            const char* aw;
            const char* ah;
            QSize stored;
        } cases[] = {
            {"1920", "1080", "16", "9", QSize(1920, 1080)},
            {"1000", "333", "1000", "333", QSize(1000, 333)},
            {"640", "320", "2", "1", QSize(640, 320)},
            {"0", "320", "2", "1", QSize(1, 320)},
            {"wide", "320", "2", "1", QSize(1, 320)},
            // The height is stored as 10000 and shown so before the width is typed.
            {"30000", "15000", "3", "1", QSize(10000, 10000)},
            {"-8", "4", "-2", "1", QSize(1, 4)},
        };
        for (const auto& c : cases) {
            // The height goes in first and the width second, so the expected ratio is the one
            // worked out after both are in.
            kyType(h, QLatin1String(c.height));
            kyType(w, QLatin1String(c.width));
            EXPECT_EQ(kyTexts({aw, ah}), QStringList({QLatin1String(c.aw), QLatin1String(c.ah)})) << c.width;
            EXPECT_EQ(options->getImageSize(), c.stored) << c.width << " x " << c.height;
        }

        // Unconstrained, the aspect height keeps the height and derives the width.
        kyType(h, QStringLiteral("300"));
        // 400 by 300 gives 4:3. Typing 2 as the aspect height makes it 4:2, which is not reduced,
        // and the width becomes 300 * 4 / 2 = 600.
        kyType(w, QStringLiteral("400"));
        kyType(ah, QStringLiteral("2"));
        EXPECT_EQ(kyTexts({aw, ah}), QStringList({QStringLiteral("4"), QStringLiteral("2")}));
        EXPECT_EQ(w->text(), QStringLiteral("600")) << "4:2 at height 300";
        EXPECT_EQ(options->getImageSize(), QSize(600, 300));
        // The aspect width keeps the width and derives the height.
        kyType(aw, QStringLiteral("3"));
        // The ratio is now 3:2, and the kept width of 600 gives a height of 600 * 2 / 3 = 400.
        EXPECT_EQ(h->text(), QStringLiteral("400"));
        EXPECT_EQ(options->getImageSize(), QSize(600, 400));
        // A zero aspect value turns the recomputation off.
        kyType(aw, QStringLiteral("0"));
        EXPECT_EQ(options->getImageSize(), QSize(600, 400));
        // Text that is not a number counts as 0 here too, so the size stays although the aspect
        // fields no longer form a usable ratio.
        kyType(ah, QStringLiteral("abc"));
        EXPECT_EQ(options->getImageSize(), QSize(600, 400));
    });
}

// The arithmetic against the pixel-by-pixel search it stands for.

namespace {

void kyFitByLoop(float aw, float ah, int& fw, int& fh)
{
    const int limit = KyGeneralRenderTab::pixelLimit;
    // The longer side is the one that breaks the limit. The shorter one is lowered a pixel at a
    // time and the longer one derived from it, until that fits. At 16:9 a height of 5626 still
    // gives 10001, so the search ends at 5625 with 10000.
    if (aw > ah) {
        while (fw > limit) {
            fh = fh - 1;
            fw = KyGeneralRenderTab::widthFromHeight(fh, aw, ah);
        }
    } else if (aw < ah) {
        while (fh > limit) {
            fw = fw - 1;
            fh = KyGeneralRenderTab::heightFromWidth(fw, aw, ah);
        }
    } else if (fw > limit || fh > limit) {
        // With equal aspects there is no shorter side to step along, so both sides go to the limit
        // at once.
        fw = fh = limit;
    }
}

} // namespace

TEST(KyGeneralRenderTab, FittingToTheLimitStopsWhereTheStepwiseSearchStops)
{
    // The cases cover wide, upright and square ratios, fractional aspects, widths just over the
    // limit such as 10001, and aspects so lopsided that the short side ends at a single pixel:
    // 1:9999 from a width of 2 ends at 1 by 9999.
    const struct {
        float aw;
        float ah;
        int w;
    } cases[] = {{16, 9, 20000}, {1.85f, 1, 31000}, {2.35f, 1, 10001}, {1, 1.4142f, 14143}, {17, 22, 12941},
                 {47, 20, 40000}, {3, 2, 15001}, {1, 1, 12000}, {13, 4, 99999}, {10000, 1, 60000},
                 {1, 9999, 2}};
    for (const auto& c : cases) {
        const int h = KyGeneralRenderTab::heightFromWidth(c.w, c.aw, c.ah);
        // Both searches change their arguments in place, so each gets its own copies of the same
        // starting size.
        int loopW = c.w;
        int loopH = h;
        kyFitByLoop(c.aw, c.ah, loopW, loopH);
        int fitW = c.w;
        int fitH = h;
        KyGeneralRenderTab::fitToLimit(c.aw, c.ah, fitW, fitH);
        EXPECT_EQ(fitW, loopW) << c.aw << ":" << c.ah << " " << c.w;
        EXPECT_EQ(fitH, loopH) << c.aw << ":" << c.ah << " " << c.w;
        EXPECT_LE(std::max(fitW, fitH), KyGeneralRenderTab::pixelLimit);
    }
    // Far beyond the range of a stepwise search, and with aspects whose products leave the int
    // range, the fit still ends within the limit.
    const struct {
        float aw;
        float ah;
        int w;
        int h;
    } extreme[] = {{16, 9, 2000000000, 1125000000}, {1e-30f, 1, 1, 2000000000}, {1e30f, 1, 2000000000, 1},
                   {1, 1e-30f, 2000000000, 3}};
    for (const auto& e : extreme) {
        int w = e.w;
        int h = e.h;
        KyGeneralRenderTab::fitToLimit(e.aw, e.ah, w, h);
        EXPECT_LE(std::max(w, h), KyGeneralRenderTab::pixelLimit) << e.aw << ":" << e.ah;
    }
    // The exact result of about 2e39 fits no int. It is held at the largest or smallest int
    // according to its sign, because converting such a value directly is undefined in C++.
    EXPECT_EQ(KyGeneralRenderTab::heightFromWidth(2000000000, 1, 1e30f), std::numeric_limits<int>::max());
    EXPECT_EQ(KyGeneralRenderTab::heightFromWidth(-2000000000, 1, 1e30f), std::numeric_limits<int>::min());
    EXPECT_EQ(KyGeneralRenderTab::heightFromWidth(5, 0, 0), 0) << "NaN counts as 0";

    const struct {
        int w;
        int h;
        float rw;
        float rh;
    } ratios[] = {{1920, 1080, 16, 9}, {640, 320, 2, 1}, {1000, 333, 1000, 333}, {320, 640, 1, 2},
                  {500, 500, 1, 1}, {999999, 333333, 3, 1}, {0, 5, 7, 8}, {5, 0, 7, 8}};
    for (const auto& r : ratios) {
        // The outputs start at 7 and 8, values that no reduced ratio in the table gives. The last
        // two rows, with a side of 0, expect them back, which shows that reduceRatio() then leaves
        // its outputs untouched.
        float rw = 7;
        float rh = 8;
        KyGeneralRenderTab::reduceRatio(r.w, r.h, rw, rh);
        EXPECT_EQ(rw, r.rw) << r.w << " x " << r.h;
        EXPECT_EQ(rh, r.rh) << r.w << " x " << r.h;
    }
}

// The render dialog.

TEST(KyRenderDlg, RenderSitsLeftOfAcceptAndTheDialogHasAFixedSize)
{
    kyWithCore([](KyApp& app) {
        KyRenderDlg dialog(app.getInterface());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Render Settings"));
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Render Settings"));
        // The dialog is shown and the events processed first, since the positions and widths
        // checked below are settled by the layout.
        dialog.show();
        QApplication::processEvents();
        auto* render = kyChild<QPushButton>(&dialog, "RSRender");
        auto* accept = kyChild<QPushButton>(&dialog, "AcceptDialog");
        EXPECT_EQ(render->text(), QStringLiteral("&Render"));
        EXPECT_GE(render->width(), KyStyle::metric(KyStyle::ButtonMinWidth, render));
        // Both positions are mapped to the dialog, because x() is relative to a widget's own
        // parent and the buttons need not share one.
        EXPECT_LT(render->mapTo(&dialog, QPoint()).x(), accept->mapTo(&dialog, QPoint()).x());
        // Equal minimum and maximum sizes are what makes a Qt window fixed.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
        EXPECT_EQ(dialog.findChild<KyRenderSettingsWgt*>(), dialog.getSettingsWidget());
        // Opening the dialog must not count as a request; that takes the Render button.
        EXPECT_FALSE(dialog.renderRequested());
        auto* tabs = dialog.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
        EXPECT_EQ(tabs->tabText(1), QStringLiteral("Advanced"));
        dialog.hide();
    });
}

TEST(KyRenderDlg, RenderAppliesClosesAndThenRendersAcceptOnlyAppliesCancelLeavesTheOptions)
{
    kyWithCore([](KyApp& app) {
        KyRenderMgr* mgr = app.getRenderMgr();
        QTemporaryDir tmp;
        KyRenderOptions* managed = kyManaged();
        // The target is a single still of 8 by 8 pixels written to a temporary file, so the one
        // real render below is small and leaves nothing behind.
        managed->setRenderCurrentFrame(true);
        managed->setRenderImgToId(KyRenderOptions::DirectToFile);
        managed->setRenderImgFilename(tmp.filePath(QStringLiteral("dialog.png")));
        managed->setRenderViewport(false);
        managed->setImageSize(QSize(8, 8));
        managed->setRenderStyle(KyRenderOptions::Normal);
        KyRenderer* renderer = mgr->getActiveRenderer();
        ASSERT_NE(renderer, nullptr);

        // Each run edits the style in the dialog's copy and closes it through one of its buttons.
        const auto runDialog = [&](const char* button, KyRenderOptions::RenderStyle style) {
            // The callback is registered before the dialog opens, because showRenderDialog() does
            // not return until the dialog has been closed, and the callback is what closes it.
            KyAppTest::whenModal([button, style](QWidget* modal) {
                auto* dialog = qobject_cast<KyRenderDlg*>(modal);
                ASSERT_NE(dialog, nullptr);
                dialog->getSettingsWidget()->getOptions()->setRenderType(KyRenderOptions::Software);
                dialog->getSettingsWidget()->getOptions()->setRenderStyle(style);
                kyChild<QPushButton>(dialog, button)->click();
                // Whatever the render asks is answered, not shown.
                KyMessageService::setInteractive(false);
            });
            // The dialog has to open for real so that the callback finds its buttons. The callback
            // switches this off again, so it must be set anew for each run.
            KyMessageService::setInteractive(true);
            mgr->showRenderDialog();
        };

        // The manager starts with a type other than the Software that each run selects, so a
        // cancelled dialog that applied its copy would be noticed.
        managed->setRenderType(KyRenderOptions::ScreenShot);
        runDialog("CancelDialog", KyRenderOptions::Cartoon);
        EXPECT_EQ(managed->getRenderStyle(), KyRenderOptions::Normal);
        EXPECT_EQ(managed->renderType(), KyRenderOptions::ScreenShot);
        // The recorded calls are never cleared here, so both checks for no render have to come
        // before the run that renders.
        EXPECT_FALSE(kyHasRendered(renderer));

        runDialog("AcceptDialog", KyRenderOptions::Cartoon);
        EXPECT_EQ(managed->getRenderStyle(), KyRenderOptions::Cartoon);
        EXPECT_EQ(managed->renderType(), KyRenderOptions::Software);
        EXPECT_FALSE(kyHasRendered(renderer));

        bool dialogGone = false;
        // The connection lasts as long as this object. It is declared after the flag and destroyed
        // before it, so the lambda cannot write to a variable that is gone.
        QObject context;
        QObject::connect(mgr, &KyRenderMgr::renderStarting, &context,
                         [&dialogGone]() { dialogGone = QApplication::activeModalWidget() == nullptr; });
        // The accepted run left the style at Cartoon, so going back to Normal is a visible change
        // that has to be applied before rendering.
        runDialog("RSRender", KyRenderOptions::Normal);
        EXPECT_EQ(managed->getRenderStyle(), KyRenderOptions::Normal) << "applied before the render";
        EXPECT_TRUE(kyHasRendered(renderer));
        EXPECT_TRUE(dialogGone) << "the render starts once the dialog has closed";
    });
}

// What a cancelled and an accepted choice leave in the settings file, read by python.

namespace {

void kyChooseInDialog(const QString& name, const char* close)
{
    kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("ImageSaveType"), QStringLiteral("png"));
    KyMessageService::setInteractive(true);
    KyAppTest::whenModal([name, close](QWidget* modal) {
        // The name is queued once the dialog is up and right before the chooser is clicked, so
        // nothing asked earlier can take it.
        KyMessageService::queueTextAnswer(name);
        kyChooser(modal, "RSStills", 0)->click();
        kyChild<QPushButton>(modal, close)->click();
        KyMessageService::setInteractive(false);
    });
    // This returns after the callback has pressed the closing button, so callers can check the
    // options straight away.
    kyApp->getRenderMgr()->showRenderDialog();
}

} // namespace

TEST(KyRenderDlg, AFileChosenInACancelledDialogLeavesTheStoredName)
{
    QTemporaryDir tmp;
    const QString old = tmp.filePath(QStringLiteral("old.png"));
    kyWithCore([&](KyApp&) {
        // The name in force and the last name chosen are separate values. The first is compared
        // with what it was before the dialog, the second with the name from the settings file.
        const QString before = kyManaged()->getRenderImgFilename();
        kyChooseInDialog(tmp.filePath(QStringLiteral("new.png")), "CancelDialog");
        EXPECT_EQ(kyManaged()->getRenderImgFilename(), before);
        EXPECT_EQ(kyManaged()->getLastRenderImgFilename(), old);
    }, false, {QStringLiteral("RenderOptions/RenderFileName=") + old});
    // The file is read after kyWithCore() has returned, when the core is gone and whatever it
    // writes on its way out is on disk.
    const QStringList stored = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(stored.contains(QStringLiteral("RenderOptions/RenderFileName=") + old))
        << stored.join(QLatin1Char('\n')).toStdString();
}

TEST(KyRenderDlg, AFileChosenInAnAcceptedDialogIsStored)
{
    QTemporaryDir tmp;
    const QString chosen = tmp.filePath(QStringLiteral("new.png"));
    // The settings start with another name, so finding the chosen one afterwards means that it was
    // replaced and not just left standing.
    kyWithCore([&](KyApp&) {
        kyChooseInDialog(chosen, "AcceptDialog");
        EXPECT_EQ(kyManaged()->getRenderImgFilename(), chosen);
        EXPECT_EQ(kyManaged()->getLastRenderImgFilename(), chosen);
    }, false, {QStringLiteral("RenderOptions/RenderFileName=") + tmp.filePath(QStringLiteral("old.png"))});
    const QStringList stored = KyAppTest::readSettingsWithPython();
    EXPECT_TRUE(stored.contains(QStringLiteral("RenderOptions/RenderFileName=") + chosen))
        << stored.join(QLatin1Char('\n')).toStdString();
}

// The render settings pane.

namespace {

// The pane's own deferred events, in the order they arrive.
class KyPaneEventLog : public QObject
{
public:
    QList<int> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only the two event types of the pane itself are noted; the many other events a widget
        // gets would make the expected order unpredictable.
        if (event->type() == KyRenderSettingsPane::ApplyEvent || event->type() == KyRenderSettingsPane::UpdateEvent)
            seen << int(event->type());
        // The event is passed on, so the pane still does its work while it is being watched.
        return false;
    }
};

void kyLetEventsThrough()
{
    // One pass is not enough, because handling an event may post another: an apply changes the
    // manager's options, and their answer comes back as an update.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(KyRenderSettingsPane, EditsApplyOnceAndTheManagersAnswerComesBackOnce)
{
    kyWithCore([](KyApp&) {
        KyRenderSettingsPane pane;
        EXPECT_EQ(pane.objectName(), QStringLiteral("Render"));
        KyPaneEventLog log;
        pane.installEventFilter(&log);
        KyRenderOptions* copy = pane.getSettingsWidget()->getOptions();
        KyRenderOptions* managed = kyManaged();
        int managedChanges = 0;
        QObject::connect(managed, &KyRenderOptions::settingsChanged, [&managedChanges]() { ++managedChanges; });
        // The starting style is set and its events are let through before the log and the counter
        // are cleared, so what follows is due to the edits alone.
        managed->setRenderStyle(KyRenderOptions::Normal);
        kyLetEventsThrough();
        log.seen.clear();
        managedChanges = 0;

        // Five edits in one turn of the event loop.
        KyGeneralRenderTab* general = pane.getSettingsWidget()->getGeneralTab();
        copy->setRenderStyle(KyRenderOptions::Cartoon);
        kyButton(general, "Make &Movie :")->click();
        copy->setOpenGLPasses(16);
        kyChild<QRadioButton>(pane.getSettingsWidget()->getAdvancedTab(), "RSOGLRender")->click();
        copy->setImageSize(QSize(321, 123));
        // The edits went into the pane's copy and posted an event; the manager sees nothing of
        // them until that event is handled.
        EXPECT_EQ(managedChanges, 0) << "nothing applies before the loop turns";
        kyLetEventsThrough();
        // Five edits end in one apply (1016), and the changes it makes to the manager's options
        // come back as one update (1017).
        EXPECT_EQ(log.seen, QList<int>({1016, 1017}));
        EXPECT_EQ(managed->getRenderStyle(), KyRenderOptions::Cartoon);
        EXPECT_FALSE(managed->isCurrentFrameRender());
        EXPECT_EQ(managed->openGLPasses(), 16);
        EXPECT_EQ(managed->renderType(), KyRenderOptions::HardwareAssisted);
        EXPECT_EQ(managed->getImageSize(), QSize(321, 123));

        // A script's change shows in both tabs, and nothing changes the options after it.
        log.seen.clear();
        kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("var o = App.getRenderMgr().getRenderOptions(); o.useGLSL = true; o.openGLPasses = 4;"));
        // The script's own two changes are already counted by now. Clearing the counter leaves the
        // pane's reaction, and a value above 0 would mean that showing the change had written it
        // back.
        managedChanges = 0;
        kyLetEventsThrough();
        EXPECT_EQ(managedChanges, 0);
        EXPECT_EQ(log.seen.first(), 1017);
        // GLSL puts the speed slider at position 3, and 4 passes instead of 8 make its text
        // "Custom". On the advanced tab 4 passes are position 1.
        EXPECT_EQ(general->findChild<KyIntSlider*>()->getValue(), 3);
        EXPECT_EQ(kyChild<QLabel>(general, "RSSpeedQuality")->text(), QStringLiteral("Custom"));
        EXPECT_EQ(pane.getSettingsWidget()->getAdvancedTab()->findChild<KyIntSlider*>()->getValue(), 1);
        EXPECT_TRUE(kyButton<QCheckBox>(pane.getSettingsWidget()->getAdvancedTab(), "Use &OpenGL Shader (GLSL)")->isChecked());
    });
}

TEST(KyRenderSettingsPane, AnEditMadeWhileAnUpdateIsPendingSurvives)
{
    kyWithCore([](KyApp&) {
        KyRenderSettingsPane pane;
        KyPaneEventLog log;
        pane.installEventFilter(&log);
        KyRenderOptions* managed = kyManaged();
        // Style and size get known values and their events are let through, so the log below
        // begins with the change under test.
        managed->setRenderStyle(KyRenderOptions::Normal);
        managed->setImageSize(QSize(640, 480));
        kyLetEventsThrough();
        log.seen.clear();

        // The manager's change is still being reported when the user edits.
        managed->setRenderStyle(KyRenderOptions::Cartoon);
        pane.getSettingsWidget()->getOptions()->setImageSize(QSize(333, 222));
        kyLetEventsThrough();
        // The update was posted first and is handled first, while the copy already holds the new
        // size. Had it copied the manager's options over the edit, the size would be back at 640
        // by 480. What becomes of the style is not checked.
        EXPECT_EQ(log.seen.first(), 1017);
        EXPECT_EQ(managed->getImageSize(), QSize(333, 222));
        EXPECT_EQ(pane.getSettingsWidget()->getOptions()->getImageSize(), QSize(333, 222));
    });
}

// The dialog and the pane in a KavStudio run answered by the message service.

TEST(KyRenderSettingsProgram, TheDialogRunsThroughTheMessageServiceAndNeitherAnswerRenders)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("rendersettings"));
    // The script makes a pane, opens the dialog twice and quits by itself. The second log line is
    // reached only if both dialogs came back.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/render.ks"),
                          "var pane = new KyRenderSettingsPane();\n"
                          "App.log(\"pane \" + pane.objectName);\n"
                          "App.getRenderMgr().showRenderDialog();\n"
                          "App.getRenderMgr().showRenderDialog();\n"
                          "App.log(\"dialogs done\");\n"
                          "App.quit();\n");
    // The two answers are separated by a line break and serve the two dialogs in turn, first 0 and
    // then 1.
    const KyProgramRun run = KyTestProgram::run(home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS=0\n1")}, 120000);
    // After a timeout the log and the exit code say nothing useful, so the test ends here.
    ASSERT_FALSE(run.timedOut);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    EXPECT_TRUE(lines.contains(QStringLiteral("pane Render"))) << run.log.toStdString();
    // Each dialog leaves one line in the log, so two lines show that both calls went through the
    // message service.
    EXPECT_EQ(lines.filter(QStringLiteral("Dialog \"Render Settings\"")).size(), 2) << run.log.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("dialogs done")));
    // The absence of this line is taken as the sign that neither answer started a render.
    EXPECT_TRUE(lines.filter(QStringLiteral("Total Rendering Time")).isEmpty()) << run.log.toStdString();
    const QString settings = QString::fromUtf8(KyTestHome::readFile(KyTestHome::settingsFile()));
    // No file was chosen in either dialog, so closing them must not leave an entry for a file name
    // in the settings.
    EXPECT_FALSE(settings.contains(QStringLiteral("RenderFileName="))) << settings.toStdString();
}
