// What the presets do with what they cannot use: nothing to write, names that need escaping,
// missing maps, memory that runs out, and undo taking a whole run back.
#include "kycamerafilter.h"
#include "kycharacterfilter.h"
#include "kyfailingallocations.h"
#include "kylightfilter.h"
#include "kymaterialsfilter.h"
#include "kypresettest.h"
#include "kyshaderfilter.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "fileio/kyfileioframe.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kyshape.h"
#include "elements/kyobject.h"

#include <QtCore/QFile>
#include <QtWidgets/QDialog>

#include <functional>
#include <memory>

namespace {

template <class Filter>
struct KyOpenFilter : Filter
{
    using Filter::getPreIOErrorString;
    using Filter::write;
};

} // namespace

TEST_F(KyPresetTest, WritingWithoutTheMaterialsItNeedsFailsAndWritesNothing)
{
    KyNode* prop = addProp(QStringLiteral("box"));
    KyMaterial* paint = addSurface(prop, new KyDefaultMaterial, QStringLiteral("paint"));
    addSurface(prop, new KyDefaultMaterial, QStringLiteral("lid"), true);
    kyScene->setPrimarySelection(prop);
    const QString path = presetPath(QStringLiteral("nothing.ks"));
    // Without the check before it, nothing was gathered.
    EXPECT_EQ(KyOpenFilter<KyCharacterFilter>().write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u);
    EXPECT_EQ(KyOpenFilter<KyMaterialsFilter>().write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u);
    EXPECT_EQ(KyOpenFilter<KyShaderFilter>().write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u);
    EXPECT_FALSE(QFile::exists(path));

    KyOpenFilter<KyShaderFilter> shader;
    paint->select(true);
    prop->getObject()->getShape(1)->getMaterial(0)->select(true);
    EXPECT_FALSE(shader.getPreIOErrorString().isEmpty());
    EXPECT_EQ(shader.write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u) << "two surfaces gathered";
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(KyPresetTest, NamesWithQuotesBackslashesAndLineBreaksReachTheRunUnchanged)
{
    setSetting(QStringLiteral("MaterialsFilter"), QStringLiteral("SaveCustom"), false);
    const QString odd = QStringLiteral("say \"hi\"\\there\nnext");
    KyNode* prop = addProp(QStringLiteral("sign"));
    auto* paint = static_cast<KyDefaultMaterial*>(addSurface(prop, new KyDefaultMaterial, odd));
    paint->getDiffuseStrengthControl()->setValue(0.3f);
    auto* quoted = new KyFloatProperty(QStringLiteral("a \"b\" \\c"), true, true, 0.0f);
    quoted->setValue(2.5f);
    paint->addProperty(quoted);
    kyScene->setPrimarySelection(prop);
    const QString path = presetPath(QStringLiteral("odd.ks"));
    ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
    paint->getDiffuseStrengthControl()->setValue(1.0f);
    quoted->setValue(0.0f);
    ASSERT_TRUE(runPreset(path));
    EXPECT_EQ(paint->objectName(), odd);
    EXPECT_FLOAT_EQ(paint->getDiffuseStrengthControl()->getValue(), 0.3f) << "the case matched the name";
    EXPECT_FLOAT_EQ(quoted->getValue(), 2.5f);
}

TEST_F(KyPresetTest, AMissingMapIsAskedFor)
{
    setSetting(QStringLiteral("MaterialsFilter"), QStringLiteral("SaveCustom"), false);
    const QString gone = image(QStringLiteral("gone.png"));
    KyNode* prop = addProp(QStringLiteral("vase"));
    auto* paint = static_cast<KyDefaultMaterial*>(addSurface(prop, new KyDefaultMaterial, QStringLiteral("paint")));
    paint->getDiffuseColorControl()->setMap(gone);
    kyScene->setPrimarySelection(prop);
    const QString path = presetPath(QStringLiteral("vase.ks"));
    ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
    ASSERT_TRUE(QFile::remove(gone));
    KyMessageService::clearRequests();
    KyMessageService::queueAnswer(1);
    ASSERT_TRUE(runPreset(path));
    EXPECT_TRUE(wasAsked(QStringLiteral("Could not find file: gone.png"), QStringLiteral("Unable to locate file")));
    EXPECT_EQ(mapOf(paint->getDiffuseColorControl()), QString()) << "skipped under Replace: no map";
}

TEST_F(KyPresetTest, UndoTakesAWholeMaterialsOrShaderRunBack)
{
    setSetting(QStringLiteral("MaterialsFilter"), QStringLiteral("SaveCustom"), false);
    setSetting(QStringLiteral("ShaderFilter"), QStringLiteral("SaveCustom"), false);
    for (const char* filter : {"KyMaterialsFilter", "KyShaderFilter"}) {
        kyScene->clear();
        KyNode* ring = addProp(QStringLiteral("ring"));
        auto* gold = new KyShaderMaterial(definitionFile());
        gold->getDiffuseProperty()->setColorValue(QColor(250, 200, 40));
        addSurface(ring, gold, QStringLiteral("band"))->select(true);
        kyScene->setPrimarySelection(ring);
        const QString path = presetPath(QString::fromLatin1(filter) + QStringLiteral(".ks"));
        ASSERT_EQ(save(filter, path), 0u) << filter;
        auto* plainBand = new KyDefaultMaterial;
        plainBand->setObjectName(QStringLiteral("band"));
        ring->getObject()->getShape(0)->replaceMaterial(gold, plainBand);
        kyUndoStack->clearAll();
        ASSERT_TRUE(runPreset(path)) << filter;
        ASSERT_TRUE(qobject_cast<KyShaderMaterial*>(surface(ring))) << filter;
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("\"%1.ks\"").arg(QLatin1String(filter)));
        ASSERT_TRUE(kyUndoStack->undo()) << filter;
        EXPECT_EQ(surface(ring), plainBand) << filter;
        EXPECT_FALSE(kyUndoStack->canUndo()) << filter << ": one step";
    }
}

TEST_F(KyPresetTest, MemoryRunningOutWhileACameraOrLightPageIsBuiltIsOutOfMemory)
{
    addLabelled(new KyBasicCamera, QStringLiteral("Cam"));
    addLabelled(new KyDistantLight, QStringLiteral("Sun"));
    const struct { const char* name; std::function<KySaveFilter*()> make; } cases[] = {
        {"camera", [] { return new KyCameraFilter; }},
        {"light", [] { return new KyLightFilter; }},
    };
    for (const auto& c : cases) {
        std::unique_ptr<KySaveFilter> filter(c.make());
        int made = 0;
        {
            KyFailingAllocations counting;
            std::unique_ptr<KyFileIOFrame> page(filter->getOptionsFrame());
            ASSERT_NE(page, nullptr) << c.name;
            made = counting.count();
        }
        // The page, its record and its widgets at least.
        ASSERT_GE(made, 10) << c.name;
        for (int failAt = 1; failAt <= made; ++failAt) {
            QString thrown;
            KyFailingAllocations failing(failAt);
            try {
                std::unique_ptr<KyFileIOFrame> page(filter->getOptionsFrame());
            } catch (const QString& text) {
                thrown = text;
            } catch (const std::bad_alloc&) {
                thrown = QStringLiteral("std::bad_alloc");
            }
            EXPECT_TRUE(failing.failed()) << c.name << " " << failAt;
            EXPECT_EQ(thrown.toStdString(), "Out of Memory") << c.name << ": allocation " << failAt << " of " << made;
        }
        std::unique_ptr<KyFileIOFrame> page(filter->getOptionsFrame());
        EXPECT_NE(page, nullptr) << c.name << ": pages are made again once memory is there";
    }
}

TEST_F(KyPresetTest, OutOfMemoryFromACameraPageEndsTheScriptThatSavedAtTheCoresCatchSite)
{
    addLabelled(new KyBasicCamera, QStringLiteral("Cam"));
    const QString path = presetPath(QStringLiteral("never.ks"));
    setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyCameraFilter"), true);
    KyScript script;
    script.setCode(QStringLiteral("App.log( 'returned ' + App.getSaveFilterMgr().writeFile( 1, %1, 'KyCameraFilter' ) );")
                       .arg(KyApp::scriptLiteral(path)));
    // Where the page's last allocation falls: the dialog that shows it is the core's own.
    KyMessageService::setInteractive(true);
    int lastOfPage = 0;
    {
        KyFailingAllocations counting;
        KyAppTest::whenModal([&](QWidget* dialog) {
            lastOfPage = counting.count();
            if (auto* box = qobject_cast<QDialog*>(dialog))
                box->reject();
        });
        ASSERT_TRUE(script.execute());
    }
    ASSERT_GT(lastOfPage, 0);
    ASSERT_TRUE(log().contains(QStringLiteral("returned 100"))) << "a cancelled page cancels the save";
    bool failed = false;
    bool ran = true;
    {
        KyFailingAllocations failing(lastOfPage);
        KyAppTest::whenModal([](QWidget* dialog) {
            ADD_FAILURE() << "a dialog showed";
            if (auto* box = qobject_cast<QDialog*>(dialog))
                box->reject();
        });
        ran = script.execute();
        failed = failing.failed();
    }
    KyMessageService::setInteractive(false);
    setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyCameraFilter"), false);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log().contains(QStringLiteral("Unhandled error while executing KAV Script."))) << log().right(600).toStdString();
    EXPECT_EQ(log().count(QStringLiteral("returned ")), 1) << "the failed save returned nothing to the script";
    EXPECT_FALSE(QFile::exists(path));
    script.setCode(QStringLiteral("App.log( 'still working' );"));
    EXPECT_TRUE(script.execute());
}
