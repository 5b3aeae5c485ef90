// The Puppeteer preset: saved through the save-filter manager from a core with its main window and
// the pane, read as text, parsed by node, and run in the script engine on the same scene.
#include "kyapptestcore.h"
#include "kyfailingallocations.h"
#include "kypresettest.h"
#include "kypuppeteerscene.h"
#include "kyxdotool.h"

#include "kypuppeteerfilter.h"
#include "kypuppeteerfilterframe.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpose.h"
#include "kypuppeteerpresetlibrary.h"
#include "kypuppetnodes.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyguid.h"
#include "base/kymessageservice.h"
#include "base/kytclassfactory.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyscene.h"
#include "elements/kyskeleton.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "interface/kypanemgr.h"
#include "properties/kyfloatproperty.h"
#include "rigging/kymorph.h"

#include "kyscreenshot.h"
#include "kytesthome.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionGroupBox>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace KyPuppeteerScene;

namespace {

// The text's lines after the file's header, which the core writes.
QStringList kyBody(const QString& path)
{
    QStringList lines = KyPresetTest::text(path).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.first().startsWith(QLatin1String("// KAV Studio version")))
        lines.removeFirst();
    return lines;
}

// The lines of the layer-name array, between its "[" and "];".
QStringList kyArrayLines(const QStringList& body)
{
    const qsizetype open = body.indexOf(QStringLiteral("\t["));
    const qsizetype close = body.indexOf(QStringLiteral("\t];"));
    return open < 0 || close < open ? QStringList{QStringLiteral("no array")} : body.mid(open + 1, close - open - 1);
}

// The generated sections: everything after the pane's deletion call of createLayers.
QStringList kySections(const QStringList& body)
{
    const qsizetype start = body.indexOf(QStringLiteral("\t\t\toPuppeteerPane.deleteEmptyDefaultLayer( oNode );"));
    return start < 0 ? QStringList{QStringLiteral("no createLayers")} : body.mid(start + 1);
}

// What a pose holds: its place, then each node data's transform and stored values.
QList<double> kyPoseValues(const KyPuppeteerPose* pose)
{
    QList<double> values{pose->getX(), pose->getY()};
    for (int i = 0; i < pose->getNumNodeData(); ++i) {
        const KyPuppeteerNodeData* data = pose->getNodeData(i);
        const KyQuat q = data->getRot();
        values << data->getPos().x << data->getPos().y << data->getPos().z << data->getScale().x << data->getScale().y
               << data->getScale().z << data->getGeneralScale() << q.x << q.y << q.z << q.w;
        for (auto it = data->getPropertyValues().cbegin(); it != data->getPropertyValues().cend(); ++it)
            values << it.value();
    }
    return values;
}

// Equal to what six significant digits keep.
bool kySameValues(const QList<double>& a, const QList<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (std::fabs(a.at(i) - b.at(i)) > 5e-6 * std::max(1.0, std::fabs(b.at(i))))
            return false;
    }
    return true;
}

// Leaves node (or nothing, for null) the scene's only selection; false when the scene did not take it.
bool kySelectOnly(KyNode* node)
{
    kyScene->selectAllNodes(false);
    if (node)
        kyScene->setPrimarySelection(node);
    KyMessageService::clearRequests();
    return kyScene->getPrimarySelection() == node;
}

// Where a tree's style draws the check box of the row's column 0, in the tree's viewport.
QPoint kyRowCheckBox(const QTreeWidget* list, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(list->model()->index(row, 0));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = list->topLevelItem(row)->checkState(0);
    option.text = list->topLevelItem(row)->text(0);
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
}

} // namespace

class KyPuppeteerPresetCase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each case runs in a process of its own: the pane and the filter become the core's
        // classes here as the plug-in's loader makes them in a running system.
        static const KyTClassFactory<KyPuppeteerPane> paneFactory(
            KyGUID::fromString(QStringLiteral("89F86E80-ADA4-433a-97E4-0C349C8D3E34")));
        static const KyTClassFactory<KyPuppeteerFilter> filterFactory(
            KyGUID::fromString(QStringLiteral("EA89B7C3-9109-4c84-8F98-C9D48D50B90D")));
        KyPaneMgr::addClass(&paneFactory);
        KySaveFilterMgr::addClass(&filterFactory);
        KyPuppeteerFilter::getChosenLayers().clear();
    }

    // A core with its main window and the pane.
    void inCore(const std::function<void()>& body)
    {
        KyAppTestCore core({}, true, false);
        ASSERT_TRUE(core.run([&]() {
            KyMessageService::clearAnswers();
            KyMessageService::clearRequests();
            pane = KyPuppeteerPane::find();
            ASSERT_NE(pane, nullptr);
            body();
            KyMessageService::clearAnswers();
            KyMessageService::setInteractive(false);
        }));
    }

    static QString path(const QString& name) { return KyTestHome::path() + QLatin1Char('/') + name; }

    // Chooses the layers as the options page does when the user accepts it: all, or those
    // whose tab indexes are given.
    static void choose(const QList<int>& rows = {}, bool all = true)
    {
        KyPuppeteerFilterFrame frame;
        (all ? frame.getSaveAllButton() : frame.getSaveFromListButton())->click();
        QTreeWidget* list = frame.getLayerList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = list->topLevelItem(i);
            row->setCheckState(0, rows.contains(row->text(0).toInt()) ? Qt::Checked : Qt::Unchecked);
        }
        frame.applyChanges();
    }

    static unsigned int save(const QString& file, int mode = 1) { return KyPresetTest::save("KyPuppeteerFilter", file, mode); }

    // Saves in the text form with the options dialog on, answered with answer (1 accepts, 0 cancels).
    static unsigned int saveThroughDialog(const QString& file, int answer)
    {
        KyPresetTest::setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyPuppeteerFilter"), true);
        KyMessageService::queueAnswer(answer);
        const unsigned int result =
            KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( 1, %1, \"KyPuppeteerFilter\" )").arg(KyApp::scriptLiteral(file)))
                .toUInt();
        if (result == 0)
            EXPECT_EQ(KyPresetTest::nodeCheck(file).toStdString(), std::string()) << file.toStdString();
        return result;
    }

    // A new prop "Ball", selected, whose only layers are Walk and Run on the tabs 0 and 1.
    KyNode* selectedWalkAndRun()
    {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(prop);
        pane->getLayerGroupByNode(prop)->deleteAllLayers();
        pane->addLayer(prop, QStringLiteral("Walk"));
        pane->addLayer(prop, QStringLiteral("Run"));
        return prop;
    }

    static bool run(const QString& file, int key = 0)
    {
        if (!key)
            return KyPresetTest::runPreset(file);
        KyPresetTest::HeldKey held(key);
        return KyPresetTest::runPreset(file);
    }

    static QStringList titles(const KyPuppeteerLayerGroup* group)
    {
        QStringList list;
        for (int i = 0; group && i < group->count(); ++i)
            list << group->getLayer(i)->getTitle();
        return list;
    }

    KyPuppeteerPane* pane = nullptr;
};

TEST_F(KyPuppeteerPresetCase, TheLayerNameArrayListsTheChosenLayersByTitleAndTab)
{
    inCore([&]() {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(prop);
        KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(prop);
        group->deleteAllLayers();
        pane->addLayer(prop, QStringLiteral("Walk"));
        pane->addLayer(prop, QStringLiteral("Run"));
        ASSERT_EQ(titles(group), (QStringList{QStringLiteral("Walk"), QStringLiteral("Run")}));
        const struct {
            const char* name;
            QList<int> rows;
            bool all;
            QStringList array;
            int sections;
        } cases[] = {
            {"both", {}, true, {QStringLiteral("\t\t\"Walk\","), QStringLiteral("\t\t\"Run\"")}, 2},
            {"Walk only", {0}, false, {QStringLiteral("\t\t\"Walk\",")}, 1},
            {"Run only", {1}, false, {QStringLiteral("\t\t\"Run\"")}, 1},
            {"none", {}, false, {}, 0},
        };
        for (const auto& c : cases) {
            choose(c.rows, c.all);
            const QString file = path(QStringLiteral("array.ks"));
            ASSERT_EQ(save(file), 0u) << c.name;
            const QStringList body = kyBody(file);
            EXPECT_EQ(kyArrayLines(body), c.array) << c.name;
            const QStringList sections = kySections(body);
            EXPECT_EQ(sections.count(QStringLiteral("\t\t// Layer Section")), c.sections) << c.name;
            for (int n = 0; n < c.sections; ++n)
                EXPECT_TRUE(sections.contains(QStringLiteral("\t\tif( aLayerNames[%1] == %2 ){").arg(n).arg(c.array.at(n).trimmed().remove(QLatin1Char(',')))))
                    << c.name << " " << n;
        }

        // Two layers of one title on the tabs 0 and 1 of another item.
        KyNode* twin = addProp(QStringLiteral("Twin"));
        kyScene->setPrimarySelection(twin);
        pane->getLayerGroupByNode(twin)->deleteAllLayers();
        pane->addLayer(twin, QStringLiteral("Walk"));
        pane->addLayer(twin, QStringLiteral("Walk"));
        choose();
        EXPECT_EQ(KyPuppeteerFilter::getChosenLayers(), (QStringList{QStringLiteral("Walk_0"), QStringLiteral("Walk_1")}));
        choose({1}, false);
        EXPECT_EQ(KyPuppeteerFilter::getChosenLayers(), QStringList{QStringLiteral("Walk_1")});
        kyScene->setPrimarySelection(prop);

        // Three tabs, two of one title: only the last tab's is chosen.
        pane->addLayer(prop, QStringLiteral("Walk"));
        choose({2}, false);
        EXPECT_EQ(KyPuppeteerFilter::getChosenLayers(), QStringList{QStringLiteral("Walk_2")});
        choose();
        EXPECT_EQ(KyPuppeteerFilter::getChosenLayers(),
                  (QStringList{QStringLiteral("Walk_0"), QStringLiteral("Run_1"), QStringLiteral("Walk_2")}));
        // A title that reads like a placeholder is still told apart by its tab.
        EXPECT_EQ(KyPuppeteerFilter::layerKey(QStringLiteral("50%1 %2"), 3), QStringLiteral("50%1 %2_3"));
        group->getLayer(2)->addPose(10, 10);
        choose({2}, false);
        const QString file = path(QStringLiteral("second.ks"));
        ASSERT_EQ(save(file), 0u);
        const QStringList sections = kySections(kyBody(file));
        EXPECT_EQ(kyArrayLines(kyBody(file)), QStringList{QStringLiteral("\t\t\"Walk\"")});
        EXPECT_EQ(sections.count(QStringLiteral("\t\t\t// Pose Section")), 1) << "the second Walk, with its one pose";
    });
}

TEST_F(KyPuppeteerPresetCase, SectionsOfABoneAndAPropFollowTheirTemplatesLineForLine)
{
    inCore([&]() {
        KySkeleton* figure = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip")});
        KyBone* hip = figure->findBone(QStringLiteral("hip"));
        KyFloatProperty* bend = nullptr;
        KyMorph* smile = nullptr;
        KyNode* prop = addProp(QStringLiteral("Ball"), &smile, &bend);

        kyScene->setPrimarySelection(hip);
        KyPuppeteerLayer* walk = pane->addLayer(figure, QStringLiteral("Walk"));
        KyPuppeteerPose* pose = walk->addPose(120, 45);
        pose->setNodeData(QStringLiteral("hip"), KyVec3(1, 0.5f, -2.25f), KyVec3(1, 1, 1), 1.0 / 3.0, KyQuat(0.1, 0.2, 0.3, 0.9));
        choose();
        const QString boneFile = path(QStringLiteral("bone.ks"));
        ASSERT_EQ(save(boneFile), 0u);
        QStringList sections = kySections(kyBody(boneFile));
        const qsizetype hipAt = sections.indexOf(QStringLiteral("\t\t\tvar sNodeName = new String( \"hip\" );"));
        ASSERT_GT(hipAt, 0) << sections.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(sections.mid(hipAt - 1, 13),
                  (QStringList{QStringLiteral("\t\t\t// Node Data  Section"), QStringLiteral("\t\t\tvar sNodeName = new String( \"hip\" );"),
                               QStringLiteral("\t\t\tvar oNodeData = 0;"), QStringLiteral("\t\t\tvar oCurrNode = 0;"),
                               QStringLiteral("\t\t\tif( oNode.inherits(\"KySkeleton\") ){"),
                               QStringLiteral("\t\t\t\toCurrNode = oNode.findBone( sNodeName );"), QStringLiteral("\t\t\t}"),
                               QStringLiteral("\t\t\toNodeData = oPose.findNodeData( sNodeName );"),
                               QStringLiteral("\t\t\tif( oNodeData && oCurrNode ){"),
                               QStringLiteral("\t\t\t\t// Bone Data Transform Section"),
                               QStringLiteral("\t\t\t\toNodeData.setPos( new KyVec3( 1, 0.5, -2.25 ) );"),
                               QStringLiteral("\t\t\t\toNodeData.setScale( new KyVec3( 1, 1, 1 ), 0.333333 );"),
                               QStringLiteral("\t\t\t\toNodeData.setRot( new KyQuat( 0.1, 0.2, 0.3, 0.9 ) );")}));
        EXPECT_EQ(sections.mid(hipAt + 12, 2),
                  (QStringList{QStringLiteral("\t\t\t\t// Bone Data Property Section"), QStringLiteral("\t\t\t}")}));
        EXPECT_TRUE(sections.contains(QStringLiteral("\t\t\tvar oPose = oLayer.newPose( 120, 45 );")));

        kyScene->setPrimarySelection(prop);
        pane->getLayerGroupByNode(prop)->deleteAllLayers();
        KyPuppeteerLayer* roll = pane->addLayer(prop, QStringLiteral("Roll"));
        smile->getValueChannel()->setValue(0.5f);
        bend->setValue(-2.25f);
        prop->getXPosControl()->setValue(1.5f);
        prop->getZPosControl()->setValue(-0.25f);
        roll->addPose(3, 4);
        choose();
        const QString propFile = path(QStringLiteral("prop.ks"));
        ASSERT_EQ(save(propFile), 0u);
        // Everything after the deletion call of createLayers, to the end of the file.
        EXPECT_EQ(kySections(kyBody(propFile)).join(QLatin1Char('\n')).toStdString(),
                  QStringList({QStringLiteral("\t\t// Layer Section"), QStringLiteral("\t\tif( aLayerNames[0] == \"Roll\" ){"),
                               QStringLiteral("\t\t\tvar oLayer = oPuppeteerPane.addLayer( oNode, \"Roll\" );"),
                               QStringLiteral("\t\t\t// Pose Section"), QStringLiteral("\t\t\tvar oPose = oLayer.newPose( 3, 4 );"),
                               QStringLiteral("\t\t\t// Node Data  Section"), QStringLiteral("\t\t\tvar sNodeName = new String( \"Ball\" );"),
                               QStringLiteral("\t\t\tvar oNodeData = 0;"), QStringLiteral("\t\t\tvar oCurrNode = 0;"),
                               QStringLiteral("\t\t\toCurrNode = oNode;"),
                               QStringLiteral("\t\t\toNodeData = oPose.findNodeData( sNodeName, true );"),
                               QStringLiteral("\t\t\tif( oNodeData && oCurrNode ){"),
                               QStringLiteral("\t\t\t\t// Bone Data Transform Section"),
                               QStringLiteral("\t\t\t\toNodeData.setPos( new KyVec3( 1.5, 0, -0.25 ) );"),
                               QStringLiteral("\t\t\t\toNodeData.setScale( new KyVec3( 1, 1, 1 ), 1 );"),
                               QStringLiteral("\t\t\t\toNodeData.setRot( new KyQuat( 0, 0, 0, 1 ) );"),
                               QStringLiteral("\t\t\t\t// Bone Data Property Section"),
                               QStringLiteral("\t\t\t\toNodeData.addPropVal( oCurrNode, \"Smile\", 0.5 );"),
                               QStringLiteral("\t\t\t\toNodeData.addPropVal( oCurrNode, \"Bend\", -2.25 );"), QStringLiteral("\t\t\t}"),
                               QStringLiteral("\t\t\toLayer.addPose( oPose, false );"), QStringLiteral("\t\t\toLayer.zoomOutToFit();"),
                               QStringLiteral("\t\t}"), QStringLiteral("\t}"), QStringLiteral("}"), QString(), QString()})
                      .join(QLatin1Char('\n'))
                      .toStdString());
        EXPECT_TRUE(KyPresetTest::text(propFile).endsWith(QStringLiteral("\n\t}\n}\n\n")));
        EXPECT_TRUE(KyPresetTest::text(propFile).startsWith(QStringLiteral("// KAV Studio version ")));
        EXPECT_TRUE(KyPresetTest::text(propFile).contains(QStringLiteral(" filetype Puppeteer Preset\n")));
    });
}

TEST_F(KyPuppeteerPresetCase, TheFixedTextsStandAroundTheArrayAndTheStartLineBeforeCreateLayers)
{
    inCore([&]() {
        selectedWalkAndRun();
        choose();
        const QString file = path(QStringLiteral("blocks.ks"));
        ASSERT_EQ(save(file), 0u);
        const QStringList body = kyBody(file);

        // The preset's settings, sizes and action names, each once and before the objects that use them.
        const qsizetype objects = body.indexOf(QStringLiteral("var g_oSETTINGS = new KsSettings();"));
        ASSERT_GT(objects, 0);
        EXPECT_EQ(body.mid(objects, 3), (QStringList{QStringLiteral("var g_oSETTINGS = new KsSettings();"),
                                                     QStringLiteral("var g_oUI = new KsInterface();"),
                                                     QStringLiteral("var g_oACTIONS = new KsActions();")}));
        for (const char* constant : {"var g_sTOOL_NAME = \"Puppeteer Preset\";", "var g_oFILE = new KyFile( getScriptFileName() );",
                                     "var g_bSHIFT_PRESSED = shiftPressed();", "var g_bCONTROL_PRESSED = ctrlPressed();",
                                     "var g_nMARGIN = 5;", "var g_nSPACING = 5;", "var g_nMIN_BTN_WIDTH = 80;",
                                     "var g_nMAX_BTN_HEIGHT = 20;", "var g_nWIDGET_WIDTH = 190;",
                                     "var g_sREPLACE_ALL = \"Replace All Layers\";", "var g_sADD = \"Add to Layers\";"}) {
            const qsizetype at = body.indexOf(QString::fromLatin1(constant));
            EXPECT_TRUE(at >= 0 && at < objects) << constant;
            EXPECT_EQ(body.count(QString::fromLatin1(constant)), 1) << constant;
        }

        // The array is the first local of KsActions; its entries stand between the head's "[" and the tail's "];".
        const qsizetype actions = body.indexOf(QStringLiteral("function KsActions(){"));
        ASSERT_GT(actions, objects);
        EXPECT_EQ(body.mid(actions + 1, 5),
                  (QStringList{QStringLiteral("\tvar m_aLayerNames = "), QStringLiteral("\t["), QStringLiteral("\t\t\"Walk\","),
                               QStringLiteral("\t\t\"Run\""), QStringLiteral("\t];")}));

        // The rest of KsActions, an empty line, the start line and an empty line; then createLayers,
        // which the start line reaches through begin() although it stands after it.
        const QString start = QStringLiteral("g_bCONTROL_PRESSED ? g_oUI.doDialog() : g_oUI.doNoDialog();");
        ASSERT_EQ(body.count(start), 1);
        const qsizetype at = body.indexOf(start);
        EXPECT_EQ(body.mid(at - 2, 4), (QStringList{QStringLiteral("}"), QString(), start, QString()}));
        const qsizetype create = body.indexOf(QStringLiteral("function createLayers( aLayerNames, bReplace ){"));
        EXPECT_GT(create, at);
        for (qsizetype i = actions; i < at - 2; ++i)
            EXPECT_FALSE(body.at(i).startsWith(QLatin1Char('}'))) << "KsActions closes right before the start line: " << i;
        for (qsizetype i = at + 2; i < create; ++i)
            EXPECT_TRUE(body.at(i).startsWith(QLatin1String("//"))) << "only a comment between: " << body.at(i).toStdString();
        // The head of createLayers ends inside the branch that found the item and the pane.
        EXPECT_EQ(body.mid(create + 12, 5),
                  (QStringList{QStringLiteral("\telse{"), QStringLiteral("\t\tif( bReplace )"),
                               QStringLiteral("\t\t\toPuppeteerPane.deleteAllLayers( oNode );"), QStringLiteral("\t\telse"),
                               QStringLiteral("\t\t\toPuppeteerPane.deleteEmptyDefaultLayer( oNode );")}));
        EXPECT_EQ(body.value(create + 17), QStringLiteral("\t\t// Layer Section"));
    });
}

TEST_F(KyPuppeteerPresetCase, NumbersTakeSixSignificantDigits)
{
    inCore([&]() {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(prop);
        KyPuppeteerLayer* layer = pane->addLayer(prop, QStringLiteral("N"));
        const struct {
            double value;
            const char* text;
        } cases[] = {{1, "1"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {1.0 / 3.0, "0.333333"}, {1234567, "1.23457e+06"}, {0.00001, "1e-05"}};
        for (const auto& c : cases)
            layer->addPose(0, 0)->setNodeData(QStringLiteral("Ball"), KyVec3(), KyVec3(1, 1, 1), c.value, KyQuat());
        choose();
        const QString file = path(QStringLiteral("numbers.ks"));
        ASSERT_EQ(save(file), 0u);
        const QStringList sections = kySections(kyBody(file));
        for (const auto& c : cases)
            EXPECT_TRUE(sections.contains(QStringLiteral("\t\t\t\toNodeData.setScale( new KyVec3( 1, 1, 1 ), %1 );").arg(QLatin1String(c.text))))
                << c.text;
    });
}

TEST_F(KyPuppeteerPresetCase, TitlesAndNamesAreEscapedLiteralsThatComeBackUnchanged)
{
    inCore([&]() {
        const QString name = QStringLiteral("Ball \"one\"\\\u00e9");
        KyNode* prop = addProp(name);
        kyScene->setPrimarySelection(prop);
        const QString titles[] = {QStringLiteral("a \"quoted\" \\ title"), QStringLiteral("two\nlines\r\ttab"),
                                  QStringLiteral("caf\u00e9 \u2028 \u65e5"), QStringLiteral("50%1 %2")};
        // Without the new item's empty "Layer 1", the preset holds exactly the titles under test.
        pane->getLayerGroupByNode(prop)->deleteAllLayers();
        for (const QString& title : titles)
            pane->addLayer(prop, title)->addPose(5, 5);
        choose();
        for (int mode : {1, 2}) {
            const QString file = path(mode == 1 ? QStringLiteral("titles.ks") : QStringLiteral("titles.ksb"));
            ASSERT_EQ(save(file, mode), 0u);
            if (mode == 1) {
                const QString text = KyPresetTest::text(file);
                for (const QString& title : titles)
                    EXPECT_TRUE(text.contains(QStringLiteral("addLayer( oNode, %1 );").arg(KyApp::scriptLiteral(title))));
                EXPECT_TRUE(text.contains(QStringLiteral("new String( %1 );").arg(KyApp::scriptLiteral(name))));
            }
            pane->getLayerGroupByNode(prop)->deleteAllLayers();
            ASSERT_TRUE(run(file)) << mode;
            QStringList expected;
            for (const QString& title : titles)
                expected << title;
            EXPECT_EQ(this->titles(pane->getLayerGroupByNode(prop)), expected) << mode;
            const KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(prop);
            for (int i = 0; i < group->count(); ++i) {
                EXPECT_EQ(group->getLayer(i)->getNumPoses(), 1) << "the pose found its node by the escaped name";
            }
            pane->getLayerGroupByNode(prop)->deleteAllLayers();
            for (const QString& title : titles)
                pane->addLayer(prop, title)->addPose(5, 5);
            choose();
        }
    });
}

TEST_F(KyPuppeteerPresetCase, SavingRefusesWithoutASelectionAPaneOrALayerGroup)
{
    inCore([&]() {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        pane->addLayer(prop, QStringLiteral("Walk"));
        choose();
        // A bone stands for its skeleton; one without a skeleton stands for nothing.
        auto* stray = new KyBone;
        stray->setObjectName(QStringLiteral("stray"));
        kyScene->addNode(stray);
        ASSERT_EQ(stray->getSkeleton(), nullptr);
        const struct {
            const char* name;
            KyNode* selected;
        } cases[] = {{"nothing selected", nullptr}, {"a bone without a skeleton", stray}};
        for (const auto& c : cases) {
            ASSERT_TRUE(kySelectOnly(c.selected)) << c.name;
            const QString none = path(QStringLiteral("none.ks"));
            EXPECT_EQ(save(none), 0x64u) << c.name;
            EXPECT_TRUE(KyPresetTest::wasAsked(QStringLiteral("Please select an item in the scene."))) << c.name;
            EXPECT_FALSE(QFile::exists(none)) << c.name;
        }

        // The pane no longer knows the item: it has no layer group.
        kyScene->setPrimarySelection(prop);
        pane->nodeRemoved(prop);
        ASSERT_EQ(pane->getLayerGroupByNode(prop), nullptr);
        const QString ungrouped = path(QStringLiteral("ungrouped.ks"));
        EXPECT_EQ(save(ungrouped), 0x62u);
        EXPECT_FALSE(QFile::exists(ungrouped));
    });
}

TEST(KyPuppeteerPresetCore, WithoutAPaneNothingIsWrittenAndAPresetSaysSo)
{
    static const KyTClassFactory<KyPuppeteerFilter> filterFactory(
        KyGUID::fromString(QStringLiteral("EA89B7C3-9109-4c84-8F98-C9D48D50B90D")));
    KySaveFilterMgr::addClass(&filterFactory);
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyMessageService::clearRequests();
    KyNode* prop = addProp(QStringLiteral("Ball"));
    kyScene->setPrimarySelection(prop);
    const QString file = KyTestHome::path() + QStringLiteral("/nopane.ks");
    EXPECT_EQ(KyPresetTest::save("KyPuppeteerFilter", file), 0x61u);
    EXPECT_FALSE(QFile::exists(file));

    // A preset written where the pane was, run where it is not.
    QString text = QString::fromLatin1("// KAV Studio version 2.0.0.16 filetype Puppeteer Preset\n\n");
    text += KyPuppeteerPresetLibrary::head() + QStringLiteral("\t\t\"Walk\"\n") + KyPuppeteerPresetLibrary::tail() +
            KyPuppeteerPresetLibrary::createLayersHead() + QStringLiteral("\t}\n}\n\n");
    const QString preset = KyTestHome::path() + QStringLiteral("/walk.ks");
    ASSERT_TRUE(KyTestHome::writeFile(preset, text.toUtf8()));
    EXPECT_EQ(KyPresetTest::nodeCheck(preset), QString());
    const struct {
        const char* name;
        KyNode* selected;
        const char* text;
    } cases[] = {
        {"no selection", nullptr, "This action requires an item within the scene to be selected."},
        {"no pane", prop, "Cannot find Puppeteer Pane. Loading will be aborted."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(kySelectOnly(c.selected)) << c.name;
        ASSERT_TRUE(KyPresetTest::runPreset(preset)) << c.name;
        bool seen = false;
        for (const KyMessageService::Request& request : KyMessageService::requests()) {
            if (request.text == QLatin1String(c.text)) {
                seen = true;
                EXPECT_EQ(request.caption, QStringLiteral("Selection Error")) << c.name;
                EXPECT_EQ(request.buttons.value(0), QStringLiteral("&OK")) << c.name;
            }
        }
        EXPECT_TRUE(seen) << c.name;
    }
}

TEST_F(KyPuppeteerPresetCase, WithoutTheDialogTheLastAcceptedChoiceIsWritten)
{
    inCore([&]() {
        KyNode* prop = selectedWalkAndRun();
        const QString file = path(QStringLiteral("chosen.ks"));
        ASSERT_EQ(save(file), 0u);
        EXPECT_EQ(kyArrayLines(kyBody(file)), QStringList()) << "nothing chosen before the first dialog";
        EXPECT_EQ(kySections(kyBody(file)).count(QStringLiteral("\t\t// Layer Section")), 0);

        // The dialog, accepted through the message service, applies its page: every layer.
        ASSERT_EQ(saveThroughDialog(file, 1), 0u);
        EXPECT_EQ(kyArrayLines(kyBody(file)), (QStringList{QStringLiteral("\t\t\"Walk\","), QStringLiteral("\t\t\"Run\"")}));

        pane->addLayer(prop, QStringLiteral("Jump"));
        ASSERT_EQ(save(file), 0u);
        EXPECT_EQ(kyArrayLines(kyBody(file)), (QStringList{QStringLiteral("\t\t\"Walk\","), QStringLiteral("\t\t\"Run\",")}))
            << "the layer added after the dialog was not chosen";

        // A cancelled dialog, whose page would choose all three, leaves the choice as it was.
        saveThroughDialog(file, 0);
        EXPECT_EQ(KyPuppeteerFilter::getChosenLayers(), (QStringList{QStringLiteral("Walk_0"), QStringLiteral("Run_1")}));
        ASSERT_EQ(save(file), 0u);
        EXPECT_EQ(kyArrayLines(kyBody(file)), (QStringList{QStringLiteral("\t\t\"Walk\","), QStringLiteral("\t\t\"Run\",")}));
    });
}

TEST_F(KyPuppeteerPresetCase, TheOptionsPageListsTheSelectedItemsLayersAllChecked)
{
    inCore([&]() {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        {
            KyPuppeteerFilterFrame empty;
            EXPECT_EQ(empty.getLayerList()->topLevelItemCount(), 0) << "no selection, no layers";
        }
        kyScene->setPrimarySelection(prop);
        pane->getLayerGroupByNode(prop)->deleteAllLayers();
        pane->addLayer(prop, QStringLiteral("Walk"));
        pane->addLayer(prop, QStringLiteral("Run"));
        KyPuppeteerFilter filter;
        std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
        auto* frame = qobject_cast<KyPuppeteerFilterFrame*>(page.get());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getLabel(), QStringLiteral("Puppeteer Preset Options"));
        QTreeWidget* list = frame->findChild<QTreeWidget*>(QStringLiteral("layerListView"));
        ASSERT_EQ(list, frame->getLayerList());
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Index"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Name"));
        EXPECT_EQ(frame->minimumHeight(), 150);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(list->topLevelItem(i)->text(0), QString::number(i));
            EXPECT_EQ(list->topLevelItem(i)->text(1), i == 0 ? QStringLiteral("Walk") : QStringLiteral("Run"));
            EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked);
        }
        EXPECT_TRUE(frame->getSaveAllButton()->isChecked());
        EXPECT_EQ(KyPresetTest::radio(frame, QStringLiteral("Save All Layers")), frame->getSaveAllButton());
        QRadioButton* fromList = KyPresetTest::radio(frame, QStringLiteral("Save from List"));
        ASSERT_NE(fromList, nullptr);
        EXPECT_FALSE(list->isEnabled());
        fromList->click();
        EXPECT_TRUE(list->isEnabled());
        frame->getSaveAllButton()->click();
        EXPECT_FALSE(list->isEnabled());
    });
}

TEST_F(KyPuppeteerPresetCase, AFailedAllocationOfThePageIsOutOfMemory)
{
    inCore([&]() {
        KyNode* prop = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(prop);
        pane->addLayer(prop, QStringLiteral("Walk"));
        KyPuppeteerFilter filter;
        int made = 0;
        {
            KyFailingAllocations counting;
            std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
            ASSERT_NE(page, nullptr);
            made = counting.count();
        }
        // The page, its record, its widgets and its rows at least.
        ASSERT_GE(made, 6);
        for (int failAt = 1; failAt <= made; ++failAt) {
            QString thrown;
            KyFailingAllocations failing(failAt);
            try {
                std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
            } catch (const QString& text) {
                thrown = text;
            } catch (const std::bad_alloc&) {
                thrown = QStringLiteral("std::bad_alloc");
            }
            EXPECT_TRUE(failing.failed()) << failAt;
            EXPECT_EQ(thrown.toStdString(), "Out of Memory") << "allocation " << failAt << " of " << made;
        }
        std::unique_ptr<KyFileIOFrame> page(filter.getOptionsFrame());
        EXPECT_NE(page, nullptr);
    });
}

class KyPuppeteerPresetRunCase : public KyPuppeteerPresetCase
{
protected:
    // A prop with the layers Walk and Run of one pose each, saved whole; the prop then left
    // without layers and a second prop selected, as fresh as a new item is.
    void saveWalkAndRun()
    {
        KyNode* source = addProp(QStringLiteral("Ball"));
        kyScene->setPrimarySelection(source);
        pane->getLayerGroupByNode(source)->deleteAllLayers();
        pane->addLayer(source, QStringLiteral("Walk"))->addPose(10, 20);
        pane->addLayer(source, QStringLiteral("Run"))->addPose(30, 40);
        choose();
        ASSERT_EQ(save(preset), 0u);
        target = addProp(QStringLiteral("Other"));
        kyScene->setPrimarySelection(target);
        ASSERT_EQ(titles(pane->getLayerGroupByNode(target)), QStringList{QStringLiteral("Layer 1")});
    }

    QStringList targetTitles() const { return titles(pane->getLayerGroupByNode(target)); }

    static void storeAction(const QString& action)
    {
        KyPresetTest::setStringSetting(QStringLiteral("PuppeteerPreset"), QStringLiteral("cbAction"), action);
    }

    static QString storedAction()
    {
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(QStringLiteral("PuppeteerPreset"));
        const QString value = settings->getStringValue(QStringLiteral("cbAction"), QStringLiteral("none"));
        settings->popPath();
        return value;
    }

    QString preset = path(QStringLiteral("walkrun.ks"));
    KyNode* target = nullptr;
};

TEST_F(KyPuppeteerPresetRunCase, WithoutModifiersItAddsAndShiftAppliesTheStoredAction)
{
    inCore([&]() {
        saveWalkAndRun();
        ASSERT_TRUE(run(preset));
        EXPECT_EQ(targetTitles(), (QStringList{QStringLiteral("Walk"), QStringLiteral("Run")})) << "the empty Layer 1 dropped";
        EXPECT_EQ(pane->getLayerGroupByNode(target)->getLayer(1)->getNumPoses(), 1);
        EXPECT_EQ(pane->getLayerGroupByNode(target)->getLayer(1)->getPose(0)->getX(), 30.0f);
        ASSERT_TRUE(run(preset));
        EXPECT_EQ(targetTitles(), (QStringList{QStringLiteral("Walk"), QStringLiteral("Run"), QStringLiteral("Walk"),
                                               QStringLiteral("Run")}));

        // A stored "Replace All Layers" is ignored without Shift, and applied with it.
        storeAction(QStringLiteral("Replace All Layers"));
        ASSERT_TRUE(run(preset));
        EXPECT_EQ(targetTitles().size(), 6);
        ASSERT_TRUE(run(preset, Qt::Key_Shift));
        EXPECT_EQ(targetTitles(), (QStringList{QStringLiteral("Walk"), QStringLiteral("Run")}));
        storeAction(QStringLiteral("Add to Layers"));
        ASSERT_TRUE(run(preset, Qt::Key_Shift));
        EXPECT_EQ(targetTitles().size(), 4);
    });
}

TEST_F(KyPuppeteerPresetRunCase, CtrlShowsTheDialogWhoseListPicksTheLayers)
{
    inCore([&]() {
        saveWalkAndRun();
        KyMessageService::setInteractive(true);
        struct {
            QStringList rows;
            QString caption;
            QStringList actions;
            QString acceptTip;
            bool fromList = true;
        } seen;
        // Cancelled after every choice was changed: nothing is made and nothing recorded.
        KyAppTest::whenModal([&](QWidget* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>();
            for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = list->topLevelItem(i);
                seen.rows << QStringLiteral("%1 %2 %3").arg(row->text(0), row->text(1)).arg(row->checkState(0) == Qt::Checked);
            }
            seen.caption = dialog->windowTitle();
            if (auto* combo = dialog->findChild<QComboBox*>()) {
                for (int i = 0; i < combo->count(); ++i)
                    seen.actions << combo->itemText(i) + (i == combo->currentIndex() ? QStringLiteral(" *") : QString());
            }
            if (QAbstractButton* accept = KyAppTest::findButton(dialog, QStringLiteral("&Accept")))
                seen.acceptTip = accept->toolTip();
            for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
                if (box->title() == QStringLiteral("From List :"))
                    seen.fromList = box->isChecked();
            }
            if (QAbstractButton* record = KyAppTest::findButton(dialog, QStringLiteral("Set &Preferred Options on Accept")))
                record->click();
            if (QAbstractButton* cancel = KyAppTest::findButton(dialog, QStringLiteral("&Cancel")))
                cancel->click();
        });
        ASSERT_TRUE(run(preset, Qt::Key_Control));
        EXPECT_EQ(seen.rows, (QStringList{QStringLiteral("0 Walk 1"), QStringLiteral("1 Run 1")}));
        EXPECT_EQ(seen.caption, QStringLiteral("Puppeteer Preset (walkrun.ks)"));
        EXPECT_EQ(seen.actions, (QStringList{QStringLiteral("Add to Layers *"), QStringLiteral("Replace All Layers")}));
        EXPECT_EQ(seen.acceptTip, QStringLiteral("Click to accept this dialog"));
        EXPECT_FALSE(seen.fromList);
        EXPECT_EQ(targetTitles(), QStringList{QStringLiteral("Layer 1")});
        EXPECT_EQ(storedAction(), QStringLiteral("none"));

        // Run unchecked, "From List :" checked: every saved layer but Run.
        KyAppTest::whenModal([&](QWidget* dialog) {
            auto* list = dialog->findChild<QTreeWidget*>();
            for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
                if (list->topLevelItem(i)->text(1) == QStringLiteral("Run"))
                    list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            }
            for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
                if (box->title() == QStringLiteral("From List :"))
                    box->setChecked(true);
            }
            if (QAbstractButton* accept = KyAppTest::findButton(dialog, QStringLiteral("&Accept")))
                accept->click();
        });
        ASSERT_TRUE(run(preset, Qt::Key_Control));
        EXPECT_EQ(targetTitles(), QStringList{QStringLiteral("Walk")});
        EXPECT_EQ(storedAction(), QStringLiteral("none")) << "recorded only with its box checked";
    });
}

TEST_F(KyPuppeteerPresetCase, AFigureRoundTripsInEveryFormAndSavesTheSameAgain)
{
    inCore([&]() {
        KySkeleton* figure = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip"), QStringLiteral("chest")});
        auto* object = new KyObject;
        figure->setObject(object);
        auto* smile = new KyMorph;
        smile->setName("Smile");
        object->addModifier(smile);
        KyBone* hip = figure->findBone(QStringLiteral("hip"));
        KyBone* chest = figure->findBone(QStringLiteral("chest"));
        kyScene->setPrimarySelection(chest);
        KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(figure);
        group->deleteAllLayers();
        const QStringList names = {QStringLiteral("Walk"), QStringLiteral("Run")};
        QList<QList<double>> stored;
        for (int l = 0; l < 2; ++l) {
            KyPuppeteerLayer* layer = pane->addLayer(figure, names.at(l));
            for (int p = 0; p < 3; ++p) {
                hip->getXRotControl()->setValue(10.0f * (p + 1) + l);
                chest->getZRotControl()->setValue(-7.5f * p);
                figure->getYPosControl()->setValue(0.25f * p + l);
                smile->getValueChannel()->setValue(0.3f * p + 0.1f * l);
                // Far apart, so that only a zoomed-out canvas shows every dot.
                layer->addPose(900 * p - 400, 15 * l + 300 * p);
            }
            for (int p = 0; p < 3; ++p)
                stored << kyPoseValues(layer->getPose(p));
        }
        const QString first = path(QStringLiteral("figure.ks"));
        choose();
        ASSERT_EQ(save(first), 0u);
        const QStringList firstBody = kyBody(first);
        ASSERT_EQ(kyArrayLines(firstBody), (QStringList{QStringLiteral("\t\t\"Walk\","), QStringLiteral("\t\t\"Run\"")}));

        const struct {
            const char* name;
            int mode;
        } forms[] = {{"figure.ks", 1}, {"figure.ksb", 2}, {"figure_enc.ksb", 3}};
        for (const auto& form : forms) {
            const QString file = path(QString::fromLatin1(form.name));
            if (form.mode != 1)
                ASSERT_EQ(save(file, form.mode), 0u) << form.name;
            pane->deleteAllLayers(figure);
            ASSERT_TRUE(run(file)) << form.name;
            QList<QList<double>> restored;
            for (int i = 0; i < group->count(); ++i) {
                const KyPuppeteerLayer* layer = group->getLayer(i);
                if (!names.contains(layer->getTitle()))
                    continue;
                for (int p = 0; p < layer->getNumPoses(); ++p)
                    restored << kyPoseValues(layer->getPose(p));
                const KyPuppeteerLayerView* view = layer->getView();
                ASSERT_NE(view, nullptr);
                for (const KyPuppeteerPose* pose : layer->getPoses())
                    EXPECT_TRUE(view->rect().contains(view->worldToView(pose->getX(), pose->getY())))
                        << form.name << ": every dot in sight once zoomed out";
            }
            ASSERT_EQ(restored.size(), stored.size()) << form.name;
            for (qsizetype p = 0; p < stored.size(); ++p)
                EXPECT_TRUE(kySameValues(restored.at(p), stored.at(p))) << form.name << ": pose " << p;

            QList<int> rows;
            for (int i = 0; i < group->count(); ++i) {
                if (names.contains(group->getLayer(i)->getTitle()))
                    rows << i;
            }
            choose(rows, false);
            const QString again = path(QStringLiteral("again.ks"));
            ASSERT_EQ(save(again), 0u) << form.name;
            const QStringList againBody = kyBody(again);
            EXPECT_EQ(kyArrayLines(againBody), kyArrayLines(firstBody)) << form.name;
            EXPECT_EQ(kySections(againBody).join(QLatin1Char('\n')).toStdString(), kySections(firstBody).join(QLatin1Char('\n')).toStdString())
                << form.name;
        }
    });
}

TEST_F(KyPuppeteerPresetCase, APoseWithFewerNodeDataThanPuppetNodesIsWrittenWithoutReadingPastThem)
{
    inCore([&]() {
        KySkeleton* figure = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip")});
        kyScene->setPrimarySelection(figure);
        pane->getLayerGroupByNode(figure)->deleteAllLayers();
        KyPuppeteerLayer* layer = pane->addLayer(figure, QStringLiteral("Walk"));
        KyPuppeteerPose* shorter = layer->addPose(10, 10);
        KyPuppeteerPose* gapped = layer->addPose(50, 10);
        ASSERT_EQ(shorter->getNumNodeData(), 2) << "hip and the figure";
        // The figure gains two bones after its poses were stored; one pose then gets data for
        // the last puppet node alone, which leaves an entry between without any.
        KyBone* hip = figure->findBone(QStringLiteral("hip"));
        for (const char* name : {"chest", "neck"}) {
            auto* bone = new KyBone;
            bone->setObjectName(QString::fromLatin1(name));
            hip->addNodeChild(bone);
            kyScene->addNode(bone);
            hip = bone;
        }
        QList<KyNode*> nodes;
        kyPuppetNodes(nodes, figure);
        ASSERT_EQ(nodes.size(), 4);
        gapped->setNodeData(nodes.at(3)->getName(), KyVec3(1, 2, 3), KyVec3(1, 1, 1), 2.0, KyQuat());
        ASSERT_EQ(gapped->getNumNodeData(), 4);
        ASSERT_EQ(gapped->getNodeData(2), nullptr);

        choose();
        const QString file = path(QStringLiteral("short.ks"));
        const qsizetype warnings = KyPresetTest::log().count(QStringLiteral("Index out of range"));
        ASSERT_EQ(save(file), 0u);
        EXPECT_EQ(KyPresetTest::log().count(QStringLiteral("Index out of range")), warnings);
        const QStringList sections = kySections(kyBody(file));
        QStringList written;
        for (const QString& line : sections) {
            if (line.startsWith(QLatin1String("\t\t\tvar sNodeName = new String( ")) || line == QLatin1String("\t\t\t// Pose Section"))
                written << line.trimmed();
        }
        const QString pose = QStringLiteral("// Pose Section");
        const auto named = [](const QString& name) { return QStringLiteral("var sNodeName = new String( \"%1\" );").arg(name); };
        EXPECT_EQ(written, (QStringList{pose, named(nodes.at(0)->getName()), named(nodes.at(1)->getName()), pose,
                                        named(nodes.at(0)->getName()), named(nodes.at(1)->getName()), named(nodes.at(3)->getName())}));
        EXPECT_EQ(KyPresetTest::nodeCheck(file), QString());
    });
}

TEST_F(KyPuppeteerPresetCase, ARunSkipsSectionsWhoseNameDiffersAndDataWhoseNodeIsMissing)
{
    inCore([&]() {
        KySkeleton* bob = addFigure(QStringLiteral("Bob"), {QStringLiteral("hip")});
        kyScene->setPrimarySelection(bob);
        pane->getLayerGroupByNode(bob)->deleteAllLayers();
        bob->findBone(QStringLiteral("hip"))->getXRotControl()->setValue(40.0f);
        pane->addLayer(bob, QStringLiteral("Walk"))->addPose(10, 10);
        pane->addLayer(bob, QStringLiteral("Run"))->addPose(20, 20);
        choose();
        const QString file = path(QStringLiteral("bob.ks"));
        ASSERT_EQ(save(file), 0u);
        const QString text = KyPresetTest::text(file);

        // A figure without the saved bone: the pose keeps what newPose gave it.
        KySkeleton* ann = addFigure(QStringLiteral("Ann"), {QStringLiteral("spine")});
        kyScene->setPrimarySelection(ann);
        ASSERT_TRUE(run(file));
        const KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(ann);
        ASSERT_EQ(titles(group), (QStringList{QStringLiteral("Walk"), QStringLiteral("Run")}));
        KyPuppeteerPose fresh(0, 0, ann, false);
        for (int i = 0; i < 2; ++i) {
            const KyPuppeteerPose* made = group->getLayer(i)->getPose(0);
            ASSERT_NE(made, nullptr);
            QList<double> expected = kyPoseValues(&fresh);
            expected[0] = made->getX();
            expected[1] = made->getY();
            EXPECT_TRUE(kySameValues(kyPoseValues(made), expected)) << i;
        }

        // A figure whose hip follows another figure's: the bone is found, but a new pose keeps no
        // data of that name for it, so its section changes nothing.
        KySkeleton* cy = addFigure(QStringLiteral("Cy"), {QStringLiteral("spine"), QStringLiteral("hip")});
        cy->setFollowTarget(bob);
        ASSERT_NE(cy->findBone(QStringLiteral("hip"))->getFollowBone(), nullptr);
        kyScene->setPrimarySelection(cy);
        ASSERT_TRUE(run(file));
        const KyPuppeteerLayerGroup* following = pane->getLayerGroupByNode(cy);
        ASSERT_EQ(titles(following), (QStringList{QStringLiteral("Walk"), QStringLiteral("Run")}));
        KyPuppeteerPose freshCy(0, 0, cy, false);
        ASSERT_EQ(freshCy.findNodeData(QStringLiteral("hip")), nullptr);
        ASSERT_NE(freshCy.findNodeData(QStringLiteral("spine")), nullptr);
        for (int i = 0; i < 2; ++i) {
            const KyPuppeteerPose* made = following->getLayer(i)->getPose(0);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->findNodeData(QStringLiteral("hip")), nullptr) << i;
            QList<double> expected = kyPoseValues(&freshCy);
            expected[0] = made->getX();
            expected[1] = made->getY();
            EXPECT_TRUE(kySameValues(kyPoseValues(made), expected)) << i;
        }

        const struct {
            const char* name;
            QString from, to;
        } cases[] = {
            {"name differs", QStringLiteral("if( aLayerNames[1] == \"Run\" ){"), QStringLiteral("if( aLayerNames[1] == \"Runs\" ){")},
            {"entry missing", QStringLiteral("\t\t\"Walk\",\n\t\t\"Run\"\n"), QStringLiteral("\t\t\"Walk\"\n")},
        };
        for (const auto& c : cases) {
            ASSERT_TRUE(text.contains(c.from)) << c.name;
            const QString changed = path(QStringLiteral("changed.ks"));
            ASSERT_TRUE(KyTestHome::writeFile(changed, QString(text).replace(c.from, c.to).toUtf8()));
            kyScene->setPrimarySelection(bob);
            pane->deleteAllLayers(bob);
            ASSERT_TRUE(run(changed)) << c.name;
            EXPECT_EQ(titles(pane->getLayerGroupByNode(bob)), QStringList{QStringLiteral("Walk")}) << c.name;
        }
    });
}

TEST(KyPuppeteerPresetUser, ClickingSaveFromListEnablesTheLayerList)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        KyPuppeteerFilterFrame frame;
        frame.resize(300, 240);
        frame.move(60, 60);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == &frame; }, 20000));
        QRadioButton* fromList = frame.getSaveFromListButton();
        ASSERT_FALSE(frame.getLayerList()->isEnabled());
        ASSERT_TRUE(kyClickAt(fromList->mapToGlobal(QPoint(8, fromList->height() / 2))));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return frame.getLayerList()->isEnabled(); }, 20000));
        QRadioButton* all = frame.getSaveAllButton();
        ASSERT_TRUE(kyClickAt(all->mapToGlobal(QPoint(8, all->height() / 2))));
        EXPECT_TRUE(KyAppTest::waitFor([&]() { return !frame.getLayerList()->isEnabled(); }, 20000));
    });
}

TEST_F(KyPuppeteerPresetCase, TheOptionsDialogTakesRealClicksAndSavesTheLayersLeftChecked)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        pane = KyPuppeteerPane::find();
        ASSERT_NE(pane, nullptr);
        selectedWalkAndRun();
        KyMessageService::clearAnswers();
        KyMessageService::setInteractive(true);
        KyPresetTest::setSetting(QStringLiteral("FileIODialog"), QStringLiteral("KyPuppeteerFilter"), true);
        struct {
            QString title;
            QStringList rows;
            bool listEnabledAtFirst = true;
            bool listEnabled = false;
            bool runUnchecked = false;
            int colours = 0;
            bool closed = false;
        } seen;
        KyAppTest::whenModal([&](QWidget* dialog) {
            dialog->activateWindow();
            KyAppTest::waitFor([&]() { return QApplication::activeWindow() == dialog; }, 20000);
            seen.title = dialog->windowTitle();
            auto* frame = dialog->findChild<KyPuppeteerFilterFrame*>();
            if (!frame) {
                dialog->close();
                return;
            }
            QTreeWidget* list = frame->getLayerList();
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = list->topLevelItem(i);
                seen.rows << QStringLiteral("%1 %2 %3").arg(row->text(0), row->text(1)).arg(row->checkState(0) == Qt::Checked);
            }
            seen.listEnabledAtFirst = list->isEnabled();
            QRadioButton* fromList = frame->getSaveFromListButton();
            kyClickAt(fromList->mapToGlobal(QPoint(8, fromList->height() / 2)));
            seen.listEnabled = KyAppTest::waitFor([&]() { return list->isEnabled(); }, 20000);

            kyClickAt(list->viewport()->mapToGlobal(kyRowCheckBox(list, 1)));
            seen.runUnchecked = KyAppTest::waitFor([&]() { return list->topLevelItem(1)->checkState(0) == Qt::Unchecked; }, 20000);

            const QImage screen = kyScreen(QStringLiteral("puppeteer_preset_options.png"));
            const QRect area = dialog->frameGeometry().intersected(screen.rect());
            QSet<QRgb> colours;
            for (int y = area.top(); y <= area.bottom(); y += 2) {
                for (int x = area.left(); x <= area.right(); x += 2)
                    colours.insert(screen.pixel(x, y));
            }
            seen.colours = int(colours.size());

            kyXdotool({QStringLiteral("key"), QStringLiteral("Return")});
            seen.closed = KyAppTest::waitFor([&]() { return !dialog->isVisible(); }, 20000);
            if (!seen.closed)
                dialog->close();
        });
        const QString file = path(QStringLiteral("clicked.ks"));
        const unsigned int result =
            KyScript::evaluate(QStringLiteral("App.getSaveFilterMgr().writeFile( 1, %1, \"KyPuppeteerFilter\" )").arg(KyApp::scriptLiteral(file)))
                .toUInt();
        KyMessageService::setInteractive(false);
        EXPECT_EQ(seen.title, QStringLiteral("Puppeteer Preset Options"));
        EXPECT_EQ(seen.rows, (QStringList{QStringLiteral("0 Walk 1"), QStringLiteral("1 Run 1")}));
        EXPECT_FALSE(seen.listEnabledAtFirst);
        EXPECT_TRUE(seen.listEnabled) << "a click on Save from List enables the list";
        EXPECT_TRUE(seen.runUnchecked) << "a click on Run's box unchecks it";
        EXPECT_GT(seen.colours, 8) << "a page with its buttons and list on the screen";
        ASSERT_TRUE(seen.closed) << "Return accepts the dialog";
        ASSERT_EQ(result, 0u);
        EXPECT_EQ(KyPresetTest::nodeCheck(file), QString());
        const QStringList body = kyBody(file);
        EXPECT_EQ(kyArrayLines(body), QStringList{QStringLiteral("\t\t\"Walk\",")});
        EXPECT_EQ(kySections(body).count(QStringLiteral("\t\t// Layer Section")), 1);
        EXPECT_TRUE(kySections(body).contains(QStringLiteral("\t\tif( aLayerNames[0] == \"Walk\" ){")));
    });
}

TEST_F(KyPuppeteerPresetRunCase, ARealCtrlOpensThePresetDialogWhoseClickedListLeavesOutTheUncheckedLayer)
{
    KyAppTest::runOnPrivateDisplay([&]() {
        pane = KyPuppeteerPane::find();
        ASSERT_NE(pane, nullptr);
        saveWalkAndRun();
        QWidget* window = kyApp->getInterface();
        window->activateWindow();
        ASSERT_TRUE(KyAppTest::waitFor([&]() { return QApplication::activeWindow() == window; }, 20000));
        ASSERT_TRUE(kyXdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
        const bool held = KyAppTest::waitFor([]() { return (kyApp->modifierKeyState() & 0x400000) != 0; }, 20000);
        KyMessageService::setInteractive(true);
        struct {
            QStringList rows;
            bool runUnchecked = false;
            bool fromList = false;
            bool closed = false;
        } seen;
        KyAppTest::whenModal([&](QWidget* dialog) {
            kyXdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
            dialog->activateWindow();
            KyAppTest::waitFor([&]() { return QApplication::activeWindow() == dialog; }, 20000);
            auto* list = dialog->findChild<QTreeWidget*>();
            QGroupBox* fromList = nullptr;
            for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
                if (box->title() == QStringLiteral("From List :"))
                    fromList = box;
            }
            QAbstractButton* accept = KyAppTest::findButton(dialog, QStringLiteral("&Accept"));
            if (!list || !fromList || !accept || list->topLevelItemCount() != 2) {
                dialog->close();
                return;
            }
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* row = list->topLevelItem(i);
                seen.rows << QStringLiteral("%1 %2 %3").arg(row->text(0), row->text(1)).arg(row->checkState(0) == Qt::Checked);
            }
            // The group's own check box first: the list in it takes clicks once it is on.
            QStyleOptionGroupBox option;
            option.initFrom(fromList);
            option.text = fromList->title();
            option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
            option.features = QStyleOptionFrame::None;
            option.state |= QStyle::State_Off;
            const QRect box = fromList->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, fromList);
            kyClickAt(fromList->mapToGlobal(box.center()));
            seen.fromList = KyAppTest::waitFor([&]() { return fromList->isChecked(); }, 20000);
            kyClickAt(list->viewport()->mapToGlobal(kyRowCheckBox(list, 1)));
            seen.runUnchecked = KyAppTest::waitFor([&]() { return list->topLevelItem(1)->checkState(0) == Qt::Unchecked; }, 20000);
            kyClickAt(accept->mapToGlobal(accept->rect().center()));
            seen.closed = KyAppTest::waitFor([&]() { return !dialog->isVisible(); }, 20000);
            if (!seen.closed)
                dialog->close();
        });
        const bool ran = run(preset);
        kyXdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
        KyMessageService::setInteractive(false);
        ASSERT_TRUE(held) << "the core saw Ctrl go down";
        ASSERT_TRUE(ran);
        EXPECT_EQ(seen.rows, (QStringList{QStringLiteral("0 Walk 1"), QStringLiteral("1 Run 1")}));
        EXPECT_TRUE(seen.fromList) << "a click on its box turns From List : on";
        EXPECT_TRUE(seen.runUnchecked) << "a click on Run's box unchecks it";
        ASSERT_TRUE(seen.closed) << "a click on Accept closes the dialog";
        EXPECT_EQ(targetTitles(), QStringList{QStringLiteral("Walk")});
    });
}
