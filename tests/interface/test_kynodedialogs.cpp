// The node dialogs in a core with an interface, run modally as their callers run them: the node
// chooser's tree, the change-parent dialog with the hierarchy pane's parent-in-place switch, and
// the fit-to dialog's menu of figures.
#include "kyapptestcore.h"
#include "kywithoutclasses.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "base/kyvec3.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "interface/kychangeparentdlg.h"
#include "interface/kyfittodlg.h"
#include "interface/kyhierarchypane.h"
#include "interface/kymainwindow.h"
#include "interface/kynodedlg.h"
#include "interface/kynodemenu.h"
#include "interface/kypanemgr.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Two figures, Fig (Hip with Hand and Leg, a prop on the hand) and Other (Root), then a lamp and
// a box at the top, the box at (10, 0, 0) and the prop at (1, 2, 3) below the hand.
struct KyNodeDlgScene
{
    KySkeleton* fig = new KySkeleton;
    KyBone* hip = new KyBone;
    KyBone* hand = new KyBone;
    KyBone* leg = new KyBone;
    KyNode* prop = new KyNode;
    KySkeleton* other = new KySkeleton;
    KyBone* root = new KyBone;
    KyPointLight* lamp = new KyPointLight;
    KyNode* box = new KyNode;

    KyNodeDlgScene()
    {
        const std::pair<KyNode*, const char*> named[] = {{fig, "Fig"},     {hip, "Hip"},   {hand, "Hand"},
                                                         {leg, "Leg"},     {prop, "Prop"}, {other, "Other"},
                                                         {root, "Root"},   {lamp, "Lamp"}, {box, "Box"}};
        for (const auto& [node, name] : named) {
            node->setObjectName(QLatin1String(name));
            node->setLabel(QLatin1String(name));
        }
        for (KyBone* bone : {hip, hand, leg})
            bone->setParent(fig);
        root->setParent(other);
        fig->addNodeChild(hip);
        hip->addNodeChild(hand);
        hip->addNodeChild(leg);
        hand->addNodeChild(prop);
        other->addNodeChild(root);
        for (const auto& [node, name] : named)
            kyScene->addNode(node);
        hand->setLocalPos(KyVec3(0, 5, 0));
        prop->setLocalPos(KyVec3(1, 2, 3));
        box->setLocalPos(KyVec3(10, 0, 0));
        kyUndoStack->clearAll();
    }
};

// The body runs in a core whose interface lacks the panes of the classes left out.
void kyRunNodeDialogs(const std::function<void(KyMainWindow*, KyNodeDlgScene&)>& body,
                      const QStringList& leftOut = {})
{
    bool ran = false;
    KyAppTestCore core({}, true, false);
    std::optional<KyWithoutClasses> without;
    if (!leftOut.isEmpty()) {
        ASSERT_TRUE(core.init());
        without.emplace(KyPaneMgr::getClasses(), leftOut);
        // Every core's init adds its classes again, so a class may stand in the list more than once.
        QStringList taken = without->taken();
        taken.removeDuplicates();
        ASSERT_EQ(taken.size(), leftOut.size());
    }
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        // A cleared scene gets a camera of its own: it goes too.
        kyScene->clear();
        while (kyScene->getNumNodes() > 0)
            kyScene->removeNode(kyScene->getNode(0));
        kyUndoStack->clearAll();
        ASSERT_EQ(kyScene->getNumNodes(), 0);
        {
            // An empty scene offers no row and no node.
            KyNodeDlg empty(nullptr, nullptr, "KyNode", true);
            EXPECT_EQ(empty.findChild<QTreeWidget*>(QStringLiteral("NodeList"))->topLevelItemCount(), 0);
            EXPECT_EQ(empty.getNode(), nullptr);
        }
        KyNodeDlgScene scene;
        body(core->getInterface(), scene);
    }));
    EXPECT_TRUE(ran);
}

// A row as text: its label, "+" when it is open, "@" when it is selected, its child rows in
// brackets.
QString kyDlgShape(const QTreeWidgetItem* row)
{
    QString text = row->text(0);
    if (row->isExpanded())
        text += QLatin1Char('+');
    if (row->isSelected())
        text += QLatin1Char('@');
    QStringList children;
    for (int i = 0; i < row->childCount(); ++i)
        children << kyDlgShape(row->child(i));
    if (!children.isEmpty())
        text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
    return text;
}

QString kyDlgTree(const QTreeWidget* tree)
{
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << kyDlgShape(tree->topLevelItem(i));
    return tops.join(QLatin1Char(' '));
}

QTreeWidgetItem* kyDlgRow(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> rows = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return rows.size() == 1 ? rows.first() : nullptr;
}

// Runs the dialog with exec() as its caller does; while it is up, the user's part, then a click
// on the button of that text.
template<typename Dialog>
int kyDlgExec(Dialog& dialog, const std::function<void(Dialog&)>& user, const QString& button)
{
    KyAppTest::whenModal([&](QWidget* modal) {
        EXPECT_EQ(modal, &dialog);
        user(dialog);
        QAbstractButton* end = KyAppTest::findButton(&dialog, button);
        ASSERT_NE(end, nullptr) << button.toStdString();
        end->click();
    });
    return dialog.exec();
}

KyHierarchyPane* kyDlgHierarchy(KyMainWindow* window)
{
    return qobject_cast<KyHierarchyPane*>(window->getPaneMgr()->findPane(QStringLiteral("KyHierarchyPane")));
}

void kyDlgExpectNear(const KyVec3& a, const KyVec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

} // namespace

TEST(KyNodeDlg, FiguresOnlyGiveOneClosedBranchPerRootFigureWithTheNodeSelectedInside)
{
    kyRunNodeDialogs([](KyMainWindow* window, KyNodeDlgScene& s) {
        KyNodeDlg dialog(window, s.hand, "KySkeleton", false);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("KyNodeDlg"));
        EXPECT_TRUE(dialog.windowTitle().isEmpty());
        EXPECT_GE(dialog.width(), 300);
        EXPECT_GE(dialog.height(), 400);
        auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("NodeList"));
        ASSERT_NE(tree, nullptr);
        const QString closed = QStringLiteral("Fig[Hip[Hand@[Prop],Leg]] Other[Root]");
        EXPECT_EQ(kyDlgTree(tree), closed);
        KyNode* chosen = nullptr;
        const int result = kyDlgExec<KyNodeDlg>(
            dialog,
            [&](KyNodeDlg& shown) {
                EXPECT_EQ(kyDlgTree(tree), closed) << "shown";
                chosen = shown.getNode();
                tree->setCurrentItem(kyDlgRow(tree, QStringLiteral("Leg")));
            },
            QStringLiteral("Accept"));
        EXPECT_EQ(result, int(QDialog::Accepted));
        EXPECT_EQ(chosen, s.hand);
        EXPECT_EQ(dialog.getNode(), s.leg);

        // A node without a row selects the first row.
        KyNodeDlg lamp(window, s.lamp, "KySkeleton", true);
        EXPECT_EQ(lamp.getNode(), s.fig);
    });
}

TEST(KyNodeDlg, EveryOtherClassNameListsEveryRootNode)
{
    kyRunNodeDialogs([](KyMainWindow* window, KyNodeDlgScene& s) {
        const QString all =
            QStringLiteral("Box+@ Fig+[Hip+[Hand+[Prop+],Leg+]] Lamp+ Other+[Root+]");
        for (const char* className : {"KyNode", "KyCamera", "KyBone", ""}) {
            KyNodeDlg dialog(window, nullptr, className, true);
            EXPECT_EQ(kyDlgTree(dialog.findChild<QTreeWidget*>(QStringLiteral("NodeList"))), all) << className;
            EXPECT_EQ(dialog.getNode(), s.box) << className;
        }
    });
}

TEST(KyChangeParentDlg, OffersEveryNodeOutsideTheSubtreeInSceneOrderWithNoneLast)
{
    kyRunNodeDialogs([](KyMainWindow* window, KyNodeDlgScene& s) {
        const struct
        {
            KyNode* node;
            const char* prompt;
            const char* tree;
        } cases[] = {
            {s.prop, "Select a new parent for 'Prop':",
             "Fig+[Hip+[Hand+@,Leg+]] Other+[Root+] Lamp+ Box+ None"},
            {s.hip, "Select a new parent for 'Hip':", "Fig+@ Other+[Root+] Lamp+ Box+ None"},
            {s.box, "Select a new parent for 'Box':",
             "Fig+[Hip+[Hand+[Prop+],Leg+]] Other+[Root+] Lamp+ None@"},
            {nullptr, "", "Fig+[Hip+[Hand+[Prop+],Leg+]] Other+[Root+] Lamp+ Box+ None@"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.prompt);
            KyChangeParentDlg dialog(window, c.node);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Parent"));
            EXPECT_EQ(dialog.objectName(), QStringLiteral("ChangeParent"));
            EXPECT_GE(dialog.width(), 300);
            EXPECT_GE(dialog.height(), 400);
            auto* label = dialog.findChild<QLabel*>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), QLatin1String(c.prompt));
            auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("NewParentList"));
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Nodes"));
            EXPECT_EQ(kyDlgTree(tree), QLatin1String(c.tree));
            // The tree always keeps a selection.
            tree->clearSelection();
            EXPECT_EQ(tree->selectedItems().size(), 1);
        }
    });
}

TEST(KyChangeParentDlg, AChoiceReparentsInOneStepAndTheBoxIsTheHierarchysSwitch)
{
    kyRunNodeDialogs([](KyMainWindow* window, KyNodeDlgScene& s) {
        KyHierarchyPane* hierarchy = kyDlgHierarchy(window);
        ASSERT_NE(hierarchy, nullptr);
        const KyVec3 world = s.prop->getWSPos();
        const auto choose = [&](KyNode* node, const char* row, bool inPlace, const char* button) {
            KyChangeParentDlg dialog(window, node);
            return kyDlgExec<KyChangeParentDlg>(
                dialog,
                [&](KyChangeParentDlg& shown) {
                    auto* tree = shown.findChild<QTreeWidget*>(QStringLiteral("NewParentList"));
                    QTreeWidgetItem* item = kyDlgRow(tree, QLatin1String(row));
                    ASSERT_NE(item, nullptr) << row;
                    tree->setCurrentItem(item);
                    auto* box = shown.findChild<QCheckBox*>(QStringLiteral("ParentInPlace"));
                    ASSERT_NE(box, nullptr);
                    EXPECT_EQ(box->text(), QStringLiteral("Parent in place"));
                    if (box->isChecked() != inPlace)
                        box->click();
                },
                QLatin1String(button));
        };

        // The box starts from the switch.
        for (bool on : {false, true}) {
            hierarchy->setParentInPlace(on);
            KyChangeParentDlg dialog(window, s.prop);
            EXPECT_EQ(dialog.findChild<QCheckBox*>(QStringLiteral("ParentInPlace"))->isChecked(), on);
        }

        // None, in place: a root where it stood, one step.
        choose(s.prop, "None", true, "Accept");
        EXPECT_EQ(s.prop->getNodeParent(), nullptr);
        kyDlgExpectNear(s.prop->getWSPos(), world);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Change Parent"));
        kyUndoStack->undo();
        EXPECT_EQ(s.prop->getNodeParent(), s.hand);
        kyDlgExpectNear(s.prop->getWSPos(), world);

        // Onto the box, not in place: it keeps its local place under the new parent.
        choose(s.prop, "Box", false, "Accept");
        EXPECT_EQ(s.prop->getNodeParent(), s.box);
        kyDlgExpectNear(s.prop->getWSPos(), KyVec3(11, 2, 3));
        EXPECT_FALSE(hierarchy->parentInPlace());
        kyUndoStack->undo();
        EXPECT_EQ(s.prop->getNodeParent(), s.hand);
        kyUndoStack->clearAll();

        // The current parent records nothing; the switch still takes the box.
        hierarchy->setParentInPlace(true);
        choose(s.prop, "Hand", false, "Accept");
        EXPECT_EQ(s.prop->getNodeParent(), s.hand);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
        EXPECT_FALSE(hierarchy->parentInPlace());

        // Cancel changes neither the node nor the switch.
        EXPECT_EQ(choose(s.prop, "None", true, "Cancel"), int(QDialog::Rejected));
        EXPECT_EQ(s.prop->getNodeParent(), s.hand);
        EXPECT_FALSE(hierarchy->parentInPlace());
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);

        // Without a node only the switch changes.
        choose(nullptr, "Box", true, "Accept");
        EXPECT_TRUE(hierarchy->parentInPlace());
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
    });
}

// In an interface without a hierarchy pane the box starts checked every time, as there is no
// switch to start from or to keep the last choice, and a choice still re-parents in one step.
TEST(KyChangeParentDlg, WithoutAHierarchyPaneTheBoxStartsChecked)
{
    kyRunNodeDialogs([](KyMainWindow* window, KyNodeDlgScene& s) {
        ASSERT_EQ(kyDlgHierarchy(window), nullptr);
        const KyVec3 world = s.prop->getWSPos();
        const auto box = [](KyChangeParentDlg& dialog) {
            return dialog.findChild<QCheckBox*>(QStringLiteral("ParentInPlace"));
        };
        const struct
        {
            const char* row;
            bool uncheck;
            KyNode* parent;
            KyVec3 position;
        } cases[] = {
            // Left checked: a root where it stood.
            {"None", false, nullptr, world},
            // Unchecked by the user: it keeps its local place under the box.
            {"Box", true, s.box, KyVec3(11, 2, 3)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            KyChangeParentDlg dialog(window, s.prop);
            ASSERT_NE(box(dialog), nullptr);
            EXPECT_TRUE(box(dialog)->isChecked());
            kyDlgExec<KyChangeParentDlg>(
                dialog,
                [&](KyChangeParentDlg& shown) {
                    auto* tree = shown.findChild<QTreeWidget*>(QStringLiteral("NewParentList"));
                    tree->setCurrentItem(kyDlgRow(tree, QLatin1String(c.row)));
                    if (c.uncheck)
                        box(shown)->click();
                },
                QStringLiteral("Accept"));
            EXPECT_EQ(s.prop->getNodeParent(), c.parent);
            kyDlgExpectNear(s.prop->getWSPos(), c.position);
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Change Parent"));
            kyUndoStack->undo();
            EXPECT_EQ(s.prop->getNodeParent(), s.hand);
            kyUndoStack->clearAll();
        }
        // The unchecked box of the last dialog is not kept.
        KyChangeParentDlg again(window, s.prop);
        EXPECT_TRUE(box(again)->isChecked());
    }, {QStringLiteral("KyHierarchyPane")});
}

namespace {

// The fit-to menu's popup, "-" for its separator.
QStringList kyDlgOffers(KyFitToDlg& dialog)
{
    auto* menu = dialog.findChild<KyNodeMenu*>(QStringLiteral("FitTo"));
    QStringList lines;
    if (!menu)
        return lines;
    for (const QAction* action : menu->findChild<QMenu*>()->actions())
        lines << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return lines;
}

// Chooses the offered node of that number, or "None".
void kyDlgPick(KyFitToDlg& dialog, int which)
{
    auto* menu = dialog.findChild<KyNodeMenu*>(QStringLiteral("FitTo"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(menu, "selectItem", Q_ARG(int, which)));
}

} // namespace

TEST(KyFitToDlg, TheMenuOffersTheOtherFiguresAndStartsAtThePresentTarget)
{
    kyRunNodeDialogs([](KyMainWindow* window, KyNodeDlgScene& s) {
        {
            KyFitToDlg dialog(window, s.fig);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Fit To"));
            EXPECT_EQ(dialog.objectName(), QStringLiteral("FitTo"));
            EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("Fit 'Fig' onto:"));
            EXPECT_EQ(kyDlgOffers(dialog), QStringList({QStringLiteral("Other"), QStringLiteral("-"), QStringLiteral("None")}));
            // The user cannot resize it.
            EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
            EXPECT_EQ(dialog.findChild<KyNodeMenu*>()->getCurrent(), nullptr);
            kyDlgExec<KyFitToDlg>(dialog, [](KyFitToDlg& shown) { kyDlgPick(shown, 0); }, QStringLiteral("Accept"));
        }
        EXPECT_EQ(s.fig->getFollowTarget(), s.other);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Fit To"));

        // Accepted without a choice the fit stays, and nothing is recorded.
        {
            KyFitToDlg dialog(window, s.fig);
            EXPECT_EQ(dialog.findChild<KyNodeMenu*>()->getCurrent(), s.other);
            kyDlgExec<KyFitToDlg>(dialog, [](KyFitToDlg&) {}, QStringLiteral("Accept"));
        }
        EXPECT_EQ(s.fig->getFollowTarget(), s.other);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 1);

        // The followed figure cannot follow its follower in turn.
        {
            KyFitToDlg dialog(window, s.other);
            EXPECT_EQ(kyDlgOffers(dialog), QStringList({QStringLiteral("Fig"), QStringLiteral("-"), QStringLiteral("None")}));
            kyDlgExec<KyFitToDlg>(dialog, [](KyFitToDlg& shown) { kyDlgPick(shown, 0); }, QStringLiteral("Accept"));
        }
        EXPECT_EQ(s.other->getFollowTarget(), nullptr);
        EXPECT_EQ(s.fig->getFollowTarget(), s.other);

        // Cancel keeps the fit; "None" clears it in one step.
        {
            KyFitToDlg dialog(window, s.fig);
            kyDlgExec<KyFitToDlg>(dialog, [](KyFitToDlg& shown) { kyDlgPick(shown, KyNodeMenu::noneId); },
                               QStringLiteral("Cancel"));
        }
        EXPECT_EQ(s.fig->getFollowTarget(), s.other);
        const int steps = kyUndoStack->getNumUndoItems();
        {
            KyFitToDlg dialog(window, s.fig);
            kyDlgExec<KyFitToDlg>(dialog, [](KyFitToDlg& shown) { kyDlgPick(shown, KyNodeMenu::noneId); },
                               QStringLiteral("Accept"));
        }
        EXPECT_EQ(s.fig->getFollowTarget(), nullptr);
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps + 1);
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Fit To"));
        kyUndoStack->undo();
        EXPECT_EQ(s.fig->getFollowTarget(), s.other);

        // Without a figure nothing changes.
        {
            KyFitToDlg dialog(window, nullptr);
            EXPECT_TRUE(dialog.findChild<QLabel*>()->text().isEmpty());
            kyDlgExec<KyFitToDlg>(dialog, [](KyFitToDlg& shown) { kyDlgPick(shown, 0); }, QStringLiteral("Accept"));
        }
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), steps);

        // The only figure of a scene is offered only "None".
        kyScene->removeNode(s.other);
        KyFitToDlg alone(window, s.fig);
        EXPECT_EQ(kyDlgOffers(alone), QStringList{QStringLiteral("None")});
    });
}
