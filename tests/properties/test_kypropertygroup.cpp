// Property groups and trees: finding and making groups by path, paths, moving children and
// properties, the forwarding of treeChanged(), and the trees of element hierarchies.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "properties/kyfloatproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"
#include "properties/kypropertygroupfactory.h"
#include "properties/kypropertygrouptreefactory.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "general/kyscriptengine.h"

#include <QtCore/QPointer>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts of a tree's two signals.
struct KyGroupTreeCounts
{
    int childLists = 0;
    int changes = 0;
    // The connections capture this object, not its numbers. A copy keeps the counts of the moment
    // and is not counted up any more, which the tests use to compare before and after.
    explicit KyGroupTreeCounts(KyPropertyGroupTree* tree)
    {
        QObject::connect(tree, &KyPropertyGroupTree::childListChanged, [this] { ++childLists; });
        QObject::connect(tree, &KyPropertyGroupTree::treeChanged, [this] { ++changes; });
    }
};

// The names of a chain, from its first group on.
QString kyGroupChainNames(const KyPropertyGroup* first)
{
    QStringList names;
    // Only sibling links are followed, so the children of a group do not show. A null first group
    // gives an empty string.
    for (const KyPropertyGroup* g = first; g; g = g->getNextSibling())
        names.append(g->objectName());
    return names.join(QLatin1Char(','));
}

} // namespace

// Asking for a path has two outcomes, told apart by the signals: missing groups are made and
// announced, while a path that is already there is only looked up.
TEST(KyPropertyGroups, APathIsMadeOnceAndFoundAfterwards)
{
    KyPropertyGroupTree tree(nullptr);
    KyGroupTreeCounts counts(&tree);
    KyPropertyGroup* b = KyPropertyFrameTest::group(&tree, QStringLiteral("A/B"));
    ASSERT_NE(b, nullptr);
    KyPropertyGroup* a = tree.getFirstChild();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->objectName(), QStringLiteral("A"));
    EXPECT_EQ(a->getNextSibling(), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getFirstChild(), b);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(b->objectName(), QStringLiteral("B"));
    EXPECT_EQ(b->getTree(), &tree);
    // The path of a group starts with a name; the path of a property in it would be "/A/B".
    EXPECT_EQ(b->getPath(), QStringLiteral("A/B"));
    EXPECT_EQ(tree.findChild(QStringLiteral("A/B")), b);
    // Two groups made: each announced by the tree.
    EXPECT_EQ(counts.childLists, 2);
    // Only a lower limit is set here, since making one group may report more than one change.
    EXPECT_GE(counts.changes, 2);

    // A copy of the numbers only; the tree's signals go on counting in counts.
    const KyGroupTreeCounts before = counts;
    EXPECT_EQ(KyPropertyFrameTest::group(&tree, QStringLiteral("A/B")), b);
    EXPECT_EQ(counts.childLists, before.childLists);
    EXPECT_EQ(counts.changes, before.changes);
}

// A path is cleaned before any group is made: empty names go, then one "Ungrouped" at the end.
// What happens when no name is left depends on whether the tree has a group already.
TEST(KyPropertyGroups, PathsIgnoreEmptyNamesAndALastUngrouped)
{
    {
        KyPropertyGroupTree empty(nullptr);
        // No name is left and the tree has no group to fall back on, so the answer is null and, as
        // the last check of this block shows, nothing is made.
        EXPECT_EQ(KyPropertyFrameTest::group(&empty, QStringLiteral("Ungrouped")), nullptr);
        EXPECT_EQ(KyPropertyFrameTest::group(&empty, QString()), nullptr);
        EXPECT_EQ(empty.findChild(QString()), nullptr);
        EXPECT_EQ(empty.getFirstChild(), nullptr);
    }
    struct Case
    {
        const char* path;
        const char* found;
    };
    // "A/Ungrouped/B" keeps the name because it is not the last one, and "Ungrouped/Ungrouped"
    // loses only its second half, which leaves a group really called Ungrouped. Where nothing is
    // left, as for "" or "///", the tree's first group is returned, here A.
    const Case cases[] = {
        {"A/B/Ungrouped", "A/B"}, {"A//B", "A/B"}, {"/A/B/", "A/B"}, {"Ungrouped", "A"},
        {"", "A"}, {"///", "A"}, {"A/Ungrouped/B", "A/Ungrouped/B"}, {"Ungrouped/Ungrouped", "Ungrouped"},
    };
    for (const Case& c : cases) {
        // Some cases add groups, so each one starts with a new tree that holds A and A/B only.
        KyPropertyGroupTree tree(nullptr);
        KyPropertyGroup* b = KyPropertyFrameTest::group(&tree, QStringLiteral("A/B"));
        KyPropertyGroup* found = KyPropertyFrameTest::group(&tree, QString::fromLatin1(c.path));
        ASSERT_NE(found, nullptr) << c.path;
        EXPECT_EQ(found->getPath(), QString::fromLatin1(c.found)) << c.path;
        // Equal paths are not enough: a second group of the same name would have the same path.
        // The group must be the very one made before.
        if (QByteArray(c.found) == "A/B")
            EXPECT_EQ(found, b) << c.path;
    }
}

// A group comes before its children and these before its next sibling. Groups are made in another
// order than the expected one: C is made before A/B/D and A/E but is listed after both.
TEST(KyPropertyGroups, AllPathsRunDepthFirst)
{
    KyPropertyGroupTree tree(nullptr);
    KyPropertyFrameTest::group(&tree, QStringLiteral("A/B"));
    KyPropertyFrameTest::group(&tree, QStringLiteral("C"));
    KyPropertyFrameTest::group(&tree, QStringLiteral("A/B/D"));
    KyPropertyFrameTest::group(&tree, QStringLiteral("A/E"));
    EXPECT_EQ(tree.getAllPaths(), (QStringList{QStringLiteral("A"), QStringLiteral("A/B"), QStringLiteral("A/B/D"),
                                               QStringLiteral("A/E"), QStringLiteral("C")}));
    // Asked of a group, the list begins with the group itself and stays below it, so C, the next
    // sibling of A, is not in it. The paths still run from the top of the tree.
    EXPECT_EQ(tree.findChild(QStringLiteral("A"))->getAllPaths(),
              (QStringList{QStringLiteral("A"), QStringLiteral("A/B"), QStringLiteral("A/B/D"), QStringLiteral("A/E")}));
    EXPECT_EQ(tree.findChild(QStringLiteral("A/X")), nullptr);
    // B exists, but under A. The names are followed step by step and not searched for in the whole
    // tree.
    EXPECT_EQ(tree.findChild(QStringLiteral("C/B")), nullptr);
    // A group looks for a path from itself down, so "E" is enough here, while getPath() of the
    // result is again counted from the top.
    EXPECT_EQ(tree.findChild(QStringLiteral("A"))->findChild(QStringLiteral("E"))->getPath(), QStringLiteral("A/E"));
    EXPECT_EQ(tree.findChild(QStringLiteral("C"))->findChild(QStringLiteral("E")), nullptr);

    KyPropertyGroupTree small(nullptr);
    KyPropertyFrameTest::group(&small, QStringLiteral("A/B"));
    KyPropertyFrameTest::group(&small, QStringLiteral("C"));
    EXPECT_EQ(small.getAllPaths(), (QStringList{QStringLiteral("A"), QStringLiteral("A/B"), QStringLiteral("C")}));
}

TEST(KyPropertyGroups, NamesCompareExactly)
{
    KyPropertyGroupTree tree(nullptr);
    // The first call makes the group General, and later calls find it again by its name.
    KyPropertyGroup* general = tree.getDefaultGroup();
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->objectName(), QStringLiteral("General"));
    EXPECT_EQ(tree.getDefaultGroup(), general);
    EXPECT_EQ(tree.findChild(QStringLiteral("general")), nullptr);
    EXPECT_EQ(general->findSibling(QStringLiteral("GENERAL")), nullptr);
    // The search through the siblings includes the group it is called on.
    EXPECT_EQ(general->findSibling(QStringLiteral("General")), general);
    // "general" is a different name, so a second group is made next to General instead of the
    // first one being returned.
    KyPropertyGroup* lower = KyPropertyFrameTest::group(&tree, QStringLiteral("general"));
    EXPECT_NE(lower, general);
    EXPECT_EQ(kyGroupChainNames(tree.getFirstChild()), QStringLiteral("General,general"));
    // The default group is made at the end of the top level.
    KyPropertyGroupTree later(nullptr);
    KyPropertyFrameTest::group(&later, QStringLiteral("First"));
    later.getDefaultGroup();
    EXPECT_EQ(kyGroupChainNames(later.getFirstChild()), QStringLiteral("First,General"));
}

// The same table runs on a tree and on a group, because both offer moveChildToIndex() and must
// agree on positions, results and signals.
TEST(KyPropertyGroups, ChildrenMoveByNameInTreesAndGroups)
{
    struct Case
    {
        const char* name;
        int index;
        bool moved;
        const char* order;
    };
    // The index is the place in the finished order: Z to 1 turns X,Y,Z into X,Z,Y. A negative
    // index or one past the end means the last place, so -1 and 7 give the same order. Y to 1
    // changes nothing but still succeeds and is still announced. An unknown name fails in silence.
    const Case cases[] = {
        {"Z", 0, true, "Z,X,Y"}, {"X", -1, true, "Y,Z,X"}, {"X", 7, true, "Y,Z,X"},
        {"Y", 1, true, "X,Y,Z"}, {"Z", 1, true, "X,Z,Y"},  {"Q", 0, false, "X,Y,Z"},
    };
    // The same moves on a tree's top level and on a group's children.
    for (bool inGroup : {false, true}) {
        for (const Case& c : cases) {
            KyPropertyGroupTree tree(nullptr);
            // With the prefix, the first of the three calls also makes P, and X, Y and Z become
            // its children.
            const QString prefix = inGroup ? QStringLiteral("P/") : QString();
            for (const char* name : {"X", "Y", "Z"})
                KyPropertyFrameTest::group(&tree, prefix + QString::fromLatin1(name));
            KyPropertyGroup* parent = inGroup ? tree.findChild(QStringLiteral("P")) : nullptr;
            // The counts are connected after the groups were made, so they hold what the move
            // alone sends.
            KyGroupTreeCounts counts(&tree);
            int groupLists = 0;
            if (parent)
                QObject::connect(parent, &KyPropertyGroup::childListChanged, [&] { ++groupLists; });
            const bool moved = parent ? parent->moveChildToIndex(QString::fromLatin1(c.name), c.index)
                                      : tree.moveChildToIndex(QString::fromLatin1(c.name), c.index);
            EXPECT_EQ(moved, c.moved) << c.name << c.index << inGroup;
            const KyPropertyGroup* first = parent ? parent->getFirstChild() : tree.getFirstChild();
            EXPECT_EQ(kyGroupChainNames(first), QString::fromLatin1(c.order)) << c.name << c.index << inGroup;
            EXPECT_EQ(counts.changes, c.moved ? 1 : 0) << c.name << c.index << inGroup;
            // The list that changed belongs to the parent group or to the tree, so the signal is
            // counted at its holder. The treeChanged() checked above arrives at the tree in both
            // settings.
            EXPECT_EQ(inGroup ? groupLists : counts.childLists, c.moved ? 1 : 0) << c.name << c.index;
        }
    }
    KyPropertyGroupTree tree(nullptr);
    KyPropertyGroup* leaf = KyPropertyFrameTest::group(&tree, QStringLiteral("Leaf"));
    // The name is sought among the children, not in the group itself, so a group without children
    // refuses even its own name.
    EXPECT_FALSE(leaf->moveChildToIndex(QStringLiteral("Leaf"), 0));
    KyPropertyGroupTree empty(nullptr);
    EXPECT_FALSE(empty.moveChildToIndex(QStringLiteral("Leaf"), 0));
}

// Three ways to name a property lead to one kind of move. Unlike a move of groups, moving a
// property to the place it already has succeeds without a signal.
TEST(KyPropertyGroups, PropertiesMoveByIndexNameOrPointer)
{
    KyPropertyGroupTree tree(nullptr);
    KyPropertyGroup* group = KyPropertyFrameTest::group(&tree, QStringLiteral("Body"));
    KyTestProperty a(QStringLiteral("a"), false, false);
    KyTestProperty b(QStringLiteral("b"), false, false);
    KyTestProperty c(QStringLiteral("c"), false, false);
    for (KyProperty* p : {&a, &b, &c})
        KyPropertyFrameTest::setGroup(p, group);
    // The list is read anew at each call, so the same helper shows the order after every move.
    auto order = [group] {
        QString names;
        QListIterator<KyProperty*> it = group->getProperties();
        while (it.hasNext())
            names += it.next()->objectName();
        return names;
    };
    ASSERT_EQ(order(), QStringLiteral("abc"));
    int changes = 0;
    QObject::connect(group, &KyPropertyGroup::treeChanged, [&] { ++changes; });

    struct Case
    {
        // The move is stored as a function and runs in the loop below, not while the table is
        // built.
        std::function<bool()> move;
        bool result;
        const char* order;
        int emissions;
    };
    // The cases build on each other: all work on one group, and each starts from the order the one
    // before it left. From abc, 0 to 2 gives bca, and 2 to 0 gives abc again. A source index of 5
    // or -1 fails, whereas a target of -3 means the end. The last case asks for the place c has
    // already.
    const Case cases[] = {
        {[&] { return KyPropertyFrameTest::movePropertyToIndex(group, 0, 0); }, true, "abc", 0},
        {[&] { return KyPropertyFrameTest::movePropertyToIndex(group, 5, 0); }, false, "abc", 0},
        {[&] { return KyPropertyFrameTest::movePropertyToIndex(group, -1, 0); }, false, "abc", 0},
        {[&] { return KyPropertyFrameTest::movePropertyToIndex(group, 0, 2); }, true, "bca", 1},
        {[&] { return KyPropertyFrameTest::movePropertyToIndex(group, 2, 0); }, true, "abc", 1},
        {[&] { return KyPropertyFrameTest::movePropertyToIndex(group, 0, -3); }, true, "bca", 1},
        {[&] { return group->movePropertyToIndex(QStringLiteral("a"), 0); }, true, "abc", 1},
        {[&] { return group->movePropertyToIndex(QStringLiteral("z"), 0); }, false, "abc", 0},
        {[&] { return group->movePropertyToIndex(&c, 1); }, true, "acb", 1},
        {[&] { return group->movePropertyToIndex(&c, 1); }, true, "acb", 0},
    };
    for (const Case& k : cases) {
        changes = 0;
        EXPECT_EQ(k.move(), k.result) << k.order;
        EXPECT_EQ(order(), QString::fromLatin1(k.order));
        EXPECT_EQ(changes, k.emissions) << k.order;
    }

    KyTestProperty outside;
    EXPECT_FALSE(group->movePropertyToIndex(&outside, 0));
    // The catcher starts only now, so the warning about the null pointer is the one message
    // expected; the call with a property from outside the group lies before it.
    KyMessageCatcher catcher;
    EXPECT_FALSE(group->movePropertyToIndex(static_cast<KyProperty*>(nullptr), 0));
    EXPECT_EQ(catcher.warnings(),
              QStringList{QStringLiteral("NULL KyProperty parameter passed to KyPropertyGroup::movePropertyToIndex()")});
    EXPECT_EQ(group->getNumProperties(), 3);
    // The refused calls left the order at acb, so c is at index 1. Indices on either side of the
    // range give null.
    EXPECT_EQ(group->getProperty(1), &c);
    EXPECT_EQ(group->getProperty(3), nullptr);
    EXPECT_EQ(group->getProperty(-1), nullptr);
}

// A group's treeChanged() travels to the tree and from there to the element. Each change of a
// chain has to renew these connections, so the same check is repeated after making, moving and
// removing groups.
TEST(KyPropertyGroups, EveryGroupReachesTheTreeAndTheElementOnce)
{
    KyTestElement element(QStringLiteral("Hip"));
    KyPropertyGroupTree* tree = element.getPropertyGroups();
    int treeChanges = 0;
    int elementChanges = 0;
    QObject::connect(tree, &KyPropertyGroupTree::treeChanged, [&] { ++treeChanges; });
    QObject::connect(&element, &KyElement::propertyTreeChanged, [&] { ++elementChanges; });
    // These five paths make eight groups: A, A/B, A/C, A/C/D, A/E, F, G and G/H.
    for (const char* path : {"A/B", "A/C/D", "A/E", "F", "G/H"})
        KyPropertyFrameTest::group(tree, QString::fromLatin1(path));

    // The signal is emitted by hand on one group at a time. A count of 0 shows a broken
    // connection, 2 a connection left over from an older position. A path that is not found is
    // reported and passed over, so that the others are still checked.
    auto eachReachesOnce = [&](const QStringList& paths) {
        for (const QString& path : paths) {
            KyPropertyGroup* group = tree->findChild(path);
            if (!group) {
                ADD_FAILURE() << "no group " << path.toStdString();
                continue;
            }
            treeChanges = elementChanges = 0;
            emit group->treeChanged();
            EXPECT_EQ(treeChanges, 1) << path.toStdString();
            EXPECT_EQ(elementChanges, 1) << path.toStdString();
        }
    };
    eachReachesOnce(tree->getAllPaths());

    // Moved within their chains, at the top and below.
    ASSERT_TRUE(tree->moveChildToIndex(QStringLiteral("A"), -1));
    // A went to the end just before, giving F,G,A; with G in front the chain is G,F,A.
    ASSERT_TRUE(tree->moveChildToIndex(QStringLiteral("G"), 0));
    ASSERT_TRUE(tree->findChild(QStringLiteral("A"))->moveChildToIndex(QStringLiteral("E"), 0));
    // After the line above, the children of A are E,B,C, so B is at index 1 already. Even a move
    // that changes nothing must keep the connections whole.
    ASSERT_TRUE(tree->findChild(QStringLiteral("A"))->moveChildToIndex(QStringLiteral("B"), 1));
    EXPECT_EQ(kyGroupChainNames(tree->getFirstChild()), QStringLiteral("G,F,A"));
    EXPECT_EQ(kyGroupChainNames(tree->findChild(QStringLiteral("A"))->getFirstChild()), QStringLiteral("E,B,C"));
    eachReachesOnce(tree->getAllPaths());

    // Taken out of a chain: the groups after it are mended in, it no longer reports here.
    KyPropertyGroup* a = tree->findChild(QStringLiteral("A"));
    KyPropertyGroup* b = tree->findChild(QStringLiteral("A/B"));
    // B is in the middle of E,B,C: E has to be linked to C, and B must lose its link to C.
    KyPropertyFrameTest::removeChild(a, b);
    // Once out of the chain, the group is no longer freed with the tree, so the test takes it
    // over. Doing this before the removal would give the group two owners.
    std::unique_ptr<KyPropertyGroup> removed(b);
    EXPECT_EQ(kyGroupChainNames(a->getFirstChild()), QStringLiteral("E,C"));
    EXPECT_EQ(b->getNextSibling(), nullptr);
    eachReachesOnce(tree->getAllPaths());
    treeChanges = elementChanges = 0;
    emit b->treeChanged();
    EXPECT_EQ(treeChanges, 0);
    EXPECT_EQ(elementChanges, 0);
    KyPropertyGroup* e = tree->findChild(QStringLiteral("A/E"));
    // E is the first child, the other case of a removal: here it is the parent's own link that has
    // to pass to C.
    KyPropertyFrameTest::removeChild(a, e);
    std::unique_ptr<KyPropertyGroup> removedFirst(e);
    EXPECT_EQ(kyGroupChainNames(a->getFirstChild()), QStringLiteral("C"));
    eachReachesOnce(tree->getAllPaths());
}

TEST(KyPropertyGroups, PropertiesComingAndGoingAreTreeChanges)
{
    KyPropertyGroupTree tree(nullptr);
    KyGroupTreeCounts counts(&tree);
    KyPropertyGroup* group = KyPropertyFrameTest::group(&tree, QStringLiteral("A/B"));
    KyTestProperty p;
    // Making the groups was counted too; from here on only the property counts.
    counts.changes = 0;
    KyPropertyFrameTest::setGroup(&p, group);
    // A property that joins a group is exactly one change at the tree, although the group is two
    // levels down.
    EXPECT_EQ(counts.changes, 1);
    EXPECT_EQ(group->getProperty(0), &p);
    KyPropertyFrameTest::setGroup(&p, tree.getDefaultGroup());
    EXPECT_EQ(group->getNumProperties(), 0);
    // The total since the reset: one from joining A/B, and at least one more from the move to the
    // default group, which is itself made during that call.
    EXPECT_GE(counts.changes, 2);
    group->setCollapsed(true);
    EXPECT_TRUE(group->getCollapsed());
    EXPECT_FALSE(tree.getDefaultGroup()->getCollapsed());
}

// The reader and scripts make groups and trees through factories, so these must be found by name
// and by number and must give objects of the right class.
TEST(KyPropertyGroups, TheFactoriesMakeGroupsAndTreesForFiles)
{
    struct Case
    {
        const char* className;
        unsigned int legacy;
        int order;
    };
    // The entries stand in the order in which their factories must be registered, because the loop
    // compares each index with the one before.
    const Case cases[] = {
        {"KyComponentController", 51, 26},
        {"KyPropertyGroup", 526, 80},
        {"KyPropertyGroupTree", 527, 81},
    };
    int previous = -1;
    for (const Case& c : cases) {
        const KyClassFactory* factory = KyApp::findClassFactory(QString::fromLatin1(c.className));
        ASSERT_NE(factory, nullptr) << c.className;
        // Both lookups must lead to the same factory object, not merely to two factories of one
        // class.
        EXPECT_EQ(KyApp::findClassFactory(KyGUID::fromLegacyClassID(c.legacy)), factory) << c.className;
        // A factory that is not in the list leaves -1. As previous starts at -1 as well, even the
        // first entry then fails the comparison.
        int index = -1;
        for (int i = 0; i < KyApp::getNumClassFactories(); ++i) {
            if (KyApp::getClassFactory(i) == factory)
                index = i;
        }
        // The catalogue's order, ahead of every factory of this test program.
        EXPECT_GT(index, previous) << c.className;
        previous = index;
        std::unique_ptr<QObject> made(factory->createInstance());
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->metaObject()->className(), c.className);
        // A list of script arguments, here a number and a bool, must also lead to an object of the
        // class.
        std::unique_ptr<QObject> scripted(factory->createInstance(QJSValueList{QJSValue(3), QJSValue(true)}));
        ASSERT_NE(scripted, nullptr);
        EXPECT_STREQ(scripted->metaObject()->className(), c.className);
    }
    EXPECT_EQ(dynamic_cast<const KyPropertyGroupFactory*>(KyApp::findClassFactory(QStringLiteral("KyPropertyGroup")))
                  != nullptr,
              true);
    std::unique_ptr<QObject> group(KyApp::findClassFactory(QStringLiteral("KyPropertyGroup"))->createInstance());
    auto* g = qobject_cast<KyPropertyGroup*>(group.get());
    ASSERT_NE(g, nullptr);
    // A group fresh from its factory has a placeholder name and no tree; both come later, when its
    // name is set and it is linked.
    EXPECT_EQ(g->objectName(), QStringLiteral("<Unknown>"));
    EXPECT_EQ(g->getTree(), nullptr);
    std::unique_ptr<QObject> tree(KyApp::findClassFactory(QStringLiteral("KyPropertyGroupTree"))->createInstance());
    auto* t = qobject_cast<KyPropertyGroupTree*>(tree.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getOwner(), nullptr);
    EXPECT_NE(dynamic_cast<const KyPropertyGroupTreeFactory*>(KyApp::findClassFactory(QStringLiteral("KyPropertyGroupTree"))),
              nullptr);
}

// An element alone has a tree of its own. Under a parent it uses the tree of the top element, and
// its properties move over with their paths; when it is taken out, they move back into a tree of
// its own.
TEST(KyElementTrees, AHierarchySharesTheTreeOfItsTopElement)
{
    KyTestElement root(QStringLiteral("Root"));
    KyTestElement child(QStringLiteral("Child"));
    EXPECT_EQ(root.getLabel(), QStringLiteral("Root"));
    auto* rootProp = new KyTestProperty(QStringLiteral("Scale"), true, false);
    auto* childProp = new KyTestProperty(QStringLiteral("Bend"), true, false);
    // The path is set while the property has no element yet. Once it is added to the child, its
    // group must lie in the child's own tree.
    childProp->setPath(QStringLiteral("Joint/Bend"));
    root.addPropertyToList(rootProp);
    child.addPropertyToList(childProp);
    // This pointer is used only until the child joins the root. From then on the test asks
    // getPropertyGroups() again, as the answer changes with the parent.
    KyPropertyGroupTree* childTree = child.getPropertyGroups();
    EXPECT_NE(childTree, root.getPropertyGroups());
    EXPECT_EQ(childTree->getOwner(), &child);
    EXPECT_EQ(root.getPropertyGroups()->getOwner(), &root);
    EXPECT_EQ(childProp->getGroup()->getTree(), childTree);

    int childParents = 0;
    QObject::connect(&child, &KyElement::parentChanged, [&] { ++childParents; });
    root.addElementChild(&child);
    EXPECT_EQ(childParents, 1);
    EXPECT_EQ(child.getElementParent(), &root);
    EXPECT_EQ(root.getNumElementChildren(), 1);
    EXPECT_EQ(root.getElementChild(0), &child);
    EXPECT_EQ(child.getPropertyGroups(), root.getPropertyGroups());
    EXPECT_EQ(childProp->getGroup()->getTree(), root.getPropertyGroups());
    EXPECT_EQ(childProp->getPath(), QStringLiteral("/Joint/Bend"));
    // The tree now belongs to the root, but the property still belongs to the child: sharing a
    // tree does not change who owns a property.
    EXPECT_EQ(childProp->getOwner(), &child);

    // A change in the shared tree reaches the top element only.
    int rootChanges = 0;
    int childChanges = 0;
    QObject::connect(&root, &KyElement::propertyTreeChanged, [&] { ++rootChanges; });
    QObject::connect(&child, &KyElement::propertyTreeChanged, [&] { ++childChanges; });
    // The new path needs a group Twist in the shared tree, so there is at least one change to
    // report.
    childProp->setPath(QStringLiteral("Joint/Twist"));
    EXPECT_GE(rootChanges, 1);
    EXPECT_EQ(childChanges, 0);

    root.removeElementChild(&child);
    // One signal for joining and one for leaving.
    EXPECT_EQ(childParents, 2);
    EXPECT_EQ(child.getElementParent(), nullptr);
    KyPropertyGroupTree* own = child.getPropertyGroups();
    EXPECT_NE(own, root.getPropertyGroups());
    EXPECT_EQ(childProp->getGroup()->getTree(), own);
    // The path set while the tree was shared is kept, not the one the child had brought along.
    EXPECT_EQ(childProp->getPath(), QStringLiteral("/Joint/Twist"));
    EXPECT_EQ(rootProp->getGroup()->getTree(), root.getPropertyGroups());

    // The calls below run in order: the child is no longer there to remove, null is refused twice,
    // and the root may not be its own child. Then the child is added without a message, refused
    // when added again, and refused as a parent of the root, which stands above it.
    KyMessageCatcher catcher;
    root.removeElementChild(&child);
    root.addElementChild(nullptr);
    root.removeElementChild(nullptr);
    root.addElementChild(&root);
    root.addElementChild(&child);
    root.addElementChild(&child);
    child.addElementChild(&root);
    EXPECT_EQ(catcher.debugs(), (QStringList{QStringLiteral("Element not found in KyElement::removeElementChild()"),
                                             QStringLiteral("Element already a child in KyElement::addElementChild()")}));
    const QString cycle = QStringLiteral("Element passed to KyElement::addElementChild() is this element or one above it");
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("NULL pointer passed to KyElement::addElementChild()"),
                                               QStringLiteral("NULL pointer passed to KyElement::removeElementChild()"),
                                               cycle, cycle}));
    // The refused calls left the hierarchy as the one successful call had made it.
    EXPECT_EQ(child.getElementParent(), &root);
    EXPECT_EQ(root.getElementParent(), nullptr);
}

// The parent is destroyed while its child lives on. The shared tree goes with the parent, so the
// child's property must by then be back in a tree of the child, with its path unchanged.
TEST(KyElementTrees, AnElementThatGoesAwayLeavesItsChildrenWhole)
{
    KyTestElement child(QStringLiteral("Child"));
    auto* prop = new KyTestProperty(QStringLiteral("Bend"), true, false);
    child.addPropertyToList(prop);
    prop->setPath(QStringLiteral("Joint"));
    {
        KyTestElement root(QStringLiteral("Root"));
        // The root gets a property of its own, so that the shared tree holds more than what came
        // from the child.
        root.addPropertyToList(new KyTestProperty(QStringLiteral("Scale"), true, false));
        root.addElementChild(&child);
        EXPECT_EQ(prop->getGroup()->getTree(), root.getPropertyGroups());
    }
    EXPECT_EQ(child.getElementParent(), nullptr);
    ASSERT_NE(prop->getGroup(), nullptr);
    EXPECT_EQ(prop->getGroup()->getTree(), child.getPropertyGroups());
    EXPECT_EQ(prop->getPath(), QStringLiteral("/Joint"));
}

TEST(KyElementTrees, LabelsAndLookups)
{
    KyTestElement element(QStringLiteral("  Hip "));
    // Blanks around a name are cut off for the label.
    EXPECT_EQ(element.getLabel(), QStringLiteral("Hip"));
    QStringList labels;
    QObject::connect(&element, &KyElement::labelChanged, [&](const QString& l) { labels.append(l); });
    // Without its blank this is the label the element has already, so the call succeeds but sends
    // no signal; "Waist" is thus the only entry in labels.
    EXPECT_EQ(element.setLabel(QStringLiteral(" Hip")), 0u);
    EXPECT_EQ(element.setLabel(QStringLiteral("Waist ")), 0u);
    EXPECT_EQ(labels, QStringList{QStringLiteral("Waist")});
    KyMessageCatcher catcher;
    // An empty label is refused with a code other than 0, and "Waist" stays, as checked further
    // down.
    EXPECT_EQ(element.setLabel(QString()), 0x60u);
    element.setName(nullptr);
    // The element has neither properties nor children at this point, so index 0 is out of range
    // for both lookups.
    EXPECT_EQ(element.getProperty(0), nullptr);
    EXPECT_EQ(element.getElementChild(0), nullptr);
    EXPECT_EQ(catcher.warnings(), (QStringList{QStringLiteral("Empty string passed to KyElement::setLabel()"),
                                               QStringLiteral("NULL pointer passed to KyElement::setName()"),
                                               QStringLiteral("Index out of range in KyElement::getProperty()"),
                                               QStringLiteral("Index out of range in KyElement::getElementChild()")}));
    // The label was set apart from the name, so a new name does not change it.
    element.setName("Renamed");
    EXPECT_EQ(element.objectName(), QStringLiteral("Renamed"));
    EXPECT_EQ(element.getLabel(), QStringLiteral("Waist"));

    auto* first = new KyTestProperty(QStringLiteral("Bend"), true, false);
    auto* second = new KyTestProperty(QStringLiteral("Bend"), false, false);
    element.addPropertyToList(first);
    element.addPropertyToList(second);
    // Adding the same object again has no effect, while a second object of the same name is
    // accepted. The lookup by name then gives the one added first.
    element.addPropertyToList(first);
    EXPECT_EQ(element.getNumProperties(), 2);
    EXPECT_EQ(element.findProperty(QStringLiteral("Bend")), first);
    EXPECT_EQ(element.getProperty(1), second);
    EXPECT_EQ(element.findProperty(QStringLiteral("bend")), nullptr);

    KyTestElement unnamed;
    EXPECT_TRUE(unnamed.getLabel().isEmpty());
}

TEST(KyPropertyGroups, ScriptsWalkTreesAndGroupsThatStayTheTrees)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    QJSEngine& engine = *kyScriptEngine->getInterpreter();
    KyTestElement element(QStringLiteral("Hip"));
    // The element lives on the stack and has no parent, and newQObject() would otherwise give it
    // to the script engine, whose garbage collector could then delete it.
    QJSEngine::setObjectOwnership(&element, QJSEngine::CppOwnership);
    KyPropertyGroupTree* tree = element.getPropertyGroups();
    KyPropertyFrameTest::group(tree, QStringLiteral("A/B"));
    KyPropertyFrameTest::group(tree, QStringLiteral("C"));
    engine.globalObject().setProperty(QStringLiteral("e"), engine.newQObject(&element));

    struct Case
    {
        const char* code;
        const char* result;
    };
    // The results are compared as text. A lookup that finds nothing reaches the script as null,
    // which reads "null" and is not an error.
    const Case cases[] = {
        {"e.getPropertyGroups().getAllPaths().join(';')", "A;A/B;C"},
        {"e.getPropertyGroups().findChild('A/B').getPath()", "A/B"},
        {"e.getPropertyGroups().getFirstChild().findChild('B').getParent().objectName", "A"},
        {"e.getPropertyGroups().getFirstChild().getNextSibling().getPath()", "C"},
        {"e.getPropertyGroups().findChild('A').findChild('X')", "null"},
    };
    for (const Case& c : cases) {
        const QJSValue value = engine.evaluate(QString::fromLatin1(c.code));
        EXPECT_FALSE(value.isError()) << c.code << ": " << value.toString().toStdString();
        EXPECT_EQ(value.toString(), QString::fromLatin1(c.result)) << c.code;
    }

    // What scripts were handed stays owned by the element's hierarchy.
    QPointer<KyPropertyGroupTree> watchedTree = tree;
    // A QPointer turns null when its object is deleted, so it can be asked afterwards without
    // touching freed memory.
    QPointer<KyPropertyGroup> watchedGroup = tree->findChild(QStringLiteral("A/B"));
    // The global variable would keep the wrapped element reachable; without it the collector is
    // free to take the wrappers.
    engine.evaluate(QStringLiteral("e = null;"));
    engine.collectGarbage();
    // The engine deletes objects it owns through deleteLater(), and no event loop runs here.
    // Unless these events are delivered by hand, a wrong deletion would come too late for the
    // checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watchedTree.isNull());
    EXPECT_FALSE(watchedGroup.isNull());
    EXPECT_EQ(element.getPropertyGroups()->getAllPaths(),
              (QStringList{QStringLiteral("A"), QStringLiteral("A/B"), QStringLiteral("C")}));
}

TEST(KyPropertyGroups, GroupsMadeBeforeAFilesFirstGroupArrivesStayInTheTree)
{
    // An element of the same file can regroup into a tree before the tree's own first group is
    // handed to it: the groups made then stay in the tree, after the file's own, so the tree
    // still frees them.
    KyTestElement element;
    // Adding the property to the element makes General and, in it, Transforms before any group of
    // a file is there.
    auto* prop = new KyFloatProperty(QStringLiteral("X"), true, false, 0.0f);
    prop->setPath(QStringLiteral("/General/Transforms"));
    ASSERT_EQ(element.addProperty(prop), 0u);
    KyPropertyGroupTree& tree = *element.getPropertyGroups();
    KyPropertyGroup* made = prop->getGroup();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->getTree(), &tree);
    // The group is made by its factory, so like one being read it has no tree until a link gives
    // it one.
    auto* fileFirst = qobject_cast<KyPropertyGroup*>(
        KyApp::findClassFactory(QStringLiteral("KyPropertyGroup"))->createInstance());
    ASSERT_NE(fileFirst, nullptr);
    fileFirst->setObjectName(QStringLiteral("Misc"));
    const short firstGroupSection = 17;
    // The link is handed over directly, in the way a reader would do it, while the tree has a
    // first group already.
    tree.setPointer(nullptr, firstGroupSection, 0, fileFirst);
    EXPECT_EQ(tree.getFirstChild(), fileFirst);
    // The parent of Transforms is General, which was first and now follows Misc: the old chain is
    // hung behind the new group instead of being dropped.
    EXPECT_EQ(fileFirst->getNextSibling(), made->getParent());
    // The property still points to this group, so it must be the same object and not a new one
    // with the same path. The lookup accepts a leading slash.
    EXPECT_EQ(tree.findChild(QStringLiteral("/General/Transforms")), made);
    // A second first group, or none, loses nothing either.
    tree.setPointer(nullptr, firstGroupSection, 0, nullptr);
    EXPECT_EQ(tree.getFirstChild(), fileFirst);
}
