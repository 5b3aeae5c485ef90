// The OBJ export's options page on the offscreen platform: its presets and the statements they
// choose, the values it shows and gives back, and the dialog that asks before an export.
#include "kyapptestcore.h"
#include "kyobjexporter.h"
#include "kyobjexportframe.h"
#include "kypresetbox.h"
#include "kytesthome.h"

#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own core and its own page. The tests reach the widgets by object name, so
// renaming a widget in the page breaks the lookups here even if the page still looks the same.
class KyObjExportFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The core is up before the page is built. A failed ASSERT in SetUp also keeps the test
        // body from running, so the tests can use core, box and scale without checking them again.
        ASSERT_TRUE(core.init());
        frame = std::make_unique<KyOBJExportFrame>();
        box = frame->findChild<KyPresetBox*>(QStringLiteral("OBJExPreset"));
        scale = frame->findChild<QLineEdit*>(QStringLiteral("OBJExScale"));
        ASSERT_TRUE(box && scale);
    }

    // Check boxes and radio buttons are found as QAbstractButton. A checkable QGroupBox is not
    // one, so it needs the second lookup. An unknown name records a failure as well as returning
    // false; otherwise EXPECT_FALSE would pass on a misspelled name.
    bool checked(const char* name) const
    {
        const QString n = QLatin1String(name);
        if (auto* b = frame->findChild<QAbstractButton*>(n))
            return b->isChecked();
        if (auto* g = frame->findChild<QGroupBox*>(n))
            return g->isChecked();
        ADD_FAILURE() << "no widget " << name;
        return false;
    }

    void pick(const QString& text)
    {
        const int index = box->findText(text);
        // A fatal failure here leaves only this helper; the calling test goes on with the preset
        // it had before.
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand to stand for that pick.
        emit box->activated(index);
    }

    // Members are destroyed in reverse order, so the page goes before the core. box and scale
    // point to widgets inside the page and own nothing.
    KyAppTestCore core;
    std::unique_ptr<KyOBJExportFrame> frame;
    KyPresetBox* box = nullptr;
    QLineEdit* scale = nullptr;
};

} // namespace

TEST_F(KyObjExportFrameTest, ThePageShowsItsTabsAndAnEmptyRecordWithItsOwnDefaults)
{
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Export : Wavefront Object (.obj)"));
    auto* tabs = frame->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Basic"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Advanced"));
    EXPECT_EQ(box->count(), 15);
    // The index counts from zero, so this is the twelfth entry.
    EXPECT_EQ(box->itemText(11), QStringLiteral("Shapequill (1 unit = 1cm)"));

    // The record has no keys, so what the page shows next are its own defaults.
    frame->setOptions(KyFileIOSettings());
    EXPECT_EQ(box->currentText(), QStringLiteral("Cirrane (1 unit = 8ft)"));
    EXPECT_EQ(scale->text(), QStringLiteral("100"));
    EXPECT_FALSE(checked("OBJExMatLibrary"));
    EXPECT_TRUE(checked("OBJExInvis"));
    EXPECT_TRUE(checked("OBJExGroups"));
    EXPECT_TRUE(checked("OBJExGeomGroups"));
    EXPECT_TRUE(checked("OBJExNoMaps"));
}

TEST_F(KyObjExportFrameTest, PresetsSetTheScaleAndTheStatementsOfTheirProgram)
{
    // These values differ from what Poser sets, so the checks after the pick prove real changes.
    // The scale of 55 is also the one that Custom has to bring back at the end.
    KyFileIOSettings shown;
    shown.setStringValue(QStringLiteral("Scale"), QStringLiteral("55"));
    shown.setBoolValue(QStringLiteral("RemoveUnusedVerts"), true);
    shown.setBoolValue(QStringLiteral("IgnoreInvisible"), false);
    frame->setOptions(shown);
    EXPECT_EQ(scale->text(), QStringLiteral("55"));

    pick(QStringLiteral("Poser (1 unit = 8ft)"));
    // The scale is a percentage of centimetres per unit: 8ft is 243.84 cm, and 100 / 243.84 gives
    // 0.410104987.
    EXPECT_EQ(scale->text(), QStringLiteral("0.410104987"));
    EXPECT_TRUE(checked("OBJExInvis"));
    EXPECT_TRUE(checked("OBJExWeldBoundries"));
    EXPECT_FALSE(checked("OBJExRemoveUnusedVerts"));
    EXPECT_FALSE(checked("OBJExNormals"));
    EXPECT_FALSE(checked("OBJExObjects"));
    EXPECT_TRUE(checked("OBJExUVs"));
    EXPECT_TRUE(checked("OBJExSurfaces"));
    EXPECT_TRUE(checked("OBJExMatLibrary"));
    EXPECT_TRUE(checked("OBJExNoMaps"));
    EXPECT_TRUE(checked("OBJExNodeGroups"));

    pick(QStringLiteral("Shapequill (1 unit = 1cm)"));
    EXPECT_EQ(scale->text(), QStringLiteral("100"));
    EXPECT_FALSE(checked("OBJExWeldBoundries"));
    // Poser had turned on the UVs, the surfaces and the material library, so for these three the
    // pick must clear a set box; the normals and objects were already off.
    for (const char* off : {"OBJExUVs", "OBJExNormals", "OBJExObjects", "OBJExSurfaces", "OBJExMatLibrary"})
        EXPECT_FALSE(checked(off)) << off;
    EXPECT_TRUE(checked("OBJExNodeGroups"));
    EXPECT_TRUE(checked("OBJExGroups"));

    pick(QStringLiteral("Cirrane (1 unit = 8ft)"));
    EXPECT_TRUE(checked("OBJExSurfaceGroups"));
    EXPECT_TRUE(checked("OBJExConvertMaps"));
    pick(QStringLiteral("MAX (1 unit = 1m)"));
    // This box has no "Ex" in its object name, unlike the others looked up here. Silo, picked
    // next, has to clear it again.
    EXPECT_TRUE(checked("OBJSwapYZ"));
    pick(QStringLiteral("Silo (1 unit = 10cm)"));
    // One unit is 10 cm, so the scale is 100 / 10 = 10.
    EXPECT_EQ(scale->text(), QStringLiteral("10"));
    EXPECT_FALSE(checked("OBJSwapYZ"));
    EXPECT_TRUE(checked("OBJExCollectMaps"));

    pick(QStringLiteral("Maya (1 unit = 1cm)"));
    EXPECT_EQ(scale->text(), QStringLiteral("100"));
    pick(QStringLiteral("Custom (1 unit = 1cm)"));
    // Custom returns to the 55 of the record shown first, not to the 100 that Maya has just set,
    // so the page keeps that value through the other picks.
    EXPECT_EQ(scale->text(), QStringLiteral("55"));
    // Custom leaves the Advanced tab as Maya set it.
    EXPECT_TRUE(checked("OBJExMatLibrary"));
}

TEST_F(KyObjExportFrameTest, TheRecordGivenBackHoldsTheChoices)
{
    frame->setOptions(KyFileIOSettings());
    // The map choice is a set of radio buttons on the page but two flags in the record:
    // ConvertMaps and CollectMaps. OBJExNoMaps is the state with both flags false.
    frame->findChild<QRadioButton*>(QStringLiteral("OBJExConvertMaps"))->setChecked(true);
    KyFileIOSettings out;
    frame->getOptions(out);
    EXPECT_TRUE(out.getBoolValue(QStringLiteral("ConvertMaps")));
    // True is passed as the fallback, so a false result shows that the key was really written and
    // is not just missing.
    EXPECT_FALSE(out.getBoolValue(QStringLiteral("CollectMaps"), true));
    EXPECT_EQ(out.getStringValue(QStringLiteral("Preset")), QStringLiteral("Cirrane (1 unit = 8ft)"));
    EXPECT_EQ(out.getStringValue(QStringLiteral("Scale")), QStringLiteral("100"));
    EXPECT_TRUE(out.getBoolValue(QStringLiteral("GroupGeom")));
    EXPECT_FALSE(out.getBoolValue(QStringLiteral("WriteMtllib"), true));
    frame->findChild<QRadioButton*>(QStringLiteral("OBJExNoMaps"))->setChecked(true);
    // The same record is filled a second time, so the ConvertMaps value of true from the first
    // call has to be overwritten, not left standing.
    frame->getOptions(out);
    EXPECT_FALSE(out.getBoolValue(QStringLiteral("ConvertMaps"), true));
    EXPECT_FALSE(out.getBoolValue(QStringLiteral("CollectMaps"), true));
}

TEST_F(KyObjExportFrameTest, AnAcceptedDialogSavesTheOptionsAndACancelledOneWritesNothing)
{
    const QString path = KyTestHome::path() + QStringLiteral("/asked.obj");
    KyObjExporter exporter;
    KyMessageService::clearRequests();
    // No answer is queued, so the request counts as cancelled: writeFile returns 0x64 and creates
    // no file.
    EXPECT_EQ(exporter.writeFile(path, KyFileIOSettings()), 0x64u);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    EXPECT_EQ(KyMessageService::requests().at(0).caption, QStringLiteral("Export : Wavefront Object (.obj)"));
    QFile settings(KyTestHome::settingsFile());
    // The settings file need not exist yet. If it cannot be opened, nothing was saved and there is
    // nothing to check.
    if (settings.open(QIODevice::ReadOnly))
        EXPECT_FALSE(settings.readAll().contains("KyObjExporter"));
    settings.close();

    // The queued 1 is the answer that accepts the dialog, so the same call now goes through to the
    // file.
    KyMessageService::queueAnswer(1);
    EXPECT_EQ(exporter.writeFile(path, KyFileIOSettings()), 0u);
    EXPECT_TRUE(QFile::exists(path));
    core->flushLogBuffer();
    // The settings store, read by python3's configparser.
    core.destroy();
    QProcess python;
    // The keys are in lower case because configparser folds option names. The four backslashes
    // shrink to two in the Python source and to one in the key. strict=False accepts repeated
    // sections and keys, and the raw parser leaves percent signs alone.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import configparser,sys\n"
                                 "c=configparser.RawConfigParser(strict=False)\n"
                                 "c.read(sys.argv[1])\n"
                                 "s=c['FileIOOptions']\n"
                                 "print(s['kyobjexporter\\\\runsilent'], s['kyobjexporter\\\\scale'], s['kyobjexporter\\\\writemtllib'])\n"),
                  KyTestHome::settingsFile()});
    ASSERT_TRUE(python.waitForFinished(30000));
    // The values are RunSilent, Scale and WriteMtllib in that order; the last two match the
    // defaults the page shows for an empty record.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("0 100 false"))
        << python.readAllStandardError().toStdString();
}
