// Presets saved, their values changed, and run again: the values are back, in the text, binary
// and enciphered forms of the file.
#include "kypresettest.h"
#include "kyshadermaterial.h"

#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "render/kydefaultmaterial.h"
#include "render/kytexture.h"
#include "rigging/kymorph.h"
#include "shapes/kyshape.h"

#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

namespace {

// The save mode and the file ending of each form: text, binary and enciphered. The last two share
// .ksb, so "-enc" keeps bench.ksb and bench-enc.ksb apart in one folder.
const struct { int mode; const char* suffix; } kyForms[] = {{1, ".ks"}, {2, ".ksb"}, {3, "-enc.ksb"}};

// Sets the filters up so that a save takes everything without a choice by the user, and at the
// current frame only. The tests then follow one pattern: save, change every value they check, run,
// compare.
class KyPresetRoundTripTest : public KyPresetTest
{
protected:
    void SetUp() override
    {
        KyPresetTest::SetUp();
        // The settings of the filters outlive a single save, so they are given known values before
        // each test. The test of the keys turns SaveCurFrame off for its own saves.
        for (const char* group : {"MaterialsFilter", "ShaderFilter"}) {
            setSetting(QString::fromLatin1(group), QStringLiteral("SaveCustom"), false);
            setSetting(QString::fromLatin1(group), QStringLiteral("SaveCurFrame"), true);
        }
        setSetting(QStringLiteral("CharacterFilter"), QStringLiteral("SaveCustomPose"), false);
        setSetting(QStringLiteral("CharacterFilter"), QStringLiteral("SaveCustomMaterial"), false);
    }


    // Sets just the two values the tests compare. The surface name is given separately, through
    // addSurface() or setObjectName().
    static KyDefaultMaterial* plain(const QColor& color, float strength)
    {
        auto* material = new KyDefaultMaterial;
        material->getDiffuseColorControl()->setColorValue(color);
        material->getDiffuseStrengthControl()->setValue(strength);
        return material;
    }
};

} // namespace

// Covers both directions for maps: one surface loses its map after the save and has to get it
// back, the other gains one that the preset has to take away.
TEST_F(KyPresetRoundTripTest, AMaterialsPresetGivesBackColoursStrengthsAndMaps)
{
    const QString wood = image(QStringLiteral("wood.png"));
    const QString stone = image(QStringLiteral("stone.png"));
    for (const auto& form : kyForms) {
        // Each form starts from an empty scene, so a value restored by the form before cannot pass
        // for one restored by this one.
        kyScene->clear();
        KyNode* prop = addProp(QStringLiteral("bench"));
        // The cast holds because the object passed in on this line is a KyDefaultMaterial, which
        // addSurface() hands back.
        auto* seat = static_cast<KyDefaultMaterial*>(addSurface(prop, plain(QColor(10, 20, 30), 0.3f), QStringLiteral("seat")));
        auto* legs = static_cast<KyDefaultMaterial*>(addSurface(prop, plain(QColor(200, 100, 50), 0.6f), QStringLiteral("legs"), true));
        // Only the seat has a map when the preset is saved. The legs have none, and that absence
        // has to be saved too.
        seat->getDiffuseColorControl()->setMap(wood);
        kyScene->setPrimarySelection(prop);
        const QString path = presetPath(QStringLiteral("bench") + QLatin1String(form.suffix));
        ASSERT_EQ(save("KyMaterialsFilter", path, form.mode), 0u) << form.suffix;

        // Every value checked below is moved away from its saved state first. Without this a
        // preset that does nothing would pass.
        seat->getDiffuseColorControl()->setColorValue(Qt::white);
        seat->getDiffuseStrengthControl()->setValue(1.0f);
        seat->getDiffuseColorControl()->clearMap();
        legs->getDiffuseColorControl()->setColorValue(Qt::black);
        legs->getDiffuseStrengthControl()->setValue(0.9f);
        legs->getDiffuseColorControl()->setMap(stone);
        ASSERT_TRUE(runPreset(path)) << form.suffix;
        EXPECT_EQ(seat->getDiffuseColorControl()->getColorValue(), QColor(10, 20, 30)) << form.suffix;
        // EXPECT_FLOAT_EQ allows a difference of four units in the last place, so a number that
        // went through the text form need not match bit for bit.
        EXPECT_FLOAT_EQ(seat->getDiffuseStrengthControl()->getValue(), 0.3f) << form.suffix;
        EXPECT_EQ(mapOf(seat->getDiffuseColorControl()), wood) << form.suffix << ": the removed map is back";
        EXPECT_EQ(legs->getDiffuseColorControl()->getColorValue(), QColor(200, 100, 50)) << form.suffix;
        EXPECT_FLOAT_EQ(legs->getDiffuseStrengthControl()->getValue(), 0.6f) << form.suffix;
        // The stone map was set after the save. An empty result shows that the preset clears maps
        // and does not merely set those it knows.
        EXPECT_EQ(mapOf(legs->getDiffuseColorControl()), QString()) << form.suffix << ": no map saved, none after";
    }
}

// Here the material itself is exchanged, not just its values, so the preset has to build a new
// shader material from the definition file and then fill it.
TEST_F(KyPresetRoundTripTest, AShaderPresetGivesTheSurfaceItsShaderMaterialBack)
{
    for (const auto& form : kyForms) {
        kyScene->clear();
        KyNode* ring = addProp(QStringLiteral("ring"));
        auto* gold = new KyShaderMaterial(definitionFile());
        // Glossiness has to come from the definition file that the constructor is given: the
        // result of the cast is used without a null check.
        qobject_cast<KyFloatProperty*>(gold->findProperty(QStringLiteral("Glossiness")))->setValue(0.8f);
        gold->getDiffuseProperty()->setColorValue(QColor(250, 200, 40));
        addSurface(ring, gold, QStringLiteral("band"))->select(true);
        kyScene->setPrimarySelection(ring);
        const QString path = presetPath(QStringLiteral("gold") + QLatin1String(form.suffix));
        ASSERT_EQ(save("KyShaderFilter", path, form.mode), 0u) << form.suffix;

        auto* plainBand = plain(Qt::gray, 1.0f);
        // The replacement carries the same surface name, so the surface is still "band" when the
        // preset runs.
        plainBand->setObjectName(QStringLiteral("band"));
        // From here on the test no longer uses gold, as the shape has let go of it.
        ring->getObject()->getShape(0)->replaceMaterial(gold, plainBand);
        // The replacement has to take over the selection of the material it replaces. The shader
        // preset works on selected surfaces and would find none otherwise.
        ASSERT_TRUE(plainBand->isSelected());
        ASSERT_TRUE(runPreset(path)) << form.suffix;
        // The material is fetched from the shape again, since the run puts a new object there. The
        // cast gives null if the plain material is still in place.
        auto* back = qobject_cast<KyShaderMaterial*>(surface(ring));
        ASSERT_NE(back, nullptr) << form.suffix;
        EXPECT_EQ(back->getDefinitionFile(), definitionFile()) << form.suffix;
        EXPECT_FLOAT_EQ(qobject_cast<KyFloatProperty*>(back->findProperty(QStringLiteral("Glossiness")))->getValue(), 0.8f)
            << form.suffix;
        EXPECT_EQ(back->getDiffuseColor(), QColor(250, 200, 40)) << form.suffix;
    }
}

// Combines bone rotations, a morph and the materials of two nodes in one file, to show that the
// pose part and the material part of the preset do not get in each other's way.
TEST_F(KyPresetRoundTripTest, ACharacterPresetGivesBackThePoseAndTheMaterialsTogether)
{
    for (const auto& form : kyForms) {
        kyScene->clear();
        KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip"), QStringLiteral("head")});
        // One surface sits on the figure and one on the head bone, so the preset has to reach the
        // materials of both.
        auto* skin = static_cast<KyDefaultMaterial*>(addSurface(figure, plain(QColor(230, 180, 160), 0.7f), QStringLiteral("skin")));
        KyBone* head = figure->findBone(QStringLiteral("head"));
        auto* eyes = static_cast<KyDefaultMaterial*>(addSurface(head, plain(QColor(20, 90, 200), 0.5f), QStringLiteral("eyes")));
        auto* blink = new KyMorph;
        blink->setName("Blink");
        head->getObject()->addModifier(blink);
        blink->getValueChannel()->setValue(0.75f);
        head->getYRotControl()->setValue(-12.5f);
        figure->findBone(QStringLiteral("hip"))->getZRotControl()->setValue(4.0f);
        // The head is the primary selection, not the figure. The hip and the skin still have to
        // come back, so the preset must cover the whole figure.
        kyScene->setPrimarySelection(head);
        const QString path = presetPath(QStringLiteral("fig") + QLatin1String(form.suffix));
        ASSERT_EQ(save("KyCharacterFilter", path, form.mode), 0u) << form.suffix;

        // Resets the pose to zero and changes one value per material: the colour of the skin and
        // the strength of the eyes. Those same values are compared after the run.
        blink->getValueChannel()->setValue(0.0f);
        head->getYRotControl()->setValue(0.0f);
        figure->findBone(QStringLiteral("hip"))->getZRotControl()->setValue(0.0f);
        skin->getDiffuseColorControl()->setColorValue(Qt::white);
        eyes->getDiffuseStrengthControl()->setValue(1.0f);
        ASSERT_TRUE(runPreset(path)) << form.suffix;
        EXPECT_FLOAT_EQ(blink->getValueChannel()->getValue(), 0.75f) << form.suffix;
        EXPECT_FLOAT_EQ(head->getYRotControl()->getValue(), -12.5f) << form.suffix;
        EXPECT_FLOAT_EQ(figure->findBone(QStringLiteral("hip"))->getZRotControl()->getValue(), 4.0f) << form.suffix;
        EXPECT_EQ(skin->getDiffuseColorControl()->getColorValue(), QColor(230, 180, 160)) << form.suffix;
        EXPECT_FLOAT_EQ(eyes->getDiffuseStrengthControl()->getValue(), 0.5f) << form.suffix;
    }
}

// Looks at both the generated code and its effect: the two keys have to stand in the text with
// their times, and after a run be back on the property.
TEST_F(KyPresetRoundTripTest, KeysOfAMaterialComeBackEachWithItsOwnColourAtItsTime)
{
    KyNode* prop = addProp(QStringLiteral("lamp"));
    KyMaterial* glass = addSurface(prop, new KyDefaultMaterial, QStringLiteral("glass"));
    // A property added by hand, so the filters have to find it among the properties of the
    // material and write it by its name.
    auto* tint = new KyColorProperty(QStringLiteral("Tint"), true, true, QColor(0, 0, 0));
    glass->addProperty(tint);
    // Two keys with clearly different colours, so that swapped or merged keys show in the
    // comparison.
    tint->setColorValue(0, QColor(255, 0, 0));
    tint->setColorValue(1600, QColor(0, 0, 255));
    // The ranges end at 3200, so the later key at 1600 lies well inside them.
    kyScene->setAnimRange(KyTimeRange(0, 3200));
    kyScene->setPlayRange(KyTimeRange(0, 3200));
    kyScene->setPrimarySelection(prop);
    for (const char* filter : {"KyMaterialsFilter", "KyShaderFilter"}) {
        // Drops the first two letters to get the settings group: "KyMaterialsFilter" gives
        // "MaterialsFilter".
        const QString group = QString::fromLatin1(filter).mid(2);
        // The fixture limits saves to the current frame, which would lose the key at 1600.
        setSetting(group, QStringLiteral("SaveCurFrame"), false);
        // The surface is selected for the shader preset only. The materials preset has to manage
        // without a selection.
        glass->select(QLatin1String(filter) == QLatin1String("KyShaderFilter"));
        const QString path = presetPath(QString::fromLatin1(filter) + QStringLiteral(".ks"));
        ASSERT_EQ(save(filter, path), 0u) << filter;
        const QString code = text(path);
        EXPECT_TRUE(code.contains(QStringLiteral("\t\tcheckAnimationRange( 1600 );\n"))) << filter << ": the last key written";
        // Times and values alternate in one flat list: time 0 with red, then time 1600 with blue,
        // each colour as its three channels from 0 to 255.
        EXPECT_TRUE(code.contains(QStringLiteral("setColorProperty( \"Tint\", [ 0, [ 255, 0, 0 ], 1600, [ 0, 0, 255 ] ] );")))
            << filter;

        tint->deleteAllKeys();
        // Proves that the property is bare before the run, so that the two keys counted afterwards
        // can only come from the preset.
        ASSERT_EQ(tint->getNumKeys(), 0);
        kyScene->setTime(0);
        ASSERT_TRUE(runPreset(path)) << filter;
        ASSERT_EQ(tint->getNumKeys(), 2) << filter;
        EXPECT_EQ(tint->getKeyTime(0), 0) << filter;
        EXPECT_EQ(tint->getKeyTime(1), 1600) << filter;
        // The value comes back as one packed number, made unsigned for fromRgba(). Taking rgb() on
        // both sides leaves the alpha out of the comparison, as it reports every colour as opaque.
        EXPECT_EQ(QColor::fromRgba(static_cast<unsigned int>(tint->getValue(0))).rgb(), QColor(255, 0, 0).rgb()) << filter;
        EXPECT_EQ(QColor::fromRgba(static_cast<unsigned int>(tint->getValue(1600))).rgb(), QColor(0, 0, 255).rgb()) << filter;
        // Back to the value the fixture set.
        setSetting(group, QStringLiteral("SaveCurFrame"), true);
    }
}
