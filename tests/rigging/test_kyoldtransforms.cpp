// Files of the old transform model: a node's base transform becomes its origin and orientation,
// a child prop's keys are sampled in world space and written back after the read, an old object
// takes its node's name, and bones that follow each other in a loop read without end.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"
#include "kytesthome.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kyobjectoffset.h"

#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray kyOTVec(short id, const KyVec3& v)
{
    return KyTestBytes().section(id, KyTestBytes().f32s({v.x, v.y, v.z}).bytes).bytes;
}

QByteArray kyOTRot(short id, const KyQuat& q)
{
    return KyTestBytes().section(id, KyTestBytes().f32s({float(q.x), float(q.y), float(q.z), float(q.w)}).bytes).bytes;
}

// The object numbers the written file's root section gives its objects, in order.
QList<int> kyOTRootNumbers(const QByteArray& bytes)
{
    const auto le32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    qsizetype pos = 12;
    while (pos + 4 <= bytes.size() && le32(pos) != 0xFFFFFFFFu)
        pos += 4 + le32(pos);
    pos += 4;
    QList<int> numbers;
    while (pos + 6 <= bytes.size()) {
        const quint32 length = le32(pos);
        if (qFromLittleEndian<qint16>(bytes.constData() + pos + 4) == 100) {
            for (qsizetype at = pos + 6; at + 8 <= pos + 4 + qsizetype(length); at += 8)
                numbers << qint32(le32(at + 4));
        }
        pos += 4 + length;
    }
    return numbers;
}

bool kyOTNear(const KyVec3& a, const KyVec3& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

class KyOldTransformsCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kyTestUseWalker();
        ASSERT_TRUE(core.init());
    }

    // The objects written at the current version, then made into a file of the old version with
    // the extra sections, read back into root.
    unsigned int readAsOld(const QString& name, const QList<const KyBase*>& objects, quint32 version,
                           const QList<QPair<QString, QByteArray>>& extra, KyTestFileRoot& root,
                           QByteArray* current = nullptr)
    {
        const QString path = KyPropertyTestFiles::path(name + QStringLiteral(".kav"));
        EXPECT_EQ(KyPropertyTestFiles::write(path, objects), 0u);
        const QByteArray bytes = KyTestHome::readFile(path);
        if (current)
            *current = bytes;
        const QString old = kyTestWriteBytes(name + QStringLiteral("-old.kav"), KyTestBytes::oldFile(bytes, version, extra));
        QString error;
        EXPECT_FALSE(KyPropertyTestFiles::walk(old, &error).isEmpty()) << error.toStdString();
        return KyPropertyTestFiles::read(old, root);
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyOldTransformsCase, AChildPropKeepsItsWorldMotion)
{
    auto* parent = new KyNode;
    parent->setName("parent");
    auto* prop = new KyNode;
    prop->setName("prop");
    parent->addNodeChild(prop);
    prop->getXPosControl()->setValue(0, 0.0f);
    prop->getXPosControl()->setValue(4800, 2.0f);
    prop->getZRotControl()->setValue(4800, 30.0f);
    KyTestFileRoot writer;
    writer.owned = {prop, parent};
    // The parent sits at (10, 0, 0), turned a quarter about z; the prop at (1, 0, 0) in it.
    const KyQuat quarter(0, 0, std::sqrt(0.5), std::sqrt(0.5));
    const QList<QPair<QString, QByteArray>> extra = {
        {QStringLiteral("parent"), kyOTVec(33, KyVec3(10, 0, 0)) + kyOTRot(34, quarter) + kyOTVec(42, KyVec3(1, 1, 1))},
        {QStringLiteral("prop"), kyOTVec(33, KyVec3(1, 0, 0))},
    };
    kyScene->setTime(320);
    KyTestFileRoot root;
    ASSERT_EQ(readAsOld(QStringLiteral("childprop"), {parent, prop}, 0x00091600, extra, root), 0u);
    EXPECT_EQ(kyScene->getTime(), 320) << "the scene's time is what it was";
    auto* readParent = root.readAt<KyNode>(0);
    auto* readProp = root.readAt<KyNode>(1);
    ASSERT_TRUE(readParent && readProp);
    EXPECT_TRUE(kyOTNear(readParent->getOrigin(), KyVec3(10, 0, 0), 1e-5f));
    EXPECT_TRUE(kyOTNear(readProp->getOrigin(), KyVec3(1, 0, 0), 1e-5f));
    // Keys at the two times only, placing the prop where the old model put it: the parent's
    // turn applied to (1 + x, 0, 0), moved by (10, 0, 0).
    KyFloatProperty* x = readProp->getXPosControl();
    ASSERT_EQ(x->getNumKeys(), 2);
    EXPECT_EQ(x->getKeyTime(0), 0);
    EXPECT_EQ(x->getKeyTime(1), 4800);
    EXPECT_TRUE(kyOTNear(readProp->getWSPos(0), KyVec3(10, 1, 0), 1e-4f));
    EXPECT_TRUE(kyOTNear(readProp->getWSPos(4800), KyVec3(10, 3, 0), 1e-4f));
}

TEST_F(KyOldTransformsCase, AnObjectOffsetBecomesTheNodesFrame)
{
    // The offset turns a quarter about z and moves by (1, 2, 3); the node's frame is its
    // inverse: a quarter back, placed at minus the turned-back move.
    auto* node = new KyNode;
    node->setName("prop");
    auto* object = new KyObject;
    auto* offset = new KyObjectOffset;
    KyMatrix3 matrix;
    matrix.rotate(KyQuat(0, 0, std::sqrt(0.5), std::sqrt(0.5)));
    matrix.translate(KyVec3(1, 2, 3));
    offset->setMatrix(matrix);
    object->addModifier(offset);
    node->setObject(object);
    KyTestFileRoot writer;
    writer.owned = {node};
    KyTestFileRoot root;
    ASSERT_EQ(readAsOld(QStringLiteral("offset"), {node}, 0x00091600, {{QStringLiteral("prop"), kyOTVec(33, KyVec3(5, 5, 5))}}, root), 0u);
    auto* read = root.readAt<KyNode>(0);
    ASSERT_TRUE(read && read->getObject());
    EXPECT_EQ(read->getObject()->getNumModifiers(), 0);
    EXPECT_TRUE(kyOTNear(read->getOrigin(), KyVec3(-2, 1, -3), 1e-5f));
    const KyQuat q = read->getOrientation();
    const float sign = q.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * q.z, -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(sign * q.w, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(q.y, 0, 1e-6);
}

TEST_F(KyOldTransformsCase, AnOldObjectTakesItsNodesName)
{
    struct Case
    {
        quint32 version;
        const char* objectName;
    };
    const Case cases[] = {{0x00091500, "hat"}, {0x00091506, "shape"}, {0x00091800, "shape"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto* node = new KyNode;
        node->setName("hat");
        auto* object = new KyObject;
        object->setName("shape");
        node->setObject(object);
        KyTestFileRoot writer;
        writer.owned = {node};
        KyTestFileRoot root;
        ASSERT_EQ(readAsOld(QStringLiteral("objectname"), {node}, c.version, {{QStringLiteral("hat"), kyOTVec(33, KyVec3(1, 2, 3))}}, root), 0u);
        auto* read = root.readAt<KyNode>(0);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->getObject(), nullptr);
        EXPECT_EQ(read->getObject()->getName(), QLatin1String(c.objectName));
        // Only a file of the old model takes the base translation as the origin.
        EXPECT_TRUE(kyOTNear(read->getOrigin(), c.version < 0x00091703 ? KyVec3(1, 2, 3) : KyVec3(0, 0, 0), 1e-6f));
    }
}

TEST_F(KyOldTransformsCase, BonesFollowingEachOtherReadToTheEnd)
{
    // Two figures whose bones follow each other, and a keyed prop on one of them, written first
    // so that its keys are sampled while the loop is still there.
    auto* prop = new KyNode;
    prop->setName("prop");
    KySkeleton* skeletons[2] = {new KySkeleton, new KySkeleton};
    KyBone* bones[2] = {new KyBone, new KyBone};
    for (int i = 0; i < 2; ++i) {
        skeletons[i]->setName(i ? "figureB" : "figureA");
        bones[i]->setName(i ? "boneB" : "boneA");
        skeletons[i]->addNodeChild(bones[i]);
    }
    bones[0]->addNodeChild(prop);
    prop->getXPosControl()->setValue(0, 1.0f);
    prop->getXPosControl()->setValue(480, 2.0f);
    KyTestFileRoot writer;
    writer.owned = {skeletons[0], skeletons[1]};
    const QList<const KyBase*> objects = {prop, skeletons[0], bones[0], skeletons[1], bones[1]};
    const QString path = KyPropertyTestFiles::path(QStringLiteral("followloop.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(path, objects), 0u);
    const QList<int> numbers = kyOTRootNumbers(KyTestHome::readFile(path));
    ASSERT_EQ(numbers.size(), 5);
    const QByteArray base = kyOTVec(33, KyVec3(0, 1, 0));
    const QList<QPair<QString, QByteArray>> extra = {
        {QStringLiteral("prop"), kyOTVec(33, KyVec3(0, 0, 1))},
        {QStringLiteral("figureA"), base},
        {QStringLiteral("figureB"), base},
        {QStringLiteral("boneA"), base + KyTestBytes().section(0x30, KyTestBytes::localRef(0, numbers[4])).bytes},
        {QStringLiteral("boneB"), base + KyTestBytes().section(0x30, KyTestBytes::localRef(0, numbers[2])).bytes},
    };
    const QString old = kyTestWriteBytes(QStringLiteral("followloop-old.kav"),
                                         KyTestBytes::oldFile(KyTestHome::readFile(path), 0x00091600, extra));
    KyTestFileRoot root;
    KyMessageCatcher catcher;
    ASSERT_EQ(KyPropertyTestFiles::read(old, root), 0u);
    EXPECT_EQ(catcher.warnings().filter(QStringLiteral("follow each other in a loop")).size(), 1)
        << catcher.warnings().join(u'\n').toStdString();
    auto* readProp = root.readAt<KyNode>(0);
    ASSERT_NE(readProp, nullptr);
    // Its world motion could not be found: its own keys stay as they were.
    KyFloatProperty* x = readProp->getXPosControl();
    ASSERT_EQ(x->getNumKeys(), 2);
    EXPECT_FLOAT_EQ(float(x->getValue(480)), 2.0f);
}
