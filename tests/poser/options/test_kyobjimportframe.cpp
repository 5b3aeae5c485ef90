// The OBJ import's options page on the offscreen platform: its presets, the values it shows and
// the record it gives back, and the dialog that asks for them before an import.
#include "kyobjimporter.h"
#include "kyobjimportframe.h"
#include "kypresetbox.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a fresh options page for each test and looks up its fields by object name. The tests
// drive these widgets directly and compare them with the records that go in and come out.
class KyObjImportFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application core has to be up before any widget is made. A fatal failure in SetUp
        // keeps the test's body from running.
        ASSERT_TRUE(core.init());
        frame = std::make_unique<KyObjImportFrame>();
        box = frame->findChild<KyPresetBox*>(QStringLiteral("OBJImpPreset"));
        scale = frame->findChild<QLineEdit*>(QStringLiteral("OBJImpScale"));
        swap = frame->findChild<QCheckBox*>(QStringLiteral("OBJSwapYZ"));
        groups = frame->findChild<QGroupBox*>(QStringLiteral("OBJImpGroups"));
        uvs = frame->findChild<QCheckBox*>(QStringLiteral("OBJImpUVs"));
        surfaces = frame->findChild<QGroupBox*>(QStringLiteral("OBJImpSurfaces"));
        library = frame->findChild<QCheckBox*>(QStringLiteral("OBJImpMatLibrary"));
        // A field whose object name no longer matches stops the test here, before a null pointer
        // is used.
        ASSERT_TRUE(box && scale && swap && groups && uvs && surfaces && library);
    }

    // The user's pick of a preset.
    void pick(const QString& text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the signal is emitted by hand afterwards.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Declared before the frame, so it is destroyed after it: the widgets are gone before the
    // application core goes down.
    KyAppTestCore core;
    std::unique_ptr<KyObjImportFrame> frame;
    // This and the pointers below belong to the frame's widget tree and are valid only as long as
    // the frame.
    KyPresetBox* box = nullptr;
    QLineEdit* scale = nullptr;
    QCheckBox* swap = nullptr;
    QGroupBox* groups = nullptr;
    QCheckBox* uvs = nullptr;
    QGroupBox* surfaces = nullptr;
    QCheckBox* library = nullptr;
};

} // namespace

TEST_F(KyObjImportFrameTest, TheFourteenPresetsAndTheTexts)
{
    const QStringList presets{
        "Custom (1 unit = 1cm)",   "Blender (1 unit = ?)",    "Cirrane (1 unit = 8ft)", "Cinema 4D (1 unit = 1m)",
        "Movrane (1 unit = 1in)",  "Facetta (1 unit = 1cm)",  "Lightwave (1 unit = 1m)", "MAX (1 unit = 1m)",
        "Maya (1 unit = 1cm)",     "Mirai (1 unit = 1m)",     "Modo (1 unit = 1m)",     "Poser (1 unit = 8ft)",
        "Silo (1 unit = 10cm)",    "XSI (1 unit = ?)"};
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    // The order matters as well as the texts, since other checks refer to a preset by its index.
    EXPECT_EQ(shown, presets);

    EXPECT_EQ(frame->getLabel().toStdString(), "OBJ Import Options");
    EXPECT_EQ(frame->windowTitle().toStdString(), "Import : Wavefront Object (.obj)");
    EXPECT_EQ(swap->text().toStdString(), "Swap Y and Z Orientation");
    auto* vertices = frame->findChild<QCheckBox*>(QStringLiteral("OBJImpVerts"));
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->text().toStdString(), "Read Verticies (v)");
    EXPECT_TRUE(vertices->isChecked());
    // Checked and disabled together: the box shows that vertices are read, and the user cannot
    // switch it off.
    EXPECT_FALSE(vertices->isEnabled());
    EXPECT_EQ(groups->title().toStdString(), "Read Groups (g)");
    EXPECT_TRUE(groups->isCheckable());
    EXPECT_EQ(uvs->text().toStdString(), "Read UV Coordinates (vt)");
    EXPECT_EQ(surfaces->title().toStdString(), "Read Surfaces (usemtl)");
    EXPECT_TRUE(surfaces->isCheckable());
    EXPECT_EQ(library->text().toStdString(), "Read Material Library (mtllib && .mtl)");
    QStringList labels;
    for (const QLabel* label : frame->findChildren<QLabel*>())
        labels.append(label->text());
    // The full list is compared, so an additional label on the page would fail the test too.
    EXPECT_EQ(labels, (QStringList{"Preset :", "Scale :", "%"}));
}

TEST_F(KyObjImportFrameTest, PresetsFillTheFields)
{
    frame->setOptions(KyFileIOSettings());
    // Index 2 is "Cirrane (1 unit = 8ft)", shown here with a scale of 100.
    EXPECT_EQ(box->currentIndex(), 2) << "an empty record";
    EXPECT_EQ(scale->text().toStdString(), "100");
    for (QWidget* widget : {static_cast<QWidget*>(uvs), static_cast<QWidget*>(library)})
        EXPECT_TRUE(static_cast<QCheckBox*>(widget)->isChecked());
    EXPECT_TRUE(groups->isChecked());
    EXPECT_TRUE(surfaces->isChecked());
    EXPECT_FALSE(swap->isChecked());

    // Switched off beforehand, so that the checks after the pick prove that the preset turns them
    // on again.
    uvs->setChecked(false);
    groups->setChecked(false);
    pick(QStringLiteral("Poser (1 unit = 8ft)"));
    // The field is a percentage: 8 feet are 8 * 30.48 = 243.84 cm, shown as 24384.
    EXPECT_EQ(scale->text().toStdString(), "24384");
    EXPECT_FALSE(scale->isEnabled());
    EXPECT_FALSE(swap->isChecked());
    EXPECT_TRUE(groups->isChecked());
    EXPECT_TRUE(uvs->isChecked());
    KyFileIOSettings record;
    frame->getOptions(record);
    // The record holds the factor and not the percentage: 24384 / 100 = 243.84.
    EXPECT_FLOAT_EQ(float(record.getFloatValue(QStringLiteral("Scale"))), 243.84f);
    EXPECT_EQ(record.getStringValue(QStringLiteral("Preset")).toStdString(), "Poser (1 unit = 8ft)");

    pick(QStringLiteral("MAX (1 unit = 1m)"));
    EXPECT_TRUE(swap->isChecked());
    // One metre is 100 cm, a factor of 100 and so 10000 percent.
    EXPECT_EQ(scale->text().toStdString(), "10000");

    groups->setChecked(false);
    // Custom differs from the other presets picked here: it empties the scale and opens it for
    // typing, resets the swap, and leaves groups as it was.
    pick(QStringLiteral("Custom (1 unit = 1cm)"));
    EXPECT_TRUE(scale->text().isEmpty());
    EXPECT_TRUE(scale->isEnabled());
    EXPECT_FALSE(swap->isChecked());
    EXPECT_FALSE(groups->isChecked()) << "the switches stay as they were";
    frame->getOptions(record);
    // The emptied scale field is written as 0.
    EXPECT_EQ(record.getFloatValue(QStringLiteral("Scale")), 0.0);
    // The fallback is the opposite of the expected value, so a key missing from the record would
    // fail the check.
    EXPECT_FALSE(record.getBoolValue(QStringLiteral("IncludeG"), true));
    EXPECT_TRUE(record.getBoolValue(QStringLiteral("IncludeVT"), false)) << "written although its box is off";
}

// Loading a record shows the values stored in it, while picking a preset replaces them. Both
// halves load a record and then look for signs that the preset was not applied.
TEST_F(KyObjImportFrameTest, ARecordIsShownWithoutApplyingItsPreset)
{
    pick(QStringLiteral("Maya (1 unit = 1cm)"));
    KyFileIOSettings saved;
    // This text matches no entry, so the box keeps the Maya entry picked above, while scale and
    // swap still come from the record: 2.54 is shown as 254.
    saved.setStringValue(QStringLiteral("Preset"), QStringLiteral("Maya (1 Einheit = 1cm)"));
    saved.setFloatValue(QStringLiteral("Scale"), 2.54);
    saved.setBoolValue(QStringLiteral("SwapYZ"), true);
    frame->setOptions(saved);
    EXPECT_EQ(box->currentText().toStdString(), "Maya (1 unit = 1cm)") << "no entry of that text";
    EXPECT_EQ(scale->text().toStdString(), "254");
    EXPECT_TRUE(swap->isChecked());

    // Moves the box away and enables the scale field, so that the next record has a visible
    // effect.
    pick(QStringLiteral("Custom (1 unit = 1cm)"));
    saved.setStringValue(QStringLiteral("Preset"), QStringLiteral("Poser (1 unit = 8ft)"));
    saved.setFloatValue(QStringLiteral("Scale"), 243.84);
    frame->setOptions(saved);
    EXPECT_EQ(box->currentText().toStdString(), "Poser (1 unit = 8ft)");
    EXPECT_EQ(scale->text().toStdString(), "24384");
    // Picking Poser disables this field, so finding it enabled shows that only the box's entry was
    // set.
    EXPECT_TRUE(scale->isEnabled()) << "until a preset is picked again";
}

TEST_F(KyObjImportFrameTest, TheAcceptedDialogSavesTheRecord)
{
    KyMessageService::setInteractive(true);
    // Registered before getOptions() is called, because that call does not return until the dialog
    // is closed. The callback picks a preset as a user would and accepts.
    KyAppTest::whenModal([](QWidget* dialog) {
        auto* presets = dialog->findChild<KyPresetBox*>(QStringLiteral("OBJImpPreset"));
        ASSERT_NE(presets, nullptr);
        const int index = presets->findText(QStringLiteral("Poser (1 unit = 8ft)"));
        presets->setCurrentIndex(index);
        emit presets->activated(index);
        static_cast<QDialog*>(dialog)->accept();
    });
    KyObjImporter importer;
    KyFileIOSettings options;
    ASSERT_TRUE(importer.getOptions(options, true));
    KyMessageService::setInteractive(false);
    // The choice made in the dialog has to reach the caller's record, and below also the
    // application's settings.
    EXPECT_FLOAT_EQ(float(options.getFloatValue(QStringLiteral("Scale"))), 243.84f);
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    // The saved options lie under a path named after the importer. The path stays pushed for the
    // reads that follow and is popped at the end, so that later lookups start where they did
    // before.
    settings->pushPath(QStringLiteral("FileIOOptions/KyObjImporter"));
    // The fallback of 0 differs from the expected value, so a setting that was never saved fails
    // here.
    EXPECT_FLOAT_EQ(float(settings->getFloatValue(QStringLiteral("Scale"), 0.0f)), 243.84f);
    EXPECT_EQ(settings->getStringValue(QStringLiteral("Preset"), QString()).toStdString(), "Poser (1 unit = 8ft)");
    settings->popPath();
}
