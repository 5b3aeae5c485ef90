// The shader material apart from its shaders: its defaults, maps, definition and copies.
#include "kyrslshader.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "base/kytsharedpointer.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "render/kytexture.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

// Exercises a shader material through its C++ setters and through script calls evaluated on it,
// with nothing drawn. Before each test the fixture starts an application core and writes a small
// definition script into the scripts folder. A test then changes a material and reads its values
// back. Where a call should be refused, a message catcher made beforehand collects the warnings,
// and the test also checks that the state stayed as it was. The definition script adds a plus sign
// to the material's name on each run, so the name tells how often it ran.
class KyShaderMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core has to be up before kyApp is asked for the scripts path. A fatal failure in
        // SetUp() makes gtest skip the test body.
        ASSERT_TRUE(core.init());
        QDir().mkpath(kyApp->getScriptsPath());
        // A definition that makes a float of its own and counts its runs in the material's name.
        ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QStringLiteral("/gloss.ks"),
                                          "Material.setMaterialName(Material.getMaterialName() + '+');\n"
                                          "Material.addProperty(new KyFloatProperty('Glossiness', true, true, 0.25));\n"));
    }

    // gtest builds a new fixture for each test, so no test shares its core object with another.
    KyAppTestCore core;
};

} // namespace

TEST_F(KyShaderMaterialTest, ANewOneIsAnOpaqueCustomMaterialWithoutShaders)
{
    auto* material = new KyShaderMaterial;
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("getMaterialName()"), material).toString(), QStringLiteral("Custom"));
    EXPECT_EQ(material->getDiffuseColor(), QColor(210, 210, 210));
    EXPECT_EQ(material->getBaseOpacity(), 1.0);
    EXPECT_EQ(material->getNumShaders(), 0);
    EXPECT_TRUE(KyScript::evaluate(QStringLiteral("isOpaque()"), material).toBool());
    // Set from script and read from C++, so both routes must reach the same opacity.
    KyScript::evaluate(QStringLiteral("setBaseOpacity(0.5)"), material);
    EXPECT_FALSE(material->isOpaque());
    material->setBaseOpacity(0.995f);
    EXPECT_FALSE(material->isOpaque()) << "opaque only from 1.0";
    material->setBaseOpacity(1.0f);
    EXPECT_TRUE(material->isOpaque());

    KyMessageCatcher messages;
    KyScript::evaluate(QStringLiteral("setMaterialName('')"), material);
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("Empty name passed to KyShaderMaterial::setMaterialName()")});
    EXPECT_EQ(material->getMaterialName(), QStringLiteral("Custom"));
}

TEST_F(KyShaderMaterialTest, MapsAreSetOnlyOnMappablePropertiesAndListedByKind)
{
    auto* material = new KyShaderMaterial;
    const KyTSharedPointer<KyTexture> wood(new KyTexture(QStringLiteral("/maps/wood.png")));
    // The map is ignored while the property is not mappable: the getter stays null and the count
    // 0. The same call takes effect below, after setIsMappable(true).
    material->setColorMap(wood.getPointer());
    EXPECT_EQ(material->getColorMap(), nullptr) << "Diffuse Color is not mappable";
    EXPECT_EQ(material->getNumUVMaps(), 0);

    material->getDiffuseProperty()->setIsMappable(true);
    material->getOpacityProperty()->setIsMappable(true);
    material->setColorMap(wood.getPointer());
    material->setOpacityMap(wood.getPointer());
    EXPECT_EQ(material->getColorMap(), wood.getPointer());
    EXPECT_FALSE(material->isOpaque()) << "an opacity map makes it transparent";
    EXPECT_EQ(material->getNumUVMaps(), 1) << "no context, so no multi-texturing";

    QList<KyTSharedPointer<KyTexture>> maps;
    material->getAllMaps(maps);
    EXPECT_EQ(maps.size(), 2) << "one map used twice is listed twice";
    QList<KyTSharedPointer<KyTexture>> images;
    material->getAllImages(images);
    // Fatal on purpose, because first() must not be called on an empty list.
    ASSERT_EQ(images.size(), 1) << "and once among the images";
    EXPECT_EQ(images.first().getPointer(), wood.getPointer());
}

TEST_F(KyShaderMaterialTest, ShadersAreAddedOnce)
{
    auto* material = new KyShaderMaterial;
    auto* shader = new KyRSLShader;
    EXPECT_TRUE(material->addShader(shader));
    EXPECT_FALSE(material->addShader(shader));
    EXPECT_EQ(shader->getOwner(), material);
    // Made after the two adds above, so the exact list below holds only what the null call logs.
    KyMessageCatcher messages;
    EXPECT_FALSE(material->addShader(nullptr));
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("NULL pointer passed to KyShaderMaterial::addShader()!")});
}

TEST_F(KyShaderMaterialTest, DefinitionsRunOnceAndFromTheScriptsFolderOnly)
{
    auto* material = new KyShaderMaterial;
    KyMessageCatcher messages;
    // This refused name still uses up the material's one definition: gloss.ks on the next line is
    // turned down as a redefinition, though a fresh material accepts it in the copy test.
    material->setDefinitionFile(QStringLiteral("../outside.ks"));
    material->setDefinitionFile(QStringLiteral("gloss.ks"));
    EXPECT_EQ(messages.warnings(),
              QStringList({QStringLiteral("Invalid render time file name passed to KyShaderMaterial::setDefinitionFile()."),
                           QStringLiteral("Material already has definition in KyShaderMaterial::setDefinitionFile(), "
                                          "materials can not be redefined!")}));
    // Had gloss.ks run, the name would now be "Custom+".
    EXPECT_EQ(material->getMaterialName(), QStringLiteral("Custom"));
    // Evaluated without an object, so this looks for a global Material, the name that definition
    // scripts use.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("typeof Material")).toString(), QStringLiteral("undefined"));
}

TEST_F(KyShaderMaterialTest, ACopyRunsTheSourcesDefinitionThenTakesItsValues)
{
    auto* source = new KyShaderMaterial(QStringLiteral("gloss.ks"));
    ASSERT_EQ(source->getMaterialName(), QStringLiteral("Custom+"));
    // The cast gives null both for a missing property and for one of another class, so the
    // assertion below covers both.
    auto* gloss = qobject_cast<KyFloatProperty*>(source->findProperty(QStringLiteral("Glossiness")));
    ASSERT_NE(gloss, nullptr);
    // Differs from the script's own 0.25, so a 0.75 in the copy can only have come from the source
    // and not from running the definition.
    gloss->setValue(0.75f);
    source->setDiffuseColor(QColor(10, 20, 30));

    auto* copy = new KyShaderMaterial;
    copy->copyFrom(source);
    EXPECT_EQ(copy->getDefinitionFile(), QStringLiteral("gloss.ks"));
    EXPECT_EQ(copy->getMaterialName(), QStringLiteral("Custom+")) << "the definition ran on the copy";
    auto* copied = qobject_cast<KyFloatProperty*>(copy->findProperty(QStringLiteral("Glossiness")));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getValue(), 0.75);
    EXPECT_EQ(copy->getDiffuseColor(), QColor(10, 20, 30));

    // Already defined: the script part is refused, the values still come.
    source->setDiffuseColor(QColor(40, 50, 60));
    KyMessageCatcher messages;
    copy->copyFrom(source);
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("Material already has definition in "
                                                              "KyShaderMaterial::setDefinitionFile(), materials can not "
                                                              "be redefined!")});
    // A second run would have made it "Custom++".
    EXPECT_EQ(copy->getMaterialName(), QStringLiteral("Custom+"));
    EXPECT_EQ(copy->getDiffuseColor(), QColor(40, 50, 60));
}

TEST_F(KyShaderMaterialTest, AFailedDefinitionKeepsWhatItMadeAndItsPropertiesAnnounceChanges)
{
    // The property is added before the throw, so it already exists when the script stops.
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QStringLiteral("/broken.ks"),
                                      "Material.addProperty(new KyFloatProperty('Kd', true, true, 0.5));\n"
                                      "throw new Error('half way');\n"));
    // Must exist before the material, since the constructor itself runs the definition and logs
    // the warning.
    KyMessageCatcher messages;
    auto* material = new KyShaderMaterial(QStringLiteral("broken.ks"));
    EXPECT_TRUE(messages.hasWarning(QStringLiteral("Error executing definition file in KyShaderMaterial::setDefinitionFile().")));
    auto* kd = qobject_cast<KyFloatProperty*>(material->findProperty(QStringLiteral("Kd")));
    ASSERT_NE(kd, nullptr);
    int changes = 0;
    QObject::connect(material, &KyMaterial::settingsChanged, [&] { ++changes; });
    kd->setValue(0.75f);
    EXPECT_GE(changes, 1);
    // One change may announce itself more than once, so the test compares with the count so far
    // instead of expecting exact numbers.
    const int before = changes;
    material->setDiffuseColor(QColor(1, 2, 3));
    EXPECT_GT(changes, before) << "the material's own properties announce their changes too";
}
