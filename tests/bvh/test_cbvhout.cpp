// The export of a figure's motion: the hierarchy's lines and tabs, the motion section and its
// numbers, the Second Life reference frame, every way an export ends, the export dialog, and the
// file read back by our importer and by an outside reader.
#include "cbvhin.h"
#include "cbvhout.h"
#include "cbvhshared.h"
#include "cbvhreader.h"
#include "cexpmapdialog.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "base/kyquat.h"
#include "base/kyrotationorder.h"
#include "base/kytimerange.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include "kyapptestcore.h"
#include "kybvhtestsupport.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

using namespace KyBvhTest;

namespace {


// Builds figures in a test scene, exports them as BVH, and checks the text line by line, by
// importing it again, or through assimp's command-line tool. An export goes through
// exportFigure(), which queues the dialog's answer in advance, or through exportThroughDialog(),
// which works the open dialog; both first make the figure's top bone the only selected node. The
// exporter, its dialog and the importer share one CBvhShared instance, and the message service and
// the settings also outlive a single export, so the fixture resets answers, requests and the
// Second Life option before each test. A range of n frames is written as frames 0 to n - 1, which
// is why loops that set keys run one frame further than loops that compare them.
class CBvhOutTest : public ::testing::Test
{
protected:
    // Puts the state that outlives a test back to a known start. The Second Life option has to be
    // switched off explicitly, since a click on its box in the dialog stores it in the settings.
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        setOption("Second Life Opt", false);
        kyScene->setTimeStep(frame);
        kyScene->setAnimRange(KyTimeRange(0, 30 * frame));
        kyScene->setTime(0);
    }
    // A test that stops before its dialog callback has run would leave the service interactive,
    // and an unused answer would be taken by the next question.
    void TearDown() override
    {
        KyMessageService::setInteractive(false);
        KyMessageService::clearAnswers();
    }

    // The pushed path must be popped again, or later settings calls would work below BVHIO.
    static void setOption(const char* key, bool value)
    {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(QStringLiteral("BVHIO"));
        settings->setBoolValue(QString::fromLatin1(key), value);
        settings->popPath();
    }

    // Exports the figure with its top bone the one selected node and the dialog accepted; the file's
    // lines, or the code when it failed.
    unsigned int exportFigure(KyNode* figure, const QString& path, int answer = 1)
    {
        // The exporter refuses a selection of more than one node, and a figure built earlier in
        // the test may still be selected.
        kyScene->selectAllNodes(false);
        figure->getNodeChild(0)->select(true);
        // The answer has to be queued before writeFile(), which asks for it while running. 1
        // accepts the dialog and 0 cancels it.
        KyMessageService::queueAnswer(answer);
        CBvhOut out;
        return out.writeFile(path, KyFileIOSettings());
    }

    // Exports the figure through the dialog as a user works it: edit runs on the open dialog,
    // then Accept is clicked.
    unsigned int exportThroughDialog(KyNode* figure, const QString& path, const std::function<void(CExpMapDialog*)>& edit)
    {
        kyScene->selectAllNodes(false);
        figure->getNodeChild(0)->select(true);
        KyMessageService::setInteractive(true);
        // Registered before writeFile(), since that call does not return until the dialog is
        // closed; the callback runs while it waits.
        KyAppTest::whenModal([edit](QWidget* window) {
            // Switched back first, so that a message the export raises after the dialog does not
            // open a window with nobody to close it.
            KyMessageService::setInteractive(false);
            edit(qobject_cast<CExpMapDialog*>(window));
            KyAppTest::findButton(window, QStringLiteral("Accept"))->click();
        });
        CBvhOut out;
        return out.writeFile(path, KyFileIOSettings());
    }

    // A file that ends in a line end gives one more, empty, entry at the end, which the size
    // checks count. A file that cannot be opened gives an empty list.
    static QStringList readLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    }

    // Each hierarchy line as its count of leading tabs and its first word(s).
    static QStringList shape(const QStringList& lines)
    {
        QStringList shaped;
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("MOTION")))
                break;
            int tabs = 0;
            while (tabs < line.size() && line.at(tabs) == QLatin1Char('\t'))
                ++tabs;
            QString text = line.mid(tabs);
            if (text.startsWith(QStringLiteral("OFFSET")))
                text = QStringLiteral("OFFSET");
            // Ten characters hold the keyword, a blank and the one-digit count, as in "CHANNELS
            // 6"; the channel names are dropped.
            if (text.startsWith(QStringLiteral("CHANNELS")))
                text = text.left(10);
            shaped << QString::number(tabs) + QLatin1Char(' ') + text;
        }
        return shaped;
    }

    // Files go to the test home, so a test that reads a file back has to use the name it exported
    // to.
    static QString path(const char* name) { return KyTestHome::path() + QLatin1Char('/') + QLatin1String(name); }

    KyAppTestCore core;
};

TEST_F(CBvhOutTest, AChainWritesItsJointsWithTheirTabs)
{
    // Only the root carries position channels, so it has six and the other joints three. The last
    // bone gets an End Site, one tab deeper than its own lines.
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("abdomen"), QStringLiteral("chest")});
    ASSERT_EQ(exportFigure(figure, path("chain.bvh")), 0u);
    const QStringList expected = {
        "0 HIERARCHY", "0 ROOT hip", "0 {", "1 OFFSET", "1 CHANNELS 6", "1 JOINT abdomen", "1 {", "2 OFFSET",
        "2 CHANNELS 3", "2 JOINT chest", "2 {", "3 OFFSET", "3 CHANNELS 3", "3 End Site", "3 {", "4 OFFSET", "3 }",
        "2 }", "1 }", "0 }"};
    // The lists are joined into one text so that a failure prints both hierarchies whole.
    EXPECT_EQ(shape(readLines(path("chain.bvh"))).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    const QStringList lines = readLines(path("chain.bvh"));
    EXPECT_EQ(lines.at(3), QStringLiteral("\tOFFSET 0.000000 0.000000 0.000000"));
    EXPECT_EQ(lines.at(7), QStringLiteral("\t\tOFFSET 0.000000 1.000000 0.000000"));
    EXPECT_EQ(lines.at(4), QStringLiteral("\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation"));
    EXPECT_EQ(lines.at(8), QStringLiteral("\t\tCHANNELS 3 Zrotation Xrotation Yrotation"));
    // The shared bone records must be gone after an export, as the next one fills the same list.
    EXPECT_TRUE(CBvhShared::instance().bones.empty());
}

TEST_F(CBvhOutTest, ASecondChainStartsAtItsParentsLevel)
{
    // Two legs below one hip. After lShin the braces close at levels 3, 2 and 1, and rThigh then
    // starts at level 1, the level at which lThigh started; a level carried over from the first
    // leg would show in its tabs.
    auto* figure = new KySkeleton();
    kyScene->addNode(figure);
    KyNode* hip = addBone(QStringLiteral("hip"), figure);
    addBone(QStringLiteral("lShin"), addBone(QStringLiteral("lThigh"), hip));
    addBone(QStringLiteral("rShin"), addBone(QStringLiteral("rThigh"), hip));
    ASSERT_EQ(exportFigure(figure, path("legs.bvh")), 0u);
    const QStringList expected = {
        "0 HIERARCHY", "0 ROOT hip", "0 {", "1 OFFSET", "1 CHANNELS 6", "1 JOINT lThigh", "1 {", "2 OFFSET", "2 CHANNELS 3",
        "2 JOINT lShin", "2 {", "3 OFFSET", "3 CHANNELS 3", "3 End Site", "3 {", "4 OFFSET", "3 }", "2 }", "1 }",
        "1 JOINT rThigh", "1 {", "2 OFFSET", "2 CHANNELS 3", "2 JOINT rShin", "2 {", "3 OFFSET", "3 CHANNELS 3",
        "3 End Site", "3 {", "4 OFFSET", "3 }", "2 }", "1 }", "0 }"};
    EXPECT_EQ(shape(readLines(path("legs.bvh"))).join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(CBvhOutTest, TheMotionSectionCountsTheRangeAndWritesTwelveNumbersALine)
{
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("abdomen"), QStringLiteral("chest")});
    KyNode* hip = figure->getNodeChild(0);
    kyScene->setAnimRange(KyTimeRange(0, 60 * frame));
    // The X position equals the frame number, so the first value of a line tells which frame was
    // written.
    for (int f = 0; f <= 60; ++f)
        hip->getXPosControl()->setValue(f * frame, float(f));
    ASSERT_EQ(exportFigure(figure, path("motion.bvh")), 0u);
    QStringList lines = readLines(path("motion.bvh"));
    const qsizetype motion = lines.indexOf(QStringLiteral("MOTION"));
    ASSERT_GT(motion, 0);
    // The range from 0 to 60 gives 60 frames, not 61: the frame at the range's end is not written.
    EXPECT_EQ(lines.at(motion + 1), QStringLiteral("Frames:\t60"));
    EXPECT_EQ(lines.at(motion + 2), QStringLiteral("Frame Time:\t0.0333333"));
    // Three header lines from MOTION on, 60 frame lines, and the empty entry after the last line
    // end.
    EXPECT_EQ(lines.size(), motion + 3 + 60 + 1);
    // Twelve numbers are the root's six and three for each of the other two bones. Each has six
    // decimals and is followed by a blank, the last one included.
    const QRegularExpression twelve(QStringLiteral("^(-?\\d+\\.\\d{6} ){12}$"));
    for (int f = 0; f < 60; ++f)
        EXPECT_TRUE(twelve.match(lines.at(motion + 3 + f)).hasMatch()) << lines.at(motion + 3 + f).toStdString();
    EXPECT_TRUE(lines.at(motion + 3 + 7).startsWith(QStringLiteral("7.000000 0.000000 0.000000 ")));

    // The frames written start at the range's start.
    kyScene->setAnimRange(KyTimeRange(10 * frame, 60 * frame));
    ASSERT_EQ(exportFigure(figure, path("late.bvh")), 0u);
    lines = readLines(path("late.bvh"));
    // The hierarchy has not changed, so MOTION is at the same line as in the first file. Frames 10
    // to 59 are written, which makes 50.
    EXPECT_EQ(lines.at(motion + 1), QStringLiteral("Frames:\t50"));
    EXPECT_TRUE(lines.at(motion + 3).startsWith(QStringLiteral("10.000000 "))) << lines.at(motion + 3).toStdString();
    EXPECT_TRUE(lines.at(motion + 3 + 49).startsWith(QStringLiteral("59.000000 ")));
}

TEST_F(CBvhOutTest, EveryNumberOfTheMotionReadsAsPrintfWritesItWithSixDecimals)
{
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("abdomen")});
    KyNode* hip = figure->getNodeChild(0);
    // Signs of zero, halves at the sixth decimal, the last digits of large floats, and angles of
    // every size.
    const float positions[] = {0.0f,      -0.0f,        -0.0000004f, 0.0000005f, 0.0000015f,  2.0000005f,
                               0.1f,      -123456.789f, 16777217.0f, 1e20f,      -3.0e38f,    0.33333334f,
                               -1.25e-6f, 999999.9999f, 7.0f,        -0.5f,      1234.56789f, 1e-30f};
    const int frames = int(std::size(positions));
    kyScene->setAnimRange(KyTimeRange(0, frames * frame));
    for (int f = 0; f < frames; ++f) {
        hip->getXPosControl()->setValue(f * frame, positions[f]);
        hip->getZPosControl()->setValue(f * frame, -positions[f] * 0.001f);
        // The angles run through wide ranges with a different step on each axis, and Z switches
        // between a right angle and a value at the last printed decimal.
        hip->getXRotControl()->setValue(f * frame, float(f) * 21.1f - 179.9f);
        hip->getYRotControl()->setValue(f * frame, float(f) * -9.7f + 0.0000005f);
        hip->getZRotControl()->setValue(f * frame, f % 2 ? 90.0f : -0.000001f);
    }
    ASSERT_EQ(exportFigure(figure, path("digits.bvh")), 0u);
    const QStringList lines = readLines(path("digits.bvh"));
    const qsizetype motion = lines.indexOf(QStringLiteral("MOTION"));
    ASSERT_GT(motion, 0);
    // The buffer has room for any finite double in this format; the largest has 309 digits before
    // the point.
    const auto printed = [](double value) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.6f ", value);
        return QString::fromLatin1(buffer);
    };
    for (int f = 0; f < frames; ++f) {
        const KyTime t = f * frame;
        // The expected text comes from the node's own position and rotation, not from the values
        // set above: one rotation can be written with more than one set of Euler angles.
        const KyVec3 p = hip->getLocalPos(t);
        KyVec3 angles;
        hip->getLocalRot(t).getValue(KyRotationOrder(KyRotationOrder::YXZ), angles);
        // This is 180/π rounded to float and widened. The double value differs by about one part
        // in 10^8, which at 180 degrees is 0.000002 and would change the sixth decimal.
        constexpr double degrees = 57.295780181884766;
        // The angles are extracted in YXZ order but printed as Z, X, Y, the order of the CHANNELS
        // line.
        const QString expected = printed(p.x) + printed(p.y) + printed(p.z) + printed(angles.z * degrees)
            + printed(angles.x * degrees) + printed(angles.y * degrees);
        // Only the root's six numbers are compared; those of abdomen follow on the same line.
        EXPECT_TRUE(lines.at(motion + 3 + f).startsWith(expected))
            << f << "\n" << lines.at(motion + 3 + f).toStdString() << "\n" << expected.toStdString();
    }
    EXPECT_TRUE(lines.at(motion + 3).startsWith(QStringLiteral("0.000000 ")));
    // Row 1 holds -0.0, whose sign must be kept. Row 10 holds -3.0e38, whose float value must be
    // written out with all its digits and no exponent.
    EXPECT_TRUE(lines.at(motion + 4).startsWith(QStringLiteral("-0.000000 ")));
    EXPECT_TRUE(lines.at(motion + 3 + 10).startsWith(QStringLiteral("-300000000549775575777803994281145270272.000000 ")))
        << lines.at(motion + 3 + 10).toStdString();
}

TEST_F(CBvhOutTest, SecondLifeWritesAReferenceFrameFirst)
{
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("abdomen")});
    KyNode* hip = figure->getNodeChild(0);
    KyNode* abdomen = hip->getNodeChild(0);
    // One small position, one small rotation and one large rotation, so the reference frame can be
    // compared with what it was made from.
    hip->getYPosControl()->setValue(0, 0.001f);
    hip->getXRotControl()->setValue(0, 0.05f);
    abdomen->getZRotControl()->setValue(0, 20.0f);
    kyScene->setAnimRange(KyTimeRange(0, 60 * frame));
    setOption("Second Life Opt", true);
    ASSERT_EQ(exportFigure(figure, path("sl.bvh")), 0u);
    const QStringList lines = readLines(path("sl.bvh"));
    const qsizetype motion = lines.indexOf(QStringLiteral("MOTION"));
    // One reference frame and the 60 frames of the range.
    EXPECT_EQ(lines.at(motion + 1), QStringLiteral("Frames:\t61"));
    const QStringList reference = lines.at(motion + 3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(reference.size(), 9);
    // In file order: the root's position, its Z, X and Y angles, then the same three angles for
    // abdomen. Against the pose at frame 0 the root's height goes from 0.001 to 0.003 and its X
    // angle from 0.05 to 0.11; the X angle of abdomen goes from 0 to 0.06, while its Z angle stays
    // at 20.
    const double expected[] = {0, 0.003, 0, 0, 0.11, 0, 20, 0.06, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(reference.at(i).toDouble(), expected[i], 1e-4) << i;
    EXPECT_EQ(lines.size(), motion + 3 + 61 + 1);
}

// Goes through a wrong selection, a cancelled dialog, a path that cannot be opened and a failed
// write. Whichever way an export ends, the shared bone list must be empty afterwards.
TEST_F(CBvhOutTest, EveryEndingOfAnExportGivesItsCodeAndEmptiesTheLists)
{
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("chest")});
    addChain({QStringLiteral("other")});
    CBvhOut out;
    // With two figures in the scene this selects more than one node, which is refused with a
    // message.
    kyScene->selectAllNodes(true);
    EXPECT_EQ(out.writeFile(path("two.bvh"), KyFileIOSettings()), KY_INVALID_SELECTION);
    EXPECT_EQ(KyMessageService::requests().last().text, QStringLiteral("Select a single skeleton node for export."));
    EXPECT_EQ(KyMessageService::requests().last().caption, QStringLiteral("BVH File Exporter"));
    EXPECT_EQ(exportFigure(figure, path("cancel.bvh"), 0), KY_OPERATION_CANCELLED);
    EXPECT_EQ(KyMessageService::requests().last().text, QStringLiteral("Export operation aborted by user."));
    // A cancelled export must not leave even an empty file behind.
    EXPECT_FALSE(QFile::exists(path("cancel.bvh")));
    EXPECT_TRUE(CBvhShared::instance().bones.empty());
    // The folder none does not exist, so the file cannot be created.
    EXPECT_EQ(exportFigure(figure, path("none/x.bvh")), KY_UNABLE_TO_OPEN_FILE);
    EXPECT_EQ(KyMessageService::requests().last().text, QStringLiteral("The output file can not be opened or created."));
    EXPECT_TRUE(CBvhShared::instance().bones.empty());
    // A failed write keeps the file that was there.
    writeFile(QStringLiteral("kept.bvh"), "old\n");
    {
        // Writes fail for as long as this object lives; the block ends that before the file is
        // read back.
        KyAppWritesFail fail;
        EXPECT_NE(exportFigure(figure, path("kept.bvh")), 0u);
    }
    // The empty second entry is what follows the line end of "old".
    EXPECT_EQ(readLines(path("kept.bvh")), (QStringList{QStringLiteral("old"), QString()}));
    EXPECT_TRUE(CBvhShared::instance().bones.empty());
}

TEST_F(CBvhOutTest, AnImportThenAnExportStartWithEmptyRecordsAndNoMapName)
{
    // The import goes first because it uses the same shared records as the export; the map name is
    // set by hand to show that it is cleared as well.
    KySkeleton* figure = addTwentyBoneFigure();
    figure->getNodeChild(0)->select(true);
    KyMessageService::queueAnswer(1);
    CBvhIn in;
    ASSERT_EQ(in.readFile(writeFile(QStringLiteral("in.bvh"), bvh(twentyBoneHierarchy(), {zeroLine(66)})), KyFileIOSettings()), 0u);
    CBvhShared::instance().mapName = QStringLiteral("walk");
    // Start values that no correct run gives, so the checks fail if the dialog callback is never
    // called.
    size_t bonesAtStart = 99, jointsAtStart = 99;
    QString mapAtStart = QStringLiteral("?");
    EXPECT_EQ(exportThroughDialog(figure, path("out.bvh"), [&](CExpMapDialog* dialog) {
        bonesAtStart = size_t(dialog->exportList()->topLevelItemCount());
        jointsAtStart = CBvhShared::instance().joints.size();
        mapAtStart = CBvhShared::instance().mapName;
    }), 0u);
    // One top item, since the tree of bones hangs below the figure's top bone.
    EXPECT_EQ(bonesAtStart, 1u);
    EXPECT_EQ(jointsAtStart, 0u);
    EXPECT_EQ(mapAtStart, QString());
}

TEST_F(CBvhOutTest, TheDialogListsBonesSwitchesBranchesAndRenames)
{
    KySkeleton* figure = addTwentyBoneFigure();
    // Gives Left Hand a child that is not a bone, with a bone below it. Had the dialog walked on
    // past the plain node, prop would be a 22nd record.
    KyNode* hand = findBone(figure, QStringLiteral("Left Hand"));
    auto* prop = new KyBone();
    prop->setObjectName(QStringLiteral("prop"));
    kyScene->addNode(prop);
    // Not a bone of the figure's chain: a plain node below the hand ends its branch.
    auto* plain = new KySkeleton();
    kyScene->addNode(plain);
    hand->addNodeChild(plain);
    plain->addNodeChild(prop);
    CBvhShared& shared = CBvhShared::instance();
    // The dialog is built here without an exporter, so the test does what has to come first: empty
    // the records and name the figure. The dialog's constructor then fills the bone list.
    shared.clearRecords();
    shared.figure = figure;
    CExpMapDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BVH Exporter Options"));
    ASSERT_EQ(shared.bones.size(), 21u);
    for (const auto& bone : shared.bones) {
        // The columns are the bone's own name, the name to export and the export mark; at the
        // start both names are the same and every bone is marked.
        EXPECT_EQ(bone->item->text(0), bone->node->getName());
        EXPECT_EQ(bone->item->text(1), bone->node->getName());
        EXPECT_EQ(bone->item->text(2), QStringLiteral("E"));
    }
    // A bone counts only if its record and its item agree, so a flag changed without the mark in
    // the tree shows as well. The sort puts capitals first, hence Left Collar before abdomen.
    const auto flagged = [&]() {
        QStringList names;
        for (const auto& bone : shared.bones)
            if (bone->exportFlag && bone->item->text(2) == QStringLiteral("E"))
                names << bone->name;
        names.sort();
        return names;
    };
    const auto record = [&](const char* name) {
        for (const auto& bone : shared.bones)
            if (bone->name == QLatin1String(name))
                return bone.get();
        return static_cast<CSkelHeader*>(nullptr);
    };
    // The signal is emitted directly in place of a mouse press; 2 is the column of the export
    // mark. Switching the top bone off switches off everything below it.
    emit dialog.exportList()->itemPressed(record("hip")->item, 2);
    EXPECT_EQ(flagged(), QStringList());
    // Switching a bone on also switches on its ancestors up to hip, since a joint cannot be
    // written without its parents. Other branches, such as neck or the right arm, stay off.
    emit dialog.exportList()->itemPressed(record("Left Hand")->item, 2);
    EXPECT_EQ(flagged(), (QStringList{QStringLiteral("Left Collar"), QStringLiteral("Left Forearm"), QStringLiteral("Left Hand"),
                                      QStringLiteral("Left Shoulder"), QStringLiteral("abdomen"), QStringLiteral("chest"),
                                      QStringLiteral("hip")}));
    emit dialog.exportList()->itemPressed(record("chest")->item, 1);
    EXPECT_FALSE(record("neck")->exportFlag) << "a press outside the third column changes nothing";
    // An edit of the second column goes into that bone's record and no other, as head shows.
    record("neck")->item->setText(1, QStringLiteral("Neck Joint"));
    EXPECT_EQ(record("neck")->exportName, QStringLiteral("Neck Joint"));
    EXPECT_EQ(record("head")->exportName, QStringLiteral("head"));
    // The click reaches both the shared options and the stored settings at once, before any
    // Accept.
    dialog.secondLifeBox()->click();
    EXPECT_TRUE(shared.secondLifeCompatible);
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("BVHIO"));
    EXPECT_TRUE(settings->getBoolValue(QStringLiteral("Second Life Opt"), false));
    settings->popPath();
    // Done while the dialog still exists, because the records point to items of its tree. The
    // shared instance also lives on into later tests.
    shared.clearRecords();
}

TEST_F(CBvhOutTest, SecondLifeStaysTickedWhenTheExportIsCancelled)
{
    // The box is stored when it is clicked, not when the dialog is accepted. So Cancel stops the
    // export and empties the records, but the option stays on for the next time.
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("chest")});
    kyScene->selectAllNodes(false);
    figure->getNodeChild(0)->select(true);
    KyMessageService::setInteractive(true);
    KyAppTest::whenModal([](QWidget* window) {
        KyMessageService::setInteractive(false);
        qobject_cast<CExpMapDialog*>(window)->secondLifeBox()->click();
        KyAppTest::findButton(window, QStringLiteral("Cancel"))->click();
    });
    CBvhOut out;
    EXPECT_EQ(out.writeFile(path("cancelled.bvh"), KyFileIOSettings()), KY_OPERATION_CANCELLED);
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->pushPath(QStringLiteral("BVHIO"));
    EXPECT_TRUE(settings->getBoolValue(QStringLiteral("Second Life Opt"), false));
    settings->popPath();
    EXPECT_TRUE(CBvhShared::instance().bones.empty());
}

TEST_F(CBvhOutTest, AnEmptyExportNameWritesTheBonesOwnName)
{
    // The first child of the top item is chest. With its export name emptied, the exporter falls
    // back to the node's name, as a joint line without a name could not be read back.
    KySkeleton* figure = addChain({QStringLiteral("hip"), QStringLiteral("chest")});
    ASSERT_EQ(exportThroughDialog(figure, path("empty.bvh"), [](CExpMapDialog* dialog) {
        dialog->exportList()->topLevelItem(0)->child(0)->setText(1, QString());
    }), 0u);
    EXPECT_TRUE(readLines(path("empty.bvh")).contains(QStringLiteral("\tJOINT chest")));
}

// An animated chain exported and imported onto an unposed copy of itself gives every rotation back.
TEST_F(CBvhOutTest, OurRoundTripGivesEveryRotationBack)
{
    const QStringList labels = {QStringLiteral("hip"), QStringLiteral("abdomen"), QStringLiteral("chest")};
    KySkeleton* figure = addChain(labels);
    kyScene->setAnimRange(KyTimeRange(0, 20 * frame));
    std::vector<KyNode*> bones;
    // Follows the first child down to the end; that covers the whole figure only because it is a
    // single chain.
    for (KyNode* node = figure->getNodeChild(0); node; node = node->getNumNodeChildren() ? node->getNodeChild(0) : nullptr)
        bones.push_back(node);
    for (int f = 0; f <= 20; ++f)
        for (size_t b = 0; b < bones.size(); ++b)
            bones[b]->setLocalRot(f * frame, euler(2, 3.0f * f - 20 + float(b), 40 - 2.5f * f, 7.0f * float(b) - f));
    ASSERT_EQ(exportFigure(figure, path("round.bvh")), 0u);
    KySkeleton* copy = addChain(labels);
    // The import works on the selected figure. The original is still selected from the export and
    // would otherwise be part of the selection.
    kyScene->selectAllNodes(false);
    copy->getNodeChild(0)->select(true);
    KyMessageService::queueAnswer(1);
    CBvhIn in;
    ASSERT_EQ(in.readFile(path("round.bvh"), KyFileIOSettings()), 0u);
    std::vector<KyNode*> copied;
    for (KyNode* node = copy->getNodeChild(0); node; node = node->getNumNodeChildren() ? node->getNodeChild(0) : nullptr)
        copied.push_back(node);
    // Stops before frame 20: a key was set there, but the file holds frames 0 to 19.
    for (int f = 0; f < 20; ++f)
        for (size_t b = 0; b < bones.size(); ++b)
            EXPECT_LT(quatDistance(copied[b]->getLocalRot(f * frame), bones[b]->getLocalRot(f * frame)), 1e-4) << f << " " << b;
}

// A posed and animated figure exported and imported onto a fresh copy of itself, whose channels
// carry the same pose as the figure came with: every bone gets its rotation back at every frame.
TEST_F(CBvhOutTest, ARoundTripOntoAFreshPosedCopyKeepsEveryRotation)
{
    // The figure has a pose before any key is set, so this also shows whether import and export
    // agree on what a rotation is measured from; a chain without a pose would hide a difference.
    KySkeleton* figure = addPosedTwentyBoneFigure();
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    ASSERT_EQ(bones.size(), 21);
    for (int f = 0; f <= 30; ++f)
        for (int b = 0; b < bones.size(); ++b)
            bones[b]->setLocalRot(f * frame, euler(2, float((b * 7 + f * 3) % 50 - 25), float((b * 11 + f) % 40 - 20),
                                                   float((b * 5 + 2 * f) % 60 - 30)));
    ASSERT_EQ(exportFigure(figure, path("posed.bvh")), 0u);
    const QStringList lines = readLines(path("posed.bvh"));
    // The frame count and the root's offset as the exporter gives them: the range's length, and
    // the top bone's origin relative to the figure node.
    EXPECT_TRUE(lines.contains(QStringLiteral("Frames:\t30")));
    EXPECT_EQ(lines.value(3), QStringLiteral("\tOFFSET 0.000000 10.000000 0.000000"));

    KySkeleton* copy = addPosedTwentyBoneFigure();
    kyScene->selectAllNodes(false);
    copy->getNodeChild(0)->select(true);
    KyMessageService::queueAnswer(1);
    CBvhIn in;
    ASSERT_EQ(in.readFile(path("posed.bvh"), KyFileIOSettings()), 0u);
    QList<KyBone*> copied;
    // Both figures come from the same helper, so their bone lists have the same order and can be
    // compared by index.
    copy->getAllBones(copied);
    ASSERT_EQ(copied.size(), bones.size());
    // The largest deviation over all bones and frames is kept beside the single checks, so the
    // last line gives one figure for the whole round trip.
    double worst = 0.0;
    for (int f = 0; f < 30; ++f)
        for (int b = 0; b < bones.size(); ++b) {
            const double angle = rotationAngle(copied[b]->getLocalRot(f * frame), bones[b]->getLocalRot(f * frame));
            worst = std::max(worst, angle);
            EXPECT_LT(angle, 0.01) << bones[b]->getLabel().toStdString() << " at frame " << f;
        }
    EXPECT_LT(worst, 0.01);
}

// What assimp's command-line tool reads of a file: the rotation keys of each joint as x y z w,
// and the animation's tick rate.
struct KyAssimpAnimation
{
    // Stays 0 when the dump has no Animation element, so a check of the rate fails instead of
    // passing by chance.
    double ticksPerSecond = 0.0;
    // Keyed by node name, with the keys in file order, so that an index is a frame number.
    std::map<QString, QList<KyQuat>> rotations;
};

// Looks at the same fixed path that the tests run, so a tool installed elsewhere counts as absent
// and the tests are skipped.
bool assimpAvailable()
{
    return QFile::exists(QStringLiteral("/usr/bin/assimp"));
}

// Lets the tool write its XML dump next to the given file and collects the rotation keys from it.
// If the dump cannot be opened the result is empty, so callers check the number of nodes before
// they use it.
KyAssimpAnimation assimpDump(const QString& file)
{
    KyAssimpAnimation animation;
    const QString xml = file + QStringLiteral(".assxml");
    const KyProgramRun run = KyTestProgram::runProgram(QStringLiteral("/usr/bin/assimp"), {QStringLiteral("dump"), file, xml}, {}, 60000);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal
    // form.
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QFile in(xml);
    if (!in.open(QIODevice::ReadOnly))
        return animation;
    QXmlStreamReader reader(&in);
    QString node;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QStringLiteral("Animation"))
            animation.ticksPerSecond = reader.attributes().value(QStringLiteral("tick_cnt")).toDouble();
        else if (reader.name() == QStringLiteral("NodeAnim"))
            node = reader.attributes().value(QStringLiteral("node")).toString();
        else if (reader.name() == QStringLiteral("RotationKey")) {
            const QStringList v = reader.readElementText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // A key without exactly four numbers is left out; the missing entry then shows in the
            // callers' count of keys.
            if (v.size() == 4)
                animation.rotations[node].append(KyQuat(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble()));
        }
    }
    return animation;
}

// Each node of the tree that assimp's info draws, with its parent's name (empty for the top):
// two columns a level, the name after the branch mark.
QMap<QString, QString> assimpParents(const QString& info)
{
    QMap<QString, QString> parents;
    QStringList atDepth;
    bool inTree = false;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Node hierarchy:"))) {
            inTree = true;
            continue;
        }
        if (!inTree || line.trimmed().isEmpty())
            continue;
        // The mark is the last character of the branch drawing before the name. In column 1 it
        // gives depth (1 + 1) / 2 = 1, in column 3 depth 2; a line without it is the top node at
        // depth 0.
        const qsizetype mark = line.indexOf(QChar(0x2574));
        const int depth = mark < 0 ? 0 : int(mark + 1) / 2;
        // Whatever the tool adds after the name in parentheses is cut off at the first " (".
        const QString name = (mark < 0 ? line : line.mid(mark + 1)).section(QStringLiteral(" ("), 0, 0).trimmed();
        // Resizing also drops the deeper names of a branch that has ended, so the entry at depth -
        // 1 belongs to the current branch.
        atDepth.resize(depth + 1);
        atDepth[depth] = name;
        parents.insert(name, depth > 0 ? atDepth.at(depth - 1) : QString());
    }
    return parents;
}

// Twenty bones with origins apart, named without blanks.
KySkeleton* addAssimpFigure()
{
    KySkeleton* figure = addTwentyBoneFigure();
    QList<KyNode*> nodes;
    figure->getNodeChildren(nodes, true);
    for (KyNode* node : nodes)
        node->setObjectName(node->getLabel().remove(QLatin1Char(' ')));
    return figure;
}

TEST_F(CBvhOutTest, AssimpReadsTheExportedFileJointsAndRotations)
{
    if (!assimpAvailable())
        GTEST_SKIP() << "assimp's command-line tool is not installed";
    KySkeleton* figure = addAssimpFigure();
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    ASSERT_EQ(bones.size(), 21);
    // The head goes, so twenty bones are written.
    kyScene->setAnimRange(KyTimeRange(0, 40 * frame));
    for (int f = 0; f <= 40; ++f)
        for (int b = 0; b < bones.size(); ++b)
            bones[b]->setLocalRot(f * frame, euler(2, float((b * 7 + f * 3) % 60 - 30), float((b * 11 + f) % 50 - 25), float((b * 5 + 2 * f) % 40 - 20)));
    const QString file = path("twenty.bvh");
    // All bones start marked, so one press on head's mark takes it out and leaves 20 of the 21.
    ASSERT_EQ(exportThroughDialog(figure, file, [](CExpMapDialog* dialog) {
        for (const auto& bone : CBvhShared::instance().bones)
            if (bone->name == QStringLiteral("head"))
                emit dialog->exportList()->itemPressed(bone->item, 2);
    }), 0u);

    const KyProgramRun info = KyTestProgram::runProgram(QStringLiteral("/usr/bin/assimp"), {QStringLiteral("info"), file}, {}, 60000);
    EXPECT_EQ(info.exitCode, 0) << info.standardError.toStdString();
    // The tool must find one animation channel for each exported bone, with none for the End
    // Sites.
    EXPECT_TRUE(info.standardOutput.contains(QStringLiteral("Animation Channels: 20"))) << info.standardOutput.toStdString();
    const QMap<QString, QString> parents = assimpParents(info.standardOutput);
    QMap<QString, QString> expected;
    for (KyBone* bone : bones) {
        if (bone->getName() == QStringLiteral("head"))
            continue;
        // The top bone hangs below the figure node, which is not written, so its parent is
        // expected to be empty.
        expected.insert(bone->getName(), bone->getNodeParent() == figure ? QString() : bone->getNodeParent()->getName());
        // A bone whose only child is the omitted head ends its chain in the file just like one
        // without children. So neck is a leaf here, and assimp names its end node EndSite_neck.
        bool leaf = true;
        for (int i = 0; i < bone->getNumNodeChildren(); ++i)
            leaf = leaf && bone->getNodeChild(i)->getName() == QStringLiteral("head");
        if (leaf)
            expected.insert(QStringLiteral("EndSite_") + bone->getName(), bone->getName());
    }
    EXPECT_EQ(parents, expected) << info.standardOutput.toStdString();

    const KyAssimpAnimation animation = assimpDump(file);
    // The file's frame time of 0.0333333 gives slightly more than 30 frames a second, hence the
    // tolerance.
    EXPECT_NEAR(animation.ticksPerSecond, 30.0, 1e-3);
    ASSERT_EQ(animation.rotations.size(), 20u);
    for (KyBone* bone : bones) {
        if (bone->getName() == QStringLiteral("head"))
            continue;
        const auto found = animation.rotations.find(bone->getName());
        ASSERT_NE(found, animation.rotations.end()) << bone->getName().toStdString();
        ASSERT_EQ(found->second.size(), 40) << bone->getName().toStdString();
        // Every tenth frame is compared, 0, 10, 20 and 30 of the 40 written.
        for (int f = 0; f < 40; f += 10)
            EXPECT_LT(quatDistance(found->second.at(f), bone->getLocalRot(f * frame)), 1e-4) << bone->getName().toStdString() << " " << f;
    }
}

// A file whose joints carry Z Y X rotation channels, imported onto a figure built from it, gives
// each bone the rotation assimp reads; exported again it gives assimp the same rotations.
TEST_F(CBvhOutTest, AChannelOrderOtherThanOursImportsAsAssimpReadsIt)
{
    if (!assimpAvailable())
        GTEST_SKIP() << "assimp's command-line tool is not installed";
    const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
    // The text is built from the inside out: it starts with the End Site, and each round wraps the
    // next joint around it, from Delta up to the root Alpha.
    QByteArray hierarchy = "End Site\n{\nOFFSET 0 1 0\n}\n";
    for (int j = 3; j >= 0; --j) {
        const bool root = j == 0;
        // Alpha sits at 0 and each other joint 2 above its parent. The rotation channels are Z, Y,
        // X, whereas our exporter writes Z, X, Y.
        hierarchy = QByteArray(root ? "ROOT " : "JOINT ") + names[j] + "\n{\nOFFSET 0 " + QByteArray::number(j ? 2 : 0) + " 0\nCHANNELS "
            + (root ? "6 Xposition Yposition Zposition " : "3 ") + "Zrotation Yrotation Xrotation\n" + hierarchy + "}\n";
    }
    QList<QByteArray> lines;
    for (int f = 0; f < 30; ++f) {
        QByteArray line = "0 0 0";
        for (int j = 0; j < 4; ++j)
            for (int a = 0; a < 3; ++a)
                line += ' ' + QByteArray::number(((f * 7 + j * 13 + a * 29) % 90) - 45);
        lines << line;
    }
    const QString source = writeFile(QStringLiteral("zyx.bvh"), bvh(hierarchy, lines));
    // Assimp's reading of the source file is the reference for both halves of the test, the import
    // and the later export.
    const KyAssimpAnimation theirs = assimpDump(source);
    ASSERT_EQ(theirs.rotations.size(), 4u);

    auto* figure = new KySkeleton();
    kyScene->addNode(figure);
    KyNode* parent = figure;
    std::vector<KyNode*> bones;
    for (int j = 0; j < 4; ++j) {
        // The bones start at heights 0, 2, 4 and 6, the sums of the offsets in the file, and carry
        // the joints' names so that each joint finds its bone.
        parent = addBone(QString::fromLatin1(names[j]), parent, KyVec3(0, 2.0f * j, 0), KyVec3(0, 2.0f * j + 2, 0));
        bones.push_back(parent);
    }
    kyScene->selectAllNodes(false);
    bones.front()->select(true);
    KyMessageService::queueAnswer(1);
    CBvhIn in;
    ASSERT_EQ(in.readFile(source, KyFileIOSettings()), 0u);
    for (int j = 0; j < 4; ++j) {
        const QList<KyQuat>& keys = theirs.rotations.at(QString::fromLatin1(names[j]));
        ASSERT_EQ(keys.size(), 30);
        for (int f = 0; f < 30; f += 10)
            EXPECT_LT(quatDistance(bones[size_t(j)]->getLocalRot(f * frame), keys.at(f)), 1e-4) << names[j] << " " << f;
    }

    // The file has 30 frames, so the range must end at frame 30 for all of them to be written
    // again.
    kyScene->setAnimRange(KyTimeRange(0, 30 * frame));
    ASSERT_EQ(exportFigure(figure, path("ours.bvh")), 0u);
    const KyAssimpAnimation ours = assimpDump(path("ours.bvh"));
    for (int j = 0; j < 4; ++j) {
        const QList<KyQuat>& a = theirs.rotations.at(QString::fromLatin1(names[j]));
        const QList<KyQuat>& b = ours.rotations.at(QString::fromLatin1(names[j]));
        ASSERT_EQ(b.size(), 30);
        // The two files hold different angles, because their channel orders differ; only the
        // rotations assimp makes of them can be compared.
        for (int f = 0; f < 30; f += 10)
            EXPECT_LT(quatDistance(a.at(f), b.at(f)), 1e-4) << names[j] << " " << f;
    }
}

} // namespace

namespace {

// Bone names that hold line ends, blanks and braces: each joint name stays one word of its line,
// so the file's hierarchy has the figure's tree as our reader and assimp read it, and the
// importer takes the file.
TEST_F(CBvhOutTest, NamesThatCouldBreakTheHierarchyStayOneWordOfTheirLine)
{
    auto* figure = new KySkeleton();
    kyScene->addNode(figure);
    KyNode* hip = addBone(QStringLiteral("hip"), figure, KyVec3(0, 10, 0), KyVec3(0, 11, 0));
    // Written as it is, this name would put an opening brace and a second JOINT keyword on its
    // line. The one below would close a block and begin the motion section early.
    KyNode* torso = addBone(QStringLiteral("torso { JOINT x"), hip, KyVec3(0, 11, 0), KyVec3(0, 13, 0));
    addBone(QStringLiteral("}\nMOTION"), torso, KyVec3(0, 13, 0), KyVec3(0, 14, 0));
    KyNode* arm = addBone(QStringLiteral("left arm"), hip, KyVec3(1, 10, 0), KyVec3(2, 10, 0));
    // Covers blanks other than the space: a tab, a carriage return and the Unicode line separator
    // U+2028.
    addBone(QStringLiteral("tab\there\r") + QChar(0x2028), arm, KyVec3(2, 10, 0), KyVec3(3, 10, 0));
    QList<KyBone*> bones;
    figure->getAllBones(bones);
    kyScene->setAnimRange(KyTimeRange(0, 10 * frame));
    for (int f = 0; f <= 10; ++f)
        for (int b = 0; b < bones.size(); ++b)
            bones[b]->setLocalRot(f * frame, euler(2, float(f + b), float(2 * f - b), float(b * 3)));
    const QString file = path("names.bvh");
    ASSERT_EQ(exportFigure(figure, file), 0u);

    // Each blank, line end or brace becomes one underscore. "torso { JOINT x" has a blank, a brace
    // and a blank in a row, hence the three underscores before JOINT.
    const QMap<QString, QString> tree = {{QStringLiteral("hip"), QString()},
                                         {QStringLiteral("torso___JOINT_x"), QStringLiteral("hip")},
                                         {QStringLiteral("__MOTION"), QStringLiteral("torso___JOINT_x")},
                                         {QStringLiteral("left_arm"), QStringLiteral("hip")},
                                         {QStringLiteral("tab_here__"), QStringLiteral("left_arm")}};
    // Our reader finds that tree, and the file sound to its last frame.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    CBvhHeaderList records;
    CBvhReader reader(records);
    reader.reset();
    // The loop ends when the reader has passed the motion header, which leaves the file at its
    // first frame line. The assertion inside stops the test if the file ends before that.
    while (reader.inHierarchy()) {
        const std::optional<QByteArray> line = CBvhReader::readLine(in);
        ASSERT_TRUE(line.has_value());
        reader.parseHierarchyLine(*line);
    }
    EXPECT_EQ(reader.hierarchyFault(reader.frameCount(), 0, frame).toStdString(), "");
    // The channel count is the root's six and three for each of the four other joints, 18 a line.
    EXPECT_EQ(CBvhReader::frameLinesFault(in, reader.lineNumber() + 1, reader.frameCount(), 6 + 3 * 4).toStdString(), "");
    EXPECT_EQ(reader.frameCount(), 10);
    QMap<QString, QString> read;
    for (const auto& record : records)
        if (record->kind == CBvhHeader::Joint)
            read.insert(record->name, record->parent ? record->parent->name : QString());
    EXPECT_EQ(read, tree);

    // The importer takes it.
    KySkeleton* copy = addChain({QStringLiteral("hip"), QStringLiteral("torso")});
    kyScene->selectAllNodes(false);
    copy->getNodeChild(0)->select(true);
    KyMessageService::queueAnswer(1);
    CBvhIn importer;
    EXPECT_EQ(importer.readFile(file, KyFileIOSettings()), 0u);

    // assimp reads the same joints, each leaf with its End Site, and the ten frames.
    if (!assimpAvailable())
        GTEST_SKIP() << "assimp's command-line tool is not installed";
    const KyProgramRun info = KyTestProgram::runProgram(QStringLiteral("/usr/bin/assimp"), {QStringLiteral("info"), file}, {}, 60000);
    ASSERT_EQ(info.exitCode, 0) << info.standardError.toStdString();
    EXPECT_TRUE(info.standardOutput.contains(QStringLiteral("Animation Channels: 5"))) << info.standardOutput.toStdString();
    QMap<QString, QString> expected = tree;
    // An end node is named EndSite_ and the joint's name, so the two underscores of __MOTION
    // follow the one of the prefix.
    expected.insert(QStringLiteral("EndSite___MOTION"), QStringLiteral("__MOTION"));
    expected.insert(QStringLiteral("EndSite_tab_here__"), QStringLiteral("tab_here__"));
    EXPECT_EQ(assimpParents(info.standardOutput), expected) << info.standardOutput.toStdString();
    const KyAssimpAnimation animation = assimpDump(file);
    ASSERT_EQ(animation.rotations.size(), 5u);
    // Each of the five joints must have a key for every one of the ten frames; a frame line cut
    // short or misread would change the count.
    for (const auto& [name, keys] : animation.rotations)
        EXPECT_EQ(keys.size(), 10) << name.toStdString();
}

} // namespace
