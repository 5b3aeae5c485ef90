// The node choosers: the node menu's popup, what a pick reports, the mixed state and nodes the
// scene takes out; the node button and the node dialog it opens; the list forms of the chooser
// interface.
#include "interface/kynodebtn.h"
#include "interface/kynodelistitem.h"
#include "interface/kynodelistview.h"
#include "interface/kynodemenu.h"
#include "base/kymessageservice.h"
#include "base/kyundostackhold.h"
#include "base/kyscriptownership.h"
#include "general/kyscriptengine.h"
#include "elements/kybone.h"
#include "elements/kybasiccamera.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include "kyeditortest.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtQml/QJSEngine>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>

namespace {

class KyNodeChooserTest : public KyEditorTest
{
protected:
    void TearDown() override
    {
        KyMessageService::clearAnswers();
        KyEditorTest::TearDown();
    }
    // The popup as "text=identifier" lines, "-" for a separator.
    static QStringList entries(KyNodeMenu& menu)
    {
        QStringList lines;
        for (const QAction* action : menu.findChild<QMenu*>()->actions())
            lines << (action->isSeparator() ? QStringLiteral("-")
                                            : QStringLiteral("%1=%2").arg(action->text()).arg(action->data().toInt()));
        return lines;
    }
    static void pick(KyNodeMenu& menu, int which)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(&menu, "selectItem", Q_ARG(int, which)));
    }
    static KyNode* reported(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<KyNode*>(); }
};

TEST_F(KyNodeChooserTest, ThePopupListsTheOfferedNodesThenASeparatorAndNone)
{
    const QList<KyNode*> three = {addNode(QStringLiteral("A")), addNode(QStringLiteral("B")), addNode(QStringLiteral("C"))};
    const QString none = QStringLiteral("None=%1").arg(KyNodeMenu::noneId);
    const struct
    {
        QList<KyNode*> nodes;
        bool showNone;
        QStringList popup;
    } cases[] = {
        {three, true, {QStringLiteral("A=0"), QStringLiteral("B=1"), QStringLiteral("C=2"), QStringLiteral("-"), none}},
        {three, false, {QStringLiteral("A=0"), QStringLiteral("B=1"), QStringLiteral("C=2")}},
        {{}, true, {none}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        KyNodeMenu menu(nullptr, "nodes", c.showNone);
        menu.setNodeList(c.nodes);
        EXPECT_EQ(entries(menu), c.popup) << c.nodes.size() << c.showNone;
        EXPECT_EQ(menu.text(), QStringLiteral("None"));
    }
    // The flag rebuilds the popup; clear() empties it and keeps the node shown.
    KyNodeMenu menu(nullptr, nullptr, false);
    menu.setNodeList(three);
    menu.selectNode(three[1]);
    menu.setShowNone(true);
    EXPECT_TRUE(menu.getShowNone());
    EXPECT_EQ(entries(menu).size(), 5);
    menu.clear();
    EXPECT_EQ(entries(menu), QStringList{none});
    EXPECT_EQ(menu.getCurrent(), three[1]);
    EXPECT_EQ(menu.text(), QStringLiteral("B"));
}

TEST_F(KyNodeChooserTest, OnlyAPickThatChangesTheChoiceIsReported)
{
    KyNode* a = addNode(QStringLiteral("A"));
    KyNode* b = addNode(QStringLiteral("B"));
    KyNodeMenu menu;
    menu.setNodeList(QList<KyNode*>{a, b});
    QSignalSpy chosen(&menu, &KyNodeMenu::selectionChanged);
    menu.selectNode(a);
    EXPECT_EQ(menu.text(), QStringLiteral("A"));
    EXPECT_EQ(chosen.count(), 0) << "showing a value reports nothing";

    pick(menu, KyNodeMenu::noneId);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(reported(chosen, 0), nullptr);
    EXPECT_EQ(menu.text(), QStringLiteral("None"));
    pick(menu, KyNodeMenu::noneId);
    // An index without a node is none as well.
    pick(menu, 7);
    EXPECT_EQ(chosen.count(), 1);

    pick(menu, 1);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(reported(chosen, 1), b);
    EXPECT_EQ(menu.getCurrent(), b);
    pick(menu, 1);
    EXPECT_EQ(chosen.count(), 2);

    // While mixed, even the node already current is a choice.
    menu.setIndeterminate();
    EXPECT_TRUE(menu.getIndeterminate());
    EXPECT_EQ(menu.text(), QStringLiteral("<Multiple>"));
    EXPECT_EQ(menu.getCurrent(), b);
    pick(menu, 1);
    ASSERT_EQ(chosen.count(), 3);
    EXPECT_EQ(reported(chosen, 2), b);
    EXPECT_FALSE(menu.getIndeterminate());
    EXPECT_EQ(menu.text(), QStringLiteral("B"));

    // Showing the current node again leaves the mixed state silently.
    menu.setIndeterminate();
    menu.selectNode(b);
    EXPECT_FALSE(menu.getIndeterminate());
    EXPECT_EQ(menu.text(), QStringLiteral("B"));
    EXPECT_EQ(chosen.count(), 3);
}

TEST_F(KyNodeChooserTest, ANodeTheSceneTakesOutIsNeitherShownNorOfferedAndNothingIsReported)
{
    KyNode* a = addNode(QStringLiteral("A"));
    KyNode* b = addNode(QStringLiteral("B"));
    KyNodeMenu menu;
    menu.setNodeList(QList<KyNode*>{a, b});
    menu.selectNode(a);
    QSignalSpy chosen(&menu, &KyNodeMenu::selectionChanged);
    ASSERT_TRUE(kyScene->removeNode(a));
    EXPECT_EQ(menu.getCurrent(), nullptr);
    EXPECT_EQ(menu.text(), QStringLiteral("None"));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(entries(menu), (QStringList{QStringLiteral("B=0"), QStringLiteral("-"),
                                          QStringLiteral("None=%1").arg(KyNodeMenu::noneId)}));
    pick(menu, 0);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(reported(chosen, 0), b);
}

TEST_F(KyNodeChooserTest, TheOwnerHearsOfThePopupBeforeItShows)
{
    KyNodeMenu menu;
    QSignalSpy asked(&menu, &KyNodeMenu::aboutToShowMenu);
    KyNode* late = addNode(QStringLiteral("Late"));
    QObject::connect(&menu, &KyNodeMenu::aboutToShowMenu, &menu, [&] { menu.setNodeList(QList<KyNode*>{late}); });
    emit menu.findChild<QMenu*>()->aboutToShow();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(entries(menu).first(), QStringLiteral("Late=0"));
}

TEST_F(KyNodeChooserTest, TheListFormsOfferTheWholeListWhereverTheIteratorStands)
{
    auto* first = addNode<KySkeleton>(QStringLiteral("Figure 1"));
    auto* second = addNode<KySkeleton>(QStringLiteral("Figure 2"));
    const QList<KySkeleton*> figures = {first, second};
    const QStringList expected = {QStringLiteral("Figure 1=0"), QStringLiteral("Figure 2=1")};
    KyNodeMenu menu(nullptr, nullptr, false);
    QListIterator<KySkeleton*> it(figures);
    while (it.hasNext())
        it.next();
    menu.setNodeList(it);
    EXPECT_EQ(entries(menu), expected);
    EXPECT_FALSE(it.hasNext());
    menu.clear();
    menu.setNodeList(figures);
    EXPECT_EQ(entries(menu), expected);
}

TEST_F(KyNodeChooserTest, TheButtonReportsANewNodeOnceAndShowsItsLabel)
{
    KyNode* a = addNode(QStringLiteral("A"));
    KyNodeBtn button(nullptr, "nodes");
    EXPECT_EQ(button.text(), QStringLiteral("None"));
    QSignalSpy chosen(&button, &KyNodeBtn::selectionChanged);
    button.setNode(a);
    button.setNode(a);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(reported(chosen, 0), a);
    EXPECT_EQ(button.text(), QStringLiteral("A"));
    EXPECT_EQ(button.getNode(), a);
    // Mixed values show as such and keep the node; agreeing values show it again, silently.
    button.setIndeterminate();
    EXPECT_TRUE(button.getIndeterminate());
    EXPECT_EQ(button.text(), QStringLiteral("<Multiple>"));
    EXPECT_EQ(button.getNode(), a);
    button.setNode(a);
    EXPECT_FALSE(button.getIndeterminate());
    EXPECT_EQ(button.text(), QStringLiteral("A"));
    EXPECT_EQ(chosen.count(), 1);
    button.setIndeterminate();
    button.setNode(nullptr);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(reported(chosen, 1), nullptr);
    EXPECT_EQ(button.text(), QStringLiteral("None"));
}

TEST_F(KyNodeChooserTest, AClickOpensTheNodeDialogAndOnlyAnAcceptedChoiceCounts)
{
    addNode(QStringLiteral("A"));
    KyNodeBtn button;
    QSignalSpy chosen(&button, &KyNodeBtn::selectionChanged);
    KyMessageService::clearRequests();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::Dialog);
    EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Select an item from the scene"));
    EXPECT_EQ(chosen.count(), 0) << "a dialog nobody accepted changes nothing";

    // Without a node of its own the dialog's first row is the one selected: the tree sorts its
    // rows by label, so that is the root node whose label comes first.
    KyMessageService::queueAnswer(1);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    ASSERT_GE(kyScene->getNumNodes(), 2) << "a choice between nodes";
    EXPECT_EQ(button.getNode(), firstNodeDialogRow());
}

TEST_F(KyNodeChooserTest, TheDialogOpensOnTheNodeHeldAndOverMixedValuesEvenThatNodeIsAChoice)
{
    addNode(QStringLiteral("A"));
    KyNode* b = addNode(QStringLiteral("B"));
    KyNodeBtn button;
    button.setNode(b);
    QSignalSpy chosen(&button, &KyNodeBtn::selectionChanged);
    // Accepted as it opened: the node held was the one selected, so nothing changed.
    KyMessageService::queueAnswer(1);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.getNode(), b);
    EXPECT_EQ(chosen.count(), 0);

    button.setIndeterminate();
    KyMessageService::queueAnswer(1);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(reported(chosen, 0), b);
    EXPECT_EQ(button.text(), QStringLiteral("B"));
    EXPECT_FALSE(button.getIndeterminate());
}

TEST_F(KyNodeChooserTest, TheButtonLetsGoOfANodeTheSceneTakesOutWithoutReportingIt)
{
    KyNode* a = addNode(QStringLiteral("A"));
    KyNode* b = addNode(QStringLiteral("B"));
    KyNodeBtn button;
    button.setNode(a);
    QSignalSpy chosen(&button, &KyNodeBtn::selectionChanged);
    // Another node leaving changes nothing.
    ASSERT_TRUE(kyScene->removeNode(b));
    EXPECT_EQ(button.text(), QStringLiteral("A"));
    ASSERT_TRUE(kyScene->removeNode(a));
    EXPECT_EQ(button.getNode(), nullptr);
    EXPECT_EQ(button.text(), QStringLiteral("None"));
    EXPECT_EQ(chosen.count(), 0);
    // Scripts are handed none as well, and the text they read is the same.
    QJSEngine* engine = kyScriptEngine->getInterpreter();
    KyScriptOwnership::keep(&button);
    engine->globalObject().setProperty(QStringLiteral("button"), engine->newQObject(&button));
    const QJSValue held = engine->evaluate(QStringLiteral("[button.getNode() === null, button.text].join()"));
    EXPECT_EQ(held.toString(), QStringLiteral("true,None"));
    engine->globalObject().deleteProperty(QStringLiteral("button"));
}

class KyNodeTreeTest : public KyNodeChooserTest
{
protected:
    void SetUp() override
    {
        KyNodeChooserTest::SetUp();
        node->setLabel(QStringLiteral("Counter"));
        zed = addNode(QStringLiteral("Zed"));
        alpha = addNode(QStringLiteral("Alpha"));
        mid = addNode(QStringLiteral("Mid"));
        deep = addNode(QStringLiteral("Deep"));
        ASSERT_EQ(alpha->addNodeChild(mid), 0u);
        ASSERT_EQ(mid->addNodeChild(deep), 0u);
        figure = addNode<KySkeleton>(QStringLiteral("Figure"));
        hip = addNode<KyBone>(QStringLiteral("Hip"));
        chest = addNode<KyBone>(QStringLiteral("Chest"));
        ball = addNode(QStringLiteral("Ball"));
        ASSERT_EQ(figure->addNodeChild(hip), 0u);
        ASSERT_EQ(hip->addNodeChild(chest), 0u);
        ASSERT_EQ(chest->addNodeChild(ball), 0u);
    }
    // Each item as its label, indented by two spaces a level, in the order shown.
    static QStringList rows(const QTreeWidget& tree)
    {
        QStringList lines;
        std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
            lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
            EXPECT_TRUE(item->childCount() == 0 || item->isExpanded()) << item->text(0).toStdString();
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        return lines;
    }

    KyNode* zed = nullptr;
    KyNode* alpha = nullptr;
    KyNode* mid = nullptr;
    KyNode* deep = nullptr;
    KySkeleton* figure = nullptr;
    KyBone* hip = nullptr;
    KyBone* chest = nullptr;
    KyNode* ball = nullptr;
};

TEST_F(KyNodeTreeTest, OneHiddenColumnSortedAtEveryLevel)
{
    KyNodeListView tree(nullptr, "tree", "KyNode");
    EXPECT_EQ(tree.objectName(), QStringLiteral("tree"));
    EXPECT_EQ(tree.columnCount(), 1);
    EXPECT_EQ(tree.headerItem()->text(0), QStringLiteral("Nodes"));
    EXPECT_TRUE(tree.header()->isHidden());
    EXPECT_TRUE(tree.rootIsDecorated());
    EXPECT_TRUE(tree.isSortingEnabled());
    EXPECT_EQ(tree.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(tree.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(tree.selectionMode(), QAbstractItemView::SingleSelection);
    // A child added later falls into its place.
    auto* under = new KyNodeListItem(static_cast<KyNodeListItem*>(tree.topLevelItem(0)), zed);
    auto* before = new KyNodeListItem(static_cast<KyNodeListItem*>(tree.topLevelItem(0)), ball);
    EXPECT_EQ(tree.topLevelItem(0)->indexOfChild(before), 0);
    EXPECT_EQ(tree.topLevelItem(0)->child(2), under);
    // Items are chosen, never dragged or renamed; an item without a node reads "None".
    EXPECT_FALSE(under->flags() & (Qt::ItemIsDragEnabled | Qt::ItemIsEditable));
    KyNodeListItem none(static_cast<KyNodeListView*>(nullptr), nullptr);
    EXPECT_EQ(none.text(0), QStringLiteral("None"));
    EXPECT_TRUE(none.icon(0).isNull());
    EXPECT_EQ(none.getNode(), nullptr);
}

TEST_F(KyNodeTreeTest, TheClassNameChoosesTheRootsAndEveryDescendantIsListed)
{
    const QStringList everyRoot = {QStringLiteral("Alpha"), QStringLiteral("  Mid"), QStringLiteral("    Deep"),
                                   QStringLiteral("Counter"), QStringLiteral("Default Camera"), QStringLiteral("Figure"), QStringLiteral("  Hip"),
                                   QStringLiteral("    Chest"), QStringLiteral("      Ball"), QStringLiteral("Zed")};
    const QStringList figures = {QStringLiteral("Figure"), QStringLiteral("  Hip"), QStringLiteral("    Chest"),
                                 QStringLiteral("      Ball")};
    // The scene's own camera is a root like any other; a second camera among the roots:
    // "KyCamera" does not narrow the tree to the cameras.
    addNode<KyBasicCamera>(QStringLiteral("Cam"));
    QStringList withCamera = everyRoot;
    withCamera.insert(3, QStringLiteral("Cam"));
    const struct
    {
        const char* className;
        QStringList rows;
    } cases[] = {
        {"KyNode", withCamera}, {"KyCamera", withCamera}, {"KyBone", withCamera},
        {nullptr, withCamera},  {"KySkeleton", figures},
    };
    for (const auto& c : cases) {
        KyNodeListView tree(nullptr, nullptr, c.className);
        EXPECT_EQ(rows(tree).join(QLatin1Char('|')).toStdString(), c.rows.join(QLatin1Char('|')).toStdString())
            << (c.className ? c.className : "null");
    }
    // The items carry their nodes.
    KyNodeListView tree(nullptr, nullptr, "KySkeleton");
    EXPECT_EQ(static_cast<KyNodeListItem*>(tree.topLevelItem(0))->getNode(), figure);
    EXPECT_EQ(static_cast<KyNodeListItem*>(tree.topLevelItem(0)->child(0)->child(0)->child(0))->getNode(), ball);
}

TEST_F(KyNodeTreeTest, OneItemStaysSelectedAndANodeIsFoundAtAnyDepth)
{
    KyNodeListView tree(nullptr, nullptr, "KyNode");
    EXPECT_EQ(tree.getSelectedNode(), nullptr);
    tree.setSelectedNode(deep);
    EXPECT_EQ(tree.getSelectedNode(), deep);
    EXPECT_EQ(static_cast<KyNodeListItem*>(tree.currentItem())->getNode(), deep);
    tree.setSelectedNode(ball);
    EXPECT_EQ(tree.getSelectedNode(), ball);
    EXPECT_EQ(tree.selectedItems().size(), 1);
    // Cleared, the selection comes back to the current item at once.
    tree.clearSelection();
    EXPECT_EQ(tree.getSelectedNode(), ball);
    // A node the tree does not show selects the first top item.
    KySkeleton elsewhere;
    tree.setSelectedNode(&elsewhere);
    EXPECT_EQ(tree.getSelectedNode(), alpha);
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
    // With no current item, clearing falls back on the first top item.
    tree.setCurrentItem(nullptr);
    tree.clearSelection();
    EXPECT_EQ(tree.getSelectedNode(), alpha);
}

// A node the scene takes out while an undo step keeps it alive leaves the tree at once with its
// descendants; the selection falls back on a row still shown.
TEST_F(KyNodeTreeTest, ANodeTheSceneTakesOutLeavesTheTreeWithItsDescendants)
{
    KyNodeListView tree(nullptr, nullptr, "KyNode");
    tree.setSelectedNode(ball);
    const auto takeOut = [](KyNode* taken) {
        KyUndoStackHold hold;
        EXPECT_TRUE(kyScene->removeNode(taken));
        hold.accept(QStringLiteral("Delete"));
    };
    const QPointer<KyNode> keptChest(chest), keptBall(ball);
    takeOut(chest);
    ASSERT_FALSE(keptChest.isNull());
    ASSERT_FALSE(keptBall.isNull());
    const QString shown = rows(tree).join(QLatin1Char('|'));
    EXPECT_FALSE(shown.contains(QStringLiteral("Chest"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Ball"))) << shown.toStdString();
    EXPECT_TRUE(rows(tree).contains(QStringLiteral("  Hip")));
    ASSERT_EQ(tree.selectedItems().size(), 1);
    EXPECT_NE(tree.getSelectedNode(), nullptr);
    tree.setSelectedNode(keptBall);
    EXPECT_EQ(tree.getSelectedNode(), alpha);
    // A root goes with its whole branch, even while it is selected.
    const QPointer<KyNode> keptAlpha(alpha);
    takeOut(alpha);
    ASSERT_FALSE(keptAlpha.isNull());
    EXPECT_EQ(rows(tree).first(), QStringLiteral("Counter"));
    EXPECT_FALSE(rows(tree).join(QLatin1Char('|')).contains(QStringLiteral("Deep")));
    ASSERT_EQ(tree.selectedItems().size(), 1);
    EXPECT_NE(tree.getSelectedNode(), nullptr);
    // A node the figure tree never showed changes nothing there.
    KyNodeListView figures(nullptr, nullptr, "KySkeleton");
    const QStringList before = rows(figures);
    takeOut(zed);
    EXPECT_EQ(rows(figures), before);
}

// Plug-ins build their own choosers, trees and settings dialogs on these classes: the core
// library exports their constructors (complete-object constructors, mangled "C1").
TEST(KyNodeChooserExports, TheConstructorsAreExportedByTheCoreLibrary)
{
    const QStringList exported = kyExportedFunctions(KyTestHome::buildHome() + QStringLiteral("/libkycore.so"));
    ASSERT_FALSE(exported.isEmpty());
    for (const char* name : {"KyNodeListView", "KyNodeListItem", "KyNodeBtn", "KyNodeMenu", "KyPropertyDlg"}) {
        const QString constructor = QStringLiteral("_ZN%1%2C1E").arg(qstrlen(name)).arg(QLatin1String(name));
        EXPECT_TRUE(std::any_of(exported.cbegin(), exported.cend(), [&](const QString& s) { return s.startsWith(constructor); }))
            << name;
    }
}

} // namespace
