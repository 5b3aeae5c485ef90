// The Posivex pane and its editor on a core without interface: the template it shows as the
// scene's selection changes, the drag labels, the resets and its lines of the configuration script.
#include "kyposivextest.h"

#include "cboneselector.h"
#include "cposeeditor.h"
#include "posivex.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

#include <QtGui/QMouseEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using KyPosivexTest::bone;
using KyPosivexTest::write;

// Both sets use the tab labels Body and Face but name different files, so a file name alone tells
// which set was chosen. The geometry name is matched with a figure's name stem: "dog_3" gives
// "dog" and so the Animal set, while a stem found in neither set falls back to Biped, the default
// set.
const QByteArray kyPaneSets = R"(<sets><default_set>Biped</default_set><default_label>Body</default_label>
  <tplset><name>Biped</name><dynamics_file>biped.ksx</dynamics_file><geometry><name>boxman</name></geometry>
    <template><label>Body</label><file>body.ksx</file></template>
    <template><label>Face</label><file>face.ksx</file></template></tplset>
  <tplset><name>Animal</name><dynamics_file>animal.ksx</dynamics_file><geometry><name>dog</name></geometry>
    <template><label>Body</label><file>dogBody.ksx</file></template>
    <template><label>Face</label><file>dogFace.ksx</file></template></tplset>
</sets>)";

// A template whose points name the figures' bones and morph, and a jump point to the tab.
QByteArray kyPaneTemplate(const char* jumpTab)
{
    // The clicks in the tests are written as pixel positions, so (30, 30), (90, 30) and (30, 90)
    // must stay in step with the points here. The text starts as a QByteArray because + on two
    // plain character pointers would not compile.
    return QByteArray(R"(<t><bg_file>pose.png</bg_file>
        <bone_data><xpos>30</xpos><ypos>30</ypos><bone_name>Hip</bone_name><prim_map>xrot</prim_map></bone_data>
        <bone_data><xpos>60</xpos><ypos>30</ypos><bone_name>Chest</bone_name></bone_data>
        <bone_data><xpos>90</xpos><ypos>30</ypos><bone_name>Jump</bone_name><jump_tab>)")
        + jumpTab + R"(</jump_tab></bone_data>
        <morph_data><xpos>30</xpos><ypos>90</ypos><morph_name>Smile</morph_name></morph_data></t>)";
}

// Sends a left press and release straight to the widget. sendEvent delivers at once, so whatever
// the click changes can be checked on the next line without running an event loop.
void kyPaneClick(QWidget* widget, const QPoint& pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // On the release the left button is the one that caused the event, but no button is held any
    // more, hence NoButton for the second argument.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Fixture with two figures and a pane built on template files written for the test. Each test
// starts with no figure shown by the pane and an empty undo history.
class KyPosivexPane : public KyPosivexCase
{
protected:
    void SetUp() override
    {
        KyPosivexCase::SetUp();
        KyPosivexTest::writePicture(QStringLiteral("pose.png"), 200, 200);
        // The sets and templates have to be on disk before the pane is constructed, because it
        // already shows body.ksx before anything is selected.
        write(QStringLiteral("Templates.ksx"), kyPaneSets);
        // The body templates jump to Face and the face templates to Body, so a click on the jump
        // point switches to the other tab in either set.
        for (const char* file : {"body.ksx", "dogBody.ksx"})
            write(QLatin1String(file), kyPaneTemplate("Face"));
        for (const char* file : {"face.ksx", "dogFace.ksx"})
            write(QLatin1String(file), kyPaneTemplate("Body"));
        boxman = KyPosivexTest::addFigure(QStringLiteral("boxman_1"), QStringLiteral("Boxman"), {QStringLiteral("Hip"), QStringLiteral("Chest")});
        // The second underscore matters: the stem ends at the last one, so "dog_1_2" gives
        // "dog_1", which misses the Animal set although the name begins with "dog".
        dog = KyPosivexTest::addFigure(QStringLiteral("dog_1_2"), QStringLiteral("Dog"), {QStringLiteral("Hip"), QStringLiteral("Chest")});
        pane = std::make_unique<Posivex>();
        editor = pane->getEditor();
        kyUndoStack->clearAll();
    }
    void TearDown() override
    {
        // The pane must go before the base class tears down. Left to the fixture's destructor it
        // would outlive TearDown. The editor pointer comes from the pane and is not to be used
        // after this.
        pane.reset();
        KyPosivexCase::TearDown();
    }
    QString tabTitle() const
    {
        // Takes the first tab widget found under the pane and reads its first tab, the one whose
        // title follows the current template.
        auto* tabs = pane->findChild<QTabWidget*>();
        return tabs->tabText(0);
    }
    // The index counts the labels below the editor in the order findChildren gives them, and i has
    // to be less than their number. The tests read the drag texts at the odd indexes 1, 3, 5 and
    // 7, so a label added to the editor can shift them.
    QString label(int i) const { return editor->findChildren<QLabel*>()[i]->text(); }

    KySkeleton* boxman = nullptr;
    KySkeleton* dog = nullptr;
    std::unique_ptr<Posivex> pane;
    CPoseEditor* editor = nullptr;
};

TEST_F(KyPosivexPane, ItStartsOnTheDefaultSetsDefaultTemplate)
{
    EXPECT_EQ(pane->getInitialTemplateFile(), QStringLiteral("body.ksx"));
    EXPECT_EQ(pane->getInitialTabLabel(), QStringLiteral("Body"));
    EXPECT_EQ(pane->getCurrentTemplateFile(), QStringLiteral("body.ksx"));
    EXPECT_EQ(tabTitle(), QStringLiteral("Body"));
    // The stiffness file belongs to the set, through its dynamics_file, so it changes with the set
    // and not with the tab.
    EXPECT_EQ(pane->getCurrentStiffnessFile(), QStringLiteral("biped.ksx"));
    EXPECT_EQ(CPoseEditor::instance(), editor);
    EXPECT_EQ(editor->getSelector()->getTemplateFile(), QStringLiteral("body.ksx"));
    EXPECT_EQ(pane->objectName(), QStringLiteral("Posivex"));
    EXPECT_GE(pane->minimumWidth(), 200);
    EXPECT_GE(pane->minimumHeight(), 300);
}

TEST_F(KyPosivexPane, AnotherBoneOfTheFigureShownChangesNeitherTemplateNorFigure)
{
    kyScene->setPrimarySelection(bone(boxman, QStringLiteral("Hip")));
    EXPECT_EQ(pane->getCurrentFigure(), boxman);
    EXPECT_EQ(pane->getFigureNameStem(), QStringLiteral("boxman"));
    EXPECT_EQ(editor->getSelector()->getFigure(), boxman);
    // The spy is created after the first selection, so it counts only what the second bone of the
    // same figure causes.
    QSignalSpy templates(pane.get(), &Posivex::changeTemplates);
    kyScene->setPrimarySelection(bone(boxman, QStringLiteral("Chest")));
    EXPECT_EQ(templates.size(), 0);
    EXPECT_EQ(pane->getCurrentFigure(), boxman);
    EXPECT_EQ(editor->getSelector()->getFigure(), boxman);
}

TEST_F(KyPosivexPane, ABoneOfAnotherFigureTakesTheTemplateOfTheTabLabelInItsSet)
{
    kyScene->setPrimarySelection(bone(boxman, QStringLiteral("Hip")));
    // The jump point goes to the face tab of the boxman's set.
    kyPaneClick(editor->getSelector(), QPoint(90, 30));
    // The tab label is now Face, and it is kept through the figure changes below: each new figure
    // looks up Face in its own set, not the default label Body.
    EXPECT_EQ(pane->getCurrentTemplateFile(), QStringLiteral("face.ksx"));
    EXPECT_EQ(tabTitle(), QStringLiteral("Face"));
    kyScene->setPrimarySelection(bone(dog, QStringLiteral("Chest")));
    EXPECT_EQ(pane->getFigureNameStem(), QStringLiteral("dog_1")) << "up to the last underscore";
    EXPECT_EQ(pane->getCurrentFigure(), dog);
    // "dog_1" is in no set: the default set's template of the tab label.
    EXPECT_EQ(pane->getCurrentTemplateFile(), QStringLiteral("face.ksx"));

    // "dog_3" has the stem "dog", the geometry of the Animal set. With the label still Face that
    // leads to dogFace.ksx, and the stiffness file changes to animal.ksx.
    KySkeleton* rex = KyPosivexTest::addFigure(QStringLiteral("dog_3"), QStringLiteral("Rex"), {QStringLiteral("Hip")});
    QSignalSpy templates(pane.get(), &Posivex::changeTemplates);
    kyScene->setPrimarySelection(bone(rex, QStringLiteral("Hip")));
    EXPECT_EQ(pane->getCurrentTemplateFile(), QStringLiteral("dogFace.ksx"));
    EXPECT_EQ(tabTitle(), QStringLiteral("Face"));
    EXPECT_EQ(pane->getCurrentStiffnessFile(), QStringLiteral("animal.ksx"));
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(editor->getSelector()->getTemplateFile(), QStringLiteral("dogFace.ksx"));
    EXPECT_EQ(editor->getSelector()->getFigure(), rex);
    // All three figures have a bone called Hip, so this checks that the point was bound again to
    // the new figure's own bone and not left on an earlier one.
    EXPECT_EQ(editor->getSelector()->getBonePoints()[0].node, bone(rex, QStringLiteral("Hip")));
    EXPECT_EQ(editor->getSelector()->getSelectedNode(), bone(rex, QStringLiteral("Hip"))) << "the selected bone's point";
}

TEST_F(KyPosivexPane, APropOrACameraBringsBackTheInitialTemplate)
{
    auto* prop = new KyNode;
    prop->setLabel(QStringLiteral("Box"));
    kyScene->addNode(prop);
    auto* camera = new KyBasicCamera;
    kyScene->addNode(camera);
    // The casts give both list elements one type, without which the braced list has no type to
    // deduce.
    for (KyNode* node : {static_cast<KyNode*>(prop), static_cast<KyNode*>(camera)}) {
        kyScene->setPrimarySelection(bone(boxman, QStringLiteral("Hip")));
        kyPaneClick(editor->getSelector(), QPoint(90, 30));
        // Each pass has to leave the body template first, otherwise the return to it would prove
        // nothing. The second pass needs this as well, since the first one ends on body.ksx.
        ASSERT_EQ(pane->getCurrentTemplateFile(), QStringLiteral("face.ksx"));
        kyScene->setPrimarySelection(node);
        EXPECT_EQ(pane->getCurrentTemplateFile(), QStringLiteral("body.ksx"));
        EXPECT_EQ(pane->getCurrentTabLabel(), QStringLiteral("Body"));
        EXPECT_EQ(tabTitle(), QStringLiteral("Body"));
        EXPECT_EQ(editor->getSelector()->getTemplateFile(), QStringLiteral("body.ksx"));
    }
}

TEST_F(KyPosivexPane, WhileASceneLoadsSelectionsWaitUntilTheLoadEnds)
{
    // The two scene signals are emitted by hand in place of a real load. Between them the editor
    // is busy and shows no figure, and the selection made meanwhile is taken up when sceneLoaded
    // arrives.
    emit kyScene->sceneLoadStarting();
    EXPECT_TRUE(editor->isBusy());
    kyScene->setPrimarySelection(bone(boxman, QStringLiteral("Hip")));
    EXPECT_EQ(editor->getFigure(), nullptr);
    EXPECT_EQ(pane->getCurrentFigure(), nullptr);
    emit kyScene->sceneLoaded();
    EXPECT_FALSE(editor->isBusy());
    EXPECT_EQ(editor->getFigure(), boxman);
    EXPECT_EQ(pane->getCurrentFigure(), boxman);
    EXPECT_EQ(editor->getFigureLabel(), QStringLiteral("Boxman"));
}

TEST_F(KyPosivexPane, TheDragLabelsNameTheBonesAxisLabelsOrValue)
{
    bone(boxman, QStringLiteral("Hip"))->getXRotControl()->setLabel(QStringLiteral("Front-Back"));
    // The template's morph point says "Smile" while the morph is labelled "ctrlSmile"; the point
    // is expected to find it all the same.
    KyPosivexTest::addMorph(bone(boxman, QStringLiteral("Chest")), QStringLiteral("ctrlSmile"));
    // The chest is selected first so that the click on the hip's point has a selection to change,
    // which the check of the primary selection relies on.
    kyScene->setPrimarySelection(bone(boxman, QStringLiteral("Chest")));
    kyPaneClick(editor->getSelector(), QPoint(30, 30));
    EXPECT_EQ(label(1), QStringLiteral("Front-Back")) << "xrot names the X rotation's label";
    EXPECT_EQ(label(3), QStringLiteral("Bend"));
    EXPECT_EQ(label(5), QStringLiteral("Twist"));
    EXPECT_EQ(label(7), QStringLiteral("Bend"));
    EXPECT_EQ(kyScene->getPrimarySelection(), bone(boxman, QStringLiteral("Hip"))) << "the point selects its bone";
    kyPaneClick(editor->getSelector(), QPoint(30, 90));
    // A morph has a single value to drag, so the first label reads "Value" and the labels after it
    // are emptied of the bone's axis names.
    EXPECT_EQ(label(1), QStringLiteral("Value"));
    EXPECT_EQ(label(3), QString());
    EXPECT_EQ(label(5), QString());
}

TEST_F(KyPosivexPane, ResetPoseSetsEveryAssignedMorphToItsDefaultInOneStep)
{
    KyMorph* smile = KyPosivexTest::addMorph(bone(boxman, QStringLiteral("Chest")), QStringLiteral("ctrlSmile"), 0.2f);
    auto* reset = editor->findChild<QPushButton*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text(), QStringLiteral("Reset Pose"));
    // Without a figure shown there is nothing to reset.
    smile->getValueChannel()->setValue(0.7f);
    // Clearing the history after the value is set means the count afterwards shows only what the
    // reset records: here nothing, as no figure is shown.
    kyUndoStack->clearAll();
    reset->click();
    EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.7f);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
    kyScene->setPrimarySelection(bone(boxman, QStringLiteral("Hip")));
    // The reset works on morphs bound to the template's points, so the binding is asserted before
    // the button is clicked.
    ASSERT_EQ(editor->getSelector()->getMorphPoints()[0].morph, smile);
    kyUndoStack->clearAll();
    reset->click();
    EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.2f);
    EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Posivex"));
    // Undo must bring back 0.7, the value just before the reset, and not the default of 0.2 that
    // the reset had set.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_FLOAT_EQ(smile->getValueChannel()->getValue(), 0.7f);
}

TEST_F(KyPosivexPane, TheStateScriptHasTheSixLinesWithTheFlag)
{
    for (const bool flag : {true, false}) {
        pane->setUseMDS(flag);
        EXPECT_EQ(editor->getUseManipulationDrawStyle(), flag);
        // A fresh script in each pass keeps the lines of the first flag value from being found in
        // the second.
        KyScript script(nullptr);
        emit kyApp->saveStateScript(&script);
        const QString expected = QStringLiteral("\n/*********************************************************************/\n"
                                                "// Corvalle(Posivex) Pane Tool State:\n\n"
                                                "var o_posivexPane = MainWindow.getPaneMgr().findPane( \"Posivex\" );\n"
                                                "if( o_posivexPane != undefined ) {\n"
                                                "\to_posivexPane.setUseMDS( %1 );\n"
                                                "}\n\n")
                                     .arg(flag ? QStringLiteral("true") : QStringLiteral("false"));
        // Looks for the block inside the code and does not compare the whole, because other
        // receivers of the signal may add their own lines.
        EXPECT_TRUE(script.getCode().contains(expected)) << script.getCode().toStdString();
    }
}
