// The create-item commands and the dialog they run: the proposed name, the name check, the six
// placements and the persistent target, each creation one undo step.
#include "kyactiontest.h"
#include "kyapptestcore.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kymessageservice.h"
#include "base/kyquat.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "elements/kyspotlight.h"
#include "interface/kycreatenewitemdlg.h"
#include "interface/kymainwindow.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Puts a named node straight into the scene, without the dialog; this leaves nothing on the undo
// stack, as the cancelling test relies on. A failed add is reported as an expectation, because a
// function that returns a value cannot use the fatal assertions.
template <class T>
T* kyAdd(const char* name)
{
    auto* node = new T;
    node->setName(name);
    EXPECT_TRUE(kyScene->addNode(node));
    return node;
}

// Compares component by component with a tolerance of 0.001, because world positions come out of
// float arithmetic and need not match to the last bit.
void kyExpectNear(const KyVec3& a, const KyVec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// Compares what the rotations do to a vector, not their components, since a quaternion and its
// negative describe the same rotation. The probe lies off the three axes, so a turn about x, y or
// z moves it.
void kyExpectNear(const KyQuat& a, const KyQuat& b)
{
    const KyVec3 probe(0.3f, -0.5f, 0.8f);
    kyExpectNear(a.multVec(probe), b.multVec(probe));
}

// The dialog for the kind, shown as the user sees it.
struct KyShownDialog
{
    KyCreateNewItemDlg dialog;
    explicit KyShownDialog(KyMainWindow* window, KyCreateNewItemDlg::NewItemType type)
        : dialog(window, type)
    {
        // show() returns at once, so the test can inspect and operate the dialog itself; no event
        // loop of the dialog's own is started.
        dialog.show();
    }
    // Finds a widget by its object name. A missing one is reported under that name and the null
    // pointer is still returned, so the names used in these tests have to stay in step with the
    // dialog.
    template <class T>
    T* child(const char* name)
    {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The options section is the group of the six choices.
    bool optionsShown()
    {
        // isHidden() reports whether the box itself was hidden, independent of its parents, so the
        // answer does not depend on the state of the window around it.
        for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
            if (box->title() == QLatin1String("Options :"))
                return !box->isHidden();
        // A missing group is recorded as a failure, so the false that follows cannot pass
        // unnoticed for a hidden section.
        ADD_FAILURE() << "no options group";
        return false;
    }
    // Picks the choice, names the item and accepts.
    void accept(const char* choice, const QString& name = QString(), bool persist = false)
    {
        child<QRadioButton>(choice)->setChecked(true);
        // A null name keeps the dialog's proposal, while an empty but non-null one is typed in and
        // blanks the field. The test of the emptied name depends on this difference.
        if (!name.isNull())
            child<QLineEdit>("NewName")->setText(name);
        // The check box is set in both directions, so the outcome does not depend on how the
        // dialog initialises it.
        child<QCheckBox>("NewPersist")->setChecked(persist);
        // click() runs the connected slots before it returns, so the scene can be examined on the
        // next line.
        child<QPushButton>("AcceptDialog")->click();
    }
};

// A click on the button that shows or hides the options section.
void kyToggleOptions(KyShownDialog& shown)
{
    // The button is matched by a part of its text, so the rest of the caption may differ between
    // the shown and the hidden state.
    for (QPushButton* button : shown.dialog.findChildren<QPushButton*>())
        if (button->text().contains(QLatin1String("&Options")))
            button->click();
}

// Gives the camera the active viewport looks through, or null when there is no active viewport or
// it has no 3D view.
KyCamera* kyViewCamera(KyMainWindow* window)
{
    KyViewport* active = window->getViewportMgr()->getActiveViewport();
    return active && active->get3DViewport() ? active->get3DViewport()->getCamera() : nullptr;
}

// The undo stack is emptied after the scene, so that a step recorded by the clearing itself would
// go as well. Tests that count undo items start from zero this way.
void kyFreshScene()
{
    kyScene->clear();
    kyUndoStack->clearAll();
}

// The "CreateNewItems" lines of the settings file as python reads it, once the writes are out.
QStringList kyStoredCreateOptions()
{
    // Pending events are processed first, so that settings writes put off to the event loop reach
    // the file before it is read. A returned line looks like "CreateNewItems/shwCamOptns=true".
    QCoreApplication::processEvents();
    QStringList lines;
    for (const QString& line : KyAppTest::readSettingsWithPython())
        if (line.startsWith(QLatin1String("CreateNewItems/")))
            lines << line;
    return lines;
}

} // namespace

// Triggers the five create commands with no answer queued, so that the message service cancels
// each dialog and records it as a request.
TEST(KyCreateNewItemDlg, EachCommandOpensTheDialogOfItsKindAndCancellingChangesNothing)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyFreshScene();
        // A node that is there beforehand gives the count something to lose, so a command that
        // removed items would show as well as one that added some.
        kyAdd<KyNode>("keep");
        const int nodes = kyScene->getNumNodes();
        const struct
        {
            const char* className;
            const char* caption;
        } cases[] = {
            {"KyNewCameraAction", "Create New Camera"},
            {"KyNewPointLightAction", "Create New PointLight"},
            {"KyNewDistantLightAction", "Create New DistantLight"},
            {"KyNewSpotlightAction", "Create New SpotLight"},
            {"KyNewNodeAction", "Create New Null"},
        };
        for (const auto& c : cases) {
            KyAction* action = mgr->findAction(QLatin1String(c.className));
            ASSERT_NE(action, nullptr) << c.className;
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Create"));
            EXPECT_EQ(action->getDefaultMenuPath(), QStringLiteral("&Create"));
            EXPECT_EQ(action->getDefaultToolBar(), QStringLiteral("Create"));
            KyMessageService::clearRequests();
            action->trigger();
            ASSERT_EQ(KyMessageService::requests().size(), 1) << c.className;
            EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::Dialog);
            EXPECT_EQ(KyMessageService::requests().first().caption, QLatin1String(c.caption));
            // Checked inside the loop, so a leftover node or undo step is reported for the command
            // that caused it.
            EXPECT_EQ(kyScene->getNumNodes(), nodes) << c.className;
            EXPECT_EQ(kyUndoStack->getNumItems(), 0) << c.className;
        }
    });
}

// Each kind names itself in the caption, the prompt, the proposed name and its own choices; the
// active-view choice names the camera the active view looks through; the options section opens
// as the kind's own key says, and a creation writes that key alone.
TEST(KyCreateNewItemDlg, EachKindNamesItselfInItsTextsAndKeepsItsOwnOptionsKey)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        auto* shot = kyAdd<KyBasicCamera>("Shot");
        // The active view is pointed at a camera with a known name, so that the label of the
        // active-view choice can be compared with "<Shot>" in the loop.
        window->getViewportMgr()->getActiveViewport()->get3DViewport()->setCamera(shot);
        ASSERT_EQ(kyViewCamera(window), shot);
        const struct
        {
            KyCreateNewItemDlg::NewItemType type;
            const char* typeName;
            // Name of the kind's own setting, without the group prefix. The five differ, which is
            // what lets a creation of one kind leave the others' stored state alone.
            const char* key;
            // Replacing is offered for the three light kinds, not for a camera or a null.
            bool replaceShown;
            // Parenting and targeting the selection are offered for a null alone.
            bool nullChoicesShown;
        } kinds[] = {
            {KyCreateNewItemDlg::BasicCamera, "Camera", "shwCamOptns", false, false},
            {KyCreateNewItemDlg::PointLight, "PointLight", "shwPntLghtOptns", true, false},
            {KyCreateNewItemDlg::DistantLight, "DistantLight", "shwDstLghtOptns", true, false},
            {KyCreateNewItemDlg::SpotLight, "SpotLight", "shwSptLghtOptns", true, false},
            {KyCreateNewItemDlg::NullNode, "Null", "shwNullOptns", false, true},
        };
        // The position in this list is the id the button group must give the choice: "NewDefault"
        // is 0 and "NewTarget" is 5. Reordering the list breaks the check below.
        const char* const choiceIds[] = {"NewDefault", "NewActive", "NewCopy", "NewReplace", "NewGroup", "NewTarget"};
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.typeName);
            const QString typeName = QLatin1String(kind.typeName);
            const QString key = QStringLiteral("CreateNewItems/%1=").arg(QLatin1String(kind.key));
            // Taken before the creation, so it holds the lines written by the kinds already
            // handled. In the second round that is the camera's line, and the point light's line
            // must then be the sole addition.
            QStringList expected = kyStoredCreateOptions();
            {
                KyShownDialog shown(window, kind.type);
                EXPECT_EQ(shown.dialog.windowTitle(), QStringLiteral("Create New ") + typeName);
                // Collects the prompts that would be visible when the dialog is; isVisibleTo()
                // leaves out labels hidden inside it. The comparison with a list of one also rules
                // out a second prompt.
                QStringList prompts;
                for (const QLabel* label : shown.dialog.findChildren<QLabel*>())
                    if (label->isVisibleTo(&shown.dialog) && label->text().startsWith(QLatin1String("Please")))
                        prompts << label->text();
                EXPECT_EQ(prompts, QStringList{QStringLiteral("Please enter a name for the new %1 :").arg(typeName)});
                // The scene holds "Shot" and the "... made" items of earlier rounds, none of which
                // uses a number of this kind, so the proposal is number 1.
                EXPECT_EQ(shown.child<QLineEdit>("NewName")->text(), typeName + QStringLiteral(" 1"));
                EXPECT_EQ(shown.child<QRadioButton>("NewDefault")->text(), QStringLiteral("Apply &Default Settings"));
                EXPECT_EQ(shown.child<QRadioButton>("NewActive")->text(),
                          QStringLiteral("Apply Active &Viewport Transforms : <Shot>"));
                EXPECT_EQ(shown.child<QRadioButton>("NewGroup")->text(),
                          QStringLiteral("&Parent Selected Item(s) to %1").arg(typeName));
                EXPECT_EQ(shown.child<QRadioButton>("NewTarget")->text(),
                          QStringLiteral("&Target %1 with Selected Item(s)").arg(typeName));
                EXPECT_EQ(shown.child<QCheckBox>("NewPersist")->text(),
                          QStringLiteral("Create a Persistent Point At Target (&Null)"));
                EXPECT_EQ(shown.child<QRadioButton>("NewReplace")->isHidden(), !kind.replaceShown);
                EXPECT_EQ(shown.child<QRadioButton>("NewGroup")->isHidden(), !kind.nullChoicesShown);
                EXPECT_EQ(shown.child<QRadioButton>("NewTarget")->isHidden(), !kind.nullChoicesShown);
                // The six choices must share one button group, or picking one would not clear the
                // others. The group is tested for null before its ids are read.
                const QButtonGroup* group = shown.child<QRadioButton>("NewDefault")->group();
                ASSERT_NE(group, nullptr);
                for (int id = 0; id < int(std::size(choiceIds)); ++id)
                    EXPECT_EQ(group->id(shown.child<QRadioButton>(choiceIds[id])), id) << choiceIds[id];
                // Never stored, the section starts hidden; shown, it is kept for the kind.
                EXPECT_FALSE(shown.optionsShown());
                kyToggleOptions(shown);
                ASSERT_TRUE(shown.optionsShown());
                // The name has no number, so it does not disturb the numbering, and it differs per
                // kind, so no later round runs into a name that is taken.
                shown.accept("NewDefault", typeName + QStringLiteral(" made"));
            }
            ASSERT_NE(kyScene->findNode(typeName + QStringLiteral(" made")), nullptr);
            // An older line of the same key is dropped before the new one goes in, so the key
            // appears once. The list is then sorted to bring the appended line into the order in
            // which the stored lines come back.
            expected.removeIf([&](const QString& line) { return line.startsWith(key); });
            expected << key + QStringLiteral("true");
            expected.sort();
            EXPECT_EQ(kyStoredCreateOptions(), expected);
            // A fresh dialog of the same kind has to open with the section already shown, which
            // proves that the stored value is read back and not just written.
            KyShownDialog again(window, kind.type);
            EXPECT_TRUE(again.optionsShown());
        }

        // Through the viewport's own camera the choice names that camera.
        window->getViewportMgr()->getActiveViewport()->get3DViewport()->setCamera(
            window->getViewportMgr()->getViewCamera(0));
        // The name of this camera is not fixed by the test but taken from the object. It must be a
        // different camera from "Shot" and have a name, or the label check below would prove
        // nothing.
        KyCamera* own = kyViewCamera(window);
        ASSERT_NE(own, nullptr);
        ASSERT_NE(own, shot);
        ASSERT_FALSE(own->objectName().isEmpty());
        KyShownDialog shown(window, KyCreateNewItemDlg::PointLight);
        EXPECT_EQ(shown.child<QRadioButton>("NewActive")->text(),
                  QStringLiteral("Apply Active &Viewport Transforms : <") + own->objectName() + QLatin1Char('>'));
    });
}

// Runs the numbering against scenes with and without gaps. With "Camera 1" and "Camera 3" taken
// the answer is "Camera 2", so the name comes from the first gap and not from the number of
// cameras or the highest number in use.
TEST(KyCreateNewItemDlg, TheProposedNameIsTheFirstFreeNumberOfTheKind)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        const struct
        {
            std::vector<const char*> names;
            const char* expected;
        } cases[] = {
            {{}, "Camera 1"},
            {{"Camera 1", "Camera 2"}, "Camera 3"},
            {{"Camera 2"}, "Camera 1"},
            {{"Camera 1", "Camera 3"}, "Camera 2"},
        };
        for (const auto& c : cases) {
            // Starts every case from an empty scene, since names left by the previous one would
            // shift the expected number.
            kyFreshScene();
            for (const char* name : c.names)
                kyAdd<KyBasicCamera>(name);
            // The static function and the text field of a newly opened dialog are both checked, so
            // the dialog has to propose what the function returns.
            EXPECT_EQ(KyCreateNewItemDlg::getUniqueName(QStringLiteral("Camera")), QLatin1String(c.expected));
            KyShownDialog shown(window, KyCreateNewItemDlg::BasicCamera);
            EXPECT_EQ(shown.child<QLineEdit>("NewName")->text(), QLatin1String(c.expected));
        }
    });
}

TEST(KyCreateNewItemDlg, ANameANodeAlreadyHasIsRefusedAndNothingIsCreated)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        // The name is held by a light while a camera is about to be created, so the check has to
        // cover nodes of other kinds too.
        kyAdd<KyPointLight>("Key");
        const int nodes = kyScene->getNumNodes();
        const int cameras = kyScene->getNumCameras();
        KyMessageService::clearRequests();
        KyShownDialog shown(window, KyCreateNewItemDlg::BasicCamera);
        shown.accept("NewDefault", QStringLiteral("Key"));
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        // Kept as a copy, so the checks on icon, caption, text and buttons refer to the one
        // recorded request.
        const KyMessageService::Request asked = KyMessageService::requests().first();
        EXPECT_EQ(asked.icon, KyMessageService::Critical);
        EXPECT_EQ(asked.caption, QStringLiteral("Name Error"));
        EXPECT_EQ(asked.text, QStringLiteral("A node with the name you chose already exists, please choose another name."));
        EXPECT_EQ(asked.buttons, QStringList{QStringLiteral("&OK")});
        // The node and camera counts and the undo stack must all be as before: the refusal comes
        // before anything is added to the scene.
        EXPECT_EQ(kyScene->getNumNodes(), nodes);
        EXPECT_EQ(kyScene->getNumCameras(), cameras);
        EXPECT_EQ(kyUndoStack->getNumItems(), 0);
        // Nor is the options state stored.
        QCoreApplication::processEvents();
        for (const QString& line : KyAppTest::readSettingsWithPython())
            EXPECT_FALSE(line.startsWith(QLatin1String("CreateNewItems/"))) << line.toStdString();
    });
}

TEST(KyCreateNewItemDlg, AtTheActiveViewAPointLightTakesThePositionAndASpotlightTheRotationToo)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        KyCamera* view = kyViewCamera(window);
        ASSERT_NE(view, nullptr);
        // Three different coordinates make a swapped axis visible, and the turn about the y axis
        // makes the view's rotation distinguishable from a default one.
        view->setWSPos(KyVec3(1.0f, 2.0f, 3.0f));
        view->setWSRot(KyQuat(KyVec3(0.0f, 1.0f, 0.0f), 0.7f));
        // Position and rotation are read back from the camera, so the lights are compared with
        // what the view holds after both setters have run.
        const KyVec3 pos = view->getWSPos();
        const KyQuat rot = view->getWSRot();

        KyShownDialog point(window, KyCreateNewItemDlg::PointLight);
        point.accept("NewActive", QStringLiteral("P"));
        KyNode* light = kyScene->findNode(QStringLiteral("P"));
        ASSERT_NE(light, nullptr);
        EXPECT_TRUE(qobject_cast<KyPointLight*>(light));
        kyExpectNear(light->getWSPos(), pos);
        // The reference is the rotation of a newly constructed point light, so the view's turn
        // must not have been passed on.
        kyExpectNear(light->getWSRot(), KyPointLight().getWSRot());
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Create \"P\""));

        // The second dialog works on the same view with the same choice, so the difference in
        // rotation between the two lights comes from their kind.
        KyShownDialog spot(window, KyCreateNewItemDlg::SpotLight);
        spot.accept("NewActive", QStringLiteral("S"));
        KyNode* spotLight = kyScene->findNode(QStringLiteral("S"));
        ASSERT_NE(spotLight, nullptr);
        EXPECT_TRUE(qobject_cast<KySpotLight*>(spotLight));
        kyExpectNear(spotLight->getWSPos(), pos);
        kyExpectNear(spotLight->getWSRot(), rot);
        // The new item is the whole selection.
        EXPECT_EQ(kyScene->getNumSelectedNodes(), 1);
        EXPECT_TRUE(spotLight->isSelected());
    });
}

// Steps through one, several and no fitting selected items and checks how the choices are
// labelled, hidden and disabled. A dialog reads the selection when it is made, so a new one is
// opened after each change.
TEST(KyCreateNewItemDlg, TheCopyChoicesNameTheOneSelectedItemOfTheKind)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        KyNode* first = kyAdd<KyBasicCamera>("Cam A");
        KyNode* second = kyAdd<KyBasicCamera>("Cam B");
        // A selected light is no camera.
        kyAdd<KyPointLight>("Lamp")->select(true);
        // Two nodes are now selected, the lamp and one camera, yet the camera dialog has to name
        // the camera as if it were the only one.
        first->select(true);
        {
            KyShownDialog shown(window, KyCreateNewItemDlg::BasicCamera);
            QRadioButton* copy = shown.child<QRadioButton>("NewCopy");
            EXPECT_EQ(copy->text(), QStringLiteral("Copy &Selected Item : <") + first->getLabel() + QLatin1Char('>'));
            EXPECT_TRUE(copy->isEnabled());
            EXPECT_TRUE(shown.child<QRadioButton>("NewReplace")->isHidden());
            EXPECT_TRUE(shown.child<QRadioButton>("NewGroup")->isHidden());
            EXPECT_TRUE(shown.child<QRadioButton>("NewTarget")->isHidden());
        }
        // select(true) adds to the selection, so both cameras are now selected. No single source
        // can be named, and copying is disabled.
        second->select(true);
        {
            KyShownDialog shown(window, KyCreateNewItemDlg::BasicCamera);
            QRadioButton* copy = shown.child<QRadioButton>("NewCopy");
            EXPECT_EQ(copy->text(), QStringLiteral("Copy &Selected Item : <Multiple Selected>"));
            EXPECT_FALSE(copy->isEnabled());
            EXPECT_FALSE(shown.child<QRadioButton>("NewReplace")->isEnabled());
        }
        {
            // The lamp is a point light, yet the distant light dialog offers it for replacement:
            // for this choice the lights count as one kind. The two selected cameras do not make
            // the selection ambiguous here.
            KyShownDialog shown(window, KyCreateNewItemDlg::DistantLight);
            QRadioButton* replace = shown.child<QRadioButton>("NewReplace");
            EXPECT_FALSE(replace->isHidden());
            EXPECT_EQ(replace->text(), QStringLiteral("Copy and &Replace Selected Item : <Lamp>"));
            EXPECT_TRUE(replace->isEnabled());
        }
        // With nothing selected, the null's parent and target choices stay visible but are
        // disabled, in contrast to the camera dialog, which hides them.
        kyScene->selectAllNodes(false);
        {
            KyShownDialog shown(window, KyCreateNewItemDlg::NullNode);
            EXPECT_EQ(shown.child<QRadioButton>("NewCopy")->text(), QStringLiteral("Copy &Selected Item : <None Selected>"));
            EXPECT_FALSE(shown.child<QRadioButton>("NewGroup")->isHidden());
            EXPECT_FALSE(shown.child<QRadioButton>("NewGroup")->isEnabled());
            EXPECT_FALSE(shown.child<QRadioButton>("NewTarget")->isEnabled());
        }
    });
}

// The copy choice gives the new item the selected one's settings and leaves the selected one
// where it is, for every kind that can be selected.
TEST(KyCreateNewItemDlg, CopyingTheSelectedItemKeepsItAndGivesTheNewOneItsSettings)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        const struct
        {
            KyCreateNewItemDlg::NewItemType type;
            // A function and not a ready node, because the scene is cleared at the start of each
            // case and the old item has to be made after that.
            std::function<KyNode*()> make;
        } cases[] = {
            {KyCreateNewItemDlg::BasicCamera, [] { return kyAdd<KyBasicCamera>("Old"); }},
            {KyCreateNewItemDlg::SpotLight, [] { return kyAdd<KySpotLight>("Old"); }},
            {KyCreateNewItemDlg::NullNode, [] { return kyAdd<KyNode>("Old"); }},
        };
        for (const auto& c : cases) {
            kyFreshScene();
            KyNode* old = c.make();
            SCOPED_TRACE(old->metaObject()->className());
            // One position and one rotation value are set through the controls, so that their
            // arrival in the new item shows that settings were copied.
            old->getXPosControl()->setValue(3.0f);
            old->getYRotControl()->setValue(25.0f);
            old->select(true);
            // Clears the stack after the preparation, so that the single undo item counted below
            // can come only from the creation.
            kyUndoStack->clearAll();
            const int nodes = kyScene->getNumNodes();
            {
                KyShownDialog shown(window, c.type);
                ASSERT_TRUE(shown.child<QRadioButton>("NewCopy")->isEnabled());
                shown.accept("NewCopy", QStringLiteral("New"));
            }
            KyNode* created = kyScene->findNode(QStringLiteral("New"));
            ASSERT_NE(created, nullptr);
            // Equal meta-object pointers mean exactly the same class, which is stricter than a
            // cast that would also accept a derived one.
            EXPECT_EQ(created->metaObject(), old->metaObject());
            EXPECT_EQ(kyScene->findNode(QStringLiteral("Old")), old);
            EXPECT_EQ(kyScene->getNumNodes(), nodes + 1);
            const auto now = kyScene->getTime();
            EXPECT_FLOAT_EQ(float(created->getXPosControl()->getValue(now)), 3.0f);
            EXPECT_FLOAT_EQ(float(created->getYRotControl()->getValue(now)), 25.0f);
            // Only the new item stays selected.
            EXPECT_TRUE(created->isSelected());
            EXPECT_FALSE(old->isSelected());
            EXPECT_EQ(kyScene->getNumSelectedNodes(), 1);
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Create \"New\""));
            // One undo takes back the whole creation: the copy is gone, while the item it was
            // copied from is still the same object.
            ASSERT_TRUE(kyUndoStack->undo());
            EXPECT_EQ(kyScene->findNode(QStringLiteral("New")), nullptr);
            EXPECT_EQ(kyScene->findNode(QStringLiteral("Old")), old);
            EXPECT_EQ(kyScene->getNumNodes(), nodes);
        }
    });
}

// A persistent target of a copy stands where the copied item's point-at target stands; without
// one, or when that target has left the scene, a light's target goes to its focal point and a
// null's to the origin.
TEST(KyCreateNewItemDlg, APersistentTargetOfACopyStandsAtTheCopiedItemsTarget)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        // Whether the old item points at a target that is in the scene, at none, or at one that
        // was removed after the link was made.
        enum Aim { Aiming, NotAiming, AimGone };
        const struct
        {
            const char* what;
            KyCreateNewItemDlg::NewItemType type;
            const char* choice;
            Aim aim;
            // True where the new target must stand at the old one's place, (5, 6, 7). Otherwise
            // the fallback position for the created kind is expected.
            bool atAim;
        } cases[] = {
            {"copied light aiming", KyCreateNewItemDlg::SpotLight, "NewCopy", Aiming, true},
            {"replaced light aiming", KyCreateNewItemDlg::PointLight, "NewReplace", Aiming, true},
            {"copied null aiming", KyCreateNewItemDlg::NullNode, "NewCopy", Aiming, true},
            {"copied light not aiming", KyCreateNewItemDlg::SpotLight, "NewCopy", NotAiming, false},
            {"copied light whose target left", KyCreateNewItemDlg::SpotLight, "NewCopy", AimGone, false},
            {"copied null whose target left", KyCreateNewItemDlg::NullNode, "NewCopy", AimGone, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            kyFreshScene();
            // The old item is made in the kind the dialog will create, so that it qualifies as the
            // source of the copy.
            KyNode* old = c.type == KyCreateNewItemDlg::SpotLight    ? kyAdd<KySpotLight>("Old")
                          : c.type == KyCreateNewItemDlg::PointLight ? static_cast<KyNode*>(kyAdd<KyPointLight>("Old"))
                                                                     : kyAdd<KyNode>("Old");
            // Put away from both the origin and the aim, so that a target wrongly placed at the
            // copied item itself would show.
            old->setWSPos(KyVec3(-4.0f, 1.0f, 2.0f));
            KyNode* aim = kyAdd<KyNode>("Aim");
            aim->setWSPos(KyVec3(5.0f, 6.0f, 7.0f));
            if (c.aim != NotAiming)
                old->setPointAtTarget(aim);
            // The removal comes after the link and before the dialog opens, so the old item was
            // linked to a node that the scene no longer holds.
            if (c.aim == AimGone)
                kyScene->removeNode(aim);
            old->select(true);
            {
                KyShownDialog shown(window, c.type);
                // With the persistent option on, the dialog makes a second node named after the
                // new item, here "New Target", and the new item must point at it.
                shown.accept(c.choice, QStringLiteral("New"), true);
            }
            KyNode* created = kyScene->findNode(QStringLiteral("New"));
            ASSERT_NE(created, nullptr);
            KyNode* target = kyScene->findNode(QStringLiteral("New Target"));
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(created->getPointAtControl()->getNode(), target);
            // Picks the expected place: the aim's position if there was a usable one, otherwise
            // the focal point for a created item that casts to a camera, as the lights do here. A
            // null fails the cast and falls through to the origin.
            if (c.atAim)
                kyExpectNear(target->getWSPos(), KyVec3(5.0f, 6.0f, 7.0f));
            else if (auto* camera = qobject_cast<KyCamera*>(created))
                kyExpectNear(target->getWSPos(), camera->getFocalPoint());
            else
                kyExpectNear(target->getWSPos(), KyVec3());
        }
    });
}

TEST(KyCreateNewItemDlg, ReplacingALightCopiesItsSettingsAndRemovesItInOneStep)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        KyNode* old = kyAdd<KyPointLight>("Old");
        old->getXPosControl()->setValue(3.0f);
        old->select(true);
        // The preparation is taken off the stack, so that copying, adding and removing have to
        // show up together as one undo item.
        kyUndoStack->clearAll();
        KyShownDialog shown(window, KyCreateNewItemDlg::PointLight);
        shown.accept("NewReplace", QStringLiteral("New"));
        KyNode* created = kyScene->findNode(QStringLiteral("New"));
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(kyScene->findNode(QStringLiteral("Old")), nullptr);
        EXPECT_FLOAT_EQ(float(created->getXPosControl()->getValue(kyScene->getTime())), 3.0f);
        // One light before and one after: the new light came in and the old one went. The count is
        // checked again after the undo, where the exchange has to be reversed.
        EXPECT_EQ(kyScene->getNumLights(), 1);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Create \"New\""));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(kyScene->findNode(QStringLiteral("New")), nullptr);
        // The old light is looked up again by name, since what matters after the undo is that the
        // scene holds it once more.
        EXPECT_NE(kyScene->findNode(QStringLiteral("Old")), nullptr);
        EXPECT_EQ(kyScene->getNumLights(), 1);
    });
}

TEST(KyCreateNewItemDlg, ANewNullParentsTheSelectedFigureAndPropInPlace)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        KySkeleton* figure = kyAdd<KySkeleton>("Figure");
        KyBone* bone = kyAdd<KyBone>("Hip");
        // The bone hangs below the figure and is the part that gets selected, so the test shows
        // that the figure as a whole is parented and not the bone.
        figure->addNodeChild(bone);
        KyNode* holder = kyAdd<KyNode>("Holder");
        KyNode* prop = kyAdd<KyNode>("Prop");
        // The prop starts below another node, so that parenting it to the new null also has to
        // take it out of its old place in the hierarchy.
        holder->addNodeChild(prop);
        holder->getXPosControl()->setValue(5.0f);
        prop->getYPosControl()->setValue(2.0f);
        figure->getZPosControl()->setValue(-4.0f);
        // World positions before the change. The prop's includes the holder's shift of 5 along x,
        // which it no longer inherits once it has moved, so its own transform has to make up for
        // it.
        const KyVec3 figureAt = figure->getWSPos();
        const KyVec3 propAt = prop->getWSPos();
        bone->select(true);
        prop->select(true);
        kyUndoStack->clearAll();

        KyShownDialog shown(window, KyCreateNewItemDlg::NullNode);
        EXPECT_TRUE(shown.child<QRadioButton>("NewGroup")->isEnabled());
        shown.accept("NewGroup", QStringLiteral("Group"));
        KyNode* group = kyScene->findNode(QStringLiteral("Group"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(figure->getNodeParent(), group);
        EXPECT_EQ(prop->getNodeParent(), group);
        // The selected bone keeps its parent; were it moved instead of the figure, the skeleton
        // would be torn apart.
        EXPECT_EQ(bone->getNodeParent(), figure);
        kyExpectNear(figure->getWSPos(), figureAt);
        kyExpectNear(prop->getWSPos(), propAt);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);

        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(kyScene->findNode(QStringLiteral("Group")), nullptr);
        // Undo has to restore two different earlier states: the figure had no parent, while the
        // prop goes back below the holder and keeps its world position.
        EXPECT_EQ(figure->getNodeParent(), nullptr);
        EXPECT_EQ(prop->getNodeParent(), holder);
        kyExpectNear(prop->getWSPos(), propAt);
    });
}

// Covers links in both directions: first the selected nodes are made to point at a new null, then
// a new spotlight is made to point at a target created along with it.
TEST(KyCreateNewItemDlg, TheTargetChoiceAndThePersistentTargetMakeThePointAtLinks)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        KyNode* a = kyAdd<KyNode>("A");
        KyNode* b = kyAdd<KyNode>("B");
        a->select(true);
        b->select(true);
        {
            KyShownDialog shown(window, KyCreateNewItemDlg::NullNode);
            shown.accept("NewTarget", QStringLiteral("Aim"));
        }
        KyNode* aim = kyScene->findNode(QStringLiteral("Aim"));
        ASSERT_NE(aim, nullptr);
        EXPECT_EQ(a->getPointAtControl()->getNode(), aim);
        EXPECT_EQ(b->getPointAtControl()->getNode(), aim);

        // The first half left its own undo steps, which would spoil the count for the spotlight.
        kyUndoStack->clearAll();
        {
            KyShownDialog shown(window, KyCreateNewItemDlg::SpotLight);
            shown.accept("NewDefault", QStringLiteral("Spot"), true);
        }
        auto* spot = qobject_cast<KySpotLight*>(kyScene->findNode(QStringLiteral("Spot")));
        KyNode* target = kyScene->findNode(QStringLiteral("Spot Target"));
        ASSERT_NE(spot, nullptr);
        ASSERT_NE(target, nullptr);
        // The exact class name is compared, because a cast to the base class would also succeed
        // for a light or a camera.
        EXPECT_STREQ(target->metaObject()->className(), "KyNode");
        EXPECT_EQ(spot->getPointAtControl()->getNode(), target);
        // The spotlight was created with default settings, so a newly constructed one supplies the
        // focal point at which the target is expected.
        kyExpectNear(target->getWSPos(), KySpotLight().getFocalPoint());
        // Light, target and link form one undo item, so the single undo below has to remove both
        // nodes.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Create \"Spot\""));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(kyScene->findNode(QStringLiteral("Spot")), nullptr);
        EXPECT_EQ(kyScene->findNode(QStringLiteral("Spot Target")), nullptr);
    });
}

TEST(KyCreateNewItemDlg, TheOptionsSectionKeepsItsStatePerKind)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        const auto toggleOptions = kyToggleOptions;
        // Opens a dialog just to look and destroys it without accepting, so asking does not alter
        // the stored state.
        const auto optionsShown = [&](KyCreateNewItemDlg::NewItemType type) {
            KyShownDialog shown(window, type);
            return shown.optionsShown();
        };
        // Toggles only if the section is not already in the wanted state, since a blind click
        // would reverse a state that was stored earlier.
        const auto acceptWithOptions = [&](KyCreateNewItemDlg::NewItemType type, bool show, const QString& name) {
            KyShownDialog shown(window, type);
            if (shown.optionsShown() != show)
                toggleOptions(shown);
            shown.accept("NewDefault", name);
        };
        // Camera shown and point light hidden are stored one after the other; the camera must
        // still read as shown afterwards. The next creation then turns the camera's state back to
        // hidden.
        acceptWithOptions(KyCreateNewItemDlg::BasicCamera, true, QStringLiteral("C1"));
        acceptWithOptions(KyCreateNewItemDlg::PointLight, false, QStringLiteral("L1"));
        EXPECT_TRUE(optionsShown(KyCreateNewItemDlg::BasicCamera));
        EXPECT_FALSE(optionsShown(KyCreateNewItemDlg::PointLight));
        acceptWithOptions(KyCreateNewItemDlg::BasicCamera, false, QStringLiteral("C2"));
        EXPECT_FALSE(optionsShown(KyCreateNewItemDlg::BasicCamera));
        // Only a creation stores the state.
        {
            // The section is opened and the dialog cancelled. As the stored state was hidden, the
            // next dialog must still start hidden.
            KyShownDialog shown(window, KyCreateNewItemDlg::BasicCamera);
            toggleOptions(shown);
            shown.child<QPushButton>("CancelDialog")->click();
        }
        EXPECT_FALSE(optionsShown(KyCreateNewItemDlg::BasicCamera));
    });
}

TEST(KyCreateNewItemDlg, APersistentTargetTakesTheFirstFreeNameOfItsOwn)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        const struct
        {
            // Names already used in the scene. The first target has no number and counting starts
            // at 2, so with "Spot Target" and "Spot Target 3" taken the gap at "Spot Target 2" is
            // used.
            std::vector<const char*> taken;
            const char* expected;
        } cases[] = {
            {{}, "Spot Target"},
            {{"Spot Target"}, "Spot Target 2"},
            {{"Spot Target", "Spot Target 2"}, "Spot Target 3"},
            {{"Spot Target", "Spot Target 3"}, "Spot Target 2"},
        };
        for (const auto& c : cases) {
            kyFreshScene();
            for (const char* name : c.taken)
                kyAdd<KyNode>(name);
            {
                KyShownDialog shown(window, KyCreateNewItemDlg::SpotLight);
                shown.accept("NewDefault", QStringLiteral("Spot"), true);
            }
            KyNode* spot = kyScene->findNode(QStringLiteral("Spot"));
            ASSERT_NE(spot, nullptr) << c.expected;
            // The target is reached through the light's own link, so the test finds the node the
            // dialog made even if it was given a wrong name.
            KyNode* target = spot->getPointAtControl()->getNode();
            ASSERT_NE(target, nullptr) << c.expected;
            EXPECT_EQ(target->objectName(), QLatin1String(c.expected));
            EXPECT_EQ(kyScene->findNode(QLatin1String(c.expected)), target);
            // Every name in the scene finds one node.
            QStringList names;
            // Gathers the names of all nodes in the scene. removeDuplicates() returns how many
            // entries it dropped, so 0 means that no two nodes share a name.
            QListIterator<KyNode*> it = kyScene->nodeListIterator();
            while (it.hasNext())
                names << it.next()->objectName();
            EXPECT_EQ(names.removeDuplicates(), 0) << names.join(QLatin1Char(',')).toStdString();
        }
    });
}

TEST(KyCreateNewItemDlg, AnEmptiedNameCreatesNothingButStoresTheOptionsState)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        const int nodes = kyScene->getNumNodes();
        {
            KyShownDialog shown(window, KyCreateNewItemDlg::NullNode);
            // The section must start hidden, so that the true value looked for at the end can only
            // come from the toggle in this dialog.
            ASSERT_FALSE(shown.optionsShown());
            kyToggleOptions(shown);
            ASSERT_TRUE(shown.optionsShown());
            // The literal is empty but not null, so accept() writes it over the proposed name; a
            // null string would have left the proposal in place and created a node.
            shown.accept("NewDefault", QStringLiteral(""));
        }
        EXPECT_EQ(kyScene->getNumNodes(), nodes);
        EXPECT_EQ(kyUndoStack->getNumItems(), 0);
        QCoreApplication::processEvents();
        // Unlike a name that is already taken, an empty one does not keep the options state from
        // being stored.
        EXPECT_TRUE(KyAppTest::readSettingsWithPython().contains(QStringLiteral("CreateNewItems/shwNullOptns=true")));
    });
}

TEST(KyCreateNewItemDlg, TheSettingsFileSeenByPythonHoldsTheHiddenOptionsOfTheCameraOnly)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr*) {
        kyFreshScene();
        // Brings the section into the wanted state, confirms it and creates an item, so each call
        // stores one state under the key of the given kind.
        const auto create = [&](KyCreateNewItemDlg::NewItemType type, bool show, const QString& name) {
            KyShownDialog shown(window, type);
            if (shown.optionsShown() != show)
                kyToggleOptions(shown);
            ASSERT_EQ(shown.optionsShown(), show);
            shown.accept("NewDefault", name);
        };
        create(KyCreateNewItemDlg::BasicCamera, true, QStringLiteral("Shown"));
        // The light's line is there as a bystander: it must still read true after the camera's
        // state has changed.
        create(KyCreateNewItemDlg::PointLight, true, QStringLiteral("Lamp"));
        QStringList before = kyStoredCreateOptions();
        ASSERT_TRUE(before.contains(QStringLiteral("CreateNewItems/shwCamOptns=true")));
        ASSERT_TRUE(before.contains(QStringLiteral("CreateNewItems/shwPntLghtOptns=true")));

        create(KyCreateNewItemDlg::BasicCamera, false, QStringLiteral("Hidden"));
        ASSERT_NE(kyScene->findNode(QStringLiteral("Hidden")), nullptr);
        // The expected list is the earlier one with just the camera's value changed. The hidden
        // state is therefore stored as an explicit false, and the key is not removed.
        before.replaceInStrings(QStringLiteral("shwCamOptns=true"), QStringLiteral("shwCamOptns=false"));
        // The lists are compared as wholes, so a changed line of another kind, an extra line or a
        // different order would fail.
        EXPECT_EQ(kyStoredCreateOptions(), before);
    });
}
