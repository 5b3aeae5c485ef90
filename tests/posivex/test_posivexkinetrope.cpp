// The Posivex pane and the Kinetrope tool side by side on a core without interface: the stiffness
// file of the figure's set, the model the pane has the tool build, the pins both of them show and
// the tool's pin colour while the pane turns a bone.
#include "kyposivextest.h"

#include "bonedynamicsset.h"
#include "cboneselector.h"
#include "cposeeditor.h"
#include "kyeasyposedata.h"
#include "kyeasyposingtool.h"
#include "posivex.h"

#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using KyPosivexTest::bone;
using KyPosivexTest::write;

// Two sets that differ in their geometry name and stiffness file, so the file in use tells which
// set was chosen. Biped is the default set, the one that counts while no figure has been shown.
const QByteArray kyKinetropeSets = R"(<sets><default_set>Biped</default_set><default_label>Body</default_label>
  <tplset><name>Biped</name><dynamics_file>biped.ksx</dynamics_file><geometry><name>boxman</name></geometry>
    <template><label>Body</label><file>body.ksx</file></template></tplset>
  <tplset><name>Animal</name><dynamics_file>animal.ksx</dynamics_file><geometry><name>dog</name></geometry>
    <template><label>Body</label><file>dogBody.ksx</file></template></tplset>
</sets>)";

// Gives bones with the base name hip the stiffness passed in and leaves the rest to the default of
// 5. With "40", Hip gets 40 and Chest, which has no entry, gets 5.
QByteArray kyStiffnessFile(const char* hipStiffness)
{
    return QByteArray(R"(<dyn><def_stiff>5</def_stiff><dynamics_data><base_name>hip</base_name><stiffness>)")
           + hipStiffness + "</stiffness></dynamics_data></dyn>";
}

} // namespace

class KyPosivexKinetrope : public KyPosivexCase
{
protected:
    // The set files are written before the pane is made, since the first test expects the default
    // set's stiffness file to be loaded with nothing selected yet. Both body files hold the same
    // points, so the figures differ by their stiffness files and not by their layout.
    void SetUp() override
    {
        KyPosivexCase::SetUp();
        KyPosivexTest::writePicture(QStringLiteral("pose.png"), 200, 200);
        write(QStringLiteral("Templates.ksx"), kyKinetropeSets);
        const QByteArray points = R"(<t><bg_file>pose.png</bg_file>
            <bone_data><xpos>30</xpos><ypos>30</ypos><bone_name>Hip</bone_name><prim_map>xrot</prim_map></bone_data>
            <bone_data><xpos>60</xpos><ypos>30</ypos><bone_name>Chest</bone_name></bone_data></t>)";
        for (const char* file : {"body.ksx", "dogBody.ksx"})
            write(QLatin1String(file), points);
        write(QStringLiteral("biped.ksx"), kyStiffnessFile("40"));
        write(QStringLiteral("animal.ksx"), kyStiffnessFile("70"));
        const QStringList bones{QStringLiteral("Hip"), QStringLiteral("Chest")};
        boxman = KyPosivexTest::addFigure(QStringLiteral("boxman_1"), QStringLiteral("Boxman"), bones);
        dog = KyPosivexTest::addFigure(QStringLiteral("dog_1"), QStringLiteral("Dog"), bones);
        tool = std::make_unique<KyEasyPosingTool>();
        pane = std::make_unique<Posivex>();
        editor = pane->getEditor();
    }
    // Takes things down in the reverse order of SetUp: the pane before the tool it works with, and
    // both before the base class cleans up. The editor pointer is dead once the pane is reset.
    void TearDown() override
    {
        pane.reset();
        tool.reset();
        KyPosivexCase::TearDown();
    }
    // Looks the bone up among the points of the figure now shown. A bone without a point records a
    // failure as well as returning false, so an EXPECT_FALSE on the result can't pass just because
    // the bone is absent.
    bool marked(const KyNode* node) const
    {
        for (const CSSelPointData& point : editor->getSelector()->getBonePoints()) {
            if (point.node == node)
                return point.pinned;
        }
        ADD_FAILURE() << "no point for the bone";
        return false;
    }
    // Reads the pin from the tool's pose data, where marked() reads it from the pane's point.
    // Missing data fails the test but is not dereferenced.
    static bool pinned(KyBone* bone)
    {
        KyEasyPoseData* data = KyEasyPoseData::find(bone);
        EXPECT_NE(data, nullptr);
        return data && data->isPinned();
    }

    KySkeleton* boxman = nullptr;
    KySkeleton* dog = nullptr;
    std::unique_ptr<KyEasyPosingTool> tool;
    std::unique_ptr<Posivex> pane;
    // Borrowed from the pane, which must outlive every use of it.
    CPoseEditor* editor = nullptr;
};

TEST_F(KyPosivexKinetrope, TheStiffnessFileFollowsTheSetOfTheFigureShown)
{
    ASSERT_NE(BoneDynamicsSet::instance(), nullptr);
    EXPECT_EQ(BoneDynamicsSet::instance()->getFileName(), QStringLiteral("biped.ksx")) << "the default set's file";
    EXPECT_FLOAT_EQ(BoneDynamicsSet::instance()->stiffnessFor(QStringLiteral("Hip")), 40.0f);
    const struct
    {
        KySkeleton* figure;
        const char* file;
        // The dog comes first because biped.ksx is already loaded as the default; starting with
        // the boxman would pass even if nothing followed the selection.
        float hip;
    } cases[] = {{dog, "animal.ksx", 70.0f}, {boxman, "biped.ksx", 40.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Goes through the scene's primary selection, and by way of the Chest, so a bone other
        // than the hip is enough to bring in its figure's set.
        kyScene->setPrimarySelection(bone(c.figure, QStringLiteral("Chest")));
        EXPECT_EQ(pane->getCurrentStiffnessFile(), QLatin1String(c.file));
        EXPECT_EQ(BoneDynamicsSet::instance()->getFileName(), QLatin1String(c.file));
        // "Left Hip" has no entry of its own and must find the one for the base name hip, for
        // example 70 with the dog's file.
        EXPECT_FLOAT_EQ(BoneDynamicsSet::instance()->stiffnessFor(QStringLiteral("Left Hip")), c.hip);
        EXPECT_FLOAT_EQ(BoneDynamicsSet::instance()->stiffnessFor(QStringLiteral("Chest")), 5.0f);
    }
}

TEST_F(KyPosivexKinetrope, TheFigureThePaneTurnsToIsTheToolsModelAndAClearedSceneTearsItDown)
{
    // The tool is not the active one, so the model it has comes from the pane alone.
    EXPECT_EQ(tool->getModel().getFigure(), nullptr);
    // Each figure's new pose data take the stiffness of its own set's file.
    const struct
    {
        KySkeleton* figure;
        float hip;
    } cases[] = {{dog, 70.0f}, {boxman, 40.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure->getLabel().toStdString());
        editor->primSelNode(bone(c.figure, QStringLiteral("Hip")));
        EXPECT_EQ(tool->getModel().getFigure(), c.figure);
        // One record for each of the figure's two bones, Hip and Chest.
        EXPECT_EQ(tool->getModel().getNumRecords(), 2);
        KyEasyPoseData* hip = KyEasyPoseData::find(bone(c.figure, QStringLiteral("Hip")));
        KyEasyPoseData* chest = KyEasyPoseData::find(bone(c.figure, QStringLiteral("Chest")));
        ASSERT_NE(hip, nullptr);
        ASSERT_NE(chest, nullptr);
        EXPECT_FLOAT_EQ(hip->getStiffness(), c.hip);
        EXPECT_FLOAT_EQ(chest->getStiffness(), 5.0f);
    }
    // Another bone of the figure shown asks for nothing.
    KyEasyPoseData* chest = KyEasyPoseData::find(bone(boxman, QStringLiteral("Chest")));
    // The same pose data pointer before and after shows that the model was not built anew. A
    // rebuild would replace the data that hold the bones' pins and stiffness.
    editor->primSelNode(bone(boxman, QStringLiteral("Chest")));
    EXPECT_EQ(KyEasyPoseData::find(bone(boxman, QStringLiteral("Chest"))), chest);
    editor->sceneCleared();
    EXPECT_EQ(tool->getModel().getFigure(), nullptr);
    EXPECT_EQ(tool->getModel().getNumRecords(), 0);
}

TEST_F(KyPosivexKinetrope, PinsSetInEitherOneShowInTheOther)
{
    KyBone* hip = bone(boxman, QStringLiteral("Hip"));
    KyBone* chest = bone(boxman, QStringLiteral("Chest"));
    editor->primSelNode(hip);
    // The pane must show the boxman first, as the selector has points only for the figure shown.
    ASSERT_EQ(editor->getSelector()->getFigure(), boxman);
    // The pane's pin button on the selected point pins the bone in the tool's data.
    editor->getSelector()->selectNode(hip);
    editor->pinBtnPressd();
    EXPECT_TRUE(marked(hip));
    EXPECT_TRUE(pinned(hip));
    EXPECT_FALSE(pinned(chest));
    // The tool's toggle flips the selected bones and the pane's marks with them.
    kyScene->selectAllNodes(false);
    // The two bones start out in opposite states, hip pinned and chest not. This shows that the
    // toggle flips each bone by itself and doesn't give them all one common state.
    chest->select(true);
    hip->select(true);
    tool->togglePins(nullptr);
    EXPECT_FALSE(pinned(hip));
    EXPECT_FALSE(marked(hip));
    EXPECT_TRUE(pinned(chest));
    EXPECT_TRUE(marked(chest));
    // Back to hip pinned and chest free, so the unpinning that follows has a pin to remove.
    tool->togglePins(nullptr);
    EXPECT_TRUE(marked(hip));
    tool->unPinAll(nullptr);
    for (KyBone* b : {hip, chest}) {
        EXPECT_FALSE(pinned(b)) << b->getLabel().toStdString();
        EXPECT_FALSE(marked(b)) << b->getLabel().toStdString();
    }
    // A figure shown again brings the pins it has with it.
    KyEasyPoseData::find(chest)->setPinned(true);
    // Going to the dog and back makes the pane take its marks from the pose data again. The dog
    // has a Chest too, and its being unmarked shows that pins belong to a bone of one figure and
    // not to a bone name.
    editor->primSelNode(bone(dog, QStringLiteral("Hip")));
    EXPECT_FALSE(marked(bone(dog, QStringLiteral("Chest"))));
    editor->primSelNode(hip);
    EXPECT_TRUE(marked(chest));
    EXPECT_FALSE(marked(hip));
}

TEST_F(KyPosivexKinetrope, TheToolKnowsWhileThePaneTurnsABoneButNotWhileItDrivesAMorph)
{
    KyBone* hip = bone(boxman, QStringLiteral("Hip"));
    editor->primSelNode(hip);
    // The turn acts on the node picked here, so this comes before the rotation starts. Start and
    // stop are called in pairs: the flag is up between them and must be down after the stop.
    editor->newSSelect(hip);
    editor->mouseRotIsActive();
    EXPECT_TRUE(tool->isPaneManipulating());
    editor->mouseRotStopped(10, 0, 0);
    EXPECT_FALSE(tool->isPaneManipulating());
    // With a morph picked in place of the bone, the same start call must leave the tool's flag
    // down, since no bone is being turned.
    editor->newMSelect(KyPosivexTest::addMorph(hip, QStringLiteral("ctrlSmile")));
    editor->mouseRotIsActive();
    EXPECT_FALSE(tool->isPaneManipulating());
    // Ends the second drag, so the editor isn't torn down in the middle of one.
    editor->mouseRotStopped(10, 0, 0);
}
