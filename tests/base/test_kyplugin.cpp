// The plug-in description: its fields, the version text and its list of factories.
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"

#include <gtest/gtest.h>

class KyPluginTestWidget : public QObject
{
    Q_OBJECT
};

namespace {

class KyPluginTestPlugin : public KyPlugin
{
public:
    KyPluginTestPlugin(unsigned long version)
        : KyPlugin(QStringLiteral("Probe"), QString(), QString(), version)
    {
    }
    using KyPlugin::setAuthor;
    using KyPlugin::setDescription;
    using KyPlugin::setFileName;
    using KyPlugin::setVersion;
};

} // namespace

TEST(KyPluginDescription, VersionText)
{
    struct
    {
        unsigned long version;
        const char* text;
    } const cases[] = {
        {0x01030001, "1.3.0.1"},
        {0x02000000, "2.0.0.0"},
        {0xFFFEFDFC, "255.254.253.252"},
        {0, "0.0.0.0"},
        {0x0A0B0C0D, "10.11.12.13"},
    };
    for (const auto& c : cases) {
        KyPluginTestPlugin plugin(c.version);
        EXPECT_EQ(plugin.getVersion(), c.version);
        EXPECT_EQ(plugin.getVersionString().toStdString(), c.text);
    }
}

TEST(KyPluginDescription, FieldsAndFactories)
{
    KyPluginTestPlugin plugin(1);
    EXPECT_EQ(plugin.getName(), QStringLiteral("Probe"));
    EXPECT_TRUE(plugin.getAuthor().isEmpty());
    EXPECT_TRUE(plugin.getDescription().isEmpty());
    EXPECT_TRUE(plugin.getFilename().isEmpty());
    EXPECT_EQ(plugin.parent(), nullptr);
    EXPECT_TRUE(plugin.objectName().isEmpty());
    plugin.setAuthor(QStringLiteral("Someone"));
    plugin.setDescription(QStringLiteral("Does things"));
    plugin.setFileName(QStringLiteral("/x/y.so"));
    plugin.setVersion(0x01020304);
    EXPECT_EQ(plugin.getAuthor(), QStringLiteral("Someone"));
    EXPECT_EQ(plugin.getDescription(), QStringLiteral("Does things"));
    EXPECT_EQ(plugin.getFilename(), QStringLiteral("/x/y.so"));
    EXPECT_EQ(plugin.getVersionString(), QStringLiteral("1.2.3.4"));

    KyTClassFactory<KyPluginTestWidget> first(901);
    KyTClassFactory<KyPluginTestWidget> second(902);
    plugin.addClassFactory(&second);
    plugin.addClassFactory(&first);
    QListIterator<KyClassFactory*> it = plugin.getFactories();
    ASSERT_TRUE(it.hasNext());
    EXPECT_EQ(it.next(), &second);
    ASSERT_TRUE(it.hasNext());
    EXPECT_EQ(it.next(), &first);
    EXPECT_FALSE(it.hasNext());
}

#include "test_kyplugin.moc"
