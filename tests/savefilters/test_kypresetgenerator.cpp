// The generated lines that every preset filter shares: property lines, numbers, map paths, the
// morph block, setProperties and the material switch, checked as the running preset reads them.
#include "kypresetgenerator.h"

#include "base/kyapp.h"
#include "content/kycontentmgr.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"
#include "properties/kynodeproperty.h"
#include "properties/kynumericnodeproperty.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtQml/QJSEngine>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Compares the script text made by KyPresetGenerator with exact strings and golden files, and runs
// parts of it in a QJSEngine where the meaning matters more than the spelling. Most tests build
// properties by hand, ask the generator for a line or let it append to a KyScript, and compare the
// code. Each test gets a fixture of its own, whose application core has to be up before kyApp or
// kyScene is used.
class KyPresetGeneratorTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test's body, so no test runs on a core that did
    // not start.
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // The text of a string literal as a script reads it back.
    static QString readBack(const QString& literal)
    {
        // The literal is evaluated as an expression in a fresh engine, so its escapes are resolved
        // by a real script parser and nothing carries over between calls.
        QJSEngine engine;
        return engine.evaluate(literal).toString();
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyPresetGeneratorTest, NumbersAreInTheShortestFormOfSixDigits)
{
    // Six digits are significant digits, not decimals: 123456789 rounds to 1.23457e+08. The cases
    // sit on both sides of the change to exponents, with 0.0001 still plain and 0.00001 written as
    // 1e-05. A million needs seven digits and so becomes 1e+06.
    const struct { double value; const char* text; } cases[] = {
        {0.5, "0.5"}, {1e6, "1e+06"}, {1.0 / 3.0, "0.333333"}, {1.0, "1"}, {-12.25, "-12.25"}, {0.0, "0"},
        {123456789.0, "1.23457e+08"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyPresetGenerator::number(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST_F(KyPresetGeneratorTest, AValueThatIsNotFiniteIsWrittenAsZeroWithOneWarning)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // A new catcher for each value keeps the count of one warning from mixing the two rounds.
        KyMessageCatcher messages;
        EXPECT_EQ(KyPresetGenerator::number(bad, QStringLiteral("Bend")), QStringLiteral("0"));
        ASSERT_EQ(messages.warnings().size(), 1);
        // The warning has to name the property, since the 0 in the preset gives no hint of where
        // the bad value was.
        EXPECT_TRUE(messages.warnings().first().contains(QStringLiteral("\"Bend\"")));
    }
}

TEST_F(KyPresetGeneratorTest, PropertyLinesOfEachKind)
{
    KyFloatProperty strength(QStringLiteral("Diffuse Strength"), true, true, 1.0f);
    KyColorProperty color(QStringLiteral("Color"), true, true, QColor(255, 128, 0));
    KyFloatProperty rotate(QStringLiteral("XRotate"), true, false, 0.0f);
    // The axis interest is set here for XRotate, while Scale below has none set by the test and is
    // still expected to give a transform line.
    rotate.setXYZInterest(KyNumericProperty::X_INTEREST);
    KyFloatProperty scale(QStringLiteral("Scale"), true, false, 1.0f);
    KyIntProperty count(QStringLiteral("Count"), true, true, 7);
    KyImageProperty image;
    image.setObjectName(QStringLiteral("N"));

    const struct { KyProperty* property; const char* line; } cases[] = {
        {&strength, "setNumericProperty( \"Diffuse Strength\", [ 1 ] );"},
        {&color, "setColorProperty( \"Color\", [ [ 255, 128, 0 ] ] );"},
        {&rotate, "setTransformProperty( \"XRotate\", [ 0 ] );"},
        {&scale, "setTransformProperty( \"Scale\", [ 1 ] );"},
        {&count, "setNumericProperty( \"Count\", [ 7 ] );"},
        {&image, "setImageProperty( \"N\", \"\" );"},
    };
    for (const auto& c : cases) {
        // An image property is not numeric, so the cast gives null and the values stay empty. Its
        // line carries a path in their place, here an empty one because no map is set.
        const auto* numeric = qobject_cast<KyNumericProperty*>(c.property);
        // The value of a colour already has brackets of its own, "[ 255, 128, 0 ]", and the line
        // adds the outer pair. That is where the double brackets come from.
        const QString values = numeric ? KyPresetGenerator::currentValue(numeric) : QString();
        EXPECT_EQ(KyPresetGenerator::propertyLine(c.property, values, 4), QString::fromLatin1(c.line));
    }
    // The last argument turns the transform form off, so the same rotate property that gave
    // setTransformProperty above is now written as a plain number.
    EXPECT_EQ(KyPresetGenerator::propertyLine(&rotate, QStringLiteral("0"), 4, false),
              QStringLiteral("setNumericProperty( \"XRotate\", [ 0 ] );"))
        << "materials never write transforms";
}

TEST_F(KyPresetGeneratorTest, NodeReferencesAndOtherKindsAreSkipped)
{
    KyNodeProperty node;
    KyNumericNodeProperty numericNode;
    KyProperty* skipped[] = {&node, &numericNode};
    for (KyProperty* property : skipped) {
        EXPECT_FALSE(KyPresetGenerator::isWritable(property)) << property->metaObject()->className();
        // The line must be null and not merely empty, which isNull tells apart. The adding form
        // must then leave the script untouched, without even a blank line.
        EXPECT_TRUE(KyPresetGenerator::propertyLine(property, QStringLiteral("1"), 0).isNull());
        KyScript script;
        KyPresetGenerator::addPropertyLine(script, property, QStringLiteral("1"), 0);
        EXPECT_TRUE(script.getCode().isEmpty());
    }
}

TEST_F(KyPresetGeneratorTest, AMappedPropertyPutsItsPathOnTheNextLineRelativeToItsContentFolder)
{
    const QString content = KyTestHome::path() + QStringLiteral("/content");
    QDir().mkpath(content + QStringLiteral("/maps"));
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/elsewhere"));
    const QString inside = content + QStringLiteral("/maps/bump.png");
    const QString outside = KyTestHome::path() + QStringLiteral("/elsewhere/bump.png");
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::gray);
    ASSERT_TRUE(pixel.save(inside));
    ASSERT_TRUE(pixel.save(outside));
    // The folder is registered before any path is asked for, because only a file under a
    // registered content folder gets a relative path.
    kyApp->getContentMgr()->addContentDirectory(content);

    const QString relative = kyApp->getContentMgr()->getRelativePath(inside, true);
    // If the relative path equalled the full one, the inside case would pass without proving
    // anything.
    ASSERT_NE(relative, inside);
    // The file under the content folder is written relative to it, and the one outside keeps its
    // full path.
    const struct { QString file; QString written; } cases[] = {{inside, relative}, {outside, outside}};
    for (const auto& c : cases) {
        KyFloatProperty bump(QStringLiteral("Bump"), true, true, 0.5f);
        bump.setIsMappable(true);
        bump.setMap(c.file);
        // A property without a map would give a one-line text, so the map has to be in place
        // before the comparison means anything.
        ASSERT_TRUE(bump.isMapped());
        KyScript script;
        // The indent of 4 gives four tabs before the call and five before the path, which goes on
        // a line of its own.
        KyPresetGenerator::addPropertyLine(script, &bump, QStringLiteral("0.5"), 4);
        EXPECT_EQ(script.getCode(), QStringLiteral("\t\t\t\tsetNumericProperty( \"Bump\", [ 0.5 ],\n\t\t\t\t\t%1 );\n")
                                        .arg(KyApp::scriptLiteral(c.written)));
    }
}

TEST_F(KyPresetGeneratorTest, NamesAreEscapedLiteralsThatReadBackUnchanged)
{
    // U+2028 is a line separator, which older script engines do not allow bare inside a string.
    // Like the accented letter, it has to come out as an ASCII escape.
    const QString names[] = {QStringLiteral("a \"quoted\" name"), QStringLiteral("back\\slash"),
                             QStringLiteral("two\nlines\r\tend"), QStringLiteral("caf\u00e9 \u2028")};
    for (const QString& name : names) {
        KyFloatProperty property(name, true, true, 2.0f);
        const QString line = KyPresetGenerator::propertyLine(&property, QStringLiteral("2"), 0);
        ASSERT_TRUE(line.startsWith(QStringLiteral("setNumericProperty( ")));
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
        // The call's opening, "setNumericProperty( ", is 20 characters long, so the literal runs
        // from index 20 up to the last ", [ 2 ] );". The quotes stay on it, since it is evaluated
        // as it stands.
        const qsizetype end = line.lastIndexOf(QStringLiteral(", [ 2 ] );"));
        const QString literal = line.mid(20, end - 20);
        EXPECT_EQ(readBack(literal), name);
        for (QChar ch : literal)
            EXPECT_LT(ch.unicode(), 0x80) << "the text form holds only ASCII";
    }
}

TEST_F(KyPresetGeneratorTest, TheSharedKeyWriterGivesAbsoluteTimesAndEachColourKeysOwnColour)
{
    KyFloatProperty bend(QStringLiteral("Bend"), true, true, 0.0f);
    bend.setValue(0, 1.5f);
    bend.setValue(1600, 0.25f);
    // Time and value alternate in one flat list, so 1600 is the time of the second key and 0.25
    // its value. A colour key keeps the same pairing, with its three channels as a nested array.
    EXPECT_EQ(KyPresetGenerator::keyValues(&bend), QStringLiteral("0, 1.5, 1600, 0.25"));
    KyColorProperty color(QStringLiteral("Color"), true, true, QColor(0, 0, 0));
    color.setColorValue(0, QColor(255, 0, 0));
    color.setColorValue(3200, QColor(0, 0, 255));
    EXPECT_EQ(KyPresetGenerator::keyValues(&color), QStringLiteral("0, [ 255, 0, 0 ], 3200, [ 0, 0, 255 ]"));
}

TEST_F(KyPresetGeneratorTest, ASingleMaterialClassWritesOnlyItsCreation)
{
    KyScript script;
    // The default material is created without a guard, whatever m_sMaterialType holds, because
    // there is nothing to choose between.
    KyPresetGenerator::addMaterialClassSwitch(script, {QStringLiteral("KyDefaultMaterial")});
    EXPECT_EQ(script.getCode(), QStringLiteral("\t\t\toNewMaterial = new KyDefaultMaterial;\n"));

    KyScript other;
    // Any other class may be absent where the preset runs. The try then notes its name in
    // m_aMissingClasses and returns, so the script does not stop on the exception.
    KyPresetGenerator::addMaterialClassSwitch(other, {QStringLiteral("KyOtherMaterial")});
    EXPECT_EQ(other.getCode(), QStringLiteral("\t\t\ttry{\n\t\t\t\toNewMaterial = new KyOtherMaterial;\n\t\t\t}\n"
                                              "\t\t\tcatch( e ){\n\t\t\t\tm_aMissingClasses = addToArray( "
                                              "m_aMissingClasses, \"KyOtherMaterial\" );\n\t\t\t\treturn;\n\t\t\t}\n"));
}

TEST_F(KyPresetGeneratorTest, SeveralMaterialClassesWriteASwitchThatPicksTheStoredOne)
{
    KyScript script;
    KyPresetGenerator::addMaterialClassSwitch(
        script, {QStringLiteral("KyDefaultMaterial"), QStringLiteral("KyShaderMaterial"), QStringLiteral("KyOther")});
    const QString code = script.getCode();
    EXPECT_TRUE(code.startsWith(QStringLiteral("\t\t\tswitch( m_sMaterialType ){\n\t\t\t\tcase \"KyDefaultMaterial\":\n"
                                               "\t\t\t\t\toNewMaterial = new KyDefaultMaterial;\n\t\t\t\t\tbreak;\n")));
    // The shader case must look for its definition file below the scripts folder. This part is
    // checked only as text, as the engine below is never asked for a shader material.
    EXPECT_TRUE(code.contains(QStringLiteral(
        "\t\t\t\t\tvar bDefExists = new KyFile( String( \"%1/%2\" ).arg( App.getScriptsPath() ).arg( m_sDefinitionFile ) ).exists();\n")));
    // A stored type that no case knows is reported and left, before anything could use an unset
    // oNewMaterial.
    EXPECT_TRUE(code.endsWith(QStringLiteral("\t\t\t\tdefault:\n\t\t\t\t\tprint( String( \"\\\"%1\\\" is an unknown type.\" )"
                                             ".arg( m_sMaterialType ) );\n\t\t\t\t\treturn;\n\t\t\t}\n")));

    // Run inside a function as the library's buildMaterial does: each stored class makes its own.
    QJSEngine engine;
    // Only this class is defined in the engine. Creating a KyOther therefore throws, which is how
    // a missing class is played.
    engine.globalObject().setProperty(QStringLiteral("KyDefaultMaterial"),
                                      engine.evaluate(QStringLiteral("(function(){ this.kind = 'default'; })")));
    // The generated code contains return statements, so it sits in an inner function. The outer
    // one can still report after an early return: made is then unset and the missing names are
    // joined instead. A single arg call inserts the code, so the %1 and %2 inside it are left
    // alone.
    const QJSValue build = engine.evaluate(
        QStringLiteral("(function( sType ){ var oOut = { missing: [] };"
                       "function addToArray( a, i ){ a.push( i ); return a; }"
                       "(function( m_sMaterialType ){ var oNewMaterial; var m_aMissingClasses = oOut.missing;\n%1"
                       " oOut.made = oNewMaterial.kind; })( sType );"
                       " return oOut.made ? oOut.made : oOut.missing.join(); })").arg(code));
    // A syntax error in the generated code makes evaluate give back an error object, which cannot
    // be called. This catches it and prints its text.
    ASSERT_TRUE(build.isCallable()) << build.toString().toStdString();
    EXPECT_EQ(build.call({QStringLiteral("KyDefaultMaterial")}).toString(), QStringLiteral("default"));
    EXPECT_EQ(build.call({QStringLiteral("KyOther")}).toString(), QStringLiteral("KyOther"));
}

TEST_F(KyPresetGeneratorTest, BothFormsOfSetPropertiesAreTheGoldenTexts)
{
    auto* skeleton = new KySkeleton;
    skeleton->setObjectName(QStringLiteral("fig"));
    kyScene->addNode(skeleton);
    KyNode* parent = skeleton;
    QList<KyNode*> nodes{skeleton};
    for (const char* name : {"hip", "chest"}) {
        auto* bone = new KyBone;
        bone->setObjectName(QString::fromLatin1(name));
        parent->addNodeChild(bone);
        kyScene->addNode(bone);
        nodes << bone;
        // Each bone becomes the parent of the next, giving the chain fig, hip, chest. The box
        // stays outside it as a plain node.
        parent = bone;
    }
    auto* prop = new KyNode;
    prop->setObjectName(QStringLiteral("box"));
    kyScene->addNode(prop);
    nodes << prop;
    // Values go by position in nodes: fig 1, hip 2, chest 3, box 0.5. Being all different, they
    // show up in the golden text if two nodes are mixed up.
    const float values[] = {1.0f, 2.0f, 3.0f, 0.5f};
    for (int i = 0; i < nodes.size(); ++i) {
        auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
        nodes[i]->addProperty(bend);
        bend->setValue(values[i]);
    }
    KyPresetGenerator::Selection onlyBend;
    // Nodes may have properties of their own besides the added one. Letting only Bend through
    // keeps the golden files independent of them.
    onlyBend.property = [](KyProperty* property) { return property->objectName() == QLatin1String("Bend"); };

    const struct { KyNode* node; const char* golden; } cases[] = {
        {skeleton, "tests/savefilters/golden/setproperties-skeleton.txt"},
        {prop, "tests/savefilters/golden/setproperties-node.txt"},
    };
    for (const auto& c : cases) {
        KyScript script;
        KyPresetGenerator::addSetProperties(script, c.node, onlyBend);
        // The whole text is compared, tabs and line ends included, so any change to the generated
        // layout needs the golden file changed with it.
        EXPECT_EQ(script.getCode().toStdString(), KyTestHome::readFile(QString::fromUtf8(kySourcePath(c.golden))).toStdString())
            << c.golden;
    }
}
