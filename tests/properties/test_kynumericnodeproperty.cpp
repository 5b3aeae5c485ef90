// Numeric-node properties: the bound node with its undo, its removal from the scene and its
// deletion, the must-have-node flag, copying, the clipboard, the attributes and section 96.
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kytypedpropertytest.h"

#include "base/kyerrorcodes.h"
#include "base/kypropertysettings.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kynode.h"
#include "properties/kyfloatpropertyclipboard.h"
#include "properties/kynnpropertyclipboard.h"
#include "properties/kynumericnodeproperty.h"

#include <memory>

using KyNumericNodeBinding = KyFloatPropertyCase;
using KyNumericNodeFiles = KyFloatPropertyCase;

// setNode() compares with the node already bound, so the second call with the same node adds
// neither an undo step nor a signal. Undo and redo then switch the binding between null and the
// target.
TEST_F(KyNumericNodeBinding, SettingTheSameNodeTwiceIsOneChange)
{
    KyNode target;
    KyNumericNodeProperty p(QStringLiteral("Point At"), false, false, 1.0f);
    EXPECT_EQ(p.getWidgetClass(), QStringLiteral("KyNumericNodePropertyWgt"));
    KyTypedSignalLog log(&p);
    const QList<int> sizes = kyFloatRecorded([&] {
        p.setNode(&target);
        p.setNode(&target);
    });
    // One entry for two calls shows that the second one recorded nothing. The step costs 2 * 4 = 8
    // bytes.
    EXPECT_EQ(sizes, QList<int>{2 * int(sizeof(qint32))}) << "two 32-bit words: the property and the saved node";
    EXPECT_EQ(log.nodes, QList<KyNode*>{&target});
    // The log was attached before the first call, so a count of 1 covers both calls.
    EXPECT_EQ(log.current, 1);
    EXPECT_EQ(p.getNode(), &target);

    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getNode(), nullptr);
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(p.getNode(), &target);
}

// The property listens to removed() of the node it is bound to. The test follows that connection:
// it unbinds on removal, comes back with undo and is dropped when another node is bound.
TEST_F(KyNumericNodeBinding, ANodeTakenOutOfTheSceneIsLetGo)
{
    KyNode target;
    KyNumericNodeProperty p(QStringLiteral("Point At"), false, false, 1.0f);
    p.setNode(&target);
    KyTypedSignalLog log(&p);

    // The hold gathers what happens up to accept(), so the unbinding set off by removed() becomes
    // a step that can be undone below.
    KyUndoStackHold hold;
    emit target.removed();
    hold.accept(QStringLiteral("Remove"));
    EXPECT_EQ(p.getNode(), nullptr);
    EXPECT_EQ(log.nodes, QList<KyNode*>{nullptr});

    // Undoing the removal binds the node again, with its connection.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getNode(), &target);
    // Cleared so that the second removal is measured alone. Had undo restored the pointer without
    // the connection, the node would stay bound here and the log would stay empty.
    log.clear();
    emit target.removed();
    EXPECT_EQ(p.getNode(), nullptr);
    EXPECT_EQ(log.nodes, QList<KyNode*>{nullptr});

    // A node that is bound no longer is not listened to.
    KyNode other;
    // A connection left over from target would now unbind the wrong node when target is removed.
    p.setNode(&other);
    log.clear();
    emit target.removed();
    EXPECT_EQ(p.getNode(), &other);
    EXPECT_TRUE(log.nodes.isEmpty());
}

// Deleting a bound node has to clear the pointer and signal null without recording a step, since a
// step that kept the dead node's address could bring it back on undo.
TEST_F(KyNumericNodeBinding, ADeletedNodeLeavesTheBindingNull)
{
    // On the heap because the test deletes it halfway; a local node would be destroyed a second
    // time at the end of the scope.
    auto* target = new KyNode;
    KyNumericNodeProperty p(QStringLiteral("Point At"), false, false, 1.0f);
    // Bound inside kyFloatRecorded() so that there is a step to undo and redo after the node is
    // gone.
    kyFloatRecorded([&] { p.setNode(target); });
    KyTypedSignalLog log(&p);
    // Counted after the binding, so that the comparison below covers the deletion alone.
    const int steps = kyUndoStack->getNumItems();
    delete target;
    EXPECT_EQ(p.getNode(), nullptr);
    EXPECT_EQ(log.nodes, QList<KyNode*>{nullptr});
    EXPECT_EQ(kyUndoStack->getNumItems(), steps) << "nothing is recorded for a node that is gone";
    // The step that bound it binds nothing when undone and redone.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(p.getNode(), nullptr);
    ASSERT_TRUE(kyUndoStack->redo());
    // Redo is the critical direction: it would bind target again, and null shows that the step
    // does not hand back the deleted node.
    EXPECT_EQ(p.getNode(), nullptr);
}

// The flag is seen through its getter, its signal and the NeedsNode attribute, which carries it to
// a second property.
TEST_F(KyNumericNodeBinding, TheMustHaveNodeFlag)
{
    KyNumericNodeProperty p(QStringLiteral("Point At"), false, false, 1.0f);
    KyTypedSignalLog log(&p);
    EXPECT_FALSE(p.isInvalidWithoutNode());
    // The list is empty although the first call does change the flag: unlike the node, the flag
    // makes no undo step.
    EXPECT_EQ(kyFloatRecorded([&] {
                  p.setMustHaveNode(true);
                  p.setMustHaveNode(true);
              }),
              QList<int>{});
    EXPECT_TRUE(p.isInvalidWithoutNode());
    EXPECT_EQ(log.invalidWithoutNode, QList<bool>{true});

    KyPropertySettings settings;
    p.getAttributes(settings);
    // The default passed is false, so true can come from nothing but a stored value.
    EXPECT_TRUE(settings.getBoolValue(QStringLiteral("NeedsNode"), false));
    KyNumericNodeProperty other(QStringLiteral("Other"), false, false, 0.0f);
    KyTypedSignalLog otherLog(&other);
    other.setAttributes(settings);
    EXPECT_TRUE(other.isInvalidWithoutNode());
    EXPECT_EQ(otherLog.invalidWithoutNode, QList<bool>{true});
    KyPropertySettings empty;
    other.setAttributes(empty);
    EXPECT_TRUE(other.isInvalidWithoutNode()) << "a missing attribute keeps the flag";
}

// copyFrom() goes by the kind of the source: another numeric-node property gives its keys, node
// and flag, a plain float property gives its keys alone.
TEST_F(KyNumericNodeBinding, CopyingTakesTheCurveTheNodeAndTheFlag)
{
    KyNode target;
    KyNumericNodeProperty source(QStringLiteral("Source"), true, false, 1.0f);
    kyFloatSetKeys(source, {{0, 0.25f}, {10, 0.75f}});
    source.setNode(&target);
    source.setMustHaveNode(true);
    // Starts without keys, node or flag, so that each of the three has to arrive from the source.
    KyNumericNodeProperty copy(QStringLiteral("Copy"), true, false, 0.0f);
    KyTypedSignalLog log(&copy);
    copy.copyFrom(&source);
    EXPECT_EQ(kyFloatKeysOf(copy), kyFloatKeysOf(source));
    EXPECT_EQ(copy.getNode(), &target);
    EXPECT_TRUE(copy.isInvalidWithoutNode());
    EXPECT_EQ(log.invalidWithoutNode, QList<bool>{true});

    KyFloatProperty plain(QStringLiteral("Plain"), true, false, 0);
    kyFloatSetKeys(plain, {{5, 2}});
    copy.copyFrom(&plain);
    EXPECT_EQ(kyFloatKeysOf(copy), kyFloatKeysOf(plain));
    EXPECT_EQ(copy.getNode(), &target) << "a plain float property carries no node";
}

// The clipboard holds curve and node together and refuses a target that has no place for the node.
// The other way round, a plain float clipboard does go onto a numeric-node property.
TEST_F(KyNumericNodeBinding, TheClipboardCarriesTheNode)
{
    KyNode target;
    KyNumericNodeProperty source(QStringLiteral("Source"), true, false, 1.0f);
    kyFloatSetKeys(source, {{0, 0.5f}});
    source.setNode(&target);
    // The caller owns the clipboard it gets, hence the unique_ptr.
    std::unique_ptr<KyPropertyClipboard> clip(source.copyToClipboard());
    auto* bound = qobject_cast<KyNNPropertyClipboard*>(clip.get());
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getNode(), &target);

    KyFloatProperty plain(QStringLiteral("Plain"), true, false, 0);
    kyFloatSetKeys(plain, {{5, 2}});
    EXPECT_EQ(clip->paste(&plain), unsigned(KY_ILLEGAL_ARGUMENT));
    // The refusal comes before any change: the key at 5 is still there and the one at 0 was not
    // added.
    EXPECT_EQ(kyFloatKeysOf(plain), (KyFloatTestKeys{{5, 2}}));

    KyNumericNodeProperty other(QStringLiteral("Other"), true, false, 0.0f);
    EXPECT_EQ(clip->paste(&other), 0u);
    EXPECT_EQ(kyFloatKeysOf(other), (KyFloatTestKeys{{0, 0.5f}}));
    EXPECT_EQ(other.getNode(), &target);

    // A float clipboard of a numeric-node property goes onto any float property.
    std::unique_ptr<KyPropertyClipboard> floats(plain.copyToClipboard());
    EXPECT_EQ(floats->paste(&other), 0u);
    EXPECT_EQ(kyFloatKeysOf(other), (KyFloatTestKeys{{5, 2}}));

    KyMessageCatcher messages;
    KyNNPropertyClipboard empty(nullptr);
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Bad pointer passed to KyNNPropertyClipboard::KyNNPropertyClipboard()!")));
    // The constructor warns about the null source but still leaves a usable object, whose node is
    // null.
    EXPECT_EQ(empty.getNode(), nullptr);
}

// A bound and an unbound property are written together, so that section 96 is seen both filled and
// empty, first in the file and then in the objects read back.
TEST_F(KyNumericNodeFiles, Section96CarriesTheFlagAndTheNode)
{
    KyNode target;
    // Reading makes a new node, which is recognised by this name.
    target.setName("Target");
    KyNumericNodeProperty p(QStringLiteral("Point At"), false, false, 1.0f);
    p.setValue(0.5f);
    p.setNode(&target);
    p.setMustHaveNode(true);
    KyNumericNodeProperty unbound(QStringLiteral("Unbound"), false, false, 0.0f);

    const QString file = KyPropertyTestFiles::path(QStringLiteral("pointat.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&p, &unbound}), 0u);
    const QJsonObject entry = kyTypedSection(file, 529, QStringLiteral("Point At"));
    const QList<int> ids = kyTypedIds(entry);
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.last(), 96) << "after the float property's sections";
    const QJsonObject section = entry.value(QStringLiteral("96")).toObject();
    EXPECT_TRUE(section.value(QStringLiteral("mustHaveNode")).toBool());
    EXPECT_EQ(section.value(QStringLiteral("node")).toObject().value(QStringLiteral("which")).toInt(), 0);
    // The exact number does not matter. It has to differ from 0, which stands for no node in the
    // unbound property's section below.
    EXPECT_NE(section.value(QStringLiteral("node")).toObject().value(QStringLiteral("number")).toInt(), 0);
    const QJsonObject none = kyTypedSection(file, 529, QStringLiteral("Unbound")).value(QStringLiteral("96")).toObject();
    EXPECT_FALSE(none.value(QStringLiteral("mustHaveNode")).toBool());
    EXPECT_EQ(none.value(QStringLiteral("node")).toObject().value(QStringLiteral("number")).toInt(), 0);

    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    // Places follow the order of the list given to write(): 0 is p, 1 is unbound.
    auto* back = root.readAt<KyNumericNodeProperty>(0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isInvalidWithoutNode());
    // 0.5 has an exact binary form, so an exact comparison holds even after the way through float
    // and file.
    EXPECT_EQ(back->getValue(0), 0.5);
    KyNode* node = back->getNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->objectName(), QStringLiteral("Target"));
    // The node came in through the property's reference and is not one of the two objects written
    // by name, so it is added to the owned list by hand.
    root.owned.append(node);
    auto* unboundBack = root.readAt<KyNumericNodeProperty>(1);
    ASSERT_NE(unboundBack, nullptr);
    EXPECT_EQ(unboundBack->getNode(), nullptr);
    EXPECT_FALSE(unboundBack->isInvalidWithoutNode());

    // What is read listens to the node's removal like what was set.
    KyTypedSignalLog log(back);
    emit node->removed();
    EXPECT_EQ(back->getNode(), nullptr);
    EXPECT_EQ(log.nodes, QList<KyNode*>{nullptr});
}
