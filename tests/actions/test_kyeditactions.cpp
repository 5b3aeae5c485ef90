// The edit commands on the scene: delete, delete all lights or cameras, copy and paste of settings;
// and the parameter commands that run scripts of the installation.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kyxdotool.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kycopydata.h"
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "content/kycontentmgr.h"
#include "elements/kybasiccamera.h"
#include "elements/kybone.h"
#include "elements/kyelementclipboard.h"
#include "elements/kynode.h"
#include "elements/kyobject.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "general/kyscriptengine.h"
#include "interface/kyboolbutton.h"
#include "interface/kyfloatpropertywgt.h"
#include "interface/kyfloatslider.h"
#include "interface/kyhierarchyitem.h"
#include "interface/kyhierarchypane.h"
#include "interface/kyhierarchyview.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kypropertydlg.h"
#include "interface/kypropertylistview.h"
#include "interface/kyslideredit.h"
#include "properties/kyboolproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyintproperty.h"
#include "rigging/kymorph.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtGui/QClipboard>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The name is set before the node enters the scene, and the same pointer comes back, so a call can
// make, name and add a node in one expression. A refused add is recorded as a failure but does not
// stop the caller.
KyNode* kyAddNode(KyNode* node, const char* name)
{
    node->setName(name);
    EXPECT_TRUE(kyScene->addNode(node));
    return node;
}

// Every property of the element and of its child elements, depth first.
void kyAllProperties(const KyElement* element, QList<KyProperty*>& list)
{
    // The element's own properties go in first, then those of each child by recursion. The list is
    // only appended to, so the caller starts with an empty one; the pointers in it belong to the
    // elements and last no longer than they do.
    for (QListIterator<KyProperty*> it = element->propertyListIterator(); it.hasNext();)
        list << it.next();
    for (int i = 0; i < element->getNumElementChildren(); ++i)
        kyAllProperties(element->getElementChild(i), list);
}

// The properties of the list that are locked.
int kyLocked(const QList<KyProperty*>& list)
{
    // Each isLocked() adds 0 or 1, so the result runs from 0 to the size of the list, and
    // comparing it with size() tells whether every property is locked.
    int locked = 0;
    for (const KyProperty* p : list)
        locked += p->isLocked();
    return locked;
}

} // namespace

TEST(KyEditActions, DeleteFollowsTheSelectionFromItsFirstChangeOn)
{
    // An ASSERT that fails inside this lambda leaves only the lambda, not the test function around
    // it. Code after runInterface() would therefore still run.
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        // The stack is emptied after the scene, so that nothing the clearing might leave there can
        // be counted as a step of the test.
        kyUndoStack->clearAll();
        KyAction* remove = mgr->findAction(QStringLiteral("KyDeleteAction"));
        ASSERT_NE(remove, nullptr);
        KyNode* a = kyAddNode(new KyNode, "a");
        KyNode* b = kyAddNode(new KyNode, "b");
        // Counted instead of assumed to be 2, because a cleared scene may hold nodes of its own.
        const int nodes = kyScene->getNumNodes();
        ASSERT_EQ(kyScene->getNumSelectedNodes(), 0);
        // Nothing has told it of the selection yet.
        EXPECT_TRUE(remove->isEnabled());
        // With nothing selected the enabled command must still be harmless: the trigger leaves the
        // number of nodes as it was.
        remove->trigger();
        EXPECT_EQ(kyScene->getNumNodes(), nodes);

        // The action was already enabled before this call, so only the step from all selected to
        // none selected shows that it follows the selection.
        kyScene->selectAllNodes(true);
        EXPECT_TRUE(remove->isEnabled());
        kyScene->selectAllNodes(false);
        EXPECT_FALSE(remove->isEnabled());

        a->select(true);
        EXPECT_TRUE(remove->isEnabled());
        // Deleting the only selected node also empties the selection, which is why the action is
        // expected to be off again although node b is still there.
        remove->trigger();
        EXPECT_EQ(kyScene->getNumNodes(), nodes - 1);
        EXPECT_EQ(kyScene->findNode(QStringLiteral("a")), nullptr);
        EXPECT_EQ(kyScene->findNode(QStringLiteral("b")), b);
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete"));
        ASSERT_TRUE(kyUndoStack->undo());
        // Looked up by name, so the check holds whether undo brings back the same object or
        // another one.
        EXPECT_NE(kyScene->findNode(QStringLiteral("a")), nullptr);

        // A selected bone takes its whole figure with it, in the same one step.
        KySkeleton* figure = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Figure"));
        KyNode* hip = kyAddNode(new KyBone, "Hip");
        KyNode* thigh = kyAddNode(new KyBone, "Thigh");
        // The chain is Figure, Hip, Thigh. Each node is added to the scene first and linked to its
        // parent afterwards.
        figure->addNodeChild(hip);
        hip->addNodeChild(thigh);
        kyScene->selectAllNodes(false);
        // Cleared after the figure is built and linked, so that the single step expected below can
        // only come from the delete.
        kyUndoStack->clearAll();
        // Only the lowest bone is selected. Figure and Hip must disappear although neither is
        // selected, while b, which lies outside the figure, must stay.
        thigh->select(true);
        remove->trigger();
        for (const char* name : {"Figure", "Hip", "Thigh"})
            EXPECT_EQ(kyScene->findNode(QLatin1String(name)), nullptr) << name;
        EXPECT_EQ(kyScene->findNode(QStringLiteral("b")), b);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete"));
        ASSERT_TRUE(kyUndoStack->undo());
        for (const char* name : {"Figure", "Hip", "Thigh"})
            EXPECT_NE(kyScene->findNode(QLatin1String(name)), nullptr) << name;
    });
}

TEST(KyEditActions, DeleteAllLightsAndCamerasFollowTheirLists)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        kyUndoStack->clearAll();
        struct
        {
            const char* className;
            const char* caption;
            // A pointer to a member function lets both rows share the loop: the call
            // (kyScene->*c.count)() asks for lights in the first row and for cameras in the
            // second.
            int (KyScene::*count)() const;
            // A plain function pointer is enough because the lambdas capture nothing. They spell
            // out KyNode* as return type, since a lambda returning KyPointLight* would not convert
            // to this type.
            KyNode* (*make)();
        } cases[] = {
            {"KyDeleteAllLightsAction", "Delete Lights", &KyScene::getNumLights, []() -> KyNode* { return new KyPointLight; }},
            {"KyDeleteAllCamerasAction", "Delete Cameras", &KyScene::getNumCameras, []() -> KyNode* { return new KyBasicCamera; }},
        };
        for (const auto& c : cases) {
            KyAction* action = mgr->findAction(QLatin1String(c.className));
            ASSERT_NE(action, nullptr) << c.className;
            // A cleared scene may keep a default camera.
            const int before = (kyScene->*c.count)();
            kyAddNode(c.make(), "one");
            kyAddNode(c.make(), "two");
            EXPECT_TRUE(action->isEnabled()) << c.className;
            // Neither a light nor a camera, this node shows that the command picks by kind and
            // does not empty the scene.
            KyNode* plain = kyAddNode(new KyNode, "plain");
            action->trigger();
            EXPECT_EQ((kyScene->*c.count)(), 0) << c.className;
            EXPECT_EQ(kyScene->findNode(QStringLiteral("plain")), plain) << c.className;
            EXPECT_FALSE(action->isEnabled()) << c.className;
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QLatin1String(c.caption));
            ASSERT_TRUE(kyUndoStack->undo());
            // With one default camera in the scene, before is 1: the count goes to 3 with the two
            // added, to 0 by the command and back to 3 by undo. So undo must also restore a node
            // that was there before the test added its own.
            EXPECT_EQ((kyScene->*c.count)(), before + 2) << c.className;
            EXPECT_TRUE(action->isEnabled()) << c.className;
            // The second row uses the names "one", "two" and "plain" again, and the lookup of
            // "plain" must find the node of its own round.
            kyScene->clear();
        }
    });
}

TEST(KyEditActions, CopyAndPasteCarrySettingsFromThePrimarySelectionInOneStep)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        kyUndoStack->clearAll();
        KyAction* copy = mgr->findAction(QStringLiteral("KyCopyAction"));
        KyAction* paste = mgr->findAction(QStringLiteral("KyPasteAction"));
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(paste, nullptr);
        // kyCopyData is a global object that exists before this body runs, so the starting state
        // is compared with what it holds instead of being taken as empty.
        EXPECT_EQ(paste->isEnabled(), kyCopyData.hasClipboard());
        int copies = 0;
        // The handle is kept so that the connection can be cut at the end of the body: the lambda
        // counts into a local variable by reference, while kyCopyData lives on after that variable
        // is gone.
        const QMetaObject::Connection counting =
            QObject::connect(&kyCopyData, &KyCopyData::dataChanged, [&]() { ++copies; });

        // Without a primary selection copy leaves the clipboard as it was.
        ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
        // The state is remembered and compared because either answer is fine here; what matters is
        // that the copy without a primary selection neither changes it nor sends dataChanged.
        const bool held = kyCopyData.hasClipboard();
        copy->trigger();
        EXPECT_EQ(copies, 0);
        EXPECT_EQ(kyCopyData.hasClipboard(), held);

        KyNode* source = kyAddNode(new KyNode, "source");
        KyNode* target = kyAddNode(new KyNode, "target");
        source->getXPosControl()->setValue(2.5f);
        source->select(true);
        // Selecting the node and making it primary are two separate calls, and copy takes its
        // settings from the primary one.
        ASSERT_TRUE(kyScene->setPrimarySelection(source));
        copy->trigger();
        EXPECT_EQ(copies, 1);
        EXPECT_TRUE(paste->isEnabled());

        // The copy holds the values of the moment it was made.
        source->getXPosControl()->setValue(7.0f);
        kyScene->selectAllNodes(false);
        target->select(true);
        ASSERT_TRUE(kyScene->setPrimarySelection(target));
        // Selecting and setting values are done by now, so the one step counted below is the paste
        // alone.
        kyUndoStack->clearAll();
        paste->trigger();
        // Source stands at 7 by now and target began at 0. Reading 2.5 therefore means that the
        // value came from the copy, not from the live source and not from a default.
        EXPECT_FLOAT_EQ(float(target->getXPosControl()->getValue(kyScene->getTime())), 2.5f);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Paste Settings"));
        ASSERT_TRUE(kyUndoStack->undo());
        EXPECT_FLOAT_EQ(float(target->getXPosControl()->getValue(kyScene->getTime())), 0.0f);

        // Another kind of element takes what the node's clipboard holds of its properties.
        KyNode* light = kyAddNode(new KyPointLight, "light");
        kyScene->selectAllNodes(false);
        light->select(true);
        ASSERT_TRUE(kyScene->setPrimarySelection(light));
        paste->trigger();
        EXPECT_FLOAT_EQ(float(light->getXPosControl()->getValue(kyScene->getTime())), 2.5f);

        // Without a primary selection paste records nothing.
        kyScene->selectAllNodes(false);
        ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
        // The paste into the light has just left a step, which must go before an empty stack can
        // say anything about the next paste.
        kyUndoStack->clearAll();
        paste->trigger();
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        // Must come before the lambda ends, because the connected slot writes to the local
        // counter.
        QObject::disconnect(counting);
    });
}

TEST(KyEditActions, UndoAndRedoNameTheirNextStepInMenuTextAndToolTip)
{
    // The help texts of the two commands: the tool tip "H" for both, a status tip of each.
    ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/undotests.ksh"),
                                      "<KavStudioHelpMgr>"
                                      "<HelpText Name=\"KyUndoAction\"><ToolTip>H</ToolTip><StatusTip>Undoes</StatusTip></HelpText>"
                                      "<HelpText Name=\"KyRedoAction\"><ToolTip>H</ToolTip><StatusTip>Redoes</StatusTip></HelpText>"
                                      "</KavStudioHelpMgr>"));
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* undo = mgr->findAction(QStringLiteral("KyUndoAction"));
        KyAction* redo = mgr->findAction(QStringLiteral("KyRedoAction"));
        ASSERT_NE(undo, nullptr);
        ASSERT_NE(redo, nullptr);
        // The state of an action as one line: enabled, menu text, tool tip, status tip.
        const auto state = [](const KyAction* action) {
            // The form of arg() that takes several strings fills all places in one pass, so a
            // percent sign inside a caption or tip cannot be taken for a place mark. An enabled
            // undo with a step called Move begins "on|&Undo Move|".
            return QStringLiteral("%1|%2|%3|%4")
                .arg(action->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"), action->text(),
                     action->toolTip(), action->statusTip());
        };
        for (KyAction* action : {undo, redo}) {
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Edit"));
            EXPECT_FALSE(action->isCheckable());
        }
        // The default is text kept by the action, while shortcut() below is the key sequence that
        // Qt acts on. Both have to agree before a script changes the key.
        EXPECT_EQ(undo->getDefaultShortcut(), QStringLiteral("Ctrl+Z"));
        EXPECT_EQ(redo->getDefaultShortcut(), QStringLiteral("Ctrl+Y"));
        EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        EXPECT_EQ(redo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));

        // As the program starts: nothing to undo or redo, the empty caption's blank before the key.
        ASSERT_FALSE(kyUndoStack->canUndo());
        ASSERT_FALSE(kyUndoStack->canRedo());
        // The tip is built as help text, blank, caption, blank, key in brackets. With an empty
        // caption the two blanks meet, as in "H  (Ctrl+Z)"; with the caption Move it reads "H Move
        // (Ctrl+Z)". The menu text likewise keeps its trailing blank.
        EXPECT_EQ(state(undo), QStringLiteral("off|&Undo |H  (Ctrl+Z)|Undoes"));
        EXPECT_EQ(state(redo), QStringLiteral("off|&Redo |H  (Ctrl+Y)|Redoes"));

        kyScene->clear();
        KyNode* node = kyAddNode(new KyNode, "moved");
        {
            // The inner block ends the life of the hold before the state is read, and accept()
            // gives the step its caption. The clear and the add above leave no step of their own,
            // since a single undo further down turns the command off.
            KyUndoStackHold hold;
            node->getXPosControl()->setValue(3.0f);
            hold.accept(QStringLiteral("Move"));
        }
        EXPECT_EQ(state(undo), QStringLiteral("on|&Undo Move|H Move (Ctrl+Z)|Undoes"));

        // A new key from a script: its tip names no step until the caption changes again.
        kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("MainWindow.getActionMgr().setAccel(\"KyUndoAction\", \"Ctrl+Alt+Z\");"));
        // The menu text still names Move, only the tip has lost it: setting a key rebuilds the tip
        // from the help text and the new key, with an empty caption.
        EXPECT_EQ(state(undo), QStringLiteral("on|&Undo Move|H  (Ctrl+Alt+Z)|Undoes"));
        kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("MainWindow.getActionMgr().setAccel(\"KyUndoAction\", \"Ctrl+Z\");"));
        // Only the key is checked here. The full tip is compared again after the undo, when the
        // caption has changed.
        EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

        // This takes the position from 3 back to 0 and moves the caption Move from the undo
        // command to the redo command, so both states are compared.
        undo->trigger();
        EXPECT_FLOAT_EQ(float(node->getXPosControl()->getValue()), 0.0f);
        EXPECT_EQ(state(undo), QStringLiteral("off|&Undo |H  (Ctrl+Z)|Undoes"));
        EXPECT_EQ(state(redo), QStringLiteral("on|&Redo Move|H Move (Ctrl+Y)|Redoes"));

        // The same exchange of keys for redo, done now because redo is the command that has a step
        // to name at this point.
        kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("MainWindow.getActionMgr().setAccel(\"KyRedoAction\", \"Ctrl+Shift+Z\");"));
        EXPECT_EQ(state(redo), QStringLiteral("on|&Redo Move|H  (Ctrl+Shift+Z)|Redoes"));
        kyScriptEngine->getInterpreter()->evaluate(
            QStringLiteral("MainWindow.getActionMgr().setAccel(\"KyRedoAction\", \"Ctrl+Y\");"));

        // After this the default key is back in both commands, and the tip of undo names its step
        // again because the caption has changed since the key was set.
        redo->trigger();
        EXPECT_FLOAT_EQ(float(node->getXPosControl()->getValue()), 3.0f);
        EXPECT_EQ(state(undo), QStringLiteral("on|&Undo Move|H Move (Ctrl+Z)|Undoes"));
        EXPECT_EQ(state(redo), QStringLiteral("off|&Redo |H  (Ctrl+Y)|Redoes"));

        // Many changes of caption leave one caption and one key in the tip.
        for (const char* caption : {"First", "Second"}) {
            KyUndoStackHold hold;
            node->getXPosControl()->setValue(node->getXPosControl()->getValue() + 1.0f);
            hold.accept(QLatin1String(caption));
        }
        EXPECT_EQ(state(undo), QStringLiteral("on|&Undo Second|H Second (Ctrl+Z)|Undoes"));
    });
}

namespace {

// A node whose settings clipboard pastes as a node's does and then reports a failure.
class KyFailingClipboard : public KyElementClipboard
{
public:
    explicit KyFailingClipboard(const KyElement* element)
        : KyElementClipboard(element)
    {
    }
    // Reports failure whatever the base class returned.
    unsigned int paste(KyElement* target) override
    {
        // The real paste comes first so that the target has truly changed when the error is
        // returned. Without it there would be nothing to take back, and the test would pass even
        // if the command kept partial changes.
        KyElementClipboard::paste(target);
        return KY_OPERATION_FAILED;
    }
};

// The failure travels with the source: copying this node puts a failing clipboard into kyCopyData,
// and the target that later receives the paste is an ordinary node.
class KyFailingPasteNode : public KyNode
{
public:
    KyElementClipboard* copyToClipboard() const override { return new KyFailingClipboard(this); }
};

} // namespace

TEST(KyEditActions, APasteThatFailsLeavesNoStepAndWarnsWithTheErrorText)
{
    // Declared outside the lambda because runInterface() gets its address to fill, and it is read
    // only after that call has returned.
    QStringList warnings;
    KyActionTest::runInterface(
        [](KyMainWindow*, KyActionMgr* mgr) {
            kyScene->clear();
            KyNode* source = kyAddNode(new KyFailingPasteNode, "source");
            KyNode* target = kyAddNode(new KyNode, "target");
            source->getXPosControl()->setValue(2.5f);
            // Here setPrimarySelection() is called without select() before it; copy and paste both
            // work from the primary selection alone.
            ASSERT_TRUE(kyScene->setPrimarySelection(source));
            mgr->findAction(QStringLiteral("KyCopyAction"))->trigger();
            ASSERT_TRUE(kyCopyData.hasClipboard());

            ASSERT_TRUE(kyScene->setPrimarySelection(target));
            // Cleared just before the paste, so that an entry found afterwards could only come
            // from the failed command.
            kyUndoStack->clearAll();
            mgr->findAction(QStringLiteral("KyPasteAction"))->trigger();
            // What the paste changed before it failed is taken back, and no step stays behind.
            EXPECT_FLOAT_EQ(float(target->getXPosControl()->getValue()), 0.0f);
            // The position above went from 0 to 2.5 within the paste and must read 0 again. With
            // that undone, the command must not offer a step that would have nothing to take back.
            EXPECT_FALSE(kyUndoStack->canUndo());
            EXPECT_EQ(kyUndoStack->getNumItems(), 0);
        },
        false, &warnings);
    // QStringList::contains() compares whole entries, so the message must match exactly, error
    // text and place together, while other warnings may stand beside it in the list. On failure
    // all of them are printed, one to a line.
    EXPECT_TRUE(warnings.contains(getErrorMessage(KY_OPERATION_FAILED) +
                                  QStringLiteral(" in KyPasteAction::executeAction()")))
        << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(KyEditActions, TheSettingsClipboardLetsGoOfWhatItHoldsWhenTheApplicationCloses)
{
    // Both variables live outside the lambda because the closing signal arrives after the lambda
    // has returned, and its slot still writes to atClosing by reference.
    bool pasteOn = false;
    QString atClosing;
    KyActionTest::runInterface([&](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        KyNode* source = kyAddNode(new KyNode, "source");
        ASSERT_TRUE(kyScene->setPrimarySelection(source));
        mgr->findAction(QStringLiteral("KyCopyAction"))->trigger();
        ASSERT_TRUE(kyCopyData.hasClipboard());
        KyAction* paste = mgr->findAction(QStringLiteral("KyPasteAction"));
        // Remembered so that the state at closing can be seen as a change: the command was on
        // while the clipboard held something.
        pasteOn = paste->isEnabled();
        // Connected after the clipboard's own connection, so this sees the closing after it.
        QObject::connect(kyApp, &KyApp::closing, paste, [&atClosing, paste]() {
            // The slot captures paste by value, as the local pointer is gone when the signal
            // arrives. The boolean values are written as 0 or 1, so one string comparison checks
            // all four.
            atClosing = QStringLiteral("clipboard %1, paste %2, scene %3, undo stack %4")
                            .arg(kyCopyData.hasClipboard())
                            .arg(paste->isEnabled())
                            .arg(kyScene != nullptr)
                            .arg(kyUndoStack != nullptr);
        });
    });
    EXPECT_TRUE(pasteOn);
    // The clipboard is empty while scene and undo stack still exist, so it lets go before either
    // is taken down. If the signal had not reached the slot, the string would still be empty and
    // the comparison would fail.
    EXPECT_EQ(atClosing, QStringLiteral("clipboard 0, paste 0, scene 1, undo stack 1"));
    EXPECT_FALSE(kyCopyData.hasClipboard());
}

TEST(KyEditActions, TextFieldsTakeTheEditingKeysWhichOutsideThemRunTheEditCommands)
{
    // Real keys on a server of this test's own, where no other test's window takes the focus.
    KyPrivateXServer display;
    // The server has to run before runInterface() is called, so that the main window opens on it.
    // As a local of the test function it also outlives that call.
    ASSERT_TRUE(display.start());
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        kyScene->clear();
        KyNode* node = kyAddNode(new KyNode, "kept");
        node->getXPosControl()->setValue(2.5f);
        node->select(true);
        ASSERT_TRUE(kyScene->setPrimarySelection(node));
        mgr->findAction(QStringLiteral("KyCopyAction"))->trigger();
        // The copy holds 2.5 and the node now stands at 7. A paste command set off by mistake from
        // a text field would show as 2.5.
        node->getXPosControl()->setValue(7.0f);
        kyUndoStack->clearAll();

        // The commands of the keys typed below are enabled; every command that runs is written down.
        for (const char* className :
             {"KyCopyAction", "KyPasteAction", "KyDeleteAction", "KyNextToolAction", "KyPreviousToolAction"})
            EXPECT_TRUE(mgr->findAction(QLatin1String(className))->isEnabled()) << className;
        // Holds the class names in the order in which the commands ran, so later comparisons check
        // the order as well as the set.
        QStringList ran;
        for (int i = 0; i < mgr->getNumActions(); ++i) {
            KyAction* action = mgr->getAction(i);
            const QString name = QString::fromLatin1(action->metaObject()->className());
            // The name is captured by value because it is a new local in each round, while the
            // list is shared by all the connections.
            QObject::connect(action, &QAction::triggered, window, [&ran, name]() { ran << name; });
        }

        // The fields lie inside the main window, where its keys are in force.
        auto* panel = new QWidget(window);
        // A plain QWidget takes no focus by default. With this policy the panel itself can hold
        // the focus later on, standing for a place in the window that is not a text field.
        panel->setFocusPolicy(Qt::StrongFocus);
        panel->setGeometry(40, 80, 360, 260);
        auto* line = new QLineEdit(panel);
        line->setGeometry(10, 10, 200, 30);
        auto* text = new QTextEdit(panel);
        // Keeps the pasted text plain, as in the line edit, so one expected result serves all
        // fields.
        text->setAcceptRichText(false);
        text->setGeometry(10, 50, 200, 80);
        auto* slider = new KyFloatSlider(panel);
        slider->setTextEditable(true);
        slider->setGeometry(10, 150, 300, slider->minimumSizeHint().height() + 10);
        panel->show();
        panel->raise();
        window->activateWindow();
        // Activation is answered by the window system some time later. Keys sent before that might
        // not reach a widget with focus.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }));
        const QString id = QString::number(window->winId());
        // All keys go out in one xdotool call, which keeps their order. They are sent to the main
        // window by its id, and Qt passes them on to the widget that has the focus.
        const auto type = [&](const QStringList& keys) {
            ASSERT_TRUE(kyXdotool(QStringList{QStringLiteral("key"), QStringLiteral("--window"), id} + keys));
        };

        // Typed into "abc": ",." then Backspace gives "abc,"; Del at the start "bc,", which Ctrl+C
        // copies and Ctrl+V puts after itself.
        const QStringList keys = {QStringLiteral("comma"),     QStringLiteral("period"), QStringLiteral("BackSpace"),
                                  QStringLiteral("Home"),      QStringLiteral("Delete"), QStringLiteral("shift+End"),
                                  QStringLiteral("ctrl+c"),    QStringLiteral("End"),    QStringLiteral("ctrl+v")};
        // One kind of text field: open puts "abc" into it with the cursor at the end and returns
        // the widget that should have the focus, or null if it did not appear; text reads its
        // content. std::function is needed because the lambdas capture locals.
        struct Field
        {
            const char* what;
            std::function<QWidget*()> open;
            std::function<QString()> text;
        };
        // The edit field comes and goes with the slider's editing. QPointer turns null when the
        // field is deleted, so reading the text then gives an empty string instead of using a dead
        // object.
        QPointer<KySliderEdit> sliderEdit;
        const Field fields[] = {
            {"line edit",
             [&]() -> QWidget* {
                 line->setText(QStringLiteral("abc"));
                 line->setFocus();
                 return line;
             },
             [&]() { return line->text(); }},
            {"text edit",
             [&]() -> QWidget* {
                 text->setPlainText(QStringLiteral("abc"));
                 // setPlainText() leaves the cursor at the start, whereas setText() of a line edit
                 // puts it at the end. The key sequence begins by typing after "abc", so the
                 // cursor is moved.
                 text->moveCursor(QTextCursor::End);
                 text->setFocus();
                 return text;
             },
             [&]() { return text->toPlainText(); }},
            {"styled slider's text field",
             [&]() -> QWidget* {
                 // A real click on the slider's text opens its field.
                 const QPoint at = slider->mapToGlobal(slider->getTextRect().center());
                 // mousemove takes screen coordinates, hence the mapping above. If the click fails
                 // or no field opens within five seconds, null is returned and the ASSERT in the
                 // loop stops the test.
                 if (!kyXdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")}) ||
                     !KyAppTest::waitFor([&]() { return slider->findChild<KySliderEdit*>() != nullptr; }, 5000))
                     return nullptr;
                 sliderEdit = slider->findChild<KySliderEdit*>();
                 sliderEdit->setText(QStringLiteral("abc"));
                 return sliderEdit;
             },
             [&]() { return sliderEdit ? sliderEdit->text() : QString(); }},
        };
        for (const Field& field : fields) {
            SCOPED_TRACE(field.what);
            // Emptied for every field, so that "bc," found afterwards was put there by this
            // field's own Ctrl+C and not by the one before.
            QApplication::clipboard()->clear();
            QWidget* widget = field.open();
            ASSERT_NE(widget, nullptr);
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return widget->hasFocus(); }));
            type(keys);
            // The keys are handled in order and the paste is the last, so once its result shows,
            // the earlier keys are done too and the clipboard and the list can be read without
            // waiting.
            EXPECT_TRUE(KyAppTest::waitFor([&]() { return field.text() == QStringLiteral("bc,bc,"); }, 5000))
                << field.text().toStdString();
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bc,"));
            // Comma, period, Delete, Ctrl+C and Ctrl+V each belong to a command, as the second
            // half of this test shows. While a text field has the focus not one of them may run.
            EXPECT_EQ(ran, QStringList());
        }
        EXPECT_EQ(kyScene->findNode(QStringLiteral("kept")), node);
        // Still 7, so the copied 2.5 was not pasted onto the node while the keys were typed in the
        // fields.
        EXPECT_FLOAT_EQ(float(node->getXPosControl()->getValue()), 7.0f);
        EXPECT_FALSE(kyUndoStack->canUndo());
        // Escape gives the slider's field back without a change.
        type({QStringLiteral("Escape")});
        // The field has to be gone before the focus moves to the panel, or it could still take the
        // keys meant for the commands.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return slider->findChild<KySliderEdit*>() == nullptr; }, 5000));

        // Outside a text field the same keys run their commands, and Backspace none: Ctrl+V pastes
        // the copied settings as one step, which Ctrl+Z takes back and Ctrl+Y brings again; Del
        // removes the selection as one step.
        panel->setFocus();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return panel->hasFocus(); }));
        ran.clear();
        type({QStringLiteral("comma"), QStringLiteral("period"), QStringLiteral("BackSpace"), QStringLiteral("ctrl+v")});
        // Four keys are typed and three commands expected. Backspace is typed before Ctrl+V, so a
        // command set off by it would stand in the third place and break the comparison below.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return ran.size() >= 3; }, 5000)) << ran.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(ran, QStringList({QStringLiteral("KyPreviousToolAction"), QStringLiteral("KyNextToolAction"),
                                    QStringLiteral("KyPasteAction")}));
        EXPECT_FLOAT_EQ(float(node->getXPosControl()->getValue()), 2.5f);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Paste Settings"));

        // Undo is typed alone and waited for, because its value of 7 has to be read before redo
        // changes it to 2.5 again.
        ran.clear();
        type({QStringLiteral("ctrl+z")});
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return !ran.isEmpty(); }, 5000));
        EXPECT_FLOAT_EQ(float(node->getXPosControl()->getValue()), 7.0f);
        type({QStringLiteral("ctrl+y"), QStringLiteral("ctrl+c"), QStringLiteral("Delete")});
        // The list was not cleared after the undo, so the wait is for four names: the undo from
        // before and the three commands typed here.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return ran.size() >= 4; }, 5000)) << ran.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(ran, QStringList({QStringLiteral("KyUndoAction"), QStringLiteral("KyRedoAction"),
                                    QStringLiteral("KyCopyAction"), QStringLiteral("KyDeleteAction")}));
        EXPECT_EQ(kyScene->findNode(QStringLiteral("kept")), nullptr);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete"));
        // The two steps are the paste, which redo brought back, and the delete. The copy between
        // them records none.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 2);
        // The panel is a child of the main window. Deleting it here takes its fields along before
        // the locals that the body used with them go out of scope.
        delete panel;
    });
}

TEST(KyEditActions, ParameterScriptsRunFromTheScriptsFolderAndAMissingOneDoesNothing)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const QString scripts = kyApp->getScriptsPath();
        // Each script names a node after the action that ran it.
        const struct
        {
            const char* className;
            const char* file;
        } cases[] = {
            {"KyLimitsOnAction", "/limitsOn.ksb"},
            {"KyLimitsOffAction", "/limitsOff.ksb"},
            {"KySymmetryAction", "/symmetrize.ksb"},
            {"KyMoveToFloorAction", "/moveToFloor.ksb"},
            {"KyPointAtAction", "/pointAt.ksb"},
        };
        for (const auto& c : cases) {
            KyAction* action = mgr->findAction(QLatin1String(c.className));
            ASSERT_NE(action, nullptr) << c.className;
            const QString path = scripts + QLatin1String(c.file);
            // Removes any script already in the folder, so that the first trigger in each round
            // really meets a missing file.
            QFile::remove(path);
            kyScene->clear();
            const int nodes = kyScene->getNumNodes();
            kyUndoStack->clearAll();
            // Requests, steps and nodes are all brought to a known state just before the trigger,
            // so what is found afterwards comes from the command.
            KyMessageService::clearRequests();
            {
                // Neither the log nor a message box hears of the missing file.
                KyMessageCatcher heard;
                action->trigger();
                EXPECT_TRUE(heard.isEmpty()) << c.className << ": " << heard.all().join(QLatin1Char('|')).toStdString();
            }
            EXPECT_TRUE(KyMessageService::requests().isEmpty()) << c.className;
            EXPECT_EQ(kyScene->getNumNodes(), nodes) << c.className;
            EXPECT_EQ(kyUndoStack->getNumItems(), 0) << c.className;

            // The place mark is replaced by the class name of the row. For the first row the
            // script adds a node called KyLimitsOnAction, so a command that ran another row's
            // script would not produce the name looked for.
            KyScript script;
            script.setCode(QStringLiteral("var n = new KyNode(); n.objectName = \"%1\"; Scene.addNode(n);\n")
                               .arg(QLatin1String(c.className)));
            ASSERT_EQ(script.saveToFile(path), 0u) << c.className;
            // The action is the same one that found nothing a moment ago. It must look for its
            // file at each trigger, not once at the start.
            action->trigger();
            EXPECT_NE(kyScene->findNode(QLatin1String(c.className)), nullptr) << c.className;
            // Taken away again so that no script written here is left in the folder for another
            // test.
            QFile::remove(path);
        }
    });
}

TEST(KyEditActions, TheInstalledLimitsScriptsClampTheRotationsOfTheSelectedFiguresAndNodes)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        // Here the scripts that come with the build are tested, so they are copied to the folder
        // from which the commands run them.
        for (const char* file : {"/limitsOn.ksb", "/limitsOff.ksb"})
            ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/scripts") + QLatin1String(file),
                                             kyApp->getScriptsPath() + QLatin1String(file)))
                << file;
        kyScene->clear();
        KySkeleton* figure = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Figure"));
        KyNode* hip = kyAddNode(new KyBone, "Hip");
        KyNode* thigh = kyAddNode(new KyBone, "Thigh");
        figure->addNodeChild(hip);
        hip->addNodeChild(thigh);
        KyNode* prop = kyAddNode(new KyNode, "Prop");
        KyNode* other = kyAddNode(new KyNode, "Other");
        // Gives the number of clamped rotation axes, from 0 to 3. A value of 1 or 2 would show
        // that a script reached only some of them.
        const auto clamped = [](KyNode* node) {
            int count = 0;
            for (KyFloatProperty* p : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
                count += p->isClamped();
            return count;
        };
        const auto setAll = [&](bool onOff) {
            // The cast gives the list a single element type: figure is a KySkeleton*, and with the
            // KyNode* values beside it the type could not be deduced.
            for (KyNode* node : {static_cast<KyNode*>(figure), hip, thigh, prop, other})
                for (KyFloatProperty* p : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
                    p->setIsClamped(onOff);
        };

        // A selected bone reaches every bone of its figure.
        setAll(false);
        thigh->select(true);
        prop->select(true);
        // setAll() and the selection come before this, so the step counted below holds only what
        // the script did.
        kyUndoStack->clearAll();
        mgr->findAction(QStringLiteral("KyLimitsOnAction"))->trigger();
        EXPECT_EQ(clamped(hip), 3);
        EXPECT_EQ(clamped(thigh), 3);
        EXPECT_EQ(clamped(prop), 3);
        // Prop is selected and Other is not. They are the same kind of node, so the difference
        // comes from the selection alone.
        EXPECT_EQ(clamped(other), 0);
        // Hip, Thigh and Prop have three axes each, so at least nine properties change, and all of
        // them must go back with a single undo.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Limits On (Rotation)"));

        // For switching off, everything starts clamped, so a node the script must not touch shows
        // 3. This time the skeleton itself is selected and not one of its bones.
        setAll(true);
        kyScene->selectAllNodes(false);
        figure->select(true);
        mgr->findAction(QStringLiteral("KyLimitsOffAction"))->trigger();
        EXPECT_EQ(clamped(hip), 0);
        EXPECT_EQ(clamped(thigh), 0);
        EXPECT_EQ(clamped(prop), 3);
        EXPECT_EQ(clamped(other), 3);
    });
}

TEST(KyEditActions, TheLimitsScriptsReachOnlyTheBonesOfTheSelectedFigure)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::buildHome() + QStringLiteral("/scripts/limitsOn.ksb"),
                                         kyApp->getScriptsPath() + QStringLiteral("/limitsOn.ksb")));
        kyScene->clear();
        // A figure with a prop in its hand, and a second figure (a coat) fitted to its hip.
        KySkeleton* figure = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Figure"));
        KyNode* hip = kyAddNode(new KyBone, "Hip");
        KyNode* hand = kyAddNode(new KyBone, "Hand");
        figure->addNodeChild(hip);
        // The finished tree is Figure over Hip, and Hip over both Hand with its Cane and Coat with
        // its Sleeve.
        hip->addNodeChild(hand);
        KyNode* cane = kyAddNode(new KyNode, "Cane");
        hand->addNodeChild(cane);
        KySkeleton* coat = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Coat"));
        KyNode* sleeve = kyAddNode(new KyBone, "Sleeve");
        coat->addNodeChild(sleeve);
        hip->addNodeChild(coat);
        // This order is also the order of the names in the joined result, so the expected texts
        // say "Hip,Hand" and not the reverse.
        const QList<KyNode*> all{figure, hip, hand, cane, coat, sleeve};
        const auto clamped = [&]() {
            QStringList names;
            for (KyNode* node : all) {
                // A node is named only if all three axes are clamped; one reached in part is left
                // out and the comparison fails.
                if (node->getXRotControl()->isClamped() && node->getYRotControl()->isClamped() &&
                    node->getZRotControl()->isClamped())
                    names << node->getName();
            }
            return names.join(QLatin1Char(','));
        };
        // A bone or its skeleton reaches the same bones, Hip and Hand, but neither the skeleton's
        // own rotations, nor the cane held in the hand, nor the sleeve of the fitted coat. The
        // coat reaches its own bone and not the hip it hangs on, and a plain node reaches only
        // itself.
        const struct
        {
            KyNode* selected;
            const char* clamped;
        } cases[] = {
            {cane, "Cane"},
            {hand, "Hip,Hand"},
            {figure, "Hip,Hand"},
            {coat, "Sleeve"},
        };
        KyAction* on = mgr->findAction(QStringLiteral("KyLimitsOnAction"));
        for (const auto& c : cases) {
            // Without this reset the nodes clamped in one row would still be named in the next:
            // Cane from the first would turn up beside "Hip,Hand".
            for (KyNode* node : all)
                for (KyFloatProperty* p : {node->getXRotControl(), node->getYRotControl(), node->getZRotControl()})
                    p->setIsClamped(false);
            kyScene->selectAllNodes(false);
            c.selected->select(true);
            on->trigger();
            EXPECT_EQ(clamped(), QLatin1String(c.clamped)) << c.selected->getName().toStdString();
        }
    });
}

TEST(KyEditActions, LockCommandsLockTheirScopeOfTheSelectedNodesInOneUndoStep)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        kyScene->clear();
        // A prop with an object, a shape of its own property, a morph and a node property grouped
        // under the morphs; a skeleton with a bone beside it.
        KyNode* prop = kyAddNode(new KyNode, "Prop");
        auto* object = new KyObject;
        auto* shape = new KyPolyShape;
        // Lies below the object and its shape, so only a command that goes down through the child
        // elements can lock it.
        shape->addProperty(new KyFloatProperty(QStringLiteral("Bulge"), true, true, 0.0f));
        object->addShape(shape);
        auto* morph = new KyMorph;
        object->addModifier(morph);
        prop->setObject(object);
        auto* grouped = new KyFloatProperty(QStringLiteral("Grin"), true, true, 0.0f);
        // A group below "/Morphs" counts as a morph property although it sits on the node itself.
        // The path "/morphs" further down differs in case and must not count.
        grouped->setPath(QStringLiteral("/Morphs/Face"));
        prop->addProperty(grouped);
        auto* lower = new KyFloatProperty(QStringLiteral("Frown"), true, true, 0.0f);
        lower->setPath(QStringLiteral("/morphs"));
        prop->addProperty(lower);
        KySkeleton* figure = static_cast<KySkeleton*>(kyAddNode(new KySkeleton, "Figure"));
        KyNode* bone = kyAddNode(new KyBone, "Bone");
        figure->addNodeChild(bone);

        // Collected only after object, shape, morph and added properties are in place, because the
        // list does not grow later. It covers the prop with everything below it, but not the
        // figure's own properties.
        QList<KyProperty*> all;
        kyAllProperties(prop, all);
        QList<KyProperty*> morphs{grouped};
        for (QListIterator<KyProperty*> it = morph->propertyListIterator(); it.hasNext();)
            morphs << it.next();
        // One entry is the grouped property. More than one means that the morph brings properties
        // of its own, without which the morph checks would cover only the path.
        ASSERT_GT(morphs.size(), 1);
        // Three positions, three rotations and four scales, one overall and one for each axis: the
        // ten that are counted below.
        QList<KyProperty*> transforms;
        for (KyProperty* p : {prop->getXPosControl(), prop->getYPosControl(), prop->getZPosControl(),
                              prop->getXRotControl(), prop->getYRotControl(), prop->getZRotControl(),
                              prop->getScaleControl(), prop->getXScaleControl(), prop->getYScaleControl(),
                              prop->getZScaleControl()})
            transforms << p;
        QList<KyProperty*> boneProperties;
        kyAllProperties(bone, boneProperties);

        prop->select(true);
        // Selecting the skeleton but not its bone lets the node commands show that they do not go
        // from a selected skeleton to its bones.
        figure->select(true);
        // A command that locks or unlocks anything is one step under its text, which undo takes
        // back and redo brings again; one that changes nothing leaves none.
        const auto run = [&](const char* className) {
            KyAction* action = mgr->findAction(QLatin1String(className));
            ASSERT_NE(action, nullptr) << className;
            kyUndoStack->clearAll();
            // Both lists are counted, so a lock that wrongly reached the bone would change the sum
            // too. For the first command it goes from 1, the control locked by hand, to 10; undo
            // must give 1 again and redo 10.
            const int before = kyLocked(all) + kyLocked(boneProperties);
            action->trigger();
            const int after = kyLocked(all) + kyLocked(boneProperties);
            if (after == before) {
                EXPECT_EQ(kyUndoStack->getNumItems(), 0) << className;
                return;
            }
            ASSERT_EQ(kyUndoStack->getNumItems(), 1) << className;
            EXPECT_EQ(kyUndoStack->getUndoCaption(), action->text()) << className;
            ASSERT_TRUE(kyUndoStack->undo());
            EXPECT_EQ(kyLocked(all) + kyLocked(boneProperties), before) << className;
            // Redo is done last and the stack left as it is, so the effect of the command is in
            // force for the checks after run().
            ASSERT_TRUE(kyUndoStack->redo());
            EXPECT_EQ(kyLocked(all) + kyLocked(boneProperties), after) << className;
        };

        // An already locked control stays locked.
        prop->getXPosControl()->lock(true);
        run("KyLockTransformsAction");
        EXPECT_EQ(kyLocked(transforms), 10);
        // Ten in the list of all properties as well as in the list of transforms means that
        // nothing besides the transforms was locked.
        EXPECT_EQ(kyLocked(all), 10);
        EXPECT_EQ(kyLocked(morphs), 0);
        // A locked control refuses a new value; a morph value still takes one.
        prop->getYPosControl()->setValue(4.0f);
        EXPECT_FLOAT_EQ(float(prop->getYPosControl()->getValue()), 0.0f);
        grouped->setValue(0.5f);
        EXPECT_FLOAT_EQ(float(grouped->getValue()), 0.5f);
        grouped->setValue(0.0f);
        run("KyUnlockTransformsAction");
        // Unlocking does not remember who locked a control: the one locked by hand before the
        // first command is open now as well.
        EXPECT_EQ(kyLocked(all), 0);

        run("KyLockMorphsAction");
        EXPECT_EQ(kyLocked(morphs), morphs.size());
        EXPECT_EQ(kyLocked(all), morphs.size()) << "a path in lower case is no morph group";
        EXPECT_FALSE(lower->isLocked());
        run("KyUnlockMorphsAction");
        EXPECT_EQ(kyLocked(all), 0);

        run("KyLockNodeAction");
        EXPECT_EQ(kyLocked(all), all.size());
        EXPECT_TRUE(shape->findProperty(QStringLiteral("Bulge"))->isLocked());
        EXPECT_EQ(kyLocked(boneProperties), 0) << "a selected skeleton does not reach its bones";
        run("KyUnlockNodeAction");
        EXPECT_EQ(kyLocked(all), 0);

        // Nothing selected, nothing changes.
        kyScene->selectAllNodes(false);
        // The counts stay equal, so run() takes its early return, where it also checks that no
        // step was recorded.
        run("KyLockNodeAction");
        EXPECT_EQ(kyLocked(all), 0);
    });
}

namespace {

// The nodes the scene list shows a row for.
QList<const KyNode*> kyHierarchyRows(KyMainWindow* window)
{
    // Stays empty if the pane has not been made, so callers first show the pane and then wait for
    // the expected row.
    QList<const KyNode*> nodes;
    auto* pane = qobject_cast<KyHierarchyPane*>(window->getPaneMgr()->findPane("KyHierarchyPane"));
    if (!pane)
        return nodes;
    for (QTreeWidgetItemIterator it(pane->getView()); *it; ++it) {
        // The view may hold items that are not node rows. The type is checked first because the
        // static_cast is right only for KyHierarchyItem.
        if ((*it)->type() == KyHierarchyItem::RowType)
            nodes << static_cast<KyHierarchyItem*>(*it)->getNode();
    }
    return nodes;
}

// The centre of the widget on the screen.
QPoint kyCentre(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

TEST(KyEditActions, EveryEditACommandMakesIsOneStepThatCtrlZTakesBack)
{
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        kyScene->clear();
        KyNode* ball = kyAddNode(new KyNode, "Ball");
        // The three starting values 0, 2 and false are the defaults that the undo of Memorize must
        // bring back further down.
        auto* bulge = new KyFloatProperty(QStringLiteral("bulge"), true, true, 0.0f);
        bulge->setLabel(QStringLiteral("Bulge"));
        ball->addProperty(bulge);
        auto* count = new KyIntProperty(QStringLiteral("count"), true, true, 2);
        ball->addProperty(count);
        auto* shiny = new KyBoolProperty(QStringLiteral("shiny"), true, true, false);
        ball->addProperty(shiny);
        KyNode* cap = kyAddNode(new KyNode, "Cap");
        kyUndoStack->clearAll();

        window->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }));
        const QString id = QString::number(window->winId());
        // The count is taken before the key goes out, and the wait ends when exactly one step is
        // gone. The main window must be active and at least one step present; with none it would
        // wait for -1 and fail after five seconds.
        const auto undoKey = [&]() {
            const int steps = kyUndoStack->getNumUndoItems();
            ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), id, QStringLiteral("ctrl+z")}));
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == steps - 1; }, 5000));
        };

        // The property dialog, opened by a double click on the editor, renames, hides and locks in
        // one "Property Edit" step, with real clicks and keys in the dialog.
        auto* list = new KyPropertyListView(window);
        ASSERT_TRUE(list->addProperty(bulge));
        list->setGeometry(40, 80, 300, 200);
        list->show();
        list->raise();
        auto* editor = list->findChild<KyFloatPropertyWgt*>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return editor->isVisible(); }, 5000));
        // Looks row by row for a point of the editor that no child widget covers, so that the
        // double click reaches the editor itself. Both loops stop as soon as x is no longer -1; if
        // it still is at the end, the ASSERT below fails.
        QPoint spot(-1, -1);
        for (int y = 0; y < editor->height() && spot.x() < 0; ++y)
            for (int x = 0; x < editor->width() && spot.x() < 0; ++x)
                if (!editor->childAt(x, y))
                    spot = QPoint(x, y);
        ASSERT_GE(spot.x(), 0);
        bool edited = false;
        // Interactive mode is wanted only until the dialog is up. The handler below switches it
        // off, and it is switched off again after the wait in case the handler never ran.
        KyMessageService::setInteractive(true);
        // Set up before the double click, because the dialog is modal and the work in it has to be
        // done while it is open.
        KyAppTest::whenModal([&](QWidget* modal) {
            KyMessageService::setInteractive(false);
            auto* dlg = qobject_cast<KyPropertyDlg*>(modal);
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("PropName"));
            auto* hidden = modal->findChild<KyBoolButton*>(QStringLiteral("PropHidden"));
            auto* locked = modal->findChild<KyBoolButton*>(QStringLiteral("PropLocked"));
            auto* accept = modal->findChild<QPushButton*>(QStringLiteral("AcceptDialog"));
            // If something is missing, the dialog is rejected so that it does not stay open and
            // hold up the test. The flag edited stays false and makes the ASSERT after the wait
            // fail.
            if (!dlg || !name || !hidden || !locked || !accept) {
                if (auto* shown = qobject_cast<QDialog*>(modal))
                    shown->reject();
                return;
            }
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return accept->isVisible(); }, 5000));
            // The keys below are sent without a window id and go to whatever has the focus, so the
            // dialog gets it first and --sync waits until it has.
            kyXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(modal->winId())});
            kyClickAt(kyCentre(name));
            // Selects the old label, so that the typed text replaces Bulge instead of being added
            // to it.
            kyXdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
            kyXdotool({QStringLiteral("type"), QStringLiteral("Girth")});
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return name->text() == QStringLiteral("Girth"); }, 5000))
                << name->text().toStdString();
            kyClickAt(kyCentre(hidden));
            // Each button is seen to be on before the next click, so Accept cannot come before
            // both changes are made.
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return hidden->getState() == KyBoolButton::BStOn; }, 5000));
            kyClickAt(kyCentre(locked));
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return locked->getState() == KyBoolButton::BStOn; }, 5000));
            // Set just before the last click, it tells the test that every step in the dialog was
            // reached.
            edited = true;
            kyClickAt(kyCentre(accept));
        });
        kyMoveTo(editor->mapToGlobal(spot));
        // Two clicks 80 milliseconds apart, close enough together to count as one double click.
        ASSERT_TRUE(kyXdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                               QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
        // The step appears only when the dialog has been worked through and accepted, so the wait
        // is longer than the others.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyUndoStack->getNumUndoItems() == 1; }, 20000));
        KyMessageService::setInteractive(false);
        ASSERT_TRUE(edited);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Property Edit"));
        EXPECT_EQ(bulge->getLabel(), QStringLiteral("Girth"));
        EXPECT_TRUE(bulge->isHidden());
        EXPECT_TRUE(bulge->isLocked());
        // The dialog had the focus, and undoKey() needs the main window active again.
        window->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }));
        undoKey();
        EXPECT_EQ(bulge->getLabel(), QStringLiteral("Bulge"));
        EXPECT_FALSE(bulge->isHidden());
        EXPECT_FALSE(bulge->isLocked());
        EXPECT_FALSE(kyUndoStack->canUndo());
        delete list;

        // Memorize takes the values as defaults for every kind of number, and its one step gives
        // every default back.
        bulge->setValue(0.75f);
        count->setValue(5);
        shiny->setBoolValue(true);
        kyScene->selectAllNodes(false);
        ball->select(true);
        mgr->findAction(QStringLiteral("KyMemorizeSelectedItemsAction"))->trigger();
        ASSERT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Memorize Selected Items"));
        EXPECT_FLOAT_EQ(float(bulge->getDefaultValue()), 0.75f);
        EXPECT_EQ(count->getDefaultValue(), 5);
        EXPECT_TRUE(shiny->getDefaultBoolValue());
        undoKey();
        EXPECT_FLOAT_EQ(float(bulge->getDefaultValue()), 0.0f);
        EXPECT_EQ(count->getDefaultValue(), 2);
        EXPECT_FALSE(shiny->getDefaultBoolValue());
        EXPECT_FALSE(kyUndoStack->canUndo());

        // A node deleted, a scene that fails to open, and Ctrl+Z: the node has its row again.
        window->getPaneMgr()->showPane(QStringLiteral("KyHierarchyPane"));
        // The row must be seen once before the delete. Otherwise its absence afterwards would
        // prove nothing.
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyHierarchyRows(window).contains(cap); }, 5000));
        kyScene->selectAllNodes(false);
        cap->select(true);
        ASSERT_TRUE(kyXdotool({QStringLiteral("key"), QStringLiteral("--window"), id, QStringLiteral("Delete")}));
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return kyScene->findNodeIndex(cap) < 0; }, 5000));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !kyHierarchyRows(window).contains(cap); }, 5000));
        const QString damaged = KyAppTest::home() + QStringLiteral("/content/cut.kav");
        // The scene is saved without Cap and the file cut to half its length, so it begins as a
        // proper scene and then breaks off.
        ASSERT_EQ(kyScene->saveScene(damaged), 0u);
        const QByteArray whole = KyTestHome::readFile(damaged);
        ASSERT_TRUE(KyTestHome::writeFile(damaged, whole.left(whole.size() / 2)));
        EXPECT_FALSE(kyApp->getContentMgr()->openFile(damaged, false));
        // The earlier steps have been taken back, so this one is the delete, and the failed
        // opening must not have cleared it.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        window->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }));
        undoKey();
        // First the node must be in the scene again, then its row in the list. The order tells a
        // failed undo from a list that did not follow it.
        ASSERT_GE(kyScene->findNodeIndex(cap), 0);
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return kyHierarchyRows(window).contains(cap); }, 5000))
            << "no row for the node brought back";
        // The row of a node that was never deleted must be there as well, so the failed opening
        // may not leave the list with Cap alone.
        EXPECT_TRUE(kyHierarchyRows(window).contains(ball));
    });
}
