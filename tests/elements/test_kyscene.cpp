// The scene's lists, filing by kind, selection, world-space modifiers, data items, backdrop and
// audio, their undo items, and clearing the scene.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytestrenderer.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyerrorcodes.h"
#include "base/kysimplescenedata.h"
#include "base/kyundostack.h"
#include "base/kyundostackhold.h"
#include "elements/kybackdrop.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyaudioclip.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "rigging/kywsmodifier.h"

#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace {

// Returns a node without an owner. The scene takes it over in addNode(), so a test that does not
// add it has to delete it.
KyNode* kyTestNode(const QString& name)
{
    auto* node = new KyNode();
    node->setObjectName(name);
    return node;
}

// Keeps the order of the list, so comparing the names checks the order along with the contents.
QStringList kyTestNames(const QObjectList& objects)
{
    QStringList names;
    for (const QObject* object : objects)
        names << object->objectName();
    return names;
}

// The scene's node and selection signals as text, in order.
class KySceneRecorder : public KyAppSignalRecorder
{
public:
    explicit KySceneRecorder(KyScene* scene)
    {
        // Captured by copy in the connections below, since this local is gone when the constructor
        // returns while the connections live on. It also turns a null pointer, as a cleared
        // primary selection may send, into text.
        auto name = [](QObject* object) { return object ? object->objectName() : QStringLiteral("null"); };
        QObject::connect(scene, &KyScene::nodeAdded, context(), [this, name](KyNode* n) { seen << "added " + name(n); });
        QObject::connect(scene, &KyScene::aboutToRemoveNode, context(),
                         [this, name](KyNode* n) { seen << "removing " + name(n); });
        QObject::connect(scene, &KyScene::nodeRemoved, context(), [this, name](KyNode* n) { seen << "removed " + name(n); });
        QObject::connect(scene, &KyScene::nodeListChanged, context(), [this]() { seen << QStringLiteral("list"); });
        QObject::connect(scene, &KyScene::skeletonAdded, context(),
                         [this, name](KySkeleton* s) { seen << "skeleton added " + name(s); });
        QObject::connect(scene, &KyScene::skeletonRemoved, context(),
                         [this, name](KySkeleton* s) { seen << "skeleton removed " + name(s); });
        QObject::connect(scene, &KyScene::skeletonListChanged, context(), [this]() { seen << QStringLiteral("skeletons"); });
        QObject::connect(scene, &KyScene::primarySelectionChanged, context(),
                         [this, name](KyNode* n) { seen << "primary " + name(n); });
        QObject::connect(scene, &KyScene::drawnDataChanged, context(), [this]() { seen << QStringLiteral("drawn"); });
    }

    // Leaves out the redraw requests.
    QStringList takeWithoutDrawn()
    {
        // Taking the record also empties it, so each call covers the signals since the one before,
        // including the redraw requests that are dropped here.
        QStringList all = take();
        all.removeAll(QStringLiteral("drawn"));
        return all;
    }
};

// Changes no vertices. The tests are about how the scene stacks, owns and releases modifiers, for
// which an object with a name is enough.
class KyTestWSModifier : public KyWSModifier
{
public:
    explicit KyTestWSModifier(const QString& name) { setObjectName(name); }
    unsigned int apply(KyVertexMesh&, KyNode&) override { return KY_NO_ERROR; }
    unsigned int applyInverse(KyVertexMesh&, KyNode&) override { return KY_NO_ERROR; }
};

// A clip that only writes down what the scene asks of it.
class KyTestAudioClip : public KyAudioClip
{
public:
    // The list is borrowed and may be null. It has to outlive the clip, because the destructor
    // still writes to it.
    explicit KyTestAudioClip(QStringList* calls = nullptr) : m_calls(calls) {}
    ~KyTestAudioClip() override
    {
        // Lets a test see the moment at which the last reference is given up.
        if (m_calls)
            *m_calls << QStringLiteral("deleted");
    }
    void setCurrentPosition(KyTime position) override
    {
        m_position = position;
        record(QStringLiteral("position %1").arg(position));
    }
    void setRate(double rate) override { record(QStringLiteral("rate %1").arg(rate)); }
    KyTime getLength() const override { return length; }
    KyTime getCurrentPosition() const override { return m_position; }
    double getRate() const override { return 1.0; }
    void play() override { record(QStringLiteral("play")); }
    void pause() override { record(QStringLiteral("pause")); }
    void reset() override { record(QStringLiteral("reset")); }
    unsigned int openFile(const QString&) override { return KY_OPERATION_FAILED; }

    // Public, so a test can give the clip another length before handing it over.
    KyTime length = 4800;

private:
    void record(const QString& call)
    {
        if (m_calls)
            *m_calls << call;
    }
    QStringList* m_calls;
    KyTime m_position = 0;
};

// Starts a fresh application core for each test. The core is a member and the test's variables are
// locals, so the scene is still alive when those locals are gone. That is why lambdas that refer
// to locals are connected through a guard object declared in the test.
class KySceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cases count the nodes they add: no default camera among them.
        KyAppTest::writeSettings({QStringLiteral("CamOnNew=false")});
        // The setting has to be written before this start, which would otherwise bring a camera
        // into the scene. If one of these checks fails, the test's body is not run.
        ASSERT_TRUE(core.init());
        ASSERT_NE(kyScene, nullptr);
        ASSERT_EQ(kyScene->getNumNodes(), 0);
    }

    KyAppTestCore core;
};

} // namespace

// Adding a node puts it in the node list, makes the scene its Qt parent unless it is a bone that
// belongs to a skeleton, and files skeletons in a list of their own as well. Adding it a second
// time succeeds but changes nothing and emits nothing.
TEST_F(KySceneFixture, NodesAreListedOnceAndFiledByKind)
{
    KySceneRecorder recorder(kyScene);
    KyNode* node = kyTestNode(QStringLiteral("Box"));
    EXPECT_TRUE(kyScene->addNode(node));
    EXPECT_EQ(recorder.take(), QStringList({QStringLiteral("added Box"), QStringLiteral("list"), QStringLiteral("drawn")}));
    EXPECT_EQ(node->parent(), kyScene);
    EXPECT_TRUE(kyScene->needsSave());

    EXPECT_TRUE(kyScene->addNode(node)) << "a node already there is no failure";
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_EQ(kyScene->getNumNodes(), 1);

    // A skeleton is also in the skeleton list and becomes the primary selection of a scene
    // without one; a bone is only in the node list and stays its skeleton's Qt child.
    auto* figure = new KySkeleton();
    figure->setObjectName(QStringLiteral("Figure"));
    auto* bone = new KyBone();
    bone->setObjectName(QStringLiteral("Hip"));
    // The Qt parent is set before the bone is added, and the scene has to leave it: the bone
    // belongs to its skeleton, whereas the plain node above got the scene as its parent.
    bone->setParent(figure);
    figure->addNodeChild(bone);
    EXPECT_TRUE(kyScene->addNode(figure));
    EXPECT_TRUE(kyScene->addNode(bone));
    // For a skeleton, the skeleton list is told first, then the node list, and the primary
    // selection changes last, when both lists already hold the figure.
    EXPECT_EQ(recorder.takeWithoutDrawn(),
              QStringList({QStringLiteral("skeleton added Figure"), QStringLiteral("skeletons"),
                           QStringLiteral("added Figure"), QStringLiteral("list"), QStringLiteral("primary Figure"),
                           QStringLiteral("added Hip"), QStringLiteral("list")}));
    EXPECT_EQ(bone->parent(), figure);
    EXPECT_EQ(kyScene->getPrimarySelection(), figure);
    EXPECT_TRUE(figure->isSelected());
    EXPECT_EQ(kyScene->getNumSelectedSkeletons(), 1);
    EXPECT_EQ(kyTestNames(kyScene->getNodeList()), QStringList({QStringLiteral("Box"), QStringLiteral("Figure"), QStringLiteral("Hip")}));
    EXPECT_EQ(kyTestNames(kyScene->getSkeletonList()), QStringList{QStringLiteral("Figure")});
    EXPECT_EQ(kyScene->getNumLights(), 0);
    EXPECT_EQ(kyScene->getNumCameras(), 0);
    EXPECT_EQ(kyScene->findNodeIndex(bone), 2);
    EXPECT_EQ(kyScene->findSkeletonIndex(figure), 0);
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Hip")), bone);
    // The name exists, but it belongs to a plain node: the search by kind looks in the skeleton
    // list alone.
    EXPECT_EQ(kyScene->findSkeleton(QStringLiteral("Box")), nullptr);

    // A second skeleton leaves the primary selection alone.
    auto* second = new KySkeleton();
    second->setObjectName(QStringLiteral("Second"));
    kyScene->addNode(second);
    EXPECT_EQ(kyScene->getPrimarySelection(), figure);
    EXPECT_FALSE(second->isSelected());

    node->setLabel(QStringLiteral("The Box"));
    EXPECT_EQ(kyScene->findNodeByLabel(QStringLiteral("The Box")), node);
    // Box is still the node's object name. Names and labels are searched separately, so the name
    // does not match as a label.
    EXPECT_EQ(kyScene->findNodeByLabel(QStringLiteral("Box")), nullptr);
}

// Runs each wrong call by itself and checks both its result and its warning. Null pointers, empty
// names and bad indexes give a warning; items that are merely unlisted, and a data item whose name
// is in use, give their result silently.
TEST_F(KySceneFixture, MisuseGivesTheNeutralResultWithItsWarning)
{
    for (const char* name : {"A", "B", "C"})
        kyScene->addNode(kyTestNode(QString::fromLatin1(name)));
    KySimpleSceneData* data = new KySimpleSceneData("Notes", true);
    ASSERT_EQ(kyScene->addDataItem(data), KY_NO_ERROR);
    // This and the next three objects live on the stack, which works because the scene refuses
    // each of them. If a call took one over, the object would get a second owner and be deleted
    // twice.
    KySimpleSceneData other("Notes", true);
    KySimpleSceneData stranger("Stranger", true);
    KyTestWSModifier loose(QStringLiteral("Loose"));
    KyNode outsider;

    struct Case
    {
        const char* what;
        // One return type for error codes, indexes and flags alike; pointers are reduced to 0 or 1
        // by comparing them with null.
        std::function<qint64()> call;
        qint64 result;
        // Null means that the call must give no warning at all.
        const char* warning;
    };
    const Case cases[] = {
        {"data item of a name in use", [&]() { return qint64(kyScene->addDataItem(&other)); }, KY_NAME_NOT_UNIQUE, nullptr},
        {"null data item", [&]() { return qint64(kyScene->addDataItem(nullptr)); }, KY_ILLEGAL_ARGUMENT,
         "NULL pointer passed to KyScene::addDataItem()"},
        {"removing an unlisted data item", [&]() { return qint64(kyScene->removeDataItem(&stranger)); },
         KY_ITEM_DOES_NOT_EXIST, nullptr},
        {"null modifier", [&]() { return qint64(kyScene->addWSModifier(nullptr)); }, KY_ILLEGAL_ARGUMENT,
         "NULL pointer passed to KyScene::addWSModifier()"},
        {"removing a modifier not in the scene", [&]() { return qint64(kyScene->removeWSModifier(&loose)); },
         KY_ITEM_DOES_NOT_EXIST, nullptr},
        {"removing a null modifier", [&]() { return qint64(kyScene->removeWSModifier(nullptr)); }, KY_ILLEGAL_ARGUMENT,
         "NULL pointer passed to KyScene::removeWSModifier()"},
        {"node index past the end", [&]() { return qint64(kyScene->getNode(5) != nullptr); }, 0,
         "Index out of range in KyScene::getNode()"},
        {"negative selected index", [&]() { return qint64(kyScene->getSelectedNode(-1) != nullptr); }, 0,
         "Index out of range in KyScene::getSelectedNode()"},
        {"skeleton index", [&]() { return qint64(kyScene->getSkeleton(0) != nullptr); }, 0,
         "Index out of range in KyScene::getSkeleton()"},
        {"empty name", [&]() { return qint64(kyScene->findNode(QString()) != nullptr); }, 0,
         "Empty name passed to KyScene::findNode()"},
        {"empty label", [&]() { return qint64(kyScene->findCameraByLabel(QString()) != nullptr); }, 0,
         "Empty label passed to KyScene::findCameraByLabel()"},
        {"null node index", [&]() { return qint64(kyScene->findNodeIndex(nullptr)); }, -1,
         "NULL pointer passed to KyScene::findNodeIndex()"},
        {"unlisted node index", [&]() { return qint64(kyScene->findNodeIndex(&outsider)); }, -1, nullptr},
        {"null node added", [&]() { return qint64(kyScene->addNode(nullptr)); }, 0, "NULL pointer passed to KyScene::addNode()"},
        {"null node removed", [&]() { return qint64(kyScene->removeNode(nullptr)); }, 0,
         "NULL pointer passed to KyScene::removeNode()"},
        {"unlisted node removed", [&]() { return qint64(kyScene->removeNode(&outsider)); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new catcher for each case, so a warning can be counted only against the call that gave
        // it.
        KyMessageCatcher catcher;
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(catcher.warnings(), c.warning ? QStringList{QString::fromLatin1(c.warning)} : QStringList()) << c.what;
    }
    // None of the calls may have left a trace: the three nodes and the one data item are still
    // there.
    EXPECT_EQ(kyScene->getNumNodes(), 3);
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("Notes")), data);
    EXPECT_EQ(kyScene->removeDataItem(data), KY_NO_ERROR);
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("Notes")), nullptr);
    // A removed data item goes back to the caller, who has to delete it. Nodes and modifiers
    // differ: outside a hold the scene deletes those itself.
    delete data;

    kyScene->clear();
    kyScene->markChanged();
    EXPECT_FALSE(kyScene->needsSave()) << "an empty scene has nothing to save";
}

// The tree is Top with the children A and B, and C below B. A node is announced before its
// children are dealt with and reported as removed after them, so the announcements run down the
// tree and the removals back up. B comes before A because the last child goes first.
TEST_F(KySceneFixture, RemovingANodeRemovesItsDescendantsFirstLastChildFirst)
{
    // Ends the test's connections before the scene outlives what they refer to.
    QObject guard;
    KyNode* top = kyTestNode(QStringLiteral("Top"));
    KyNode* a = kyTestNode(QStringLiteral("A"));
    KyNode* b = kyTestNode(QStringLiteral("B"));
    KyNode* c = kyTestNode(QStringLiteral("C"));
    for (KyNode* node : {top, a, b, c})
        kyScene->addNode(node);
    top->addNodeChild(a);
    top->addNodeChild(b);
    b->addNodeChild(c);
    QStringList nodeSignals;
    QObject::connect(b, &KyNode::aboutToBeRemoved, &guard, [&]() { nodeSignals << QStringLiteral("B about"); });
    QObject::connect(b, &KyNode::removed, &guard, [&]() { nodeSignals << QStringLiteral("B removed"); });

    KySceneRecorder recorder(kyScene);
    {
        // Inside a hold the removed nodes pass to the undo step instead of being deleted. The
        // checks after this block still use the pointers, which would dangle without it.
        KyUndoStackHold hold;
        EXPECT_TRUE(kyScene->removeNode(top));
        hold.accept(QStringLiteral("Remove"));
    }
    EXPECT_EQ(recorder.takeWithoutDrawn(),
              QStringList({QStringLiteral("removing Top"), QStringLiteral("removing B"), QStringLiteral("removing C"),
                           QStringLiteral("removed C"), QStringLiteral("list"), QStringLiteral("removed B"),
                           QStringLiteral("list"), QStringLiteral("removing A"), QStringLiteral("removed A"),
                           QStringLiteral("list"), QStringLiteral("removed Top"), QStringLiteral("list")}));
    // The node's own signals are emitted as well, though B was removed as a descendant and not by
    // a call of its own.
    EXPECT_EQ(nodeSignals, QStringList({QStringLiteral("B about"), QStringLiteral("B removed")}));
    EXPECT_EQ(kyScene->getNumNodes(), 0);
    EXPECT_EQ(top->getNumNodeChildren(), 0) << "each child left its parent";
    EXPECT_EQ(a->parent(), nullptr) << "out of the scene the undo step owns the node";

    // Undo puts every node back; the step owns nothing any more.
    ASSERT_TRUE(kyUndoStack->undo());
    // All four nodes return with one undo, since the whole removal was recorded as a single step.
    EXPECT_EQ(kyScene->getNumNodes(), 4);
    for (KyNode* node : {top, a, b, c})
        EXPECT_EQ(node->parent(), kyScene);
}

// A node belongs to the scene while it is listed there and to an undo step while it is not.
// Destroying the step therefore deletes a node whose add was undone and leaves one alone that is
// in the scene.
TEST_F(KySceneFixture, UndoItemsOwnTheNodesThatAreOutOfTheScene)
{
    // QPointer turns null when its object is deleted, so the test can ask about a node that may be
    // gone without touching it.
    QPointer<KyNode> kept = kyTestNode(QStringLiteral("Kept"));
    QPointer<KyNode> undone = kyTestNode(QStringLiteral("Undone"));
    {
        KyUndoStackHold hold;
        kyScene->addNode(kept);
        hold.accept(QStringLiteral("Add kept"));
    }
    {
        KyUndoStackHold hold;
        // A step of its own, separate from the one before, so that a single undo takes back this
        // node and leaves Kept in the scene.
        kyScene->addNode(undone);
        hold.accept(QStringLiteral("Add undone"));
    }
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Undone")), nullptr);
    ASSERT_FALSE(undone.isNull()) << "the undone step still holds the node for its redo";
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Undone")), undone);
    ASSERT_TRUE(kyUndoStack->undo());

    // Destroys both steps. Undone is out of the scene at this point and goes with its step; Kept
    // is in the scene and stays.
    kyUndoStack->clearAll();
    EXPECT_TRUE(undone.isNull()) << "the destroyed step deleted the node it owned";
    ASSERT_FALSE(kept.isNull()) << "the step of an add that was not undone leaves the node alone";
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Kept")), kept);

    // Outside a hold a removed node is deleted at once; a hold that is cancelled takes the removal
    // back and deletes nothing.
    {
        // This hold is left without accept(), so the end of the block cancels it and puts the node
        // back.
        KyUndoStackHold hold;
        kyScene->removeNode(kept);
        EXPECT_FALSE(kept.isNull());
    }
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Kept")), kept);
    kyScene->removeNode(kept);
    EXPECT_TRUE(kept.isNull());
}

// As long as some node is selected, one of the selected nodes is primary. Selecting makes a node
// primary, deselecting the primary passes the role on, and making an unselected node primary
// selects it first.
TEST_F(KySceneFixture, SelectionKeepsAPrimaryNodeThatIsSelected)
{
    KyNode* a = kyTestNode(QStringLiteral("A"));
    KyNode* b = kyTestNode(QStringLiteral("B"));
    KyNode* c = kyTestNode(QStringLiteral("C"));
    for (KyNode* node : {a, b, c})
        kyScene->addNode(node);
    // Selected in the order C, A, B, which differs from the list order A, B, C. The checks below
    // need that difference to tell the two orders apart.
    c->select(true);
    a->select(true);
    b->select(true);
    EXPECT_EQ(kyScene->getPrimarySelection(), b) << "selecting makes primary";
    EXPECT_EQ(kyTestNames(kyScene->getSelectedNodeList()), QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));

    KySceneRecorder recorder(kyScene);
    // C and A remain selected. C was selected first and takes over, whereas a null primary, tried
    // next, goes by the node list and finds A.
    b->select(false);
    EXPECT_EQ(kyScene->getPrimarySelection(), c) << "the first remaining selected node becomes primary";
    EXPECT_EQ(recorder.takeWithoutDrawn(), QStringList{QStringLiteral("primary C")});

    // Null picks the first selected node in list order, not in the order of selection.
    kyScene->setPrimarySelection(nullptr);
    EXPECT_EQ(kyScene->getPrimarySelection(), a);
    EXPECT_EQ(recorder.takeWithoutDrawn(), QStringList{QStringLiteral("primary A")});
    EXPECT_TRUE(kyScene->setPrimarySelection(a));
    EXPECT_TRUE(recorder.take().isEmpty()) << "the same primary again changes nothing";

    // Making an unselected node primary selects it; undo gives the primary back.
    {
        KyUndoStackHold hold;
        kyScene->setPrimarySelection(b);
        hold.accept(QStringLiteral("Pick"));
    }
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(kyScene->getPrimarySelection(), b);
    // Goes back to A, which was primary before this step, and not to whichever node comes first in
    // some order.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getPrimarySelection(), a);

    kyScene->selectAllNodes(false);
    EXPECT_EQ(kyScene->getNumSelectedNodes(), 0);
    EXPECT_EQ(kyScene->getPrimarySelection(), nullptr);
    kyScene->setPrimarySelection(nullptr);
    EXPECT_EQ(kyScene->getPrimarySelection(), nullptr) << "nothing selected, nothing primary";

    kyScene->setHighlightNode(c);
    EXPECT_EQ(kyScene->getHighlightNode(), c);
    // Removed outside a hold, so the node is deleted. The scene has to forget its highlight with
    // it or would be left with a dangling pointer.
    kyScene->removeNode(c);
    EXPECT_EQ(kyScene->getHighlightNode(), nullptr);
}

// The selection is A, C, the bone Hip of a figure, and a bone without a figure. Five nodes go,
// since Hip takes its whole figure along, and B is left.
TEST_F(KySceneFixture, RemoveSelectedIsOneDeleteStep)
{
    KyNode* a = kyTestNode(QStringLiteral("A"));
    KyNode* b = kyTestNode(QStringLiteral("B"));
    KyNode* c = kyTestNode(QStringLiteral("C"));
    // A figure whose bone is selected goes as a whole; a bone without a figure goes alone.
    auto* figure = new KySkeleton();
    figure->setObjectName(QStringLiteral("Figure"));
    auto* hip = new KyBone();
    hip->setObjectName(QStringLiteral("Hip"));
    auto* stray = new KyBone();
    stray->setObjectName(QStringLiteral("Stray"));
    // The element type is spelled out because the braces mix node, skeleton and bone pointers,
    // from which the compiler could not deduce a common one.
    for (KyNode* node : std::initializer_list<KyNode*>{a, b, c, figure, hip, stray})
        kyScene->addNode(node);
    figure->addNodeChild(hip);
    // As the first skeleton in a scene without a primary selection, the figure was selected when
    // it was added. It is deselected so that it can be removed only by way of its bone.
    figure->select(false);
    a->select(true);
    c->select(true);
    hip->select(true);
    stray->select(true);

    // Needs no hold around it: the call records its own step, named Delete. The nodes were added
    // outside a hold and left no steps, so exactly one item is on the stack.
    kyScene->removeSelected();
    EXPECT_EQ(kyTestNames(kyScene->getNodeList()), QStringList{QStringLiteral("B")});
    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("Delete"));
    EXPECT_EQ(kyUndoStack->getNumItems(), 1);
    EXPECT_EQ(kyScene->getNumSelectedNodes(), 0);

    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getNumNodes(), 6);
    EXPECT_EQ(kyScene->getNumSkeletons(), 1);
    EXPECT_NE(kyScene->findNode(QStringLiteral("A")), nullptr);
    EXPECT_NE(kyScene->findNode(QStringLiteral("C")), nullptr);
    EXPECT_NE(kyScene->findNode(QStringLiteral("Stray")), nullptr);
    // The figure comes back whole, its bone below it.
    EXPECT_EQ(kyScene->findNode(QStringLiteral("Hip")), hip);
    EXPECT_EQ(hip->getNodeParent(), figure);
    EXPECT_EQ(figure->findBone(QStringLiteral("Hip")), hip);
}

// The scene applies no order of its own to modifiers; their place follows from the index given to
// addWSModifier(). Adds and removals can be undone, and a modifier outside the scene belongs to
// the step that holds it.
TEST_F(KySceneFixture, WorldSpaceModifiersStackUndoablyAndBelongToTheScene)
{
    // Ends the test's connections before the scene outlives what they refer to.
    QObject guard;
    QPointer<KyWSModifier> bend = new KyTestWSModifier(QStringLiteral("Bend"));
    QPointer<KyWSModifier> twist = new KyTestWSModifier(QStringLiteral("Twist"));
    QPointer<KyWSModifier> wave = new KyTestWSModifier(QStringLiteral("Wave"));
    QStringList seen;
    QObject::connect(kyScene, &KyScene::wsModifierAdded, &guard, [&](KyWSModifier* m) { seen << "added " + m->objectName(); });
    QObject::connect(kyScene, &KyScene::wsModifierRemoved, &guard, [&](KyWSModifier* m) { seen << "removed " + m->objectName(); });
    QObject::connect(bend, &KyWSModifier::aboutToBeRemoved, &guard, [&]() { seen << QStringLiteral("bend leaving"); });
    QObject::connect(bend, &KyWSModifier::removed, &guard, [&]() { seen << QStringLiteral("bend left"); });
    {
        KyUndoStackHold hold;
        EXPECT_EQ(kyScene->addWSModifier(bend), KY_NO_ERROR);
        // Index 0 puts Twist in front of Bend. Wave follows at the end, and adding Bend once more
        // succeeds without moving it, which gives Twist, Bend, Wave.
        EXPECT_EQ(kyScene->addWSModifier(twist, 0), KY_NO_ERROR);
        EXPECT_EQ(kyScene->addWSModifier(wave, 7), KY_NO_ERROR) << "an index past the end appends";
        EXPECT_EQ(kyScene->addWSModifier(bend, 0), KY_NO_ERROR);
        hold.accept(QStringLiteral("Stack"));
    }
    EXPECT_EQ(kyTestNames(kyScene->getWSModifierList()),
              QStringList({QStringLiteral("Twist"), QStringLiteral("Bend"), QStringLiteral("Wave")}));
    EXPECT_EQ(bend->parent(), kyScene);
    int drawn = 0;
    QObject::connect(kyScene, &KyScene::drawnDataChanged, &guard, [&]() { ++drawn; });
    // Emitted by hand to show that the scene asks for a redraw when a value of a listed modifier
    // changes.
    emit bend->currentValueChanged();
    EXPECT_EQ(drawn, 1);

    {
        KyUndoStackHold hold;
        EXPECT_EQ(kyScene->removeWSModifier(bend), KY_NO_ERROR);
        hold.accept(QStringLiteral("Unstack"));
    }
    // The modifier's own two signals come before the scene's. The earlier entries are from the
    // adds, so the last three are looked at.
    EXPECT_EQ(seen.mid(seen.size() - 3),
              QStringList({QStringLiteral("bend leaving"), QStringLiteral("bend left"), QStringLiteral("removed Bend")}));
    EXPECT_EQ(bend->parent(), nullptr);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getNumWSModifiers(), 3);
    // Bend stood at index 1 before it was removed. The undo appends it instead of restoring that
    // place.
    EXPECT_EQ(kyScene->getWSModifier(2), bend) << "undo puts it back at the end";
    // Undoes the first step, which covers all three adds, so the stack of modifiers is empty again
    // and the step owns all three.
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getNumWSModifiers(), 0);
    EXPECT_FALSE(twist.isNull());
    kyUndoStack->clearAll();
    EXPECT_TRUE(bend.isNull() && twist.isNull() && wave.isNull()) << "the undone adds owned them";

    QPointer<KyWSModifier> loose = new KyTestWSModifier(QStringLiteral("Loose"));
    // Resets the changed flag, so that the check after the next add sees the effect of that add
    // alone.
    kyScene->clear();
    kyScene->addWSModifier(loose);
    EXPECT_FALSE(kyScene->isChanged()) << "modifiers do not mark the scene";
    kyScene->removeWSModifier(loose);
    EXPECT_TRUE(loose.isNull()) << "outside a hold a removed modifier is deleted";
}

// The scene has one place for a backdrop. Setting another swaps it, and the undo item keeps
// whichever of the two is not in the scene; when the item is destroyed, that one is deleted.
TEST_F(KySceneFixture, BackdropSlotSwapsUndoablyAndTheItemOwnsTheOneOutOfTheScene)
{
    // Ends the test's connections before the scene outlives what they refer to.
    QObject guard;
    // The scene has a backdrop from the start, so there is one to swap out before anything is set.
    QPointer<KyBackdrop> first = kyScene->getBackdrop();
    ASSERT_FALSE(first.isNull());
    QPointer<KyBackdrop> second = new KyBackdrop();
    {
        KyUndoStackHold hold;
        kyScene->setBackdrop(second);
        hold.accept(QStringLiteral("Backdrop"));
    }
    EXPECT_EQ(kyScene->getBackdrop(), second);
    EXPECT_EQ(second->parent(), kyScene);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->parent(), nullptr);

    // Only the scene's backdrop reaches the scene's redraw signal.
    int drawn = 0;
    QObject::connect(kyScene, &KyScene::drawnDataChanged, &guard, [&]() { ++drawn; });
    emit first->drawnDataChanged();
    EXPECT_EQ(drawn, 0);
    ASSERT_TRUE(kyUndoStack->undo());
    EXPECT_EQ(kyScene->getBackdrop(), first);
    // The undo itself may have asked for a redraw. Counting from 0 again leaves the two signals
    // below, of which the one from the first backdrop may count.
    drawn = 0;
    emit first->drawnDataChanged();
    emit second->drawnDataChanged();
    EXPECT_EQ(drawn, 1);

    kyUndoStack->clearAll();
    EXPECT_TRUE(second.isNull()) << "the destroyed item deleted the backdrop it held";
    EXPECT_FALSE(first.isNull());

    QPointer<KyBackdrop> third = new KyBackdrop();
    // No hold is open, so there is no undo item to take over the first backdrop.
    kyScene->setBackdrop(third);
    EXPECT_TRUE(first.isNull()) << "outside a hold the old backdrop is deleted";
    EXPECT_EQ(kyScene->getBackdrop(), third);
}

// The clip is counted by reference: the test, the scene and an undo item can each hold it. Undo
// and redo exchange what the scene holds with what the item holds, so the total does not change.
TEST_F(KySceneFixture, AudioClipIsHeldByReferenceAndSwappedByUndo)
{
    QStringList calls;
    auto* clip = new KyTestAudioClip(&calls);
    // The test's own reference, which keeps the clip alive for the checks. With the scene's
    // reference the count is 2.
    clip->ref();
    {
        KyUndoStackHold hold;
        kyScene->setAudio(clip, 12);
        hold.accept(QStringLiteral("Sound"));
    }
    EXPECT_EQ(kyScene->getAudio(), clip);
    EXPECT_EQ(kyScene->getAudioStartFrame(), 12);
    EXPECT_EQ(clip->getRefCount(), 2);
    EXPECT_TRUE(kyScene->isChanged());

    ASSERT_TRUE(kyUndoStack->undo());
    // The slot is empty again, as before the step. The reference has moved from the scene to the
    // undo item, where redo finds it.
    EXPECT_EQ(kyScene->getAudio(), nullptr);
    EXPECT_EQ(kyScene->getAudioStartFrame(), 0);
    EXPECT_EQ(clip->getRefCount(), 2) << "the undo item holds it now";
    ASSERT_TRUE(kyUndoStack->redo());
    EXPECT_EQ(kyScene->getAudio(), clip);
    EXPECT_EQ(kyScene->getAudioStartFrame(), 12);

    // After the redo the scene holds the clip and the item the former empty slot, so destroying
    // the item releases nothing.
    kyUndoStack->clearAll();
    EXPECT_EQ(clip->getRefCount(), 2) << "the item of the set held the empty slot";
    kyScene->setAudio(clip, 12);
    EXPECT_EQ(clip->getRefCount(), 2) << "the same clip and frame change nothing";
    // Gives up the test's reference. The scene now holds the only one, and emptying the slot
    // deletes the clip.
    clip->unref();
    kyScene->setAudio(nullptr);
    // The list holds this single entry, so the scene has neither played nor repositioned the clip
    // during all the swaps.
    EXPECT_EQ(calls, QStringList{QStringLiteral("deleted")}) << "the scene released the last reference";
}

// First gives the scene a state that differs from the defaults in every respect checked
// afterwards, then clears it and checks the order of the signals as well as the result. Receivers
// may rely on that order: contents first, then time and ranges, the file name, and the cleared
// signal last.
TEST_F(KySceneFixture, ClearEmptiesTheSceneAndResetsTimeRangesAndFile)
{
    // Ends the test's connections before the scene outlives what they refer to.
    QObject guard;
    KyNode* node = kyTestNode(QStringLiteral("Box"));
    kyScene->addNode(node);
    kyScene->addWSModifier(new KyTestWSModifier(QStringLiteral("Bend")));
    kyScene->addDataItem(new KySimpleSceneData("Notes", true));
    kyScene->setAnimRange(KyTimeRange(0, 9600));
    kyScene->setPlayRange(KyTimeRange(0, 9600));
    kyScene->setTime(960);
    // The one thing set up here that has to survive the clear.
    kyScene->selectRange(KyTimeRange(0, 100));
    {
        // Leaves a step on the undo stack, without which the check that the stack is empty would
        // pass by itself.
        KyUndoStackHold hold;
        kyScene->setTime(1200);
        hold.accept(QStringLiteral("Time"));
    }
    QPointer<KyNode> watch = node;

    QStringList order;
    QObject::connect(kyScene, &KyScene::sceneClearStarting, &guard, [&]() { order << QStringLiteral("starting"); });
    QObject::connect(kyScene, &KyScene::nodeRemoved, &guard, [&]() { order << QStringLiteral("node removed"); });
    QObject::connect(kyScene, &KyScene::wsModifierRemoved, &guard, [&]() { order << QStringLiteral("modifier removed"); });
    QObject::connect(kyScene, &KyScene::timeChanged, &guard, [&](KyTime t) { order << QStringLiteral("time %1").arg(t); });
    QObject::connect(kyScene, &KyScene::animRangeChanged, &guard,
                     [&](const KyTimeRange& r) { order << QStringLiteral("anim %1 %2").arg(r.start).arg(r.end); });
    QObject::connect(kyScene, &KyScene::playRangeChanged, &guard,
                     [&](const KyTimeRange& r) { order << QStringLiteral("play %1 %2").arg(r.start).arg(r.end); });
    QObject::connect(kyScene, &KyScene::sceneFilenameChanged, &guard, [&](const QString& f) { order << "file '" + f + "'"; });
    QObject::connect(kyScene, &KyScene::sceneCleared, &guard, [&]() { order << QStringLiteral("cleared"); });
    QObject::connect(kyScene, &KyScene::drawnDataChanged, &guard, [&]() { order << QStringLiteral("drawn"); });
    kyScene->clear();
    // Redraw requests may come at several points and in any number, so they are left out of the
    // comparison.
    order.removeAll(QStringLiteral("drawn"));
    EXPECT_EQ(order, QStringList({QStringLiteral("starting"), QStringLiteral("node removed"),
                                  QStringLiteral("modifier removed"), QStringLiteral("time 0"),
                                  QStringLiteral("anim 0 4800"), QStringLiteral("play 0 4800"), QStringLiteral("file ''"),
                                  QStringLiteral("cleared")}));
    EXPECT_TRUE(watch.isNull()) << "removed outside a hold, the node was deleted";
    EXPECT_EQ(kyScene->getNumNodes(), 0) << "no camera is made while the setting is off";
    EXPECT_EQ(kyScene->getNumWSModifiers(), 0);
    EXPECT_EQ(kyScene->findDataItem(QStringLiteral("Notes")), nullptr);
    EXPECT_FALSE(kyUndoStack->hasItems());
    EXPECT_EQ(kyScene->getTime(), 0);
    EXPECT_EQ(kyScene->getAnimRange(), KyTimeRange(0, 4800));
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 4800));
    EXPECT_EQ(kyScene->getNumSelectedTimeRanges(), 1) << "the time selection is the time pane's";
    EXPECT_TRUE(kyScene->getFilename().isEmpty());
    EXPECT_FALSE(kyScene->isChanged());
    EXPECT_FALSE(kyScene->needsSave());

    // A play range that starts later would hold the time at its start while it narrows.
    kyScene->setAnimRange(KyTimeRange(0, 9600));
    kyScene->setPlayRange(KyTimeRange(480, 9600));
    kyScene->setTime(960);
    kyScene->clear();
    // The time was 960 and the play range began at 480, so a time still held by the old range
    // would show here as 480.
    EXPECT_EQ(kyScene->getTime(), 0);
    EXPECT_EQ(kyScene->getPlayRange(), KyTimeRange(0, 4800));
}

// A removal inside a hold normally leaves the node to the undo step. Clearing also empties the
// undo stack, so the node is deleted even here, while the hold is still open.
TEST_F(KySceneFixture, ClearInsideAHoldDeletesTheNodesWithTheUndoStack)
{
    QPointer<KyNode> node = kyTestNode(QStringLiteral("Box"));
    kyScene->addNode(node);
    KyUndoStackHold hold;
    kyScene->clear();
    EXPECT_TRUE(node.isNull());
    // The steps recorded under this hold are gone by now; accepting it must still work.
    hold.accept(QStringLiteral("Cleared"));
}

// A receiver that throws interrupts the clear. The exception must not leave clear(), and the steps
// at its end, resetting the changed flag and writing the log line, have to run all the same.
TEST_F(KySceneFixture, ClearRunsItsLastStepsAfterAFailureInItsMiddle)
{
    // Ends the test's connections before the scene outlives what they refer to.
    QObject guard;
    kyScene->addNode(kyTestNode(QStringLiteral("Box")));
    kyScene->markChanged();
    // The exception is thrown in the first signal of the clear and passes through the emit into
    // clear(), which reports it as a debug message.
    QObject::connect(kyScene, &KyScene::sceneClearStarting, &guard, []() { throw QStringLiteral("broken receiver"); });
    KyMessageCatcher catcher(true);
    kyScene->clear();
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Error in KyScene::clear()"))) << catcher.all().join('\n').toStdString();
    EXPECT_FALSE(kyScene->isChanged());
    // Log lines are buffered, so they have to be written out before the file can be searched.
    core->flushLogBuffer();
    EXPECT_GE(KyAppTest::findLine(KyAppTest::logLines(), QStringLiteral("*** Scene Cleared ***")), 0);
}

// Uses a core of its own instead of the fixture, because the clear has to run inside core.run().
// The camera setting is turned off through the settings manager, before the clear looks at it.
TEST(KyScene, ClearShowsItsProgressAndMakesNoCameraWhenTheSettingIsOff)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.run([&]() {
        core->getAppSettingsMgr()->setBoolValue(QStringLiteral("CamOnNew"), false);
        kyScene->addNode(kyTestNode(QStringLiteral("Box")));
        kyScene->clear();
        EXPECT_EQ(kyScene->getNumNodes(), 0);
        EXPECT_FALSE(kyScene->needsSave());
        EXPECT_FALSE(core->progressIsActive()) << "the progress is finished";
        // Done while the core is still running; the lines are read after run() has returned.
        core->flushLogBuffer();
    }));
    const QStringList lines = KyAppTest::logLines();
    const qsizetype progress = KyAppTest::findLine(lines, QStringLiteral("Clearing scene"));
    EXPECT_GE(progress, 0);
    // The search starts at the progress line, so a hit shows that the clear was finished after its
    // progress had been shown.
    EXPECT_GT(KyAppTest::findLine(lines, QStringLiteral("*** Scene Cleared ***"), progress), progress);
}

TEST_F(KySceneFixture, RenderersOfTheRenderManagerReachTheScenesRenderSignals)
{
    ASSERT_NE(core->getRenderMgr(), nullptr);
    KyTestRenderer renderer;
    // Announces the renderer by the manager's signal alone. That is enough for the scene to follow
    // it, without the renderer being registered in any other way.
    emit core->getRenderMgr()->rendererAdded(&renderer);
    QStringList seen;
    QObject guard;
    QObject::connect(kyScene, &KyScene::aboutToRender, &guard, [&](KyRenderer* r) { seen << (r == &renderer ? "about" : "other"); });
    QObject::connect(kyScene, &KyScene::renderFinished, &guard, [&](KyRenderer* r) { seen << (r == &renderer ? "finished" : "other"); });
    // Emitted by hand, so nothing is rendered. The lambdas compare the pointer to show that the
    // scene passes on the renderer it was given.
    emit renderer.aboutToRender(&renderer);
    emit renderer.renderFinished(&renderer);
    EXPECT_EQ(seen, QStringList({QStringLiteral("about"), QStringLiteral("finished")}));
}

TEST_F(KySceneFixture, NodeSignalsReachTheScenesOwnForNodesAddedBeforeAndAfterItsReceivers)
{
    // The scene follows a node signal once something receives its own: nodes listed before that
    // are followed from then on, nodes added later at once, and a removed node no longer.
    struct Case
    {
        const char* what;
        // A Qt signal is an ordinary member function and calling it emits it. Holding the two
        // signals as member pointers lets one loop cover all three pairs.
        void (KyNode::*nodeSignal)();
        void (KyScene::*sceneSignal)();
    };
    const Case cases[] = {
        {"drawn", &KyNode::drawnDataChanged, &KyScene::drawnDataChanged},
        {"material list", &KyNode::materialListChanged, &KyScene::materialListChanged},
        {"material selection", &KyNode::materialSelectionChanged, &KyScene::materialSelectionChanged},
    };
    KyNode* before = kyTestNode(QStringLiteral("Before"));
    kyScene->addNode(before);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Belongs to one pass of the loop, so the receiver of a pass is disconnected before the
        // next signal is tried.
        QObject guard;
        int heard = 0;
        QObject::connect(kyScene, c.sceneSignal, &guard, [&]() { ++heard; });
        KyNode* after = kyTestNode(QStringLiteral("After"));
        kyScene->addNode(after);
        // Adding a node can itself make the scene emit, so the count starts again here.
        heard = 0;
        (before->*c.nodeSignal)();
        EXPECT_EQ(heard, 1) << "a node listed before the receiver";
        (after->*c.nodeSignal)();
        EXPECT_EQ(heard, 2) << "a node added after it";
        QPointer<KyNode> kept = after;
        {
            // The hold keeps the removed node alive, so that its signal can be emitted once more
            // to show that the scene no longer listens.
            KyUndoStackHold hold;
            kyScene->removeNode(after);
            heard = 0;
            (after->*c.nodeSignal)();
            EXPECT_EQ(heard, 0) << "a removed node";
            hold.accept(QStringLiteral("Delete"));
        }
        kyUndoStack->undo();
        ASSERT_FALSE(kept.isNull());
        heard = 0;
        (after->*c.nodeSignal)();
        EXPECT_EQ(heard, 1) << "the node brought back by undo";
        // Removed outside a hold and therefore deleted, so the next pass starts with the first
        // node alone.
        kyScene->removeNode(after);
    }
    // The selection reaches the scene without a receiver of any of its signals.
    before->select(true);
    EXPECT_EQ(kyScene->getNumSelectedNodes(), 1);
    before->select(false);
    EXPECT_EQ(kyScene->getNumSelectedNodes(), 0);
}
