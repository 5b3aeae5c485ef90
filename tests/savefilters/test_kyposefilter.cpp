// The pose preset: its place among the save filters, the preset it writes and what that preset
// does when it runs on a scene.
#include "kyposefilter.h"
#include "kyposefilteraction.h"
#include "kyposefilterframe.h"
#include "kypresetlibrary.h"
#include "kypresetgenerator.h"
#include "kysavefilterchecklist.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "rigging/kymorph.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"

#include "kyapptestcore.h"
#include "kypresettest.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Saves the pose of a prop or figure as a preset, mostly through the manager with the options
// dialog off, and checks the script text, the options page and the values that a run brings back.
// The usual path is to build nodes, select one, set the options directly or through acceptPage,
// save, change the values and run the preset. Settings, pose range and check-list selection live
// outside the page, so they carry its choices into the save and have to be set before it. Times
// count 160 units to a frame, so frame 5 is 800.
class KyPoseFilterTest : public KyPresetTest
{
protected:
    // Saves through the manager as a script does, without the options dialog.
    static unsigned int saveThroughScript(const QString& path, int mode = 1) { return save("KyPoseFilter", path, mode); }

    // Accepts a page as the user does: the choices, then applyChanges.
    // An options page accepted as the user leaves it; unticked, every row of its check-list is
    // taken off first (a page opens with every row ticked).
    static void acceptPage(bool animated, bool custom, const QString& start = QString(), const QString& end = QString(),
                           bool unticked = false)
    {
        KyPoseFilterFrame frame;
        // A fatal check inside a helper ends only the helper, not the test that called it. The
        // page needs a selected node to have a check-list.
        ASSERT_TRUE(frame.hasCheckList());
        if (unticked)
            KySaveFilterCheckList::applyMenu(frame.getListView(), KySaveFilterCheckList::DeselectAllChannels);
        radio(&frame, animated ? QStringLiteral("Animated Range :") : QStringLiteral("Current Frame Only"))->click();
        radio(&frame, custom ? QStringLiteral("Record Custom") : QStringLiteral("Record All"))->click();
        // A null string leaves the page's own text in the field, while an empty but non-null one
        // would be typed in.
        if (!start.isNull())
            frame.findChild<QLineEdit*>(QStringLiteral("PoseFilterStart"))->setText(start);
        if (!end.isNull())
            frame.findChild<QLineEdit*>(QStringLiteral("PoseFilterEnd"))->setText(end);
        // Stores the choices outside the page, which is destroyed when this helper returns.
        frame.applyChanges();
    }

};

} // namespace

TEST_F(KyPoseFilterTest, StandsInTheManagerAsPosePreset)
{
    const int index = KySaveFilterMgr::findFilter(QStringLiteral("KyPoseFilter"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(KySaveFilterMgr::getFilterName(index), QStringLiteral("Pose Preset..."));
    auto* node = addProp(QStringLiteral("box"));
    // Selected before the page is made, because the page builds its check-list from the selection
    // while it is constructed.
    kyScene->setPrimarySelection(node);
    KyPoseFilterFrame frame;
    EXPECT_EQ(frame.getLabel(), QStringLiteral("Save Pose Preset Options"));
    EXPECT_TRUE(frame.hasCheckList());
}

TEST_F(KyPoseFilterTest, TheLibraryTableIsSortedAndLookedUpExactly)
{
    const QStringList names = KyPresetLibrary::names();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("posefilterfunctions")));
    const QString text = KyPresetLibrary::find(QStringLiteral("posefilterfunctions"));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n")));
    // The pattern finds a line feed that follows any character other than a carriage return, so
    // together with the check above the text must use CR LF line ends throughout.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    // Wrong case, one letter short, a trailing blank and no name at all. Each must give a null
    // string, which is stricter than an empty one.
    const QString unknown[] = {QStringLiteral("PoseFilterFunctions"), QStringLiteral("posefilterfunction"),
                               QStringLiteral("posefilterfunctions "), QString()};
    for (const QString& name : unknown)
        EXPECT_TRUE(KyPresetLibrary::find(name).isNull()) << name.toStdString();
}

TEST_F(KyPoseFilterTest, TheActionTellsItsKeyInItsToolTip)
{
    KyPoseFilterAction action;
    EXPECT_EQ(action.text(), QStringLiteral("Pose Preset..."));
    EXPECT_EQ(action.getDescription(), QStringLiteral("Save as a Pose Preset..."));
    EXPECT_EQ(action.getActionGroup(), QStringLiteral("Save Filters"));
    EXPECT_EQ(action.getDefaultMenuPath(), QStringLiteral("&File/Save As"));
    // No bracket may be there before a key is set, so the one found later comes from setAccel.
    EXPECT_FALSE(action.toolTip().contains(QLatin1Char('(')));
    const QString before = action.toolTip();
    // The using-declaration lets the test call setAccel through this derived type.
    struct KyAccel : KyPoseFilterAction { using KyPoseFilterAction::setAccel; };
    static_cast<KyAccel&>(action).setAccel(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    EXPECT_TRUE(action.toolTip().endsWith(QStringLiteral(" (Ctrl+Alt+P)"))) << action.toolTip().toStdString();
    // The key must not be added twice, for example once in the text and once in brackets.
    EXPECT_EQ(action.toolTip().count(QStringLiteral("Ctrl+Alt+P")), 1);
}

// The same result, 0x64, is expected when the node chooser is cancelled and when a stray bone is
// selected; in each case no file may appear.
TEST_F(KyPoseFilterTest, NoSelectionWithoutTheDialogIsRefused)
{
    const QString path = presetPath(QStringLiteral("none.ks"));
    EXPECT_EQ(saveThroughScript(path), 0x64u);
    EXPECT_FALSE(QFile::exists(path));
    bool warned = false;
    // The requests are searched as a whole, so other messages around this one do not matter.
    for (const KyMessageService::Request& request : KyMessageService::requests())
        warned = warned || request.text == QStringLiteral("Please select an item in the scene");
    EXPECT_TRUE(warned);
}

TEST_F(KyPoseFilterTest, CancellingTheNodeChooserWritesNothing)
{
    // With the dialog switched on and nothing selected, the filter asks for a node. No answer is
    // queued, and that counts as cancelling.
    setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyPoseFilter"), true);
    const QString path = presetPath(QStringLiteral("cancelled.ks"));
    // Calls writeFile directly instead of using the fixture's helper, which saves without the
    // dialog. scriptLiteral turns the path into a quoted script string.
    const unsigned int result = KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( 1, %1, \"KyPoseFilter\" )")
                                                       .arg(KyApp::scriptLiteral(path)))
                                    .toUInt();
    EXPECT_EQ(result, 0x64u);
    EXPECT_FALSE(QFile::exists(path));
    bool asked = false;
    for (const KyMessageService::Request& request : KyMessageService::requests())
        asked = asked || request.caption == QStringLiteral("Select node to save pose for...");
    EXPECT_TRUE(asked);
}

TEST_F(KyPoseFilterTest, APropsPoseComesBackInEveryForm)
{
    // Mode 1 writes the readable script, modes 2 and 3 write binary forms of it. All three must
    // bring back the same values.
    const struct { int mode; const char* file; } forms[] = {{1, "prop.ks"}, {2, "prop.ksb"}, {3, "prop-enc.ksb"}};
    for (const auto& form : forms) {
        kyScene->clear();
        KyNode* prop = addProp(QStringLiteral("box"));
        auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
        // The quotes and the line break in the name have to be escaped in the script, or it would
        // not parse and the property would not be found again.
        auto* glow = new KyFloatProperty(QStringLiteral("Glow \"q\"\n"), true, true, 0.0f);
        prop->addProperty(bend);
        prop->addProperty(glow);
        prop->getXRotControl()->setValue(30.5f);
        // One third has no finite decimal form, so the comparison below uses six significant
        // digits: 0.333333.
        prop->getYPosControl()->setValue(1.0f / 3.0f);
        bend->setValue(0.125f);
        glow->setValue(1e6f);
        kyScene->setPrimarySelection(prop);
        setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), false);
        setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCurFrame"), true);
        const QString path = presetPath(QString::fromLatin1(form.file));
        ASSERT_EQ(saveThroughScript(path, form.mode), 0u) << form.file;
        ASSERT_TRUE(QFile::exists(path));
        // Only the text form can be read as a script, so its header and syntax are checked for
        // this mode alone.
        if (form.mode == 1) {
            const QByteArray text = KyTestHome::readFile(path);
            EXPECT_TRUE(text.startsWith(QStringLiteral("// KAV Studio version %1 filetype Pose Preset\n\n")
                                            .arg(KyApp::getVersionString()).toUtf8()));
            EXPECT_EQ(nodeCheck(path).toStdString(), std::string());
        }

        // Every value goes back to its default after the save, so a match after the run can only
        // come from the preset.
        for (KyFloatProperty* property : {prop->getXRotControl(), prop->getYPosControl(), bend, glow})
            property->setValue(property->getDefaultValue());
        ASSERT_EQ(bend->getValue(), 0.0);
        ASSERT_TRUE(runPreset(path)) << form.file;
        EXPECT_EQ(QString::number(prop->getXRotControl()->getValue(), 'g', 6), QStringLiteral("30.5")) << form.file;
        EXPECT_EQ(QString::number(prop->getYPosControl()->getValue(), 'g', 6), QStringLiteral("0.333333")) << form.file;
        EXPECT_EQ(QString::number(bend->getValue(), 'g', 6), QStringLiteral("0.125")) << form.file;
        EXPECT_EQ(QString::number(glow->getValue(), 'g', 6), QStringLiteral("1e+06")) << form.file;
    }
}

TEST_F(KyPoseFilterTest, AFiguresPoseAppliesToAnotherFigureWithTheSameBones)
{
    // The quotes in the name test the escaping of a figure's name as well.
    KySkeleton* alice = addFigure(QStringLiteral("Alice \"A\""), {QStringLiteral("hip"), QStringLiteral("chest")});
    alice->getYPosControl()->setValue(2.5f);
    alice->findBone(QStringLiteral("hip"))->getXRotControl()->setValue(20.0f);
    alice->findBone(QStringLiteral("chest"))->getZRotControl()->setValue(-7.25f);
    // One bone is selected, but the whole figure is saved: the preset also has to hold the root's
    // position and the hip's rotation.
    kyScene->setPrimarySelection(alice->findBone(QStringLiteral("chest")));
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), false);
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCurFrame"), true);
    const QString path = presetPath(QStringLiteral("figure.ks"));
    ASSERT_EQ(saveThroughScript(path), 0u);
    const QString code = QString::fromUtf8(KyTestHome::readFile(path));
    // The root is matched through a variable and not by its saved name. That is how Bob's root can
    // take the 2.5 saved from Alice, while the bones are matched by name.
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\tcase sSkeleton:\n")));
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\tcase \"hip\":\n")));
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\tcase \"chest\":\n")));
    EXPECT_FALSE(code.contains(QStringLiteral("if( m_oObject ){"))) << "no morphs, no block";
    EXPECT_EQ(nodeCheck(path).toStdString(), std::string());

    KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
    kyScene->selectAllNodes(false);
    // The hip is selected this time, and the run must still reach the root and the chest.
    kyScene->setPrimarySelection(bob->findBone(QStringLiteral("hip")));
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(bob->getYPosControl()->getValue(), 2.5f) << "the root through case sSkeleton";
    EXPECT_FLOAT_EQ(bob->findBone(QStringLiteral("hip"))->getXRotControl()->getValue(), 20.0f);
    EXPECT_FLOAT_EQ(bob->findBone(QStringLiteral("chest"))->getZRotControl()->getValue(), -7.25f);
}

// Covers a morph value, two bone rotations, the root's position and a colour in one preset, saved
// over a range and run at another time.
TEST_F(KyPoseFilterTest, AnAnimatedFiguresPoseWithMorphsComesBackInEveryForm)
{
    const struct { int mode; const char* file; } forms[] = {{1, "walk.ks"}, {2, "walk.ksb"}, {3, "walk-enc.ksb"}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.file);
        kyScene->clear();
        KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip"), QStringLiteral("chest")});
        KyBone* hip = figure->findBone(QStringLiteral("hip"));
        KyBone* chest = figure->findBone(QStringLiteral("chest"));
        auto* body = new KyObject;
        // The object with the morph hangs on the chest bone, so a morph line has to be written
        // inside that bone's part of the script.
        chest->setObject(body);
        auto* smile = new KyMorph;
        smile->setName("Smile");
        body->addModifier(smile);
        auto* tint = new KyColorProperty(QStringLiteral("Tint"), true, true, QColor(0, 0, 0));
        chest->addProperty(tint);
        // Keys at 0, 1600 and 3200; the pose range 800 to 2400 holds the middle one.
        struct Keyed { KyFloatProperty* property; float values[3]; };
        const Keyed keyed[] = {{smile->getValueChannel(), {0.0f, 0.75f, 0.25f}},
                               {hip->getXRotControl(), {0.0f, 40.0f, 10.0f}},
                               {chest->getZRotControl(), {-5.0f, 12.5f, 30.0f}},
                               {figure->getYPosControl(), {1.0f, 2.0f, 1.5f}}};
        for (const Keyed& k : keyed) {
            for (int i = 0; i < 3; ++i)
                k.property->setValue(KyTime(1600 * i), k.values[i]);
        }
        const QColor colors[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
        for (int i = 0; i < 3; ++i)
            tint->setColorValue(KyTime(1600 * i), colors[i]);
        kyScene->setAnimRange(KyTimeRange(0, 3200));
        kyScene->setPlayRange(KyTimeRange(0, 3200));
        kyScene->setPrimarySelection(chest);
        // Frames 5 and 15 at 160 units each give the range 800 to 2400. The keys at 0 and 3200 lie
        // outside it.
        acceptPage(true, false, QStringLiteral("5"), QStringLiteral("15"));

        // What the preset holds: the values at the range's ends and the key inside it.
        QList<QStringList> expected;
        for (const Keyed& k : keyed) {
            // There are no keys at 800 and 2400, so the curve itself is asked for its values
            // there. Key 1 is the one at 1600. This must happen before the keys are deleted
            // further down.
            expected << QStringList{QString::number(k.property->getRawValue(800), 'g', 6),
                                    QString::number(k.property->getKeyValue(1), 'g', 6),
                                    QString::number(k.property->getRawValue(2400), 'g', 6)};
        }
        // The colours at the two ends are read from the property too, so the test does not depend
        // on how colours are blended between keys.
        const QColor expectedColors[] = {QColor::fromRgba(static_cast<unsigned int>(tint->getValue(800))), colors[1],
                                         QColor::fromRgba(static_cast<unsigned int>(tint->getValue(2400)))};

        const QString path = presetPath(QString::fromLatin1(form.file));
        ASSERT_EQ(saveThroughScript(path, form.mode), 0u);
        ASSERT_TRUE(QFile::exists(path));
        if (form.mode == 1) {
            const QString code = QString::fromUtf8(KyTestHome::readFile(path));
            EXPECT_TRUE(code.contains(QStringLiteral("if( m_oObject ){"))) << "the morph block is written";
            EXPECT_EQ(nodeCheck(path).toStdString(), std::string());
        } else {
            // Looks for a function name that the text form would contain.
            EXPECT_FALSE(KyTestHome::readFile(path).contains("setMorphProperty")) << "a binary form holds no plain text";
        }

        // The old keys have to go, or they would mix with the ones that the preset sets and spoil
        // the count of three.
        for (const Keyed& k : keyed)
            k.property->deleteAllKeys();
        tint->deleteAllKeys();
        ASSERT_EQ(smile->getValueChannel()->getNumKeys(), 0);
        ASSERT_EQ(tint->getNumKeys(), 0);

        kyScene->selectAllNodes(false);
        kyScene->setPrimarySelection(hip);
        // The run starts at frame 2, so the saved times 0, 800 and 1600 land at 320, 1120 and
        // 1920.
        kyScene->setTime(320);
        ASSERT_TRUE(runPreset(path));
        const KyTime times[] = {320, 1120, 1920};
        for (qsizetype p = 0; p < qsizetype(std::size(keyed)); ++p) {
            const KyFloatProperty* property = keyed[p].property;
            SCOPED_TRACE(property->objectName().toStdString());
            // Fatal, because the loop below reads three keys by index.
            ASSERT_EQ(property->getNumKeys(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(property->getKeyTime(i), times[i]);
                EXPECT_EQ(QString::number(property->getKeyValue(i), 'g', 6), expected[p][i]);
            }
        }
        ASSERT_EQ(tint->getNumKeys(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tint->getKeyTime(i), times[i]);
            EXPECT_EQ(QColor::fromRgba(static_cast<unsigned int>(tint->getKeyValue(i))), expectedColors[i])
                << "each colour key with its own colour";
        }
    }
}

// The names box and ball differ, so the match cannot depend on the name of the saved node.
TEST_F(KyPoseFilterTest, ANodePresetAppliesToAnyNodeThatIsNotABone)
{
    KyNode* box = addProp(QStringLiteral("box"));
    box->getXPosControl()->setValue(4.0f);
    kyScene->setPrimarySelection(box);
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), false);
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCurFrame"), true);
    const QString path = presetPath(QStringLiteral("node.ks"));
    ASSERT_EQ(saveThroughScript(path), 0u);
    KyNode* ball = addProp(QStringLiteral("ball"));
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(ball);
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(ball->getXPosControl()->getValue(), 4.0f);
}

TEST_F(KyPoseFilterTest, AnimatedRangeWritesKeysRelativeToItsStart)
{
    // Bend and Tint have keys at 0, 1600 and 3200, and One has a single key at 1600. The three
    // show the two ways of writing a property: as pairs of time and value, or as one plain value.
    KyNode* box = addProp(QStringLiteral("box"));
    auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
    box->addProperty(bend);
    bend->setValue(0, 1.0f);
    bend->setValue(1600, 2.0f);
    bend->setValue(3200, 4.0f);
    auto* one = new KyFloatProperty(QStringLiteral("One"), true, true, 0.0f);
    box->addProperty(one);
    one->setValue(1600, 3.0f);
    auto* color = new KyColorProperty(QStringLiteral("Tint"), true, true, QColor(0, 0, 0));
    box->addProperty(color);
    color->setColorValue(0, QColor(255, 0, 0));
    color->setColorValue(1600, QColor(0, 255, 0));
    color->setColorValue(3200, QColor(0, 0, 255));
    kyScene->setAnimRange(KyTimeRange(0, 3200));
    kyScene->setPlayRange(KyTimeRange(0, 3200));
    kyScene->setPrimarySelection(box);
    acceptPage(true, false, QStringLiteral("5"), QStringLiteral("15"));
    // Checked before the save, so the range must already come from accepting the page.
    EXPECT_EQ(KyPoseFilter::getPoseRange().start, 800);
    EXPECT_EQ(KyPoseFilter::getPoseRange().end, 2400);

    const QString path = presetPath(QStringLiteral("keys.ks"));
    ASSERT_EQ(saveThroughScript(path), 0u);
    const QString code = QString::fromUtf8(KyTestHome::readFile(path));
    const QString g800 = QString::number(bend->getRawValue(800), 'g', 6);
    const QString g2400 = QString::number(bend->getRawValue(2400), 'g', 6);
    // Times are written from the start of the range: 800, 1600 and 2400 become 0, 800 and 1600.
    // The values at the two ends are read from the curve, and the middle one is the real key.
    EXPECT_TRUE(code.contains(QStringLiteral("setNumericProperty( \"Bend\", [ 0, %1, 800, 2, 1600, %2 ] );").arg(g800, g2400)))
        << code.toStdString();
    EXPECT_TRUE(code.contains(QStringLiteral("setNumericProperty( \"One\", [ 3 ] );"))) << "one key: the value now";
    const QString c800 = KyPresetGenerator::colorList((unsigned int)color->getValue(800));
    const QString c2400 = KyPresetGenerator::colorList((unsigned int)color->getValue(2400));
    EXPECT_TRUE(code.contains(QStringLiteral("setColorProperty( \"Tint\", [ 0, %1, 800, [ 0, 255, 0 ], 1600, %2 ] );").arg(c800, c2400)))
        << code.toStdString();
    // The number is the end of the range, 2400, and not its length of 1600.
    EXPECT_TRUE(code.contains(QStringLiteral("checkAnimationRange( 2400 );")));
    EXPECT_EQ(nodeCheck(path).toStdString(), std::string());

    // Run at frame 2 on a cleared copy: the same keys from the time of the run.
    KyNode* copy = addProp(QStringLiteral("copy"));
    // The copy gets Bend and Tint but no property One. The preset still has a line for One, and
    // the run must succeed all the same.
    auto* copyBend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
    auto* copyTint = new KyColorProperty(QStringLiteral("Tint"), true, true, QColor(0, 0, 0));
    copy->addProperty(copyBend);
    copy->addProperty(copyTint);
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(copy);
    kyScene->setTime(320);
    // Run at 320, the relative times 0, 800 and 1600 become 320, 1120 and 1920.
    ASSERT_TRUE(runPreset(path));
    ASSERT_EQ(copyBend->getNumKeys(), 3);
    const KyTime times[] = {320, 1120, 1920};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copyBend->getKeyTime(i), times[i]);
    EXPECT_EQ(QString::number(copyBend->getKeyValue(1), 'g', 6), QStringLiteral("2"));
    ASSERT_EQ(copyTint->getNumKeys(), 3) << "each colour key comes back";
    EXPECT_EQ(QColor::fromRgba(static_cast<unsigned int>(copyTint->getKeyValue(1))), QColor(0, 255, 0));
}

TEST_F(KyPoseFilterTest, RangeEndsAreCutToTheAnimationRange)
{
    // Frame 100 would be 16000 and is cut to 3200. With 10 to 5 the end would lie before the
    // start, so it is raised to 1600. The text x counts as 0, and -4 is raised to 0.
    const struct { const char* start; const char* end; KyTime wantStart; KyTime wantEnd; } cases[] = {
        {"5", "100", 800, 3200}, {"10", "5", 1600, 1600}, {"x", "15", 0, 2400}, {"-4", "2", 0, 320},
    };
    for (const auto& c : cases) {
        // Each case builds its own scene, so neither the node nor the range of the case before it
        // is left over.
        kyScene->clear();
        KyNode* box = addProp(QStringLiteral("box"));
        kyScene->setAnimRange(KyTimeRange(0, 3200));
        kyScene->setPrimarySelection(box);
        acceptPage(true, false, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        ASSERT_EQ(saveThroughScript(presetPath(QStringLiteral("cut.ks"))), 0u);
        EXPECT_EQ(KyPoseFilter::getPoseRange().start, c.wantStart) << c.start << ".." << c.end;
        EXPECT_EQ(KyPoseFilter::getPoseRange().end, c.wantEnd) << c.start << ".." << c.end;
    }
}

TEST_F(KyPoseFilterTest, RecordCustomWithNothingCheckedWritesOnlyTheDefaultBranch)
{
    KyNode* box = addProp(QStringLiteral("box"));
    kyScene->setPrimarySelection(box);
    // Record Custom with every row taken off is the case in which the filter has nothing to write.
    acceptPage(false, true, QString(), QString(), true);
    const QString path = presetPath(QStringLiteral("empty.ks"));
    ASSERT_EQ(saveThroughScript(path), 0u);
    const QString code = QString::fromUtf8(KyTestHome::readFile(path));
    // The switch is still written with its default branch, so the script stays complete even
    // without a single case.
    EXPECT_TRUE(code.contains(QStringLiteral("\t\tswitch( m_oElement.name ){\n\t\t\tdefault:\n\t\t\t\tbreak;\n\t\t}\n")));
    EXPECT_FALSE(code.contains(QStringLiteral("case sSkeleton:")));
    // Only a call with a literal number is searched for; the function's name elsewhere in the
    // script does not count.
    EXPECT_FALSE(code.contains(QRegularExpression(QStringLiteral("checkAnimationRange\\( -?\\d+ \\);"))))
        << "the current frame only";
}

TEST_F(KyPoseFilterTest, AnOptionsPageAnsweredThroughTheMessageServiceIsApplied)
{
    KyNode* box = addProp(QStringLiteral("box"));
    box->getXRotControl()->setValue(12.0f);
    kyScene->setAnimRange(KyTimeRange(0, 4800));
    kyScene->setPlayRange(KyTimeRange(160, 4800));
    kyScene->setPrimarySelection(box);
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), false);
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCurFrame"), false);
    // Set to zero so that the 160 and 4800 found below can only have come from the page.
    KyPoseFilter::getPoseRange() = KyTimeRange(0, 0);
    setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyPoseFilter"), true);
    // A node is already selected, so no chooser comes first and this one answer goes to the
    // options page.
    KyMessageService::queueAnswer(QDialog::Accepted);
    const QString path = presetPath(QStringLiteral("answered.ks"));
    const unsigned int result = KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( 1, %1, \"KyPoseFilter\" )")
                                                       .arg(KyApp::scriptLiteral(path)))
                                    .toUInt();
    ASSERT_EQ(result, 0u);
    EXPECT_EQ(KyPoseFilter::getPoseRange().start, 160) << "the page took the play range";
    EXPECT_EQ(KyPoseFilter::getPoseRange().end, 4800);
    EXPECT_TRUE(QString::fromUtf8(KyTestHome::readFile(path)).contains(QStringLiteral("checkAnimationRange( 4800 );")));

    // Record Custom, accepted the same way, fills the selection from the page: the page opens
    // with every row ticked, so the node is selected and written.
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), true);
    // Puts a leftover entry into the list. If the page only added to it, box would be in there
    // twice afterwards.
    KyPoseFilter::getSelection().nodes.append(box);
    KyMessageService::queueAnswer(QDialog::Accepted);
    ASSERT_EQ(KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( 1, %1, \"KyPoseFilter\" )")
                                     .arg(KyApp::scriptLiteral(path)))
                  .toUInt(),
              0u);
    EXPECT_EQ(KyPoseFilter::getSelection().nodes, QList<KyNode*>{box}) << "the page emptied the lists and refilled them";
    EXPECT_TRUE(QString::fromUtf8(KyTestHome::readFile(path)).contains(QStringLiteral("case sSkeleton:")));
}

TEST_F(KyPoseFilterTest, TheCheckListFillsTheSelectionOfAnAcceptedPage)
{
    KyNode* box = addProp(QStringLiteral("box"));
    auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
    // One path starts with a slash and the other does not. Both must lead to the same groups A and
    // B.
    bend->setPath(QStringLiteral("/A/B"));
    auto* twist = new KyFloatProperty(QStringLiteral("Twist"), true, true, 0.0f);
    twist->setPath(QStringLiteral("A/B"));
    box->addProperty(bend);
    box->addProperty(twist);
    // Makes Twist differ from its default, while Bend stays at its own. Select All Modified relies
    // on this difference.
    twist->setValue(0.5f);
    kyScene->setPrimarySelection(box);
    // A leftover entry that must disappear as soon as the page is made.
    KyPoseFilter::getSelection().properties.append(bend);

    KyPoseFilterFrame frame;
    EXPECT_TRUE(KyPoseFilter::getSelection().properties.isEmpty()) << "a new page empties the lists";
    QTreeWidget* list = frame.getListView();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* properties = list->topLevelItem(0)->child(0);
    ASSERT_EQ(properties->text(0), QStringLiteral("Properties"));
    QTreeWidgetItem* groupA = nullptr;
    // Group A is found by its label because the node's own properties may stand in other groups
    // beside it.
    for (int i = 0; i < properties->childCount(); ++i) {
        if (properties->child(i)->text(0) == QLatin1String("A"))
            groupA = properties->child(i);
    }
    ASSERT_NE(groupA, nullptr);
    ASSERT_EQ(groupA->childCount(), 1);
    QTreeWidgetItem* groupB = groupA->child(0);
    EXPECT_EQ(groupB->text(0), QStringLiteral("B"));
    ASSERT_EQ(groupB->childCount(), 2) << "the second path reuses both groups";
    EXPECT_EQ(groupB->child(0)->text(1), QStringLiteral("Bend"));
    EXPECT_EQ(groupB->child(1)->text(1), QStringLiteral("Twist"));

    // The page opens with every row ticked; the user takes them off, then Select All Modified:
    // only Twist differs from its default.
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(groupB->child(0)->checkState(0), Qt::Checked);
    radio(&frame, QStringLiteral("Record Custom"))->click();
    KySaveFilterCheckList::applyMenu(list, KySaveFilterCheckList::DeselectAllChannels);
    KySaveFilterCheckList::applyMenu(list, KySaveFilterCheckList::SelectAllModified);
    EXPECT_EQ(groupB->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(groupB->child(1)->checkState(0), Qt::Checked);
    // One of the two added rows is ticked and the other is not, and that shows on every level up
    // to the node.
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
    frame.applyChanges();
    EXPECT_EQ(KyPoseFilter::getSelection().nodes, QList<KyNode*>{box}) << "a partly checked node counts";
    // Only the ticked property is taken over. Bend was in the list before the page opened and must
    // not come back.
    EXPECT_EQ(KyPoseFilter::getSelection().properties, QList<KyProperty*>{twist});

    // Clears the ticks left by the step before, so that only the transform rows can be ticked
    // afterwards.
    KySaveFilterCheckList::applyMenu(list, KySaveFilterCheckList::DeselectAllChannels);
    KySaveFilterCheckList::applyMenu(list, KySaveFilterCheckList::SelectAllTransforms);
    // Rows of other types, such as nodes and groups, are skipped. For the rest the check works
    // both ways: a transform must be ticked and anything else must not be.
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if ((*it)->type() != 0xA1004)
            continue;
        const bool transform = (*it)->text(1).contains(QLatin1String("Rotate")) || (*it)->text(1).contains(QLatin1String("Translate"))
            || (*it)->text(1).contains(QLatin1String("Scale"));
        EXPECT_EQ((*it)->checkState(0) == Qt::Checked, transform) << (*it)->text(1).toStdString();
    }

    // The number carried by each entry equals its place in the menu, so the separators use up 3, 6
    // and 9.
    const QMenu* menu = KySaveFilterCheckList::makeMenu(&frame);
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text()));
    EXPECT_EQ(entries, (QStringList{"1 Select All Channels", "2 Deselect All Channels", "-", "4 Select All Morphs",
                                    "5 Deselect All Morphs", "-", "7 Select All Transforms", "8 Deselect All Transforms",
                                    "-", "10 Select All Modified", "11 Deselect All Modified"}));
}

namespace {

// Holds a modifier key as the application sees it while the preset's script starts.
class KyHeldKey
{
public:
    // The key counts as held for as long as the object lives. The tests put it in a block of its
    // own around the run, and the closing brace releases the key.
    explicit KyHeldKey(Qt::Key key) : m_key(key) { send(QEvent::KeyPress); }
    ~KyHeldKey() { send(QEvent::KeyRelease); }

private:
    void send(QEvent::Type type)
    {
        // The event names the key itself and carries no modifier flags, so whoever tracks the keys
        // has to go by the key code.
        QKeyEvent event(type, m_key, Qt::NoModifier);
        // sendEvent delivers at once, so the key is already down when the constructor returns. The
        // receiver is a plain object of this class, so no widget reacts to the key.
        QCoreApplication::sendEvent(&m_target, &event);
    }
    Qt::Key m_key;
    QObject m_target;
};

} // namespace

// Each test starts with the preset run.ks on disk, saved from a box turned 15 around X and 25
// around Y, and with that box selected and back at 0. Whatever a run does or leaves out then shows
// in these two numbers.
class KyPosePresetRunTest : public KyPoseFilterTest
{
protected:
    void SetUp() override
    {
        KyPoseFilterTest::SetUp();
        // The stored options of earlier runs in this process are not this test's.
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        // Every pushPath needs its popPath, or the settings calls that follow would work under the
        // wrong path.
        settings->pushPath(QStringLiteral("PosePreset"));
        for (const char* key : {"xrot", "cbNodes", "rcrdOnExec", "mrphs"})
            settings->removeValue(QString::fromLatin1(key));
        settings->popPath();
        box = addProp(QStringLiteral("box"));
        box->getXRotControl()->setValue(15.0f);
        box->getYRotControl()->setValue(25.0f);
        kyScene->setPrimarySelection(box);
        setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), false);
        setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCurFrame"), true);
        path = presetPath(QStringLiteral("run.ks"));
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // preset.
        ASSERT_EQ(saveThroughScript(path), 0u);
        // Done after the save: the preset keeps 15 and 25 while the scene goes back to 0.
        box->getXRotControl()->setValue(0.0f);
        box->getYRotControl()->setValue(0.0f);
        // Drops whatever the save may have asked, so that the tests only see the messages of their
        // own runs.
        KyMessageService::clearRequests();
    }

    // Keeps the order in which the messages were asked, so a test can compare the whole list and
    // also notice an extra dialog.
    static QStringList dialogCaptions()
    {
        QStringList captions;
        for (const KyMessageService::Request& request : KyMessageService::requests())
            captions << request.caption;
        return captions;
    }

    KyNode* box = nullptr;
    QString path;
};

TEST_F(KyPosePresetRunTest, WithoutKeysTheDefaultsApplyInOneUndoStepNamedAfterTheScript)
{
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 15.0f);
    EXPECT_FLOAT_EQ(box->getYRotControl()->getValue(), 25.0f);
    // The caption is the preset's file name in quotes, without its folder.
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("\"run.ks\""));
    EXPECT_TRUE(dialogCaptions().isEmpty()) << "no dialog without Ctrl";
    // A single undo must reset both axes. With one step per property, one of them would keep its
    // value.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 0.0f) << "one step takes the whole pose back";
    EXPECT_FLOAT_EQ(box->getYRotControl()->getValue(), 0.0f);
}

TEST_F(KyPosePresetRunTest, ShiftUsesTheStoredOptions)
{
    // Switches the X axis off in the stored options only. The run without Shift must still set it.
    setSetting(QStringLiteral("PosePreset"), QStringLiteral("xrot"), false);
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 15.0f) << "the stored options wait for Shift";
    // Both axes go back to 0, so the second run has to show its own effect.
    box->getXRotControl()->setValue(0.0f);
    box->getYRotControl()->setValue(0.0f);
    {
        KyHeldKey shift(Qt::Key_Shift);
        ASSERT_TRUE(runPreset(path));
    }
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 0.0f) << "X axis off in the stored options";
    EXPECT_FLOAT_EQ(box->getYRotControl()->getValue(), 25.0f);
}

TEST_F(KyPosePresetRunTest, CtrlOpensTheDialogAndItsAnswerDecides)
{
    {
        // No answer is queued for this first run, so the dialog counts as cancelled. The script
        // still ends normally, which is why the run is expected to succeed.
        KyHeldKey ctrl(Qt::Key_Control);
        ASSERT_TRUE(runPreset(path));
    }
    EXPECT_EQ(dialogCaptions(), QStringList{QStringLiteral("Pose Preset (run.ks)")});
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 0.0f) << "cancelled: nothing changes";

    // The value 1 accepts the dialog with its options unchanged, so the whole pose is applied.
    KyMessageService::queueAnswer(1);
    {
        KyHeldKey ctrl(Qt::Key_Control);
        ASSERT_TRUE(runPreset(path));
    }
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 15.0f) << "accepted at the defaults " << dialogCaptions().join(QLatin1Char('|')).toStdString();
}

TEST_F(KyPosePresetRunTest, CtrlShowsTheOptionsAndThePreferencesTabs)
{
    // The real dialog, as the user meets it: the tabs read as labelled, a click on the second
    // shows its page, and Escape leaves the pose as it was.
    KyMessageService::setInteractive(true);
    QString title;
    QStringList tabs;
    int firstShown = -1;
    bool optionsOnFirst = false;
    bool preferencesAfterClick = false;
    // Set up before the run, because the run does not return while the dialog is open. The results
    // go into the variables above by reference, and the checks follow once the dialog has closed.
    KyAppTest::whenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* tabWidget = modal->findChild<QTabWidget*>();
        if (tabWidget) {
            for (int i = 0; i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
            firstShown = tabWidget->currentIndex();
            // Buttons on a hidden page still exist as children of the dialog, so only visible ones
            // are collected. That is how the test knows which page is showing.
            const auto shownTexts = [modal] {
                QStringList texts;
                for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
                    if (button->isVisible())
                        texts << button->text();
                }
                return texts;
            };
            optionsOnFirst = shownTexts().contains(QStringLiteral("Turn Limits Off"))
                && !shownTexts().contains(QStringLiteral("Set Preferred Options on Accept"));
            if (tabWidget->count() > 1) {
                QTabBar* bar = tabWidget->tabBar();
                // Clicks the middle of the second tab as a user would, instead of setting the
                // index in code.
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
                preferencesAfterClick = tabWidget->currentIndex() == 1
                    && shownTexts().contains(QStringLiteral("Set Preferred Options on Accept"))
                    && !shownTexts().contains(QStringLiteral("Turn Limits Off"));
            }
        }
        // Sent even if no tabs were found, so that the dialog closes and the run can return.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    {
        KyHeldKey ctrl(Qt::Key_Control);
        ASSERT_TRUE(runPreset(path));
    }
    KyMessageService::setInteractive(false);
    EXPECT_EQ(title, QStringLiteral("Pose Preset (run.ks)"));
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Options"), QStringLiteral("Preferences")}));
    EXPECT_EQ(firstShown, 0);
    EXPECT_TRUE(optionsOnFirst) << "the options page is the one shown first";
    EXPECT_TRUE(preferencesAfterClick) << "the second tab holds the preferences";
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 0.0f) << "Escape: nothing changes";
}

TEST_F(KyPosePresetRunTest, SelectedWithNothingSelectedSaysSoAndChangesNothing)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("PosePreset"));
    // Stored options count only with Shift, so the run below holds that key.
    settings->setStringValue(QStringLiteral("cbNodes"), QStringLiteral("Selected"));
    settings->popPath();
    // SetUp left the box selected, and this takes that selection away.
    kyScene->selectAllNodes(false);
    {
        KyHeldKey shift(Qt::Key_Shift);
        ASSERT_TRUE(runPreset(path));
    }
    bool warned = false;
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        // Text, caption and button must all belong to the same message. value(0) gives an empty
        // string when there are no buttons, so the comparison fails without reading past the end.
        warned = warned || (request.text == QStringLiteral("This action requires an item within the scene to be selected.")
                            && request.caption == QStringLiteral("Selection Error")
                            && request.buttons.value(0) == QStringLiteral("&OK"));
    }
    EXPECT_TRUE(warned);
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 0.0f);
}

TEST_F(KyPosePresetRunTest, MissingMapsAskUntilStopAskingAndALineWithoutAMapClearsIt)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/maps");
    QDir().mkpath(folder);
    // The maps have to be real image files, because the test insists further down that each
    // property is really mapped.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::gray);
    const QString first = folder + QStringLiteral("/first.png");
    const QString second = folder + QStringLiteral("/second.png");
    ASSERT_TRUE(pixel.save(first));
    ASSERT_TRUE(pixel.save(second));
    KyNode* lamp = addProp(QStringLiteral("lamp"));
    QList<KyFloatProperty*> mapped;
    for (const QString& file : {first, second}) {
        auto* property = new KyFloatProperty(QFileInfo(file).baseName(), true, true, 1.0f);
        property->setIsMappable(true);
        lamp->addProperty(property);
        property->setMap(file);
        ASSERT_TRUE(property->isMapped());
        mapped << property;
    }
    // This property may have a map but has none when the preset is saved, so its line in the
    // preset comes without one.
    auto* plain = new KyFloatProperty(QStringLiteral("plain"), true, true, 1.0f);
    plain->setIsMappable(true);
    lamp->addProperty(plain);
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(lamp);
    const QString preset = presetPath(QStringLiteral("maps.ks"));
    ASSERT_EQ(saveThroughScript(preset), 0u);

    // With both files gone, each of the two mapped lines would have a reason to ask.
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(QFile::remove(second));
    plain->setMap(QString());
    QImage(2, 2, QImage::Format_RGB32).save(folder + QStringLiteral("/third.png"));
    // Given after the save, so the line without a map has something to clear.
    plain->setMap(folder + QStringLiteral("/third.png"));
    ASSERT_TRUE(plain->isMapped());
    KyMessageService::clearRequests();
    // Answers count from 0 in the order of the buttons: 0 is Locate, 1 is Skip and 2 is Stop
    // Asking.
    KyMessageService::queueAnswer(2);
    ASSERT_TRUE(runPreset(preset));
    QStringList asked;
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        if (request.caption == QLatin1String("Unable to locate file")) {
            asked << request.text;
            EXPECT_EQ(request.buttons, (QStringList{"&Locate...", "&Skip", "Stop &Asking"}));
        }
    }
    // Two files are gone but only the first is asked about, so the answer must hold for the rest
    // of the run.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Could not find file: first.png")}) << "asked once, then stopped";
    // Neither the file that was asked about nor the one passed over in silence may leave its old
    // map behind.
    for (KyFloatProperty* property : mapped)
        EXPECT_FALSE(property->isMapped()) << property->objectName().toStdString();
    EXPECT_FALSE(plain->isMapped()) << "no map in the preset takes the map away";
}

TEST_F(KyPoseFilterTest, ABoneWithoutASkeletonIsRefusedAndNothingIsWritten)
{
    auto* bone = new KyBone;
    bone->setObjectName(QStringLiteral("stray"));
    kyScene->addNode(bone);
    kyScene->setPrimarySelection(bone);
    // Makes sure of the case under test: the bone is in the scene and selected but belongs to no
    // figure.
    ASSERT_EQ(bone->getSkeleton(), nullptr);
    // Opens the two inherited methods to the test, so that each can be tried without the manager
    // in between.
    struct KyOpenPoseFilter : KyPoseFilter
    {
        using KyPoseFilter::getPreIOErrorString;
        using KyPoseFilter::write;
    } filter;
    // The text is the same as when nothing is selected at all.
    EXPECT_EQ(filter.getPreIOErrorString(), QStringLiteral("Please select an item in the scene"));
    const QString path = presetPath(QStringLiteral("stray.ks"));
    // Called directly, write refuses on its own with 0x62. Through the manager the result is 0x64,
    // so the two codes tell which step said no.
    EXPECT_EQ(filter.write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(saveThroughScript(path), 0x64u) << "the manager stops at the refusal";
    EXPECT_FALSE(QFile::exists(path));
}

// The morph lines are in the preset in any case; the option decides during the run whether they
// act.
TEST_F(KyPosePresetRunTest, MorphLinesActOnlyWithMorphsChecked)
{
    KyNode* face = addProp(QStringLiteral("face"));
    auto* object = new KyObject;
    face->setObject(object);
    auto* smile = new KyMorph;
    smile->setName("Smile");
    object->addModifier(smile);
    smile->getValueChannel()->setValue(0.75f);
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(face);
    const QString preset = presetPath(QStringLiteral("face.ks"));
    ASSERT_EQ(saveThroughScript(preset), 0u);
    const QString code = QString::fromUtf8(KyTestHome::readFile(preset));
    // The test on m_oObject stands around the morph line, so a node without an object skips it.
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\t\tif( m_oObject ){\n\t\t\t\t\tsetMorphProperty( \"Smile\", [ 0.75 ] );\n\t\t\t\t}\n")));

    smile->getValueChannel()->setValue(0.0f);
    // Morphs are off in the stored options only, so the run with Shift leaves the value at 0 and
    // the plain run after it sets 0.75.
    setSetting(QStringLiteral("PosePreset"), QStringLiteral("mrphs"), false);
    {
        KyHeldKey shift(Qt::Key_Shift);
        ASSERT_TRUE(runPreset(preset));
    }
    EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.0f) << "Morphs off";
    ASSERT_TRUE(runPreset(preset));
    EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.75f) << "the defaults have Morphs on";
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("PosePreset"));
    settings->removeValue(QStringLiteral("mrphs"));
    settings->popPath();
}

TEST_F(KyPosePresetRunTest, TurnLimitsOffSwitchesClampingOffBeforeTheValueIsSet)
{
    KyFloatProperty* rotate = box->getXRotControl();
    // The saved rotation of 15 lies above the upper limit of 10, so the result shows whether the
    // limits were obeyed.
    rotate->setMinMax(-10.0f, 10.0f);
    rotate->setIsClamped(true);
    ASSERT_EQ(rotate->getValue(), 0.0);
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(rotate->getValue(), 10.0f) << "obeying the limits, 15 is held at 10";
    EXPECT_TRUE(rotate->isClamped());

    rotate->setValue(0.0f);
    // The two options belong together: obeying the limits is switched off and turning them off is
    // switched on.
    for (const auto& [key, on] : {std::pair{"obylmts", false}, std::pair{"lmtsoff", true}})
        setSetting(QStringLiteral("PosePreset"), QString::fromLatin1(key), on);
    {
        KyHeldKey shift(Qt::Key_Shift);
        ASSERT_TRUE(runPreset(path));
    }
    EXPECT_FALSE(rotate->isClamped());
    // If clamping were switched off only after the value was set, the rotation would have stopped
    // at 10.
    EXPECT_FLOAT_EQ(rotate->getValue(), 15.0f);
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("PosePreset"));
    // SetUp does not remove these two keys, so the test takes them out itself.
    settings->removeValue(QStringLiteral("obylmts"));
    settings->removeValue(QStringLiteral("lmtsoff"));
    settings->popPath();
}

TEST_F(KyPoseFilterTest, ASaveIntoAFolderThatCannotBeWrittenSaysSo)
{
    KyNode* box = addProp(QStringLiteral("box"));
    kyScene->setPrimarySelection(box);
    setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), false);
    // A plain file where the folder should be: no user, root included, can write below it.
    const QString blocker = presetPath(QStringLiteral("blocker"));
    ASSERT_TRUE(KyTestHome::writeFile(blocker, "not a folder"));
    const QString path = blocker + QStringLiteral("/pose.ks");
    // Any result other than 0 will do; the exact code is not fixed here.
    EXPECT_NE(saveThroughScript(path), 0u);
    // The save must not replace or change the file that stands in its way.
    EXPECT_EQ(KyTestHome::readFile(blocker), QByteArray("not a folder"));
    // The failure has to be logged with the full path. A mismatch prints the last 600 bytes of the
    // log.
    const QByteArray log = KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt"));
    EXPECT_TRUE(log.contains("Failed to save file: " + path.toUtf8())) << log.right(600).toStdString();
}

TEST_F(KyPosePresetRunTest, SetPreferredOptionsOnAcceptStoresTheChoices)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    // Stands for the tick at Set Preferred Options on Accept, so accepting the dialog writes its
    // choices to the settings.
    setSetting(QStringLiteral("PosePreset"), QStringLiteral("rcrdOnExec"), true);
    settings->pushPath(QStringLiteral("PosePreset"));
    // These keys are removed first, so the values read below must have been stored by this run.
    settings->removeValue(QStringLiteral("cbPrpgtn"));
    settings->removeValue(QStringLiteral("zscale"));
    settings->popPath();
    KyMessageService::queueAnswer(1);
    {
        KyHeldKey ctrl(Qt::Key_Control);
        ASSERT_TRUE(runPreset(path));
    }
    settings->pushPath(QStringLiteral("PosePreset"));
    EXPECT_EQ(settings->getStringValue(QStringLiteral("cbPrpgtn")), QStringLiteral("Recursive"));
    EXPECT_EQ(settings->getStringValue(QStringLiteral("cbNodes")), QStringLiteral("Root"));
    // The fallback is the opposite of the expected value here and in the next line, so a key that
    // was never stored fails the check.
    EXPECT_TRUE(settings->getBoolValue(QStringLiteral("zscale"), false));
    EXPECT_FALSE(settings->getBoolValue(QStringLiteral("lmtsoff"), true));
    // Also removes the keys that this run stored, so they do not affect later runs with Shift.
    for (const char* key : {"cbPrpgtn", "cbNodes", "zscale", "lmtsoff", "rcrdOnExec"})
        settings->removeValue(QString::fromLatin1(key));
    settings->popPath();
    EXPECT_FLOAT_EQ(box->getXRotControl()->getValue(), 15.0f);
}

TEST_F(KyPoseFilterTest, AFiguresCheckListHoldsItsBonesBelowItsRoot)
{
    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip"), QStringLiteral("chest")});
    auto* hat = new KyNode;
    hat->setObjectName(QStringLiteral("hat"));
    // The hat hangs below the hip but is no bone, so it must not show up in the list.
    figure->findBone(QStringLiteral("hip"))->addNodeChild(hat);
    kyScene->addNode(hat);
    kyScene->setPrimarySelection(figure->findBone(QStringLiteral("chest")));
    KyPoseFilterFrame frame;
    QTreeWidget* list = frame.getListView();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* root = list->topLevelItem(0);
    EXPECT_EQ(root->text(1), QStringLiteral("fig")) << "a bone stands for its figure";
    QStringList below;
    // Goes through the tree from top to bottom and gathers the names of the node rows, so the root
    // comes before its bones.
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if ((*it)->type() == 0xA1002)
            below << (*it)->text(1);
    }
    EXPECT_EQ(below, (QStringList{"fig", "hip", "chest"})) << "below the first level only bones";
}

TEST_F(KyPoseFilterTest, KeysBeyondTheTimelineAskWhetherToExtendIt)
{
    KyNode* box = addProp(QStringLiteral("box"));
    auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
    box->addProperty(bend);
    bend->setValue(0, 1.0f);
    bend->setValue(1600, 2.0f);
    kyScene->setAnimRange(KyTimeRange(0, 3200));
    kyScene->setPlayRange(KyTimeRange(0, 3200));
    kyScene->setPrimarySelection(box);
    // The preset covers frames 0 to 15, so its last key lies 2400 after the time of the run.
    acceptPage(true, false, QStringLiteral("0"), QStringLiteral("15"));
    const QString path = presetPath(QStringLiteral("long.ks"));
    ASSERT_EQ(saveThroughScript(path), 0u);

    // Answers: 1 is "&No", 0 is "&Yes"; the case that extends the timeline comes last.
    const struct { KyTime runAt; int answer; bool asked; KyTime end; } cases[] = {
        {0, 1, false, 3200}, {1600, 1, true, 3200}, {1600, 0, true, 1600 + 2400}};
    for (const auto& c : cases) {
        KyMessageService::clearRequests();
        KyMessageService::queueAnswer(c.answer);
        kyScene->setTime(c.runAt);
        ASSERT_TRUE(runPreset(path));
        bool asked = false;
        for (const KyMessageService::Request& request : KyMessageService::requests()) {
            // Other messages are passed over, and only the question about the length of the
            // timeline counts.
            if (request.caption != QLatin1String("Animation Range : Total Frames"))
                continue;
            asked = true;
            EXPECT_EQ(request.text, QStringLiteral("This Pose Preset contains information for frames beyond the length of your "
                                                   "current\ntimeline. Would you like to add frames to the timeline in order to "
                                                   "import the entire file?"));
            EXPECT_EQ(request.buttons, (QStringList{"&Yes", "&No"}));
        }
        EXPECT_EQ(asked, c.asked) << c.runAt;
        EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, c.end)) << c.runAt << " answer " << c.answer;
        EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, c.end)) << c.runAt << " answer " << c.answer;
        // The first case asks nothing and leaves its answer in the queue; without this the next
        // case would begin with it.
        KyMessageService::clearAnswers();
    }
}
