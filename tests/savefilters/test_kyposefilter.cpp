// The pose preset: its place among the save filters, the preset it writes and what that preset
// does when it runs on a scene.
#include "kyposefilter.h"
#include "kyposefilteraction.h"
#include "kyposefilterframe.h"
#include "kypresetlibrary.h"
#include "kysavefilterselection.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "elements/kybone.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "properties/kycolorproperty.h"
#include "properties/kyfloatproperty.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

class KyPoseFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(core.init());
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
    }
    void TearDown() override { KyMessageService::clearAnswers(); }

    static void setSetting(const QString& group, const QString& key, bool value)
    {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(group);
        settings->setBoolValue(key, value);
        settings->popPath();
    }

    // Saves through the manager as a script does, without the options dialog.
    static unsigned int saveThroughScript(const QString& path, int mode = 1)
    {
        setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyPoseFilter"), false);
        return KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( %1, %2, \"KyPoseFilter\" )")
                                      .arg(mode)
                                      .arg(KyApp::scriptLiteral(path)))
            .toUInt();
    }

    static bool runPreset(const QString& path)
    {
        KyScript script;
        if (!script.loadFromFile(path))
            return false;
        const bool ok = script.execute();
        EXPECT_TRUE(ok) << script.errorMessage().toStdString();
        return ok;
    }

    static KyNode* addProp(const QString& name)
    {
        auto* node = new KyNode;
        node->setObjectName(name);
        kyScene->addNode(node);
        return node;
    }

    static QString nodeCheck(const QString& path)
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            return QStringLiteral("no node");
        // node takes only script file extensions it knows.
        const QString copy = path + QStringLiteral(".js");
        QFile::remove(copy);
        if (!QFile::copy(path, copy))
            return QStringLiteral("no copy");
        QProcess check;
        check.start(node, {QStringLiteral("--check"), copy});
        check.waitForFinished(60000);
        QFile::remove(copy);
        return check.exitCode() == 0 ? QString() : QString::fromUtf8(check.readAllStandardError());
    }

    QString presetPath(const QString& name) const { return KyTestHome::path() + QLatin1Char('/') + name; }

    KyAppTestCore core;
};

} // namespace

TEST_F(KyPoseFilterTest, StandsInTheManagerAsPosePreset)
{
    const int index = KySaveFilterMgr::findFilter(QStringLiteral("KyPoseFilter"));
    ASSERT_GE(index, 0);
    EXPECT_EQ(KySaveFilterMgr::getFilterName(index), QStringLiteral("Pose Preset..."));
    auto* node = addProp(QStringLiteral("box"));
    kyScene->setPrimarySelection(node);
    KyPoseFilterFrame frame;
    EXPECT_EQ(frame.getLabel(), QStringLiteral("Save Pose Preset Options"));
    EXPECT_TRUE(frame.hasCheckList());
}

TEST_F(KyPoseFilterTest, TheLibraryTableIsSortedAndLookedUpExactly)
{
    const QStringList names = KyPresetLibrary::names();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(QStringLiteral("posefilterfunctions")));
    const QString text = KyPresetLibrary::find(QStringLiteral("posefilterfunctions"));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    const QString unknown[] = {QStringLiteral("PoseFilterFunctions"), QStringLiteral("posefilterfunction"),
                               QStringLiteral("posefilterfunctions "), QString()};
    for (const QString& name : unknown)
        EXPECT_TRUE(KyPresetLibrary::find(name).isNull()) << name.toStdString();
}

TEST_F(KyPoseFilterTest, TheActionTellsItsKeyInItsToolTip)
{
    KyPoseFilterAction action;
    EXPECT_EQ(action.text(), QStringLiteral("Pose Preset..."));
    EXPECT_EQ(action.getDescription(), QStringLiteral("Save as a Pose Preset..."));
    EXPECT_EQ(action.getActionGroup(), QStringLiteral("Save Filters"));
    EXPECT_EQ(action.getDefaultMenuPath(), QStringLiteral("&File/Save As"));
    EXPECT_FALSE(action.toolTip().contains(QLatin1Char('(')));
    const QString before = action.toolTip();
    struct KyAccel : KyPoseFilterAction { using KyPoseFilterAction::setAccel; };
    static_cast<KyAccel&>(action).setAccel(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    EXPECT_TRUE(action.toolTip().endsWith(QStringLiteral(" (Ctrl+Alt+P)"))) << action.toolTip().toStdString();
    EXPECT_EQ(action.toolTip().count(QStringLiteral("Ctrl+Alt+P")), 1);
}

TEST_F(KyPoseFilterTest, NoSelectionWithoutTheDialogIsRefused)
{
    const QString path = presetPath(QStringLiteral("none.ks"));
    EXPECT_EQ(saveThroughScript(path), 0x64u);
    EXPECT_FALSE(QFile::exists(path));
    bool warned = false;
    for (const KyMessageService::Request& request : KyMessageService::requests())
        warned = warned || request.text == QStringLiteral("Please select an item in the scene");
    EXPECT_TRUE(warned);
}

TEST_F(KyPoseFilterTest, CancellingTheNodeChooserWritesNothing)
{
    setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyPoseFilter"), true);
    const QString path = presetPath(QStringLiteral("cancelled.ks"));
    const unsigned int result = KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( 1, %1, \"KyPoseFilter\" )")
                                                       .arg(KyApp::scriptLiteral(path)))
                                    .toUInt();
    EXPECT_EQ(result, 0x64u);
    EXPECT_FALSE(QFile::exists(path));
    bool asked = false;
    for (const KyMessageService::Request& request : KyMessageService::requests())
        asked = asked || request.caption == QStringLiteral("Select node to save pose for...");
    EXPECT_TRUE(asked);
}

TEST_F(KyPoseFilterTest, APropsPoseComesBackInEveryForm)
{
    const struct { int mode; const char* file; } forms[] = {{1, "prop.ks"}, {2, "prop.ksb"}, {3, "prop-enc.ksb"}};
    for (const auto& form : forms) {
        kyScene->clear();
        KyNode* prop = addProp(QStringLiteral("box"));
        auto* bend = new KyFloatProperty(QStringLiteral("Bend"), true, true, 0.0f);
        auto* glow = new KyFloatProperty(QStringLiteral("Glow \"q\"\n"), true, true, 0.0f);
        prop->addProperty(bend);
        prop->addProperty(glow);
        prop->getXRotControl()->setValue(30.5f);
        prop->getYPosControl()->setValue(1.0f / 3.0f);
        bend->setValue(0.125f);
        glow->setValue(1e6f);
        kyScene->setPrimarySelection(prop);
        setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCustom"), false);
        setSetting(QStringLiteral("PoseFilter"), QStringLiteral("SaveCurFrame"), true);
        const QString path = presetPath(QString::fromLatin1(form.file));
        ASSERT_EQ(saveThroughScript(path, form.mode), 0u) << form.file;
        ASSERT_TRUE(QFile::exists(path));
        if (form.mode == 1) {
            const QByteArray text = KyTestHome::readFile(path);
            EXPECT_TRUE(text.startsWith(QStringLiteral("// KAV Studio version %1 filetype Pose Preset\n\n")
                                            .arg(KyApp::getVersionString()).toUtf8()));
            EXPECT_EQ(nodeCheck(path).toStdString(), std::string());
        }

        for (KyFloatProperty* property : {prop->getXRotControl(), prop->getYPosControl(), bend, glow})
            property->setValue(property->getDefaultValue());
        ASSERT_EQ(bend->getValue(), 0.0);
        ASSERT_TRUE(runPreset(path)) << form.file;
        EXPECT_EQ(QString::number(prop->getXRotControl()->getValue(), 'g', 6), QStringLiteral("30.5")) << form.file;
        EXPECT_EQ(QString::number(prop->getYPosControl()->getValue(), 'g', 6), QStringLiteral("0.333333")) << form.file;
        EXPECT_EQ(QString::number(bend->getValue(), 'g', 6), QStringLiteral("0.125")) << form.file;
        EXPECT_EQ(QString::number(glow->getValue(), 'g', 6), QStringLiteral("1e+06")) << form.file;
    }
}
