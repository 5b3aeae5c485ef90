// A node's file sections: what a saved node reads back as, the order of its sections seen from
// outside, older files, and damaged values.
#include "kymessagecatcher.h"
#include "kynodetest.h"
#include "kypropertytestclasses.h"
#include "kytestbytes.h"

#include "base/kyerrorcodes.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "fileio/kybetatransformdata.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyboolproperty.h"
#include "properties/kycomponentcontroller.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynumericnodeproperty.h"
#include "properties/kypointatcontroller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <bit>
#include <initializer_list>

namespace {

// Files written byte by byte: a reference to object number, and a definition of a class by its
// legacy number.
QByteArray kyNodeFileRef(qint16 pointerId, qint32 number)
{
    return KyTestBytes().i16(0xF2).i16(pointerId).i32(number).bytes;
}

QByteArray kyNodeFileDefinition(quint32 legacyId, const QString& name, const QByteArray& sections)
{
    return KyTestBytes().section(0xF0, KyTestBytes().u32(legacyId).str(name).raw(sections).bytes).bytes;
}

QList<KyFloatProperty*> kyNodeTransformProperties(const KyNode& node)
{
    return {node.getXPosControl(),   node.getYPosControl(),   node.getZPosControl(),  node.getXRotControl(),
            node.getYRotControl(),   node.getZRotControl(),   node.getScaleControl(), node.getXScaleControl(),
            node.getYScaleControl(), node.getZScaleControl()};
}

// The point-at controllers in the node's rotation chains.
QList<KyPointAtController*> kyNodeAimers(const KyNode& node)
{
    QList<KyPointAtController*> found;
    for (KyFloatProperty* prop : {node.getXRotControl(), node.getYRotControl(), node.getZRotControl()}) {
        for (int i = 0; i < prop->getNumControllers(); ++i) {
            if (auto* c = qobject_cast<KyComponentController*>(prop->getController(i)))
                found.append(qobject_cast<KyPointAtController*>(c->getMultiController()));
        }
    }
    return found;
}

// A parent with a node below it that has every value away from its default, aimed at a target.
struct KyNodeFileScene
{
    KyNode parent, node, target;

    KyNodeFileScene()
    {
        parent.setObjectName(QStringLiteral("parent"));
        node.setObjectName(QStringLiteral("node"));
        target.setObjectName(QStringLiteral("target"));
        parent.addNodeChild(&node);
        const QList<KyFloatProperty*> props = kyNodeTransformProperties(node);
        for (int i = 0; i < 10; ++i) {
            props[i]->setValue(0, 0.5f + float(i));
            props[i]->setValue(4800, 1.25f * float(i));
        }
        node.setVisible(false);
        node.setSelectable(false);
        node.getShadowControl()->setBoolValue(false);
        node.setOrigin(KyVec3(1, 2, 3));
        node.setEndPoint(KyVec3(-1, 0, 2));
        node.setOrientation(KyQuat(0, 0.6, 0, 0.8));
        node.setRotationOrder(KyRotationOrder(4));
        node.setInheritScale(false);
        node.setHidden(true);
        node.setPointAtStrength(0.0f);
        node.setPointAtTarget(&target);
    }
};

} // namespace

TEST_F(KyNodeCase, ASavedNodeReadsBackWhole)
{
    KyNodeFileScene scene;
    ASSERT_EQ(kyNodeAimers(scene.node).size(), 3);
    const QString file = KyPropertyTestFiles::path(QStringLiteral("node.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&scene.parent, &scene.node, &scene.target}), 0u);
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(file, root), 0u);
    auto* parent = root.readAt<KyNode>(0);
    auto* node = root.readAt<KyNode>(1);
    auto* target = root.readAt<KyNode>(2);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(target, nullptr);

    EXPECT_EQ(node->getNodeParent(), parent);
    EXPECT_EQ(parent->getNodeChildren(), QObjectList{node});
    EXPECT_TRUE(target->isRootNode());
    const QList<KyFloatProperty*> props = kyNodeTransformProperties(*node);
    const QList<KyFloatProperty*> written = kyNodeTransformProperties(scene.node);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(written[i]->objectName().toStdString());
        EXPECT_EQ(props[i]->objectName(), written[i]->objectName());
        EXPECT_EQ(props[i]->getNumKeys(), 2);
        EXPECT_FLOAT_EQ(float(props[i]->getRawValue(4800)), 1.25f * float(i));
    }
    EXPECT_FALSE(node->isVisible());
    EXPECT_FALSE(node->isSelectable());
    EXPECT_FALSE(node->castsShadow());
    EXPECT_EQ(node->getOrigin(), KyVec3(1, 2, 3));
    EXPECT_EQ(node->getEndPoint(), KyVec3(-1, 0, 2));
    EXPECT_TRUE(kyNodeSameTurn(node->getOrientation(), KyQuat(0, 0.6, 0, 0.8), 1e-6));
    EXPECT_EQ(node->getRotationOrder(), KyRotationOrder(4));
    EXPECT_FALSE(node->inheritsScale());
    EXPECT_TRUE(node->isHidden());
    EXPECT_TRUE(parent->inheritsScale());
    EXPECT_FALSE(parent->isHidden());
    // The read properties drive the transform.
    const KyVec3 before = node->getLocalPos(4800);
    node->getXPosControl()->setValue(4800, 40.0f);
    EXPECT_EQ(node->getLocalPos(4800).x, 40.0f);
    EXPECT_EQ(before.y, 1.25f);

    // The aim comes back bound to the node's own Point At property: one controller, in the
    // chains already, with the strength of the file.
    KyNumericNodeProperty* pointAt = node->getPointAtControl();
    EXPECT_EQ(pointAt->objectName(), QStringLiteral("Point At"));
    EXPECT_EQ(pointAt->getNode(), target);
    EXPECT_EQ(pointAt->getValue(0), 0.0);
    const QList<KyPointAtController*> aimers = kyNodeAimers(*node);
    ASSERT_EQ(aimers.size(), 3);
    KyPointAtController* controller = aimers[0];
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(aimers, QList<KyPointAtController*>(3, controller));
    EXPECT_EQ(controller->getNode(), node);
    EXPECT_EQ(controller->getTarget(), target);
    // At strength 0 the keys turn the node; at 1 the aim does.
    target->getXPosControl()->setValue(0, 5.0f);
    EXPECT_NEAR(node->getXRotControl()->getValue(0), 3.5, 1e-4);
    pointAt->setValue(1.0f);
    EXPECT_GT(std::fabs(node->getXRotControl()->getValue(0) - 3.5), 1e-2);
    // A new target goes through the same controller: no second set of components.
    KyNode other;
    pointAt->setNode(&other);
    EXPECT_EQ(kyNodeAimers(*node), QList<KyPointAtController*>(3, controller));
    EXPECT_EQ(controller->getTarget(), &other);
    pointAt->setNode(nullptr);
}

TEST_F(KyNodeCase, TheSectionsComeInTheirOrder)
{
    KyNodeFileScene scene;
    const QString file = KyPropertyTestFiles::path(QStringLiteral("nodeorder.kav"));
    ASSERT_EQ(KyPropertyTestFiles::write(file, {&scene.node}), 0u);
    QString error;
    const QJsonObject walked = KyPropertyTestFiles::walk(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QList<QList<int>> nodes = KyPropertyTestFiles::sectionsOfClass(walked, 816);
    // The node, its parent and its target.
    ASSERT_EQ(nodes.size(), 3);
    const QList<int> own{0x20, 0x24, 0x25, 0x26, 0x29, 0x28, 0x2E, 0x2C, 0x2B, 0x2D, 0x23, 0x27, 0x2F};
    for (const QList<int>& ids : nodes) {
        ASSERT_GE(ids.size(), own.size());
        EXPECT_EQ(ids.mid(0, own.size()), own);
        // Then the element's own sections, none of which is the node's.
        for (int id : ids.mid(own.size()))
            EXPECT_LT(id, 0x20);
    }
}

TEST_F(KyNodeCase, OlderFilesLoadWithoutTheAim)
{
    // A node whose aim section names a strength property and a controller, in files of legacy
    // class numbers from before and after the aim was kept that way.
    const auto ref = kyNodeFileRef;
    const auto definition = kyNodeFileDefinition;
    struct Case
    {
        quint32 version;
        bool bound;
    };
    for (const Case& c : {Case{0x01000F00, false}, Case{0x01000F01, true}, Case{0x01060000, true}}) {
        SCOPED_TRACE(c.version);
        const QByteArray bytes = KyTestBytes::withInfo(c.version)
                                     .section(100, ref(0, 1))
                                     .raw(definition(816, QStringLiteral("node"),
                                                     KyTestBytes()
                                                         .section(0x2E, ref(0, 2) + ref(1, 3))
                                                         .section(0x23, KyTestBytes().i32(4).bytes)
                                                         .bytes))
                                     .raw(definition(529, QStringLiteral("Point At"), QByteArray()))
                                     .raw(definition(52, QString(), QByteArray()))
                                     .bytes;
        const QString path = kyNodeWriteFile(QStringLiteral("oldnode%1.kav").arg(c.version, 0, 16), bytes);
        ASSERT_FALSE(path.isEmpty());
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
        auto* node = root.readAt<KyNode>(0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getRotationOrder(), KyRotationOrder(4));
        // Bound, the file's property (which has no label of its own) takes the place of the one
        // the constructor made, in the node and in its list; unbound, the node keeps its own.
        EXPECT_EQ(node->getPointAtControl()->getLabel().isEmpty(), c.bound);
        EXPECT_EQ(node->getPointAtControl(), node->getProperty(13));
        EXPECT_EQ(node->getPointAtControl()->objectName(), QStringLiteral("Point At"));
    }
}

TEST_F(KyNodeCase, ADamagedFileLeavesTheNodeOnlyPropertiesItOwns)
{
    // The list section names the node's own "XTranslate", which takes the constructor's place,
    // but the node's transform section is missing: the node must work through the listed one, not
    // the constructor's, which goes once the file is read. And a transform section that names a
    // property of another element leaves the node with its own.
    const auto ref = kyNodeFileRef;
    const auto definition = kyNodeFileDefinition;
    const QByteArray bytes = KyTestBytes::withInfo(0x01060000)
                                 .section(100, ref(0, 1) + ref(1, 2))
                                 .raw(definition(816, QStringLiteral("first"),
                                                 KyTestBytes().section(0x11, ref(0, 3)).bytes))
                                 .raw(definition(816, QStringLiteral("second"),
                                                 KyTestBytes().section(0x25, ref(32, 3)).bytes))
                                 .raw(definition(528, QStringLiteral("XTranslate"), QByteArray()))
                                 .bytes;
    const QString path = kyNodeWriteFile(QStringLiteral("damagednode.kav"), bytes);
    ASSERT_FALSE(path.isEmpty());
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
    auto* first = root.readAt<KyNode>(0);
    auto* second = root.readAt<KyNode>(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (KyNode* node : {first, second}) {
        const QPointer<KyFloatProperty> x = node->getXPosControl();
        ASSERT_FALSE(x.isNull());
        EXPECT_EQ(x->parent(), node);
        EXPECT_EQ(node->findProperty(QStringLiteral("XTranslate")), x.data());
        x->setValue(0, 2.5f);
        EXPECT_EQ(node->getWSPos(0).x, 2.5);
    }
    EXPECT_NE(first->getXPosControl(), second->getXPosControl());
}

TEST_F(KyNodeCase, AnObjectThatTwoNodesNameBelongsToTheLaterOne)
{
    // Both nodes of a damaged file name its one object. It belongs to one node only: the first
    // would otherwise delete it under the second.
    const auto ref = kyNodeFileRef;
    const auto definition = kyNodeFileDefinition;
    const QByteArray bytes = KyTestBytes::withInfo(0x01060000)
                                 .section(100, ref(0, 1) + ref(1, 2))
                                 .raw(definition(816, QStringLiteral("first"), KyTestBytes().section(0x24, ref(0, 3)).bytes))
                                 .raw(definition(816, QStringLiteral("second"), KyTestBytes().section(0x24, ref(0, 3)).bytes))
                                 .raw(definition(16, QStringLiteral("Shared"), QByteArray()))
                                 .bytes;
    const QString path = kyNodeWriteFile(QStringLiteral("sharedobject.kav"), bytes);
    ASSERT_FALSE(path.isEmpty());
    {
        KyTestFileRoot root;
        ASSERT_EQ(KyPropertyTestFiles::read(path, root), 0u);
        auto* first = root.readAt<KyNode>(0);
        auto* second = root.readAt<KyNode>(1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second->getObject(), nullptr);
        EXPECT_EQ(second->getObject()->objectName(), QStringLiteral("Shared"));
        EXPECT_EQ(second->getObject()->parent(), second);
        EXPECT_EQ(first->getObject(), nullptr);
    }
    // The same through the calls a script makes.
    KyNode a;
    KyNode b;
    auto* object = new KyObject;
    a.setObject(object);
    b.setObject(object);
    EXPECT_EQ(a.getObject(), nullptr);
    EXPECT_EQ(b.getObject(), object);
    EXPECT_EQ(object->parent(), &b);
}

TEST_F(KyNodeCase, ANodeNeverWorksThroughAPropertyThatWent)
{
    // A property the node works through can go under it (removed outside a hold, or given up by
    // a damaged file's read): the node then makes its own again.
    KyNode node;
    const QPointer<KyFloatProperty> x = node.getXPosControl();
    ASSERT_EQ(node.removeProperty(x.data()), 0u);
    ASSERT_TRUE(x.isNull());
    KyFloatProperty* fresh = node.getXPosControl();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->objectName(), QStringLiteral("XTranslate"));
    EXPECT_EQ(fresh->parent(), &node);
    EXPECT_EQ(node.findProperty(QStringLiteral("XTranslate")), fresh);
    fresh->setValue(0, 1.5f);
    EXPECT_EQ(node.getWSPos(0).x, 1.5);
}

TEST_F(KyNodeCase, DamagedValuesAreRefused)
{
    // A rotation order past the six becomes the first; parents that point at each other leave
    // one of them a root.
    KyNodeForger a, b;
    a.writer = [&b](KyOutFile* file) {
        file->writePointerSection(0x20, &b, 0);
        file->writeIntSection(0x23, 9);
    };
    b.writer = [&a](KyOutFile* file) {
        file->writePointerSection(0x20, &a, 0);
        file->writeIntSection(0x23, -1);
    };
    KyMessageCatcher catcher;
    KyTestFileRoot root;
    ASSERT_EQ(KyPropertyTestFiles::roundTrip(QStringLiteral("damagednode.kav"), {&a, &b}, root), 0u);
    auto* readA = root.readAt<KyNode>(0);
    auto* readB = root.readAt<KyNode>(1);
    ASSERT_NE(readA, nullptr);
    ASSERT_NE(readB, nullptr);
    EXPECT_EQ(readA->getRotationOrder(), KyRotationOrder(0));
    EXPECT_EQ(readB->getRotationOrder(), KyRotationOrder(0));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Invalid rotation order 9 read in KyNode::loadSection()")));
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Invalid rotation order -1 read in KyNode::loadSection()")));
    EXPECT_EQ(catcher.warnings().count(
                  QStringLiteral("Attempted to make a node a child of itself or of a child in KyNode::addNodeChild()")),
              1);
    EXPECT_NE(readA->isRootNode(), readB->isRootNode());
    EXPECT_TRUE(std::isfinite(readA->getWSPos().x));
}

TEST_F(KyNodeCase, OldTransformSectionsFillTheRecordOfTheRead)
{
    // A node with the base transform of the old model, and one without, in a file of the old
    // model and in a newer one. The record lives while the file is read and goes with its end:
    // keys it holds then are written into the node, a record without keys leaves the node as it
    // was. Every read gets records of its own.
    const auto ref = kyNodeFileRef;
    const auto definition = kyNodeFileDefinition;
    auto floats = [](std::initializer_list<float> values) {
        KyTestBytes b;
        for (float v : values)
            b.u32(std::bit_cast<quint32>(v));
        return b.bytes;
    };
    for (quint32 version : {0x00091600u, 0x01060000u}) {
        SCOPED_TRACE(version);
        // Files of the old model came before the file-information block.
        KyTestBytes start = version < 0x00091704 ? KyTestBytes::header(version) : KyTestBytes::withInfo(version);
        const QByteArray bytes =
            start.section(100, ref(0, 1) + ref(1, 2) + ref(2, 3))
                .raw(definition(816, QStringLiteral("keyed"),
                                KyTestBytes()
                                    .section(0x21, floats({1, 2, 3}))
                                    .section(0x22, floats({0, 0.6f, 0, 0.8f}))
                                    .section(0x2A, floats({2, 2, 0.5f}))
                                    .bytes))
                .raw(definition(816, QStringLiteral("plain"),
                                KyTestBytes()
                                    .section(0x21, floats({4, 5, 6}))
                                    .section(0x2C, floats({1, 1, 1}))
                                    .bytes))
                .raw(definition(816, QStringLiteral("modern"), KyTestBytes().section(0x2C, floats({7, 8, 9})).bytes))
                .bytes;
        const QString path = kyNodeWriteFile(QStringLiteral("oldtransform%1.kav").arg(version, 0, 16), bytes);
        ASSERT_FALSE(path.isEmpty());

        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            KyTestFileRoot root;
            KyInFile in(path);
            ASSERT_EQ(in.open(), 0u);
            bool seen = false;
            // Connected before the read, so it runs before the read's own end takes the records.
            QObject::connect(&in, &KyInFile::readFinished, &in, [&]() {
                seen = true;
                auto* keyed = root.readAt<KyNode>(0);
                auto* plain = root.readAt<KyNode>(1);
                auto* modern = root.readAt<KyNode>(2);
                ASSERT_TRUE(keyed && plain && modern);
                KyBetaTransformData* record = kyGetBetaTransformData(keyed, nullptr, false);
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(record->node, keyed);
                EXPECT_TRUE(kyNodeNear(record->baseTranslation, KyVec3(1, 2, 3), 0));
                EXPECT_TRUE(kyNodeNear(record->baseScale, KyVec3(2, 2, 0.5f), 0));
                EXPECT_TRUE(kyNodeSameTurn(record->baseOrientation, KyQuat(0, 0.6, 0, 0.8), 1e-6));
                KyBetaTransformData* other = kyGetBetaTransformData(plain, nullptr, false);
                ASSERT_NE(other, nullptr);
                EXPECT_NE(other, record);
                EXPECT_TRUE(kyNodeNear(other->baseTranslation, KyVec3(4, 5, 6), 0));
                EXPECT_TRUE(kyNodeNear(other->baseScale, KyVec3(1, 1, 1), 0)) << "never read, as made";
                EXPECT_TRUE(kyNodeSameTurn(other->baseOrientation, KyQuat(), 0));
                EXPECT_EQ(kyGetBetaTransformData(modern, nullptr, false), nullptr);
                KyBetaTransformData::WSKey key;
                key.time = 4800;
                key.pos = KyVec3(5, -1, 0.5f);
                record->keys.append(key);
            });
            ASSERT_EQ(in.read(&root, false), 0u);
            in.close();
            ASSERT_TRUE(seen);
            auto* keyed = root.readAt<KyNode>(0);
            auto* plain = root.readAt<KyNode>(1);
            ASSERT_TRUE(keyed && plain);
            EXPECT_EQ(kyGetBetaTransformData(keyed, nullptr, false), nullptr) << "released at the end of the read";
            EXPECT_EQ(kyGetBetaTransformData(plain, nullptr, false), nullptr);
            EXPECT_EQ(kyGetBetaTransformData(keyed, nullptr, true), nullptr) << "no read, no record";
            EXPECT_EQ(keyed->getXPosControl()->getNumKeys(), 1);
            EXPECT_EQ(keyed->getXPosControl()->getKeyTime(0), 4800);
            EXPECT_TRUE(kyNodeNear(keyed->getWSPos(4800), KyVec3(5, -1, 0.5f), 1e-5));
            // A file of the old model gives a node without parent its base translation as its
            // origin; in a newer one the record changes nothing.
            EXPECT_TRUE(kyNodeNear(plain->getOrigin(), version < 0x00091703 ? KyVec3(4, 5, 6) : KyVec3(1, 1, 1), 0));
            EXPECT_TRUE(kyNodeNear(plain->getLocalPos(), KyVec3(0, 0, 0), 0)) << "a record without keys sets no keys";
            EXPECT_EQ(plain->getXPosControl()->getNumKeys(), 0);
        }
    }
}
