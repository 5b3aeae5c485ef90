// Shader materials and their shaders saved to a native file and read back: the bindings return
// with their order, tokens and properties, and no script runs on the way.
#include "kygeneralparam.h"
#include "kymappableparam.h"
#include "kymapparam.h"
#include "kyrslshader.h"
#include "kyshaderlight.h"
#include "kyshadermaterial.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kyguid.h"
#include "base/kytsharedpointer.h"
#include "general/kyscript.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"

#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMultiMap>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Makes a material with two shaders and a binding of every kind; each run of the definition adds
// one to the material's "Runs".
const char kyDefinition[] = R"(
var runs = Material.findProperty('Runs');
if (!runs) { runs = new KyFloatProperty('Runs', false, true, 0); Material.addProperty(runs); }
runs.setValue(runs.getValue() + 1);
Material.setMaterialName('Wood');
var s = new KyRSLShader();
Material.addShader(s);
s.setShaderType(KyRSLShader.Surface);
s.setShaderFile('wood');
s.setRenderTimeFile('feed.ks');
s.setActiveInShadowPass(true);
s.addShaderProperty(new KyFloatProperty('Kd', true, true, 0.5), 'Kd');
var bump = new KyFloatProperty('Bump', true, true, 0.25);
bump.setIsMappable(true);
s.addMappableProperty(bump, 'bumpAmount', 'bumpMap');
s.addMapProperty(bump, 'maskMap');
var d = new KyRSLShader();
Material.addShader(d);
d.setShaderType(KyRSLShader.Displacement);
d.setShaderFile('grain');
d.setOnlyInShadowPass(true);
d.addShaderProperty(Material.getDiffuseProperty(), 'Cs');
)";

// The root of a test file, as a scene is of a real one: the material is one of the objects the
// file defines, and the root only points at it.
class KyShaderFileRoot : public KyBase
{
public:
    // Plain pointers that start null. Setting them from a test passes no ownership; after a read,
    // takeLoose() may make this root the parent of what they point at.
    KyShaderMaterial* material = nullptr;
    KyShaderLight* light = nullptr;
    // Section 1 is written even when the material is null, as in the tests that save just a light.
    // Section 2 appears when there is a light.
    void save(KyOutFile* file) const override
    {
        file->writePointerSection(1, material, 0);
        if (light)
            file->writePointerSection(2, light, 0);
    }
    // The result of readPointer() is not used here: the object arrives later through setPointer(),
    // under the same section id.
    void loadSection(KyInFile* file, short sectionId) override
    {
        if (sectionId == 1 || sectionId == 2)
            file->readPointer();
    }
    // What it takes is its own, a read that fails or not: it becomes their parent as the read
    // ends, unless something else took them.
    void setPointer(const KyInFile* file, short sectionId, short, KyBase* target) override
    {
        // An object of another class becomes null here, so the tests' checks for null also catch a
        // pointer to the wrong kind of object.
        if (sectionId == 1)
            material = qobject_cast<KyShaderMaterial*>(target);
        else if (sectionId == 2)
            light = qobject_cast<KyShaderLight*>(target);
        // With both a material and a light this runs twice for one file; the unique connection
        // keeps takeLoose() to one call per signal. Qt supports that for member functions, not for
        // lambdas.
        if (file)
            connect(const_cast<KyInFile*>(file), &KyInFile::readFinished, this, &KyShaderFileRoot::takeLoose,
                    Qt::UniqueConnection);
    }

private:
    void takeLoose()
    {
        // The casts give both pointers one type, which the braced list needs for its elements.
        for (KyBase* object : {static_cast<KyBase*>(material), static_cast<KyBase*>(light)}) {
            // An object that something else took during the read is left alone, since a new parent
            // would move its ownership. The others become children and are deleted with this root.
            if (object && !KyInFile::isTaken(object))
                object->setParent(this);
        }
    }
};

// Each test builds objects, saves them with write(), and loads them into a new root with read().
// Both use the one file at path, which a test may damage in between. SetUp() starts the core and
// lays out the scripts first.
class KyShaderFilesTest : public ::testing::Test
{
protected:
    // The section ids of every definition of the file, as a reader that knows nothing of the
    // classes walks them, keyed by the legacy class id in the first field of its class id.
    QMultiMap<int, QList<int>> walkedSections() const
    {
        // The walker is a separate Python script that prints JSON, so its view of the file does
        // not depend on the classes under test. It reads path, so write() has to come first.
        QProcess walk;
        walk.start(QStringLiteral("python3"), {QString::fromUtf8(KY_KAV_WALK), path});
        QMultiMap<int, QList<int>> found;
        // This also fails when python3 cannot be started. An ASSERT would not compile in a
        // function that returns a value, so the failure is added by hand and the empty map is
        // returned.
        if (!walk.waitForFinished(60000)) {
            ADD_FAILURE() << "the walk did not finish";
            return found;
        }
        EXPECT_EQ(walk.exitCode(), 0) << walk.readAllStandardError().toStdString();
        const QJsonArray definitions = QJsonDocument::fromJson(walk.readAllStandardOutput()).object()[u"definitions"].toArray();
        // Output that is not valid JSON gives an empty array here, so the loop does nothing and
        // the callers' size checks fail.
        for (const QJsonValue& definition : definitions) {
            QList<int> ids;
            for (const QJsonValue& section : definition[u"sections"].toArray())
                ids << section[u"id"].toInt();
            // Definitions of the same class are kept side by side: a material with two shaders
            // gives two lists under 1967.
            found.insert(definition[u"class"][u"data1"].toInt(), ids);
        }
        return found;
    }

    void SetUp() override
    {
        // The core has to be up before the scripts path is asked of kyApp. A fatal failure in
        // SetUp() keeps the test body from running.
        ASSERT_TRUE(core.init());
        const QString scripts = kyApp->getScriptsPath();
        QDir().mkpath(scripts);
        ASSERT_TRUE(KyTestHome::writeFile(scripts + QStringLiteral("/wood.ks"), kyDefinition));
        // The definition gives this name to the surface shader as its render-time file; the tests
        // check that the name survives the round trip.
        ASSERT_TRUE(KyTestHome::writeFile(scripts + QStringLiteral("/feed.ks"), "Shader.setFloatToken('t', time);"));
        path = KyTestHome::path() + QStringLiteral("/scenes/wood.kav");
    }

    // Returns 0 or the first error code. A file that does not open is not written to, but it is
    // closed on either path.
    unsigned int write(const KyBase* root)
    {
        KyOutFile out(path, QStringLiteral("Scene"), QString());
        unsigned int result = out.open(true);
        if (result == 0)
            result = out.write(root);
        out.close();
        return result;
    }

    unsigned int read(KyBase* root)
    {
        KyInFile in(path);
        unsigned int result = in.open();
        // The context object of the connection below. It is declared after the file, so it is
        // destroyed first and takes the connection with it before the file goes.
        QObject finishing;
        // Finishes the root once the file reports the end of the read, so it has to be connected
        // before read(). Qt calls slots in the order of connection, so this comes before the
        // takeLoose() that setPointer() connects during the read.
        QObject::connect(&in, &KyInFile::readFinished, &finishing, [root, &in] { root->postLoadFile(&in); });
        if (result == 0)
            result = in.read(root, false);
        in.close();
        return result;
    }

    KyAppTestCore core;
    QString path;
};

} // namespace

// Files refer to these classes by number, so each number has to lead to a factory that makes the
// right class.
TEST_F(KyShaderFilesTest, LegacyIdentifiersFindTheClasses)
{
    const std::pair<unsigned int, const char*> classes[] = {{1967, "KyRSLShader"}, {2323, "KyShaderMaterial"}, {1923, "KyShaderLight"}};
    for (const auto& [id, name] : classes) {
        const KyClassFactory* factory = KyApp::findClassFactory(KyGUID::fromLegacyClassID(id));
        ASSERT_NE(factory, nullptr) << name;
        std::unique_ptr<QObject> made(factory->createInstance());
        // Asks the made object for its class, not the factory for the name it claims.
        EXPECT_STREQ(made->metaObject()->className(), name);
    }
}

// The "Runs" property shows whether a script ran. Building the material sets it to 1 and the file
// stores that; if loading ran the definition again, it would find the property and raise it to 2.
TEST_F(KyShaderFilesTest, AMaterialWithShadersComesBackWithoutRunningItsScripts)
{
    auto* saved = new KyShaderMaterial(QStringLiteral("wood.ks"));
    // Checks that the definition did its work before anything is saved: two shaders, and on the
    // first one the bindings for Kd, bumpAmount and maskMap. Without this an empty material could
    // make the later checks misleading.
    ASSERT_EQ(saved->getNumShaders(), 2);
    ASSERT_EQ(saved->getShader(0)->getNumBindings(), 3);
    ASSERT_NE(saved->findProperty(QStringLiteral("Runs")), nullptr);
    KyShaderFileRoot written;
    written.material = saved;
    ASSERT_EQ(write(&written), 0u);

    // Seen from outside, each shader's sections and the material's own close their definitions
    // in the file's order; a shader has no section 36.
    const QMultiMap<int, QList<int>> sections = walkedSections();
    // values() lists the latest insertion first, which does not matter here because both shaders
    // must have the same section ids.
    const QList<QList<int>> shaders = sections.values(1967);
    ASSERT_EQ(shaders.size(), 2);
    for (const QList<int>& ids : shaders)
        EXPECT_EQ(ids, (QList<int>{34, 35, 37, 38, 39, 40, 41, 42}));
    const QList<QList<int>> materials = sections.values(2323);
    ASSERT_EQ(materials.size(), 1);
    ASSERT_GE(materials.first().size(), 4);
    // Takes the last four ids; the size check above keeps the start from being negative. With ten
    // sections, mid(6) covers positions 6 to 9, and position 5 is the last one of the base class.
    EXPECT_EQ(materials.first().mid(materials.first().size() - 4), (QList<int>{33, 34, 35, 36}));
    EXPECT_LT(materials.first().at(materials.first().size() - 5), 33) << "the material's own sections follow its base's";

    KyShaderFileRoot root;
    ASSERT_EQ(read(&root), 0u);
    KyShaderMaterial* loaded = root.material;
    ASSERT_NE(loaded, nullptr);
    // The saved material is still alive, so a different address shows that the read made a new
    // object.
    ASSERT_NE(loaded, saved);
    EXPECT_EQ(loaded->getMaterialName(), QStringLiteral("Wood"));
    EXPECT_EQ(loaded->getDefinitionFile(), QStringLiteral("wood.ks"));
    auto* runs = qobject_cast<KyFloatProperty*>(loaded->findProperty(QStringLiteral("Runs")));
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->getValue(), 1.0) << "the definition ran once, when the material was made";
    ASSERT_EQ(loaded->getNumShaders(), 2);

    KyRSLShader* surface = loaded->getShader(0);
    // The link from a shader back to its material has to be restored as well, not just the
    // material's list.
    EXPECT_EQ(surface->getOwner(), loaded);
    EXPECT_EQ(surface->getShaderType(), KyRSLShader::Surface);
    EXPECT_EQ(surface->getShaderFile(), QStringLiteral("wood"));
    EXPECT_EQ(surface->getRenderTimeFile(), QStringLiteral("feed.ks"));
    EXPECT_TRUE(surface->isActiveInShadowPass());
    EXPECT_FALSE(surface->isOnlyInShadowPass());
    ASSERT_EQ(surface->getNumBindings(), 3);
    // The order of the bindings is part of what is saved, so each position is cast to the kind the
    // definition added there. A binding of another kind gives null, and all three are checked
    // before use.
    const auto* kd = dynamic_cast<const KyGeneralParam*>(surface->getBinding(0));
    const auto* bump = dynamic_cast<const KyMappableParam*>(surface->getBinding(1));
    const auto* mask = dynamic_cast<const KyMapParam*>(surface->getBinding(2));
    ASSERT_TRUE(kd && bump && mask);
    EXPECT_EQ(kd->getToken(), QStringLiteral("Kd"));
    // Compares addresses, not values: the binding must share the property held by the loaded
    // material, so that a change to the property reaches the shader.
    EXPECT_EQ(kd->getProperty(), loaded->findProperty(QStringLiteral("Kd")));
    EXPECT_EQ(kd->getKind(), KyGeneralParam::NumberKind);
    EXPECT_EQ(bump->getToken(), QStringLiteral("bumpAmount"));
    EXPECT_EQ(bump->getMapToken(), QStringLiteral("bumpMap"));
    EXPECT_EQ(bump->getProperty(), loaded->findProperty(QStringLiteral("Bump")));
    EXPECT_EQ(mask->getMapToken(), QStringLiteral("maskMap"));
    // The definition bound one property twice, as a mappable value and as a map. After loading,
    // both bindings must still share it and not have a copy each.
    EXPECT_EQ(mask->getProperty(), bump->getProperty());
    // If the property were missing, both sides of the comparison above could be null and still
    // match; this rules that out.
    EXPECT_NE(kd->getProperty(), nullptr);

    KyRSLShader* displacement = loaded->getShader(1);
    EXPECT_EQ(displacement->getShaderType(), KyRSLShader::Displacement);
    EXPECT_TRUE(displacement->isOnlyInShadowPass());
    // Cs was bound to the material's built-in diffuse colour, not to a property made by the
    // script. The next check shows that the material's own pointer and its property list agree on
    // which object that is.
    EXPECT_EQ(displacement->findPropertyByToken(QStringLiteral("Cs")), loaded->getDiffuseProperty());
    EXPECT_EQ(loaded->getDiffuseProperty(), loaded->findProperty(QStringLiteral("Diffuse Color")));
}

// The shader count tells whether the definition ran: 2 for the single string, 0 for the other
// forms, which still give a material.
TEST_F(KyShaderFilesTest, ScriptsMakeMaterialsByTheirArguments)
{
    struct Case
    {
        const char* code;
        int shaders;
    } const cases[] = {{"new KyShaderMaterial('wood.ks')", 2},
                       {"new KyShaderMaterial('wood.ks', 2)", 0},
                       {"new KyShaderMaterial(2)", 0},
                       {"new KyShaderMaterial()", 0}};
    for (const Case& c : cases) {
        const QJSValue made = KyScript::evaluate(QString::fromLatin1(c.code));
        auto* material = qobject_cast<KyShaderMaterial*>(made.toQObject());
        ASSERT_NE(material, nullptr) << c.code;
        EXPECT_EQ(material->getNumShaders(), c.shaders) << c.code;
        // The expected name follows from the count: a definition that ran sets "Wood", and without
        // one the name is "Custom".
        EXPECT_EQ(material->getMaterialName(), QString::fromLatin1(c.shaders ? "Wood" : "Custom")) << c.code;
    }
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("KyRSLShader.Surface")).toInt(), 1);
    // The constructor refuses the argument, so the script yields no object to convert and
    // toQObject() gives null.
    EXPECT_EQ(KyScript::evaluate(QStringLiteral("new KyRSLShader('x')")).toQObject(), nullptr)
        << "a shader is made only without arguments";
    EXPECT_NE(qobject_cast<KyRSLShader*>(KyScript::evaluate(QStringLiteral("new KyRSLShader()")).toQObject()), nullptr);
}

// Overwrites a list's count with a huge number and reads the file again. The list has to be
// dropped as a whole, the read has to return an error, and the objects around the damage still
// have to load.
TEST_F(KyShaderFilesTest, CountsThatTheirSectionCannotHoldTakeNothing)
{
    auto* saved = new KyShaderMaterial(QStringLiteral("wood.ks"));
    KyShaderFileRoot written;
    written.material = saved;
    ASSERT_EQ(write(&written), 0u);
    // Kept unchanged, because the loop below writes a damaged file over path for each case and
    // must start from good bytes each time.
    const QByteArray good = KyTestHome::readFile(path);
    // The shader list of the material (section 36 holding two pointers) and the binding list of
    // the first shader (section 34 opening with three bindings, the first a general one).
    // A section is its length, its id, then its payload.
    const QByteArray shaders = QByteArray::fromHex("16000000" "2400" "02000000");
    // The five bytes 03 00 00 00 01 could occur elsewhere in the file, so the search goes on until
    // a match has the right section id in front of it. It ends at the first such match, or when
    // indexOf() gives -1; starting at 2 or later leaves room for the id.
    qsizetype bindings = -1;
    for (qsizetype at = good.indexOf(QByteArray::fromHex("03000000" "01")); at >= 2 && bindings < 0;
         at = good.indexOf(QByteArray::fromHex("03000000" "01"), at + 1)) {
        // Numbers are stored low byte first, so 22 00 is 0x22, section 34.
        if (good.mid(at - 2, 2) == QByteArray::fromHex("2200"))
            bindings = at;
    }
    // Has to be checked here: a pattern that is not found gives -1, and with the 6 added below
    // that becomes 5, which would pass the later test for a positive offset.
    ASSERT_GE(good.indexOf(shaders), 0);
    struct Case
    {
        const char* what;
        // Where the four count bytes start. For the material, adding 6 skips the section's four
        // length bytes and two id bytes and lands on 02 00 00 00. The shader's offset was found at
        // its count and needs nothing added.
        qsizetype at;
    } const cases[] = {{"the material's shaders", good.indexOf(shaders) + 6}, {"a shader's bindings", bindings}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.at, 0);
        QByteArray bad = good;
        // Low byte first this is 0x7fffffff, or 2147483647 entries, far more than the section has
        // bytes for. Four bytes replace four, so all the other sections stay where they were.
        bad.replace(c.at, 4, QByteArray::fromHex("ffffff7f"));
        ASSERT_TRUE(KyTestHome::writeFile(path, bad));
        KyShaderFileRoot root;
        // Definitions after the damaged one read well; the read still reports the damage.
        EXPECT_EQ(read(&root), unsigned(KY_FILE_FORMAT_INVALID));
        ASSERT_NE(root.material, nullptr);
        // Nothing of a damaged list is taken, and the object reports the damage as it finishes.
        if (c.at == bindings) {
            // The material's own list was not touched in this case, so both shaders are there and
            // the loss is limited to the bindings of the first.
            ASSERT_EQ(root.material->getNumShaders(), 2);
            EXPECT_EQ(root.material->getShader(0)->getNumBindings(), 0);
            // The read already collected this shader's error, so asking again must give 0; an
            // error that stayed set would be reported a second time.
            EXPECT_EQ(root.material->getShader(0)->finishLoad(nullptr), 0u) << "the damage was reported once";
        } else {
            EXPECT_EQ(root.material->getNumShaders(), 0);
        }
    }
}

// The light's counterpart of the material test, with the same "Runs" counter. The script makes
// three shaders, beam0 to beam2, that all bind the light's one intensity control.
TEST_F(KyShaderFilesTest, ASpotShaderLightComesBackWithItsShadersWithoutRunningItsDefinition)
{
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QStringLiteral("/lamp.ks"), R"(
var runs = Light.findProperty('Runs');
if (!runs) { runs = new KyFloatProperty('Runs', false, true, 0); Light.addProperty(runs); }
runs.setValue(runs.getValue() + 1);
Light.setLightName('Lamp');
for (var i = 0; i < 3; ++i) {
    var s = new KyRSLShader();
    Light.addShader(s);
    s.setShaderType(KyRSLShader.Light);
    s.setShaderFile('beam' + i);
    s.addShaderProperty(Light.getIntensityControl(), 'intensity');
}
)"));
    auto* saved = new KyShaderLight(QStringLiteral("lamp.ks"), KyShaderLight::SpotLight);
    // Set after the definition ran, so neither the constructor nor the script can supply this
    // value on loading; it has to come from the file.
    saved->setFocalDistance(3.5);
    KyShaderFileRoot written;
    written.light = saved;
    ASSERT_EQ(write(&written), 0u);
    // The light is gone before the file is read, so the loaded one cannot lean on it. The root
    // that was written still holds the old address but does not own it or use it again.
    delete saved;

    // Seen from outside, the light's own sections close its definition, in their order.
    const QList<QList<int>> lights = walkedSections().values(1923);
    ASSERT_EQ(lights.size(), 1);
    // Ids from 80 up are the light's own and the lower ones come from its base classes. The
    // filtered list shows that all six are there in order; comparing it with the last six ids
    // shows that no base section follows or splits them.
    QList<int> lightSections;
    for (const int id : lights.first()) {
        if (id >= 80)
            lightSections << id;
    }
    EXPECT_EQ(lightSections, (QList<int>{80, 81, 82, 83, 84, 85}));
    EXPECT_EQ(lights.first().mid(lights.first().size() - 6), lightSections) << "the light's own sections come last";

    KyShaderFileRoot root;
    ASSERT_EQ(read(&root), 0u);
    ASSERT_NE(root.light, nullptr);
    // The light may already be a child of root. This pointer is declared later, so it deletes the
    // light first, and a deleted child leaves its parent's list; root does not delete it again.
    std::unique_ptr<KyShaderLight> loaded(root.light);
    EXPECT_EQ(loaded->getLightName(), QStringLiteral("Lamp"));
    EXPECT_EQ(loaded->getLightType(), KyShaderLight::SpotLight);
    EXPECT_EQ(loaded->getDefinitionFile(), QStringLiteral("lamp.ks"));
    EXPECT_DOUBLE_EQ(loaded->getFocalDistance(), 3.5);
    auto* runs = qobject_cast<KyFloatProperty*>(loaded->findProperty(QStringLiteral("Runs")));
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->getValue(), 1.0) << "the definition ran once, when the light was made";
    // The light's control pointers and its property list must name the same objects, or a change
    // made through one would not show in the other.
    EXPECT_EQ(loaded->getIntensityControl(), loaded->findProperty(QStringLiteral("Intensity")));
    EXPECT_EQ(loaded->getColorControl(), loaded->findProperty(QStringLiteral("Color")));
    ASSERT_EQ(loaded->getNumShaders(), 3);
    for (int i = 0; i < 3; ++i) {
        const KyRSLShader* shader = loaded->getShader(i);
        // The number in the file name shows that the shaders kept their order, not just their
        // count.
        EXPECT_EQ(shader->getShaderFile(), QStringLiteral("beam%1").arg(i));
        EXPECT_EQ(shader->getShaderType(), KyRSLShader::Light);
        EXPECT_EQ(shader->findPropertyByToken(QStringLiteral("intensity")), loaded->getIntensityControl());
    }
}

// Calls setPointer() directly, with no file, as a read would for each pointer it resolves. A
// target of the wrong class must throw and change nothing; a good target for a position that has
// no binding must be ignored without a throw.
TEST_F(KyShaderFilesTest, PointersOfAnotherClassThrowTheCastTextAndBindingPositionsWithoutABindingAreIgnored)
{
    const KyTSharedPointer<KyShaderMaterial> material(new KyShaderMaterial);
    KyShaderLight light;
    auto* shader = new KyRSLShader;
    ASSERT_TRUE(material->addShader(shader));
    auto* kd = new KyFloatProperty(QStringLiteral("Kd"), true, true, 0.5f);
    ASSERT_TRUE(shader->addShaderProperty(kd, QStringLiteral("Kd")));
    // A float where the file should point at a shader, a colour or a property of a binding.
    KyFloatProperty wrong(QStringLiteral("wrong"), false, false, 1.0f);
    // A shader standing in the place of a property, the reverse of the float above: the binding
    // row needs a target that is no property at all.
    KyRSLShader notAProperty;
    struct Case
    {
        const char* what;
        std::function<void()> set;
    };
    // Each row gives the section id and the position within it: the lists of shaders are section
    // 36 for a material and 84 for a light, and a shader's bindings are section 34.
    const Case cases[] = {
        {"a material's shader", [&] { material->setPointer(nullptr, 36, 0, &wrong); }},
        {"a material's diffuse colour", [&] { material->setPointer(nullptr, 34, 48, &wrong); }},
        {"a light's shader", [&] { light.setPointer(nullptr, 84, 0, &wrong); }},
        {"a light's colour", [&] { light.setPointer(nullptr, 82, 18, &wrong); }},
        {"a binding's property", [&] { shader->setPointer(nullptr, 34, 0, &notAProperty); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stays empty if the call returns normally, so a missing throw fails the comparison below.
        QString thrown;
        try {
            c.set();
        } catch (const QString& text) {
            thrown = text;
        }
        EXPECT_EQ(thrown, QStringLiteral("KyBase pointer cast assertion failed!"));
    }
    // The cast has to fail before anything is stored: the lists keep their length, and the colours
    // and the binding keep the properties they had.
    EXPECT_EQ(material->getNumShaders(), 1);
    EXPECT_EQ(material->getDiffuseProperty(), material->findProperty(QStringLiteral("Diffuse Color")));
    EXPECT_EQ(light.getNumShaders(), 0);
    EXPECT_EQ(light.getColorControl(), light.findProperty(QStringLiteral("Color")));
    EXPECT_EQ(shader->findPropertyByToken(QStringLiteral("Kd")), kd);

    // Positions past the bindings, or before them, point at nothing and change nothing.
    KyFloatProperty other(QStringLiteral("other"), false, false, 2.0f);
    // The shader has one binding, so 0 is its one valid position: 1 is just past the end, 7 far
    // past it and -1 before the start. The target is a proper property, so the position alone
    // decides.
    for (const short position : {short(1), short(7), short(-1)})
        shader->setPointer(nullptr, 34, position, &other);
    ASSERT_EQ(shader->getNumBindings(), 1);
    EXPECT_EQ(shader->findPropertyByToken(QStringLiteral("Kd")), kd);
}

// The same damage as for the material's lists, here to the light's shader list, with a check that
// what was stored before the damaged section is kept.
TEST_F(KyShaderFilesTest, ALightsShaderCountThatItsSectionCannotHoldTakesNothing)
{
    auto* saved = new KyShaderLight;
    saved->setLightType(KyShaderLight::SpotLight);
    // Three shaders make the count bytes 03 00 00 00, which the search below relies on; another
    // number here needs another pattern there.
    for (int i = 0; i < 3; ++i) {
        auto* shader = new KyRSLShader;
        shader->setShaderType(KyRSLShader::Light);
        ASSERT_TRUE(saved->addShader(shader));
    }
    KyShaderFileRoot written;
    written.light = saved;
    ASSERT_EQ(write(&written), 0u);
    delete saved;
    QByteArray bad = KyTestHome::readFile(path);
    // Section 84 opens with the count of its three shader pointers.
    const qsizetype count = bad.indexOf(QByteArray::fromHex("5400" "03000000"));
    ASSERT_GT(count, 0);
    // The pattern starts with the id 54 00, which is 0x54 or 84, so adding 2 skips it and reaches
    // the count. The replacement has the same length and leaves the rest of the file in place.
    bad.replace(count + 2, 4, QByteArray::fromHex("ffffff7f"));
    ASSERT_TRUE(KyTestHome::writeFile(path, bad));
    KyShaderFileRoot root;
    EXPECT_EQ(read(&root), unsigned(KY_FILE_FORMAT_INVALID));
    ASSERT_NE(root.light, nullptr);
    std::unique_ptr<KyShaderLight> loaded(root.light);
    // Nothing is taken from the damaged list, not even the three pointers that are really there.
    EXPECT_EQ(loaded->getNumShaders(), 0);
    EXPECT_EQ(loaded->getLightType(), KyShaderLight::SpotLight) << "the sections before it read well";
}
