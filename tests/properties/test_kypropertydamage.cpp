// Damaged files: group chains that lead back to themselves, a group claimed by two chains and a
// controller listed twice. Each loads with one warning, every walk ends, and nothing is owned or
// deleted twice (this program runs under AddressSanitizer with its leak checker).
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "properties/kycomponentcontroller.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kyDamageHierarchy =
    QStringLiteral("Invalid property group hierarchy read from file in KyPropertyGroupTree::postLoadFile()");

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

} // namespace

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
        {
            KyTestFileRoot root;
            ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u) << c.what;
            EXPECT_EQ(catcher.warnings(), QStringList{kyDamageHierarchy}) << c.what;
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

            // The groups the tree owns go with it; the root deletes the rest.
            for (int i = 1; i <= 3; ++i) {
                auto* group = root.readAt<KyPropertyGroup>(i);
                if (group && group->getTree() == back)
                    root.owned.removeOne(group);
            }
        }
        EXPECT_EQ(catcher.warnings(), QStringList{kyDamageHierarchy}) << c.what;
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
