// The shader description: its slots called from scripts, its definition and render-time scripts,
// its bindings and what it hands the renderer in a pass.
#include "kygeneralparam.h"
#include "kyrslshader.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "general/kyscript.h"
#include "base/kytsharedpointer.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kyrenderer.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "render/kyrendersettings.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestrenderer.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test an application and one shader material to own its shaders. The tests call the
// shader's slots either directly or through run(), which evaluates script code with the slots as
// bare names, and read the results from a recording renderer and from caught warnings.
class KyRSLShaderTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test works with a
    // half-started application.
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // A script file in the scripts folder.
    static void writeScript(const QString& name, const QString& code)
    {
        const QString path = kyApp->getScriptsPath() + QLatin1Char('/') + name;
        // The name may hold a subfolder, which has to exist before the file can be written.
        QDir().mkpath(QFileInfo(path).path());
        // In a helper this assertion leaves only the helper. The test is marked as failed but goes
        // on.
        ASSERT_TRUE(KyTestHome::writeFile(path, code.toUtf8()));
    }

    // Runs code with the shader's slots as bare names.
    static QJSValue run(KyRSLShader& shader, const QString& code) { return KyScript::evaluate(code, &shader); }

    // A shader owned by a shader material of the test.
    KyRSLShader* ownedShader()
    {
        auto* shader = new KyRSLShader;
        // Adding the shader to the material is what gives it an owner. EXPECT is used because the
        // fatal ASSERT macros cannot stand in a function that returns a value.
        EXPECT_TRUE(material->addShader(shader));
        return shader;
    }

    // Members are built in the order of their declaration, so core exists before the material is
    // created.
    KyAppTestCore core;
    KyShaderMaterial* material = new KyShaderMaterial;
};

// Keeps the first three floats of every attribute call.
class KyAttribRenderer : public KyTestRenderer
{
public:
    // One entry for each attribute call with at least one value, in the order of the calls.
    std::vector<std::vector<float>> colours;
    void KiAttributeV(char* name, int n, char** tokens, char** values) override
    {
        // A call without attributes has no first value to read.
        if (n > 0) {
            // Looks at the first attribute only and reads three floats from it, so this renderer
            // suits only scripts whose attributes are colours.
            const float* v = reinterpret_cast<const float*>(values[0]);
            colours.push_back({v[0], v[1], v[2]});
        }
        // Passes the call on, so that it is also recorded as in any other test.
        KyTestRenderer::KiAttributeV(name, n, tokens, values);
    }
};

} // namespace

// Calls the slot from script code, where any number can arrive, and expects values on either side
// of the enum to be refused with a warning.
TEST_F(KyRSLShaderTest, ShaderTypesOutsideTheEnumAreRefused)
{
    // No owner is needed here: the type can be set and read without one.
    KyRSLShader shader;
    EXPECT_EQ(shader.objectName(), QStringLiteral("rslshader"));
    for (const char* bad : {"setShaderType(9)", "setShaderType(-1)"}) {
        // A new catcher for each value, so that each has to give exactly one warning of its own.
        KyMessageCatcher messages;
        EXPECT_FALSE(run(shader, QString::fromLatin1(bad)).toBool()) << bad;
        EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("Invalid shader type passed to KyRSLShader::setShaderType()")});
    }
    EXPECT_TRUE(run(shader, QStringLiteral("setShaderType(7)")).toBool());
    // The accepted type has to read back unchanged through the script slot as well.
    EXPECT_EQ(run(shader, QStringLiteral("getShaderType()")).toInt(), 7);
    EXPECT_TRUE(run(shader, QStringLiteral("setShaderType(0)")).toBool());
    EXPECT_EQ(shader.getShaderType(), KyRSLShader::None);
}

// The result of setShaderFile() tells whether the compiled shader was found, not whether the name
// was taken. Only an empty name is turned down altogether.
TEST_F(KyRSLShaderTest, ShaderFileIsKeptAndNamesTheObjectWhetherOrNotItIsCompiled)
{
    KyTestRenderer renderer;
    // The renderer is made active before the first name is set, and the compiled file is looked
    // for while it is.
    kyApp->getRenderMgr()->setActiveRenderer(&renderer);
    KyRSLShader shader;
    // No compiled file exists yet, so the call returns false, but the two checks after it show
    // that the name is kept and also becomes the object name.
    EXPECT_FALSE(run(shader, QStringLiteral("setShaderFile('plastic')")).toBool());
    EXPECT_EQ(run(shader, QStringLiteral("getShaderFile()")).toString(), QStringLiteral("plastic"));
    EXPECT_EQ(shader.objectName(), QStringLiteral("plastic"));

    // With plastic.sdl in the shaders folder the very same call now returns true.
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getShadersPath() + QStringLiteral("/plastic.sdl"), "compiled"));
    EXPECT_TRUE(run(shader, QStringLiteral("setShaderFile('plastic')")).toBool());
    EXPECT_EQ(shader.objectName(), QStringLiteral("plastic"));

    KyMessageCatcher messages;
    EXPECT_FALSE(run(shader, QStringLiteral("setShaderFile('')")).toBool());
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("Empty shader file name passed to KyRSLShader::setShaderFile()")});
    // The refused empty name leaves the earlier one in place.
    EXPECT_EQ(shader.getShaderFile(), QStringLiteral("plastic"));
}

// Tries three names that have to fail before one that has to work, and checks each time that a
// refused name is not stored.
TEST_F(KyRSLShaderTest, RenderTimeFilesAreFoundOnlyInsideTheScriptsFolder)
{
    KyRSLShader shader;
    writeScript(QStringLiteral("feed.ks"), QStringLiteral("Shader.setFloatToken('Kd', 1);"));
    // A file beside the scripts folder, reached by climbing out of it.
    ASSERT_TRUE(KyTestHome::writeFile(QFileInfo(kyApp->getScriptsPath()).path() + QStringLiteral("/outside.ks"), "x"));
    // A file that does not exist, one that exists but is reached by climbing out of the folder,
    // and an absolute path. All three get the same warning, naming the text that was passed in.
    const char* const missing[] = {"x", "../outside.ks", "/etc/hostname"};
    for (const char* name : missing) {
        KyMessageCatcher messages;
        EXPECT_FALSE(shader.setRenderTimeFile(QString::fromLatin1(name))) << name;
        EXPECT_EQ(messages.warnings(),
                  QStringList{QStringLiteral("Could not fild file for Render-Time Script: %1").arg(QString::fromLatin1(name))});
        EXPECT_TRUE(shader.getRenderTimeFile().isEmpty());
    }
    // The plain name of a file inside the folder is accepted and kept as it was given, without the
    // folder.
    EXPECT_TRUE(run(shader, QStringLiteral("setRenderTimeFile('feed.ks')")).toBool());
    EXPECT_EQ(shader.getRenderTimeFile(), QStringLiteral("feed.ks"));
}

// Pins the order of the refusals: an empty name comes first, then a missing owner, then a
// definition that is already there.
TEST_F(KyRSLShaderTest, DefinitionIsRefusedInItsOrderAndFixedOnce)
{
    // Built on its own and never added to a material, so it has no owner.
    KyRSLShader orphan;
    {
        KyMessageCatcher messages;
        // This shader lacks both a name and an owner here, yet only the warning about the name
        // appears, so the name is checked first.
        EXPECT_FALSE(run(orphan, QStringLiteral("setDefinitionFile('')")).toBool());
        EXPECT_FALSE(run(orphan, QStringLiteral("setDefinitionFile('def.ks')")).toBool());
        EXPECT_EQ(messages.warnings(),
                  QStringList({QStringLiteral("Empty definition file name passed to KyRSLShader::setDefinitionFile(), shader "
                                              "object can not be defined!"),
                               QStringLiteral("Shader object has no owner. An owner must be specified prior to calling "
                                              "KyRSLShader::setDefinitionFile()!")}));
        EXPECT_TRUE(orphan.getDefinitionFile().isEmpty());
    }
    KyRSLShader* shader = ownedShader();
    KyMessageCatcher messages;
    // The file does not exist, so the call fails, but it still uses up the one definition the
    // shader can have.
    EXPECT_FALSE(run(*shader, QStringLiteral("setDefinitionFile('missing.ks')")).toBool());
    writeScript(QStringLiteral("missing.ks"), QStringLiteral("Shader.setShaderType(1);"));
    // The file exists by now. The call is refused all the same, because the name of the failed
    // attempt was kept.
    EXPECT_FALSE(run(*shader, QStringLiteral("setDefinitionFile('missing.ks')")).toBool());
    EXPECT_EQ(messages.warnings(),
              QStringList({QStringLiteral("Could not fild file for Shader Definition: missing.ks"),
                           QStringLiteral("Shader object already has definition in KyRSLShader::setDefinitionFile(), shader "
                                          "object can not be redefined!")}));
    EXPECT_EQ(shader->getDefinitionFile(), QStringLiteral("missing.ks"));
    // The file written above would have set type 1, so a type of None shows that the script was
    // not run.
    EXPECT_EQ(shader->getShaderType(), KyRSLShader::None) << "the second definition ran nothing";
}

// Runs a definition that sets the type, the file and one property, then checks that the name
// Shader is gone again for scripts evaluated later.
TEST_F(KyRSLShaderTest, DefinitionScriptReachesItsShaderUnderTheNameShaderOnlyForItsRun)
{
    // The script reaches the shader through the name Shader, unlike run(), where the slots are
    // bare names.
    writeScript(QStringLiteral("def.ks"),
                QStringLiteral("Shader.setShaderType(1);\n"
                               "Shader.setShaderFile('kyplastic');\n"
                               "Shader.addShaderProperty(new KyFloatProperty('Kd', true, true, 0.5), 'Kd');\n"));
    KyRSLShader* shader = ownedShader();
    EXPECT_TRUE(shader->setDefinitionFile(QStringLiteral("def.ks")));
    EXPECT_EQ(shader->getShaderType(), KyRSLShader::Surface);
    EXPECT_EQ(shader->getShaderFile(), QStringLiteral("kyplastic"));
    ASSERT_NE(material->findProperty(QStringLiteral("Kd")), nullptr) << "the binding added the property to the owner";
    // The token leads to the very object the owner holds, not to a copy, so a change made on the
    // material reaches the shader.
    EXPECT_EQ(shader->findPropertyByToken(QStringLiteral("Kd")), material->findProperty(QStringLiteral("Kd")));
    // Using typeof avoids the error that reading an undeclared name would throw.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("typeof Shader")).toString(), QStringLiteral("undefined"));
}

// The owner already has a "Diffuse Color". A new property of that name and the same class is bound
// to the existing one, and one of another class is refused.
TEST_F(KyRSLShaderTest, BindingOnANameTheOwnerUsesSharesOrRefusesByClass)
{
    KyRSLShader* shader = ownedShader();
    QList<KyProperty*> added;
    int listChanges = 0;
    // The handlers write to local variables of this test, so the shader must not send these
    // signals after it has ended.
    QObject::connect(shader, &KyRSLShader::propertyAdded, [&](KyProperty* p) { added << p; });
    QObject::connect(shader, &KyRSLShader::propertyListChanged, [&] { ++listChanges; });
    KyProperty* diffuse = material->getDiffuseProperty();

    EXPECT_TRUE(KyScript::evaluate(QStringLiteral("addShaderProperty(new KyColorProperty('Diffuse Color', true, true), 'Cs')"), shader)
                    .toBool());
    // The signal carries the owner's existing property, not the one the script has just created.
    EXPECT_EQ(added, QList<KyProperty*>{diffuse});
    EXPECT_EQ(listChanges, 1);
    EXPECT_EQ(shader->findPropertyByToken(QStringLiteral("Cs")), diffuse);

    KyMessageCatcher messages;
    // The same name, but a float where the owner has a colour: sharing is not possible, so no
    // binding is made and the warning names the existing class.
    EXPECT_FALSE(KyScript::evaluate(QStringLiteral("addShaderProperty(new KyFloatProperty('Diffuse Color', true, true, 1), 'Kd')"), shader)
                     .toBool());
    EXPECT_EQ(messages.warnings(),
              QStringList{QStringLiteral("A property named \"Diffuse Color\" already exists as a KyColorProperty, for the element "
                                         "\"%1\"; KyRSLShader::addShaderProperty()")
                              .arg(material->objectName())});
    // Still only the binding of "Cs".
    EXPECT_EQ(shader->getNumProperties(), 1);

    // The map bindings announce nothing.
    EXPECT_TRUE(run(*shader, QStringLiteral("addMappableProperty(new KyFloatProperty('Bump', true, true, 1), 'b', 'bmap')")).toBool());
    EXPECT_TRUE(run(*shader, QStringLiteral("addMapProperty(new KyFloatProperty('Mask', true, true, 1), 'mask')")).toBool());
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(listChanges, 1);
    // The first binding and the two map bindings. The counters above stayed at 1, so listeners do
    // not hear of the last two.
    EXPECT_EQ(shader->getNumProperties(), 3);
}

// Sets up three bindings that overlap on purpose, with one token used twice and one property bound
// twice, to show which binding each lookup prefers.
TEST_F(KyRSLShaderTest, LookupsByTokenAndByProperty)
{
    KyRSLShader* shader = ownedShader();
    auto* first = new KyFloatProperty(QStringLiteral("First"), true, true, 1.0f);
    auto* second = new KyFloatProperty(QStringLiteral("Second"), true, true, 2.0f);
    ASSERT_TRUE(shader->addShaderProperty(first, QStringLiteral("Kd")));
    // "Kd" becomes the map token of the second property, although it is already the plain token of
    // the first.
    ASSERT_TRUE(shader->addMappableProperty(second, QStringLiteral("Ks"), QStringLiteral("Kd")));
    // The first property gets a second binding, this time as a map.
    ASSERT_TRUE(shader->addMapProperty(first, QStringLiteral("firstMap")));
    // The two lookups go opposite ways: by token the newest binding counts, by property the
    // oldest.
    EXPECT_EQ(shader->findPropertyByToken(QStringLiteral("Kd")), second) << "the later binding of a token wins";
    EXPECT_EQ(shader->findTokenByProperty(first), QStringLiteral("Kd")) << "the earlier binding of a property wins";
    EXPECT_EQ(shader->findPropertyByToken(QStringLiteral("nothing")), nullptr);
    // Not mappable: no map token, although a map binding holds the property.
    EXPECT_TRUE(shader->findMapTokenByProperty(first).isNull());
    // Being mappable is not enough. The lookup stops at the first binding of the property, which
    // has no map token.
    first->setIsMappable(true);
    EXPECT_TRUE(shader->findMapTokenByProperty(first).isNull()) << "its first binding is a general one";
    second->setIsMappable(true);
    // Bound as mappable and now marked so, the second property gives its map token and not "Ks".
    EXPECT_EQ(shader->findMapTokenByProperty(second), QStringLiteral("Kd"));
    EXPECT_EQ(shader->findProperty(QStringLiteral("Second")), second);

    // Removes one binding, the earliest of that property. The map binding stays, so the count goes
    // from 3 to 2 and the token found is now "firstMap".
    EXPECT_TRUE(shader->removeProperty(QStringLiteral("First")));
    EXPECT_EQ(shader->findTokenByProperty(first), QStringLiteral("firstMap"));
    EXPECT_EQ(shader->getNumProperties(), 2);
    EXPECT_EQ(material->findProperty(QStringLiteral("First")), first) << "the property stays on the owner";
}

// Calls the same kinds of slots outside a render, where they have no effect, and from a
// render-time script, where they reach the renderer.
TEST_F(KyRSLShaderTest, AttributeAndTokenSlotsActOnlyDuringARender)
{
    // The two colour calls differ only in the last argument, which decides whether the channels
    // are scaled.
    writeScript(QStringLiteral("feed.ks"),
                QStringLiteral("Shader.setIntegerToken('samples', 16);\n"
                               "Shader.setColorAttrib('a', 'b', 255, 128, 0);\n"
                               "Shader.setColorAttrib('c', 'd', 255, 128, 0, true);\n"));
    KyAttribRenderer renderer;
    KyRSLShader* shader = ownedShader();
    shader->setShaderType(KyRSLShader::Surface);
    shader->setShaderFile(QStringLiteral("s"));
    ASSERT_TRUE(shader->addShaderProperty(new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f), QStringLiteral("Kd")));
    ASSERT_TRUE(shader->setRenderTimeFile(QStringLiteral("feed.ks")));

    // Outside a render the slots do nothing.
    run(*shader, QStringLiteral("setFloatToken('Kd', 3); setFloatAttrib('a', 'b', 1)"));

    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    // Runs the render-time script and then emits the shader with its bound properties and the
    // tokens the script has set.
    shader->setShader(settings);
    ASSERT_FALSE(renderer.calls.isEmpty());
    // The bound property comes first and the token of the script after it. A count of 2 also shows
    // that the earlier call outside the render added nothing.
    EXPECT_EQ(renderer.calls.last(), QStringLiteral("KiSurfaceV s 2 [float Kd float samples]"));
    ASSERT_EQ(renderer.lastValues.size(), 2u);
    // The integer token is handed over as a float, as its declaration "float samples" says, so 16
    // has to be read back as 16.0.
    EXPECT_EQ(*reinterpret_cast<const float*>(renderer.lastValues[1]), 16.0f);
    // Only the two calls of the script are here. The attribute set outside the render would have
    // been a third.
    ASSERT_EQ(renderer.colours.size(), 2u);
    // By default the channels are divided by 255: 255 becomes 1, 128 about 0.502, and 0 stays 0.
    EXPECT_EQ(renderer.colours[0], (std::vector<float>{1.0f, 128.0f / 255.0f, 0.0f}));
    // With true as the last argument the numbers pass through as they were given.
    EXPECT_EQ(renderer.colours[1], (std::vector<float>{255.0f, 128.0f, 0.0f}));
}

// Renders each combination of the two flags once in a normal and once in a shadow pass, and looks
// only at whether any call was made.
TEST_F(KyRSLShaderTest, MaterialShadersFollowTheShadowPass)
{
    KyTestRenderer renderer;
    KyRenderOptions options;
    struct Case
    {
        bool active;
        bool only;
        bool inMain;
        // With no flag set a shader appears in the main pass only, with the first flag in both
        // passes, and with the second in the shadow pass only, even though the first is off.
        bool inShadow;
    } const cases[] = {{false, false, true, false}, {true, false, true, true}, {false, true, false, true}};
    for (const Case& c : cases) {
        KyRSLShader* shader = ownedShader();
        shader->setShaderType(KyRSLShader::Surface);
        shader->setShaderFile(QStringLiteral("s"));
        shader->setActiveInShadowPass(c.active);
        shader->setOnlyInShadowPass(c.only);
        for (const bool shadow : {false, true}) {
            // The renderer serves all cases, so the calls of the previous pass have to go before
            // the list can be tested for being empty.
            renderer.calls.clear();
            KyRenderSettings settings(&renderer, &options);
            settings.setShadowPass(shadow);
            // Called on this shader alone, so those of the earlier cases, which still belong to
            // the material, do not emit.
            shader->setShader(settings);
            EXPECT_EQ(!renderer.calls.isEmpty(), shadow ? c.inShadow : c.inMain)
                << "active " << c.active << " only " << c.only << " shadow pass " << shadow;
        }
    }
}

// Whatever the script does, exactly one surface call has to follow, holding the bound property and
// the tokens set up to the point where the script stopped.
TEST_F(KyRSLShaderTest, RenderTimeScriptsRunRestrictedAndTheShaderIsEmittedWhateverTheyDo)
{
    // The code reports through its token names. In the first case the token is called "alone" only
    // if neither App nor Scene can be seen. In the other two "a" is set before the script fails or
    // is stopped, so it is kept, and a "b" set after the failure never appears.
    struct Case
    {
        const char* what;
        const char* code;
        QString expected;
        QStringList warnings;
    } const cases[] = {
        {"sees the shader and the time, and nothing of the application",
         "Shader.setFloatToken(typeof App == 'undefined' && typeof Scene == 'undefined' ? 'alone' : 'app', time);\n"
         "Shader.setStringToken('who', Shader.getShaderFile());",
         QStringLiteral("KiSurfaceV s 3 [float Kd float alone string who]"),
         {}},
        {"fails", "Shader.setFloatToken('a', 1);\nthrow new Error('no');\nShader.setFloatToken('b', 1);",
         QStringLiteral("KiSurfaceV s 2 [float Kd float a]"),
         {QStringLiteral("Error executing render time file in KyRSLShader::setShader().")}},
        {"runs over its time", "Shader.setFloatToken('a', 1);\nwhile (true) {}",
         QStringLiteral("KiSurfaceV s 2 [float Kd float a]"),
         {QStringLiteral("Error executing render time file in KyRSLShader::setShader().")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the same file, so the contents have to be read anew for each run
        // rather than kept from the case before.
        writeScript(QStringLiteral("feed.ks"), QString::fromLatin1(c.code));
        KyTestRenderer renderer;
        KyRSLShader* shader = ownedShader();
        shader->setShaderType(KyRSLShader::Surface);
        shader->setShaderFile(QStringLiteral("s"));
        ASSERT_TRUE(shader->addShaderProperty(new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f), QStringLiteral("Kd")));
        ASSERT_TRUE(shader->setRenderTimeFile(QStringLiteral("feed.ks")));
        KyRenderOptions options;
        KyRenderSettings settings(&renderer, &options);
        // Created just before the render, so it collects the warnings of this run only.
        KyMessageCatcher messages;
        shader->setShader(settings);
        EXPECT_EQ(renderer.calls, QStringList{c.expected});
        EXPECT_EQ(messages.warnings(), c.warnings);
        // The material is shared by the cases. Taking "Kd" off lets the next case add its own new
        // property under that name.
        ASSERT_TRUE(material->removeProperty(QStringLiteral("Kd")) == 0);
    }
}

// A pass runs a file's script for every shader that names it: each run sees its own shader, and
// each is held to the time limit.
TEST_F(KyRSLShaderTest, EveryShaderOfAPassRunsTheScriptOnItselfWithinTheTimeLimit)
{
    // The token is named after the shader's own file, so the recorded call shows which shader the
    // script saw. The slow one sets its token before it starts to loop.
    writeScript(QStringLiteral("each.ks"), QStringLiteral("Shader.setFloatToken(Shader.getShaderFile(), time);\n"
                                                          "if (Shader.getShaderFile() == 'slow') while (true) {}"));
    KyTestRenderer renderer;
    KyRenderOptions options;
    // One settings object for all five shaders, which makes them part of the same pass.
    KyRenderSettings settings(&renderer, &options);
    KyMessageCatcher messages;
    // The slow shader stands twice between the others, so a stopped run must not harm the next
    // one, and the limit has to work a second time.
    for (const char* file : {"first", "slow", "second", "slow", "third"}) {
        KyRSLShader* shader = ownedShader();
        shader->setShaderType(KyRSLShader::Surface);
        shader->setShaderFile(QString::fromLatin1(file));
        ASSERT_TRUE(shader->setRenderTimeFile(QStringLiteral("each.ks")));
        shader->setShader(settings);
    }
    EXPECT_EQ(renderer.calls, (QStringList{QStringLiteral("KiSurfaceV first 1 [float first]"),
                                           QStringLiteral("KiSurfaceV slow 1 [float slow]"),
                                           QStringLiteral("KiSurfaceV second 1 [float second]"),
                                           QStringLiteral("KiSurfaceV slow 1 [float slow]"),
                                           QStringLiteral("KiSurfaceV third 1 [float third]")}));
    // One warning for each of the two slow runs and none for the other three.
    EXPECT_EQ(messages.warnings(),
              QStringList(2, QStringLiteral("Error executing render time file in KyRSLShader::setShader().")));
}

// The name is accepted while it belongs to a real file in the folder, then the file is exchanged
// for a link that leads out. The location therefore has to be checked again at render time.
TEST_F(KyRSLShaderTest, ARenderTimeFileThatLeftTheScriptsFolderIsNotRun)
{
    // A name from a damaged or hostile scene: the file exists, but outside the scripts folder.
    const QString outside = QFileInfo(kyApp->getScriptsPath()).path() + QStringLiteral("/outside.ks");
    ASSERT_TRUE(KyTestHome::writeFile(outside, "Shader.setFloatToken('ran', 1);"));
    writeScript(QStringLiteral("inside.ks"), QStringLiteral("Shader.setFloatToken('inside', 1);"));
    KyRSLShader* shader = ownedShader();
    shader->setShaderType(KyRSLShader::Surface);
    shader->setShaderFile(QStringLiteral("s"));
    // Passes the check made when the name is set, because inside.ks is still an ordinary file.
    ASSERT_TRUE(shader->setRenderTimeFile(QStringLiteral("inside.ks")));
    // What a loaded file could hold: the name as it was saved, never checked on the way in.
    writeScript(QStringLiteral("inside.ks"), QString());
    // The file has to go first, since QFile::link() does not replace an existing one.
    ASSERT_TRUE(QFile::remove(kyApp->getScriptsPath() + QStringLiteral("/inside.ks")));
    // The name still lies in the scripts folder, but the file it leads to does not. A check of the
    // name alone would let it through.
    ASSERT_TRUE(QFile::link(outside, kyApp->getScriptsPath() + QStringLiteral("/inside.ks")));
    KyTestRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    KyMessageCatcher messages;
    shader->setShader(settings);
    // The shader is still emitted, but without tokens: neither "ran" from outside nor "inside"
    // from the old file appears.
    EXPECT_EQ(renderer.calls, QStringList{QStringLiteral("KiSurfaceV s 0 []")});
    EXPECT_EQ(messages.warnings(), QStringList{QStringLiteral("Invalid render time file name passed to KyRSLShader::setShader().")});
}

// Renders a whole material instead of a single shader and checks the complete order of its calls,
// with the shaders in the order they were added.
TEST_F(KyRSLShaderTest, AMaterialEmitsItsColourOpacityAndShadersInListOrder)
{
    KyTestRenderer renderer;
    KyRSLShader* surface = ownedShader();
    surface->setShaderType(KyRSLShader::Surface);
    surface->setShaderFile(QStringLiteral("s"));
    ASSERT_TRUE(surface->addShaderProperty(new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f), QStringLiteral("Kd")));
    // Binds the owner's existing property a second way, under the token "Cs". It turns up as a
    // colour in the surface call.
    ASSERT_TRUE(surface->addShaderProperty(material->getDiffuseProperty(), QStringLiteral("Cs")));
    KyRSLShader* displacement = ownedShader();
    displacement->setShaderType(KyRSLShader::Displacement);
    displacement->setShaderFile(QStringLiteral("d"));
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    // The two calls belong together: the first opens the attribute block and the second closes it,
    // as the first and last recorded calls show.
    material->setRender(settings);
    material->unsetRender(settings);
    // Asserted, because the checks below index the list up to 5.
    ASSERT_EQ(renderer.calls.size(), 6) << renderer.calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(renderer.calls[0], QStringLiteral("KiAttributeBegin"));
    // Only the kind of call is checked for colour and opacity, not the values.
    EXPECT_TRUE(renderer.calls[1].startsWith(QLatin1String("KiColor"))) << renderer.calls[1].toStdString();
    EXPECT_TRUE(renderer.calls[2].startsWith(QLatin1String("KiOpacity"))) << renderer.calls[2].toStdString();
    EXPECT_EQ(renderer.calls[3], QStringLiteral("KiSurfaceV s 2 [float Kd color Cs]"));
    EXPECT_EQ(renderer.calls[4], QStringLiteral("KiDisplacementV d 0 []"));
    EXPECT_EQ(renderer.calls[5], QStringLiteral("KiAttributeEnd"));
}

// Expects a refused owner to leave the present one untouched, and a second shader material to be
// accepted in its place.
TEST_F(KyRSLShaderTest, AnOwnerThatIsNullOrNeitherAShaderMaterialNorAShaderLightIsRefused)
{
    KyRSLShader* shader = ownedShader();
    // Held by a shared pointer because no shape or material takes it over in this test.
    const KyTSharedPointer<KyDefaultMaterial> plain(new KyDefaultMaterial);
    struct Case
    {
        // The null pointer and the wrong class each have a warning of their own.
        KyElement* owner;
        const char* warning;
    } const cases[] = {{nullptr, "NULL pointer passed to KyRSLShader::setOwner()"},
                       {plain.getPointer(), "Invalid type passed to KyRSLShader::setOwner()"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        KyMessageCatcher messages;
        shader->setOwner(c.owner);
        EXPECT_EQ(messages.warnings(), QStringList{QString::fromLatin1(c.warning)});
        EXPECT_EQ(run(*shader, QStringLiteral("getOwner()")).toQObject(), material) << "the owner is kept";
    }
    const KyTSharedPointer<KyShaderMaterial> other(new KyShaderMaterial);
    shader->setOwner(other.getPointer());
    EXPECT_EQ(shader->getOwner(), other.getPointer());
    // The shader goes back to its first owner before the other material is released at the end of
    // the test, so it is not left pointing to a deleted one.
    shader->setOwner(material);
}

// Renders the same shader with type 1 and then with type 0, so that the type is the only
// difference between one call and none.
TEST_F(KyRSLShaderTest, AShaderOfNoTypeEmitsNothing)
{
    KyTestRenderer renderer;
    KyRenderOptions options;
    KyRenderSettings settings(&renderer, &options);
    KyRSLShader* shader = ownedShader();
    shader->setShaderFile(QStringLiteral("s"));
    ASSERT_TRUE(shader->addShaderProperty(new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f), QStringLiteral("Kd")));
    // The first render is the control: it proves that the file and the property are enough for a
    // call once a type is set.
    ASSERT_TRUE(run(*shader, QStringLiteral("setShaderType(1)")).toBool());
    shader->setShader(settings);
    EXPECT_EQ(renderer.calls, QStringList{QStringLiteral("KiSurfaceV s 1 [float Kd]")}) << "the same shader with a type";
    // Drops the call of the first render, so the empty list at the end speaks for the second one
    // only.
    renderer.calls.clear();
    ASSERT_TRUE(run(*shader, QStringLiteral("setShaderType(0)")).toBool());
    shader->setShader(settings);
    EXPECT_EQ(renderer.calls, QStringList());
}
