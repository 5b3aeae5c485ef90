// Undo of the joint parameters: the small items of the setters, the snapshots of an edit and the
// sizes the items report.
#include "kyapptestcore.h"

#include "base/kyundolist.h"
#include "base/kyundostack.h"
#include "rigging/kyposerapplyblendundo.h"
#include "rigging/kyposerapplyzoneundo.h"
#include "rigging/kyposerbendanglesundo.h"
#include "rigging/kyposerbendapplyanglesundo.h"
#include "rigging/kyposerbendapplybulgesundo.h"
#include "rigging/kyposerbendbulgesundo.h"
#include "rigging/kyposerbendparam.h"
#include "rigging/kyposerbendundo.h"
#include "rigging/kyposerblendzoneundo.h"
#include "rigging/kyposerjointapplymatsundo.h"
#include "rigging/kyposerjointdynamicmatundo.h"
#include "rigging/kyposerjointmatundo.h"
#include "rigging/kyposerjointstaticmatundo.h"
#include "rigging/kyposerscaleundo.h"
#include "rigging/kyposersmoothscale.h"
#include "rigging/kyposertwistparam.h"
#include "rigging/kyposertwistundo.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

// Only the scale on the diagonal is written, so the other entries, the bottom corner among them,
// stay as the default constructor leaves them.
KyMatrix4 kyScaled(float f)
{
    KyMatrix4 m;
    m(0, 0) = m(1, 1) = m(2, 2) = f;
    return m;
}

// The classes and sizes of the items pushed while body runs inside a hold (then cancelled).
QStringList kyPushed(const std::function<void()>& body)
{
    // Each call opens a hold of its own, so the result holds just what body pushed and nothing
    // from an earlier call.
    kyUndoStack->beginHold();
    body();
    QStringList pushed;
    const KyUndoList* list = kyUndoStack->getOpenList();
    // A null list counts as no items, so a body that pushes nothing gives an empty result.
    for (int i = 0; list && i < list->getNumItems(); ++i) {
        const KyUndoItem* item = list->getItem(i);
        // Dereferencing the item makes typeid report its dynamic class. GCC and Clang put the
        // length before the name, as in "26KyPoserJointDynamicMatUndo", so the leading digits are
        // skipped to leave the bare class name.
        const char* name = typeid(*item).name();
        while (*name >= '0' && *name <= '9')
            ++name;
        pushed << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(item->size());
    }
    // Accepting leaves the items behind as a step, and the edit test depends on that when it calls
    // undo() after kyPushed.
    kyUndoStack->accept(QStringLiteral("step"));
    return pushed;
}

class KyPoserUndoCase : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }

    KyAppTestCore core;
};

} // namespace

// The rows share three parameters and run in order, so each starts from the values the rows before
// it left. The sizes fit 4 bytes plus the values: 4 + 64 for a matrix, 4 + 16 for four floats, 4 +
// 8 for two and 4 + 1 for a switch.
TEST_F(KyPoserUndoCase, EachSetterPushesItsItemOfItsSize)
{
    KyPoserBendParam bend;
    KyPoserTwistParam twist;
    KyPoserSmoothScale scale;
    struct Row
    {
        std::function<void()> change;
        QString item;
    };
    // The dynamic matrix is set twice to the same value on purpose: both calls must push. A setter
    // of one value, such as setDynamicC, pushes the same item as the setter of its whole group.
    const Row rows[] = {
        {[&] { bend.setDynamicMatrix(kyScaled(2)); }, "KyPoserJointDynamicMatUndo 68"},
        {[&] { bend.setDynamicMatrix(kyScaled(2)); }, "KyPoserJointDynamicMatUndo 68"},
        {[&] { bend.setStaticMatrix(kyScaled(3)); }, "KyPoserJointStaticMatUndo 68"},
        {[&] { bend.setApplyMatrices(true); }, "KyPoserJointApplyMatsUndo 5"},
        {[&] { bend.setAngles(4, 0, 0, 0); }, "KyPoserBendAnglesUndo 20"},
        {[&] { bend.setDynamicC(0.5f); }, "KyPoserBendAnglesUndo 20"},
        {[&] { bend.setBulges(1, 2, 3, 4); }, "KyPoserBendBulgesUndo 20"},
        {[&] { bend.setNegRightBulge(5); }, "KyPoserBendBulgesUndo 20"},
        {[&] { bend.setApplyAngles(true); }, "KyPoserBendApplyAnglesUndo 5"},
        {[&] { bend.setApplyBulges(true); }, "KyPoserBendApplyBulgesUndo 5"},
        {[&] { twist.setBlendZone(1, 2); }, "KyPoserBlendZoneUndo 12"},
        {[&] { twist.setEnd(3); }, "KyPoserBlendZoneUndo 12"},
        {[&] { twist.setApplyBlend(true); }, "KyPoserApplyBlendUndo 5"},
        {[&] { scale.setSmoothZones(-2, -1, 1, 2); }, "KyPoserScaleUndo 20"},
        {[&] { scale.setHiEnd(3); }, "KyPoserScaleUndo 20"},
        {[&] { scale.setApplyZones(false); }, "KyPoserApplyZoneUndo 5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item.toStdString());
        EXPECT_EQ(kyPushed(row.change), QStringList({row.item}));
    }
    // Values that stay as they are push nothing; matrices push even then.
    EXPECT_EQ(kyPushed([&] {
                  // The getters return the angles as stored, already normalised, so passing them
                  // back changes nothing. The twist's zone is (1, 3) by now: setBlendZone(1, 2)
                  // was followed by setEnd(3).
                  bend.setAngles(bend.getStaticA(), bend.getDynamicB(), bend.getDynamicC(), bend.getStaticD());
                  bend.setApplyBulges(true);
                  twist.setBlendZone(1, 3);
                  scale.setApplyZones(false);
              }),
              QStringList());
    // The snapshots report their sizes too.
    EXPECT_EQ(KyPoserJointMatUndo(&bend).size(), 132);
    // 38 is 4 bytes plus eight floats for angles and bulges, 32, plus two switches.
    EXPECT_EQ(KyPoserBendUndo(&bend).size(), 38);
    EXPECT_EQ(KyPoserTwistUndo(&twist).size(), 38);
    EXPECT_EQ(KyPoserScaleUndo(&scale).size(), 20);
}

TEST_F(KyPoserUndoCase, UndoRestoresAndRedoReappliesTheNormalisedAngles)
{
    KyPoserBendParam bend;
    // These angles are set before the hold, so the step covers just the second change and undo has
    // to return here rather than to the defaults.
    bend.setAngles(0.1f, 0.2f, 0.3f, 0.4f);
    kyUndoStack->beginHold();
    bend.setAngles(4, 0, 0, 0);
    kyUndoStack->accept(QStringLiteral("Angles"));
    ASSERT_TRUE(kyUndoStack->undo());
    float a, b, c, d;
    bend.getAngles(a, b, c, d);
    EXPECT_EQ(std::vector<float>({a, b, c, d}), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
    ASSERT_TRUE(kyUndoStack->redo());
    bend.getAngles(a, b, c, d);
    // An exact comparison works because the expected value is computed in single precision too: 4
    // - 6.2831855 is about -2.2832.
    EXPECT_EQ(std::vector<float>({a, b, c, d}), std::vector<float>({4.0f - 6.2831854820251465f, 0, 0, 0}));
}

TEST_F(KyPoserUndoCase, AnEditRecordsOneSnapshotOfWhatChanged)
{
    KyPoserBendParam bend;
    KyPoserTwistParam twist;
    KyPoserSmoothScale scale;
    // Inside an edit the matrix setters record nothing of their own; the finish records the
    // snapshots of the values that changed, and nothing when none did.
    EXPECT_EQ(kyPushed([&] {
                  // Both matrices share one item of 132 bytes, 4 + 2 * 64, in place of two items
                  // of 68. No KyPoserBendUndo follows, since angles, bulges and switches did not
                  // change.
                  bend.beginEdit();
                  bend.setDynamicMatrix(kyScaled(2));
                  bend.setStaticMatrix(kyScaled(4));
                  bend.finishEdit();
              }),
              QStringList({"KyPoserJointMatUndo 132"}));
    EXPECT_EQ(kyPushed([&] {
                  bend.beginEdit();
                  // The second beginEdit needs no finishEdit of its own, and one snapshot is
                  // recorded. Unlike the matrix setters, the setters of angles and switches still
                  // push their own items during the edit, ahead of the snapshot.
                  bend.beginEdit();
                  bend.setApplyAngles(true);
                  bend.setAngles(1, 2, 3, -1);
                  bend.finishEdit();
              }),
              QStringList({"KyPoserBendApplyAnglesUndo 5", "KyPoserBendAnglesUndo 20", "KyPoserBendUndo 38"}));
    EXPECT_EQ(kyPushed([&] {
                  bend.beginEdit();
                  bend.finishEdit();
                  twist.beginEdit();
                  twist.finishEdit();
                  scale.beginEdit();
                  scale.finishEdit();
              }),
              QStringList());
    EXPECT_EQ(kyPushed([&] {
                  twist.beginEdit();
                  twist.setBlendZone(1, 2);
                  twist.finishEdit();
                  scale.beginEdit();
                  // For the scale, the setter's item and the finish's snapshot are of the same
                  // class, hence two equal entries.
                  scale.setLoEnd(-3);
                  scale.finishEdit();
              }),
              QStringList({"KyPoserBlendZoneUndo 12", "KyPoserTwistUndo 38", "KyPoserScaleUndo 20", "KyPoserScaleUndo 20"}));

    // Undoing the edit's step restores everything it changed, in one go.
    ASSERT_TRUE(kyUndoStack->undo());
    // Both edits were made in one hold, so a single undo takes back the twist's end from 2 and the
    // scale's low end from -3.
    EXPECT_EQ(twist.getEnd(), 0.0f);
    EXPECT_EQ(scale.getLoEnd(), 0.0f);

    // A cancel restores the values without recording; a finish without a hold drops the snapshot.
    kyUndoStack->beginHold();
    bend.beginEdit();
    bend.setBulges(9, 9, 9, 9);
    bend.setStaticMatrix(kyScaled(7));
    bend.cancelEdit();
    EXPECT_EQ(bend.getPosLeftBulge(), 0.0f);
    // The cancel goes back to the matrix at beginEdit, which is the 4 kept from the first edit,
    // not the default.
    EXPECT_EQ(bend.getStaticMatrix(), kyScaled(4));
    kyUndoStack->accept(QStringLiteral("cancelled"));
    bend.beginEdit();
    bend.setApplyBulges(true);
    bend.setDynamicMatrix(kyScaled(5));
    bend.finishEdit();
    EXPECT_FALSE(kyUndoStack->canPushItems());
    EXPECT_TRUE(bend.applyBulges());
    // The matrix setter pushes its own item again, which shows that finishEdit ended the edit even
    // though no hold was open.
    EXPECT_EQ(kyPushed([&] { bend.setDynamicMatrix(kyScaled(5)); }), QStringList({"KyPoserJointDynamicMatUndo 68"}));
}
