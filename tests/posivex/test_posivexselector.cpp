// The control-point picture: which node or morph each point of a template takes from a figure,
// and what clicks, drags and keys on the points do, with synthetic mouse and key events.
#include "kyposivextest.h"

#include "cboneselector.h"
#include "cposeeditor.h"

#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"
#include "style/kystyle.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

namespace {

using KyPosivexTest::bone;
using KyPosivexTest::write;
using KyPosivexTest::writePicture;

// Builds one synthetic button event and delivers it with sendEvent, which runs the widget's
// handler before it returns. A test can therefore check the result on the next line, and the event
// may live on the stack.
void kyMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Qt reports the buttons still held after the event. A press thus includes its own button,
    // while a release must not, or the widget would see the drag as still going on.
    Qt::MouseButtons buttons = button;
    if (type == QEvent::MouseButtonRelease)
        buttons = Qt::NoButton;
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

void kyPress(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    kyMouse(w, QEvent::MouseButtonPress, p, b, m);
}

// A move names no button as its cause, so the held one goes into the buttons state instead. That
// state is what tells a drag from the hover made by kyHover.
void kyMoveHeld(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, b, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void kyHover(QWidget* w, const QPoint& p)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void kyRelease(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton)
{
    kyMouse(w, QEvent::MouseButtonRelease, p, b);
}

// Two moves on purpose: half way, then the full distance. Deltas count from the press, so a
// receiver that summed them would end at 15 + 30 = 45 for a drag of 30 and fail the tests.
void kyDrag(QWidget* w, const QPoint& from, const QPoint& by, Qt::MouseButton b = Qt::LeftButton)
{
    kyPress(w, from, b);
    kyMoveHeld(w, from + by / 2, b);
    kyMoveHeld(w, from + by, b);
    kyRelease(w, from + by, b);
}

// These positions repeat the xpos and ypos values of kyTemplate, so both have to change together.
// The 30 pixels or more between neighbours keep a press a few pixels off a centre on its own
// point.
const QPoint kyHip(30, 30);
const QPoint kyChest(60, 30);
const QPoint kyHead(90, 30);
const QPoint kyGhost(120, 30);
const QPoint kyJump(150, 30);
const QPoint kySmile(30, 90);
const QPoint kyFrown(60, 90);
const QPoint kyFigurePoint(90, 90);

// The points are read back by their order here: bone point 0 is Hip, 1 is Chest. Hip and Chest map
// their drag to the X rotation with opposite signs, and Head gives no map so that the defaults
// apply. Ghost and Frown find nothing on the fixture's figure, and Nothing carries a tab to jump
// to.
const QByteArray kyTemplate = R"(<template><bg_file>pose.png</bg_file>
  <bone_data><xpos>30</xpos><ypos>30</ypos><bone_name>Hip</bone_name><prim_map>xrot</prim_map><prim_map_dir>pos</prim_map_dir></bone_data>
  <bone_data><xpos>60</xpos><ypos>30</ypos><bone_name>Chest</bone_name><prim_map>xrot</prim_map><prim_map_dir>minus</prim_map_dir></bone_data>
  <bone_data><xpos>90</xpos><ypos>30</ypos><bone_name>Head</bone_name></bone_data>
  <bone_data><xpos>120</xpos><ypos>30</ypos><bone_name>Ghost</bone_name></bone_data>
  <bone_data><xpos>150</xpos><ypos>30</ypos><bone_name>Nothing</bone_name><jump_tab>Face</jump_tab></bone_data>
  <bone_data><xpos>90</xpos><ypos>90</ypos><bone_name>Figure</bone_name></bone_data>
  <morph_data><xpos>30</xpos><ypos>90</ypos><morph_name>Smile</morph_name></morph_data>
  <morph_data><xpos>60</xpos><ypos>90</ypos><morph_name>Frown</morph_name></morph_data>
</template>
)";

} // namespace

using KyPosivexMatching = KyPosivexCase;

// Checks the match in both directions: a label a figure would really carry has to fit, and a near
// one must not. The exact pattern lists follow, so a loosened pattern is noticed even where the
// sample labels still pass.
TEST_F(KyPosivexMatching, EveryBuiltInNameTakesALabelOfItsPatternAndNotAnother)
{
    // Side-less names first, then per side the parts with the text a figure's label gives them.
    const struct
    {
        // The point's name in a template, a label it has to take and a label it has to refuse.
        // "Figure" refuses "Figure 1" because it has no pattern and is compared as it stands.
        const char* name;
        const char* matching;
        const char* other;
    } plain[] = {
        {"Hip", "Hip", "Chest"},       {"Abdomen", "Abdomen", "Chest"}, {"Chest", "Upper Chest", "Abdomen"},
        {"Head", "Head", "Neck"},      {"Neck", "Neck1", "Head"},      {"Figure", "Figure", "Figure 1"},
    };
    for (const auto& c : plain) {
        EXPECT_TRUE(CBoneSelector::nameMatches(QLatin1String(c.name), QLatin1String(c.matching))) << c.name;
        EXPECT_FALSE(CBoneSelector::nameMatches(QLatin1String(c.name), QLatin1String(c.other))) << c.name;
    }
    const struct
    {
        // The part within the point's name, the wording in a figure's label, which may differ as
        // with "Shldr" and "Shoulder", and whether the part is a finger with numbered joints.
        const char* part;
        const char* text;
        bool digits;
    } parts[] = {
        {"Butt", "Buttock", false}, {"Thigh", "Thigh", false},    {"Shin", "Shin", false},   {"Foot", "Foot", false},
        {"Toe", "Toe", false},      {"Collar", "Collar", false},  {"Shldr", "Shoulder", false}, {"ForeArm", "Forearm", false},
        {"Hand", "Hand", false},    {"Pinky", "Pinky", true},     {"Ring", "Ring", true},    {"Mid", "Middle", true},
        {"Index", "Index", true},   {"Thumb", "Thumb", true},     {"Eye", "Eye", false},
    };
    // Starts at the 6 side-less names checked above; the loops add one for each sided name.
    int names = int(std::size(plain));
    for (const auto& part : parts) {
        // Fingers run through joints 1 to 3. Other parts run once with joint 0, which stands for
        // no digit at all.
        for (int joint = part.digits ? 1 : 0; joint <= (part.digits ? 3 : 0); ++joint) {
            const QString digit = joint ? QString::number(joint) : QString();
            for (const bool left : {true, false}) {
                // For the left Pinky and joint 1 this gives the name "lPinky1", the fitting label
                // "Left Pinky 1" and the refused label "Right Pinky 1". The label has a space
                // before the digit and the name has none, so the pattern must bridge it.
                const QString name = QLatin1String(left ? "l" : "r") + QLatin1String(part.part) + digit;
                const QString suffix = QLatin1String(part.text) + (joint ? QStringLiteral(" ") + digit : QString());
                const QString own = QLatin1String(left ? "Left " : "Right ") + suffix;
                const QString other = QLatin1String(left ? "Right " : "Left ") + suffix;
                EXPECT_FALSE(CBoneSelector::builtInPatterns(name).isEmpty()) << name.toStdString();
                EXPECT_TRUE(CBoneSelector::nameMatches(name, own)) << name.toStdString() << " " << own.toStdString();
                // The same part on the other side is the mix-up that matters most: it would let a
                // point on the left move the right limb.
                EXPECT_FALSE(CBoneSelector::nameMatches(name, other)) << name.toStdString() << " " << other.toStdString();
                ++names;
            }
        }
    }
    // Per side there are 9 parts without joints, 5 fingers of 3 joints and the eye, 25 in all, so
    // 6 + 2 * 25 = 56. A row added to or dropped from the tables above has to be counted here too.
    EXPECT_EQ(names, 6 + 2 * (9 + 15 + 1)) << "every name of the table once";
    EXPECT_EQ(CBoneSelector::builtInPatterns(QStringLiteral("Hip")), QStringList{QStringLiteral("[hH]ip")});
    EXPECT_EQ(CBoneSelector::builtInPatterns(QStringLiteral("lThigh")), QStringList{QStringLiteral("[lL]*[tT]high")});
    EXPECT_EQ(CBoneSelector::builtInPatterns(QStringLiteral("rPinky1")), QStringList{QStringLiteral("[rR]*[pP]inky*1")});
    EXPECT_EQ(CBoneSelector::builtInPatterns(QStringLiteral("rShldr")), QStringList{QStringLiteral("[rR]*[sS]h*ld*r")});
    EXPECT_EQ(CBoneSelector::builtInPatterns(QStringLiteral("lButt")), QStringList{QStringLiteral("[lL]*[bB]uttock")});
    // Neck has a second pattern for labels that end in 1, such as the "Neck1" above. The
    // comparison of the lists also fixes their order.
    EXPECT_EQ(CBoneSelector::builtInPatterns(QStringLiteral("Neck")),
              QStringList({QStringLiteral("[nN]eck"), QStringLiteral("[nN]eck*1")}));
    // A name without patterns is no error: it falls back to comparing the label with the name
    // itself, so "Tail" takes "Tail" but not "Long Tail".
    EXPECT_TRUE(CBoneSelector::builtInPatterns(QStringLiteral("Figure")).isEmpty());
    EXPECT_TRUE(CBoneSelector::builtInPatterns(QStringLiteral("Tail")).isEmpty());
    EXPECT_TRUE(CBoneSelector::nameMatches(QStringLiteral("Tail"), QStringLiteral("Tail")));
    EXPECT_FALSE(CBoneSelector::nameMatches(QStringLiteral("Tail"), QStringLiteral("Long Tail")));
}

// Follows the assignment through setFigure: one selector gets several figures in turn and must
// work out its points anew for each, down to clearing them for a null figure.
TEST_F(KyPosivexMatching, BonesAndMorphsOfTheFigureFindTheirPoints)
{
    writePicture(QStringLiteral("pose.png"), 200, 200);
    write(QStringLiteral("legs.ksx"), R"(<t><bg_file>pose.png</bg_file>
        <bone_data><xpos>10</xpos><ypos>10</ypos><bone_name>lThigh</bone_name></bone_data>
        <bone_data><xpos>30</xpos><ypos>10</ypos><bone_name>rThigh</bone_name></bone_data>
        <bone_data><xpos>50</xpos><ypos>10</ypos><bone_name>Figure</bone_name></bone_data>
        <bone_data><xpos>70</xpos><ypos>10</ypos><bone_name>Figure</bone_name></bone_data>
        <morph_data><xpos>10</xpos><ypos>50</ypos><morph_name>Head</morph_name></morph_data>
        <morph_data><xpos>30</xpos><ypos>50</ypos><morph_name>Smile</morph_name></morph_data>
        <morph_data><xpos>50</xpos><ypos>50</ypos><morph_name>Frown</morph_name></morph_data></t>)");
    // The template and its picture are written before this, since the selector is given the
    // template's name as it is built. The figure comes later through setFigure.
    CBoneSelector selector(nullptr, QStringLiteral("selector"), {}, QStringLiteral("legs.ksx"));
    const struct
    {
        const char* label;
        bool matches;
    } thighs[] = {{"Left Thigh", true}, {"lThigh", true}, {"RightThigh", false}};
    // "RightThigh" is the counter-example: point 0 is lThigh and must not hold that bone. Every
    // round adds a new figure, so the Figure point also shows that no node of the previous round
    // stays behind.
    for (const auto& c : thighs) {
        KySkeleton* figure = KyPosivexTest::addFigure(QStringLiteral("legs"), QStringLiteral("Legs"), {QLatin1String(c.label)});
        selector.setFigure(figure);
        EXPECT_EQ(selector.getBonePoints()[0].node == bone(figure, QLatin1String(c.label)), c.matches) << c.label;
        // The first Figure point alone takes the skeleton node.
        EXPECT_EQ(selector.getBonePoints()[2].node, figure);
        EXPECT_EQ(selector.getBonePoints()[3].node, nullptr);
    }

    // Here "Head" is both a bone's label and the name of a morph point. The morph point has to end
    // with the morph "sclHead", found behind its prefix, and "CTRLSmile" shows that a prefix in
    // capitals counts as well.
    KySkeleton* face = KyPosivexTest::addFigure(QStringLiteral("face"), QStringLiteral("Face"), {QStringLiteral("Head")});
    KyMorph* head = KyPosivexTest::addMorph(bone(face, QStringLiteral("Head")), QStringLiteral("sclHead"));
    KyMorph* smile = KyPosivexTest::addMorph(bone(face, QStringLiteral("Head")), QStringLiteral("CTRLSmile"));
    KyPosivexTest::addMorph(bone(face, QStringLiteral("Head")), QStringLiteral("Frown"));
    selector.setFigure(face);
    EXPECT_EQ(selector.getMorphPoints()[0].morph, head);
    EXPECT_EQ(selector.getMorphPoints()[1].morph, smile);
    EXPECT_EQ(selector.getMorphPoints()[2].morph, nullptr) << "a morph without prefix matches nothing";
    // A null figure is a valid argument and empties the points, the one for the skeleton node
    // included. Otherwise they would go on pointing into a figure the selector no longer shows.
    selector.setFigure(nullptr);
    EXPECT_EQ(selector.getBonePoints()[2].node, nullptr);
    EXPECT_EQ(selector.getMorphPoints()[0].morph, nullptr);
}

// Sets the limits of the walk down from the skeleton. The template names every node that lies
// beyond a limit, so a point that stays empty is due to the limit and not to a label that fails to
// match.
TEST_F(KyPosivexMatching, AnotherFiguresChildAndANodeThatIsNoBoneEndTheirBranches)
{
    writePicture(QStringLiteral("pose.png"), 200, 200);
    write(QStringLiteral("body.ksx"), R"(<t><bg_file>pose.png</bg_file>
        <bone_data><xpos>10</xpos><ypos>10</ypos><bone_name>Hip</bone_name></bone_data>
        <bone_data><xpos>30</xpos><ypos>10</ypos><bone_name>lThigh</bone_name></bone_data>
        <bone_data><xpos>50</xpos><ypos>10</ypos><bone_name>lShin</bone_name></bone_data>
        <bone_data><xpos>70</xpos><ypos>10</ypos><bone_name>Prop</bone_name></bone_data>
        <bone_data><xpos>90</xpos><ypos>10</ypos><bone_name>Neck</bone_name></bone_data>
        <bone_data><xpos>110</xpos><ypos>10</ypos><bone_name>Chest</bone_name></bone_data></t>)");
    CBoneSelector selector(nullptr, QStringLiteral("selector"), {}, QStringLiteral("body.ksx"));
    KySkeleton* figure = KyPosivexTest::addFigure(QStringLiteral("body"), QStringLiteral("Body"), {QStringLiteral("Hip"), QStringLiteral("Chest")});
    // A conformed figure below the hip, its bones below its own skeleton.
    KySkeleton* pants = KyPosivexTest::addFigure(QStringLiteral("pants"), QStringLiteral("Pants"), {QStringLiteral("lThigh"), QStringLiteral("lShin")});
    bone(figure, QStringLiteral("Hip"))->addNodeChild(pants);
    // A prop on the chest with a bone of the figure below it.
    auto* prop = new KyNode;
    prop->setLabel(QStringLiteral("Prop"));
    kyScene->addNode(prop);
    bone(figure, QStringLiteral("Chest"))->addNodeChild(prop);
    auto* neck = new KyBone;
    neck->setLabel(QStringLiteral("Neck"));
    kyScene->addNode(neck);
    prop->addNodeChild(neck);
    // Although it hangs below the prop, the neck still counts as a bone of the figure. Its empty
    // point therefore comes from the branch ending at the prop, not from a foreign skeleton.
    ASSERT_EQ(neck->getSkeleton(), figure);
    selector.setFigure(figure);
    const QList<CSSelPointData>& points = selector.getBonePoints();
    EXPECT_EQ(points[0].node, bone(figure, QStringLiteral("Hip")));
    EXPECT_EQ(points[1].node, nullptr) << "the other figure's bones";
    EXPECT_EQ(points[2].node, nullptr);
    EXPECT_EQ(points[3].node, nullptr) << "the prop ends its branch";
    EXPECT_EQ(points[4].node, nullptr);
    // The chest itself keeps its point: a branch ends at the node that does not belong, not at its
    // parent.
    EXPECT_EQ(points[5].node, bone(figure, QStringLiteral("Chest")));
}

// Gives each test a shown editor on kyTemplate with a three-bone figure and one morph. Events go
// to the selector, whose signals the editor turns into changed rotations, morph values and undo
// steps, so most tests check the two together.
class KyPosivexSelector : public KyPosivexCase
{
protected:
    // The base class comes first, then the files, then the editor that is given the template's
    // name. The undo stack is cleared last, so whatever building the scene left there does not
    // enter the tests' counts.
    void SetUp() override
    {
        KyPosivexCase::SetUp();
        writePicture(QStringLiteral("pose.png"), 200, 200);
        write(QStringLiteral("pose.ksx"), kyTemplate);
        figure = KyPosivexTest::addFigure(QStringLiteral("boxman_1"), QStringLiteral("Boxman"),
                                          {QStringLiteral("Hip"), QStringLiteral("Chest"), QStringLiteral("Head")});
        // 0.25 is the morph's default, the value an Alt click has to bring back. The prefix in the
        // name is needed for the template's "Smile" to find it.
        smile = KyPosivexTest::addMorph(bone(figure, QStringLiteral("Head")), QStringLiteral("ctrlSmile"), 0.25f);
        editor = std::make_unique<CPoseEditor>(nullptr, QStringLiteral("pose.ksx"), nullptr);
        selector = editor->getSelector();
        selector->setFigure(figure);
        editor->show();
        kyUndoStack->clearAll();
    }
    // The editor goes before the base class takes down its surroundings, so it is never left
    // showing a figure of a scene already cleared. The selector pointer is invalid from here on,
    // as it came from the editor.
    void TearDown() override
    {
        editor.reset();
        KyPosivexCase::TearDown();
    }
    // Axis 0 is X, 1 is Y and any other number is Z. The label must be that of an existing bone,
    // because the result of the lookup is used unchecked.
    KyFloatProperty* rotation(const char* boneLabel, int axis) const
    {
        KyBone* b = bone(figure, QLatin1String(boneLabel));
        return axis == 0 ? b->getXRotControl() : axis == 1 ? b->getYRotControl() : b->getZRotControl();
    }
    // Goes by the order in which the editor's labels were created. The texts that change with the
    // selection are at the odd indices 1, 3, 5 and 7; an index past the last label is not caught.
    QString label(int i) const { return editor->findChildren<QLabel*>()[i]->text(); }
    // The colour drawn at a point's centre.
    QRgb drawn(const QPoint& p) const { return selector->grab().toImage().pixel(p); }

    KySkeleton* figure = nullptr;
    KyMorph* smile = nullptr;
    std::unique_ptr<CPoseEditor> editor;
    // Borrowed from the editor, which has to outlive every use of it.
    CBoneSelector* selector = nullptr;
};

// Checks that a pixel is a degree and that the sign comes from prim_map_dir: "pos" adds the
// distance and "minus" subtracts it.
TEST_F(KyPosivexSelector, ALeftDragRightTurnsTheXRotationByItsLengthWithThePointsSign)
{
    const struct
    {
        QPoint point;
        const char* bone;
        float change;
    } cases[] = {{kyHip, "Hip", 30.0f}, {kyChest, "Chest", -30.0f}};
    for (const auto& c : cases) {
        // A start other than 0 shows that the drag adds to the value found at the press. Hip goes
        // from 12 to 42 and Chest from 12 to -18.
        rotation(c.bone, 0)->setValue(12.0f);
        kyDrag(selector, c.point, QPoint(30, 0));
        EXPECT_FLOAT_EQ(rotation(c.bone, 0)->getValue(), 12.0f + c.change) << c.bone;
        EXPECT_FLOAT_EQ(rotation(c.bone, 1)->getValue(), 0.0f) << c.bone;
        EXPECT_FLOAT_EQ(rotation(c.bone, 2)->getValue(), 0.0f) << c.bone;
    }
}

TEST_F(KyPosivexSelector, TheDefaultMapsGoToSideSideBendAndTwist)
{
    // With the left button the horizontal part drives X and the vertical part Y.
    kyDrag(selector, kyHead, QPoint(20, 10));
    EXPECT_FLOAT_EQ(rotation("Head", 0)->getValue(), 20.0f);
    EXPECT_FLOAT_EQ(rotation("Head", 1)->getValue(), 10.0f);
    EXPECT_FLOAT_EQ(rotation("Head", 2)->getValue(), 0.0f);
    // With the right button the horizontal part drives Z, and the vertical part still drives Y,
    // which goes on from 10 to 10 - 4 = 6. X keeps the 20 of the first drag.
    kyDrag(selector, kyHead, QPoint(15, -4), Qt::RightButton);
    EXPECT_FLOAT_EQ(rotation("Head", 0)->getValue(), 20.0f);
    EXPECT_FLOAT_EQ(rotation("Head", 1)->getValue(), 6.0f);
    EXPECT_FLOAT_EQ(rotation("Head", 2)->getValue(), 15.0f);
}

// The signal carries the whole distance since the press, not the step since the last move. The
// editor must therefore set start plus delta each time, never add the deltas up.
TEST_F(KyPosivexSelector, DeltasRunFromThePressAndAnotherPressStartsAgainAtZero)
{
    QSignalSpy deltas(selector, &CBoneSelector::valueDelta);
    kyPress(selector, kyHip);
    kyMoveHeld(selector, kyHip + QPoint(10, 0));
    kyMoveHeld(selector, kyHip + QPoint(25, 0));
    ASSERT_EQ(deltas.size(), 2);
    EXPECT_EQ(deltas[1][0].toInt(), 25) << "from the press, not from the last move";
    kyRelease(selector, kyHip + QPoint(25, 0));
    EXPECT_FLOAT_EQ(rotation("Hip", 0)->getValue(), 25.0f);
    // The point is selected already: the press only records the new origin.
    kyPress(selector, kyHip + QPoint(2, 0));
    kyMoveHeld(selector, kyHip + QPoint(7, 0));
    EXPECT_EQ(deltas.last()[0].toInt(), 5);
    kyRelease(selector, kyHip + QPoint(7, 0));
    EXPECT_FLOAT_EQ(rotation("Hip", 0)->getValue(), 30.0f);
}

TEST_F(KyPosivexSelector, AMorphPointDragsTheMorphAHundredthAPixel)
{
    // 50 pixels are 0.5, which takes 0.1 to 0.6. The point was not selected before, so this also
    // shows that one press both selects the morph and starts its drag.
    smile->getValueChannel()->setValue(0.1f);
    kyDrag(selector, kySmile, QPoint(50, 0));
    EXPECT_NEAR(smile->getValueChannel()->getValue(), 0.6, 1e-5);
    EXPECT_EQ(label(1), QStringLiteral("Value"));
    // A second drag goes on from there.
    kyDrag(selector, kySmile, QPoint(-20, 0));
    EXPECT_NEAR(smile->getValueChannel()->getValue(), 0.4, 1e-5);
}

TEST_F(KyPosivexSelector, EachDragAndEachResetIsOneUndoStepPosivex)
{
    // A default other than 0 lets the test tell a reset to 0 from a reset to the default.
    rotation("Head", 0)->setDefaultValue(5.0f);
    kyDrag(selector, kyHead, QPoint(20, 10));
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
    rotation("Head", 2)->setValue(3.0f);
    // Read back rather than assumed, as the undo below has to restore exactly these values.
    const float before[3] = {float(rotation("Head", 0)->getValue()), float(rotation("Head", 1)->getValue()), 3.0f};
    // Were X at 0 already, the reset would change nothing there and the check after it would prove
    // nothing.
    ASSERT_NE(before[0], 0.0f);
    kyUndoStack->clearAll();
    // Alt on the selected bone's point: its three rotations to 0, not to their defaults.
    kyPress(selector, kyHead, Qt::LeftButton, Qt::AltModifier);
    kyRelease(selector, kyHead);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(rotation("Head", axis)->getValue(), 0.0f) << axis;
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
    // One undo has to bring back the three rotations together; a step per axis would leave two of
    // them at 0.
    ASSERT_TRUE(kyUndoStack->undo());
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(rotation("Head", axis)->getValue(), before[axis]) << axis;

    // Alt on the selected morph's point: its default.
    kyPress(selector, kySmile);
    kyRelease(selector, kySmile);
    smile->getValueChannel()->setValue(0.9f);
    kyUndoStack->clearAll();
    kyPress(selector, kySmile, Qt::LeftButton, Qt::AltModifier);
    // Checked before any release: the reset belongs to the press.
    EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.25f);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
}

// A release can reach the widget without its press, for instance when the button went down
// elsewhere. It must not end a drag that never began, or an empty step would land on the undo
// stack.
TEST_F(KyPosivexSelector, AReleaseWithoutAPressAcceptsNothing)
{
    QSignalSpy finals(selector, &CBoneSelector::valueFinal);
    kyRelease(selector, kyHip);
    EXPECT_EQ(finals.size(), 0);
    // Calls the editor's slot directly, past the selector, with values other than 0. The editor
    // has to know for itself that no drag is under way.
    editor->mouseRotStopped(1, 2, 3);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
}

// Checks the signal and the selector's own mark side by side, since a listener acts on the one and
// the drawing on the other.
TEST_F(KyPosivexSelector, CtrlClickAndSpaceFlipThePinOfThePointsBone)
{
    QSignalSpy pins(selector, &CBoneSelector::chgPinState);
    kyPress(selector, kyChest, Qt::LeftButton, Qt::ControlModifier);
    kyRelease(selector, kyChest);
    ASSERT_EQ(pins.size(), 1);
    EXPECT_EQ(pins[0][0].value<KyNode*>(), bone(figure, QStringLiteral("Chest")));
    EXPECT_TRUE(pins[0][1].toBool());
    EXPECT_TRUE(selector->getBonePoints()[1].pinned);
    EXPECT_EQ(selector->getSelectedNode(), nullptr) << "Ctrl does not select";
    // Space flips the selected bone's pin.
    kyPress(selector, kyChest);
    kyRelease(selector, kyChest);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(selector, &space);
    EXPECT_TRUE(space.isAccepted());
    ASSERT_EQ(pins.size(), 2);
    EXPECT_FALSE(pins[1][1].toBool());
    EXPECT_FALSE(selector->getBonePoints()[1].pinned);
    // Another key leaves the pin as it is.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(selector, &other);
    EXPECT_EQ(pins.size(), 2);
    // Ctrl on a point without bone flips nothing.
    kyPress(selector, kyGhost, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(pins.size(), 2);
}

// Reads the pixel at each point's centre. The test style draws every picture in a colour of its
// own, so the colour tells which picture was used and whether in its lit form.
TEST_F(KyPosivexSelector, TheDrawnPicturesFollowEachPointsState)
{
    const auto colour = [](unsigned int number, bool on) { return KyPosivexTest::pointColour(number, on); };
    const QRgb ground = KyPosivexTest::backgroundColour;
    // Nothing but the picture without a figure.
    selector->setFigure(nullptr);
    EXPECT_EQ(drawn(kyHip), ground);
    selector->setFigure(figure);
    EXPECT_EQ(drawn(kyHip), colour(KyStyle::PoseButtonPixmap, false));
    EXPECT_EQ(drawn(kyGhost), ground) << "a point without bone";
    EXPECT_EQ(drawn(kyJump), colour(KyStyle::PoseButtonPixmap, false)) << "a jump point is drawn all the same";
    EXPECT_EQ(drawn(kyFigurePoint), colour(KyStyle::PoseButtonPixmap, false));
    EXPECT_EQ(drawn(kySmile), colour(KyStyle::PoseMorphButtonPixmap, false));
    EXPECT_EQ(drawn(kyFrown), ground) << "a point without morph";
    // Hovered points light up; a jump point only so.
    kyHover(selector, kyJump);
    EXPECT_EQ(drawn(kyJump), colour(KyStyle::PoseButtonPixmap, true));
    kyHover(selector, kySmile);
    EXPECT_EQ(drawn(kyJump), colour(KyStyle::PoseButtonPixmap, false));
    EXPECT_EQ(drawn(kySmile), colour(KyStyle::PoseMorphButtonPixmap, true)) << "hovered";
    kyHover(selector, kyFrown);
    EXPECT_EQ(drawn(kySmile), colour(KyStyle::PoseMorphButtonPixmap, false));
    EXPECT_EQ(drawn(kyFrown), ground) << "no morph to hover over";
    // Moves the pointer to an empty spot, so that no hover lights a point in the checks of the
    // selection that follow.
    kyHover(selector, QPoint(180, 180));
    // The selected bone, pinned and not, with and without a drag.
    kyPress(selector, kyHip);
    kyRelease(selector, kyHip);
    EXPECT_EQ(drawn(kyHip), colour(KyStyle::PoseButtonPixmap, true));
    // Sets the marks directly instead of by Ctrl clicks, which leaves the selection alone: the hip
    // stays lit and the chest does not.
    selector->setPinMark(bone(figure, QStringLiteral("Hip")), true);
    selector->setPinMark(bone(figure, QStringLiteral("Chest")), true);
    EXPECT_EQ(drawn(kyHip), colour(KyStyle::PosePinPixmap, true));
    EXPECT_EQ(drawn(kyChest), colour(KyStyle::PosePinPixmap, false));
    // During a drag pinned points change to the free pin picture, the chest as well as the dragged
    // hip. The head has no pin and keeps its plain one. The release has to bring the pin pictures
    // back.
    kyPress(selector, kyHip);
    kyMoveHeld(selector, kyHip + QPoint(3, 0));
    EXPECT_EQ(drawn(kyHip), colour(KyStyle::PoseFreePinPixmap, true));
    EXPECT_EQ(drawn(kyChest), colour(KyStyle::PoseFreePinPixmap, false));
    EXPECT_EQ(drawn(kyHead), colour(KyStyle::PoseButtonPixmap, false));
    kyRelease(selector, kyHip + QPoint(3, 0));
    EXPECT_EQ(drawn(kyHip), colour(KyStyle::PosePinPixmap, true));
    // The selected morph.
    kyPress(selector, kySmile);
    kyRelease(selector, kySmile);
    EXPECT_EQ(drawn(kySmile), colour(KyStyle::PoseMorphButtonPixmap, true));
    // Selecting a morph takes the selection from the bone, but the bone's pin stays.
    EXPECT_EQ(drawn(kyHip), colour(KyStyle::PosePinPixmap, false));
    // The style was asked for both forms of the four pictures.
    for (unsigned int number : {KyStyle::PoseButtonPixmap, KyStyle::PosePinPixmap, KyStyle::PoseFreePinPixmap,
                                KyStyle::PoseMorphButtonPixmap}) {
        EXPECT_TRUE(style->asked.contains(qMakePair(number, true))) << std::hex << number;
        EXPECT_TRUE(style->asked.contains(qMakePair(number, false))) << std::hex << number;
    }
}

TEST_F(KyPosivexSelector, OnlyAssignedPointsAndJumpPointsHaveToolTips)
{
    const struct
    {
        QPoint point;
        const char* tip;
    } cases[] = {
        {kyHip, "Hip"}, {kyGhost, ""}, {kyJump, "Nothing"}, {kySmile, "Smile"}, {kyFrown, ""}, {QPoint(180, 180), ""},
    };
    // The offset keeps the pointer off the exact centre, so a point has to answer over an area
    // around it.
    for (const auto& c : cases)
        EXPECT_EQ(selector->toolTipAt(c.point + QPoint(4, -5)), QLatin1String(c.tip)) << c.tip;
    // The toolkit's tool tip event shows the same text.
    QHelpEvent help(QEvent::ToolTip, kySmile, selector->mapToGlobal(kySmile));
    QApplication::sendEvent(selector, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Smile"));
    selector->setFigure(nullptr);
    EXPECT_EQ(selector->toolTipAt(kyHip), QString());
    // A jump point's tip is its own name and needs no bone, so it outlives the figure while the
    // hip's tip goes.
    EXPECT_EQ(selector->toolTipAt(kyJump), QStringLiteral("Nothing"));
}

// Qt keeps override cursors on a stack for the whole application. One left behind would show over
// every other window, so each one set here has to be taken off again.
TEST_F(KyPosivexSelector, APointerThatLeavesThePictureTakesItsCursorAlong)
{
    kyHover(selector, kyHip);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    EXPECT_EQ(drawn(kyHip), KyPosivexTest::pointColour(KyStyle::PoseButtonPixmap, true));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(selector, &leave);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(drawn(kyHip), KyPosivexTest::pointColour(KyStyle::PoseButtonPixmap, false));
    // A drag shows its cursor until the release.
    kyPress(selector, kyHip);
    kyMoveHeld(selector, kyHip + QPoint(5, 0));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    kyRelease(selector, kyHip + QPoint(5, 0));
    // A null cursor means the stack is empty: neither the drag's cursor nor a pointing hand from
    // below it may remain.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(KyPosivexSelector, AClickOnAPointWithoutBoneSelectsNoBoneAndTheDragLabelsFollow)
{
    QSignalSpy bones(selector, &CBoneSelector::newSSelection);
    QSignalSpy tabs(selector, &CBoneSelector::selNewTab);
    kyPress(selector, kyHip);
    kyRelease(selector, kyHip);
    ASSERT_EQ(bones.size(), 1);
    // For "xrot" the X rotation's label; the others as the template gives them.
    EXPECT_EQ(label(1), QStringLiteral("Side-Side"));
    EXPECT_EQ(label(3), QStringLiteral("Bend"));
    EXPECT_EQ(label(5), QStringLiteral("Twist"));
    EXPECT_EQ(label(7), QStringLiteral("Bend"));
    // Listeners must hear of the lost selection too, so the signal is sent with a null node.
    // Without it they would keep the hip as the current bone.
    kyPress(selector, kyGhost);
    kyRelease(selector, kyGhost);
    EXPECT_EQ(selector->getSelectedNode(), nullptr) << "the point without bone selects none";
    ASSERT_EQ(bones.size(), 2);
    EXPECT_EQ(bones[1][0].value<KyNode*>(), nullptr);
    // The button is held here without a new press. The hip was the last bone selected and must not
    // move.
    kyMoveHeld(selector, kyGhost + QPoint(9, 0));
    EXPECT_FLOAT_EQ(rotation("Hip", 0)->getValue(), 0.0f) << "and drags nothing";
    kyPress(selector, kyJump);
    kyRelease(selector, kyJump);
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0][0].toString(), QStringLiteral("Face"));
    // A press on no point at all clears the selection and the drag labels with it.
    kyPress(selector, QPoint(180, 180));
    EXPECT_EQ(selector->getSelectedNode(), nullptr);
    EXPECT_EQ(label(1), QString());
    kyMoveHeld(selector, QPoint(190, 180));
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0) << "a drag with nothing selected";
}
