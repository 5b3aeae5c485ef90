// Welds between bones, the weld modifier of old files with its node list, and the reaching
// chains kept on figures: their updates, their sections, and old files made byte by byte.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypolymeshtestaccess.h"
#include "kypropertytestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "rigging/kyposerikchain.h"
#include "rigging/kyposerikchains.h"
#include "rigging/kyposerweld.h"
#include "rigging/kyposerweldloadlist.h"
#include "rigging/kyweld.h"
#include "shapes/kypolyshape.h"
#include "shapes/kypolyweld.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The numbers from which the old files of these tests are put together. The version goes into the
// header, the class ids open the definitions in kyWCOldWeldFigure, and the two section ids hold
// references: to a bone's parent, and to the objects that a file lists as its roots.
constexpr quint32 kyWCOldVersion = 0x00090000;
constexpr quint32 kyWCSkeletonId = 819;
constexpr quint32 kyWCBoneId = 817;
constexpr quint32 kyWCNodeId = 816;
constexpr quint32 kyWCPoserWeldId = 2177;
constexpr short kyWCParentSection = 0x20;
constexpr short kyWCRootSection = 100;

// The application core runs for each test of this case, and root owns what a test puts in its
// list. A failed core.init() in SetUp is fatal, so the test body is then not run.
class KyWeldsCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
    }

    // An old file whose root section lists definitions 1 to count, then the definitions.
    QString oldFile(const QString& name, int count, const QByteArray& definitions)
    {
        // The references go in ascending order, so an object's place after the read is its
        // definition number less one: with a count of 5, readAt(0) is definition 1 and readAt(4)
        // is definition 5.
        KyTestBytes refs;
        for (int i = 1; i <= count; ++i)
            refs.raw(KyTestBytes::localRef(0, i));
        const QByteArray bytes = KyTestBytes::header(kyWCOldVersion).section(kyWCRootSection, refs.bytes).raw(definitions).bytes;
        const QString path = kyTestWriteBytes(name + QStringLiteral(".kav"), bytes);
        QString error;
        // Walks the bytes just made, so a slip in building them shows here and not as a puzzling
        // result of the reader. It is an EXPECT because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_FALSE(KyPropertyTestFiles::walk(path, &error).isEmpty()) << error.toStdString();
        return path;
    }

    // Declared before root, and so destroyed after it: the objects that root owns go while the
    // core still exists.
    KyAppTestCore core;
    KyTestFileRoot root;
};

// A bone of a figure with a polygon mesh of one quad at (x, y), or with a shape of another kind.
KyBone* kyWCWeldBone(KySkeleton& skeleton, const char* name, float y, bool polygons, float x = 0.0f)
{
    auto* bone = new KyBone;
    bone->setObjectName(QLatin1String(name));
    skeleton.addNodeChild(bone);
    auto* object = new KyObject;
    // The corners run from (x, y) to the right, then up, then back left. A bone at y = 0 and one
    // at y = 1 thus share the edge from (0, 1) to (1, 1): vertices 3 and 2 of the lower quad lie
    // on vertices 0 and 1 of the upper one.
    KyTSharedPointer<KyPolyMesh> mesh = kyTestPolyMesh({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}}, {{0, 1, 2, 3}});
    if (polygons) {
        auto* shape = new KyPolyShape;
        shape->setPolyMesh(mesh);
        object->addShape(shape);
    } else {
        // Holds the same mesh as the other branch, so a weld that fails to form with this bone
        // fails because of the kind of shape and not because of where its points lie.
        auto* shape = new KyTestShape;
        shape->setMesh(mesh);
        object->addShape(shape);
    }
    bone->setObject(object);
    return bone;
}

// The definitions of a skeleton (1), bones a (2) and b (3) below it, a plain node (4), and a
// weld modifier (5) with the sections given.
QByteArray kyWCOldWeldFigure(const QByteArray& weldSections)
{
    // Refers to definition 1, the skeleton, so the skeleton has to come first in the list below.
    // Both bones carry this section; the plain node has none and so stays outside the figure.
    const QByteArray parent = KyTestBytes().section(kyWCParentSection, KyTestBytes::localRef(0, 1)).bytes;
    // The order here fixes the numbers that the tests use in their references: 2 means bone a, 3
    // means bone b and 4 the plain node. A definition put in between would shift those after it.
    return KyTestBytes()
        .raw(KyTestBytes::legacyDefinition(kyWCSkeletonId, QStringLiteral("figure"), QByteArray()))
        .raw(KyTestBytes::legacyDefinition(kyWCBoneId, QStringLiteral("a"), parent))
        .raw(KyTestBytes::legacyDefinition(kyWCBoneId, QStringLiteral("b"), parent))
        .raw(KyTestBytes::legacyDefinition(kyWCNodeId, QStringLiteral("n"), QByteArray()))
        .raw(KyTestBytes::legacyDefinition(kyWCPoserWeldId, QStringLiteral("welding"), weldSections))
        .bytes;
}

// Turns pairs of tag and definition number into reference records. In a weld's node list the tag
// is the place in the list: tag 0 is the bone that is welded and tag 1 the bone it is welded to,
// so {0, 2}, {1, 3} welds a onto b.
QByteArray kyWCRefs(std::initializer_list<std::pair<short, int>> refs)
{
    KyTestBytes b;
    for (auto [tag, number] : refs)
        b.raw(KyTestBytes::localRef(tag, number));
    return b.bytes;
}

} // namespace

TEST_F(KyWeldsCase, AWeldRunsOnlyBetweenPolygonMeshesAndRebuildsForANewBone)
{
    KySkeleton skeleton;
    KyBone* a = kyWCWeldBone(skeleton, "a", 0, true);
    KyBone* b = kyWCWeldBone(skeleton, "b", 1, true);
    // Beside b: only one corner meets a's.
    KyBone* c = kyWCWeldBone(skeleton, "c", 1, true, 1.0f);
    KyBone* other = kyWCWeldBone(skeleton, "other", 1, false);
    KyWeld weld(a, b);
    weld.update(false);
    KyPolyWeld* first = weld.getPolyWeld();
    ASSERT_NE(first, nullptr);
    // The quads of a and b meet at (0, 1) and (1, 1), which makes two pairs of vertices.
    EXPECT_EQ(first->getWeldMap().count(), 2);

    // A new target: the next update welds anew, onto the new bone's mesh.
    int targetChanged = 0;
    int weldChanged = 0;
    QObject::connect(&weld, &KyWeld::targetBoneChanged, [&] { ++targetChanged; });
    QObject::connect(&weld, &KyWeld::weldBoneChanged, [&] { ++weldChanged; });
    // Set twice to the same bone, and the weld bone set to the one it already has: a setter
    // signals a real change, so one signal is expected for the target and none for the weld bone.
    weld.setTargetBone(c);
    weld.setTargetBone(c);
    weld.setWeldBone(a);
    EXPECT_EQ(targetChanged, 1);
    EXPECT_EQ(weldChanged, 0);
    weld.update(false);
    ASSERT_NE(weld.getPolyWeld(), nullptr);
    // Bone c starts at (1, 1), so its vertex 0 meets vertex 2 of a and nothing else does. A map
    // left over from b would still count 2.
    ASSERT_EQ(weld.getPolyWeld()->getWeldMap().count(), 1) << "paired anew with the new target";
    auto* welded = qobject_cast<KyPolyMesh*>(a->getObject()->getCachedGeom());
    auto* target = qobject_cast<KyPolyMesh*>(c->getObject()->getCachedGeom());
    ASSERT_TRUE(welded && target);
    EXPECT_FLOAT_EQ(welded->getVerticesPtr()[2].x, target->getVerticesPtr()[0].x);

    // A shape without a polygon mesh, or no object at all, leaves the weld inert.
    KyBone bare;
    // Two ways to have nothing to weld to: other has an object whose shape is not a polygon shape,
    // and bare has no object. The poly weld made for c must be gone after the update, not kept
    // from the earlier target.
    for (KyBone* t : {other, &bare}) {
        weld.setTargetBone(t);
        weld.update(false);
        EXPECT_EQ(weld.getPolyWeld(), nullptr) << kyTestName(t).toStdString();
    }
    // A bone welded onto itself keeps its mesh where it is.
    weld.setTargetBone(a);
    // Turns the bone first, so that its place in the world is no longer the plain one in which a
    // wrongly applied transform would go unnoticed.
    a->getYRotControl()->setValue(20.0f);
    a->update(false);
    auto* self = qobject_cast<KyPolyMesh*>(a->getObject()->getCachedGeom());
    ASSERT_NE(self, nullptr);
    // A copy of the points, since the pointer leads into the mesh that the next update may write
    // to.
    const std::vector<KyPnt3> before(self->getVerticesPtr(), self->getVerticesPtr() + self->getNumVertices());
    weld.update(false);
    // Fetched again after the update, so the check reads the bone's present geometry and does not
    // rely on the earlier pointer.
    self = qobject_cast<KyPolyMesh*>(a->getObject()->getCachedGeom());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(KyVec3(self->getVerticesPtr()[i].x, self->getVerticesPtr()[i].y, self->getVerticesPtr()[i].z),
                  KyVec3(before[i].x, before[i].y, before[i].z));
    // The skeleton is on the stack and the bones are on the heap, so they are taken off it before
    // they are deleted. bare is a local and is not in the list.
    for (KyBone* bone : {a, b, c, other}) {
        skeleton.removeNodeChild(bone);
        delete bone;
    }
}

TEST_F(KyWeldsCase, WeldBonesRoundTrip)
{
    auto* skeleton = new KySkeleton;
    KyBone* a = kyWCWeldBone(*skeleton, "a", 0, true);
    KyBone* b = kyWCWeldBone(*skeleton, "b", 1, true);
    auto* weld = new KyWeld(a, b);
    // A weld with one end missing has to survive as it is: the null weld bone must come back null
    // and not be filled from the target or from the other weld.
    auto* loose = new KyWeld(nullptr, a);
    // The bones are not listed because they hang below the skeleton; the welds belong to no figure
    // here and need an entry of their own.
    root.owned = {skeleton, weld, loose};
    KyTestFileRoot back;
    // Objects come back at the places they have in this list, so the bones a and b are at 2 and 3.
    // The welds must point at those very objects, not at copies of them.
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("weld.kav"), {weld, loose, a, b}, back), 0u);
    auto* readWeld = back.readAt<KyWeld>(0);
    auto* readLoose = back.readAt<KyWeld>(1);
    ASSERT_TRUE(readWeld && readLoose);
    EXPECT_EQ(readWeld->getWeldBone(), back.readAt<KyBone>(2));
    EXPECT_EQ(readWeld->getTargetBone(), back.readAt<KyBone>(3));
    EXPECT_EQ(readLoose->getWeldBone(), nullptr);
    EXPECT_EQ(readLoose->getTargetBone(), back.readAt<KyBone>(2));
}

// Nothing but the figure keeps a weld the reader made: it goes with the figure. A weld made in
// code stays its maker's.
TEST_F(KyWeldsCase, AWeldReadWithItsFigureGoesWithIt)
{
    auto* skeleton = new KySkeleton;
    KyBone* a = kyWCWeldBone(*skeleton, "a", 0, true);
    KyBone* b = kyWCWeldBone(*skeleton, "b", 1, true);
    auto* weld = new KyWeld(a, b);
    skeleton->addWeld(weld);
    // addWeld() does not make the figure the parent, which is why the weld stands in root.owned
    // beside the skeleton.
    EXPECT_EQ(weld->parent(), nullptr);
    root.owned = {skeleton, weld};
    KyTestFileRoot back;
    // The skeleton alone is handed to the writer, so the weld reaches the file through the
    // figure's own list.
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("figurewelds.kav"), {skeleton}, back), 0u);
    auto* read = back.readAt<KySkeleton>(0);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getNumWelds(), 1);
    // A QPointer turns null when its object is destroyed, which lets the last check see that the
    // weld went with the figure.
    const QPointer<KyWeld> readWeld(read->getWeld(0));
    EXPECT_EQ(readWeld->parent(), read);

    // Taken off the figure, the weld is the caller's again.
    read->removeWeld(readWeld);
    EXPECT_EQ(readWeld->parent(), nullptr);
    read->addWeld(readWeld);
    // Adding the weld again leaves it without a parent, as with a weld made in code, so the parent
    // is set by hand to tie its life to the figure once more.
    readWeld->setParent(read);
    // Taken out of the list before the delete, or the skeleton would be deleted a second time when
    // back goes.
    back.owned.removeOne(read);
    delete read;
    EXPECT_TRUE(readWeld.isNull());
}

TEST(KyPoserWeldLoadList, AddNode)
{
    KyNode n;
    struct Case
    {
        const char* name;
        // With -1 the list is open and grows to the index it is given; a count of 0 or more fixes
        // its size, and its entries exist from the start. A fixed list of 4 therefore still has 4
        // entries after it refuses index 4.
        int fixedCount;
        int index;
        // Null where the call must succeed without a warning. The same field decides whether the
        // node is expected at its index afterwards.
        const char* warning;
        int entries;
    };
    // The limits are tried from both sides: an open list takes index 10000, which gives 10001
    // entries, and refuses 10001, staying empty; a fixed list of 4 takes 3 and refuses 4.
    const Case cases[] = {
        {"negative index", -1, -1, "KyPoserWeldLoadList::addNode() called with index less than 0!", 0},
        {"open list grows", -1, 10000, nullptr, 10001},
        {"open list refuses a ludicrous index", -1, 10001, "KyPoserWeldLoadList::addNode() called with ludicrous index!", 0},
        {"fixed list in range", 4, 3, nullptr, 4},
        {"fixed list out of range", 4, 4, "KyPoserWeldLoadList::addNode() called with index out of range!", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyPoserWeldLoadList list(c.fixedCount);
        KyMessageCatcher catcher;
        list.addNode(&n, c.index);
        EXPECT_EQ(catcher.warnings(), c.warning ? QStringList{QLatin1String(c.warning)} : QStringList());
        EXPECT_EQ(list.getNumNodes(), c.entries);
        EXPECT_EQ(list.getNode(c.index), c.warning ? nullptr : &n);
    }
    // Without a count the list is open: index 2 makes three entries, with null in the places
    // skipped. Adding null at a used index empties that entry.
    KyPoserWeldLoadList list;
    list.addNode(&n, 2);
    EXPECT_EQ(list.getNumNodes(), 3);
    EXPECT_EQ(list.getNode(0), nullptr);
    list.addNode(nullptr, 2);
    EXPECT_EQ(list.getNode(2), nullptr);
}

TEST_F(KyWeldsCase, OldWeldModifiersBecomeWelds)
{
    struct Case
    {
        const char* name;
        QByteArray sections;
        QStringList warnings;
        int welds;
        // The name of the weld bone followed by that of the target, so "ab" is a welded onto b. It
        // is compared just where a weld is expected.
        const char* pair;
    };
    // Section 65 holds a count before its references, while section 64 holds references alone. The
    // count can be set apart from the records to make a list that promises more than it holds.
    const auto counted = [](int count, const QByteArray& records) {
        return KyTestBytes().section(65, KyTestBytes().i32(count).raw(records).bytes).bytes;
    };
    // A record of an unknown kind cannot be read.
    const QByteArray cut = KyTestBytes().i16(0x77).i16(2).i32(0).bytes;
    // Tag 2 without a tag 3 is the unmatched node of the first case. Tags rank above the order of
    // records: {1, 2}, {0, 3} gives b onto a. For counted lists the warning gives the count less
    // the nodes read: 4 - 2 = 2, as reading stops at the bad record and the good one behind it is
    // lost too, and 1000000 - 2 = 999998. In the last case the second list wins, so the plain node
    // of the first plays no part.
    const Case cases[] = {
        {"pairs with an unmatched node", KyTestBytes().section(64, kyWCRefs({{0, 2}, {1, 3}, {2, 4}})).bytes,
         {"Unmatched node read in KyPoserWeld::loadSection()!"}, 1, "ab"},
        {"a bone paired with a plain node", KyTestBytes().section(64, kyWCRefs({{0, 2}, {1, 4}})).bytes, {}, 0, ""},
        {"a pair placed by its tags", KyTestBytes().section(64, kyWCRefs({{1, 2}, {0, 3}})).bytes, {}, 1, "ba"},
        {"counted list with its third record cut", counted(4, kyWCRefs({{0, 2}, {1, 3}}) + cut + kyWCRefs({{3, 2}})),
         {"Missing 2 nodes in KyPoserWeld::loadSection()!"}, 1, "ab"},
        {"counted list claiming more than the section holds", counted(1000000, kyWCRefs({{0, 2}, {1, 3}})),
         {"Missing 999998 nodes in KyPoserWeld::loadSection()!"}, 1, "ab"},
        {"a second list replaces the first",
         KyTestBytes().section(64, kyWCRefs({{0, 2}, {1, 4}})).section(65, KyTestBytes().i32(2).raw(kyWCRefs({{0, 3}, {1, 2}})).bytes).bytes,
         {"Already loaded nodes in KyPoserWeld::loadSection() - original list will be discarded!"}, 1, "ba"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = oldFile(QStringLiteral("oldweld"), 5, kyWCOldWeldFigure(c.sections));
        KyTestFileRoot read;
        KyMessageCatcher catcher;
        KyPropertyTestFiles::read(path, read);
        QStringList weldWarnings;
        // Other parts of the reader may warn about such a bare file, so the comparison is limited
        // to messages that name the weld modifier.
        for (const QString& w : catcher.warnings())
            if (w.contains(QLatin1String("KyPoserWeld")))
                weldWarnings << w;
        EXPECT_EQ(weldWarnings, c.warnings);
        auto* skeleton = read.readAt<KySkeleton>(0);
        ASSERT_NE(skeleton, nullptr);
        ASSERT_EQ(skeleton->getNumWelds(), c.welds);
        if (c.welds)
            EXPECT_EQ(kyTestName(skeleton->getWeld(0)->getWeldBone()) + kyTestName(skeleton->getWeld(0)->getTargetBone()),
                      QLatin1String(c.pair));
        EXPECT_EQ(read.readAt<KyPoserWeld>(4)->getLoadList(), nullptr) << "the list goes after the read";
    }
}

TEST_F(KyWeldsCase, AnOldWeldModifierLeavesTheScene)
{
    const QByteArray definitions = kyWCOldWeldFigure(KyTestBytes().section(64, kyWCRefs({{0, 2}, {1, 3}})).bytes);
    // Unlike oldFile(), this lists the skeleton and the modifier in two sections of their own, so
    // the modifier enters the scene as one of its modifiers before it is turned into a weld.
    const QByteArray bytes = KyTestBytes::header(kyWCOldVersion)
                                 .section(0x35, KyTestBytes::localRef(0, 1))
                                 .section(0x36, KyTestBytes::localRef(0, 5))
                                 .raw(definitions)
                                 .bytes;
    const QString path = kyTestWriteBytes(QStringLiteral("oldweldscene.kav"), bytes);
    const int before = kyScene->getNumWSModifiers();
    KyInFile in(path);
    ASSERT_EQ(in.open(), 0u);
    int removed = 0;
    // The connection ends with this object, which is destroyed before the counter that the lambda
    // refers to. The global scene outlives the test and could otherwise signal into a dead local.
    QObject context;
    QObject::connect(kyScene, &KyScene::wsModifierRemoved, &context, [&] { ++removed; });
    in.read(kyScene, true);
    // The signal shows that the modifier was in the scene and was taken out. The equal count alone
    // would also hold if it had not been added at all.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(kyScene->getNumWSModifiers(), before);
    KySkeleton* skeleton = nullptr;
    for (int i = 0; i < kyScene->getNumNodes() && !skeleton; ++i)
        skeleton = qobject_cast<KySkeleton*>(kyScene->getNode(i));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->getNumWelds(), 1);
    EXPECT_EQ(kyTestName(skeleton->getWeld(0)->getWeldBone()), QStringLiteral("a"));
    EXPECT_EQ(kyTestName(skeleton->getWeld(0)->getTargetBone()), QStringLiteral("b"));
    kyScene->clear();
}

TEST_F(KyWeldsCase, AWeldModifierWithoutAListRefusesNodes)
{
    KyPoserWeld weld;
    KyNode node;
    KyMessageCatcher catcher;
    // The load list belongs to reading, so a modifier made in code has none. A node handed to it
    // by section 64 must end in a warning and not in a crash.
    weld.setPointer(nullptr, 64, 0, &node);
    EXPECT_EQ(catcher.warnings(), QStringList{QStringLiteral("NULL load list in KyPoserWeld::setPointer()!")});
    EXPECT_EQ(weld.getName(), QStringLiteral("welding"));
}

TEST(KyPoserIKChain, LinksAndWeights)
{
    KyNode n0, n1, n2, added;
    KyPoserIKChain chain(QStringLiteral("arm"));
    for (KyNode* n : {&n0, &n1, &n2})
        chain.addLink(n, 1.0f, -1);
    // Weights are kept by position and not with the link. Positions -1 and 3 lie outside the three
    // links and are refused.
    chain.setLinkWeight(1, 0.25f);
    chain.setLinkWeight(2, 0.75f);
    EXPECT_FALSE(chain.setLinkWeight(3, 0.5f));
    EXPECT_FALSE(chain.setLinkWeight(-1, 0.5f));
    // Inserting at 1 overwrites key 1; the old weight of key 1 stays where it was, not at 2.
    chain.addLink(&added, 0.5f, 1);
    ASSERT_EQ(chain.getNumLinks(), 4);
    EXPECT_EQ(chain.getLink(1), &added);
    EXPECT_EQ(chain.getLink(2), &n1);
    EXPECT_FLOAT_EQ(chain.getLinkWeight(1), 0.5f);
    EXPECT_FLOAT_EQ(chain.getLinkWeight(2), 0.75f);
    // Appending stores the weight at the new last position.
    chain.addLink(&n0, 0.125f, 9);
    EXPECT_EQ(chain.getLink(4), &n0);
    EXPECT_FLOAT_EQ(chain.getLinkWeight(4), 0.125f);
    // The link and the weight at position 1 go together. n1 moves down to 1, where no weight is
    // stored now, so the default of 1 is read.
    chain.removeLink(1);
    EXPECT_EQ(chain.getLink(1), &n1);
    EXPECT_FLOAT_EQ(chain.getLinkWeight(1), 1.0f);
    EXPECT_EQ(chain.getLink(7), nullptr);
    chain.clearLinks();
    EXPECT_EQ(chain.getNumLinks(), 0);
    // The 0.75 stored at position 2 must be gone along with the links, or a chain filled anew
    // would inherit it.
    EXPECT_FLOAT_EQ(chain.getLinkWeight(2), 1.0f);
}

TEST_F(KyWeldsCase, ChainsRoundTrip)
{
    auto* a = new KyNode;
    auto* b = new KyNode;
    auto* goal = new KyNode;
    auto* chain = new KyPoserIKChain(QStringLiteral("leftArm"));
    chain->setActive(true);
    chain->setLabel(QStringLiteral("Left Arm"));
    // Links as a file gives them, without weights of their own; then weights for 0 and 2.
    chain->setPointer(nullptr, 82, 0, a);
    chain->setPointer(nullptr, 82, 1, nullptr);
    chain->setPointer(nullptr, 82, 2, b);
    chain->setLinkWeight(0, 0.25f);
    chain->setLinkWeight(2, 0.5f);
    chain->setGoal(goal);
    auto* second = new KyPoserIKChain(QStringLiteral("rightArm"));
    auto* chains = new KyPoserIKChains;
    chains->addChain(chain);
    chains->addChain(second);
    // The two chains are left out because they belong to the chains object they were added to.
    root.owned = {chains, a, b, goal};
    const QString path = KyPropertyTestFiles::path(QStringLiteral("chains.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(path, {chains, a, b, goal}), 0u);

    // Section 84 of the first chain: two weights in key order.
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(path, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    QString weights;
    QList<int> ids;
    // Looks into the written bytes and not just at what is read back, since a writer and a reader
    // that are wrong in the same way would still agree in a round trip.
    for (const QJsonValue& definition : walked.value(QStringLiteral("definitions")).toArray()) {
        if (definition.toObject().value(QStringLiteral("name")).toString() != QStringLiteral("leftArm"))
            continue;
        for (const QJsonValue& section : definition.toObject().value(QStringLiteral("sections")).toArray()) {
            ids << section.toObject().value(QStringLiteral("id")).toInt();
            if (ids.last() == 84)
                weights = section.toObject().value(QStringLiteral("raw")).toString();
        }
    }
    EXPECT_EQ(ids.mid(0, 5), (QList<int>{80, 81, 82, 83, 84}));
    float quarter = 0.25f, half = 0.5f;
    // A count of 2, then key 0 with 0.25 and key 2 with 0.5, which is 4 + 2 * 8 = 20 bytes. Link 1
    // has no stored weight and so no entry; after the read it gives the default of 1.
    const QByteArray expected = KyTestBytes().i32(2).i32(0).raw(QByteArray(reinterpret_cast<const char*>(&quarter), 4))
                                    .i32(2).raw(QByteArray(reinterpret_cast<const char*>(&half), 4)).bytes;
    EXPECT_EQ(weights, QString::fromLatin1(expected.toHex()));

    KyTestFileRoot back;
    ASSERT_EQ(KyPropertyTestFiles::read(path, back), 0u);
    auto* readChains = back.readAt<KyPoserIKChains>(0);
    ASSERT_NE(readChains, nullptr);
    ASSERT_EQ(readChains->getNumChains(), 2);
    KyPoserIKChain* readChain = readChains->getChain(0);
    EXPECT_EQ(readChain->objectName(), QStringLiteral("leftArm"));
    EXPECT_EQ(readChains->getChain(1)->objectName(), QStringLiteral("rightArm"));
    EXPECT_TRUE(readChain->getActive());
    EXPECT_EQ(readChain->getLabel(), QStringLiteral("Left Arm"));
    ASSERT_EQ(readChain->getNumLinks(), 3);
    EXPECT_EQ(readChain->getLink(0), back.read[1]);
    EXPECT_EQ(readChain->getLink(1), nullptr);
    EXPECT_EQ(readChain->getLink(2), back.read[2]);
    EXPECT_EQ(readChain->getGoal(), back.read[3]);
    EXPECT_FLOAT_EQ(readChain->getLinkWeight(0), 0.25f);
    EXPECT_FLOAT_EQ(readChain->getLinkWeight(1), 1.0f);
    EXPECT_FLOAT_EQ(readChain->getLinkWeight(2), 0.5f);
    EXPECT_EQ(readChains->getName(), QStringLiteral("PoserIKChains"));
}

TEST(KyPoserIKChain, ALinkRecordGrowsTheList)
{
    KyNode n;
    KyPoserIKChain chain;
    // A position beyond the end is filled up to with null links, so 5 on an empty chain makes six.
    // Position 2 then fills a gap already there: unlike addLink(), this replaces a link and does
    // not insert one.
    chain.setPointer(nullptr, 82, 5, &n);
    ASSERT_EQ(chain.getNumLinks(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chain.getLink(i), nullptr);
    EXPECT_EQ(chain.getLink(5), &n);
    chain.setPointer(nullptr, 82, 2, &n);
    EXPECT_EQ(chain.getNumLinks(), 6);
    EXPECT_EQ(chain.getLink(2), &n);
}

// Seen from outside: a script makes a weld, which tells of a new bone once, and the figure's
// scene file brings it back in the next run.
TEST(KyWeldScript, AScriptMadeWeldIsSavedAndReadBack)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("weld"));
    const QString file = home + QStringLiteral("/welded.kav");
    // The program runs this script from its home. The weld bone is set twice to the same bone and
    // the target once, so a count of 1 shows both that the repeat is silent and that a new target
    // does not signal a new weld bone.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/weld.ks"),
                          QStringLiteral("var figure = new KySkeleton();\n"
                                         "figure.objectName = \"figure\";\n"
                                         "var upper = new KyBone();\n"
                                         "upper.objectName = \"upper\";\n"
                                         "var lower = new KyBone();\n"
                                         "lower.objectName = \"lower\";\n"
                                         "Scene.addNode(figure);\n"
                                         "figure.addNodeChild(upper);\n"
                                         "figure.addNodeChild(lower);\n"
                                         "Scene.addNode(upper);\n"
                                         "Scene.addNode(lower);\n"
                                         "var weld = new KyWeld();\n"
                                         "var changes = 0;\n"
                                         "weld.weldBoneChanged.connect(function() { changes++; });\n"
                                         "weld.setWeldBone(upper);\n"
                                         "weld.setWeldBone(upper);\n"
                                         "weld.setTargetBone(lower);\n"
                                         "App.log(\"weld bone changes \" + changes);\n"
                                         "figure.addWeld(weld);\n"
                                         "App.log(\"saved \" + Scene.saveScene(\"%1\"));\n"
                                         "App.quit();\n")
                              .arg(file)
                              .toUtf8());
    KyProgramRun run = KyTestProgram::run(home);
    // Fatal, because the exit code and the log of a run that was cut off would say nothing about
    // the weld.
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QStringList lines = KyTestProgram::lines(run.log);
    for (const char* line : {"weld bone changes 1", "saved 0"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();

    // The second script runs in a new process, so the figure and its weld can come from the saved
    // file alone. The names are logged in the order weld bone, target, which would show the two
    // ends swapped.
    KyTestHome::writeFile(home + QStringLiteral("/resources/RunOnce/open.ks"),
                          QStringLiteral("App.log(\"opened \" + Scene.loadScene(\"%1\", 1));\n"
                                         "var figure = Scene.findNode(\"figure\");\n"
                                         "var weld = figure.getWeld(0);\n"
                                         "App.log(\"welds \" + figure.getNumWelds() + \" \" + weld.getWeldBone().objectName + "
                                         "\" onto \" + weld.getTargetBone().objectName);\n"
                                         "App.quit();\n")
                              .arg(file)
                              .toUtf8());
    run = KyTestProgram::run(home);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    lines = KyTestProgram::lines(run.log);
    for (const char* line : {"opened 0", "welds 1 upper onto lower"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();
}
