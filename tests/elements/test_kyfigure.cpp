// Figures: the skeleton's bone searches, following another figure, the bone's limits, its derived
// transform and its end-point correction, boxes and the hand-down of visibility, and the file
// sections of both, older files and damaged ones included.
#include "kymessagecatcher.h"
#include "kynodetest.h"
#include "kypropertytestclasses.h"
#include "kytestbytes.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyfittobc.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyerclink.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyskeletonproperty.h"
#include "rigging/kyweld.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A figure of nodes made here: a skeleton and what is added below it, deleted children first.
struct KyFigure
{
    // Parents are made before their children, since add() needs the parent's pointer, so the
    // skeleton is at index 0 and no node stands before its parent. The destructor and
    // kyFigureObjects() both build on this order.
    std::vector<std::unique_ptr<KyNode>> owned;
    // Not owning: it points at the node held in owned[0]. It keeps its value when a test hands the
    // nodes over to the scene, and is then good for as long as the scene keeps that node.
    KySkeleton* skeleton;

    explicit KyFigure(const QString& name)
    {
        // The member vector is ready before the constructor's body runs, so add() can already
        // store into it. The null parent makes the skeleton the root of the figure.
        skeleton = add<KySkeleton>(nullptr, name);
    }
    ~KyFigure()
    {
        // Popping from the back deletes the newest node first, so a child is gone before its
        // parent. The vector's own destructor promises no such order. A figure whose nodes went to
        // the scene has an empty vector, and nothing is deleted here.
        while (!owned.empty())
            owned.pop_back();
    }
    // Makes a node of any type with a default constructor, names and places it, hangs it below the
    // parent, and keeps the ownership in the figure. The caller gets a plain pointer that it must
    // not delete.
    template <class T>
    T* add(KyNode* parent, const QString& name, const KyVec3& origin = KyVec3(0, 0, 0),
           const KyVec3& endPoint = KyVec3(0, 0, 0))
    {
        auto node = std::make_unique<T>();
        node->setObjectName(name);
        node->setOrigin(origin);
        node->setEndPoint(endPoint);
        // A null parent leaves the node without one. Callers that want the skeleton as parent have
        // to name it or go through bone(), which puts it in for null.
        if (parent)
            parent->addNodeChild(node.get());
        // Taken before the move below, which leaves the unique pointer empty.
        T* raw = node.get();
        owned.push_back(std::move(node));
        return raw;
    }
    KyBone* bone(KyNode* parent, const QString& name, const KyVec3& origin = KyVec3(0, 0, 0),
                 const KyVec3& endPoint = KyVec3(0, 0, 0))
    {
        // Null stands for the skeleton here, unlike in add(), so a root bone can be written as
        // bone(nullptr, name).
        return add<KyBone>(parent ? parent : skeleton, name, origin, endPoint);
    }
    // Goes through the skeleton's own search, so it shares its rules: a bone below a node that is
    // no bone isn't found, and the result is then null.
    KyBone* find(const QString& name) const { return skeleton->findBone(name); }
};

// Every node of the figures, for a file.
QList<const KyBase*> kyFigureObjects(std::initializer_list<const KyFigure*> figures)
{
    // Figure after figure, each in the order its nodes were made. With two bodies of five nodes,
    // the skeletons stand at 0 and 5; tests that read the file back fetch them by these indices.
    QList<const KyBase*> objects;
    for (const KyFigure* f : figures)
        for (const auto& node : f->owned)
            objects.append(node.get());
    return objects;
}

// A body: hip below the skeleton, chest and neck up from it, a thigh down.
void kyFigureBody(KyFigure& f)
{
    // Each end point up the spine is the origin of the next bone: the hip ends at (0, 1.5, 0),
    // where the chest starts, and the chest ends at (0, 2, 0), where the neck starts. The thigh is
    // made last, so the skeleton and its four bones fill indices 0 to 4.
    KyBone* hip = f.bone(nullptr, QStringLiteral("hip"), KyVec3(0, 1, 0), KyVec3(0, 1.5f, 0));
    KyBone* chest = f.bone(hip, QStringLiteral("chest"), KyVec3(0, 1.5f, 0), KyVec3(0, 2, 0));
    f.bone(chest, QStringLiteral("neck"), KyVec3(0, 2, 0), KyVec3(0, 2.3f, 0.1f));
    f.bone(hip, QStringLiteral("lThigh"), KyVec3(0.2f, 1, 0), KyVec3(0.25f, 0.5f, 0));
}

// Two bodies of the same bones, the cloth fitted to the body when follow is set.
struct KyFittedPair
{
    explicit KyFittedPair(bool follow)
    {
        // Both figures exist by now, as members are initialised before this body runs. The bones
        // must be there before the follow starts, because it matches them by name at that moment.
        kyFigureBody(body);
        kyFigureBody(cloth);
        if (follow)
            cloth.skeleton->setFollowTarget(body.skeleton);
    }
    // Declared before the cloth, so it is destroyed after it: the follower goes first and the
    // followed figure last.
    KyFigure body{QStringLiteral("Body")};
    KyFigure cloth{QStringLiteral("Cloth")};
};

// The four scales in a fixed order: general, x, y, z. Tests pair the lists of two figures by
// index, so the order must be the same for both, and index 0 has to stay the general scale.
QList<KyFloatProperty*> kyFigureScales(const KyNode* node)
{
    return {node->getScaleControl(), node->getXScaleControl(), node->getYScaleControl(), node->getZScaleControl()};
}

// The ERC links among a property's controllers, in order.
QList<KyERCLink*> kyFigureLinks(const KyFloatProperty* prop)
{
    // Controllers of another class are passed over, so the size of the result can be less than
    // getNumControllers().
    QList<KyERCLink*> links;
    for (int i = 0; i < prop->getNumControllers(); ++i) {
        if (auto* link = qobject_cast<KyERCLink*>(prop->getController(i)))
            links.append(link);
    }
    return links;
}

// The three floats one after the other as they lie in memory, twelve bytes in all, for use as the
// content of a file section.
QByteArray kyFigureVec(float x, float y, float z)
{
    QByteArray bytes;
    for (float v : {x, y, z})
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    return bytes;
}

// The targets a skeleton announced, in order.
struct KyFollowSpy
{
    // The lambda holds this, so the connection must not outlive the spy. The context member sees
    // to that: its destruction breaks the connection. Being a QObject, it also keeps the spy from
    // being copied, which would leave the lambda writing to the first one.
    explicit KyFollowSpy(KySkeleton* skeleton)
    {
        QObject::connect(skeleton, &KySkeleton::followTargetChanged, &context,
                         [this](KySkeleton* target) { seen.append(target); });
    }
    QObject context;
    // A null entry is an announcement too: it records that the follow ended. Tests take entries
    // out as they check them, so a later size counts what came since.
    QList<KySkeleton*> seen;
};

const auto kyRef = KyTestBytes::localRef;
const auto kyDefinition = KyTestBytes::legacyDefinition;
// These ids serve twice: for the definitions the tests put together by hand, and for picking a
// class's sections out of a written file.
constexpr quint32 kyBoneClass = 817;
constexpr quint32 kySkeletonClass = 819;

} // namespace

TEST_F(KyNodeCase, BoneSearchesVisitTheLaterChildFirstAndSkipWhatIsBelowANonBone)
{
    // skeleton
    //   hip          thigh - hand (label Grip)
    //   prop (node)  hidden
    //   chest        hand (label Grip), and a bone with neither name nor label
    KyFigure f(QStringLiteral("Figure"));
    KyBone* hip = f.bone(nullptr, QStringLiteral("hip"));
    KyBone* thigh = f.bone(hip, QStringLiteral("thigh"));
    // Shares its name and label with the hand below the chest. Which of the two a search returns
    // tells the order in which it visits the children.
    KyBone* deepHand = f.bone(thigh, QStringLiteral("hand"));
    deepHand->setLabel(QStringLiteral("Grip"));
    // A plain node between the skeleton and a bone. The searches don't go below it, so its bone
    // can't be found, though it has both a name and a label.
    KyNode* prop = f.add<KyNode>(f.skeleton, QStringLiteral("prop"));
    KyBone* hidden = f.bone(prop, QStringLiteral("hidden"));
    hidden->setLabel(QStringLiteral("Hidden"));
    KyBone* chest = f.bone(nullptr, QStringLiteral("chest"));
    KyBone* hand = f.bone(chest, QStringLiteral("hand"));
    hand->setLabel(QStringLiteral("Grip"));
    KyBone* blank = f.bone(chest, QString());
    // Without this the two cases with an empty text would prove nothing: there has to be a bone
    // whose name and label really are empty, which the search must still not return.
    ASSERT_TRUE(blank->getLabel().isEmpty());

    struct Case
    {
        const char* text;
        bool byLabel;
        KyBone* want;
    };
    const Case cases[] = {
        {"", false, nullptr},   {"", true, nullptr},         {"hand", false, hand}, {"Grip", true, hand},
        {"thigh", false, thigh}, {"hidden", false, nullptr}, {"Hidden", true, nullptr},
        {"chest", false, chest},
    };
    // The hand below the chest wins in both searches: the chest was added after the hip, and the
    // later child is searched first. The search for thigh still reaches the hip's branch once the
    // chest's has given nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.byLabel ? " by label" : " by name"));
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(c.byLabel ? f.skeleton->findBoneByLabel(text) : f.skeleton->findBone(text), c.want);
    }

    // The list starts with the hip already in it. The hip must not be added a second time, yet its
    // children still have to be gathered, so the result holds it once, followed by the thigh and
    // the deep hand.
    QList<KyBone*> all{hip};
    f.skeleton->getAllBones(all);
    // The listing runs from the first child to the last and goes deep before it goes on, the other
    // way round from the searches. The blank bone is listed although no search finds it.
    EXPECT_EQ(all, (QList<KyBone*>{hip, thigh, deepHand, chest, hand, blank}));
    const QObjectList listed = f.skeleton->getAllBones().value<QObjectList>();
    EXPECT_EQ(listed, (QObjectList{hip, thigh, deepHand, chest, hand, blank}));
}

TEST_F(KyNodeCase, FollowingLinksTheScalesAndFitsTheBonesByName)
{
    KyNode other;
    KyFittedPair pair(false);
    KyFigure& body = pair.body;
    KyFigure& cloth = pair.cloth;
    // Has no namesake in the body, so it must be left without a bone to follow while its
    // neighbours get theirs.
    KyBone* extra = cloth.bone(cloth.find(QStringLiteral("hip")), QStringLiteral("belt"));
    // A controller already there stays in front of the link.
    auto* before = new KyERCLink(other.getXPosControl(), 0.0, 0.0);
    // With a scalar and an addend of zero this controller adds nothing, so the values checked
    // below come from the follow's link alone.
    cloth.skeleton->getScaleControl()->insertController(before, -1);
    KyFollowSpy changed(cloth.skeleton);

    cloth.skeleton->setFollowTarget(body.skeleton);
    // One announcement for the whole change, however many links and bones it touches. Taking it
    // out empties the list for the checks further down.
    ASSERT_EQ(changed.seen.size(), 1);
    EXPECT_EQ(changed.seen.takeFirst(), body.skeleton);
    EXPECT_EQ(cloth.skeleton->getFollowTarget(), body.skeleton);
    const QList<KyFloatProperty*> own = kyFigureScales(cloth.skeleton);
    const QList<KyFloatProperty*> theirs = kyFigureScales(body.skeleton);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(own[i]->objectName().toStdString());
        KyFloatProperty* prop = own[i];
        // The general scale has two controllers here, the other three have one. The follow's link
        // is looked for at the end of the list, which is right for both.
        ASSERT_GE(prop->getNumControllers(), 1);
        auto* link = qobject_cast<KyERCLink*>(prop->getController(prop->getNumControllers() - 1));
        ASSERT_NE(link, nullptr);
        EXPECT_NE(link, before);
        EXPECT_EQ(link->getType(), KyERCLink::ERCDeltaAdd);
        EXPECT_EQ(link->getScalar(), 1.0);
        // The addend takes off the scale's neutral value of one. With the followed scale at 1.5
        // the link adds 1.5 - 1 = 0.5 to the follower's own 1, which gives 1.5; at 1 it adds
        // nothing, so both figures keep their own size.
        EXPECT_EQ(link->getAddend(), -1.0);
        EXPECT_EQ(link->getProperty(), theirs[i]);
        theirs[i]->setValue(1.5f);
        EXPECT_NEAR(prop->getValue(), 1.5, 1e-6) << "adds the followed scale less one";
        // Back to the neutral value, so that the next scale is tested by itself and the later
        // parts start from unscaled figures.
        theirs[i]->setValue(1.0f);
    }
    for (const char* name : {"hip", "chest", "neck", "lThigh"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cloth.find(QString::fromLatin1(name))->getFollowBone(), body.find(QString::fromLatin1(name)));
    }
    EXPECT_EQ(extra->getFollowBone(), nullptr);

    // The same target again changes nothing.
    cloth.skeleton->setFollowTarget(body.skeleton);
    EXPECT_EQ(changed.seen.size(), 0);
    // The earlier controller and one follow link. A repeated call that linked again would give
    // three here.
    EXPECT_EQ(kyFigureLinks(own[0]).size(), 2);

    // A follow back would close a circle: the body's control returns to none, and nothing else
    // moves.
    KyFollowSpy bodyChanged(body.skeleton);
    body.skeleton->setFollowTarget(cloth.skeleton);
    EXPECT_EQ(body.skeleton->getFollowTarget(), nullptr);
    EXPECT_EQ(bodyChanged.seen.size(), 0);
    EXPECT_TRUE(kyFigureLinks(body.skeleton->getScaleControl()).isEmpty());
    // The refused follow must leave no trace: no announcement, no link and no matched bone. The
    // bones are worth a check of their own, since they are matched apart from the scales.
    EXPECT_EQ(body.find(QStringLiteral("hip"))->getFollowBone(), nullptr);

    // Leaving the scene, the followed figure takes the follow with it. The scene owns the nodes
    // from here on.
    for (KyFigure* f : {&body, &cloth}) {
        // release() gives up the ownership node by node, while the plain pointers in the figure,
        // and what find() returns, go on working for the checks that follow.
        for (auto& node : f->owned)
            kyScene->addNode(node.release());
        // After release() the entries are null. With the list empty, the figure's destructor has
        // nothing left to do, and the scene is the one owner.
        f->owned.clear();
    }
    // The body's skeleton is taken out without any call on the cloth, so the cloth must notice the
    // loss of its target by itself: it clears the target, announces null, removes its links and
    // frees its bones.
    ASSERT_TRUE(kyScene->removeNode(body.skeleton));
    EXPECT_EQ(cloth.skeleton->getFollowTarget(), nullptr);
    ASSERT_EQ(changed.seen.size(), 1);
    EXPECT_EQ(changed.seen.takeFirst(), nullptr);
    // Just the link of the follow may go. The general scale keeps the controller that was there
    // before the follow, and the three axis scales end with none.
    for (KyFloatProperty* prop : own)
        EXPECT_EQ(kyFigureLinks(prop).size(), prop == own[0] ? 1 : 0) << prop->objectName().toStdString();
    EXPECT_EQ(kyFigureLinks(own[0]).value(0), before);
    for (const char* name : {"hip", "chest", "neck", "lThigh"})
        EXPECT_EQ(cloth.find(QString::fromLatin1(name))->getFollowBone(), nullptr) << name;
}

TEST_F(KyNodeCase, ANewBoneTurnsAHalfTurnEitherWayAndKeepsItsOwnScale)
{
    KyBone bone;
    for (KyFloatProperty* rotate : {bone.getXRotControl(), bone.getYRotControl(), bone.getZRotControl()}) {
        SCOPED_TRACE(rotate->objectName().toStdString());
        EXPECT_TRUE(rotate->isClamped());
        EXPECT_EQ(rotate->getMin(), -180.0);
        EXPECT_EQ(rotate->getMax(), 180.0);
        // 250 lies beyond the upper limit of 180, so the value read back is the limit itself and
        // not 250 - 360 = -110: the angle is clamped, not wrapped round.
        rotate->setValue(250.0f);
        EXPECT_EQ(rotate->getValue(), 180.0);
    }
    EXPECT_FALSE(bone.inheritsScale());
    EXPECT_TRUE(KyNode().inheritsScale()) << "a plain node does";
}

TEST_F(KyNodeCase, AHeadOrHandCorrectsItsFollowByEndPointsAlone)
{
    // The followed forearm's child points along x, its end point along y; the follower's end
    // point too. A hand compares end points (no turn); any other bone turns towards the child.
    struct Case
    {
        const char* firstName;
        const char* laterName;
        bool turned;
    };
    // The first and third cases show that a bone once named as a head or hand stays one after a
    // rename; the last shows that a later name can make it one. Case doesn't matter, as in RHAND.
    // A bare "hand" without a side doesn't count, so that bone is turned.
    const Case cases[] = {{"LHand", "forearm", false}, {"rhand", "RHAND", false}, {"HEAD", "x", false},
                          {"hand", "hand", true},      {"forearm", "lhand", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firstName) + " then " + c.laterName);
        KyFigure body(QStringLiteral("Body"));
        KyFigure cloth(QStringLiteral("Cloth"));
        for (KyFigure* f : {&body, &cloth}) {
            // Both forearms run from (0, 1, 0) to (0, 2, 0), so comparing end points finds the
            // same direction in both figures and asks for no correction.
            KyBone* root = f->bone(nullptr, QStringLiteral("root"), KyVec3(0, 0, 0), KyVec3(0, 1, 0));
            f->bone(root, QStringLiteral("forearm"), KyVec3(0, 1, 0), KyVec3(0, 2, 0));
        }
        // From the forearm's origin at (0, 1, 0) this bone lies along x, a quarter turn from the
        // forearm's end point. It gives the followed bone a child direction that differs from its
        // end point; the cloth has no such bone.
        body.bone(body.find(QStringLiteral("forearm")), QStringLiteral("finger"), KyVec3(1, 1, 0));
        KyBone* follower = cloth.find(QStringLiteral("forearm"));
        // The two names are set one after the other on the same bone, since the second must not
        // undo what the first has settled.
        follower->setName(c.firstName);
        follower->setName(c.laterName);
        // Matched by the name the bone has when the follow starts.
        body.find(QStringLiteral("forearm"))->setObjectName(QString::fromLatin1(c.laterName));
        cloth.skeleton->setFollowTarget(body.skeleton);
        // If the names didn't match there would be no follow and no correction at all, and the
        // check of the turn would say nothing about heads and hands.
        ASSERT_EQ(follower->getFollowBone(), body.find(QString::fromLatin1(c.laterName)));
        const KyQuat want = body.find(QString::fromLatin1(c.laterName))->getWSRot();
        // The two flags must differ: the same turn as the followed bone means that no correction
        // was made. The result of the comparison is turned into a plain bool so that it can be
        // compared with the flag.
        EXPECT_NE(bool(kyNodeSameTurn(follower->getWSRot(), want, 1e-4)), c.turned);
    }
}

TEST_F(KyNodeCase, AFollowingRootBoneStandsInItsFollowedBonesFrame)
{
    KyFigure body(QStringLiteral("Body"));
    KyFigure cloth(QStringLiteral("Cloth"));
    KyBone* hip = body.bone(nullptr, QStringLiteral("hip"), KyVec3(0, 1, 0), KyVec3(0, 2, 0));
    // The same origin and end point as the followed hip, so no correction for differing bones
    // mixes into the transform checked below.
    KyBone* root = cloth.bone(nullptr, QStringLiteral("hip"), KyVec3(0, 1, 0), KyVec3(0, 2, 0));
    body.skeleton->getXPosControl()->setValue(3.0f);
    hip->getYRotControl()->setValue(90.0f);
    hip->getXPosControl()->setValue(0.5f);
    // The follower's own translation, set before the follow starts. It must be kept and added on
    // top of the followed bone's place.
    root->getYPosControl()->setValue(2.0f);
    cloth.skeleton->setFollowTarget(body.skeleton);

    KyVec3 fp;
    KyQuat fq;
    KyMatrix3 fm;
    // Read after the body's values are set. fp and fq are copies, so they have to be fetched again
    // after the hip moves further down.
    hip->getWSTransform(fp, fq, fm);
    // Its own translation goes along the followed bone's axes; the cloth skeleton's place counts
    // for nothing.
    cloth.skeleton->getZPosControl()->setValue(-7.0f);
    // The place is built from the followed bone's transform and the follower's own (0, 2, 0)
    // alone. If the cloth skeleton's -7 along z came in, the result would be off by far more than
    // the tolerance.
    EXPECT_TRUE(kyNodeNear(root->getWSPos(), fp + fq.multVec(KyVec3(0, 2, 0)), 1e-5));
    EXPECT_TRUE(kyNodeSameTurn(root->getWSRot(), fq, 1e-6));
    // Moving the followed bone moves the follower at once.
    hip->getZPosControl()->setValue(1.0f);
    // The follower's earlier position was already read, and so may be kept. This checks that a
    // change of the followed bone makes it be worked out anew.
    hip->getWSTransform(fp, fq, fm);
    EXPECT_TRUE(kyNodeNear(root->getWSPos(), fp + fq.multVec(KyVec3(0, 2, 0)), 1e-5));
}

TEST_F(KyNodeCase, ABoneWhoseExplicitEndPointWasReadTakesNoTurnFromEndPoints)
{
    // The followed bone has no bone child and its end point goes along x; the follower's along y.
    // Comparing end points turns the follower a quarter turn; with an explicit end point read
    // from a file the correction is none.
    const QString path = kyNodeWriteFile(
        QStringLiteral("explicitend.kav"),
        KyTestBytes::withInfo(0x01060000)
            .section(100, kyRef(0, 1))
            .raw(kyDefinition(kyBoneClass, QStringLiteral("read"),
                              KyTestBytes().section(0x31, kyFigureVec(0, 2, 0)).bytes))
            .bytes);
    ASSERT_FALSE(path.isEmpty());
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* read = root.readAt<KyBone>(0);
    ASSERT_NE(read, nullptr);
    // This section sets the end point and also turns off its use for the correction. An end point
    // given by setEndPoint() or by the older section 53 leaves the use on.
    EXPECT_FALSE(read->usesEndPoint());
    EXPECT_EQ(read->getEndPoint(), KyVec3(0, 2, 0));

    // The same pair of figures twice, with one difference: the follower is a bone made here, or
    // the one read from the file. A difference in the result can then come from nothing but the
    // explicit end point.
    for (bool explicitEnd : {false, true}) {
        SCOPED_TRACE(explicitEnd);
        KyFigure body(QStringLiteral("Body"));
        KyFigure cloth(QStringLiteral("Cloth"));
        KyBone* bodyRoot = body.bone(nullptr, QStringLiteral("root"), KyVec3(0, 0, 0), KyVec3(0, 1, 0));
        // Runs from (0, 1, 0) to (1, 1, 0), along x, while the follower gets an end point straight
        // above the same origin, along y. That is the quarter turn the comparison of end points
        // would find.
        KyBone* followed = body.bone(bodyRoot, QStringLiteral("arm"), KyVec3(0, 1, 0), KyVec3(1, 1, 0));
        KyBone* clothRoot = cloth.bone(nullptr, QStringLiteral("root"), KyVec3(0, 0, 0), KyVec3(0, 1, 0));
        KyBone* follower = explicitEnd ? read : cloth.bone(clothRoot, QStringLiteral("arm"));
        if (explicitEnd) {
            clothRoot->addNodeChild(follower);
        }
        // The name has to be right before the follow starts, because that is when the bones are
        // matched. A bone named later would be left without one to follow.
        follower->setObjectName(QStringLiteral("arm"));
        follower->setOrigin(KyVec3(0, 1, 0));
        // Setting the same end point again must not bring back the use of end points: the read
        // bone is still expected to take no turn.
        follower->setEndPoint(KyVec3(0, 2, 0));
        cloth.skeleton->setFollowTarget(body.skeleton);
        ASSERT_EQ(follower->getFollowBone(), followed);
        EXPECT_EQ(bool(kyNodeSameTurn(follower->getWSRot(), followed->getWSRot(), 1e-5)), explicitEnd);
        // The bone read from the file belongs to root and is used beyond this pass, while the two
        // figures end with it. It must stop following and leave its parent before they are
        // destroyed.
        cloth.skeleton->setFollowTarget(nullptr);
        clothRoot->removeNodeChild(follower);
    }
}

TEST_F(KyNodeCase, LocalScaleOfOneIsTheIdentityWhateverTheOrientation)
{
    KyFigure body(QStringLiteral("Body"));
    KyFigure cloth(QStringLiteral("Cloth"));
    for (KyFigure* f : {&body, &cloth}) {
        KyBone* root = f->bone(nullptr, QStringLiteral("root"), KyVec3(0, 0, 0), KyVec3(0, 1, 0));
        f->bone(root, QStringLiteral("arm"), KyVec3(0, 1, 0), KyVec3(0, 2, 0));
    }
    KyBone* arm = cloth.find(QStringLiteral("arm"));
    // Given to the cloth's arm alone, so the two arms differ in their axes and the scale has to be
    // carried through a turned frame.
    arm->setOrientation(KyQuat(KyVec3(0, 0, 1), 0.7f));
    cloth.skeleton->setFollowTarget(body.skeleton);
    ASSERT_NE(arm->getFollowBone(), nullptr);
    // With all scales at one, the orientation must cancel out of the result. A turn left over in
    // the matrix would shear or turn the bone although nothing scales it.
    EXPECT_TRUE(arm->getWSScale().isIdentity());
    // Another value acts along the bone's own axes: its turned x axis doubles, its z stays.
    arm->getXScaleControl()->setValue(2.0f);
    const KyMatrix3 scale = arm->getWSScale();
    // The bone's x axis after the turn by 0.7 about z, roughly (0.764, 0.644, 0). Scaling x by 2
    // along the bone's own axes must send it to about (1.530, 1.288, 0); scaling along the world's
    // x would change its direction.
    const KyVec3 axis = KyQuat(KyVec3(0, 0, 1), 0.7f).multVec(KyVec3(1, 0, 0));
    EXPECT_TRUE(kyNodeNear(scale * axis, axis * 2.0f, 1e-5));
    EXPECT_TRUE(kyNodeNear(scale * KyVec3(0, 0, 1), KyVec3(0, 0, 1), 1e-5));
}

TEST_F(KyNodeCase, AConformingFigureKeepsToTheBodyItFollows)
{
    KyFittedPair pair(true);
    KyFigure& body = pair.body;
    KyFigure& cloth = pair.cloth;
    struct Pose
    {
        const char* bone;
        // Index into the list of controls in the loop below: 0 to 2 turn about x, y and z, 3 and 4
        // move along x and y.
        int axis;
        float at0, at4800;
    };
    const Pose poses[] = {{"hip", 0, 10, -25},  {"hip", 3, 0.3f, -0.2f}, {"chest", 2, 15, 40},
                          {"neck", 1, 30, -60}, {"lThigh", 0, -45, 20},  {"chest", 4, 0.1f, 0.05f}};
    for (const Pose& p : poses) {
        KyBone* bone = body.find(QString::fromLatin1(p.bone));
        KyFloatProperty* props[] = {bone->getXRotControl(), bone->getYRotControl(), bone->getZRotControl(),
                                    bone->getXPosControl(), bone->getYPosControl()};
        // Two keys with different values make the pose change with time, so agreement at both
        // times needs the follower to be evaluated at the time asked for and not at a fixed one.
        props[p.axis]->setValue(0, p.at0);
        props[p.axis]->setValue(4800, p.at4800);
    }
    // Compares place, turn and scale of each bone pair at both key times. It is called again after
    // a change, so that values kept from the first pass would show up in the second if they were
    // not dropped.
    const auto expectOn = [&](const char* when) {
        for (KyTime t : {KyTime(0), KyTime(4800)}) {
            for (const char* name : {"hip", "chest", "neck", "lThigh"}) {
                SCOPED_TRACE(std::string(when) + " " + name + " at " + std::to_string(t));
                const KyBone* mine = cloth.find(QString::fromLatin1(name));
                const KyBone* theirs = body.find(QString::fromLatin1(name));
                // World transforms are compared, so an error in a parent shows in its children
                // too. The neck, the deepest bone, carries that of the hip and the chest.
                EXPECT_TRUE(kyNodeNear(mine->getWSPos(t), theirs->getWSPos(t), 1e-4));
                EXPECT_TRUE(kyNodeSameTurn(mine->getWSRot(t), theirs->getWSRot(t), 1e-4));
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_TRUE(kyNodeNear(kyNodeAxisImage(mine->getWSScale(t), axis),
                                           kyNodeAxisImage(theirs->getWSScale(t), axis), 1e-4));
            }
        }
        // The kept transforms of the scene time agree too.
        EXPECT_TRUE(kyNodeNear(cloth.find(QStringLiteral("neck"))->getWSPos(),
                               body.find(QStringLiteral("neck"))->getWSPos(), 1e-4));
    };
    expectOn("posed");
    // A guard against an empty success: if the pose had moved nothing, both figures would agree in
    // their rest position. At rest the neck stands at (0, 2, 0), so it has to be clearly away from
    // there.
    ASSERT_GT((body.find(QStringLiteral("neck"))->getWSPos(4800) - KyVec3(0, 2, 0)).length(), 0.1f);
    body.skeleton->getScaleControl()->setValue(1.5f);
    // The cloth's scale is never set here; it comes through the follow's link as 1 + (1.5 - 1) =
    // 1.5.
    EXPECT_NEAR(cloth.skeleton->getScaleControl()->getValue(), 1.5, 1e-6);
    expectOn("scaled");
    // Equal scales in both figures could also mean that neither was scaled. Without scale this
    // component would be 1. As the scale is uniform, the chest's turn doesn't change the 1.5.
    EXPECT_NEAR(kyNodeAxisImage(cloth.find(QStringLiteral("chest"))->getWSScale(), 1).y, 1.5, 1e-5);
}

// A following bone keeps the part of its transform that its own values make while the bone it
// follows moves: after each change, of either, the kept transform of the scene time is the one
// computed afresh at another time (no value here changes with time).
TEST_F(KyNodeCase, AFollowingBoneKeepsItsOwnPartOnlyUntilItsOwnValuesChange)
{
    KyFittedPair pair(true);
    KyBone* bodyHip = pair.body.find(QStringLiteral("hip"));
    KyBone* bodyChest = pair.body.find(QStringLiteral("chest"));
    KyBone* clothHip = pair.cloth.find(QStringLiteral("hip"));
    KyBone* clothChest = pair.cloth.find(QStringLiteral("chest"));
    // Any time but the scene's will do. Asking for it goes round the transform kept for the scene
    // time, which gives an independent result to compare with.
    const KyTime elsewhere = kyScene->getTime() + 4800;
    struct Step
    {
        const char* change;
        std::function<void()> apply;
    };
    // The steps build on each other and are not undone, so each change meets a follower that
    // already has kept parts from the step before. Changes of the followed and of the following
    // figure are mixed, as each must invalidate something different.
    const Step steps[] = {
        {"as made", [] {}},
        {"the body's chest turns", [&] { bodyChest->getZRotControl()->setValue(25.0f); }},
        {"the cloth's chest turns", [&] { clothChest->getXRotControl()->setValue(-15.0f); }},
        {"the body's hip turns", [&] { bodyHip->getYRotControl()->setValue(40.0f); }},
        {"the cloth's hip moves", [&] { clothHip->getXPosControl()->setValue(0.25f); }},
        {"the cloth's chest scales", [&] { clothChest->getXScaleControl()->setValue(1.3f); }},
        {"the cloth's chest is oriented anew",
         [&] { clothChest->setOrientation(KyQuat(KyVec3(0, 0, 1), 0.4f)); }},
        {"the body's chest turns back", [&] { bodyChest->getZRotControl()->setValue(0.0f); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // Applied after the transforms of the last step were read, so there is something kept that
        // the change can make stale. The first step changes nothing and fills it.
        step.apply();
        // The hip is a root bone and the chest has a bone as parent, so both ways of standing in a
        // figure are covered.
        for (const KyBone* bone : {clothHip, clothChest}) {
            SCOPED_TRACE(bone->objectName().toStdString());
            // Read at the scene time twice: the second comes from what the first kept.
            for (int read = 0; read < 2; ++read) {
                EXPECT_TRUE(kyNodeNear(bone->getWSPos(), bone->getWSPos(elsewhere), 1e-5));
                EXPECT_TRUE(kyNodeSameTurn(bone->getWSRot(), bone->getWSRot(elsewhere), 1e-5));
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_TRUE(kyNodeNear(kyNodeAxisImage(bone->getWSScale(), axis),
                                           kyNodeAxisImage(bone->getWSScale(elsewhere), axis), 1e-5));
            }
        }
    }
    // Without this the comparisons would also hold if the scale were ignored at both times. An
    // unscaled axis has a length of 1, and the chest's x scale is 1.3.
    EXPECT_GT(std::abs(kyNodeAxisImage(clothChest->getWSScale(), 0).length() - 1.0f), 0.1f)
        << "the scale reached the chest";
}

TEST_F(KyNodeCase, TheSkeletonBoundsItsBonesAndHandsDownVisibility)
{
    KyFigure empty(QStringLiteral("Empty"));
    // A figure without bones has nothing to bound, and so gives an empty box and not one around
    // its origin.
    EXPECT_TRUE(empty.skeleton->getLocalBoundingBox().isEmpty());

    KyFigure f(QStringLiteral("Figure"));
    KyBone* a = f.bone(nullptr, QStringLiteral("a"));
    KyBone* b = f.bone(a, QStringLiteral("b"));
    KyNode* prop = f.add<KyNode>(b, QStringLiteral("prop"));
    KyBone* below = f.bone(prop, QStringLiteral("below"));
    a->getXPosControl()->setValue(5.0f);
    b->getYPosControl()->setValue(-4.0f);
    // Far enough out to be noticed: if the prop or the bone below it were counted, the box would
    // reach far beyond 10 in z.
    prop->getZPosControl()->setValue(100.0f);
    f.skeleton->getXPosControl()->setValue(2.0f);
    // Each bone's null box reaches 10 about its zero point: a's at (5, 0, 0) and b's at (5, -4, 0)
    // in the skeleton's frame; the prop and the bone below it are no part of the figure.
    const KyBox3 got = f.skeleton->getLocalBoundingBox();
    // The box about a spans -5 to 15 in x and -10 to 10 in y, the one about b the same in x and
    // -14 to 6 in y. Together that gives the lowest corner (-5, -14, -10) and the highest (15, 10,
    // 10). The skeleton's own move by 2 must not show here.
    EXPECT_TRUE(kyNodeNear(got.getMin(), KyVec3(-5, -14, -10), 1e-4));
    EXPECT_TRUE(kyNodeNear(got.getMax(), KyVec3(15, 10, 10), 1e-4));
    // In the world the bones' boxes together, the skeleton moved by 2 in x.
    KyBox3 world = f.skeleton->getWSBoundingBox();
    EXPECT_TRUE(kyNodeNear(world.getMin(), KyVec3(-3, -14, -10), 1e-4));
    EXPECT_TRUE(kyNodeNear(world.getMax(), KyVec3(17, 10, 10), 1e-4));
    // An object of the figure node without vertices, as figure files give it, changes neither box;
    // one with geometry joins both.
    auto* object = new KyObject;
    auto* shape = new KyPolyShape;
    shape->setPolyMesh(new KyPolyMesh);
    object->addShape(shape);
    f.skeleton->setObject(object);
    // An empty mesh must not count as a point at the origin or as a box of no size; both corners
    // are compared with those from before the object was set.
    EXPECT_TRUE(kyNodeNear(f.skeleton->getWSBoundingBox().getMin(), world.getMin(), 1e-4));
    EXPECT_TRUE(kyNodeNear(f.skeleton->getWSBoundingBox().getMax(), world.getMax(), 1e-4));
    EXPECT_TRUE(kyNodeNear(f.skeleton->getLocalBoundingBox().getMax(), got.getMax(), 1e-4));
    KyPolyMesh* mesh = shape->getPolyMesh();
    // In y they lie far above the bones' boxes, which end at 10, while in x and z they stay
    // inside. So just the upper y limit may change, from 10 to 50.
    for (const KyVec3& p : {KyVec3(0, 50, 0), KyVec3(1, 50, 0), KyVec3(0, 49, 0)})
        mesh->addVertex(p);
    // The face is built in a fixed order: open the edit, choose the material, start the face, add
    // its corners, finish the face, then close the edit. Each corner is given the vertex of its
    // own index.
    mesh->beginEdit();
    mesh->activateMaterial(0);
    mesh->startFace();
    for (int c = 0; c < 3; ++c)
        mesh->addFaceEdge(c, c);
    mesh->finishFace();
    mesh->finishEdit();
    // The boxes above were already asked for while the mesh was empty. The object has to drop what
    // it kept from then, or the new triangle would not be seen.
    object->invalidateCache();
    world = f.skeleton->getWSBoundingBox();
    EXPECT_TRUE(kyNodeNear(world.getMin(), KyVec3(-3, -14, -10), 1e-4));
    EXPECT_TRUE(kyNodeNear(world.getMax(), KyVec3(17, 50, 10), 1e-4));
    // The local box takes in the geometry as well, in the skeleton's own frame. Its move along x
    // has no part in the y checked here.
    EXPECT_NEAR(f.skeleton->getLocalBoundingBox().getMax().y, 50.0f, 1e-4);

    f.skeleton->setVisible(false);
    f.skeleton->setSelectable(false);
    // Nothing was set on the bones themselves: they take the flag from the skeleton, and b takes
    // it through a. The prop breaks this chain for itself and for what is below it.
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(a->isSelectable());
    EXPECT_TRUE(below->isVisible()) << "below a prop it is not the figure's";
    EXPECT_TRUE(prop->isVisible());
    f.skeleton->setVisible(true);
    EXPECT_TRUE(b->isVisible());
    // The two flags are handed down separately: showing the figure again must not make its bones
    // selectable.
    EXPECT_FALSE(b->isSelectable());
}

TEST_F(KyNodeCase, WeldsAreListedOnceAndInOrder)
{
    KyFigure f(QStringLiteral("Figure"));
    KyBone* a = f.bone(nullptr, QStringLiteral("a"));
    KyBone* b = f.bone(a, QStringLiteral("b"));
    KyWeld first(b, a);
    // On the heap so that it can be deleted in the middle of the test while it is still in the
    // list.
    auto second = std::make_unique<KyWeld>(a, b);
    int changes = 0;
    QObject context;
    QObject::connect(f.skeleton, &KySkeleton::weldListChanged, &context, [&changes] { ++changes; });
    f.skeleton->addWeld(&first);
    f.skeleton->addWeld(second.get());
    {
        KyMessageCatcher catcher;
        f.skeleton->addWeld(&first);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Attempted to add duplicate weld in KySkeleton::addWeld()")));
    }
    // The refused duplicate gives a warning but no signal, so there are still just the two changes
    // of the two first adds.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(f.skeleton->getNumWelds(), 2);
    EXPECT_EQ(f.skeleton->getWeld(0), &first);
    EXPECT_EQ(f.skeleton->getWeld(1), second.get());
    {
        KyMessageCatcher catcher;
        // Two welds have the indices 0 and 1, so 2 is the first one out of range. The answer is
        // null with a warning, which callers have to be ready for.
        EXPECT_EQ(f.skeleton->getWeld(2), nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KySkeleton::getWeld()")));
    }
    // A weld deleted elsewhere leaves the list.
    second.reset();
    EXPECT_EQ(f.skeleton->getNumWelds(), 1);
    f.skeleton->removeWeld(&first);
    EXPECT_EQ(f.skeleton->getNumWelds(), 0);
    // Two adds, one deletion and one removal make four. The failed add and the failed read count
    // for nothing.
    EXPECT_EQ(changes, 4);
}

TEST_F(KyNodeCase, FigureSectionsAreWrittenOnlyWhenTheyHoldSomething)
{
    KyFittedPair pair(false);
    KyFigure& body = pair.body;
    KyFigure& cloth = pair.cloth;
    KyWeld weld(cloth.find(QStringLiteral("chest")), cloth.find(QStringLiteral("hip")));
    // Writes both figures to a file of the given name and reads back its section structure, so the
    // test can look at which ids were written without building the nodes again.
    const auto sections = [&](const QString& name) {
        const QString file = KyPropertyTestFiles::path(name);
        EXPECT_EQ(KyPropertyTestFiles::write(file, kyFigureObjects({&body, &cloth})), 0u);
        QString error;
        const QJsonObject walked = KyPropertyTestFiles::walk(file, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return walked;
    };
    // Each figure's own ids, after the node's sections (all below 0x30).
    const auto own = [](const QList<int>& ids) {
        // Lower ids belong to the base class and depend on what a plain node has to store. Leaving
        // them out keeps this test from failing when that changes.
        QList<int> mine;
        for (int id : ids)
            if (id >= 0x30)
                mine.append(id);
        return mine;
    };
    QJsonObject walked = sections(QStringLiteral("figure0.kav"));
    // The section with the follow control is there even without a target. The follow and weld
    // sections, and the bones' follow section, are left out while they have nothing to name.
    for (const QList<int>& ids : KyPropertyTestFiles::sectionsOfClass(walked, kySkeletonClass))
        EXPECT_EQ(own(ids), QList<int>{0x31});
    for (const QList<int>& ids : KyPropertyTestFiles::sectionsOfClass(walked, kyBoneClass))
        EXPECT_EQ(own(ids), QList<int>{});

    cloth.skeleton->setFollowTarget(body.skeleton);
    cloth.skeleton->addWeld(&weld);
    walked = sections(QStringLiteral("figure1.kav"));
    const QList<QList<int>> skeletons = KyPropertyTestFiles::sectionsOfClass(walked, kySkeletonClass);
    // In the order the objects were given for writing: the body first, the cloth second. The
    // checks by index below depend on it.
    ASSERT_EQ(skeletons.size(), 2);
    EXPECT_EQ(own(skeletons[0]), QList<int>{0x31});
    // The target adds 0x33 and the weld adds 0x34 to the follower alone. Being followed leaves
    // nothing in the body's own sections.
    EXPECT_EQ(own(skeletons[1]), (QList<int>{0x31, 0x33, 0x34}));
    const QList<QList<int>> bones = KyPropertyTestFiles::sectionsOfClass(walked, kyBoneClass);
    ASSERT_EQ(bones.size(), 8);
    // Four bones of the body come first and then four of the cloth. Just those of the cloth follow
    // a bone, so the section is expected from index 4 on.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(own(bones[i]), i < 4 ? QList<int>{} : QList<int>{0x30}) << i;
    // The weld is a local of this test, not the skeleton's, so it is taken out of the list before
    // both of them end.
    cloth.skeleton->removeWeld(&weld);
}

TEST_F(KyNodeCase, AFollowReadBackIsWhole)
{
    KyFittedPair pair(true);
    KyFigure& body = pair.body;
    KyFigure& cloth = pair.cloth;
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("follow.kav"), kyFigureObjects({&body, &cloth}), root), 0u);
    auto* readBody = root.readAt<KySkeleton>(0);
    // The body's skeleton and its four bones take the indices 0 to 4, so the cloth's skeleton is
    // the sixth object written.
    auto* readCloth = root.readAt<KySkeleton>(5);
    ASSERT_NE(readBody, nullptr);
    ASSERT_NE(readCloth, nullptr);
    EXPECT_EQ(readCloth->getFollowTarget(), readBody);
    for (const char* name : {"hip", "chest", "neck", "lThigh"})
        EXPECT_EQ(readCloth->findBone(QString::fromLatin1(name))->getFollowBone(),
                  readBody->findBone(QString::fromLatin1(name)))
            << name;
    // The read links drive the scale, once each.
    for (KyFloatProperty* prop : kyFigureScales(readCloth))
        EXPECT_EQ(kyFigureLinks(prop).size(), 1) << prop->objectName().toStdString();
    readBody->getScaleControl()->setValue(2.0f);
    // One link gives 1 + (2 - 1) = 2. Had a second one been made on reading, the result would be
    // 3.
    EXPECT_NEAR(readCloth->getScaleControl()->getValue(), 2.0, 1e-6);
    // Unfollowing takes the read links away.
    readCloth->setFollowTarget(nullptr);
    for (KyFloatProperty* prop : kyFigureScales(readCloth))
        EXPECT_TRUE(kyFigureLinks(prop).isEmpty()) << prop->objectName().toStdString();
}

TEST_F(KyNodeCase, OlderFiguresAreConverted)
{
    struct Case
    {
        const char* what;
        quint32 version;
        quint32 classId;
        QByteArray sections;
        // Runs on the node after the read. Cases of the bone class may cast to KyBone, as the loop
        // checks the class before it calls this.
        std::function<void(KyNode*)> check;
    };
    // The flag cases differ in one bit that matters: 0x11 has bit 0x10 set, while 0x0F has all
    // four bits below it and not that one. So the data item must hang on bit 0x10 alone. The very
    // old bone has no flags section at all and gets the item because of its file's version.
    const Case cases[] = {
        {"uniform old scale", 0x01060000, kySkeletonClass, KyTestBytes().section(50, kyFigureVec(1.2f, 1.2f, 1.2f)).bytes,
         [](KyNode* n) {
             // Three equal factors become the general scale, and the axis scales keep their
             // neutral 1. Unequal ones, in the next case, go to the axes and leave the general
             // scale at 1.
             EXPECT_FLOAT_EQ(float(n->getScaleControl()->getDefaultValue()), 1.2f);
             for (KyFloatProperty* p : {n->getXScaleControl(), n->getYScaleControl(), n->getZScaleControl()})
                 EXPECT_EQ(p->getDefaultValue(), 1.0f);
         }},
        {"per-axis old scale", 0x01060000, kySkeletonClass, KyTestBytes().section(50, kyFigureVec(1, 2, 3)).bytes,
         [](KyNode* n) {
             EXPECT_EQ(n->getScaleControl()->getDefaultValue(), 1.0f);
             EXPECT_EQ(n->getZScaleControl()->getDefaultValue(), 3.0f);
         }},
        {"old end point", 0x01060000, kyBoneClass, KyTestBytes().section(53, kyFigureVec(1, 2, 3)).bytes,
         [](KyNode* n) {
             EXPECT_EQ(n->getEndPoint(), KyVec3(1, 2, 3));
             // The older end point still takes part in the follow correction, unlike one read from
             // section 0x31.
             EXPECT_TRUE(static_cast<KyBone*>(n)->usesEndPoint());
             EXPECT_EQ(n->findDataItem(QStringLiteral("PoserIKTarget")), nullptr);
         }},
        {"target flag", 0x01060000, kyBoneClass, KyTestBytes().section(54, KyTestBytes().i32(0x11).bytes).bytes,
         [](KyNode* n) { EXPECT_NE(n->findDataItem(QStringLiteral("PoserIKTarget")), nullptr); }},
        {"other flags", 0x01060000, kyBoneClass, KyTestBytes().section(54, KyTestBytes().i32(0x0F).bytes).bytes,
         [](KyNode* n) { EXPECT_EQ(n->findDataItem(QStringLiteral("PoserIKTarget")), nullptr); }},
        {"very old bone", 0x00091203, kyBoneClass, QByteArray(),
         [](KyNode* n) { EXPECT_NE(n->findDataItem(QStringLiteral("PoserIKTarget")), nullptr); }},
        {"head by name", 0x01060000, kyBoneClass, QByteArray(),
         [](KyNode* n) { EXPECT_TRUE(static_cast<KyBone*>(n)->isHeadOrHand()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // That case tests a mark taken from the name alone, with no section to help, so its name
        // has to be Head. The others get a name without such a meaning.
        const QString name = QString::fromLatin1(c.what) == QStringLiteral("head by name") ? QStringLiteral("Head")
                                                                                           : QStringLiteral("old");
        // Files before the information block have none.
        const QString path = kyNodeWriteFile(QStringLiteral("oldfigure.kav"),
                                               (c.version < 0x00091704 ? KyTestBytes::header(c.version)
                                                                       : KyTestBytes::withInfo(c.version))
                                                   .section(100, kyRef(0, 1))
                                                   .raw(kyDefinition(c.classId, name, c.sections))
                                                   .bytes);
        ASSERT_FALSE(path.isEmpty());
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
        auto* node = root.readAt<KyNode>(0);
        ASSERT_NE(node, nullptr);
        // Makes sure that the class id led to the right class before a check casts the node.
        ASSERT_EQ(node->inherits("KyBone"), c.classId == kyBoneClass);
        c.check(node);
    }
}

TEST_F(KyNodeCase, OlderFiguresMakeTheirFollowLinksAnew)
{
    // A file from before the follow's links: the cloth names its target in its control alone.
    const QByteArray bytes =
        KyTestBytes::withInfo(0x01020600)
            .section(100, kyRef(0, 1) + kyRef(1, 2) + kyRef(2, 3) + kyRef(3, 4))
            .raw(kyDefinition(kySkeletonClass, QStringLiteral("Body"), QByteArray()))
            .raw(kyDefinition(kySkeletonClass, QStringLiteral("Cloth"), KyTestBytes().section(0x31, kyRef(0, 5)).bytes))
            .raw(kyDefinition(kyBoneClass, QStringLiteral("hip"), KyTestBytes().section(0x20, kyRef(0, 1)).bytes))
            .raw(kyDefinition(kyBoneClass, QStringLiteral("hip"), KyTestBytes().section(0x20, kyRef(0, 2)).bytes))
            .raw(kyDefinition(593, QStringLiteral("Fit to"), KyTestBytes().section(64, kyRef(0, 1)).bytes))
            .bytes;
    // Objects are numbered from 1 in the order of their definitions: Body 1, Cloth 2, their two
    // hips 3 and 4, and the control 5. The cloth points at 5, and 5 points at 1. The file has
    // neither a follow section nor a single link.
    const QString path = kyNodeWriteFile(QStringLiteral("oldfit.kav"), bytes);
    ASSERT_FALSE(path.isEmpty());
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    // Runs the deletions that were put off with deleteLater(). A test has no event loop of its
    // own, so they would otherwise still be pending when the properties are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* body = root.readAt<KySkeleton>(0);
    auto* cloth = root.readAt<KySkeleton>(1);
    ASSERT_TRUE(body && cloth);
    EXPECT_EQ(cloth->getFollowTarget(), body);
    EXPECT_EQ(cloth->getFollowControl()->getOwner(), cloth);
    // The control from the file is the one found under this name, so the skeleton doesn't end up
    // with one control it uses and another that the search returns.
    EXPECT_EQ(cloth->findProperty(QStringLiteral("Fit to")), cloth->getFollowControl());
    const QList<KyFloatProperty*> theirs = kyFigureScales(body);
    const QList<KyFloatProperty*> own = kyFigureScales(cloth);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(own[i]->objectName().toStdString());
        // One link, and it wasn't in the file, so it was made when the read ended. Two would mean
        // that the follow was set up twice.
        ASSERT_EQ(own[i]->getNumControllers(), 1);
        auto* link = qobject_cast<KyERCLink*>(own[i]->getController(0));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->getProperty(), theirs[i]);
    }
    // The bones had no follow section in the file either; they are matched by name, as when a
    // target is set by hand.
    EXPECT_EQ(cloth->findBone(QStringLiteral("hip"))->getFollowBone(), body->findBone(QStringLiteral("hip")));
}

TEST_F(KyNodeCase, OldFitToControllersGoWhenTheReadEnds)
{
    // What a read records is removed from its properties once the reader is done; the next read
    // records into a remover of its own.
    KyNode source;
    KyNode node;
    // The second round shows that nothing is left from the first: its remover is gone, and a new
    // one must be made that knows none of the old controllers.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The file is never opened. It serves as the object that a remover belongs to and as the
        // sender of the signal that ends the read.
        KyInFile file(KyPropertyTestFiles::path(QStringLiteral("none.kav")));
        // There is no remover at this point, in the second round because the first one was
        // deleted. The call must then do nothing.
        kyFitToBCAddControllers(node.getScaleControl());
        node.getScaleControl()->insertController(new KyERCLink(source.getXPosControl(), 1.0, 0.0), -1);
        node.getXScaleControl()->insertController(new KyERCLink(source.getXPosControl(), 1.0, 0.0), -1);
        EXPECT_EQ(node.getScaleControl()->getNumControllers(), 1) << "nothing recorded before a read";
        KyFitToBC* remover = kyGetFitToBC(&file);
        ASSERT_NE(remover, nullptr);
        // One remover for each file: the first request makes it, and further ones for the same
        // file return it, so what is recorded during a read gathers in one place.
        EXPECT_EQ(kyGetFitToBC(&file), remover);
        // Two ways of recording: this call takes the controllers of a whole property, the next one
        // a single controller. One from each gives the two counted below.
        kyFitToBCAddControllers(node.getScaleControl());
        kyFitToBCAddBone(node.getXScaleControl()->getController(0));
        EXPECT_EQ(remover->getNumControllers(), 2);
        // Becomes null by itself when the object is deleted, so the check after the signal doesn't
        // touch freed memory.
        QPointer<KyFitToBC> watched = remover;
        emit file.readFinished();
        // The remover and the controllers may be deleted with a delay, so the posted deletions are
        // carried out before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull());
        EXPECT_EQ(node.getScaleControl()->getNumControllers(), 0);
        EXPECT_EQ(node.getXScaleControl()->getNumControllers(), 0);
    }
}

TEST_F(KyNodeCase, DamagedFigureSectionsAreRefusedOrReported)
{
    // Sections that name an object of another class make the reader fail with its report; an
    // unknown pointer id in the follow section is dropped with its warning; a weld that is not
    // there is skipped.
    struct Case
    {
        const char* what;
        quint32 classId;
        QByteArray sections;
        // Whether the read as a whole must give an error. Where it is false the file still has to
        // load, without the bad entry.
        bool fails;
        const char* warning;
    };
    // The second object of each file, and the one that a reference with number 2 reaches. Number 9
    // reaches nothing, as there are just two objects.
    const QByteArray floatDef = kyDefinition(528, QStringLiteral("stray"), QByteArray());
    const Case cases[] = {
        {"control of a float", kySkeletonClass, KyTestBytes().section(0x31, kyRef(0, 2)).bytes, true, nullptr},
        {"target of a float", kySkeletonClass, KyTestBytes().section(0x33, kyRef(0, 2)).bytes, true, nullptr},
        {"link of a float", kySkeletonClass, KyTestBytes().section(0x33, kyRef(2, 2)).bytes, true, nullptr},
        {"weld of a float", kySkeletonClass, KyTestBytes().section(0x34, kyRef(0, 2)).bytes, true, nullptr},
        {"follow bone of a float", kyBoneClass, KyTestBytes().section(0x30, kyRef(0, 2)).bytes, true, nullptr},
        {"unknown follow id", kySkeletonClass, KyTestBytes().section(0x33, kyRef(7, 2)).bytes, false,
         "Unknown pointer identifier for KY_FOLLOW_SKELETON_SECTION in  KySkeleton::setPointer()"},
        {"missing weld", kySkeletonClass, KyTestBytes().section(0x34, kyRef(0, 9)).bytes, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = kyNodeWriteFile(QStringLiteral("damagedfigure.kav"),
                                               KyTestBytes::withInfo(0x01060000)
                                                   .section(100, kyRef(0, 1))
                                                   .raw(kyDefinition(c.classId, QStringLiteral("damaged"), c.sections))
                                                   .raw(floatDef)
                                                   .bytes);
        ASSERT_FALSE(path.isEmpty());
        KyMessageCatcher catcher;
        KyTestFileRoot root;
        const unsigned int result = KyPropertyTestFiles::read(path, root);
        // Which error code comes back is left open. What counts is that it is zero for the files
        // that load and something else for the refused ones.
        EXPECT_EQ(result != 0, c.fails) << result;
        if (c.warning)
            EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning))) << catcher.all().join(QLatin1Char('\n')).toStdString();
        // Both cases that load have a skeleton as their first object, so the cast fits. The bad
        // entry must have left neither a weld, not even a null one, nor a target.
        if (!c.fails) {
            auto* skeleton = root.readAt<KySkeleton>(0);
            ASSERT_NE(skeleton, nullptr);
            EXPECT_EQ(skeleton->getNumWelds(), 0);
            EXPECT_EQ(skeleton->getFollowTarget(), nullptr);
        }
    }
}

TEST_F(KyNodeCase, AFollowControlSharedByTwoFiguresDiesWithItsOwner)
{
    // A damaged file names one "Fit to" control for two figures: one takes it, the other only
    // points at it, and must not keep the pointer once the owner is gone.
    const QByteArray bytes = KyTestBytes::withInfo(0x01060000)
                                 .section(100, kyRef(0, 1) + kyRef(1, 2))
                                 .raw(kyDefinition(kySkeletonClass, QStringLiteral("A"), KyTestBytes().section(0x31, kyRef(0, 3)).bytes))
                                 .raw(kyDefinition(kySkeletonClass, QStringLiteral("B"), KyTestBytes().section(0x31, kyRef(0, 3)).bytes))
                                 .raw(kyDefinition(593, QStringLiteral("Fit to"), QByteArray()))
                                 .bytes;
    const QString path = kyNodeWriteFile(QStringLiteral("sharedfit.kav"), bytes);
    ASSERT_FALSE(path.isEmpty());
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* a = root.readAt<KySkeleton>(0);
    auto* b = root.readAt<KySkeleton>(1);
    ASSERT_TRUE(a && b);
    // Guards the point of the test: if each figure had a control of its own, deleting one figure
    // would prove nothing about the other.
    ASSERT_EQ(a->getFollowControl(), b->getFollowControl());
    KyElement* owner = a->getFollowControl()->getOwner();
    // Which of the two figures gets the control is left open, so the test works with either.
    ASSERT_TRUE(owner == a || owner == b);
    KySkeleton* other = owner == a ? b : a;
    // The root keeps the read objects in both of these lists. The owner must be out of them before
    // it is deleted here, so that the root doesn't reach for it or delete it again.
    root.owned.removeAll(owner);
    root.read.removeAll(owner);
    delete owner;

    EXPECT_EQ(other->getFollowControl(), nullptr);
    EXPECT_EQ(other->getFollowTarget(), nullptr);
    // Saving goes through the skeleton's sections, the one for its follow control among them, so a
    // pointer left over to the deleted control would be used here.
    KyOutFile out(KyPropertyTestFiles::path(QStringLiteral("sharedfitsaved.kav")), QStringLiteral("Figure"), QString());
    ASSERT_EQ(out.open(true), 0u);
    EXPECT_EQ(out.write(other), 0u);
    out.close();
    // The file is complete on disk only after the close, so this is asked last.
    EXPECT_TRUE(out.isCommitted());
}

TEST_F(KyNodeCase, FollowCirclesReadFromAFileAreCut)
{
    // Figures A and B with bones a and b (and a2 in A). After the read no circle is left, each cut
    // is warned about, and the bones evaluate.
    struct Case
    {
        const char* what;
        QByteArray followA, followB;
        // Object numbers in the file, with 0 for no follow. A is 1, B is 2, and the bones a, b and
        // a2 are 3, 4 and 5.
        qint32 aFollows, bFollows;
        // The warning the cut gives, when it is a particular one.
        const char* warning;
    };
    const QByteArray none;
    const Case cases[] = {
        {"figures and bones both ways", KyTestBytes().section(0x33, kyRef(0, 2)).bytes,
         KyTestBytes().section(0x33, kyRef(0, 1)).bytes, 4, 3, nullptr},
        {"bones both ways", none, none, 4, 3, nullptr},
        {"a bone of its own figure", none, none, 5, 0, nullptr},
        // Refused as it is read, also for a bone that gets no postLoadFile: a bone that followed
        // itself took its own destruction for its followed bone's.
        {"a bone following itself", none, none, 3, 0, "Bone read as following itself refused in KyBone::setPointer()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts one bone's definition together. The follow section is left out for 0, so such a
        // bone is read like one that never followed.
        const auto bone = [](const QString& name, qint32 parent, qint32 follows) {
            KyTestBytes sections;
            sections.section(0x20, kyRef(0, parent));
            if (follows)
                sections.section(0x30, kyRef(0, follows));
            return kyDefinition(kyBoneClass, name, sections.bytes);
        };
        const QByteArray bytes = KyTestBytes::withInfo(0x01060000)
                                     .section(100, kyRef(0, 1) + kyRef(1, 2) + kyRef(2, 3) + kyRef(3, 4) + kyRef(4, 5))
                                     .raw(kyDefinition(kySkeletonClass, QStringLiteral("A"), c.followA))
                                     .raw(kyDefinition(kySkeletonClass, QStringLiteral("B"), c.followB))
                                     .raw(bone(QStringLiteral("a"), 1, c.aFollows))
                                     .raw(bone(QStringLiteral("b"), 2, c.bFollows))
                                     .raw(bone(QStringLiteral("a2"), 1, 0))
                                     .bytes;
        const QString path = kyNodeWriteFile(QStringLiteral("circles.kav"), bytes);
        ASSERT_FALSE(path.isEmpty());
        KyMessageCatcher catcher;
        KyTestFileRoot root;
        // A circle is no reason to refuse the file: the read succeeds, and the follow that closes
        // the circle is dropped.
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
        auto* a = root.readAt<KySkeleton>(0);
        auto* b = root.readAt<KySkeleton>(1);
        auto* boneA = root.readAt<KyBone>(2);
        auto* boneB = root.readAt<KyBone>(3);
        ASSERT_TRUE(a && b && boneA && boneB);
        // The skeleton is found through the parents. The check on a bone following its own figure
        // below needs it to be right.
        ASSERT_EQ(boneA->getSkeleton(), a);
        // Either direction may survive, so the test rules out just both at once. The same goes for
        // the two bones in the next check.
        EXPECT_FALSE(a->getFollowTarget() == b && b->getFollowTarget() == a);
        EXPECT_FALSE(boneA->getFollowBone() == boneB && boneB->getFollowBone() == boneA);
        // Covers the cases where a follows a2 or itself: both targets belong to figure A. No
        // followed bone at all is fine, as null differs from A.
        EXPECT_NE(boneA->getFollowBone() ? boneA->getFollowBone()->getSkeleton() : nullptr, a);
        // One warning for each file, also in the first case, where the figures and their bones
        // both form a circle.
        EXPECT_EQ(catcher.warnings().size(), 1) << catcher.all().join(QLatin1Char('\n')).toStdString();
        if (c.warning)
            EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning)));
        for (KyBone* bone : {boneA, boneB}) {
            // A circle left among the bones would make each wait for the other's transform,
            // without an end. Getting a finite position for both shows that they can be evaluated.
            const KyVec3 p = bone->getWSPos();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
}
