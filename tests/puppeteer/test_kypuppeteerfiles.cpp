// The Puppeteer's data in scene files: the sections of each class in their order, a scene read and
// written again by a core without a pane, legacy poses converted after the load, and damaged
// references, counts and indices.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kypuppeteerscene.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "kypuppeteerelementdata.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpose.h"
#include "kypuppeteersections.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kytclassfactory.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace KyPuppeteerScene;

namespace {

// Sections a case writes in place of a class's own, to damage a file on purpose.
std::function<void(KyOutFile*)> kyCraftedSections;

// Differs from a real pose only in what it writes. Loading is inherited, so the crafted sections
// are read by the code under test. kyCraftedSections must be set before each write: calling it
// empty throws, and the function a case puts there refers to that case's local objects.
class KyCraftedPose : public KyPuppeteerPose
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCraftedPose() = default;
    void save(KyOutFile* file) const override { kyCraftedSections(file); }
};

// The same for a layer: inherited loading, sections written by whatever the running case has set.
class KyCraftedLayer : public KyPuppeteerLayer
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCraftedLayer() = default;
    void save(KyOutFile* file) const override { kyCraftedSections(file); }
};

// Lets a case write property counts and buffer indices that a real node data would not produce.
class KyCraftedNodeData : public KyPuppeteerNodeData
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCraftedNodeData() = default;
    void save(KyOutFile* file) const override { kyCraftedSections(file); }
};

// Lets a case point the node and layer references of element data at objects of another class.
class KyCraftedElementData : public KyPuppeteerElementData
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCraftedElementData() = default;
    void save(KyOutFile* file) const override { kyCraftedSections(file); }
};

// Registers the crafted classes under ids of their own, apart from the 0x10000014 to 0x10000017 of
// the real ones, so that a file naming them can be read back. Each id must stay unique.
const KyTClassFactory<KyCraftedPose> kyCraftedPoseFactory(0x7E000001u);
const KyTClassFactory<KyCraftedLayer> kyCraftedLayerFactory(0x7E000002u);
const KyTClassFactory<KyCraftedNodeData> kyCraftedNodeDataFactory(0x7E000003u);
const KyTClassFactory<KyCraftedElementData> kyCraftedElementDataFactory(0x7E000004u);

// The root of a file of its own: one pointer section to the objects, which it keeps when read.
class KyPuppeteerFileRoot : public KyBase
{
public:
    // Objects to write, not owned. They have to live until the write is over.
    QList<const KyBase*> written;
    // Filled by setPointer in the order of the references, so entry i answers to written entry i.
    // Entries are not cleared when an object is deleted.
    QList<KyBase*> read;
    void save(KyOutFile* file) const override
    {
        file->startSection(1);
        // The index goes along with each pointer, but setPointer ignores it and relies on the
        // order of arrival.
        for (int i = 0; i < written.size(); ++i)
            file->writePointer(written.at(i), short(i));
        file->endSection();
    }
    void loadSection(KyInFile* file, short sectionId) override
    {
        if (sectionId != 1)
            return KyBase::loadSection(file, sectionId);
        // The body is empty because the objects arrive through setPointer. The first result other
        // than 0 ends the loop, so the number of references need not be stored.
        while (file->readPointer() == 0) {
        }
    }
    // What it takes is its own, a read that fails or not: it becomes their parent as the read
    // ends, unless something else took them.
    void setPointer(const KyInFile* file, short, short, KyBase* target) override
    {
        read << target;
        // Several references come from one file, and the unique connection makes takeLoose run
        // once for it rather than once for each. Without a file there is nothing to wait for.
        if (file)
            connect(const_cast<KyInFile*>(file), &KyInFile::readFinished, this, &KyPuppeteerFileRoot::takeLoose,
                    Qt::UniqueConnection);
    }

private:
    // Runs when the read has finished, as only then is it known which objects found an owner.
    // Those left over become children of the root and go with it, so an aborted load leaks none of
    // them; taken ones must not be given a second owner.
    void takeLoose()
    {
        for (KyBase* object : std::as_const(read)) {
            if (object && !KyInFile::isTaken(object))
                object->setParent(this);
        }
    }
};

} // namespace

// Offers two ways through a file: saving and loading the whole scene, or writing chosen objects
// under a KyPuppeteerFileRoot with writeRoot and readRoot. Both use the same path, so a later
// write replaces the earlier file.
class KyPuppeteerFilesCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        // The folder must exist before a file in it can be opened for writing.
        QDir().mkpath(KyTestHome::path() + QStringLiteral("/scenes"));
        path = KyTestHome::path() + QStringLiteral("/scenes/puppet.kav");
    }

    // The section ids of every definition, by the legacy class id, as a reader that knows nothing
    // of the classes walks them; with payloads, each section's raw bytes too.
    QMultiMap<int, QList<int>> walk(const QString& file, QStringList* payloads = nullptr) const
    {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(KY_KAV_WALK), file});
        QMultiMap<int, QList<int>> found;
        if (!process.waitForFinished(60000)) {
            // The empty map returned here makes the caller's comparison of section ids fail too.
            ADD_FAILURE() << "the walk did not finish";
            return found;
        }
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QJsonArray definitions =
            QJsonDocument::fromJson(process.readAllStandardOutput()).object()[u"definitions"].toArray();
        for (const QJsonValue& definition : definitions) {
            QList<int> ids;
            for (const QJsonValue& section : definition[u"sections"].toArray()) {
                // Ids are kept in file order, so comparing the lists checks the order of the
                // sections and not just their presence.
                ids << section[u"id"].toInt();
                if (payloads)
                    *payloads << QString::fromUtf8(QJsonDocument(section.toObject()).toJson(QJsonDocument::Compact));
            }
            // One entry for each definition, so a class with two objects in the file has two lists
            // under its id.
            found.insert(definition[u"class"][u"data1"].toInt(), ids);
        }
        return found;
    }

    // A prop with element data holding one layer of two poses, as a pane would leave it.
    KyNode* puppetProp()
    {
        KyMorph* smile = nullptr;
        KyNode* prop = addProp(QStringLiteral("Ball"), &smile);
        // Each object is told its node before the poses are captured, since addPose reads the
        // values from the layer's node.
        auto* data = new KyPuppeteerElementData;
        data->setNode(prop);
        prop->addDataItem(data);
        auto* layer = new KyPuppeteerLayer;
        layer->setTitle(QStringLiteral("Walk"));
        layer->setNode(prop);
        // Values a float holds exactly, so they can be compared with == after the round trip.
        layer->setViewState(2.0f, -3.0f, 4.5f);
        prop->getXPosControl()->setValue(1.0f);
        smile->getValueChannel()->setValue(0.25f);
        layer->addPose(10, 20);
        // The second pose differs from the first in position, rotation, both scales and the morph.
        // That gives every stored field a value other than its default and sets the flags that are
        // checked after the load.
        prop->getXPosControl()->setValue(3.0f);
        prop->getYRotControl()->setValue(30.0f);
        prop->getZRotControl()->setValue(-12.5f);
        prop->getZScaleControl()->setValue(1.5f);
        prop->getScaleControl()->setValue(0.8f);
        smile->getValueChannel()->setValue(0.75f);
        layer->addPose(50, 20);
        // Hands the layer over as a load would, so a save finds it without a pane.
        data->setLoadedLayers({layer});
        return prop;
    }

    // Null when the node is missing, when it has no such data item, or when the item is of another
    // class.
    static KyPuppeteerElementData* dataOf(const QString& name)
    {
        KyNode* node = kyScene->findNode(name);
        return node ? qobject_cast<KyPuppeteerElementData*>(node->findDataItem(QStringLiteral("PuppeteerData")))
                    : nullptr;
    }

    // Returns the first error, 0 when all went well. Nothing is written after a failed open, but
    // the file is closed either way.
    unsigned int writeRoot(const KyPuppeteerFileRoot& root) const
    {
        KyOutFile out(path, QStringLiteral("Scene"), QString());
        unsigned int result = out.open(true);
        if (result == 0)
            result = out.write(&root);
        out.close();
        return result;
    }

    // The counterpart of writeRoot, with the same rule for errors. After an aborted read the root
    // may still hold objects that were read before the failure.
    unsigned int readRoot(KyPuppeteerFileRoot& root) const
    {
        KyInFile in(path);
        unsigned int result = in.open();
        if (result == 0)
            result = in.read(&root, false);
        in.close();
        return result;
    }

    // Declared first, so it outlives the other member and whatever the cases leave in the scene
    // until then.
    KyAppTestCore core;
    QString path;
};

TEST_F(KyPuppeteerFilesCase, SectionsAreWrittenInOrderAndSurviveALoadAndASaveWithoutAPane)
{
    const KyPuppeteerNodeData* saved = dataOf(puppetProp()->getName())->getLoadedLayers().first()->getPose(1)->getNodeData(0);
    // Copies, because clearing the scene below destroys the node data they come from.
    const KyQuat savedRot = saved->getRot();
    const KyVec3 savedScale = saved->getScale();
    const double savedGeneralScale = saved->getGeneralScale();
    // Guards for the case itself: with default values a field that was lost on the way would
    // compare equal.
    ASSERT_NE(savedRot.w, 1.0);
    ASSERT_NE(savedScale.z, 1.0f);
    ASSERT_NE(savedGeneralScale, 1.0);
    ASSERT_EQ(kyScene->saveScene(path), 0u);
    QStringList payloads;
    const QMultiMap<int, QList<int>> first = walk(path, &payloads);
    // One element data, one layer, two poses and two node data, each with its sections in this
    // order. The layer's are not in numeric order: 0x205 comes second.
    EXPECT_EQ(first.values(0x10000014), (QList<QList<int>>{{0x200, 0x201}}));
    EXPECT_EQ(first.values(0x10000015), (QList<QList<int>>{{0x202, 0x205, 0x203, 0x204}}));
    EXPECT_EQ(first.values(0x10000016), (QList<QList<int>>(2, {0x209, 0x210, 0x211, 0x212})));
    EXPECT_EQ(first.values(0x10000017), (QList<QList<int>>(2, {0x213, 0x214, 0x216, 0x217})));

    kyScene->clear();
    // Makes sure that what is found after the load came from the file.
    ASSERT_EQ(kyScene->findNode(QStringLiteral("Ball")), nullptr);
    ASSERT_EQ(kyScene->loadScene(path, KyScene::OpenNew), 0u);
    KyPuppeteerElementData* data = dataOf(QStringLiteral("Ball"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getNode(), kyScene->findNode(QStringLiteral("Ball")));
    ASSERT_EQ(data->getLoadedLayers().size(), 1);
    const KyPuppeteerLayer* layer = data->getLoadedLayers().first();
    EXPECT_EQ(layer->getTitle(), QStringLiteral("Walk"));
    EXPECT_EQ(layer->getLoadedZoom(), 2.0f);
    EXPECT_EQ(layer->getLoadedOriginX(), -3.0f);
    EXPECT_EQ(layer->getLoadedOriginY(), 4.5f);
    EXPECT_EQ(layer->getNode(), data->getNode());
    ASSERT_EQ(layer->getNumPoses(), 2);
    EXPECT_EQ(layer->getPose(1)->getX(), 50.0f);
    EXPECT_FALSE(layer->getPose(0)->isLegacy()) << "written false, so never converted";
    ASSERT_EQ(layer->getPose(1)->getNumNodeData(), 1);
    const KyPuppeteerNodeData* nodeData = layer->getPose(1)->getNodeData(0);
    EXPECT_EQ(nodeData->getPos().x, 3.0f);
    // The rotation keeps all four doubles, normalised once more on the way in.
    EXPECT_DOUBLE_EQ(nodeData->getRot().x, savedRot.x);
    EXPECT_DOUBLE_EQ(nodeData->getRot().y, savedRot.y);
    EXPECT_DOUBLE_EQ(nodeData->getRot().z, savedRot.z);
    EXPECT_DOUBLE_EQ(nodeData->getRot().w, savedRot.w);
    EXPECT_EQ(nodeData->getScale(), savedScale);
    EXPECT_EQ(nodeData->getGeneralScale(), savedGeneralScale);
    ASSERT_EQ(nodeData->getPropertyValues().size(), 2);
    // Ordered by property address: the morph's channel and the bend, in either order.
    QList<double> values = nodeData->getPropertyValues().values();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (QList<double>{0.0, 0.75}));
    EXPECT_TRUE(layer->getTransformFlags().value(0)) << "flags recomputed after the load";
    EXPECT_TRUE(layer->getPropertyFlags().value(0));

    // A second save straight after the load, without a pane in between, must write the same
    // sections for each class.
    const QString again = KyTestHome::path() + QStringLiteral("/scenes/again.kav");
    ASSERT_EQ(kyScene->saveScene(again), 0u);
    QStringList payloadsAgain;
    EXPECT_EQ(walk(again, &payloadsAgain), first);
    // 521 is 0x209, the first section of each pose; its content must be the same in both files.
    EXPECT_EQ(payloadsAgain.filter(QStringLiteral("\"id\":521")), payloads.filter(QStringLiteral("\"id\":521")));
}

TEST_F(KyPuppeteerFilesCase, APoseReadWithoutItsLegacySectionIsConvertedAfterTheLoad)
{
    KyNode* prop = addProp(QStringLiteral("Ball"));
    KyCraftedPose pose;
    KyPuppeteerNodeData stored(KyVec3(6, 0, 0), KyVec3(1, 1, 1), 1.0, KyQuat());
    // Writes the node and one node data, but leaves out the section that says whether the pose is
    // legacy. The count goes before the pointer, as the reader expects it.
    kyCraftedSections = [&](KyOutFile* file) {
        file->writePointerSection(kyPuppeteerPoseNodeSection, prop, 0);
        file->startSection(kyPuppeteerPoseNodeDataSection);
        file->writeInt(1);
        file->writePointer(&stored, 0);
        file->endSection();
    };
    KyPuppeteerFileRoot root;
    root.written << &pose;
    // The prop is written too, so that the pose's reference finds it.
    root.written << prop;
    ASSERT_EQ(writeRoot(root), 0u);

    // Destroys the prop made above, so the node checked below can only be the one from the file.
    kyScene->clear();
    KyPuppeteerFileRoot readBack;
    ASSERT_EQ(readRoot(readBack), 0u);
    ASSERT_EQ(readBack.read.size(), 2);
    auto* loaded = qobject_cast<KyPuppeteerPose*>(readBack.read.first());
    ASSERT_NE(loaded, nullptr);
    // With the section absent the pose stays legacy, in contrast to one whose section says false.
    EXPECT_TRUE(loaded->isLegacy());
    auto* node = qobject_cast<KyNode*>(readBack.read.at(1));
    ASSERT_NE(node, nullptr);
    // 6 is the x position of the stored node data. Nothing in the case gives the prop that value,
    // so it must come from the conversion.
    EXPECT_FLOAT_EQ(node->getXPosControl()->getValue(), 6.0f) << "the conversion poses the node";
    delete loaded;
    delete node;
}

TEST_F(KyPuppeteerFilesCase, AReferenceOfTheWrongClassAbortsTheLoadAndAttachesNothing)
{
    // Every pointer section of the four classes, each naming an object of another class.
    KyCraftedLayer layer;
    KyCraftedPose pose;
    KyCraftedNodeData nodeData;
    KyCraftedElementData elementData;
    // Node data is none of the classes the layer, pose, property and element references ask for,
    // so it serves as the wrong target for them. Where node data is expected, the pose below takes
    // its part.
    KyPuppeteerNodeData notAPoseOrNode;
    KyPuppeteerPose notNodeData;
    // Writes a list with a single reference. Lists that carry a count have it first, and a
    // property entry has its value before the pointer, so the layout is valid and only the class
    // of the target is wrong.
    const auto pointerList = [](KyOutFile* file, short id, const KyBase* target, bool counted) {
        file->startSection(id);
        if (counted)
            file->writeInt(1);
        if (id == kyPuppeteerNodeDataPropertiesSection)
            file->writeDouble(0.5);
        file->writePointer(target, 0);
        file->endSection();
    };
    struct Case {
        const char* what;
        const KyBase* crafted;
        std::function<void(KyOutFile*)> sections;
        std::function<bool(KyBase*)> holdsNothing;
    };
    const Case cases[] = {
        {"a layer's poses", &layer,
         [&](KyOutFile* file) {
             // A valid section before the damaged one, so the layer has already taken in some data
             // when the load breaks off.
             file->writeStringSection(kyPuppeteerLayerTitleSection, QStringLiteral("Broken"));
             pointerList(file, kyPuppeteerLayerPosesSection, &notAPoseOrNode, false);
         },
         [](KyBase* read) { return qobject_cast<KyPuppeteerLayer*>(read)->getNumPoses() == 0; }},
        {"a layer's node", &layer,
         [&](KyOutFile* file) { file->writePointerSection(kyPuppeteerLayerNodeSection, &notAPoseOrNode, 0); },
         [](KyBase* read) { return qobject_cast<KyPuppeteerLayer*>(read)->getNode() == nullptr; }},
        {"a pose's node", &pose,
         [&](KyOutFile* file) { file->writePointerSection(kyPuppeteerPoseNodeSection, &notAPoseOrNode, 0); },
         [](KyBase* read) { return qobject_cast<KyPuppeteerPose*>(read)->getNode() == nullptr; }},
        {"a pose's node data", &pose,
         [&](KyOutFile* file) { pointerList(file, kyPuppeteerPoseNodeDataSection, &notNodeData, true); },
         [](KyBase* read) {
             // Either outcome will do: no entry at all, or a place kept for an entry that stayed
             // null.
             const auto* loaded = qobject_cast<KyPuppeteerPose*>(read);
             return loaded->getNumNodeData() == 0 || loaded->getNodeData(0) == nullptr;
         }},
        {"a node data's properties", &nodeData,
         [&](KyOutFile* file) { pointerList(file, kyPuppeteerNodeDataPropertiesSection, &notAPoseOrNode, true); },
         [](KyBase* read) { return qobject_cast<KyPuppeteerNodeData*>(read)->getPropertyValues().isEmpty(); }},
        {"the element data's node", &elementData,
         [&](KyOutFile* file) { file->writePointerSection(kyPuppeteerDataNodeSection, &notAPoseOrNode, 0); },
         [](KyBase* read) { return qobject_cast<KyPuppeteerElementData*>(read)->getNode() == nullptr; }},
        {"the element data's layers", &elementData,
         [&](KyOutFile* file) { pointerList(file, kyPuppeteerDataLayersSection, &notAPoseOrNode, false); },
         [](KyBase* read) { return qobject_cast<KyPuppeteerElementData*>(read)->getLoadedLayers().isEmpty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kyCraftedSections = c.sections;
        KyPuppeteerFileRoot root;
        root.written << c.crafted;
        ASSERT_EQ(writeRoot(root), 0u);

        const QString logPath = KyTestHome::path() + QStringLiteral("/log.txt");
        // Only log text added from here on is searched, so the same message from an earlier case
        // cannot satisfy this one.
        const qsizetype logged = KyTestHome::readFile(logPath).size();
        KyMessageCatcher catcher(true);
        KyPuppeteerFileRoot readBack;
        EXPECT_EQ(readRoot(readBack), unsigned(KY_UNHANDLED_EXCEPTION)) << "the load is aborted";
        const QString log = QString::fromUtf8(KyTestHome::readFile(logPath).mid(logged));
        EXPECT_TRUE(log.contains(QStringLiteral("KyBase pointer cast assertion failed!"))
                    || catcher.all().join(QLatin1Char('\n')).contains(QStringLiteral("KyBase pointer cast assertion failed!")))
            << log.right(2000).toStdString();
        // The root's reference comes first, so the object was read before its own reference threw.
        ASSERT_EQ(readBack.read.size(), 1);
        // The crafted class's base is the real class, whose loading is what is being checked. It
        // also makes the casts in holdsNothing valid.
        ASSERT_TRUE(readBack.read.first()->inherits(c.crafted->metaObject()->superClass()->className()));
        EXPECT_TRUE(c.holdsNothing(readBack.read.first()));
        // Deleting an object takes it off its parent's list, so the root does not delete it again.
        delete readBack.read.first();
    }
}

TEST_F(KyPuppeteerFilesCase, CountsBeyondTheSectionAndBadBufferIndicesAreRefused)
{
    // nodeData chooses between the crafted node data and the crafted pose. warning is null where
    // no message is asked for, and error is what the whole read has to return.
    struct Case {
        const char* what;
        std::function<void(KyOutFile*, const KyBase* target, const KyBase* property)> sections;
        bool nodeData;
        const char* warning;
        unsigned int error;
    };
    const Case cases[] = {
        {"node data counted beyond the section",
         [](KyOutFile* file, const KyBase* target, const KyBase*) {
             file->startSection(kyPuppeteerPoseNodeDataSection);
             // A thousand entries announced and one written: the reader runs out of section and
             // must report that instead of going on into what follows.
             file->writeInt(1000);
             file->writePointer(target, 0);
             file->endSection();
         },
         false, nullptr, KY_SECTION_LENGTH_EXCEEDED},
        {"a negative node-data count",
         [](KyOutFile* file, const KyBase* target, const KyBase*) {
             file->startSection(kyPuppeteerPoseNodeDataSection);
             // A count below zero is refused as a bad format, although a valid pointer follows it.
             file->writeInt(-1);
             file->writePointer(target, 0);
             file->endSection();
         },
         false, nullptr, KY_FILE_FORMAT_INVALID},
        {"a negative property count",
         [](KyOutFile* file, const KyBase*, const KyBase* property) {
             file->startSection(kyPuppeteerNodeDataPropertiesSection);
             file->writeInt(-3);
             file->writeDouble(1.0);
             file->writePointer(property, 0);
             file->endSection();
         },
         true, nullptr, KY_FILE_FORMAT_INVALID},
        {"property values counted beyond the section",
         [](KyOutFile* file, const KyBase*, const KyBase* property) {
             file->startSection(kyPuppeteerNodeDataPropertiesSection);
             file->writeInt(50);
             file->writeDouble(1.0);
             file->writePointer(property, 0);
             file->endSection();
         },
         true, nullptr, KY_SECTION_LENGTH_EXCEEDED},
        {"a load-buffer index beyond the values",
         [](KyOutFile* file, const KyBase*, const KyBase* property) {
             file->startSection(kyPuppeteerNodeDataPropertiesSection);
             // Count and value are in order here, but the pointer carries index 5 while the load
             // buffer holds one value, at index 0. This is only warned about: the load succeeds
             // and the property gets the first value, 1.
             file->writeInt(1);
             file->writeDouble(1.0);
             file->writePointer(property, 5);
             file->endSection();
         },
         true, "Illegal array index in KyTSimpleArray::at()", KY_NO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, since the scene is cleared after every write.
        KyNode* prop = addProp(QStringLiteral("Ball"));
        KyFloatProperty* bend = qobject_cast<KyFloatProperty*>(prop->findProperty(QStringLiteral("Bend")));
        KyPuppeteerNodeData target;
        KyCraftedPose pose;
        KyCraftedNodeData data;
        kyCraftedSections = [&](KyOutFile* file) { c.sections(file, &target, bend); };
        KyPuppeteerFileRoot root;
        // The crafted object goes first, so it is the first one read back. The prop is written as
        // well to give the property reference its target. The cast gives both branches of the
        // condition one pointer type.
        root.written << (c.nodeData ? static_cast<const KyBase*>(&data) : &pose) << prop;
        ASSERT_EQ(writeRoot(root), 0u);
        kyScene->clear();

        KyMessageCatcher catcher;
        KyPuppeteerFileRoot readBack;
        EXPECT_EQ(readRoot(readBack), c.error) << "the load reports a bad count as damage";
        ASSERT_FALSE(readBack.read.isEmpty());
        if (c.nodeData) {
            auto* loaded = qobject_cast<KyPuppeteerNodeData*>(readBack.read.first());
            ASSERT_NE(loaded, nullptr);
            if (c.warning) {
                EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning))) << catcher.all().join(u'\n').toStdString();
                EXPECT_EQ(loaded->getPropertyValues().size(), 1) << "the first value stands in";
            } else {
                // A refused count leaves the node data without values, even though one complete
                // entry was in the file.
                EXPECT_TRUE(loaded->getPropertyValues().isEmpty());
            }
        } else {
            auto* loaded = qobject_cast<KyPuppeteerPose*>(readBack.read.first());
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->getNumNodeData(), 0);
        }
        // Frees the prop read back along with the crafted object. None of them may be touched
        // after this, and the root has nothing left to delete.
        qDeleteAll(readBack.read);
    }
}

#include "test_kypuppeteerfiles.moc"
