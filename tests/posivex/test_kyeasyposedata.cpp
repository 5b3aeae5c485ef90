// The per-bone pose data: its sections through a real scene file, and its two defaults.
#include "kyeasyposedata.h"

#include "kyapptestcore.h"

#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kyoutfile.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Scenes holding the data load only where its factory is known, as the plug-in's is.
const KyTClassFactory<KyEasyPoseData> kyPoseDataFactory(2837u);

// Pose data as the scene files of older releases hold it, whatever it was given: the pin (on) in
// section 16 and the stiffness (61.5) in section 17, written here by number.
class KyNumberedPoseData : public KyEasyPoseData
{
public:
    void save(KyOutFile* file) const override
    {
        file->writeBoolSection(16, true);
        file->writeFloatSection(17, 61.5f);
    }
};

} // namespace

TEST(KyEasyPoseData, PinAndStiffnessComeBackFromASceneFileAndTheMassDoesNot)
{
    QTemporaryDir dir;
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    auto* figure = new KySkeleton();
    figure->setObjectName(QStringLiteral("Fig"));
    kyScene->addNode(figure);
    const struct
    {
        const char* name;
        bool pinned;
        float stiffness;
        bool numbered;
    } bones[] = {{"lForearm", true, 61.5f, false}, {"lHand", false, 0.25f, false}, {"lShin", true, 61.5f, true}};
    for (const auto& b : bones) {
        auto* bone = new KyBone();
        bone->setObjectName(QString::fromLatin1(b.name));
        bone->setLabel(QString::fromLatin1(b.name));
        kyScene->addNode(bone);
        figure->addNodeChild(bone);
        auto* data = b.numbered ? new KyNumberedPoseData() : new KyEasyPoseData();
        data->setPinned(b.pinned);
        data->setStiffness(b.stiffness);
        data->setMass(7.0f);
        bone->addDataItem(data);
    }
    const QString file = dir.filePath(QStringLiteral("pins.kav"));
    ASSERT_EQ(kyScene->saveScene(file), 0u);
    kyScene->clear();
    ASSERT_EQ(kyScene->loadScene(file, KyScene::OpenNew), 0u);
    for (const auto& b : bones) {
        SCOPED_TRACE(b.name);
        KyNode* bone = kyScene->findNode(QString::fromLatin1(b.name));
        ASSERT_NE(bone, nullptr);
        KyEasyPoseData* data = KyEasyPoseData::find(bone);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->isPinned(), b.pinned);
        EXPECT_FLOAT_EQ(data->getStiffness(), b.stiffness);
        EXPECT_FLOAT_EQ(data->getMass(), 1.0f);
        EXPECT_EQ(data->objectName(), QStringLiteral("Kinetrope"));
    }
}

TEST(KyEasyPoseData, TheFactoryMakesItUnpinnedWithStiffnessTwentyFive)
{
    EXPECT_EQ(kyPoseDataFactory.classID(), KyGUID::fromLegacyClassID(2837));
    std::unique_ptr<QObject> made(kyPoseDataFactory.createInstance());
    auto* data = qobject_cast<KyEasyPoseData*>(made.get());
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->isPinned());
    EXPECT_FLOAT_EQ(data->getStiffness(), 25.0f);
    EXPECT_FLOAT_EQ(data->getMass(), 1.0f);
    EXPECT_TRUE(data->isPersistent());
}
