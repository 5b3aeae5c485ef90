// The shader preset: the one selected surface it saves, the preset it writes, and every surface of
// the items it runs on taking the saved material whatever its name.
#include "kypresettest.h"
#include "kyshaderfilter.h"
#include "kyshaderfilteraction.h"
#include "kyshaderfilterframe.h"
#include "kyshadermaterial.h"
#include "kytestmaterial.h"

#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kysavefiltermgr.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"

#include "base/kyapp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <functional>

namespace {

// Each test builds a small scene, marks surfaces as selected, saves through save() and then either
// reads the written script as text or runs it on another item. save() answers 0 when the preset
// was written and 0x64 when the filter refused. Options travel through stored settings, so the
// page, the save and the preset run influence one another across calls, and SetUp has to put them
// in a known state first.
class KyShaderFilterTest : public KyPresetTest
{
protected:
    void SetUp() override
    {
        KyPresetTest::SetUp();
        setSetting(QStringLiteral("ShaderFilter"), QStringLiteral("SaveCustom"), false);
        setSetting(QStringLiteral("ShaderFilter"), QStringLiteral("SaveCurFrame"), true);
        // Without stored choices a preset run falls back to its own defaults. One test below
        // stores "All" for cbSurfaces, and that must not decide what another test's run treats.
        removeSettings(QStringLiteral("ShaderPreset"), {QStringLiteral("cbSurfaces"), QStringLiteral("cbMapSettings")});
    }

    // Returns a new material that the caller has to hand on, here to addSurface(). The definition
    // file must make a float property named "Glossiness", because the result of the cast is used
    // at once.
    static KyShaderMaterial* gold(float gloss)
    {
        auto* material = new KyShaderMaterial(definitionFile());
        qobject_cast<KyFloatProperty*>(material->findProperty(QStringLiteral("Glossiness")))->setValue(gloss);
        return material;
    }

    // Answers -1 for a null material or one without a float "Glossiness". No test gives a material
    // that value, so a comparison fails with a readable number instead of crashing.
    static float glossOf(const KyMaterial* material)
    {
        const auto* gloss = material ? qobject_cast<KyFloatProperty*>(material->findProperty(QStringLiteral("Glossiness"))) : nullptr;
        return gloss ? gloss->getValue() : -1.0f;
    }
};

} // namespace

TEST_F(KyShaderFilterTest, StandsInTheManagerWithItsPageAndAction)
{
    const int index = KySaveFilterMgr::findFilter(QStringLiteral("KyShaderFilter"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(KySaveFilterMgr::getFilterName(index), QStringLiteral("Shader Preset..."));
    KyShaderFilterFrame frame;
    EXPECT_EQ(frame.getLabel(), QStringLiteral("Shader Preset Options"));
    KyShaderFilterAction action;
    EXPECT_EQ(action.text(), QStringLiteral("Shader Preset..."));
}

TEST_F(KyShaderFilterTest, NoneOrSeveralSelectedSurfacesAreRefused)
{
    const QString none = QStringLiteral("No surface selected. Please select one surface within the selected item(s) to be "
                                        "saved before attempting to save a Shader Preset.");
    const QString many = QStringLiteral("Too many surfaces selected. Please select one surface within the selected item(s) "
                                        "to be saved before attempting to save a Shader Preset.");
    // The scenes are functions, not ready nodes, because the loop clears the scene before each
    // case. Nodes built together with the table would be gone by the time their case ran.
    const struct { const char* name; std::function<KyNode*()> scene; QString message; } cases[] = {
        {"no surface selected",
         [] {
             KyNode* prop = addProp(QStringLiteral("box"));
             addSurface(prop, new KyDefaultMaterial, QStringLiteral("paint"));
             return prop;
         },
         none},
        {"two surfaces of one item",
         [] {
             KyNode* prop = addProp(QStringLiteral("box"));
             addSurface(prop, new KyDefaultMaterial, QStringLiteral("paint"))->select(true);
             addSurface(prop, new KyDefaultMaterial, QStringLiteral("lid"), true)->select(true);
             return prop;
         },
         many},
        {"one surface on each of two bones",
         [] {
             // Each bone carries just one selected surface, so this is refused only if the filter
             // counts over the whole figure and not node by node.
             KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip"), QStringLiteral("chest")});
             addSurface(figure->findBone(QStringLiteral("hip")), new KyDefaultMaterial, QStringLiteral("pants"))->select(true);
             addSurface(figure->findBone(QStringLiteral("chest")), new KyDefaultMaterial, QStringLiteral("shirt"))->select(true);
             return figure;
         },
         many},
    };
    for (const auto& c : cases) {
        kyScene->clear();
        // Two cases expect the same message. If the requests were kept, the one from the second
        // case would satisfy wasAsked() in the third even when nothing was asked there.
        KyMessageService::clearRequests();
        kyScene->setPrimarySelection(c.scene());
        const QString path = presetPath(QStringLiteral("refused.ks"));
        EXPECT_EQ(save("KyShaderFilter", path), 0x64u) << c.name;
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        EXPECT_TRUE(wasAsked(c.message)) << c.name;
    }
}

TEST_F(KyShaderFilterTest, ASurfaceOnABoneIsFoundThroughTheFigureAndADefaultMaterialHasNoReport)
{
    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip"), QStringLiteral("chest")});
    addSurface(figure, new KyDefaultMaterial, QStringLiteral("skin"));
    addSurface(figure->findBone(QStringLiteral("hip")), new KyDefaultMaterial, QStringLiteral("pants"))->select(true);
    // The primary selection is the chest while the selected surface sits on the hip, so the save
    // succeeds only if the search goes up to the figure and through its other bones. The
    // unselected skin must not count as a second surface.
    kyScene->setPrimarySelection(figure->findBone(QStringLiteral("chest")));
    const QString path = presetPath(QStringLiteral("pants.ks"));
    ASSERT_EQ(save("KyShaderFilter", path), 0u);
    const QString code = text(path);
    EXPECT_TRUE(code.startsWith(QStringLiteral("// KAV Studio version %1 filetype Shader Preset\n\n").arg(KyApp::getVersionString())));
    // The comparison is exact, down to the line ends: the text has \r\n after the brace and a bare
    // \n after the new material.
    EXPECT_TRUE(code.contains(QStringLiteral("if( nIndex < 0 ){\r\n\t\t\t\t\toNewMaterial = new KyDefaultMaterial;\n")));
    EXPECT_FALSE(code.contains(QStringLiteral("m_aMissingClass != undefined")));
    // No switch on the material's name: the function treats every material it is given.
    EXPECT_TRUE(code.contains(QStringLiteral("\tfunction setMaterialProperties( oMaterial ){\n\t\tm_oElement = oMaterial;\n"
                                             "\t\tm_sMaterialType = \"KyDefaultMaterial\";\n\t\tm_sDefinitionFile = undefined;\n"
                                             "\t\tprepareMaterial();\n\t\tsetNumericProperty( \"UV Set\", [ 0 ] );\n\t\tsetColorProperty( \"Diffuse Color\", [ [ ")));
    EXPECT_FALSE(code.contains(QStringLiteral("switch( m_oElement.name )")));
}

TEST_F(KyShaderFilterTest, RecordCustomLeavesOutUncheckedLinesButNotTheClassAndDefinition)
{
    KyNode* prop = addProp(QStringLiteral("ring"));
    addSurface(prop, gold(0.8f), QStringLiteral("band"))->select(true);
    kyScene->setPrimarySelection(prop);
    {
        // The page is made after the surface was selected, because its list shows that surface
        // already checked. The inner block ends the page's life before the save.
        KyShaderFilterFrame frame;
        // click() sends clicked() as a user would, whereas setChecked() would send only toggled().
        radio(&frame, QStringLiteral("Record Custom"))->click();
        QTreeWidget* list = frame.getListView();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked) << "the selected surface starts checked";
        // The iterator also visits nested items, which topLevelItem() does not reach. The
        // property's name is in the second column, so text(1) is compared.
        for (QTreeWidgetItemIterator it(list); *it; ++it) {
            if ((*it)->type() == 0xA1004 && (*it)->text(1) == QLatin1String("Glossiness"))
                (*it)->setCheckState(0, Qt::Unchecked);
        }
        // save() is handed just the filter's name and a path, so the unchecked line can reach it
        // only through what applyChanges() stores.
        frame.applyChanges();
    }
    const QString path = presetPath(QStringLiteral("custom.ks"));
    ASSERT_EQ(save("KyShaderFilter", path), 0u);
    const QString code = text(path);
    EXPECT_FALSE(code.contains(QStringLiteral("\"Glossiness\"")));
    EXPECT_TRUE(code.contains(QStringLiteral("\t\tm_sMaterialType = \"KyShaderMaterial\";\n\t\tm_sDefinitionFile = \"%1\";\n"
                                             "\t\tprepareMaterial();\n")
                                  .arg(definitionFile())));
    EXPECT_TRUE(code.contains(QStringLiteral("\t\tsetColorProperty( \"Diffuse Color\"")));
    // The %1 is meant literally, and no arg() is applied: the preset carries the placeholder and
    // fills in the type when it runs, as the last test sees with KyTestMaterial.
    EXPECT_TRUE(code.contains(QStringLiteral("MessageBox.warning( String( \"The %1 type is not available.\" )")));
}

TEST_F(KyShaderFilterTest, SurfacesAllGiveEverySurfaceOfAFigureTheSavedMaterial)
{
    KyNode* ring = addProp(QStringLiteral("ring"));
    addSurface(ring, gold(0.8f), QStringLiteral("band"))->select(true);
    kyScene->setPrimarySelection(ring);
    const QString path = presetPath(QStringLiteral("gold.ks"));
    ASSERT_EQ(save("KyShaderFilter", path), 0u);

    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip"), QStringLiteral("chest")});
    addSurface(figure, new KyDefaultMaterial, QStringLiteral("skin"));
    addSurface(figure->findBone(QStringLiteral("hip")), new KyDefaultMaterial, QStringLiteral("pants"));
    // The shirt starts as the same class with a gloss of 0.1, so reading 0.8 at the end proves
    // that its values were replaced, not merely that its class fits.
    addSurface(figure->findBone(QStringLiteral("chest")), gold(0.1f), QStringLiteral("shirt"));
    // Deselects the ring's node, so that the preset runs on the figure alone.
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(figure->findBone(QStringLiteral("hip")));
    setStringSetting(QStringLiteral("ShaderPreset"), QStringLiteral("cbSurfaces"), QStringLiteral("All"));
    ASSERT_TRUE(runPreset(path)) << "without Shift the default, Selected, treats no surface here";
    // The plain run left the skin a default material although "All" is stored. Only
    // runWithStoredOptions() takes the stored choice into account.
    EXPECT_TRUE(qobject_cast<KyDefaultMaterial*>(surface(figure)));
    runWithStoredOptions(path);
    for (const auto& [node, name] : {std::pair<KyNode*, const char*>{figure, "skin"},
                                     {figure->findBone(QStringLiteral("hip")), "pants"},
                                     {figure->findBone(QStringLiteral("chest")), "shirt"}}) {
        // The surface is fetched again from its node, since the run puts a new material in place
        // of the old one and earlier pointers no longer describe it.
        auto* made = qobject_cast<KyShaderMaterial*>(surface(node));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->objectName(), QLatin1String(name)) << "keeps its own name";
        EXPECT_EQ(made->getDefinitionFile(), definitionFile()) << name;
        EXPECT_FLOAT_EQ(glossOf(made), 0.8f) << name;
    }
}

TEST_F(KyShaderFilterTest, AClassThatCannotBeMadeIsReportedOnceAtTheEnd)
{
    KyNode* odd = addProp(QStringLiteral("odd"));
    addSurface(odd, new KyTestMaterial, QStringLiteral("strange"))->select(true);
    kyScene->setPrimarySelection(odd);
    const QString path = presetPath(QStringLiteral("odd.ks"));
    ASSERT_EQ(save("KyShaderFilter", path), 0u);

    KyNode* box = addProp(QStringLiteral("box"));
    KyMaterial* first = addSurface(box, new KyDefaultMaterial, QStringLiteral("paint"));
    // Two surfaces are needed to tell one report per run from one report per surface. Both are
    // selected, because a plain run treats selected surfaces.
    KyMaterial* second = addSurface(box, new KyDefaultMaterial, QStringLiteral("lid"), true);
    first->select(true);
    second->select(true);
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(box);
    KyMessageService::clearRequests();
    ASSERT_TRUE(runPreset(path));
    // Compares pointers: the old materials must still be in place, not replaced by equal ones.
    EXPECT_EQ(surface(box), first);
    EXPECT_EQ(surface(box, 1), second);
    int reports = 0;
    for (const KyMessageService::Request& request : KyMessageService::requests())
        reports += request.text == QLatin1String("The KyTestMaterial type is not available.") && request.caption == QLatin1String("Type Error");
    EXPECT_EQ(reports, 1);
}
