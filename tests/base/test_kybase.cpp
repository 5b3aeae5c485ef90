// The base object: names, checked casts, the persistent parent and the factory of an object.
#include "base/kybase.h"
#include "base/kytclassfactory.h"

#include "kymessagecatcher.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

// Checks how KyBase handles names, casts by class name, loading and saving calls, persistence and
// factory lookup, using small subclasses that differ in whether they have a meta-object and a
// factory. The static factory below is built before the tests run, and the lookup tests compare
// against its address. The persistent parent outlives a single test, so the test that fills it
// also empties it. Where a warning is expected, a message catcher is created before the call that
// triggers it.
class KyBaseTestNode : public KyBase
{
    Q_OBJECT
public:
    using KyBase::KyBase;
};

// Declares no meta-object of its own, so it reports the class name of its base.
class KyBaseTestPlainNode : public KyBaseTestNode
{
};

// Has its own meta-object but no factory, so it serves as the failing name in the cast test and
// the failed lookup in the factory test.
class KyBaseTestOther : public KyBase
{
    Q_OBJECT
};

static const KyTClassFactory<KyBaseTestNode> kyBaseTestNodeFactory(
    KyGUID::fromCString("7A1C0B55-0D3E-4F1A-9B11-2C3D4E5F6071"));

TEST(KyBaseName, OnlyARealChangeSignals)
{
    KyBaseTestNode node(nullptr, "first");
    EXPECT_EQ(node.getName(), QStringLiteral("first"));
    QStringList emitted;
    QObject::connect(&node, &KyBase::nameChanged,
                     [&emitted](const char* name) { emitted.append(QString::fromUtf8(name)); });
    node.setName("first");
    EXPECT_TRUE(emitted.isEmpty());
    node.setName("second");
    EXPECT_EQ(emitted, QStringList{QStringLiteral("second")});
    EXPECT_EQ(node.objectName(), QStringLiteral("second"));
    // An empty name is a valid new value, unlike null: it signals once more, taking the count from
    // 1 to 2.
    node.setName("");
    EXPECT_EQ(emitted.size(), 2);
    EXPECT_TRUE(node.getName().isEmpty());
}

TEST(KyBaseName, NullNameWarnsAndChangesNothing)
{
    KyBaseTestNode node(nullptr, "kept");
    int emitted = 0;
    QObject::connect(&node, &KyBase::nameChanged, [&emitted](const char*) { ++emitted; });
    KyMessageCatcher catcher;
    node.setName(nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL pointer passed to KyBase::setName()")));
    EXPECT_EQ(emitted, 0);
    EXPECT_EQ(node.getName(), QStringLiteral("kept"));
}

TEST(KyBaseCast, OwnAndBaseNamesPassOthersThrow)
{
    KyBaseTestNode node;
    // Names match exactly and by case, anywhere along the inheritance chain up to QObject; a
    // sibling class or an empty name fails.
    struct
    {
        const char* name;
        bool passes;
    } const cases[] = {
        {"KyBaseTestNode", true}, {"KyBase", true},          {"QObject", true},
        {"KyBaseTestOther", false}, {"kybasetestnode", false}, {"", false},
    };
    for (const auto& c : cases) {
        if (c.passes) {
            EXPECT_EQ(node.assertCast(c.name), &node) << c.name;
            EXPECT_TRUE(node.iskindof(c.name)) << c.name;
        } else {
            // A failed cast throws a QString instead of returning null, so the line after the call
            // runs only if nothing was thrown.
            try {
                node.assertCast(c.name);
                ADD_FAILURE() << "no exception for " << c.name;
            } catch (const QString& message) {
                EXPECT_EQ(message, QStringLiteral("KyBase pointer cast assertion failed!"));
            }
            EXPECT_FALSE(node.iskindof(c.name)) << c.name;
        }
    }
}

TEST(KyBasePersistence, TheProtocolDoesNothingInTheBase)
{
    KyBaseTestNode node;
    EXPECT_EQ(node.finishLoad(nullptr), 0u);
    node.startLoad(nullptr);
    node.loadSection(nullptr, 12);
    node.postLoadFile(nullptr);
    // Passing the node as its own target must not create a child, which the last check confirms.
    node.setPointer(nullptr, 1, 2, &node);
    node.setStorablePaths(QStringLiteral("a/b"));
    node.save(nullptr);
    EXPECT_TRUE(node.children().isEmpty());
}

TEST(KyBasePersistentParent, TakesObjectsFromTheirParents)
{
    QObject* persistent = KyBase::persistentParent();
    ASSERT_NE(persistent, nullptr);
    EXPECT_EQ(persistent->objectName(), QStringLiteral("PersistentParent"));
    EXPECT_EQ(persistent->parent(), nullptr);

    QObject oldParent;
    // Allocated on the heap because its QObject parent deletes it; a stack object would be
    // destroyed twice.
    auto* node = new KyBaseTestNode(&oldParent);
    node->makePersistent();
    EXPECT_EQ(node->parent(), persistent);
    EXPECT_TRUE(oldParent.children().isEmpty());
    EXPECT_TRUE(persistent->children().contains(node));

    // Any Qt object can be made persistent.
    QPointer<QObject> plain = new QObject(&oldParent);
    KyBase::makePersistent(plain.data());
    EXPECT_EQ(plain->parent(), persistent);

    delete node;
    // Only the address is compared here; the deleted node is not dereferenced.
    EXPECT_FALSE(persistent->children().contains(node));
    EXPECT_TRUE(persistent->children().contains(plain.data()));

    // Deletes the children but keeps the parent itself, which is still used below; the QPointer
    // turns null when its object dies.
    KyBase::deletePersistentChildren();
    EXPECT_TRUE(plain.isNull());
    EXPECT_TRUE(persistent->children().isEmpty());
}

TEST(KyBaseFactory, FoundByTheMostDerivedClassName)
{
    KyBaseTestNode node;
    EXPECT_EQ(node.getClassFactory(), &kyBaseTestNodeFactory);

    // Without its own Q_OBJECT it inherits the base's class name, so the lookup by name finds the
    // base's factory.
    KyBaseTestPlainNode plain;
    EXPECT_STREQ(plain.metaObject()->className(), "KyBaseTestNode");
    EXPECT_EQ(plain.getClassFactory(), &kyBaseTestNodeFactory);

    KyBaseTestOther other;
    EXPECT_EQ(other.getClassFactory(), nullptr);
}

#include "test_kybase.moc"
