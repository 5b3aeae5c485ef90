// The materials preset: which materials it gathers and writes, what its options page leaves out,
// and what the preset does to the surfaces of the items it runs on.
#include "kymaterialsfilter.h"
#include "kymaterialsfilteraction.h"
#include "kymaterialsfilterframe.h"
#include "kypresettest.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kysavefiltermgr.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"
#include "properties/kynodeproperty.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kyshape.h"

#include "kytesthome.h"
#include "render/kytexture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace {

// Saves the materials of selected items as a preset, then checks the written script, the options
// page or the effect of running the preset. The current selection decides both what is saved and
// what a run acts on, so the tests set it before each of these steps. Diffuse strength serves as
// the marker: plain() makes a material with a known strength, the test changes it after the save,
// and the old number coming back shows that the preset did it. The fixture starts from recording
// everything at the current frame, with the run options at their defaults.
class KyMaterialsFilterTest : public KyPresetTest
{
protected:
    void SetUp() override
    {
        KyPresetTest::SetUp();
        setSetting(QStringLiteral("MaterialsFilter"), QStringLiteral("SaveCustom"), false);
        setSetting(QStringLiteral("MaterialsFilter"), QStringLiteral("SaveCurFrame"), true);
        // Some run tests store these two options. They are removed here so that a later run with
        // stored options does not pick up a choice such as Selected from an earlier test.
        removeSettings(QStringLiteral("MaterialsPreset"), {QStringLiteral("cbSurfaces"), QStringLiteral("cbMapSettings")});
    }

    QString saved(const QString& name)
    {
        const QString path = presetPath(name);
        EXPECT_EQ(save("KyMaterialsFilter", path), 0u);
        return text(path);
    }

    static KyDefaultMaterial* plain(float strength)
    {
        auto* material = new KyDefaultMaterial;
        material->getDiffuseStrengthControl()->setValue(strength);
        return material;
    }

    // Walks the whole tree, not only the top level, and returns the first row whose second column
    // equals the name. It gives nullptr if there is none, so a caller that uses the result
    // directly must ask for a listed name.
    static QTreeWidgetItem* row(QTreeWidget* list, const QString& name)
    {
        for (QTreeWidgetItemIterator it(list); *it; ++it) {
            if ((*it)->text(1) == name)
                return *it;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(KyMaterialsFilterTest, StandsInTheManagerWithItsPageAndAction)
{
    const int index = KySaveFilterMgr::findFilter(QStringLiteral("KyMaterialsFilter"));
    // The index is used in the next call, so the test has to stop here if the filter was not
    // found.
    ASSERT_GE(index, 0);
    EXPECT_EQ(KySaveFilterMgr::getFilterName(index), QStringLiteral("Materials Preset..."));
    KyMaterialsFilterFrame frame;
    EXPECT_EQ(frame.getLabel(), QStringLiteral("Materials Preset Options"));
    QStringList columns;
    for (int i = 0; i < frame.getListView()->columnCount(); ++i)
        columns << frame.getListView()->headerItem()->text(i);
    // The extra parentheses are needed: without them the macro would take the commas inside the
    // braces as separators between its own arguments.
    EXPECT_EQ(columns, (QStringList{"Label", "Name", "Type", "Owner"}));
    KyMaterialsFilterAction action;
    EXPECT_EQ(action.text(), QStringLiteral("Materials Preset..."));
}

// The selected node is the chest bone, yet the materials of the root and of the hip are expected
// too, in the order root, hip, chest.
TEST_F(KyMaterialsFilterTest, AFigureSelectedThroughABoneGathersEveryBonesMaterials)
{
    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip"), QStringLiteral("chest")});
    addSurface(figure, plain(1), QStringLiteral("skin"));
    addSurface(figure->findBone(QStringLiteral("hip")), plain(1), QStringLiteral("pants"));
    addSurface(figure->findBone(QStringLiteral("chest")), plain(1), QStringLiteral("shirt"));
    kyScene->setPrimarySelection(figure->findBone(QStringLiteral("chest")));
    {
        // The page lives only in this block, so it is gone again before the preset is saved.
        KyMaterialsFilterFrame frame;
        QStringList listed;
        for (int i = 0; i < frame.getListView()->topLevelItemCount(); ++i)
            listed << frame.getListView()->topLevelItem(i)->text(1);
        EXPECT_EQ(listed, (QStringList{"skin", "pants", "shirt"}));
    }
    const QString code = saved(QStringLiteral("figure.ks"));
    EXPECT_TRUE(code.startsWith(QStringLiteral("// KAV Studio version %1 filetype Materials Preset\n\n")
                                    .arg(KyApp::getVersionString())));
    // The tabs and the line end are part of the pattern, so only a whole case line counts, and one
    // per material is allowed.
    for (const char* name : {"skin", "pants", "shirt"})
        EXPECT_EQ(code.count(QStringLiteral("\t\t\tcase \"%1\":\n").arg(QLatin1String(name))), 1) << name;
}

// Sharing and equal names are treated differently: one material on two shapes gives one case,
// while two materials that are both called cloth give two cases with the same label.
TEST_F(KyMaterialsFilterTest, ASharedMaterialIsWrittenOnceAndNamesAlikeBothWithTheFirstApplied)
{
    KyNode* prop = addProp(QStringLiteral("table"));
    KyMaterial* shared = addSurface(prop, plain(0.5f), QStringLiteral("wood"));
    addSurface(prop, new KyDefaultMaterial, QStringLiteral("unused"), true);
    // Shape 1 has to exist by now, so this line must stay below the surface added just before it.
    prop->getObject()->getShape(1)->addMaterial(shared);
    addSurface(prop, plain(0.2f), QStringLiteral("cloth"), true);
    addSurface(prop, plain(0.7f), QStringLiteral("cloth"), true);
    kyScene->setPrimarySelection(prop);
    const QString path = presetPath(QStringLiteral("alike.ks"));
    ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
    const QString code = text(path);
    EXPECT_EQ(code.count(QStringLiteral("\t\t\tcase \"wood\":\n")), 1);
    EXPECT_EQ(code.count(QStringLiteral("\t\t\tcase \"cloth\":\n")), 2);

    // The chair's cloth starts at 1, which is neither 0.2 nor 0.7, so the result tells which case
    // ran. A script switch takes the first matching label, which here is the one with 0.2.
    KyNode* other = addProp(QStringLiteral("chair"));
    auto* cloth = static_cast<KyDefaultMaterial*>(addSurface(other, plain(1), QStringLiteral("cloth")));
    // The table is deselected first so that the preset runs on the chair alone.
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(other);
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(cloth->getDiffuseStrengthControl()->getValue(), 0.2f) << "the first one written";
}

TEST_F(KyMaterialsFilterTest, RecordCustomLeavesOutUncheckedMaterialsAndProperties)
{
    KyNode* prop = addProp(QStringLiteral("lamp"));
    auto* shade = static_cast<KyDefaultMaterial*>(addSurface(prop, plain(1), QStringLiteral("shade")));
    addSurface(prop, plain(1), QStringLiteral("foot"), true);
    kyScene->setPrimarySelection(prop);
    {
        KyMaterialsFilterFrame frame;
        // The click on Record Custom comes first; the check below makes sure that the list can
        // then be used.
        radio(&frame, QStringLiteral("Record Custom"))->click();
        QTreeWidget* list = frame.getListView();
        ASSERT_TRUE(list->isEnabled());
        row(list, QStringLiteral("shade"))->setCheckState(0, Qt::Checked);
        row(list, QStringLiteral("foot"))->setCheckState(0, Qt::Unchecked);
        // Both materials have a row with this property name. The loop keeps the first one it
        // meets, which is meant to be that of shade, the material added first.
        QTreeWidgetItem* strength = nullptr;
        for (QTreeWidgetItemIterator it(list); *it; ++it) {
            if ((*it)->type() == 0xA1004 && (*it)->text(1) == shade->getDiffuseStrengthControl()->objectName())
                strength = strength ? strength : *it;
        }
        ASSERT_NE(strength, nullptr);
        strength->setCheckState(0, Qt::Unchecked);
        // Hands the ticks over to the filter. The page is destroyed right after this, and the save
        // below works from what was stored.
        frame.applyChanges();
    }
    const QString code = saved(QStringLiteral("custom.ks"));
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\tcase \"shade\":\n")));
    EXPECT_FALSE(code.contains(QStringLiteral("case \"foot\":"))) << "an unchecked material gets no case";
    // As foot has no case at all, a Diffuse Strength line could only come from shade, where that
    // one row was unticked.
    EXPECT_FALSE(code.contains(QStringLiteral("setNumericProperty( \"Diffuse Strength\""))) << "only its line goes";
    EXPECT_TRUE(code.contains(QStringLiteral("\t\t\t\tsetColorProperty( \"Diffuse Color\", [ [ ")));
}

// The three added properties cover three rules: a hidden one is written, one tied to an axis is
// written as a plain number, and a reference to a node is left out.
TEST_F(KyMaterialsFilterTest, RecordAllWritesHiddenPropertiesNeverNodeReferencesNorTransforms)
{
    KyNode* prop = addProp(QStringLiteral("box"));
    KyMaterial* material = addSurface(prop, plain(1), QStringLiteral("paint"));
    auto* secret = new KyFloatProperty(QStringLiteral("Secret"), true, true, 0.0f);
    // The value differs from the default of 0, so the expected line cannot come from a default.
    secret->setValue(0.5f);
    secret->setHidden(true);
    material->addProperty(secret);
    auto* scale = new KyFloatProperty(QStringLiteral("Scale"), true, true, 1.0f);
    // Ties the property to the X axis as a transform would be. Inside a material it must still be
    // written with setNumericProperty.
    scale->setXYZInterest(KyNumericProperty::X_INTEREST);
    material->addProperty(scale);
    material->addProperty(new KyNodeProperty(QStringLiteral("Target"), false, true));
    kyScene->setPrimarySelection(prop);
    for (const char* filter : {"KyMaterialsFilter", "KyCharacterFilter"}) {
        // SetUp only prepares the settings of the materials filter, so the character filter gets
        // its own here.
        setSetting(QStringLiteral("CharacterFilter"), QStringLiteral("SaveCustomMaterial"), false);
        const QString path = presetPath(QString::fromLatin1(filter) + QStringLiteral(".ks"));
        ASSERT_EQ(save(filter, path), 0u) << filter;
        const QString code = text(path);
        EXPECT_TRUE(code.contains(QStringLiteral("\t\t\t\tsetNumericProperty( \"Secret\", [ 0.5 ] );\n"))) << filter;
        EXPECT_TRUE(code.contains(QStringLiteral("\t\t\t\tsetNumericProperty( \"Scale\", [ 1 ] );\n"))) << filter;
        EXPECT_FALSE(code.contains(QStringLiteral("\"Target\""))) << filter;
        // Only the part from setMaterialProperties up to setProperties is searched, so a
        // setTransformProperty elsewhere in the preset does not count. If the second function were
        // not found, left(-1) would return the whole rest and the check would only get stricter.
        const QString cases = code.mid(code.indexOf(QStringLiteral("function setMaterialProperties")));
        EXPECT_FALSE(cases.left(cases.indexOf(QStringLiteral("function setProperties"))).contains(QStringLiteral("setTransformProperty")))
            << filter;
    }
}

namespace {

// The preset run on the scene it was saved from or on another one.
using KyMaterialsPresetRunTest = KyMaterialsFilterTest;

} // namespace

TEST_F(KyMaterialsPresetRunTest, ReplaceClearsMapsThePresetGivesWithoutAPathAndIgnoreLeavesThemAll)
{
    const QString saved = image(QStringLiteral("saved.png"));
    const QString other = image(QStringLiteral("other.png"));
    // At the save only the colour has a map. Replace brings that map back and clears the strength
    // map, for which the preset gives no path; Ignore leaves both at other.png.
    const struct { const char* setting; QString colorMap; QString strengthMap; } cases[] = {
        {"Replace", saved, QString()},
        {"Ignore", other, other},
    };
    for (const auto& c : cases) {
        kyScene->clear();
        KyNode* prop = addProp(QStringLiteral("vase"));
        auto* paint = static_cast<KyDefaultMaterial*>(addSurface(prop, plain(0.4f), QStringLiteral("paint")));
        paint->getDiffuseColorControl()->setMap(saved);
        ASSERT_EQ(mapOf(paint->getDiffuseColorControl()), saved);
        kyScene->setPrimarySelection(prop);
        const QString path = presetPath(QStringLiteral("maps.ks"));
        ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
        // From here on everything differs from the preset: both controls carry the other map, and
        // the strength is 1 instead of 0.4.
        paint->getDiffuseColorControl()->setMap(other);
        paint->getDiffuseStrengthControl()->setMap(other);
        paint->getDiffuseStrengthControl()->setValue(1.0f);
        setStringSetting(QStringLiteral("MaterialsPreset"), QStringLiteral("cbMapSettings"), QString::fromLatin1(c.setting));
        // The map option is read from the settings only in this kind of run, so runPreset would
        // not do here.
        runWithStoredOptions(path);
        EXPECT_EQ(mapOf(paint->getDiffuseColorControl()), c.colorMap) << c.setting;
        EXPECT_EQ(mapOf(paint->getDiffuseStrengthControl()), c.strengthMap) << c.setting;
        EXPECT_FLOAT_EQ(paint->getDiffuseStrengthControl()->getValue(), 0.4f) << c.setting << ": values come back either way";
    }
}

TEST_F(KyMaterialsPresetRunTest, SelectedTreatsOnlyTheSelectedSurfacesOfTheItemsAndTheirBones)
{
    KySkeleton* figure = addFigure(QStringLiteral("fig"), {QStringLiteral("hip")});
    auto* skin = static_cast<KyDefaultMaterial*>(addSurface(figure, plain(0.2f), QStringLiteral("skin")));
    auto* pants = static_cast<KyDefaultMaterial*>(addSurface(figure->findBone(QStringLiteral("hip")), plain(0.2f), QStringLiteral("pants")));
    kyScene->setPrimarySelection(figure);
    const QString path = presetPath(QStringLiteral("figure.ks"));
    ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
    skin->getDiffuseStrengthControl()->setValue(1.0f);
    pants->getDiffuseStrengthControl()->setValue(1.0f);
    // This selects the material itself; the figure stays the selected node. With Selected stored,
    // the run may then set pants back to 0.2 but must leave skin at 1.
    pants->select(true);
    setStringSetting(QStringLiteral("MaterialsPreset"), QStringLiteral("cbSurfaces"), QStringLiteral("Selected"));
    runWithStoredOptions(path);
    EXPECT_FLOAT_EQ(pants->getDiffuseStrengthControl()->getValue(), 0.2f) << "selected, on a bone";
    EXPECT_FLOAT_EQ(skin->getDiffuseStrengthControl()->getValue(), 1.0f) << "not selected";
    // A run without the stored options goes back to the defaults, although Selected is still in
    // the settings.
    ASSERT_TRUE(runPreset(path));
    EXPECT_FLOAT_EQ(skin->getDiffuseStrengthControl()->getValue(), 0.2f) << "the default is All";
}

// The preset has a case for paint only, and the cup's one surface is called glaze, so no case
// fits.
TEST_F(KyMaterialsPresetRunTest, AnItemWhoseSurfacesHaveOtherNamesIsLeftAlone)
{
    KyNode* prop = addProp(QStringLiteral("vase"));
    addSurface(prop, plain(0.2f), QStringLiteral("paint"));
    kyScene->setPrimarySelection(prop);
    const QString path = presetPath(QStringLiteral("vase.ks"));
    ASSERT_EQ(save("KyMaterialsFilter", path), 0u);
    KyNode* other = addProp(QStringLiteral("cup"));
    auto* glaze = static_cast<KyDefaultMaterial*>(addSurface(other, plain(0.9f), QStringLiteral("glaze")));
    kyScene->selectAllNodes(false);
    kyScene->setPrimarySelection(other);
    ASSERT_TRUE(runPreset(path));
    // Comparing the pointers shows that the material was not replaced by a new one, which the
    // strength alone would not prove.
    EXPECT_EQ(surface(other), glaze);
    EXPECT_FLOAT_EQ(glaze->getDiffuseStrengthControl()->getValue(), 0.9f);
}
