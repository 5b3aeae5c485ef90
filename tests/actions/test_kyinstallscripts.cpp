// The scripts of the installation that the parameter commands run, each through its command on a
// scene made for it, with the dialogs answered by clicks as a user gives them.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "base/kybox3.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

namespace {

// The scripts that kyScriptCommand() copies into the running core and that the first test requires
// in the build. A script that a tested command runs has to be listed here to be copied.
const char* const kyShippedScripts[] = {"limitsOn.ksb", "limitsOff.ksb", "symmetrize.ksb", "moveToFloor.ksb",
                                        "pointAt.ksb"};

// The build's scripts in the scripts folder of the running core, as an installation has them, an
// empty scene, and the command of that class; null when it is missing.
KyAction* kyScriptCommand(KyActionMgr* mgr, const char* className)
{
    for (const char* file : kyShippedScripts) {
        const QString name = QLatin1Char('/') + QLatin1String(file);
        const QString target = kyApp->getScriptsPath() + name;
        // Removes an earlier copy first, so that the file in place is the one from this build.
        // That there may be none to remove does not matter.
        QFile::remove(target);
        EXPECT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/scripts") + name, target)) << file;
    }
    kyScene->clear();
    KyAction* action = mgr->findAction(QLatin1String(className));
    // An EXPECT, since ASSERT can't be used in a function that returns a value. The callers
    // therefore assert the returned pointer themselves.
    EXPECT_NE(action, nullptr) << className;
    return action;
}

// Names the node, adds it to the scene and hands the same pointer back, so a node can be made and
// placed in one expression. The return type is the base class, so callers that need a bone or a
// skeleton cast it back.
KyNode* kyPutNode(KyNode* node, const char* name)
{
    node->setName(name);
    EXPECT_TRUE(kyScene->addNode(node));
    return node;
}

// A node whose body is a flat square 10 units wide in the local XY plane, about the origin.
KyNode* kyPutSquare(const char* name)
{
    auto* mesh = new KyPolyMesh();
    // The vertices and the face are added between beginEdit() and finishEdit(), and the edges of
    // the face between startFace() and finishFace().
    mesh->beginEdit(false);
    for (const auto& v : {KyVec3(-5, -5, 0), KyVec3(5, -5, 0), KyVec3(5, 5, 0), KyVec3(-5, 5, 0)})
        mesh->addVertex(v.x, v.y, v.z);
    mesh->activateMaterial(0);
    mesh->startFace();
    // The corners name the vertices by index in the order they were added, which runs
    // counterclockwise as seen from positive Z.
    for (int corner = 0; corner < 4; ++corner)
        mesh->addFaceEdge(corner, 0);
    mesh->finishFace();
    mesh->finishEdit();
    // The mesh reaches the node through a shape and an object: the shape holds the mesh, the
    // object the shape, and the node the object.
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(mesh);
    auto* object = new KyObject;
    object->addShape(shape);
    KyNode* node = kyPutNode(new KyNode, name);
    node->setObject(object);
    return node;
}

// The parent may be a figure or another bone. The cast is valid because kyPutNode() returns the
// very KyBone made here.
KyBone* kyPutBone(KyNode* parent, const char* name)
{
    auto* bone = static_cast<KyBone*>(kyPutNode(new KyBone, name));
    parent->addNodeChild(bone);
    return bone;
}

float kyNow(const KyFloatProperty* property)
{
    return float(property->getValue());
}

// The three angles of a node, as "x,y,z".
QString kyAngles(const KyNode* node)
{
    // Numbers are written with up to six significant digits and no trailing zeros, so 10.0f reads
    // "10" and the expected strings can stay short.
    return QStringLiteral("%1,%2,%3")
        .arg(kyNow(node->getXRotControl()))
        .arg(kyNow(node->getYRotControl()))
        .arg(kyNow(node->getZRotControl()));
}

void kySetAngles(KyNode* node, float x, float y, float z)
{
    node->getXRotControl()->setValue(x);
    node->getYRotControl()->setValue(y);
    node->getZRotControl()->setValue(z);
}

// The number of dialogs asked for since the requests were cleared.
int kyDialogsAsked()
{
    int dialogs = 0;
    // The list can hold requests of other kinds, so only dialogs are added up; the comparison
    // counts as 1 or 0.
    for (const KyMessageService::Request& request : KyMessageService::requests())
        dialogs += request.kind == KyMessageService::Dialog;
    return dialogs;
}

void kyClickNamed(QWidget* window, const QString& text)
{
    QAbstractButton* button = KyAppTest::findButton(window, text);
    ASSERT_NE(button, nullptr) << text.toStdString();
    // Clicks near the left edge at half height, not at the center.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Shows real dialogs for as long as it lives, so that clicks answer them.
class KyInteractive
{
public:
    // Remembers the mode before changing it, and drops prepared answers and old requests so that
    // neither carries over into the test.
    KyInteractive()
        : m_was(KyMessageService::isInteractive())
    {
        KyMessageService::setInteractive(true);
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
    }
    // Restores the mode alone; the answers and requests cleared at the start are not brought back.
    ~KyInteractive() { KyMessageService::setInteractive(m_was); }
    // Not copyable, because a second object would restore the mode a second time, at the end of
    // its own life.
    KyInteractive(const KyInteractive&) = delete;
    KyInteractive& operator=(const KyInteractive&) = delete;

private:
    bool m_was;
};

} // namespace

TEST(KyInstallScripts, EveryBinaryScriptOfTheBuildLoadsAndPassesTheSyntaxCheck)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr*) {
        const QDir folder(KyTestHome::buildHome() + QStringLiteral("/scripts"));
        const QStringList found = folder.entryList({QStringLiteral("*.ksb")}, QDir::Files, QDir::Name);
        // The listed scripts are the minimum. Whatever other .ksb files the folder holds are
        // checked by the loop below too.
        for (const char* file : kyShippedScripts)
            EXPECT_TRUE(found.contains(QLatin1String(file))) << file;
        for (const QString& file : found) {
            SCOPED_TRACE(file.toStdString());
            KyScript script;
            // Stops at a script that does not load, since the checks below need its code.
            ASSERT_TRUE(script.loadFromFile(folder.filePath(file)));
            // An empty program is valid ECMAScript, so a script that loaded as nothing needs a
            // check besides the one for syntax. Blanks alone count as empty.
            EXPECT_FALSE(script.getCode().trimmed().isEmpty());
            EXPECT_TRUE(script.checkSyntax());
        }
    });
}

TEST(KyInstallScripts, ScriptsReadTheCornersOfAWorldBoundingBox)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr*) {
        kyScene->clear();
        KyNode* square = kyPutSquare("Square");
        // The square reaches 5 units each way from its origin. At x -1 and y 7 it spans -6 to 4
        // and 2 to 12, and it is flat in z, which gives the six numbers expected below.
        square->getYPosControl()->setValue(7.0f);
        square->getXPosControl()->setValue(-1.0f);
        // The script's value is that of its last expression; join() without an argument puts
        // commas between the numbers.
        const QJSValue corners = KyScript::evaluate(QStringLiteral(
            "var b = Scene.findNode('Square').getWSBoundingBox();"
            "[b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z].join()"));
        EXPECT_EQ(corners.toString(), QStringLiteral("-6,2,0,4,12,0"));
        // A skeleton without bones bounds nothing: its minimum lies above its maximum.
        kyPutNode(new KySkeleton, "Empty");
        const QJSValue empty = KyScript::evaluate(QStringLiteral(
            "var b = Scene.findNode('Empty').getWSBoundingBox(); b.min.y > b.max.y"));
        EXPECT_TRUE(empty.toBool());
    });
}

TEST(KyInstallScripts, MoveToFloorPutsTheLowestPointOfEachSelectedNodeOnTheFloorInOneStep)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* action = kyScriptCommand(mgr, "KyMoveToFloorAction");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

        // A square on a scaled and raised stand: the move is along the world's Y axis.
        KyNode* stand = kyPutNode(new KyNode, "Stand");
        // With the stand at height 3 and scale 2, the square at local y 1 has its center at 3 + 2
        // = 5 and its lower edge 10 below that, at -5. It must rise 5 world units, which is only
        // 2.5 in its own Y position.
        stand->getYPosControl()->setValue(3.0f);
        stand->getScaleControl()->setValue(2.0f);
        KyNode* square = kyPutSquare("Square");
        stand->addNodeChild(square);
        square->getYPosControl()->setValue(1.0f);
        square->getXPosControl()->setValue(4.0f);
        // A figure in the air, its hip turned: a selected bone moves the whole figure.
        KySkeleton* figure = static_cast<KySkeleton*>(kyPutNode(new KySkeleton, "Figure"));
        figure->getYPosControl()->setValue(30.0f);
        KyBone* hip = kyPutBone(figure, "hip");
        KyBone* thigh = kyPutBone(hip, "thigh");
        thigh->getYPosControl()->setValue(-12.0f);
        hip->getXRotControl()->setValue(20.0f);
        // Below the floor and not selected: it stays.
        KyNode* other = kyPutSquare("Other");
        other->getYPosControl()->setValue(-8.0f);

        // Makes sure the square starts below the floor. It has to go up while the figure comes
        // down, so both directions are covered.
        ASSERT_LT(square->getWSBoundingBox().getMin().y, 0.0f);
        const KyVec3 squareAt = square->getWSPos();
        square->select(true);
        // Selects a bone and not the figure; the checks below expect the figure to move and the
        // bone's own channels to stay.
        thigh->select(true);
        // Empties the stack right before the trigger, so that the count below covers the action
        // and not the building of the scene.
        kyUndoStack->clearAll();
        action->trigger();

        EXPECT_NEAR(square->getWSBoundingBox().getMin().y, 0.0f, 1e-4f);
        EXPECT_NEAR(square->getWSPos().x, squareAt.x, 1e-4f);
        EXPECT_NEAR(square->getWSPos().z, squareAt.z, 1e-4f);
        EXPECT_FLOAT_EQ(kyNow(stand->getYPosControl()), 3.0f);
        EXPECT_NEAR(figure->getWSBoundingBox().getMin().y, 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(kyNow(thigh->getYPosControl()), -12.0f) << "the pose is kept";
        EXPECT_FLOAT_EQ(kyNow(hip->getXRotControl()), 20.0f);
        EXPECT_FLOAT_EQ(kyNow(other->getYPosControl()), -8.0f);
        // Two nodes were moved, yet the user gets a single step, and the undo below must bring
        // both back.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Move To Floor"));

        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_FLOAT_EQ(kyNow(square->getYPosControl()), 1.0f);
        EXPECT_FLOAT_EQ(kyNow(figure->getYPosControl()), 30.0f);

        // Nothing selected: no step.
        kyScene->selectAllNodes(false);
        kyUndoStack->clearAll();
        action->trigger();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        EXPECT_FLOAT_EQ(kyNow(square->getYPosControl()), 1.0f);
    });
}

TEST(KyInstallScripts, SymmetryCopiesTheRotationsOfOneSideMirroredToTheOtherOrNothingWhenCancelled)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* action = kyScriptCommand(mgr, "KySymmetryAction");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Shift+Y")));
        KySkeleton* figure = static_cast<KySkeleton*>(kyPutNode(new KySkeleton, "Figure"));
        KyBone* hip = kyPutBone(figure, "hip");
        KyBone* lThigh = kyPutBone(hip, "lThigh");
        KyBone* rThigh = kyPutBone(hip, "rThigh");
        KyBone* lShin = kyPutBone(lThigh, "lShin");
        KyBone* rShin = kyPutBone(rThigh, "rShin");
        // No twin: left alone.
        KyBone* lEye = kyPutBone(hip, "lEye");
        // Not of the figure: a prop in its hand, and a coat fitted to its hip with bones of the
        // same names.
        KyNode* rProp = kyPutNode(new KyNode, "rShin2");
        // The prop hangs below the left shin and its name begins like that of a right shin, so
        // only its place outside the figure's bones keeps it out.
        lShin->addNodeChild(rProp);
        KySkeleton* coat = static_cast<KySkeleton*>(kyPutNode(new KySkeleton, "Coat"));
        hip->addNodeChild(coat);
        KyBone* coatThigh = kyPutBone(coat, "rThigh");
        // The hip has angles of its own but no left or right twin. It must keep them in each case.
        kySetAngles(hip, 5, 6, 7);
        kySetAngles(lThigh, 10, 20, 30);
        kySetAngles(lShin, -4, 8, -15);
        kySetAngles(lEye, 1, 2, 3);
        kySetAngles(rProp, 9, 9, 9);
        // Lives to the end of the lambda, so the last trigger below would also show a real dialog
        // if it asked for one.
        KyInteractive interactive;

        // The radio button to choose, the button to press, the undo steps expected and then the
        // angles of three bones after the action.
        struct Case
        {
            const char* choice;
            const char* press;
            int steps;
            const char* rThigh;
            const char* rShin;
            const char* lThigh;
        };
        // Mirroring keeps the X angle and negates Y and Z: 10,20,30 on the left thigh becomes
        // 10,-20,-30 on the right. The cases run on one figure and each starts from what the one
        // before left, so their order matters.
        const Case cases[] = {
            // Cancelled: nothing changes and no step is left.
            {"Left to Right", "Cancel", 0, "0,0,0", "0,0,0", "10,20,30"},
            {"Left to Right", "OK", 1, "10,-20,-30", "-4,-8,15", "10,20,30"},
            // Back the other way after the right thigh moved on.
            {"Right to Left", "OK", 1, "40,-20,-30", "-4,-8,15", "40,20,30"},
        };
        // The start of the third case.
        const auto turnRightThigh = [&]() { rThigh->getXRotControl()->setValue(40.0f); };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.choice) + " " + c.press);
            // Done before the undo stack is cleared, so that this change is not counted as a step
            // of the action.
            if (QLatin1String(c.choice) == QLatin1String("Right to Left"))
                turnRightThigh();
            // A bone selected stands for its figure.
            kyScene->selectAllNodes(false);
            lShin->select(true);
            kyUndoStack->clearAll();
            // Filled in while the dialog is open and compared after it has closed. If no dialog
            // appears they stay empty and the comparisons fail.
            QString caption;
            QStringList choices;
            // Set up before the trigger, because a modal dialog holds up the code that opened it
            // until it is closed.
            KyAppTest::whenModal([&](QWidget* modal) {
                caption = modal->windowTitle();
                for (QRadioButton* radio : modal->findChildren<QRadioButton*>())
                    choices << radio->text();
                QAbstractButton* radio = KyAppTest::findButton(modal, QLatin1String(c.choice));
                ASSERT_NE(radio, nullptr);
                // A radio button takes clicks only on its indicator and text, and its widget may
                // be wider than both. A point near the left edge hits the indicator where the
                // center could miss.
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
                kyClickNamed(modal, QLatin1String(c.press));
            });
            action->trigger();
            EXPECT_EQ(caption, QStringLiteral("Symmetry"));
            EXPECT_EQ(choices, QStringList({QStringLiteral("Left to Right"), QStringLiteral("Right to Left")}));
            EXPECT_EQ(kyAngles(rThigh), QLatin1String(c.rThigh));
            EXPECT_EQ(kyAngles(rShin), QLatin1String(c.rShin));
            EXPECT_EQ(kyAngles(lThigh), QLatin1String(c.lThigh));
            EXPECT_EQ(kyAngles(hip), QStringLiteral("5,6,7"));
            EXPECT_EQ(kyAngles(lEye), QStringLiteral("1,2,3"));
            EXPECT_EQ(kyAngles(rProp), QStringLiteral("9,9,9"));
            // The coat's thigh shares its name with the figure's right thigh, so a search by name
            // through all that hangs below the hip would have turned it too.
            EXPECT_EQ(kyAngles(coatThigh), QStringLiteral("0,0,0"));
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), c.steps);
            if (c.steps)
                EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Symmetry"));
        }
        // One step takes the whole copy back.
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_EQ(kyAngles(lThigh), QStringLiteral("10,20,30"));
        EXPECT_EQ(kyAngles(lShin), QStringLiteral("-4,8,-15"));

        // A prop is no part of the figure that holds it: nothing to mirror, and nothing is asked.
        kyScene->selectAllNodes(false);
        rProp->select(true);
        // The dialogs of the cases above are still in the list and must go before the count below.
        KyMessageService::clearRequests();
        action->trigger();
        EXPECT_EQ(kyDialogsAsked(), 0);
    });
}

TEST(KyInstallScripts, PointAtOffersTheSceneAndNoneAndSetsOrClearsTheTargetInOneStep)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* action = kyScriptCommand(mgr, "KyPointAtAction");
        ASSERT_NE(action, nullptr);
        KyNode* head = kyPutNode(new KyNode, "head");
        // Labels differ from names by their capital letter, so the rows compared below show that
        // the dialog lists labels.
        head->setLabel(QStringLiteral("Head"));
        KyNode* hat = kyPutNode(new KyNode, "hat");
        hat->setLabel(QStringLiteral("Hat"));
        // The hat hangs below the head, so it must be left out of the offer just like the head
        // itself.
        head->addNodeChild(hat);
        KyNode* ball = kyPutNode(new KyNode, "ball");
        ball->setLabel(QStringLiteral("Ball"));
        KyNode* lamp = kyPutNode(new KyNode, "lamp");
        lamp->setLabel(QStringLiteral("Lamp"));
        // The scene's own nodes (a default camera) are offered as well, in scene order.
        QStringList offered{QStringLiteral("None")};
        // Built from the scene itself rather than written out, so the list also fits nodes the
        // test did not add.
        for (int i = 0; i < kyScene->getNumNodes(); ++i) {
            KyNode* node = kyScene->getNode(i);
            if (node != head && node != hat)
                offered << node->getLabel();
        }
        head->select(true);
        // The action works on the primary selection, so it is set explicitly after the node is
        // selected.
        ASSERT_TRUE(kyScene->setPrimarySelection(head));
        KyInteractive interactive;
        KyNumericNodeProperty* pointAt = head->getPointAtControl();

        struct Case
        {
            const char* choose;
            const char* press;
            // The row that is current when the dialog opens, which is the target set at that time
            // or "None".
            const char* shownFirst;
            // The target after the dialog has closed; null stands for no target.
            KyNode* target;
            int steps;
        };
        // Each case starts from the target the one before left: the first sets Ball, so the next
        // two open on "Ball", and the last opens on "Lamp" and clears it.
        const Case cases[] = {
            {"Ball", "OK", "None", ball, 1},
            // Cancelled: the target stays.
            {"Lamp", "Cancel", "Ball", ball, 0},
            {"Lamp", "OK", "Ball", lamp, 1},
            {"None", "OK", "Lamp", nullptr, 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.choose) + " " + c.press);
            kyUndoStack->clearAll();
            // Kept so that undoing the step can be compared with the target of the previous case.
            KyNode* before = pointAt->getNode();
            QString caption;
            QStringList rows;
            QString current;
            KyAppTest::whenModal([&](QWidget* modal) {
                caption = modal->windowTitle();
                auto* list = modal->findChild<QListWidget*>();
                ASSERT_NE(list, nullptr);
                for (int i = 0; i < list->count(); ++i)
                    rows << list->item(i)->text();
                // A list may have no current row. That gives an empty text, which then fails the
                // comparison below instead of crashing here.
                current = list->currentItem() ? list->currentItem()->text() : QString();
                const QList<QListWidgetItem*> found = list->findItems(QLatin1String(c.choose), Qt::MatchExactly);
                // Exactly one match, so the click can't land on another row that has the same
                // label.
                ASSERT_EQ(found.size(), 1);
                // The item's rectangle is in the coordinates of the viewport, so the click has to
                // go there and not to the list widget itself.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
                kyClickNamed(modal, QLatin1String(c.press));
            });
            action->trigger();
            EXPECT_EQ(caption, QStringLiteral("Point At"));
            EXPECT_EQ(rows, offered) << "neither the node itself nor what hangs below it";
            EXPECT_EQ(current, QLatin1String(c.shownFirst));
            EXPECT_EQ(pointAt->getNode(), c.target);
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), c.steps);
            if (c.steps) {
                EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Point At"));
                ASSERT_TRUE(kyUndoStack->undo());
                EXPECT_EQ(pointAt->getNode(), before);
                // Besides checking redo, this puts the target back to what the next case expects
                // to find.
                ASSERT_TRUE(kyUndoStack->redo());
                EXPECT_EQ(pointAt->getNode(), c.target);
            }
        }

        // Without a primary selection nothing is asked.
        kyScene->selectAllNodes(false);
        // Deselecting everything must also drop the primary selection, or the trigger below would
        // ask about the head again.
        ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
        KyMessageService::clearRequests();
        action->trigger();
        EXPECT_EQ(kyDialogsAsked(), 0);
    });
}
