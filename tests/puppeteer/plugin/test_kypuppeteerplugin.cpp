// The Puppeteer plug-in as a core loads it: its entry points, its description and first factories,
// and a scene with Puppeteer data saved and loaded again through the plug-in's own classes.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kymessagecatcher.h"
#include "kytreepaths.h"

#include "base/kyapp.h"
#include "base/kyclassfactory.h"
#include "base/kyguid.h"
#include "base/kyelementdata.h"
#include "base/kyplugin.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include <QtCore/QDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

namespace {

void kyPuppeteerInstallPlugin()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_PUPPETEER_PLUGIN), folder + QStringLiteral("/kypuppeteer.so")));
}

// The pane's tab widget showing a layer of that title (the plug-in's classes are not this
// process's to cast to).
QTabWidget* kyGroupWithTab(const KyPane* pane, const QString& title)
{
    for (QTabWidget* group : pane->findChildren<QTabWidget*>()) {
        for (int i = 0; i < group->count(); ++i) {
            if (group->tabText(i) == title)
                return group;
        }
    }
    return nullptr;
}

// A layer of that title among the pane's tab widgets.
QObject* kyLayerTitled(const KyPane* pane, const QString& title)
{
    for (QTabWidget* group : pane->findChildren<QTabWidget*>()) {
        for (QObject* child : group->findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
            QString text;
            if (QLatin1String(child->metaObject()->className()) == QLatin1String("KyPuppeteerLayer")
                && QMetaObject::invokeMethod(child, "getTitle", Qt::DirectConnection, Q_RETURN_ARG(QString, text)) && text == title)
                return child;
        }
    }
    return nullptr;
}

} // namespace

TEST(KyPuppeteerPlugin, ACoreLoadsItWithItsDescriptionAndFirstFactories)
{
    EXPECT_EQ(kyExportedFunctions(QString::fromUtf8(KY_PUPPETEER_PLUGIN)),
              (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    kyPuppeteerInstallPlugin();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    const KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("Puppeteer"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.5.0.0"));
    EXPECT_EQ(plugin->getDescription(), QString());
    EXPECT_EQ(plugin->getAuthor(), QStringLiteral("KAV Studio"));
    const struct {
        const char* className;
        KyGUID id;
        const char* base;
    } expected[] = {
        {"KyPuppeteerPane", KyGUID::fromString(QStringLiteral("89F86E80-ADA4-433a-97E4-0C349C8D3E34")), "KyPane"},
        {"KyPuppeteerPaneAction", KyGUID::fromString(QStringLiteral("2CE6D0DA-9ACF-4322-A86D-C40D6C75C386")), "KyPaneAction"},
        {"KyPuppeteerFilter", KyGUID::fromString(QStringLiteral("EA89B7C3-9109-4c84-8F98-C9D48D50B90D")), "KySaveFilter"},
        {"KyPuppeteerElementData", KyGUID::fromLegacyClassID(0x10000014), "KyElementData"},
        {"KyPuppeteerLayer", KyGUID::fromLegacyClassID(0x10000015), "KyBase"},
        {"KyPuppeteerPose", KyGUID::fromLegacyClassID(0x10000016), "KyBase"},
        {"KyPuppeteerNodeData", KyGUID::fromLegacyClassID(0x10000017), "KyBase"},
    };
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    ASSERT_EQ(factories.size(), int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        SCOPED_TRACE(expected[i].className);
        EXPECT_STREQ(factories.at(i)->className(), expected[i].className);
        EXPECT_EQ(factories.at(i)->classID(), expected[i].id);
        EXPECT_TRUE(factories.at(i)->inherits(expected[i].base));
        EXPECT_EQ(kyApp->findClassFactory(expected[i].id), factories.at(i));
        EXPECT_EQ(factories.at(i)->createInstance(QJSValueList{QJSValue(1)}), nullptr);
    }
}

TEST(KyPuppeteerPlugin, ASceneWithLayersLoadsThroughThePluginsClasses)
{
    kyPuppeteerInstallPlugin();
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyPane* pane = kyApp->getInterface()->getPaneMgr()->findPane("KyPuppeteerPane");
        ASSERT_NE(pane, nullptr);
        auto* prop = new KyNode;
        prop->setObjectName(QStringLiteral("Ball"));
        kyScene->addNode(prop);
        ASSERT_TRUE(QMetaObject::invokeMethod(pane, "addLayer", Qt::DirectConnection,
                                              Q_ARG(KyNode*, prop), Q_ARG(QString, QStringLiteral("Walk"))));
        QObject* layer = kyLayerTitled(pane, QStringLiteral("Walk"));
        ASSERT_NE(layer, nullptr);
        prop->getXPosControl()->setValue(1.0f);
        QMetaObject::invokeMethod(layer, "addPose", Qt::DirectConnection, Q_ARG(int, 10), Q_ARG(int, 10));
        prop->getXPosControl()->setValue(2.0f);
        QMetaObject::invokeMethod(layer, "addPose", Qt::DirectConnection, Q_ARG(int, 60), Q_ARG(int, 10));
        const QString path = KyTestHome::path() + QStringLiteral("/walk.kav");
        ASSERT_EQ(kyScene->saveScene(path), 0u);
        kyScene->clear();
        ASSERT_EQ(kyScene->loadScene(path, KyScene::OpenNew), 0u);
        KyNode* loaded = kyScene->findNode(QStringLiteral("Ball"));
        ASSERT_NE(loaded, nullptr);
        const QObject* data = loaded->findDataItem(QStringLiteral("PuppeteerData"));
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(data->metaObject()->className(), "KyPuppeteerElementData");
        QTabWidget* group = kyGroupWithTab(pane, QStringLiteral("Walk"));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->count(), 2) << "the placeholder and the loaded layer";
        EXPECT_EQ(group->tabText(0), QStringLiteral("Layer 1"));
        EXPECT_EQ(group->tabText(1), QStringLiteral("Walk"));
        QObject* walk = kyLayerTitled(pane, QStringLiteral("Walk"));
        ASSERT_NE(walk, nullptr);
        int poses = -1;
        ASSERT_TRUE(QMetaObject::invokeMethod(walk, "getNumPoses", Qt::DirectConnection, Q_RETURN_ARG(int, poses)));
        EXPECT_EQ(poses, 2);
    }));
}

TEST(KyPuppeteerPlugin, APreviewPressThatStartsNothingEndsNoManipulation)
{
    kyPuppeteerInstallPlugin();
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        KyPane* pane = kyApp->getInterface()->getPaneMgr()->findPane("KyPuppeteerPane");
        ASSERT_NE(pane, nullptr);
        auto* prop = new KyNode;
        prop->setObjectName(QStringLiteral("Ball"));
        kyScene->addNode(prop);
        kyScene->setPrimarySelection(prop);
        ASSERT_TRUE(QMetaObject::invokeMethod(pane, "setMode", Qt::DirectConnection, Q_ARG(int, 1)));
        QTabWidget* group = kyGroupWithTab(pane, QStringLiteral("Layer 1"));
        ASSERT_NE(group, nullptr);
        QWidget* view = group->currentWidget();
        ASSERT_NE(view, nullptr);
        KyMessageCatcher catcher(true);
        // One pose at most: the press starts no blending and no manipulation.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(30, 30), view->mapToGlobal(QPointF(30, 30)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
        EXPECT_FALSE(catcher.hasWarning(QStringLiteral("Unmatched call to KyViewportMgr::endManipulation()!")))
            << catcher.all().join(QLatin1Char('\n')).toStdString();
    }));
}
