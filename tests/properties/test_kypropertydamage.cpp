// Damaged files: group chains that lead back to themselves, a group claimed by two chains and a
// controller listed twice. Each loads with its warnings, every walk ends, and nothing is owned or
// deleted twice (this program runs under AddressSanitizer with its leak checker).
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyfloatproperty.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A link to a group held already, or to one that holds the linking group, is refused or cut as it
// is read; a parent the file named wrongly is mended when the tree is finished.
const QStringList kyDamageTexts = {
    QStringLiteral("Invalid property group hierarchy read from file in KyPropertyGroup::setPointer()"),
    QStringLiteral("Invalid property group hierarchy read from file in KyPropertyGroupTree::setPointer()"),
    QStringLiteral("Invalid property group hierarchy read from file in KyPropertyGroupTree::postLoadFile()")};

// Warnings of a damaged hierarchy, and nothing else.
void kyExpectDamageWarnings(const QStringList& warnings, const char* what)
{
    EXPECT_FALSE(warnings.isEmpty()) << what;
    for (const QString& w : warnings)
        EXPECT_TRUE(kyDamageTexts.contains(w)) << what << ": " << w.toStdString();
}

// A forged group of the given name with the given sections, linked by the test.
struct KyDamageGroup
{
    KyTestForgedGroup forged;
    KyTestForger::Section parent{16, {nullptr}};
    KyTestForger::Section next{17, {nullptr}};
    KyTestForger::Section child{18, {nullptr}};
    QList<const KyBase*> properties;

    explicit KyDamageGroup(const char* name) { forged.setObjectName(QString::fromLatin1(name)); }
    void seal()
    {
        forged.sections = {parent, next, child, {19, properties}, {20, {}, 0}};
    }
};

// The count of the groups a walk over next and child links meets, each once.
int kyDamageGroupCount(const KyPropertyGroupTree* tree)
{
    QList<const KyPropertyGroup*> seen;
    QList<const KyPropertyGroup*> stack{tree->getFirstChild()};
    while (!stack.isEmpty()) {
        const KyPropertyGroup* g = stack.takeLast();
        if (!g)
            continue;
        if (seen.contains(g)) {
            ADD_FAILURE() << "group " << g->objectName().toStdString() << " reached twice";
            continue;
        }
        seen.append(g);
        stack.append(g->getNextSibling());
        stack.append(g->getFirstChild());
    }
    return int(seen.size());
}

// A group as the reader makes it, with no tree yet.
KyPropertyGroup* kyDamageFileGroup(const char* name)
{
    auto* group = qobject_cast<KyPropertyGroup*>(
        KyApp::findClassFactory(QStringLiteral("KyPropertyGroup"))->createInstance());
    if (group)
        group->setObjectName(QString::fromLatin1(name));
    return group;
}

} // namespace

TEST(KyPropertyDamage, AFileStoppedHalfWayLeavesEveryGroupHeldOnce)
{
    // The links a damaged file names are taken as they are read; a read that stops before its
    // trees are finished must still leave each group to one owner.
    const short firstSection = 17;
    const short nextSection = 17;
    KyMessageCatcher catcher;

    // Two trees that name one first group: the second is refused, and both trees go cleanly.
    {
        KyPropertyGroup* shared = kyDamageFileGroup("shared");
        ASSERT_NE(shared, nullptr);
        auto* a = new KyPropertyGroupTree(nullptr);
        auto* b = new KyPropertyGroupTree(nullptr);
        a->setPointer(nullptr, firstSection, 0, shared);
        b->setPointer(nullptr, firstSection, 0, shared);
        EXPECT_EQ(a->getFirstChild(), shared);
        EXPECT_EQ(b->getFirstChild(), nullptr);
        delete a;
        delete b;
    }

    // A group named as the next sibling of two groups stays with the first; a loose chain that
    // took a tree's first group before the tree was reached gives it up to the tree.
    {
        KyPropertyGroup* x = kyDamageFileGroup("x");
        KyPropertyGroup* y = kyDamageFileGroup("y");
        KyPropertyGroup* z = kyDamageFileGroup("z");
        x->setPointer(nullptr, nextSection, 0, z);
        y->setPointer(nullptr, nextSection, 0, z);
        EXPECT_EQ(x->getNextSibling(), z);
        EXPECT_EQ(y->getNextSibling(), nullptr);
        auto* tree = new KyPropertyGroupTree(nullptr);
        tree->setPointer(nullptr, firstSection, 0, z);
        EXPECT_EQ(tree->getFirstChild(), z);
        EXPECT_EQ(x->getNextSibling(), nullptr);
        // A group that would hold the group above it is refused.
        z->setPointer(nullptr, nextSection, 0, y);
        y->setPointer(nullptr, nextSection, 0, z);
        EXPECT_EQ(y->getNextSibling(), nullptr);
        EXPECT_EQ(tree->getAllPaths(), (QStringList{QStringLiteral("z"), QStringLiteral("y")}));
        KyPropertyGroup::deleteLooseGroups({x, y, z});
        delete tree;
    }

    // Groups an element's properties were regrouped into, before the file's links reached the
    // tree, stay in it when a link the file names takes their place, and go with the tree.
    {
        KyTestElement element;
        auto* prop = new KyFloatProperty(QStringLiteral("X"), true, false, 0.0f);
        prop->setPath(QStringLiteral("/General/Transforms"));
        ASSERT_EQ(element.addProperty(prop), 0u);
        KyPropertyGroupTree* tree = element.getPropertyGroups();
        KyPropertyGroup* first = kyDamageFileGroup("Misc");
        KyPropertyGroup* second = kyDamageFileGroup("Extra");
        tree->setPointer(nullptr, firstSection, 0, first);
        first->setPointer(nullptr, nextSection, 0, second);
        const QStringList paths{QStringLiteral("Misc"), QStringLiteral("Extra"), QStringLiteral("General"),
                                QStringLiteral("General/Transforms")};
        EXPECT_EQ(tree->getAllPaths(), paths);
        EXPECT_EQ(prop->getGroup(), tree->findChild(QStringLiteral("General/Transforms")));
    }
    for (const QString& w : catcher.warnings())
        EXPECT_TRUE(kyDamageTexts.contains(w)) << w.toStdString();
    EXPECT_EQ(catcher.warnings().size(), 4);
}

TEST(KyPropertyDamage, DamagedGroupHierarchiesAreCutOnce)
{
    struct Case
    {
        const char* what;
        // Links the forged groups a, b and c (a is the tree's first) and names the paths left.
        std::function<void(KyDamageGroup&, KyDamageGroup&, KyDamageGroup&)> link;
        QStringList paths;
    };
    const Case cases[] = {
        {"a sibling of itself",
         [](KyDamageGroup& a, KyDamageGroup&, KyDamageGroup&) { a.next.pointers = {&a.forged}; },
         {QStringLiteral("a")}},
        {"a chain that comes back",
         [](KyDamageGroup& a, KyDamageGroup& b, KyDamageGroup& c) {
             a.next.pointers = {&b.forged};
             b.next.pointers = {&c.forged};
             c.next.pointers = {&a.forged};
         },
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"a child of itself",
         [](KyDamageGroup& a, KyDamageGroup&, KyDamageGroup&) {
             a.child.pointers = {&a.forged};
             a.parent.pointers = {&a.forged};
         },
         {QStringLiteral("a")}},
        {"a child that holds its parent",
         [](KyDamageGroup& a, KyDamageGroup& b, KyDamageGroup&) {
             a.child.pointers = {&b.forged};
             b.parent.pointers = {&a.forged};
             b.child.pointers = {&a.forged};
         },
         {QStringLiteral("a"), QStringLiteral("a/b")}},
        {"a group that is child and sibling",
         [](KyDamageGroup& a, KyDamageGroup& b, KyDamageGroup& c) {
             a.child.pointers = {&c.forged};
             c.parent.pointers = {&a.forged};
             a.next.pointers = {&b.forged};
             b.next.pointers = {&c.forged};
         },
         {QStringLiteral("a"), QStringLiteral("a/c"), QStringLiteral("b")}},
        {"a group that is child of two",
         [](KyDamageGroup& a, KyDamageGroup& b, KyDamageGroup& c) {
             a.next.pointers = {&b.forged};
             a.child.pointers = {&c.forged};
             b.child.pointers = {&c.forged};
             c.parent.pointers = {&b.forged};
         },
         {QStringLiteral("a"), QStringLiteral("a/c"), QStringLiteral("b")}},
        {"a group that is sibling of two",
         [](KyDamageGroup& a, KyDamageGroup& b, KyDamageGroup& c) {
             a.next.pointers = {&c.forged};
             a.child.pointers = {&b.forged};
             b.parent.pointers = {&a.forged};
             b.next.pointers = {&c.forged};
         },
         {QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("c")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        KyDamageGroup a("a");
        KyDamageGroup b("b");
        KyDamageGroup g("c");
        KyTestProperty inA(QStringLiteral("inA"), false, false);
        a.properties = {&inA};
        c.link(a, b, g);
        for (KyDamageGroup* group : {&a, &b, &g})
            group->seal();
        KyTestForgedTree tree;
        tree.sections = {{16, {nullptr}}, {17, {&a.forged}}};
        const QString file = KyPropertyTestFiles::path(QStringLiteral("damage%1.kav").arg(++n));
        // Every group is listed, so the root owns even those no chain reaches.
        ASSERT_EQ(KyPropertyTestFiles::write(file, {&tree, &a.forged, &b.forged, &g.forged, &inA}), 0u) << c.what;

        KyMessageCatcher catcher;
        QStringList warnings;
        {
            KyTestFileRoot root;
            ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u) << c.what;
            warnings = catcher.warnings();
            kyExpectDamageWarnings(warnings, c.what);
            auto* back = root.readAt<KyPropertyGroupTree>(0);
            ASSERT_NE(back, nullptr) << c.what;
            EXPECT_EQ(back->getAllPaths(), c.paths) << c.what;
            EXPECT_EQ(kyDamageGroupCount(back), c.paths.size()) << c.what;

            // Every group left reports to the tree once, and the property sits in its group.
            int changes = 0;
            QObject::connect(back, &KyPropertyGroupTree::treeChanged, [&] { ++changes; });
            for (const QString& path : c.paths) {
                KyPropertyGroup* group = back->findChild(path);
                ASSERT_NE(group, nullptr) << c.what << " " << path.toStdString();
                EXPECT_EQ(group->getTree(), back);
                changes = 0;
                emit group->treeChanged();
                EXPECT_EQ(changes, 1) << c.what << " " << path.toStdString();
            }
            auto* readA = root.readAt<KyPropertyGroup>(1);
            ASSERT_NE(readA, nullptr);
            EXPECT_EQ(readA->getNumProperties(), 1) << c.what;
            EXPECT_EQ(readA->getProperty(0)->getPath(), QStringLiteral("/a")) << c.what;

            // The groups the tree holds go with it; the loose ones, with what they hold, before.
            QList<KyPropertyGroup*> groups;
            for (int i = 1; i <= 3; ++i) {
                auto* group = root.readAt<KyPropertyGroup>(i);
                ASSERT_NE(group, nullptr) << c.what;
                groups.append(group);
                root.owned.removeOne(group);
            }
            KyPropertyGroup::deleteLooseGroups(groups);
        }
        EXPECT_EQ(catcher.warnings(), warnings) << c.what;
    }
}

TEST(KyPropertyDamage, AControllerListedTwiceIsTakenOnce)
{
    KyTestMultiController multi;
    KyComponentController controller(&multi, 1);
    KyTestProperty prop(QStringLiteral("p"), false, false);
    prop.controllerSection = {&controller, &controller};
    const QString file = KyPropertyTestFiles::path(QStringLiteral("twice.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&prop, &multi}), 0u);

    KyMessageCatcher catcher;
    {
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
        EXPECT_EQ(catcher.warnings(),
                  QStringList{QStringLiteral("Controller already in use passed to KyProperty::insertController()")});
        auto* back = root.readAt<KyTestProperty>(0);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->getNumControllers(), 1);
        EXPECT_EQ(back->getController(0)->parent(), back);
    }
    EXPECT_EQ(catcher.warnings().size(), 1);
}
