// The Puppeteer preset: saved through the save-filter manager from a core with its main window and
// the pane, read as text, parsed by node, and run in the script engine on the same scene.
#include "kyapptestcore.h"
#include "kyfailingallocations.h"
#include "kypresettest.h"
#include "kypuppeteerscene.h"

#include "kypuppeteerfilter.h"
#include "kypuppeteerfilterframe.h"
#include "kypuppeteerlayer.h"
#include "kypuppeteerlayergroup.h"
#include "kypuppeteerlayerview.h"
#include "kypuppeteernodedata.h"
#include "kypuppeteerpane.h"
#include "kypuppeteerpose.h"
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

#include "kytesthome.h"

#include <QtCore/QFile>
#include <QtWidgets/QAbstractButton>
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

bool kySame(double a, double b)
{
    return QString::number(a, 'g', 6) == QString::number(b, 'g', 6) || std::fabs(a - b) <= 5e-6 * std::max(1.0, std::fabs(b));
}

// What a pose holds, written out so that two poses compare as texts.
QString kyPoseText(const KyPuppeteerPose* pose)
{
    QString text = QStringLiteral("%1,%2:").arg(pose->getX()).arg(pose->getY());
    for (int i = 0; i < pose->getNumNodeData(); ++i) {
        const KyPuppeteerNodeData* data = pose->getNodeData(i);
        const KyQuat q = data->getRot();
        const double values[] = {data->getPos().x, data->getPos().y, data->getPos().z, data->getScale().x, data->getScale().y,
                                 data->getScale().z, data->getGeneralScale(), q.x, q.y, q.z, q.w};
        for (double value : values)
            text += QString::number(value, 'g', 5) + QLatin1Char(' ');
        for (auto it = data->getPropertyValues().cbegin(); it != data->getPropertyValues().cend(); ++it)
            text += it.key()->getName() + QLatin1Char('=') + QString::number(it.value(), 'g', 5) + QLatin1Char(' ');
        text += QLatin1Char('|');
    }
    return text;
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

        // Two layers of one title: only the second tab's is chosen.
        pane->addLayer(prop, QStringLiteral("Walk"));
        choose({2}, false);
        EXPECT_EQ(KyPuppeteerFilter::getChosenLayers(), QStringList{QStringLiteral("Walk_2")});
        choose();
        EXPECT_EQ(KyPuppeteerFilter::getChosenLayers(),
                  (QStringList{QStringLiteral("Walk_0"), QStringLiteral("Run_1"), QStringLiteral("Walk_2")}));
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
        roll->addPose(3, 4);
        choose();
        const QString propFile = path(QStringLiteral("prop.ks"));
        ASSERT_EQ(save(propFile), 0u);
        sections = kySections(kyBody(propFile));
        const qsizetype ballAt = sections.indexOf(QStringLiteral("\t\t\tvar sNodeName = new String( \"Ball\" );"));
        ASSERT_GT(ballAt, 0) << sections.join(QLatin1Char('\n')).toStdString();
        const QStringList expected = {QStringLiteral("\t\t\t// Node Data  Section"), QStringLiteral("\t\t\tvar sNodeName = new String( \"Ball\" );"),
                                      QStringLiteral("\t\t\tvar oNodeData = 0;"), QStringLiteral("\t\t\tvar oCurrNode = 0;"),
                                      QStringLiteral("\t\t\toCurrNode = oNode;"),
                                      QStringLiteral("\t\t\toNodeData = oPose.findNodeData( sNodeName, true );"),
                                      QStringLiteral("\t\t\tif( oNodeData && oCurrNode ){"),
                                      QStringLiteral("\t\t\t\t// Bone Data Transform Section")};
        EXPECT_EQ(sections.mid(ballAt - 1, 8), expected);
        const qsizetype props = sections.indexOf(QStringLiteral("\t\t\t\t// Bone Data Property Section"));
        ASSERT_GT(props, ballAt);
        EXPECT_EQ(sections.mid(props + 1, 3),
                  (QStringList{QStringLiteral("\t\t\t\toNodeData.addPropVal( oCurrNode, \"Smile\", 0.5 );"),
                               QStringLiteral("\t\t\t\toNodeData.addPropVal( oCurrNode, \"Bend\", -2.25 );"), QStringLiteral("\t\t\t}")}));
        EXPECT_EQ(sections.mid(props + 4, 5),
                  (QStringList{QStringLiteral("\t\t\toLayer.addPose( oPose, false );"), QStringLiteral("\t\t\toLayer.zoomOutToFit();"),
                               QStringLiteral("\t\t}"), QStringLiteral("\t}"), QStringLiteral("}")}));
        EXPECT_TRUE(KyPresetTest::text(propFile).endsWith(QStringLiteral("\n\t}\n}\n\n")));
        EXPECT_TRUE(KyPresetTest::text(propFile).startsWith(QStringLiteral("// KAV Studio version ")));
        EXPECT_TRUE(KyPresetTest::text(propFile).contains(QStringLiteral(" filetype Puppeteer Preset\n")));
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
                                  QStringLiteral("caf\u00e9 \u2028 \u65e5")};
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
            // The placeholder that deleting every layer leaves is kept by "Add to Layers".
            QStringList seen = this->titles(pane->getLayerGroupByNode(prop));
            if (!seen.isEmpty() && seen.first() == QStringLiteral("Layer 1"))
                seen.removeFirst();
            EXPECT_EQ(seen, expected) << mode;
            const KyPuppeteerLayerGroup* group = pane->getLayerGroupByNode(prop);
            for (int i = group->count() - int(std::size(titles)); i < group->count(); ++i) {
                EXPECT_EQ(group->getLayer(i)->getNumPoses(), 1) << "the pose found its node by the escaped name";
            }
            pane->getLayerGroupByNode(prop)->deleteAllLayers();
            for (const QString& title : titles)
                pane->addLayer(prop, title)->addPose(5, 5);
            choose();
        }
    });
}
