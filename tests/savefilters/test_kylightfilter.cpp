// The light preset: what it refuses, the creation code and report it writes for the classes of
// the scene's lights, the lines a shader light and an intensity add, and the lights that running
// it makes.
#include "kycamerafilter.h"
#include "kylightfilter.h"
#include "kylightfilterframe.h"
#include "kypresettest.h"
#include "kyshaderlight.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "elements/kydistantlight.h"
#include "elements/kypointlight.h"
#include "elements/kyscene.h"
#include "elements/kyspotlight.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyenumproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kyimageproperty.h"
#include "properties/kyintproperty.h"

#include "kytesthome.h"

#include <QtCore/QFile>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

#include <functional>

namespace {

// A light class of another plug-in, which the preset makes only under a guard.
class KyTestLamp : public KyPointLight
{
    Q_OBJECT
public:
    // Q_OBJECT gives the class a name of its own in the meta-object, and the tests below expect
    // that name in the preset's case label and new expression. Q_INVOKABLE lists the constructor
    // in the meta-object as well.
    Q_INVOKABLE KyTestLamp() = default;
};

// Common ground of the light tests: a scene without lights, the filter's settings unset, and short
// ways to add a light, reach its properties by name and save the scene to a text that can be
// searched.
class KyLightFilterTest : public KyPresetTest
{
protected:
    // The base class sets up first, since the scene and the settings are used right after it.
    // Removing the stored settings makes a test start from the filter's own defaults, whatever the
    // test before it stored.
    void SetUp() override
    {
        KyPresetTest::SetUp();
        kyScene->removeAllLights();
        removeSettings(QStringLiteral("LightFilter"), {QStringLiteral("SaveAll"), QStringLiteral("SaveCurFrame")});
        removeSettings(QStringLiteral("LightPreset"), {QStringLiteral("cbAction"), QStringLiteral("rcrdOnExec")});
        // The shared options outlive a test because getShared() hands out a reference to the
        // filter's one copy. Without this reset a range set through the options page would leak
        // into the next test.
        KyLightFilter::getShared() = KyScenePresetFilter::Shared();
        // The definition that the shader lights name. A preset looks for it in the scripts folder
        // when it runs and skips the light if it is absent, so it is written anew for each test.
        ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QStringLiteral("/lamp.ks"),
                                          QByteArrayLiteral("Light.setLightName('Lamp');\n")));
    }

    // The default argument builds a plain T, so a class without constructor arguments needs just
    // its label. A light with arguments, such as a shader light, is built by the caller and T is
    // deduced from it. The typed pointer comes back for setting properties.
    template <class T>
    static T* addLight(const QString& label, T* light = new T)
    {
        addLabelled(light, label);
        return light;
    }

    // Gives null when the light has no property of that name or one that is not a float. The tests
    // use the result unchecked, so it is meant for lights known to carry a float "Intensity".
    static KyFloatProperty* intensity(const KyNode* light)
    {
        return qobject_cast<KyFloatProperty*>(light->findProperty(QStringLiteral("Intensity")));
    }

    static KyColorProperty* color(const KyNode* light)
    {
        return qobject_cast<KyColorProperty*>(light->findProperty(QStringLiteral("Color")));
    }

    // The cast keeps a null pointer null, so the tests assert on the result before they use it.
    static KyNode* light(const QString& label)
    {
        return static_cast<KyNode*>(kyScene->findLightByLabel(label));
    }

    // Saves the scene under the given name and returns the text of the file. EXPECT is used
    // because the ASSERT macros return without a value and do not compile in a function that
    // returns a string.
    QString saved(const QString& name = QStringLiteral("lights.ks"))
    {
        const QString path = presetPath(name);
        EXPECT_EQ(save("KyLightFilter", path), 0u);
        return text(path);
    }
};

} // namespace

// Goes from refusal to success on one path: no lights, then a light that is not selected, then the
// options page, and at last a save that works. The refused saves must come first, because the
// check that no file exists covers both of them.
TEST_F(KyLightFilterTest, RefusesASceneWithoutLightsAndAnEmptySelection)
{
    ASSERT_GE(KySaveFilterMgr::findFilter(QStringLiteral("KyLightFilter")), 0);
    KyMessageService::clearRequests();
    const QString path = presetPath(QStringLiteral("none.ks"));
    EXPECT_EQ(save("KyLightFilter", path), 0x64u);
    EXPECT_TRUE(wasAsked(QStringLiteral("No lights in the scene to save.")));
    addLight<KyDistantLight>(QStringLiteral("Sun"));
    setSetting(QStringLiteral("LightFilter"), QStringLiteral("SaveAll"), false);
    // Sun is in the scene but not selected, and with "SaveAll" off that leaves nothing to write.
    // The code 0x62 differs from the 0x64 of a scene without lights.
    EXPECT_EQ(save("KyLightFilter", path), 0x62u);
    EXPECT_FALSE(QFile::exists(path));

    // The light filter's page reads its own group and flag, not the camera filter's.
    setSetting(QStringLiteral("CameraFilter"), QStringLiteral("SaveAll"), true);
    KyLightFilter filter;
    std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
    auto* frame = qobject_cast<KyLightFilterFrame*>(page.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getLabel(), QStringLiteral("Save Light(s) Preset Options"));
    // "SaveAll" is stored as false here, yet the page checks all lights: with nothing selected the
    // other choice is disabled, so the stored flag cannot be followed.
    EXPECT_TRUE(radio(frame, QStringLiteral("All Lights"))->isChecked());
    EXPECT_FALSE(radio(frame, QStringLiteral("Selected Light(s)"))->isEnabled());
    // A start that is not a number is expected to become 0, and an end of 2 to become two time
    // steps. Both ranges are first set to other values, 500 and 700, so that a page that wrote
    // nothing, or wrote to the camera filter's range, would be noticed.
    frame->getStartEdit()->setText(QStringLiteral("abc"));
    frame->getEndEdit()->setText(QStringLiteral("2"));
    KyLightFilter::getShared().range = KyTimeRange(500, 500);
    KyCameraFilter::getShared().range = KyTimeRange(700, 700);
    frame->applyChanges();
    EXPECT_EQ(KyLightFilter::getShared().range.start, 0);
    EXPECT_EQ(KyLightFilter::getShared().range.end, 2 * kyScene->getTimeStep());
    EXPECT_EQ(KyCameraFilter::getShared().range.start, 700) << "the camera filter keeps its own range";

    // With a light selected the page reads its own "SaveAll", false when unset; the camera
    // filter's, stored true, changes nothing.
    static_cast<KyNode*>(kyScene->getLight(0))->select(true);
    // In saveAll, -1 means that the setting is removed, while 1 and 0 are stored as true and
    // false. The unset row matters because the page then falls back to the selected lights,
    // although the writer falls back to all lights.
    const struct { const char* name; int saveAll; const char* checked; } selected[] = {
        {"SaveAll unset", -1, "Selected Light(s)"}, {"SaveAll true", 1, "All Lights"}, {"SaveAll false", 0, "Selected Light(s)"},
    };
    for (const auto& c : selected) {
        if (c.saveAll < 0)
            removeSettings(QStringLiteral("LightFilter"), {QStringLiteral("SaveAll")});
        else
            setSetting(QStringLiteral("LightFilter"), QStringLiteral("SaveAll"), c.saveAll == 1);
        KyLightFilter selectedFilter;
        std::unique_ptr<KyFileIOFrame> selectedPage(selectedFilter.getOptionsFrame());
        EXPECT_TRUE(radio(selectedPage.get(), QString::fromLatin1(c.checked))->isChecked()) << c.name;
        EXPECT_TRUE(radio(selectedPage.get(), QStringLiteral("Selected Light(s)"))->isEnabled()) << c.name;
    }
    // The writer's default is all lights: nothing selected and "SaveAll" unset still saves.
    static_cast<KyNode*>(kyScene->getLight(0))->select(false);
    removeSettings(QStringLiteral("LightFilter"), {QStringLiteral("SaveAll")});
    EXPECT_EQ(save("KyLightFilter", path), 0u);
    EXPECT_TRUE(QFile::exists(path));
}

// Guard and report are decided separately, and the four cases cover the four combinations. Three
// plain classes give the report without a guard, two give neither, a distant light with the test
// lamp gives the guard without the report, and a shader light gives both.
TEST_F(KyLightFilterTest, TheClassesDecideTheGuardsAndTheReport)
{
    const QString report = QStringLiteral("MessageBox.warning( \"The following types are not available :\" + "
                                          "m_aMissingClasses.join( \", \" ), \"Type Error\", \"&OK\", \"\" );");
    // The field guarded stands for a try block anywhere in the script, reported for the warning
    // line above, and code is a piece of text that must appear exactly, tabs and line breaks
    // included.
    const struct { const char* name; std::function<void()> scene; bool guarded; bool reported; const char* code; } cases[] = {
        {"the three plain classes",
         [] { addLight<KyDistantLight>(QStringLiteral("a")); addLight<KySpotLight>(QStringLiteral("b")); addLight<KyPointLight>(QStringLiteral("c")); },
         false, true, "\t\t\tcase \"KySpotLight\":\n\t\t\t\tm_oElement = new KySpotLight;\n\t\t\t\tbreak;\n"},
        {"two plain classes",
         [] { addLight<KyDistantLight>(QStringLiteral("a")); addLight<KySpotLight>(QStringLiteral("b")); },
         false, false, "\t\tswitch( aLight[ 1 ] ){\n\t\t\tcase \"KyDistantLight\":\n"},
        {"a distant light and another class",
         [] { addLight<KyDistantLight>(QStringLiteral("a")); addLight<KyTestLamp>(QStringLiteral("b")); },
         true, false,
         "\t\t\tcase \"KyTestLamp\":\n\t\t\t\ttry{\n\t\t\t\t\tm_oElement = new KyTestLamp;\n\t\t\t\t}\n\t\t\t\tcatch( e ){\n"
         "\t\t\t\t\tm_aMissingClasses = addToArray( m_aMissingClasses, \"KyTestLamp\" );\n"},
        {"one shader light",
         [] { addLight(QStringLiteral("s"), new KyShaderLight(QStringLiteral("lamp.ks"), KyShaderLight::SpotLight)); },
         true, true,
         "return false;\t\tvar bDefExists = new KyFile( App.getScriptsPath() + \"/\" + m_sDefinitionFile ).exists();\n"
         "\t\tif( !bDefExists ){\n\t\t\tprint( String( \"\\\"%1\\\" not found.\" ).arg( m_sDefinitionFile ) );\n"},
    };
    for (const auto& c : cases) {
        // The lights of the case before would otherwise add their classes to this one and change
        // which guards and report are written.
        kyScene->removeAllLights();
        c.scene();
        const QString script = saved();
        EXPECT_EQ(script.contains(QStringLiteral("try{")), c.guarded) << c.name;
        EXPECT_EQ(script.contains(report), c.reported) << c.name;
        EXPECT_TRUE(script.contains(QString::fromLatin1(c.code))) << c.name << "\n" << script.toStdString();
        EXPECT_TRUE(script.contains(QStringLiteral("Light Preset"))) << c.name;
    }
    // Works on the scene the loop left behind, so the shader light must stay the last case of the
    // table. As the one light in the scene it gets case 0, with its definition and type set before
    // buildLight() is called.
    EXPECT_TRUE(saved().contains(QStringLiteral("\t\t\tcase 0:\n\t\t\t\tm_sDefinitionFile = \"lamp.ks\";\n"
                                                "\t\t\t\tm_nType = KyShaderLight.SpotLight;\n\t\t\t\tif( buildLight( nLight ) ){\n")));
}

// Follows the table of the test above into a run. Two lights are saved in the first case and one
// comes back, with no word about the other; in the second case three of four come back and one box
// names the missing class.
TEST_F(KyLightFilterTest, AClassThatCannotBeMadeIsSkippedAndReportedOnlyWhereTheReportWasWritten)
{
    // The test lamp is unknown to scripts: its guarded case leaves its entry without a light.
    const struct { const char* name; std::function<void()> scene; QStringList made; bool reported; } cases[] = {
        {"beside a distant light",
         [] { addLight<KyDistantLight>(QStringLiteral("a")); addLight<KyTestLamp>(QStringLiteral("lamp")); },
         {QStringLiteral("a")}, false},
        {"beside the three plain classes",
         [] {
             addLight<KyDistantLight>(QStringLiteral("a")); addLight<KySpotLight>(QStringLiteral("b"));
             addLight<KyPointLight>(QStringLiteral("c")); addLight<KyTestLamp>(QStringLiteral("lamp"));
         },
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, true},
    };
    for (const auto& c : cases) {
        kyScene->removeAllLights();
        c.scene();
        const QString path = presetPath(QStringLiteral("unmade.ks"));
        ASSERT_EQ(save("KyLightFilter", path), 0u) << c.name;
        // The scene is emptied and the requests are cleared between save and run, so the lights
        // and boxes counted below come from the preset alone.
        kyScene->removeAllLights();
        KyMessageService::clearRequests();
        ASSERT_TRUE(runPreset(path)) << c.name;
        QStringList made;
        // Labels are gathered in scene order and compared as a list, so the preset must also make
        // the lights in the order in which they were saved.
        for (int i = 0; i < kyScene->getNumLights(); ++i)
            made << static_cast<KyElement*>(kyScene->getLight(i))->getLabel();
        EXPECT_EQ(made, c.made) << c.name;
        EXPECT_EQ(wasAsked(QStringLiteral("The following types are not available :KyTestLamp"), QStringLiteral("Type Error")),
                  c.reported)
            << c.name;
        // wasAsked() looks for one text. Counting the boxes by caption also catches a second
        // report, or one with another text where none is expected.
        int boxes = 0;
        for (const KyMessageService::Request& request : KyMessageService::requests())
            boxes += request.caption == QStringLiteral("Type Error") ? 1 : 0;
        EXPECT_EQ(boxes, c.reported ? 1 : 0) << c.name;
    }
}

// Covers the words for the light types and the rule that limits are written for an "Intensity"
// that is a float. The lamps carry an integer and an image under that name instead.
TEST_F(KyLightFilterTest, TypeWordsAndIntensityLimits)
{
    // Types 2, 3 and 4 have words of their own. Anything else, be it 0, 1 or a number out of range
    // such as 9, ends up as the null light.
    const struct { int type; const char* word; } words[] = {
        {2, "KyShaderLight.PointLight"}, {3, "KyShaderLight.DistantLight"}, {4, "KyShaderLight.SpotLight"},
        {1, "KyShaderLight.NullLight"}, {0, "KyShaderLight.NullLight"}, {9, "KyShaderLight.NullLight"},
    };
    for (const auto& w : words)
        EXPECT_EQ(KyLightFilter::typeWord(w.type), QString::fromLatin1(w.word)) << w.type;

    KyDistantLight* sun = addLight<KyDistantLight>(QStringLiteral("Sun"));
    intensity(sun)->setValue(0, 0.75f);
    // An integer of the same name is written by its own line only.
    KyTestLamp* lamp = addLight<KyTestLamp>(QStringLiteral("Lamp"));
    // The lamp's own float gives up its name first, so that the integer added next is the one
    // property called "Intensity". Its value of 3 is what the search for "[ 3 ]" finds later.
    intensity(lamp)->setObjectName(QStringLiteral("Brightness"));
    ASSERT_EQ(lamp->addProperty(new KyIntProperty(QStringLiteral("Intensity"), false, true, 3)), 0u);
    // So is an image.
    KyTestLamp* pictured = addLight<KyTestLamp>(QStringLiteral("Pictured"));
    intensity(pictured)->setObjectName(QStringLiteral("Brightness"));
    ASSERT_EQ(pictured->addProperty(new KyImageProperty(QStringLiteral("Intensity"), false)), 0u);
    const QString script = saved();
    const qsizetype image = script.indexOf(QStringLiteral("setImageProperty( \"Intensity\""));
    ASSERT_GT(image, 0) << script.toStdString();
    const qsizetype imageLine = script.lastIndexOf(QLatin1Char('\n'), image);
    EXPECT_FALSE(script.mid(script.lastIndexOf(QLatin1Char('\n'), imageLine - 1), image - imageLine).contains(
        QStringLiteral("setIntensityParameter")));
    // The distant light's limits of 0 and 2 and its clamping are expected as three lines directly
    // before the value 0.75, in this order.
    EXPECT_TRUE(script.contains(QStringLiteral(
        "\t\t\t\t\tsetIntensityParameter( \"isClamped\", 1 );\n\t\t\t\t\tsetIntensityParameter( \"min\", 0 );\n"
        "\t\t\t\t\tsetIntensityParameter( \"max\", 2 );\n\t\t\t\t\tsetNumericProperty( \"Intensity\", [ 0.75 ] );\n")));
    const qsizetype integer = script.indexOf(QStringLiteral("setNumericProperty( \"Intensity\", [ 3 ] );"));
    ASSERT_GT(integer, 0);
    const qsizetype lineStart = script.lastIndexOf(QLatin1Char('\n'), integer);
    // Cuts out the line before the integer's: lineStart is the line break in front of the
    // integer's line, and the search restarts one character earlier because it would otherwise
    // find that same break again.
    const qsizetype previous = script.lastIndexOf(QLatin1Char('\n'), lineStart - 1);
    EXPECT_FALSE(script.mid(previous, lineStart - previous).contains(QStringLiteral("setIntensityParameter")));
    // The count covers the renamed floats too: the two lamps still have a float called
    // "Brightness", and it must not write limits either.
    EXPECT_EQ(script.count(QStringLiteral("setIntensityParameter( \"isClamped\"")), 1) << "the float intensity alone";
    EXPECT_EQ(script.count(QStringLiteral("setIntensityParameter( \"max\"")), 1);
}

TEST_F(KyLightFilterTest, QuotesBackslashesAndLineBreaksComeBackUnchanged)
{
    // The label holds a quote, a backslash and a line break, each of which would end or change a
    // script string if written as it is. The definition leaves out the line break but must exist
    // under its odd name, or the preset would skip the light.
    const QString odd = QStringLiteral("la\"m\\p\n2");
    const QString definition = QStringLiteral("la\"m\\p.ks");
    ASSERT_TRUE(KyTestHome::writeFile(kyApp->getScriptsPath() + QLatin1Char('/') + definition,
                                      QByteArrayLiteral("Light.setLightName('Odd');\n")));
    addLight(odd, new KyShaderLight(definition, KyShaderLight::DistantLight));
    const QString path = presetPath(QStringLiteral("odd.ks"));
    ASSERT_EQ(save("KyLightFilter", path), 0u);
    kyScene->removeAllLights();
    ASSERT_TRUE(runPreset(path));
    // Looking the light up by the odd label is itself the check of the label: a character lost or
    // doubled on the way gives null here.
    auto* made = qobject_cast<KyShaderLight*>(light(odd));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDefinitionFile(), definition);
    EXPECT_EQ(int(made->getLightType()), int(KyShaderLight::DistantLight));
}

// Saves, empties the scene, runs the preset and compares, once for each of the modes 1, 0 and 2.
// The values differ between the lights, so a value that lands on the wrong light is noticed.
TEST_F(KyLightFilterTest, RunningMakesTheSavedLightsWithTheirLimitsInEveryForm)
{
    KyDistantLight* sun = addLight<KyDistantLight>(QStringLiteral("Sun"));
    KySpotLight* spot = addLight<KySpotLight>(QStringLiteral("Spot \"1\""));
    auto* lamp = addLight(QStringLiteral("Lamp"), new KyShaderLight(QStringLiteral("lamp.ks"), KyShaderLight::PointLight));
    color(sun)->setColorValue(0, QColor(200, 100, 50));
    intensity(sun)->setValue(0, 0.4f);
    // Clamping goes off and the limits are widened before the value is set. The 3.5 lies above the
    // maximum of 2 that the limits test finds on a distant light, so it also shows whether the new
    // limits hold.
    intensity(spot)->setIsClamped(false);
    intensity(spot)->setMin(-1.5f);
    intensity(spot)->setMax(5.0f);
    intensity(spot)->setValue(0, 3.5f);
    spot->getXPosControl()->setValue(0, -20.0f);
    color(spot)->setColorValue(0, QColor(10, 220, 130));
    sun->getYPosControl()->setValue(0, 75.0f);
    // From the second pass on, the lights being saved are those the previous preset made, so
    // losses would add up. After the first removal sun, spot and lamp no longer stand for lights
    // in the scene; the new ones are looked up by label.
    for (int mode : {1, 0, 2}) {
        const QString path = presetPath(mode == 1 ? QStringLiteral("round.ks") : QStringLiteral("round%1.ksb").arg(mode));
        ASSERT_EQ(save("KyLightFilter", path, mode), 0u) << mode;
        kyScene->removeAllLights();
        ASSERT_TRUE(runPreset(path)) << mode;
        ASSERT_EQ(kyScene->getNumLights(), 3) << mode;
        KyNode* newSun = light(QStringLiteral("Sun"));
        KyNode* newSpot = light(QStringLiteral("Spot \"1\""));
        auto* newLamp = qobject_cast<KyShaderLight*>(light(QStringLiteral("Lamp")));
        ASSERT_TRUE(newSun && newSpot && newLamp) << mode;
        EXPECT_STREQ(newSun->metaObject()->className(), "KyDistantLight");
        EXPECT_STREQ(newSpot->metaObject()->className(), "KySpotLight");
        EXPECT_EQ(color(newSun)->getColorValue(), QColor(200, 100, 50)) << mode;
        EXPECT_FLOAT_EQ(intensity(newSun)->getValue(), 0.4f) << mode;
        EXPECT_FALSE(intensity(newSpot)->isClamped()) << mode;
        EXPECT_FLOAT_EQ(float(intensity(newSpot)->getMin()), -1.5f) << mode;
        EXPECT_FLOAT_EQ(float(intensity(newSpot)->getMax()), 5.0f) << mode;
        // The sun's clamping was never touched, so it must still be on while the spot's is off:
        // limits belong to one light and do not spill over.
        EXPECT_TRUE(intensity(newSun)->isClamped()) << mode;
        EXPECT_EQ(color(newSpot)->getColorValue(), QColor(10, 220, 130)) << mode;
        EXPECT_FLOAT_EQ(newSun->getYPosControl()->getValue(), 75.0f) << mode;
        EXPECT_FLOAT_EQ(intensity(newSpot)->getValue(), 3.5f) << mode;
        EXPECT_FLOAT_EQ(newSpot->getXPosControl()->getValue(), -20.0f) << mode;
        EXPECT_EQ(newLamp->getDefinitionFile(), QStringLiteral("lamp.ks")) << mode;
        EXPECT_EQ(int(newLamp->getLightType()), int(KyShaderLight::PointLight)) << mode;
    }
    (void)lamp;
}

TEST_F(KyLightFilterTest, KeyedColourAndIntensityComeBackWithTheirKeys)
{
    KyDistantLight* sun = addLight<KyDistantLight>(QStringLiteral("Sun"));
    const KyTime step = kyScene->getTimeStep();
    color(sun)->setColorValue(0, QColor(255, 0, 0));
    color(sun)->setColorValue(step * 10, QColor(0, 0, 255));
    intensity(sun)->setValue(0, 0.2f);
    intensity(sun)->setValue(step * 10, 1.5f);
    // With this set to false the preset stores the keys and not one value for the current frame.
    setSetting(QStringLiteral("LightFilter"), QStringLiteral("SaveCurFrame"), false);
    const QString path = presetPath(QStringLiteral("keys.ks"));
    ASSERT_EQ(save("KyLightFilter", path), 0u);
    kyScene->removeAllLights();
    // Keys are placed relative to the time at which the preset runs. Saved at steps 0 and 10 and
    // run at step 2, they come back at steps 2 and 12.
    kyScene->setTime(step * 2);
    ASSERT_TRUE(runPreset(path));
    KyNode* made = light(QStringLiteral("Sun"));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(color(made)->getNumKeys(), 2);
    EXPECT_EQ(color(made)->getKeyTime(0), step * 2);
    EXPECT_EQ(color(made)->getKeyTime(1), step * 12);
    // rgb() yields the colour as opaque, so red, green and blue are compared and the alpha stored
    // in the key plays no part.
    EXPECT_EQ(QColor::fromRgba(static_cast<QRgb>(color(made)->getKeyValue(0))).rgb(), QColor(255, 0, 0).rgb());
    EXPECT_EQ(QColor::fromRgba(static_cast<QRgb>(color(made)->getKeyValue(1))).rgb(), QColor(0, 0, 255).rgb());
    ASSERT_EQ(intensity(made)->getNumKeys(), 2);
    EXPECT_FLOAT_EQ(intensity(made)->getValue(step * 12), 1.5f);
}

// A preset that holds a single value must change an animated property at the current time and
// leave its other keys alone. A new light has no keys to lose, so the script is edited to work on
// a light that has them.
TEST_F(KyLightFilterTest, OneStoredValueOnAKeyedPropertyKeepsTheKeysAndSetsTheCurrentTime)
{
    KyDistantLight* sun = addLight<KyDistantLight>(QStringLiteral("Sun"));
    intensity(sun)->setValue(0, 0.6f);
    const QString path = presetPath(QStringLiteral("one.ks"));
    ASSERT_EQ(save("KyLightFilter", path), 0u);
    // The preset's setters, pointed at the light already in the scene instead of a new one.
    QString script = text(path);
    // replace() does nothing when its text is not found, and the preset would then build a new
    // light, so the text is asserted first.
    ASSERT_TRUE(script.contains(QStringLiteral("if( buildLight( nLight ) ){")));
    script.replace(QStringLiteral("if( buildLight( nLight ) ){"),
                   QStringLiteral("m_oElement = Scene.findLightByLabel( \"Sun\" );\n\t\t\t\tif( m_oElement ){"));
    const QString edited = presetPath(QStringLiteral("edited.ks"));
    ASSERT_TRUE(KyTestHome::writeFile(edited, script.toLatin1()));
    setStringSetting(QStringLiteral("LightPreset"), QStringLiteral("cbAction"), QStringLiteral("Add"));
    const KyTime step = kyScene->getTimeStep();
    // The intensity is changed after the save, to 0.1 at step 0 and 1.9 at step 8, so a 0.6 can
    // come only from the preset. Run at step 8, it must turn 1.9 into 0.6, keep 0.1 and add no
    // third key.
    intensity(sun)->setValue(0, 0.1f);
    intensity(sun)->setValue(step * 8, 1.9f);
    kyScene->setTime(step * 8);
    runWithStoredOptions(edited);
    ASSERT_EQ(intensity(sun)->getNumKeys(), 2);
    EXPECT_FLOAT_EQ(intensity(sun)->getValue(0), 0.1f);
    EXPECT_FLOAT_EQ(intensity(sun)->getValue(step * 8), 0.6f);
}

TEST_F(KyLightFilterTest, AMissingDefinitionIsReportedAndSkipped)
{
    addLight<KyDistantLight>(QStringLiteral("Sun"));
    addLight(QStringLiteral("Lamp"), new KyShaderLight(QStringLiteral("lamp.ks"), KyShaderLight::SpotLight));
    const QString path = presetPath(QStringLiteral("missing.ks"));
    ASSERT_EQ(save("KyLightFilter", path), 0u);
    // The definition goes after the save, so the preset names a file that was there when it was
    // written. The light that does not need it must still be made, which leaves one of two.
    ASSERT_TRUE(QFile::remove(kyApp->getScriptsPath() + QStringLiteral("/lamp.ks")));
    kyScene->removeAllLights();
    ASSERT_TRUE(runPreset(path));
    EXPECT_EQ(kyScene->getNumLights(), 1);
    EXPECT_NE(light(QStringLiteral("Sun")), nullptr);
    EXPECT_TRUE(log().contains(QStringLiteral("\"lamp.ks\" not found."))) << log().toStdString();
}

TEST_F(KyLightFilterTest, AnOldPresetsCastShadowsSetsTheShadowTypeAndANewOneTheNodeSwitch)
{
    KyDistantLight* sun = addLight<KyDistantLight>(QStringLiteral("Sun"));
    auto* shadow = qobject_cast<KyEnumProperty*>(sun->findProperty(QStringLiteral("Shadow Type")));
    ASSERT_NE(shadow, nullptr);
    // The old preset is expected to select item 1, which needs at least two items.
    ASSERT_GE(shadow->getNumItems(), 2);
    auto* casts = qobject_cast<KyIntProperty*>(sun->findProperty(QStringLiteral("Cast Shadows")));
    ASSERT_NE(casts, nullptr);
    // The opposite of what the light starts with, so that a new light left at its default cannot
    // pass for one that was set by the preset.
    const int switched = casts->getValue() ? 0 : 1;
    casts->setValue(switched);
    const QString path = presetPath(QStringLiteral("shadows.ks"));
    ASSERT_EQ(save("KyLightFilter", path), 0u);
    const QString script = text(path);
    ASSERT_TRUE(script.contains(QStringLiteral("\"Cast Shadows\"")));
    ASSERT_TRUE(script.contains(QStringLiteral("\"Shadow Type\"")));

    // The same preset as an older version wrote it: a "Cast Shadows" line with the shadow type.
    QStringList lines = script.split(QLatin1Char('\n'));
    // Turns the saved text into an old preset. The version line is replaced, the "Shadow Type"
    // line is emptied so that it cannot set the type itself, and "Cast Shadows" gets the value 1.
    // The header carries its own carriage return because join() puts back the line feed alone.
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("// KAV Studio version ")))
            line = QStringLiteral("// KAV Studio version 1.2.0.5 filetype Light Preset\r");
        else if (line.contains(QLatin1String("\"Shadow Type\"")))
            line.clear();
        else if (line.contains(QLatin1String("\"Cast Shadows\"")))
            line = QStringLiteral("\t\t\t\t\tsetNumericProperty( \"Cast Shadows\", [ 1 ] );");
    }
    const QString old = presetPath(QStringLiteral("old.ks"));
    ASSERT_TRUE(KyTestHome::writeFile(old, lines.join(QLatin1Char('\n')).toLatin1()));
    kyScene->removeAllLights();
    ASSERT_TRUE(runPreset(old));
    KyNode* made = light(QStringLiteral("Sun"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qobject_cast<KyEnumProperty*>(made->findProperty(QStringLiteral("Shadow Type")))->getValue(), 1);

    // The counterpart with the unedited preset: here "Cast Shadows" sets the property of that name
    // to the flipped value, and the shadow type stays at 0.
    kyScene->removeAllLights();
    ASSERT_TRUE(runPreset(path));
    made = light(QStringLiteral("Sun"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(qobject_cast<KyEnumProperty*>(made->findProperty(QStringLiteral("Shadow Type")))->getValue(), 0);
    EXPECT_EQ(qobject_cast<KyIntProperty*>(made->findProperty(QStringLiteral("Cast Shadows")))->getValue(), switched);
}

#include "test_kylightfilter.moc"
