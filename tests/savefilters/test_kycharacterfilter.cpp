// The character preset: what it refuses to save, the material-class switch it writes, and what the
// preset does when it runs on a figure.
#include "kycharacterfilter.h"
#include "kycharacterfilteraction.h"
#include "kycharacterfilterframe.h"
#include "kypresettest.h"
#include "kyshadermaterial.h"
#include "kytestmaterial.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kysavefiltermgr.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "rigging/kymorph.h"

#include "base/kymessageservice.h"
#include "kytesthome.h"
#include "shapes/kyshape.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

// Checks character presets in two stages: first what saving refuses and which script it writes,
// then what that script does to a figure when run. This fixture builds figures with named surfaces
// and an optional morph. KyCharacterPresetRunTest below extends it: saveFigure writes a preset
// from a changed figure and puts the values back, a test swaps the skin for another material, and
// the run must restore what was stored. The order matters, since saveFigure sets the figure and
// chest that the other helpers use, and surfaces are matched by object name.
class KyCharacterFilterTest : public KyPresetTest
{
protected:
    void SetUp() override
    {
        KyPresetTest::SetUp();
        // Both custom choices are switched off, so that a value stored earlier cannot narrow a
        // save; the tests expect the pose and the three surfaces together in one file.
        setSetting(QStringLiteral("CharacterFilter"), QStringLiteral("SaveCustomPose"), false);
        setSetting(QStringLiteral("CharacterFilter"), QStringLiteral("SaveCustomMaterial"), false);
    }

    // A figure whose root and two bones each carry a surface, the chest with a smile morph.
    static KySkeleton* addDressedFigure(const QString& name, bool morphs = true)
    {
        KySkeleton* figure = addFigure(name, {QStringLiteral("hip"), QStringLiteral("chest")});
        addSurface(figure, new KyDefaultMaterial, QStringLiteral("skin"));
        addSurface(figure->findBone(QStringLiteral("hip")), new KyDefaultMaterial, QStringLiteral("pants"));
        KyBone* chest = figure->findBone(QStringLiteral("chest"));
        addSurface(chest, new KyDefaultMaterial, QStringLiteral("shirt"));
        if (morphs) {
            auto* smile = new KyMorph;
            smile->setName("Smile");
            // The run fixture finds the morph again as modifier 0 of the chest's object, so
            // another modifier must not be added ahead of it.
            chest->getObject()->addModifier(smile);
        }
        return figure;
    }
};

} // namespace

TEST_F(KyCharacterFilterTest, StandsInTheManagerWithItsPageAndAction)
{
    const int index = KySaveFilterMgr::findFilter(QStringLiteral("KyCharacterFilter"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(KySaveFilterMgr::getFilterName(index), QStringLiteral("Character Preset..."));
    KyCharacterFilterFrame frame;
    EXPECT_EQ(frame.getLabel(), QStringLiteral("Save Character Preset Options"));
    KyCharacterFilterAction action;
    EXPECT_EQ(action.text(), QStringLiteral("Character Preset..."));
}

TEST_F(KyCharacterFilterTest, RefusalsAreShownAndCancelTheSave)
{
    const QString noSelection = QStringLiteral("Please select an item in the scene");
    const QString noMorphs = QStringLiteral("No morphs to be saved. Please select an item with morphs to be saved "
                                            "before attempting to save a Character Preset.");
    const QString noMaterials = QStringLiteral("No materials to be saved. Please select an item with materials to be "
                                               "saved before attempting to save a Character Preset.");
    // Each case holds a function instead of a node, because the loop clears the scene first and a
    // node built with the table would not survive that. The bone does have a material, so its
    // refusal is about morphs alone, and the prop, which has neither, is refused for its
    // materials.
    const struct { const char* name; std::function<KyNode*()> select; QString message; } cases[] = {
        {"nothing selected", []() -> KyNode* { return nullptr; }, noSelection},
        {"a bone of a figure without morphs",
         []() -> KyNode* { return addDressedFigure(QStringLiteral("plain"), false)->findBone(QStringLiteral("hip")); },
         noMorphs},
        {"a prop without materials", []() { return addProp(QStringLiteral("bare")); }, noMaterials},
    };
    for (const auto& c : cases) {
        kyScene->clear();
        KyMessageService::clearRequests();
        KyNode* node = c.select();
        // Null stands for the case without a selection, in which the cleared scene is left as it
        // is.
        if (node)
            kyScene->setPrimarySelection(node);
        const QString path = presetPath(QStringLiteral("refused.ks"));
        EXPECT_EQ(save("KyCharacterFilter", path), 0x64u) << c.name;
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        EXPECT_TRUE(wasAsked(c.message)) << c.name;
    }

    // The root of the same figure, selected itself, is not asked for morphs.
    kyScene->clear();
    KySkeleton* figure = addDressedFigure(QStringLiteral("plain"), false);
    kyScene->setPrimarySelection(figure);
    EXPECT_EQ(save("KyCharacterFilter", presetPath(QStringLiteral("root.ks"))), 0u);
}

TEST_F(KyCharacterFilterTest, DefaultMaterialsOnlyMakeNoSwitchAndNoReport)
{
    KySkeleton* figure = addDressedFigure(QStringLiteral("fig"));
    // Selecting one bone still saves the whole figure: the surfaces of the root and the hip are
    // looked for below along with the shirt of the chest itself.
    kyScene->setPrimarySelection(figure->findBone(QStringLiteral("chest")));
    const QString path = presetPath(QStringLiteral("defaults.ks"));
    ASSERT_EQ(save("KyCharacterFilter", path), 0u);
    const QString code = text(path);
    EXPECT_TRUE(code.startsWith(QStringLiteral("// KAV Studio version %1 filetype Character Preset\n\n")
                                    .arg(KyApp::getVersionString())));
    // With a single material class the construction follows the opening brace directly, without a
    // line break. The count of 1 also rules out a second copy of the block.
    EXPECT_EQ(code.count(QStringLiteral("if( nIndex < 0 ){\t\t\toNewMaterial = new KyDefaultMaterial;\n")), 1);
    EXPECT_FALSE(code.contains(QStringLiteral("switch( m_sMaterialType )")));
    EXPECT_FALSE(code.contains(QStringLiteral("The following types are not available:")));
    // In the script each surface name has its own case, which sets the class to make and then
    // prepares the material. A KyDefaultMaterial has no definition file, so that variable is
    // written as undefined.
    for (const char* name : {"skin", "pants", "shirt"})
        EXPECT_TRUE(code.contains(QStringLiteral("\t\t\tcase \"%1\":\n\t\t\t\tm_sMaterialType = \"KyDefaultMaterial\";\n"
                                                 "\t\t\t\tm_sDefinitionFile = undefined;\n\t\t\t\tprepareMaterial();\n")
                                      .arg(QLatin1String(name))))
            << name;
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\tcase \"chest\":\n"))) << "the pose comes with it";
}

namespace {

// A saved character preset of a dressed figure whose chest is turned and smiles, its skin of the
// class given, and the figure then put back to rest.
class KyCharacterPresetRunTest : public KyCharacterFilterTest
{
protected:
    void saveFigure(KyMaterial* skin)
    {
        figure = addDressedFigure(QStringLiteral("fig"));
        KyMaterial* old = surface(figure);
        figure->getObject()->getShape(0)->replaceMaterial(old, skin);
        // The preset finds surfaces by object name, so the new material takes the name of the one
        // it replaces; otherwise no case "skin" would be written.
        skin->setObjectName(QStringLiteral("skin"));
        skin->setLabel(QStringLiteral("skin label"));
        chest = figure->findBone(QStringLiteral("chest"));
        // The three values differ from those put back after the save: 20 against 0, 0.5 against 0
        // and 0.25 against 1. A test that reads the first ones after a run can have got them only
        // from the preset.
        chest->getXRotControl()->setValue(20.0f);
        smile()->getValueChannel()->setValue(0.5f);
        pants()->getDiffuseStrengthControl()->setValue(0.25f);
        kyScene->setPrimarySelection(chest);
        path = presetPath(QStringLiteral("fig.ks"));
        ASSERT_EQ(save("KyCharacterFilter", path), 0u);
        chest->getXRotControl()->setValue(0.0f);
        smile()->getValueChannel()->setValue(0.0f);
        pants()->getDiffuseStrengthControl()->setValue(1.0f);
        KyMessageService::clearRequests();
    }

    KyMorph* smile() const { return qobject_cast<KyMorph*>(chest->getObject()->getModifier(0)); }
    // The cast gives null if the hip's surface is of another class, so this helper suits tests
    // that leave the pants a default material.
    KyDefaultMaterial* pants() const
    {
        return qobject_cast<KyDefaultMaterial*>(surface(figure->findBone(QStringLiteral("hip"))));
    }
    // The figure's skin becomes a default material of the same name and label.
    KyDefaultMaterial* plainSkin()
    {
        auto* skin = new KyDefaultMaterial;
        skin->setObjectName(QStringLiteral("skin"));
        skin->setLabel(QStringLiteral("skin label"));
        // A strength of 0.5 marks this material, so that a test can tell whether a preset wrote to
        // it. Callers keep the pointer to check whether the same object is still on the figure.
        skin->getDiffuseStrengthControl()->setValue(0.5f);
        figure->getObject()->getShape(0)->replaceMaterial(surface(figure), skin);
        return skin;
    }

    // Both pointers are null and the path is empty until saveFigure has run, so smile(), pants()
    // and plainSkin() must not be called before it.
    KySkeleton* figure = nullptr;
    KyBone* chest = nullptr;
    QString path;
};

} // namespace

TEST_F(KyCharacterPresetRunTest, ThePoseAndADifferentClassComeBackInOneUndoStep)
{
    auto* gold = new KyShaderMaterial(definitionFile());
    auto* gloss = qobject_cast<KyFloatProperty*>(gold->findProperty(QStringLiteral("Glossiness")));
    ASSERT_NE(gloss, nullptr);
    gloss->setValue(0.8f);
    saveFigure(gold);
    KyDefaultMaterial* skin = plainSkin();
    // Building and changing the figure may leave undo steps of its own. Clearing them here leaves
    // the run as the step that the undo below takes back.
    kyUndoStack->clearAll();

    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(figure);
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(chest->getXRotControl()->getValue(), 20.0f);
    EXPECT_FLOAT_EQ(smile()->getValueChannel()->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(pants()->getDiffuseStrengthControl()->getValue(), 0.25f);
    // The figure carried a KyDefaultMaterial when the run began, so finding a KyShaderMaterial
    // shows that the preset changed the class and did not just fill in values.
    auto* made = qobject_cast<KyShaderMaterial*>(surface(figure));
    ASSERT_NE(made, nullptr) << "the stored class, made anew";
    EXPECT_EQ(made->objectName(), QStringLiteral("skin"));
    EXPECT_EQ(made->getLabel(), QStringLiteral("skin label"));
    EXPECT_EQ(made->getDefinitionFile(), definitionFile());
    EXPECT_FLOAT_EQ(qobject_cast<KyFloatProperty*>(made->findProperty(QStringLiteral("Glossiness")))->getValue(), 0.8f);
    EXPECT_TRUE(KyMessageService::requests().isEmpty()) << "no missing class to report";

    EXPECT_EQ(kyUndoStack->getUndoCaption(), QStringLiteral("\"fig.ks\""));
    ASSERT_TRUE(kyUndoStack->undo());
    // Comparing pointers asks for the very material that was replaced, not an equal copy, so it
    // has to stay alive while the undo step holds it.
    EXPECT_EQ(surface(figure), skin) << "one step takes the new material away";
    EXPECT_FLOAT_EQ(chest->getXRotControl()->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(pants()->getDiffuseStrengthControl()->getValue(), 1.0f);
}

TEST_F(KyCharacterPresetRunTest, AMissingDefinitionIsPrintedAndReplacesNothing)
{
    // The definition file need not exist for the save to succeed; its name is stored, and the loss
    // is noticed when the preset runs.
    saveFigure(new KyShaderMaterial(QStringLiteral("gone.ks")));
    KyDefaultMaterial* skin = plainSkin();
    ASSERT_TRUE(runPreset(path));
    EXPECT_EQ(surface(figure), skin);
    // The preset has values for the skin, but with no material made for it they must not land on
    // the old one, whose 0.5 therefore stays.
    EXPECT_FLOAT_EQ(skin->getDiffuseStrengthControl()->getValue(), 0.5f) << "its values stay too";
    EXPECT_TRUE(log().contains(QStringLiteral("\"gone.ks\" not found.")));
    EXPECT_FLOAT_EQ(pants()->getDiffuseStrengthControl()->getValue(), 0.25f) << "the other surfaces still come back";
}

TEST_F(KyCharacterPresetRunTest, AClassThatCannotBeMadeIsNamedInATypeErrorBox)
{
    saveFigure(new KyTestMaterial);
    KyDefaultMaterial* skin = plainSkin();
    ASSERT_TRUE(runPreset(path));
    EXPECT_EQ(surface(figure), skin);
    // Unlike the missing definition, which is printed to the log, a class that cannot be made is
    // collected and shown in a message box. The rest of the preset still runs, as the chest's 20
    // degrees show.
    EXPECT_TRUE(wasAsked(QStringLiteral("The following types are not available:KyTestMaterial"), QStringLiteral("Type Error")));
    EXPECT_FLOAT_EQ(chest->getXRotControl()->getValue(), 20.0f);
}

TEST_F(KyCharacterPresetRunTest, AnUnknownClassIsPrinted)
{
    saveFigure(new KyShaderMaterial(definitionFile()));
    plainSkin();
    // A preset whose stored class is none of those its switch knows.
    QString code = text(path);
    // Exactly one surface has this class, so the replacement touches the skin alone. The search
    // text is the assignment, so the switch keeps its case for KyShaderMaterial and meets a name
    // it has no case for.
    ASSERT_EQ(code.count(QStringLiteral("m_sMaterialType = \"KyShaderMaterial\";")), 1);
    code.replace(QStringLiteral("m_sMaterialType = \"KyShaderMaterial\";"), QStringLiteral("m_sMaterialType = \"KyNoSuchMaterial\";"));
    ASSERT_TRUE(KyTestHome::writeFile(path, code.toUtf8()));
    ASSERT_TRUE(runPreset(path));
    EXPECT_TRUE(log().contains(QStringLiteral("\"KyNoSuchMaterial\" is an unknown type.")));
    EXPECT_TRUE(qobject_cast<KyDefaultMaterial*>(surface(figure)));
}

TEST_F(KyCharacterPresetRunTest, AnotherDefinitionIsMadeAnewAndFilledFromTheOldMaterial)
{
    // The second definition is written where scripts are looked up, so that its bare file name
    // resolves. It adds Roughness and no Glossiness, which gives the two materials the same class
    // but different properties.
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QStringLiteral("/testmatte.ks"),
                                      "Material.addProperty(new KyFloatProperty('Roughness', true, true, 0.5));\n"));
    auto* gold = new KyShaderMaterial(definitionFile());
    qobject_cast<KyFloatProperty*>(gold->findProperty(QStringLiteral("Glossiness")))->setValue(0.8f);
    saveFigure(gold);
    // The figure now has the class the preset stores, so the differing definition file is the one
    // reason to make a new material.
    auto* matte = new KyShaderMaterial(QStringLiteral("testmatte.ks"));
    matte->getDiffuseProperty()->setColorValue(QColor(1, 2, 3));
    figure->getObject()->getShape(0)->replaceMaterial(surface(figure), matte);
    matte->setObjectName(QStringLiteral("skin"));
    matte->setLabel(QStringLiteral("matte label"));
    // Only the gloss of the skin is written, so its colour can come only from the old material.
    std::string code = text(path).toStdString();
    QString edited = text(path);
    // The search starts at the skin's case because other surfaces have a diffuse colour line too;
    // the first one after that point belongs to the skin. Inserting the slashes in front turns the
    // rest of that line into a comment.
    const qsizetype diffuse = edited.indexOf(QStringLiteral("setColorProperty( \"Diffuse Color\""),
                                             edited.indexOf(QStringLiteral("case \"skin\":")));
    ASSERT_GT(diffuse, 0) << code;
    edited.insert(diffuse, QStringLiteral("// "));
    ASSERT_TRUE(KyTestHome::writeFile(path, edited.toUtf8()));

    ASSERT_TRUE(runPreset(path));
    auto* made = qobject_cast<KyShaderMaterial*>(surface(figure));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, gold);
    EXPECT_NE(made, matte);
    EXPECT_EQ(made->getDefinitionFile(), definitionFile());
    // The label is that of the replaced material and not the stored "skin label", so an existing
    // surface keeps its own label even when its material is made anew.
    EXPECT_EQ(made->getLabel(), QStringLiteral("matte label"));
    EXPECT_EQ(made->getDiffuseColor(), QColor(1, 2, 3)) << "copied from the material it replaced";
    // The old material had no Glossiness, so the 0.8 must come from the preset. The colour above
    // took the other path, which shows that copying from the old material and applying the stored
    // values both happen.
    EXPECT_FLOAT_EQ(qobject_cast<KyFloatProperty*>(made->findProperty(QStringLiteral("Glossiness")))->getValue(), 0.8f);
}
