// The node choosers: the node menu's popup, what a pick reports, the mixed state and nodes the
// scene takes out; the node button and the node dialog it opens; the list forms of the chooser
// interface.
#include "interface/kynodebtn.h"
#include "interface/kynodemenu.h"
#include "base/kymessageservice.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"

#include "kyeditortest.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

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
    // Mixed values leave the node shown as it was.
    button.setIndeterminate();
    EXPECT_EQ(button.text(), QStringLiteral("A"));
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

    // Without a node of its own the dialog's first row is the one selected.
    KyMessageService::queueAnswer(1);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    EXPECT_EQ(button.getNode(), nodes.next());
}

} // namespace
