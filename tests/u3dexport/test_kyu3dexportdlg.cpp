// The options dialog as the user sees it on the offscreen platform: its widgets, the size field,
// what it stores under "U3DExport" and when, and the exporter's answer to a cancel.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kyu3dtestsupport.h"

#include "kyu3dexportdlg.h"
#include "kyu3dexporter.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMetaMethod>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace {

class KyU3DExportDlgCase : public ::testing::Test
{
protected:
    // The store is expected to hold nothing under "U3DExport" when a test begins, since the checks
    // for "-" and for default values rely on that.
    void SetUp() override { ASSERT_TRUE(core.init()); }

    // What the store holds under "U3DExport", "-" for a key it does not hold.
    QStringList stored()
    {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(QStringLiteral("U3DExport"));
        QStringList out;
        for (const char* key : {"ResampleMaps", "ExportLights", "ExportCameras"}) {
            // The ok flag tells a missing key from a stored value that happens to equal the
            // default, such as a stored false. It is reset for each key.
            bool ok = false;
            const bool value = settings->getBoolValue(QLatin1String(key), false, &ok);
            out << (ok ? QString::number(int(value)) : QStringLiteral("-"));
        }
        bool ok = false;
        // The size comes last in the list, after the three switches, and the expected lists in the
        // tests follow the same order.
        const int size = settings->getIntValue(QStringLiteral("MaxImgSize"), -1, &ok);
        out << (ok ? QString::number(size) : QStringLiteral("-"));
        settings->popPath();
        return out;
    }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyU3DExportDlgCase, ItShowsItsOptionsWithTheDefaultsOfAnEmptyStore)
{
    KyU3DExportDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("U3D Export Options"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export : Universal 3D (.u3d)"));
    struct Box
    {
        const char* name;
        const char* text;
        bool checked;
    };
    for (const Box& b : {Box{"KyU3DResampleMapsBtn", "Resample Maps", true}, Box{"KyU3DExportLightsBtn", "Export Lights", false},
                         Box{"KyU3DExportCamerasBtn", "Export Cameras", false}}) {
        // Widgets are found by object name, so renaming one in the dialog breaks this lookup even
        // when its text stays the same.
        auto* box = dialog.findChild<QCheckBox*>(QLatin1String(b.name));
        ASSERT_NE(box, nullptr) << b.name;
        EXPECT_EQ(box->text(), QLatin1String(b.text));
        EXPECT_EQ(box->isChecked(), b.checked) << b.name;
    }
    auto* size = dialog.findChild<QLineEdit*>(QStringLiteral("KyU3DMaximumSizeEdt"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text(), QStringLiteral("1024"));
    EXPECT_TRUE(size->isEnabled());
    bool label = false;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        label = label || l->text() == QStringLiteral("Maximum Size:");
    EXPECT_TRUE(label);
    // Opening the dialog must not write its defaults, so all four keys are still missing.
    EXPECT_EQ(stored(), (QStringList{"-", "-", "-", "-"}));
    // Three slots of its own, reached by scripts like any other.
    const QMetaObject* meta = dialog.metaObject();
    EXPECT_STREQ(meta->className(), "KyU3DExportDlg");
    QStringList own;
    // Starting at methodOffset skips the methods inherited from the base classes. The expected
    // list follows the order of declaration, so moving or adding a slot changes the result.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        own << QString::fromLatin1(meta->method(i).methodSignature());
    EXPECT_EQ(own, (QStringList{"updateResample(bool)", "updateLights(bool)", "updateCameras(bool)"}));
    // Equal numbers mean that the class adds no property to those it inherits.
    EXPECT_EQ(meta->propertyCount(), meta->propertyOffset());
    // The slot is called by name, as a script would do it, and not by a click. It must update both
    // the size field and the value behind getResampleMaps.
    QMetaObject::invokeMethod(&dialog, "updateResample", Q_ARG(bool, false));
    EXPECT_FALSE(size->isEnabled());
    EXPECT_FALSE(dialog.getResampleMaps());
}

TEST_F(KyU3DExportDlgCase, TheSizeFieldFollowsResamplingAndSmallOrBadSizesBecomeTheSmallest)
{
    struct Case
    {
        const char* typed;
        bool resample;
        int used;
    };
    // The smallest size in use is 256: "100" is raised to it, and "abc", which is no number, ends
    // there too. Large values such as 99999 pass unchanged, and 2000 is kept although resampling
    // is off.
    const Case cases[] = {{"100", true, 256}, {"abc", true, 256}, {"4096", true, 4096}, {"99999", true, 99999}, {"2000", false, 2000}};
    for (const Case& c : cases) {
        KyU3DExportDlg dialog(nullptr);
        // Showing the dialog lays out its widgets, and the click positions below are taken from
        // their heights.
        dialog.show();
        auto* resample = dialog.findChild<QCheckBox*>(QStringLiteral("KyU3DResampleMapsBtn"));
        auto* size = dialog.findChild<QLineEdit*>(QStringLiteral("KyU3DMaximumSizeEdt"));
        auto* lights = dialog.findChild<QCheckBox*>(QStringLiteral("KyU3DExportLightsBtn"));
        // The field already holds 1024. Without the selection the typed digits would be added to
        // that text instead of replacing it.
        size->selectAll();
        QTest::keyClicks(size, QLatin1String(c.typed));
        if (!c.resample) {
            // This click comes after the typing because a disabled field takes no keys. The point
            // 5 pixels from the left edge falls on the box itself, where a click in the middle of
            // a wide widget could miss both box and label.
            QTest::mouseClick(resample, Qt::LeftButton, {}, QPoint(5, resample->height() / 2));
            EXPECT_FALSE(size->isEnabled()) << c.typed;
        }
        // Lights start unchecked with an empty store, so one click turns them on. Cameras are left
        // alone and must be stored as 0.
        QTest::mouseClick(lights, Qt::LeftButton, {}, QPoint(5, lights->height() / 2));
        // Nothing is stored before the dialog is accepted.
        EXPECT_EQ(stored(), (QStringList{"-", "-", "-", "-"})) << c.typed;
        // Accepting settles the size and writes all four keys, so the getters and the store are
        // compared only after this call and must agree.
        QMetaObject::invokeMethod(&dialog, "accept");
        EXPECT_EQ(dialog.getMaxImageSize(), c.used) << c.typed;
        EXPECT_EQ(dialog.getResampleMaps(), c.resample) << c.typed;
        EXPECT_TRUE(dialog.getExportLights());
        EXPECT_FALSE(dialog.getExportCameras());
        EXPECT_EQ(stored(), (QStringList{c.resample ? "1" : "0", "1", "0", QString::number(c.used)})) << c.typed;
        // A new dialog starts from what was stored; the size field is off with resampling.
        KyU3DExportDlg again(nullptr);
        EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("KyU3DMaximumSizeEdt"))->text(), QString::number(c.used));
        EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("KyU3DMaximumSizeEdt"))->isEnabled(), c.resample);
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(QStringLiteral("U3DExport"));
        // Removing the keys gives the next case an empty store again. Otherwise its check before
        // accepting would fail, and its click would turn the stored lights option off.
        for (const char* key : {"ResampleMaps", "ExportLights", "ExportCameras", "MaxImgSize"})
            settings->removeValue(QLatin1String(key));
        settings->popPath();
    }
}

TEST_F(KyU3DExportDlgCase, ACancelledExportWritesNoFileAndStoresNothing)
{
    const QString path = KyTestHome::path() + QStringLiteral("/cancelled.u3d");
    // The 0 answers the options dialog with a cancel and must be in the queue before writeFile
    // opens it.
    KyMessageService::queueAnswer(0);
    KyU3DExporter exporter;
    // Cancelling has a result of its own, distinct from 0 for success, so a caller can tell that
    // no file was written.
    EXPECT_EQ(exporter.writeFile(path, KyFileIOSettings()), 0x64u);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(stored(), (QStringList{"-", "-", "-", "-"}));
    // The recorded requests must include the options dialog. This shows that the export got as far
    // as asking and did not stop earlier for another reason.
    bool asked = false;
    for (const KyMessageService::Request& r : KyMessageService::requests())
        asked = asked || (r.kind == KyMessageService::Dialog && r.caption == QStringLiteral("Export : Universal 3D (.u3d)"));
    EXPECT_TRUE(asked);
}
