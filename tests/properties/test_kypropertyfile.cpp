// The file sections of properties, controllers, groups and trees, written with the native writer,
// read back with the native reader and walked from the outside with python3's struct module.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"

#include "base/kyapp.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kypropertygroup.h"
#include "properties/kypropertygrouptree.h"

#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

namespace {

// Legacy numbers of the classes whose definitions the walk looks at.
const unsigned int kyFileGroupClass = 526;
const unsigned int kyFileTreeClass = 527;

// Objects are looked up by name among all that was read, so a caller needn't know where the reader
// put them. The cast passes over groups, trees and controllers; of two properties with one name
// the first is returned, and an unknown name gives null.
KyTestProperty* kyFileProperty(const KyTestFileRoot& root, const QString& name)
{
    for (KyBase* object : root.read) {
        auto* p = qobject_cast<KyTestProperty*>(object);
        if (p && p->objectName() == name)
            return p;
    }
    return nullptr;
}

// One string shows both which properties a group holds and their order, so "p4,p1" differs from
// "p1,p4". A group without properties gives an empty string.
QString kyFileGroupProperties(const KyPropertyGroup* group)
{
    QStringList names;
    QListIterator<KyProperty*> it = group->getProperties();
    while (it.hasNext())
        names.append(it.next()->objectName());
    return names.join(QLatin1Char(','));
}

} // namespace

TEST(KyPropertyFile, APropertyComesBackWithLabelFlagsAndControllersInOrder)
{
    KyTestMultiController multi;
    KyTestProperty p(QStringLiteral("Bend"), false, false);
    p.setLabel(QStringLiteral("Bend Forward"));
    // Bits 0, 2, 3 and 5 of this level, and bit 16 of a subclass, which travels with the word.
    p.setFlags(0x2D | 0x10000);
    // Index -1 appends. Component 2 goes in before component 1, so a list that came back sorted by
    // component or reversed would fail the comparison below.
    p.insertController(new KyComponentController(&multi, 2), -1);
    p.insertController(new KyComponentController(&multi, 1), -1);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("property.kav"), {&p}, root), 0u);
    KyTestProperty* back = root.readAt<KyTestProperty>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectName(), QStringLiteral("Bend"));
    EXPECT_EQ(back->getLabel(), QStringLiteral("Bend Forward"));
    EXPECT_EQ(back->getFlags(), 0x1002Dul);
    EXPECT_TRUE(back->canAnimate());
    EXPECT_FALSE(back->isManipulator());
    ASSERT_EQ(back->getNumControllers(), 2);
    EXPECT_TRUE(back->hasControllers());
    EXPECT_TRUE(back->replacesValue());
    const int components[] = {2, 1};
    KyMultiController* shared = nullptr;
    for (int i = 0; i < 2; ++i) {
        auto* c = qobject_cast<KyComponentController*>(back->getController(i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getComponent(), components[i]);
        EXPECT_EQ(c->parent(), back);
        ASSERT_NE(c->getMultiController(), nullptr);
        // The controllers must point to the object the reader made, not to this test's local one.
        EXPECT_NE(c->getMultiController(), &multi);
        // On the first pass shared is still null and there is nothing to compare. On the second,
        // both controllers must name one and the same object: two references to one object in the
        // file may not turn into two copies.
        if (shared)
            EXPECT_EQ(c->getMultiController(), shared);
        shared = c->getMultiController();
    }
    EXPECT_EQ(shared->description(), QStringLiteral("Test Multi"));
    // The two controllers are children of the property, but the multi controller they share is not
    // one of the objects handed to the writer; it came along by reference. It is put on the root's
    // owned list here, once, after the loop.
    root.owned.append(shared);
}

// Reading back could not tell a section left out from one written empty, so this test looks at the
// section numbers in the file itself.
TEST(KyPropertyFile, OnlyAPropertyWithControllersWritesTheirSection)
{
    KyTestProperty plain(QStringLiteral("Plain"), true, false);
    KyTestProperty driven(QStringLiteral("Driven"), true, false);
    driven.insertController(new KyComponentController(), -1);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("sections.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&plain, &driven}), 0u);
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(file, &error);
    // An empty object means that the walk failed; the reason is then in error.
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    QList<QList<int>> seen;
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        const QJsonObject object = definition.toObject();
        // Definitions without a name are passed over, so that whatever is written for the unnamed
        // controller does not mix with the lists of the two named properties.
        if (!object.value(QStringLiteral("name")).toString().isEmpty()) {
            QList<int> ids;
            for (const QJsonValue& section : object.value(QStringLiteral("sections")).toArray())
                ids.append(section.toObject().value(QStringLiteral("id")).toInt());
            seen.append(ids);
        }
    }
    // In the order of writing: Plain has sections 32 and 33, and Driven has 36 as well, the
    // section that holds controllers.
    EXPECT_EQ(seen, (QList<QList<int>>{{32, 33}, {32, 33, 36}}));
}

TEST(KyPropertyFile, APathSectionPlacesTheProperty)
{
    KyTestProperty p(QStringLiteral("Bend"), true, false);
    // The doubled and the trailing slash are there on purpose. Empty names are dropped, so
    // "Body//Arm/" leads to the group Arm in Body, and the property gives its path as "/Body/Arm".
    p.pathSection = QStringLiteral("Body//Arm/");
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("path.kav"), {&p}, root), 0u);
    KyTestProperty* back = root.readAt<KyTestProperty>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPath(), QStringLiteral("/Body/Arm"));
    // The property belongs to no element, so its group is sought in the default tree of KyElement.
    // Group paths are written without the leading slash that a property's path has.
    EXPECT_EQ(back->getGroup(), KyElement::defaultPropertyGroupTree()->findChild(QStringLiteral("Body/Arm")));
}

TEST(KyPropertyFile, ATreeComesBackWithPathsOrderFlagsAndProperties)
{
    KyPropertyGroupTree tree(nullptr);
    // This makes A on the way to B, which is why A is looked up afterwards and not made by a call
    // of its own.
    KyPropertyGroup* b = KyPropertyFrameTest::group(&tree, QStringLiteral("A/B"));
    KyPropertyGroup* c = KyPropertyFrameTest::group(&tree, QStringLiteral("C"));
    KyPropertyGroup* a = tree.findChild(QStringLiteral("A"));
    a->setCollapsed(true);
    c->setCollapsed(true);
    KyTestProperty p1(QStringLiteral("p1"), true, false);
    KyTestProperty p2(QStringLiteral("p2"), true, false);
    KyTestProperty p3(QStringLiteral("p3"), true, false);
    KyTestProperty p4(QStringLiteral("p4"), true, false);
    // p4 enters A before p1, while the file lists p1 first. The expected "p4,p1" can therefore
    // come only from the order kept by the group, not from the order of the objects in the file.
    KyPropertyFrameTest::setGroup(&p4, a);
    KyPropertyFrameTest::setGroup(&p1, a);
    KyPropertyFrameTest::setGroup(&p2, b);
    KyPropertyFrameTest::setGroup(&p3, c);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("tree.kav"));
    // The tree goes first so that readAt(0) finds it. The groups are not listed, yet they must
    // come back: the writer reaches them through the tree's links.
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&tree, &p1, &p2, &p3, &p4}), 0u);

    KyMessageCatcher catcher;
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join(QLatin1Char('\n')).toStdString();
    auto* back = root.readAt<KyPropertyGroupTree>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getOwner(), nullptr);
    EXPECT_EQ(back->getAllPaths(), (QStringList{QStringLiteral("A"), QStringLiteral("A/B"), QStringLiteral("C")}));
    struct Group
    {
        const char* path;
        bool collapsed;
        const char* properties;
        const char* parent;
    };
    // B stays open between two collapsed groups, which shows that the flag is kept for each group
    // by itself. A null parent marks a group of the top level.
    const Group groups[] = {{"A", true, "p4,p1", nullptr}, {"A/B", false, "p2", "A"}, {"C", true, "p3", nullptr}};
    int treeChanges = 0;
    QObject::connect(back, &KyPropertyGroupTree::treeChanged, [&] { ++treeChanges; });
    for (const Group& g : groups) {
        KyPropertyGroup* group = back->findChild(QString::fromLatin1(g.path));
        ASSERT_NE(group, nullptr) << g.path;
        EXPECT_EQ(group->getTree(), back) << g.path;
        EXPECT_EQ(group->getCollapsed(), g.collapsed) << g.path;
        EXPECT_EQ(kyFileGroupProperties(group), QString::fromLatin1(g.properties)) << g.path;
        EXPECT_EQ(group->getParent(), g.parent ? back->findChild(QString::fromLatin1(g.parent)) : nullptr) << g.path;
        // The count starts again for each group. One emission must then arrive at the tree once: 0
        // would mean a group that was never connected while reading, 2 a group connected twice.
        treeChanges = 0;
        emit group->treeChanged();
        EXPECT_EQ(treeChanges, 1) << g.path;
    }
    KyTestProperty* readP2 = kyFileProperty(root, QStringLiteral("p2"));
    ASSERT_NE(readP2, nullptr);
    EXPECT_EQ(readP2->getPath(), QStringLiteral("/A/B"));

    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(file, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    // All five sections are expected of all three groups, so a link that leads nowhere, such as
    // the child of C, still has its section.
    const QList<int> groupSections{16, 17, 18, 19, 20};
    const QList<QList<int>> groupDefinitions = KyPropertyTestFiles::sectionsOfClass(walked, kyFileGroupClass);
    EXPECT_EQ(groupDefinitions, (QList<QList<int>>{groupSections, groupSections, groupSections}));
    EXPECT_EQ(KyPropertyTestFiles::sectionsOfClass(walked, kyFileTreeClass), (QList<QList<int>>{{16, 17}}));
}

TEST(KyPropertyFile, NullReferencesWhereObjectsAreNeededAreReported)
{
    KyPropertyGroupTree tree(nullptr);
    KyPropertyGroup* group = KyPropertyFrameTest::group(&tree, QStringLiteral("Holes"));
    // A real property stands before the null one, to show that a hole in the list does not cost
    // the group its other entries.
    KyTestProperty p(QStringLiteral("p"), false, false);
    KyPropertyFrameTest::setGroup(&p, group);
    KyPropertyFrameTest::addProperty(group, nullptr);
    KyComponentController inert(nullptr, 3);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("nulls.kav"));
    // The result is kept and checked only after the null entry is out of the group again. An
    // ASSERT placed here would leave the test with the null still in the list.
    const unsigned int written = KyPropertyTestFiles::write(file, {&tree, &inert});
    KyPropertyFrameTest::removeProperty(group, nullptr);
    ASSERT_EQ(written, 0u);

    KyMessageCatcher catcher;
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    const QStringList warnings = catcher.warnings();
    EXPECT_EQ(warnings.count(QStringLiteral("NULL KyProperty pointer read from file in KyPropertyGroup::setPointer()")), 1);
    EXPECT_EQ(warnings.count(QStringLiteral("NULL pointer read from file in KyComponentController::setPointer()")), 1);
    // Two warnings in all: the null parent, sibling and child of the single group Holes are
    // ordinary ends of links and pass in silence.
    EXPECT_EQ(warnings.size(), 2) << warnings.join(QLatin1Char('\n')).toStdString();

    auto* back = root.readAt<KyPropertyGroupTree>(0);
    ASSERT_NE(back, nullptr);
    KyPropertyGroup* holes = back->findChild(QStringLiteral("Holes"));
    ASSERT_NE(holes, nullptr);
    EXPECT_EQ(kyFileGroupProperties(holes), QStringLiteral("p"));
    auto* controller = root.readAt<KyComponentController>(1);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getComponent(), 3);
    EXPECT_EQ(controller->getMultiController(), nullptr);
    // With no multi controller behind it, apply() hands back the value it was given.
    EXPECT_EQ(controller->apply(1.25, 0, false), 1.25);
    EXPECT_EQ(controller->description(), QStringLiteral("Component Control"));
    // The property came in through the group only.
    root.owned.append(holes->getProperty(0));
}

// References of the wrong class: the reader reports the thrown cast and the object keeps what it
// had.
TEST(KyPropertyFile, AReferenceOfTheWrongClassIsReportedByTheReader)
{
    // The reader's message is looked for in the log, which needs a running core.
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    struct Case
    {
        const char* what;
        // Which object holds the bad reference: a property, a group or a tree.
        char holder;
        short section;
    };
    // The number of a section has a meaning only together with the class that holds it: 16 is the
    // parent in a group but the owner in a tree, and 17 is the next sibling in a group but the
    // first group in a tree.
    const Case cases[] = {
        {"controller", 'p', 36}, {"parent", 'g', 16}, {"sibling", 'g', 17}, {"child", 'g', 18},
        {"property", 'g', 19},   {"owner", 't', 16},  {"first group", 't', 17},
    };
    int n = 0;
    for (const Case& c : cases) {
        // This object is written to the file too, so the reference does lead to an object and
        // nothing but its class is wrong.
        KyTestMultiController wrong;
        KyTestProperty prop(QStringLiteral("p"), false, false);
        KyTestForgedGroup group;
        KyTestForgedTree tree;
        const KyBase* holder = nullptr;
        if (c.holder == 'p') {
            prop.controllerSection = {&wrong};
            holder = &prop;
        } else {
            // Group and tree are different types. The cast of the first branch to the shared base
            // gives the conditional one type, so that a single reference serves both.
            KyTestForger& forger = c.holder == 'g' ? static_cast<KyTestForger&>(group) : tree;
            forger.sections = {{c.section, {&wrong}}};
            holder = &forger;
        }
        const QString file = KyPropertyTestFiles::path(QStringLiteral("wrong%1.kav").arg(++n));
        ASSERT_EQ(KyPropertyTestFiles::write(file, {holder, &wrong}), 0u) << c.what;

        KyTestFileRoot root;
        EXPECT_NE(KyPropertyTestFiles::read(file, root), 0u) << c.what;
        // Log lines are buffered; they have to be written out before logLines() can find them.
        core->flushLogBuffer();
        // The file name is part of the expected line and differs from case to case, so a line
        // logged for an earlier case cannot satisfy this one.
        const QString expected = QStringLiteral("Error setting pointers while reading file ") + file +
                                 QStringLiteral(" : KyBase pointer cast assertion failed!");
        EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), expected), 0) << c.what;

        // What the reader delivered before it stopped; the holder kept what it had.
        int holders = 0;
        // The class of an object decides which checks apply to it. The comparison adds 1 when the
        // object is of the holder's class and 0 otherwise.
        for (KyBase* object : root.read) {
            if (auto* p = qobject_cast<KyProperty*>(object)) {
                holders += c.holder == 'p';
                EXPECT_EQ(p->getNumControllers(), 0) << c.what;
            }
            if (auto* g = qobject_cast<KyPropertyGroup*>(object)) {
                holders += c.holder == 'g';
                EXPECT_EQ(g->getParent(), nullptr) << c.what;
                EXPECT_EQ(g->getNextSibling(), nullptr) << c.what;
                EXPECT_EQ(g->getFirstChild(), nullptr) << c.what;
                EXPECT_EQ(g->getNumProperties(), 0) << c.what;
            }
            if (auto* t = qobject_cast<KyPropertyGroupTree*>(object)) {
                holders += c.holder == 't';
                EXPECT_EQ(t->getOwner(), nullptr) << c.what;
                EXPECT_EQ(t->getFirstChild(), nullptr) << c.what;
            }
        }
        // Without this count the loop would also pass on an empty list, with none of its checks
        // run.
        EXPECT_EQ(holders, 1) << c.what;
    }
}
