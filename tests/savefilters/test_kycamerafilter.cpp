// The camera preset: what it refuses, the page's choices, the script it writes for the scene's
// cameras, and the cameras that running it makes.
#include "kycamerafilter.h"
#include "kycamerafilterframe.h"
#include "kypresettest.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

namespace {

// Its label-trimming rule and class switch are tested through its own names.
class KyTestCamera : public KyBasicCamera
{
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor into the meta-object, yet new KyTestCamera still fails in a
    // script. The tests of a missing class rely on that failure.
    Q_INVOKABLE KyTestCamera() = default;
};

// Starts a test with no cameras and with the filter's settings unset, and offers short ways to add
// cameras, save a preset and list what a run has made.
class KyCameraFilterTest : public KyPresetTest
{
protected:
    // The base set-up comes first because the later steps change the scene and settings it
    // prepares. Settings and the shared state can outlast a test, so a SaveAll of false, or a
    // range of 999 as the page test sets, would otherwise leak into the next one.
    void SetUp() override
    {
        KyPresetTest::SetUp();
        kyScene->removeAllCameras();
        removeSettings(QStringLiteral("CameraFilter"), {QStringLiteral("SaveAll"), QStringLiteral("SaveCurFrame")});
        removeSettings(QStringLiteral("CameraPreset"), {QStringLiteral("cbAction"), QStringLiteral("rcrdOnExec")});
        KyCameraFilter::getShared() = KyScenePresetFilter::Shared();
    }

    // The default argument is evaluated anew at each call that omits it, so such calls get
    // separate cameras. Passing a KyTestCamera instead gives the scene a second class.
    static KyBasicCamera* addCamera(const QString& label, KyBasicCamera* camera = new KyBasicCamera)
    {
        addLabelled(camera, label);
        return camera;
    }

    // Gives null when the camera has no property of that name or it is not a float property. The
    // tests dereference the result directly, so use it for cameras that have a focal length.
    static KyFloatProperty* focal(const KyNode* camera)
    {
        return qobject_cast<KyFloatProperty*>(camera->findProperty(QStringLiteral("Focal Length")));
    }

    // Saves and returns the script as text. The check is an EXPECT because googletest's ASSERT
    // macros return without a value and so cannot stand in a function that returns a QString.
    // Calls without a name write cameras.ks again, which is the file some tests run afterwards.
    QString saved(const QString& name = QStringLiteral("cameras.ks"))
    {
        const QString path = presetPath(name);
        EXPECT_EQ(save("KyCameraFilter", path), 0u);
        return text(path);
    }

    // The labels come in scene order, so comparing the list checks the order and number of the
    // cameras as well as their names.
    static QStringList cameraLabels()
    {
        QStringList labels;
        for (int i = 0; i < kyScene->getNumCameras(); ++i)
            labels << static_cast<KyElement*>(kyScene->getCamera(i))->getLabel();
        return labels;
    }
};

} // namespace

TEST_F(KyCameraFilterTest, StandsInTheManagerAndRefusesASceneWithoutCameras)
{
    const int index = KySaveFilterMgr::findFilter(QStringLiteral("KyCameraFilter"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(KySaveFilterMgr::getFilterName(index), QStringLiteral("Camera(s) Preset..."));
    KyMessageService::clearRequests();
    const QString path = presetPath(QStringLiteral("none.ks"));
    // A refusal for lack of cameras gives 0x64, writes no file and shows a message. The next test
    // expects 0x62 for a scene that has a camera but no selected one, so the two results must stay
    // distinct.
    EXPECT_EQ(save("KyCameraFilter", path), 0x64u);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(wasAsked(QStringLiteral("No cameras in the scene to save.")));
}

TEST_F(KyCameraFilterTest, SelectedCamerasWithNoneSelectedWriteNoFile)
{
    addCamera(QStringLiteral("Cam"));
    // With SaveAll false the filter takes the selected cameras, and the camera added above was not
    // selected, so there is nothing to write.
    setSetting(QStringLiteral("CameraFilter"), QStringLiteral("SaveAll"), false);
    const QString path = presetPath(QStringLiteral("unselected.ks"));
    EXPECT_EQ(save("KyCameraFilter", path), 0x62u);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(KyCameraFilterTest, PageDefaultsAndItsRange)
{
    addCamera(QStringLiteral("Cam"));
    // In saveAll, -1 removes the setting, 0 stores false and 1 stores true. Button id 0 stands for
    // all cameras and 1 for the selected ones. A stored false yields to an empty selection: the
    // first row asks for selected cameras but gets id 0 with that button disabled. Left unset, the
    // choice follows the selection, giving 0 in the second row and 1 in the third.
    const struct { const char* name; bool selected; int saveAll; int checkedData; bool selectedEnabled; } cases[] = {
        {"nothing selected, SaveAll false", false, 0, 0, false},
        {"nothing selected, SaveAll unset", false, -1, 0, false},
        {"selected, SaveAll unset", true, -1, 1, true},
        {"selected, SaveAll true", true, 1, 0, true},
    };
    for (const auto& c : cases) {
        static_cast<KyNode*>(kyScene->getCamera(0))->select(c.selected);
        if (c.saveAll < 0)
            removeSettings(QStringLiteral("CameraFilter"), {QStringLiteral("SaveAll")});
        else
            setSetting(QStringLiteral("CameraFilter"), QStringLiteral("SaveAll"), c.saveAll == 1);
        // The filter and its page are made after the selection and setting of the case are in
        // place, so that the page's initial state reflects them. The unique_ptr deletes the page
        // at the end of each pass.
        KyCameraFilter filter;
        std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
        auto* frame = qobject_cast<KyCameraFilterFrame*>(page.get());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getLabel(), QStringLiteral("Save Camera(s) Preset Options"));
        EXPECT_EQ(frame->getDataGroup()->checkedId(), c.checkedData) << c.name;
        EXPECT_EQ(radio(frame, QStringLiteral("Selected Camera(s)"))->isEnabled(), c.selectedEnabled) << c.name;
        EXPECT_TRUE(radio(frame, QStringLiteral("All Cameras")) != nullptr);
    }
    KyCameraFilter filter;
    std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
    auto* frame = static_cast<KyCameraFilterFrame*>(page.get());
    frame->getStartEdit()->setText(QStringLiteral("abc"));
    frame->getEndEdit()->setText(QStringLiteral("3"));
    // The range starts at 999 for both ends so that a value applyChanges failed to write would
    // show. The text abc is no number and gives 0, while 3 is a frame number and is stored as
    // three time steps.
    KyCameraFilter::getShared().range = KyTimeRange(999, 999);
    frame->applyChanges();
    EXPECT_EQ(KyCameraFilter::getShared().range.start, 0);
    EXPECT_EQ(KyCameraFilter::getShared().range.end, 3 * kyScene->getTimeStep());
}

TEST_F(KyCameraFilterTest, OneClassIsMadeByOneLineWithoutReport)
{
    addCamera(QStringLiteral("Cam"));
    const QString script = saved();
    // The expected text has no line break between return false; and the assignment, just as the
    // filter writes it. A change to that spacing in the filter must be made here too.
    EXPECT_TRUE(script.contains(QStringLiteral("return false;\t\tm_oElement = new KyBasicCamera;\n\t\tif( m_oElement == undefined )")));
    EXPECT_FALSE(script.contains(QStringLiteral("switch( m_aNewCameras[ nCamera ][ 1 ] )")));
    EXPECT_FALSE(script.contains(QStringLiteral("Type Error")));
    EXPECT_TRUE(script.startsWith(QStringLiteral("// KAV Studio version "))) << script.left(80).toStdString();
    // Taking the section up to the first line break limits the check to the header line, so the
    // same words further down the script would not satisfy it.
    EXPECT_TRUE(script.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("filetype Camera Preset")));
}

TEST_F(KyCameraFilterTest, TwoClassesGiveASwitchInFirstSeenOrderAndTheReport)
{
    // The test class is added first so that its case must come before that of KyBasicCamera, which
    // shows that the switch follows the scene and not a sorted or fixed order.
    addCamera(QStringLiteral("Test"), new KyTestCamera);
    addCamera(QStringLiteral("Basic"));
    const QString script = saved();
    // Only the case of KyTestCamera is wrapped in try and catch, where a failure records the class
    // name and leaves the element undefined. KyBasicCamera is made without a guard, and a class
    // name matching neither case is printed.
    const QString expected = QStringLiteral(
        "\t\tswitch( m_aNewCameras[ nCamera ][ 1 ] ){\n"
        "\t\t\tcase \"KyTestCamera\":\n\t\t\t\ttry{\n\t\t\t\t\tm_oElement = new KyTestCamera;\n\t\t\t\t}\n\t\t\t\tcatch( e ){\n"
        "\t\t\t\t\tm_aMissingClasses = addToArray( m_aMissingClasses, \"KyTestCamera\" );\n\t\t\t\t\tm_oElement = undefined;\n"
        "\t\t\t\t}\n\t\t\t\tbreak;\n"
        "\t\t\tcase \"KyBasicCamera\":\n\t\t\t\tm_oElement = new KyBasicCamera;\n\t\t\t\tbreak;\n"
        "\t\t\tdefault:\n\t\t\t\tprint( \"\\\"\" + m_aNewCameras[ nCamera ][ 1 ] + \"\\\" is an unknown type.\" );\n"
        "\t\t\t\tm_oElement = undefined;\n\t\t\t\tbreak;\n\t\t}\n");
    EXPECT_TRUE(script.contains(expected)) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("MessageBox.warning( \"The following types are not available:\" + "
                                               "m_aMissingClasses.join( \", \" ), \"Type Error\", \"&OK\", \"\" );")));

    // The test class is unknown to scripts: its entry makes no camera and the report names it.
    const QString path = presetPath(QStringLiteral("cameras.ks"));
    kyScene->removeAllCameras();
    // Messages from before the run are dropped, so the Type Error box found below must come from
    // the preset itself.
    KyMessageService::clearRequests();
    ASSERT_TRUE(runPreset(path));
    EXPECT_EQ(cameraLabels(), QStringList{QStringLiteral("Basic")});
    EXPECT_TRUE(wasAsked(QStringLiteral("The following types are not available:KyTestCamera"), QStringLiteral("Type Error")));
}

TEST_F(KyCameraFilterTest, OneOtherClassIsGuardedAndItsLossIsNotReported)
{
    addCamera(QStringLiteral("Test"), new KyTestCamera);
    const QString script = saved();
    // A single class needs no switch, but one other than KyBasicCamera still gets the guard. The
    // catch branch notes the missing class although the script then has no box to report it in.
    EXPECT_TRUE(script.contains(QStringLiteral(
        "return false;\t\ttry{\n\t\t\tm_oElement = new KyTestCamera;\n\t\t}\n\t\tcatch( e ){\n"
        "\t\t\tm_aMissingClasses = addToArray( m_aMissingClasses, \"KyTestCamera\" );\n")))
        << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("switch( m_aNewCameras[ nCamera ][ 1 ] )")));
    EXPECT_FALSE(script.contains(QStringLiteral("Type Error")));

    kyScene->removeAllCameras();
    KyMessageService::clearRequests();
    ASSERT_TRUE(runPreset(presetPath(QStringLiteral("cameras.ks"))));
    // The one entry fails to make its camera, so the run still succeeds but leaves the scene
    // empty. The loop below rules out just the Type Error caption; other messages would pass.
    EXPECT_EQ(kyScene->getNumCameras(), 0);
    for (const KyMessageService::Request& request : KyMessageService::requests())
        EXPECT_NE(request.caption, QStringLiteral("Type Error"));
}

TEST_F(KyCameraFilterTest, LabelsLoseTheirCountAndTheArrayItsLastComma)
{
    // A count is a pair of parentheses at the end, holding digits or nothing, and it goes together
    // with the space before it. Camera (x1) keeps its ending because of the letter, and (4) Camera
    // because the count stands in front. The last row shows that trimming leaves quotes and
    // backslashes alone; escaping is a separate step.
    const struct { const char* label; const char* written; } cases[] = {
        {"Camera 2 (3)", "Camera 2"}, {"Camera (12)", "Camera"}, {"Camera ()", "Camera"},
        {"Camera (x1)", "Camera (x1)"}, {"(4) Camera", "(4) Camera"}, {"Say \"hi\\", "Say \"hi\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyScenePresetFilter::trimmedLabel(QString::fromUtf8(c.label)), QString::fromUtf8(c.written)) << c.label;
    addCamera(QStringLiteral("Camera 2 (3)"));
    addCamera(QStringLiteral("Camera (x1)"));
    addCamera(QStringLiteral("Say \"hi\\"));
    const QString script = saved();
    // The rows keep the scene's order and the last has no comma after it. The first label has lost
    // its (3), and in the third the quote is written as \" and the final backslash as two, since a
    // lone one would escape the closing quote.
    EXPECT_TRUE(script.contains(QStringLiteral("\t}\n\t\n\tvar m_aNewCameras = [\n\t\t[ \"Camera 2\", \"KyBasicCamera\" ],\n"
                                               "\t\t[ \"Camera (x1)\", \"KyBasicCamera\" ],\n"
                                               "\t\t[ \"Say \\\"hi\\\\\", \"KyBasicCamera\" ]\n\t\t];\n\t\n"
                                               "\tfunction createCamera( nCamera ){\n\t\tswitch( nCamera ){\n")))
        << script.toStdString();
}

TEST_F(KyCameraFilterTest, CurrentFrameOnlyWritesValuesAndKeysOtherwise)
{
    KyBasicCamera* camera = addCamera(QStringLiteral("Cam"));
    focal(camera)->setValue(0, 35.0f);
    focal(camera)->setValue(kyScene->getTimeStep() * 4, 80.0f);
    kyScene->setTime(0);
    setSetting(QStringLiteral("CameraFilter"), QStringLiteral("SaveCurFrame"), true);
    QString script = saved();
    // The pattern asks for a digit after the parenthesis, so it finds calls with a literal time
    // and not a mention of the function with a named argument.
    EXPECT_FALSE(script.contains(QRegularExpression(QStringLiteral("checkAnimationRange\\( \\d"))));
    EXPECT_TRUE(script.contains(QStringLiteral("setNumericProperty( \"Focal Length\", [ 35 ] );"))) << script.toStdString();
    // The value at the scene's time, not the first key's; an unkeyed property its one value.
    camera->getXPosControl()->setValue(0, 6.5f);
    // At four time steps the keyed focal length is 80, so finding 35 here would mean that the
    // first key was written. The X position was set at time 0 alone and still gives 6.5.
    kyScene->setTime(kyScene->getTimeStep() * 4);
    script = saved();
    EXPECT_TRUE(script.contains(QStringLiteral("setNumericProperty( \"Focal Length\", [ 80 ] );"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QRegularExpression(QStringLiteral("set\\w+Property\\( \"XTranslate\", \\[ 6.5 \\] \\);"))))
        << script.toStdString();
    kyScene->setTime(0);

    setSetting(QStringLiteral("CameraFilter"), QStringLiteral("SaveCurFrame"), false);
    // The expectations below count on an animation range that starts at 0, so a scene with another
    // start stops the test here.
    ASSERT_EQ(kyScene->getAnimRange().start, 0);
    script = saved();
    EXPECT_TRUE(script.contains(QStringLiteral("\t\tcheckAnimationRange( 0 );\n")));
    // With keys saved, the array holds pairs of time and value: 35 at time 0, then 80 at four time
    // steps. The current-frame form above has the value alone.
    EXPECT_TRUE(script.contains(QStringLiteral("setNumericProperty( \"Focal Length\", [ 0, 35, %1, 80 ] );")
                                    .arg(kyScene->getTimeStep() * 4)));
}

TEST_F(KyCameraFilterTest, RunningReplacesAllCamerasInOneUndoStep)
{
    KyBasicCamera* first = addCamera(QStringLiteral("Front"));
    KyBasicCamera* second = addCamera(QStringLiteral("Side"));
    first->getXPosControl()->setValue(0, 12.5f);
    second->getYRotControl()->setValue(0, 45.0f);
    focal(first)->setValue(0, 28.0f);
    focal(second)->setValue(0, 105.0f);
    // The three presets are written before the first one runs, because a run replaces the cameras
    // they are saved from. Mode 1 goes to round1.ks, while 0 and 2 go to round0.ksb and
    // round2.ksb; paths and modes are matched by index in the second loop.
    const int modes[] = {1, 0, 2};
    QStringList paths;
    for (int mode : modes) {
        paths << presetPath(QStringLiteral("round%1.%2").arg(mode).arg(mode == 1 ? QStringLiteral("ks") : QStringLiteral("ksb")));
        ASSERT_EQ(save("KyCameraFilter", paths.last(), mode), 0u) << mode;
    }
    for (int i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        const int mode = modes[i];
        kyScene->removeAllCameras();
        // A camera that is in none of the presets shows whether the old ones are replaced. It must
        // be gone after the run and be the sole camera after the undo.
        addCamera(QStringLiteral("Stranger"));
        ASSERT_TRUE(runPreset(path)) << mode;
        EXPECT_EQ(cameraLabels(), (QStringList{QStringLiteral("Front"), QStringLiteral("Side")})) << mode;
        // The cameras are looked up again by label, since the run makes new ones and the pointers
        // taken before saving do not refer to them.
        auto* front = static_cast<KyNode*>(kyScene->findCameraByLabel(QStringLiteral("Front")));
        auto* side = static_cast<KyNode*>(kyScene->findCameraByLabel(QStringLiteral("Side")));
        ASSERT_TRUE(front && side) << mode;
        EXPECT_FLOAT_EQ(front->getXPosControl()->getValue(), 12.5f) << mode;
        EXPECT_FLOAT_EQ(side->getYRotControl()->getValue(), 45.0f) << mode;
        EXPECT_FLOAT_EQ(focal(front)->getValue(), 28.0f) << mode;
        EXPECT_FLOAT_EQ(focal(side)->getValue(), 105.0f) << mode;
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName()));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(cameraLabels(), QStringList{QStringLiteral("Stranger")}) << "one step takes the whole run back";
    }
}

TEST_F(KyCameraFilterTest, ATakenLabelTakesTheNextFreeNumberAndOneValueStandsAtTimeZero)
{
    // This local hides the fixture's saved() inside the test, which is why the preset is written
    // through save() directly.
    KyBasicCamera* saved = addCamera(QStringLiteral("Main 7"));
    focal(saved)->setValue(0, 40.0f);
    const QString path = presetPath(QStringLiteral("add.ks"));
    ASSERT_EQ(save("KyCameraFilter", path), 0u);
    setStringSetting(QStringLiteral("CameraPreset"), QStringLiteral("cbAction"), QStringLiteral("Add"));
    addCamera(QStringLiteral("Main 2"));
    // Moving the scene to the fifth frame separates time 0 from the current time. A value keyed at
    // the current time in addition to time 0 would show as a second key below.
    kyScene->setTime(kyScene->getTimeStep() * 5);
    runWithStoredOptions(path);
    // The saved label Main 7 is taken, so its number is dropped and the search looks for a free
    // one from the low end: 2 is taken by the other camera and 3 is free. The number does not go
    // on to 8.
    EXPECT_EQ(cameraLabels(), (QStringList{QStringLiteral("Main 7"), QStringLiteral("Main 2"), QStringLiteral("Main 3")}));
    auto* made = static_cast<KyNode*>(kyScene->findCameraByLabel(QStringLiteral("Main 3")));
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(focal(made)->getValue(0), 40.0f);
    EXPECT_FLOAT_EQ(focal(made)->getValue(kyScene->getTime()), 40.0f);
    EXPECT_LE(focal(made)->getNumKeys(), 1);

    // The preset's setters, pointed at a keyed camera already in the scene instead of a new one.
    QString script = text(path);
    // Were this text not found, replace would change nothing and the run would add another camera.
    // The keyed camera would then keep both its keys and fail the count check below.
    script.replace(QStringLiteral("if( buildCamera( nCamera ) ){"),
                   QStringLiteral("m_oElement = Scene.findCameraByLabel( \"Main 2\" );\n\t\t\t\tif( m_oElement ){"));
    const QString edited = presetPath(QStringLiteral("edited.ks"));
    ASSERT_TRUE(KyTestHome::writeFile(edited, script.toLatin1()));
    auto* keyed = static_cast<KyNode*>(kyScene->findCameraByLabel(QStringLiteral("Main 2")));
    // The keys stand at frames 1 and 9, away from time 0, so a setter that merely wrote 40 at time
    // 0 would leave 90 at frame 9.
    focal(keyed)->setValue(kyScene->getTimeStep(), 20.0f);
    focal(keyed)->setValue(kyScene->getTimeStep() * 9, 90.0f);
    runWithStoredOptions(edited);
    EXPECT_LE(focal(keyed)->getNumKeys(), 1) << "the keys make way for the one value";
    EXPECT_FLOAT_EQ(focal(keyed)->getValue(0), 40.0f);
    EXPECT_FLOAT_EQ(focal(keyed)->getValue(kyScene->getTimeStep() * 9), 40.0f);
}

TEST_F(KyCameraFilterTest, ALabelWithQuotesBackslashesAndALineBreakComesBackUnchanged)
{
    // The label is a quote, a backslash and a line break among plain letters. Each has to be
    // escaped in the script's string, or the literal would end early or lose a character.
    const QString odd = QStringLiteral("Q\"u\\o\nte");
    addCamera(odd);
    const QString path = presetPath(QStringLiteral("odd.ks"));
    ASSERT_EQ(save("KyCameraFilter", path), 0u);
    kyScene->removeAllCameras();
    ASSERT_TRUE(runPreset(path));
    EXPECT_EQ(cameraLabels(), QStringList{odd});
}

TEST_F(KyCameraFilterTest, CtrlOpensTheDialogWhoseListRenamesAndSkips)
{
    addCamera(QStringLiteral("Front"));
    addCamera(QStringLiteral("Side"));
    const QString path = presetPath(QStringLiteral("dialog.ks"));
    ASSERT_EQ(save("KyCameraFilter", path), 0u);
    kyScene->removeAllCameras();
    addCamera(QStringLiteral("Old"));

    // The dialog as the user meets it: the action's choices, the list checked on, one row
    // renamed and the other unchecked, then Accept.
    KyMessageService::setInteractive(true);
    QStringList actions;
    bool actionLabel = false;
    QStringList headers;
    bool listCheckable = false;
    // The callback is set up before the run because a modal dialog holds up the caller until it
    // closes. It captures the locals by reference and fills them while runPreset is still on the
    // stack.
    KyAppTest::whenModal([&](QWidget* modal) {
        for (QLabel* label : modal->findChildren<QLabel*>())
            actionLabel = actionLabel || label->text() == QStringLiteral("Action :");
        if (auto* combo = modal->findChild<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i)
                actions << combo->itemText(i);
        }
        for (QGroupBox* box : modal->findChildren<QGroupBox*>()) {
            if (box->title() != QStringLiteral("From List :"))
                continue;
            // Whether the box can be checked is noted first; checking it then makes the list
            // count, so that the new name and the unchecked row take effect.
            listCheckable = box->isCheckable();
            box->setChecked(true);
        }
        if (auto* list = modal->findChild<QTreeWidget*>()) {
            for (int i = 0; i < list->columnCount(); ++i)
                headers << list->headerItem()->text(i);
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = list->topLevelItem(i);
                if (row->text(0) == QStringLiteral("Front"))
                    row->setText(0, QStringLiteral("Renamed"));
                else
                    row->setCheckState(0, Qt::Unchecked);
            }
        }
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
            if (button->text() == QStringLiteral("&Accept")) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
    });
    {
        // The inner block limits the life of the held key to the run, so later checks do not see
        // Ctrl as pressed.
        HeldKey ctrl(Qt::Key_Control);
        ASSERT_TRUE(runPreset(path));
    }
    KyMessageService::setInteractive(false);
    EXPECT_TRUE(actionLabel);
    EXPECT_EQ(actions, (QStringList{QStringLiteral("Replace All"), QStringLiteral("Replace Selected"), QStringLiteral("Add")}));
    EXPECT_TRUE(listCheckable);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Name"), QStringLiteral("Type")}));
    // The action combo was left as it stood, with its setting removed in SetUp, and the result is
    // that of Replace All: Old is gone, Front arrives under its new name and the unchecked Side is
    // not made.
    EXPECT_EQ(cameraLabels(), QStringList{QStringLiteral("Renamed")});
}

#include "test_kycamerafilter.moc"
