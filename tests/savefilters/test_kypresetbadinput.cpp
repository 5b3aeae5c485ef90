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
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kyscene.h"
#include "fileio/kyfileioframe.h"
#include "fileio/kysavefiltermgr.h"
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

// Puts bad or awkward input through the preset filters: surfaces not selected, odd names, a lost
// map file and failing allocations. The using declarations here make two filter methods callable
// from a test, so write can be tried without the check that comes before it in a normal save. The
// other tests save through the fixture or the manager, change the scene, run the preset and
// compare. The allocation tests first count the allocations of a successful build, then repeat it
// with each one failing in turn, so the counting pass must come first.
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
    // Neither surface is selected yet, which is what leaves the filters with nothing to write.
    KyMaterial* paint = addSurface(prop, new KyDefaultMaterial, QStringLiteral("paint"));
    addSurface(prop, new KyDefaultMaterial, QStringLiteral("lid"), true);
    kyScene->setPrimarySelection(prop);
    // All the writes below share this path, so a file left by any one of them is noticed.
    const QString path = presetPath(QStringLiteral("nothing.ks"));
    // Without the check before it, nothing was gathered.
    EXPECT_EQ(KyOpenFilter<KyCharacterFilter>().write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u);
    EXPECT_EQ(KyOpenFilter<KyMaterialsFilter>().write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u);
    EXPECT_EQ(KyOpenFilter<KyShaderFilter>().write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u);
    EXPECT_FALSE(QFile::exists(path));

    KyOpenFilter<KyShaderFilter> shader;
    // The opposite case: with both surfaces selected there is one too many for a shader preset.
    // The check reports it with a text, and write refuses by itself even when the check is passed
    // over.
    paint->select(true);
    prop->getObject()->getShape(1)->getMaterial(0)->select(true);
    EXPECT_FALSE(shader.getPreIOErrorString().isEmpty());
    EXPECT_EQ(shader.write(path, KyScript::TextScriptFile, KyFileIOSettings()), 0x62u) << "two surfaces gathered";
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(KyPresetTest, NamesWithQuotesBackslashesAndLineBreaksReachTheRunUnchanged)
{
    setSetting(QStringLiteral("MaterialsFilter"), QStringLiteral("SaveCustom"), false);
    // The text has a quote, a real line break, and a backslash followed by "there". Written
    // without escaping, the quote would end the script's string early and the backslash with the t
    // would read back as a tab.
    const QString odd = QStringLiteral("say \"hi\"\\there\nnext");
    KyNode* prop = addProp(QStringLiteral("sign"));
    auto* paint = static_cast<KyDefaultMaterial*>(addSurface(prop, new KyDefaultMaterial, odd));
    paint->getDiffuseStrengthControl()->setValue(0.3f);
    // A property name goes into the preset as a literal too, so it gets its own quotes and
    // backslash.
    auto* quoted = new KyFloatProperty(QStringLiteral("a \"b\" \\c"), true, true, 0.0f);
    quoted->setValue(2.5f);
    paint->addProperty(quoted);
    kyScene->setPrimarySelection(prop);
    const QString path = presetPath(QStringLiteral("odd.ks"));
    ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
    // Both values are moved away from the saved ones, so 0.3 and 2.5 below can only be the
    // preset's work.
    paint->getDiffuseStrengthControl()->setValue(1.0f);
    quoted->setValue(0.0f);
    ASSERT_TRUE(runPreset(path));
    EXPECT_EQ(paint->objectName(), odd);
    // The strength returns only if the preset's case label, read back by the script, equals the
    // surface's real name.
    EXPECT_FLOAT_EQ(paint->getDiffuseStrengthControl()->getValue(), 0.3f) << "the case matched the name";
    EXPECT_FLOAT_EQ(quoted->getValue(), 2.5f);
}

TEST_F(KyPresetTest, AMissingMapIsAskedFor)
{
    setSetting(QStringLiteral("MaterialsFilter"), QStringLiteral("SaveCustom"), false);
    // The file has to exist while the map is set and saved. It is removed only afterwards, so that
    // the run is the first to miss it.
    const QString gone = image(QStringLiteral("gone.png"));
    KyNode* prop = addProp(QStringLiteral("vase"));
    auto* paint = static_cast<KyDefaultMaterial*>(addSurface(prop, new KyDefaultMaterial, QStringLiteral("paint")));
    paint->getDiffuseColorControl()->setMap(gone);
    kyScene->setPrimarySelection(prop);
    const QString path = presetPath(QStringLiteral("vase.ks"));
    ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
    ASSERT_TRUE(QFile::remove(gone));
    KyMessageService::clearRequests();
    // The run asks its question while it executes, so the answer has to be waiting before it
    // starts.
    KyMessageService::queueAnswer(1);
    ASSERT_TRUE(runPreset(path));
    EXPECT_TRUE(wasAsked(QStringLiteral("Could not find file: gone.png"), QStringLiteral("Unable to locate file")));
    // QString compares null and empty as equal, so this accepts either form of "no map".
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
        // The surface is selected because the shader filter needs one selected surface, as the
        // first test shows. The same scene then serves both filters.
        addSurface(ring, gold, QStringLiteral("band"))->select(true);
        kyScene->setPrimarySelection(ring);
        const QString path = presetPath(QString::fromLatin1(filter) + QStringLiteral(".ks"));
        ASSERT_EQ(save(filter, path), 0u) << filter;
        // The replacement takes the same name, "band", so the preset still finds a surface to work
        // on, but one of another class that it has to swap for a shader material.
        auto* plainBand = new KyDefaultMaterial;
        plainBand->setObjectName(QStringLiteral("band"));
        ring->getObject()->getShape(0)->replaceMaterial(gold, plainBand);
        // Building the scene may have left undo steps. Clearing them means that whatever is on the
        // stack after the run came from the run.
        kyUndoStack->clearAll();
        ASSERT_TRUE(runPreset(path)) << filter;
        ASSERT_TRUE(qobject_cast<KyShaderMaterial*>(surface(ring))) << filter;
        // The step is named after the preset's file, in quotes: "KyMaterialsFilter.ks" in the
        // first round.
        EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("\"%1.ks\"").arg(QLatin1String(filter)));
        ASSERT_TRUE(kyUndoStack->undo()) << filter;
        // This compares pointers, so undo must put the very same material object back and not an
        // equal copy.
        EXPECT_EQ(surface(ring), plainBand) << filter;
        EXPECT_FALSE(kyUndoStack->canUndo()) << filter << ": one step";
    }
}

TEST_F(KyPresetTest, MemoryRunningOutWhileACameraOrLightPageIsBuiltIsOutOfMemory)
{
    // Both elements stay in the scene for both cases.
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
            // Made without a number, the object is used only to count. The count is read while the
            // page is still alive, so it covers building it and not taking it down.
            KyFailingAllocations counting;
            std::unique_ptr<KyFileIOFrame> page(filter->getOptionsFrame());
            ASSERT_NE(page, nullptr) << c.name;
            made = counting.count();
        }
        // The page, its record and its widgets at least.
        ASSERT_GE(made, 10) << c.name;
        // Numbers start at 1, and each round fails one allocation. With 12 counted there are 12
        // rounds, the last one failing at the end of the build.
        for (int failAt = 1; failAt <= made; ++failAt) {
            QString thrown;
            KyFailingAllocations failing(failAt);
            // The page is expected to throw a QString. A plain std::bad_alloc is caught as well,
            // only to give the failure message a name for what came out.
            try {
                std::unique_ptr<KyFileIOFrame> page(filter->getOptionsFrame());
            } catch (const QString& text) {
                thrown = text;
            } catch (const std::bad_alloc&) {
                thrown = QStringLiteral("std::bad_alloc");
            }
            // Shows that the numbered allocation was really reached. Without it, a round that
            // failed nothing could be mistaken for a handled failure.
            EXPECT_TRUE(failing.failed()) << c.name << " " << failAt;
            EXPECT_EQ(thrown.toStdString(), "Out of Memory") << c.name << ": allocation " << failAt << " of " << made;
        }
        // The same filter object has been through every failed round, so this also shows that
        // those left it usable.
        std::unique_ptr<KyFileIOFrame> page(filter->getOptionsFrame());
        EXPECT_NE(page, nullptr) << c.name << ": pages are made again once memory is there";
    }
}

namespace {

// The error box of a failed save with that text was asked for.
bool kyErrorShown(const QString& text)
{
    // Looks through all requests still recorded, so callers clear them before the step they want
    // to judge. Caption and text must match exactly.
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        if (request.caption == QStringLiteral("Error") && request.text == text)
            return true;
    }
    return false;
}

} // namespace

TEST_F(KyPresetTest, OutOfMemoryWhileACameraOrLightPageIsBuiltFailsTheSaveWithThatTextAndTheProgramGoesOn)
{
    addLabelled(new KyBasicCamera, QStringLiteral("Cam"));
    addLabelled(new KyDistantLight, QStringLiteral("Sun"));
    const QString outOfMemory = QStringLiteral("Out of Memory");
    const QString unknown = QStringLiteral("Unknown error occured while attempting to save file");
    const struct { const char* name; std::function<KySaveFilter*()> make; } cases[] = {
        {"KyCameraFilter", [] { return new KyCameraFilter; }},
        {"KyLightFilter", [] { return new KyLightFilter; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString filterName = QString::fromLatin1(c.name);
        const QString path = presetPath(filterName + QStringLiteral(".ks"));
        // With this setting on, the save puts up the filter's options page, and so runs the page
        // code whose allocations are to fail.
        setSetting(QStringLiteral("FileIODialog"), filterName, true);
        int filterAllocations = 0;
        int pageAllocations = 0;
        {
            // Filter and page are counted apart because their failures give different results
            // below. The first count is read before the page is begun.
            KyFailingAllocations countingFilter;
            std::unique_ptr<KySaveFilter> filter(c.make());
            filterAllocations = countingFilter.count();
            KyFailingAllocations counting;
            std::unique_ptr<KyFileIOFrame> page(filter->getOptionsFrame());
            pageAllocations = counting.count();
        }
        ASSERT_GE(pageAllocations, 10) << "the page, its record and its widgets at least";

        // A script saving as the user's scripts do; the page's dialog is cancelled.
        KyScript script;
        // The path comes as a complete script literal with its own quotes, while the filter name
        // is put between the single quotes here. Both are filled in by one arg call, so a % in the
        // path is not taken for a mark.
        script.setCode(QStringLiteral("App.getSaveFilterMgr().writeFile( 1, %1, '%2' );")
                           .arg(KyApp::scriptLiteral(path), filterName));
        ASSERT_TRUE(script.execute());
        ASSERT_EQ(script.result().toInt(), 0x64) << "a cancelled page cancels the save";
        int saveAllocations = 0;
        {
            KyFailingAllocations counting;
            ASSERT_TRUE(script.execute());
            saveAllocations = counting.count();
        }
        // The loop below uses filterAllocations as the border between the two kinds of failure.
        // That holds only if a whole save counts nothing beyond the filter and its page.
        ASSERT_EQ(saveAllocations, filterAllocations + pageAllocations) << "the save made the filter and its page";

        // Every allocation of the save fails once in turn, from a script and from C++ as the File
        // menu's command calls the manager. Each failure is shown and fails the save; those of the
        // page show "Out of Memory" and are the save's 0x65.
        for (const bool fromScript : {true, false}) {
            SCOPED_TRACE(fromScript ? "from a script" : "from C++");
            for (int failAt = 1; failAt <= saveAllocations; ++failAt) {
                KyMessageService::clearRequests();
                unsigned int result = 0;
                bool failed = false;
                {
                    // The inner block ends the failing state before the checks, whose own
                    // allocations must succeed. That is why result and failed are declared outside
                    // it.
                    KyFailingAllocations failing(failAt);
                    if (fromScript) {
                        ASSERT_TRUE(script.execute()) << "allocation " << failAt << ": the script ran to its end";
                        result = script.result().toUInt();
                    } else {
                        result = kyApp->getSaveFilterMgr()->writeFile(1, path, filterName);
                    }
                    failed = failing.failed();
                }
                EXPECT_TRUE(failed) << failAt;
                EXPECT_FALSE(QFile::exists(path)) << failAt;
                // With 3 filter and 12 page allocations, for example, rounds 1 to 3 fail making
                // the filter and rounds 4 to 15 fail making its page. For the filter either text
                // is accepted, for the page only "Out of Memory".
                if (failAt <= filterAllocations) {
                    EXPECT_EQ(result, unsigned(KY_OPERATION_FAILED)) << failAt << ": no filter";
                    EXPECT_TRUE(kyErrorShown(outOfMemory) || kyErrorShown(unknown)) << failAt;
                } else {
                    EXPECT_EQ(result, unsigned(KY_UNHANDLED_EXCEPTION)) << failAt;
                    EXPECT_TRUE(kyErrorShown(outOfMemory)) << failAt << ": page allocation " << failAt - filterAllocations;
                }
            }
        }

        // Once memory is there again the same save writes its preset.
        setSetting(QStringLiteral("FileIODialog"), filterName, false);
        EXPECT_EQ(kyApp->getSaveFilterMgr()->writeFile(1, path, filterName), 0u);
        EXPECT_TRUE(QFile::exists(path));
    }
}
