// The plug-in's factories as scripts reach them: the filters and actions are made without
// arguments only, and the shader material and light are built from the arguments a script gives.
#include "kypresettest.h"
#include "kyshaderlight.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "general/kyscript.h"

#include "kytesthome.h"

#include <QtQml/QJSValue>

#include <memory>

namespace {

// Adds nothing to KyPresetTest; it gives these tests a suite name of their own, and each test runs
// on a fresh instance of it.
class KySaveFiltersFactoriesTest : public KyPresetTest
{
};

} // namespace

// For each class the same factory is asked three ways: createInstance() with one argument must
// give null, createInstance() without arguments must give an object, and a script's "new" with one
// argument must throw.
TEST_F(KySaveFiltersFactoriesTest, FiltersActionsAndTheShaderDescriptionTakeNoArguments)
{
    const char* const ids[] = {
        "53CDE854-8A66-4258-B696-FFCE30AEDEFB", "37B0245D-3DDC-40a3-AE88-41D728DD6115", "AF74D245-E564-4f21-8F7B-0996CF970E0D",
        "6F600C31-7D2A-4558-95F1-931496DDAA3B", "519E9D16-CF5E-40e2-83F0-994E8A03AF94", "AFDC4245-7048-4b41-8D35-F6879D11D5D6",
        "FF162AC3-845C-4c4e-A9C5-4747C347A551", "DF9E4769-C8CC-411b-84F7-B7CDEE318455", "45477C74-8453-4c79-94EE-F5C6F549BB40",
        "E63B8EE8-05F6-4859-B7BE-696C350E6645", "04EC4536-E6FF-46d7-BCA0-52FF912C2D2A", "E958530C-725C-4ef2-B4AC-30903F4AF8F7",
    };
    QList<KyGUID> guids;
    for (const char* id : ids)
        guids << KyGUID::fromString(QString::fromLatin1(id));
    // The shader description has a numeric legacy id; turned into a KyGUID it goes through the
    // same lookup as the twelve above, as entry 12 counted from zero.
    guids << KyGUID::fromLegacyClassID(1967);
    for (const KyGUID& guid : guids) {
        const KyClassFactory* factory = KyApp::findClassFactory(guid);
        // Stops here because the factory is used below. There is no class name to print yet, so
        // the message gives the position in the list.
        ASSERT_NE(factory, nullptr) << guids.indexOf(guid);
        EXPECT_EQ(factory->createInstance(QJSValueList{QJSValue(QStringLiteral("x"))}), nullptr) << factory->className();
        // An object made directly from C++ belongs to the caller, so the pointer deletes it at the
        // end of each round.
        std::unique_ptr<QObject> plain(factory->createInstance());
        EXPECT_NE(plain, nullptr) << factory->className();
        // A script's result is its last expression: 'made' if the constructor returns, or the name
        // of the error it throws. Catching inside the script keeps the result a plain string that
        // can be compared.
        const QJSValue made = KyScript::evaluate(QStringLiteral("try{ new %1( 1 ); 'made'; } catch( e ){ e.name; }")
                                                     .arg(QString::fromLatin1(factory->className())));
        EXPECT_EQ(made.toString(), QStringLiteral("TypeError")) << factory->className();
    }
}

TEST_F(KySaveFiltersFactoriesTest, ShaderMaterialsAndLightsAreBuiltFromTheirArguments)
{
    // Just the first row, a single string, names a definition. With a second argument, or with a
    // number or an object in place of the string, a material is still made but its definition file
    // is empty.
    const struct { const char* code; const char* definition; } materials[] = {
        {"new KyShaderMaterial( \"%1\" )", "testgloss.ks"},
        {"new KyShaderMaterial( \"%1\", 2 )", ""},
        {"new KyShaderMaterial( 2 )", ""},
        {"new KyShaderMaterial( {} )", ""},
    };
    for (const auto& c : materials) {
        // Rows without "%1" pass through replace() unchanged, where arg() would warn about a
        // missing placeholder.
        const QString code = QString::fromLatin1(c.code).replace(QStringLiteral("%1"), definitionFile());
        // The script engine owns what a script makes.
        auto* material = qobject_cast<KyShaderMaterial*>(KyScript::evaluate(code).toQObject());
        ASSERT_NE(material, nullptr) << c.code;
        EXPECT_EQ(material->getDefinitionFile(), QString::fromLatin1(c.definition)) << c.code;
    }
    // The rows below name the script without a folder, so it has to be in the scripts folder
    // before the first light is made.
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QStringLiteral("/lamp.ks"),
                                      QByteArrayLiteral("Light.setLightName('Lamp');\n")));
    // One or two arguments are used, and the type is 0 when left out. A third argument discards
    // them all: the last row passes type 2 but expects 0 and no definition.
    const struct { const char* code; int type; const char* definition; } lights[] = {
        {"new KyShaderLight( \"lamp.ks\" )", 0, "lamp.ks"},
        {"new KyShaderLight( \"lamp.ks\", 2 )", 2, "lamp.ks"},
        {"new KyShaderLight( \"lamp.ks\", 2, 3 )", 0, ""},
    };
    for (const auto& c : lights) {
        auto* light = qobject_cast<KyShaderLight*>(KyScript::evaluate(QString::fromLatin1(c.code)).toQObject());
        ASSERT_NE(light, nullptr) << c.code;
        EXPECT_EQ(int(light->getLightType()), c.type) << c.code;
        EXPECT_EQ(light->getDefinitionFile(), QString::fromLatin1(c.definition)) << c.code;
    }
}
