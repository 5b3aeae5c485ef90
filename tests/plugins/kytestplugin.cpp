// One test plug-in library, built in several variants by CMake: its name, interface version, entry
// points and start-up behaviour come from compile definitions.
#include "base/kyapp.h"
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#ifndef KY_TP_NAME
#error "KY_TP_NAME names the plug-in"
#endif
#ifndef KY_TP_SDK
#define KY_TP_SDK 0x02000000
#endif
#ifndef KY_TP_VERSION
#define KY_TP_VERSION 0x01030001
#endif
#ifndef KY_TP_CLASS_ID
#define KY_TP_CLASS_ID 0x7E570000
#endif

#define KY_TP_EXPORT extern "C" __attribute__((visibility("default")))

// Every variant makes the same class; the identifier tells the variants' factories apart.
class KyTestPluginItem : public QObject
{
    Q_OBJECT
};

namespace {

class KyTestPluginDescription : public KyPlugin
{
public:
    KyTestPluginDescription()
        : KyPlugin(QStringLiteral(KY_TP_NAME), QString(), QString(), 0)
    {
        setAuthor(QStringLiteral("KAV Studio tests"));
        setVersion(KY_TP_VERSION);
        setDescription(QStringLiteral("Test plug-in ") + QStringLiteral(KY_TP_NAME));
    }

protected:
    void startup() override
    {
        kyApp->log(QStringLiteral("startup ") + getName());
#ifdef KY_TP_THROW_AT_STARTUP
        throw QString(QStringLiteral("startup failed"));
#endif
    }
    void shutdown() override
    {
        kyApp->log(QStringLiteral("shutdown ") + getName());
#ifdef KY_TP_THROW_AT_SHUTDOWN
        throw QString(QStringLiteral("shutdown failed"));
#endif
    }
};

} // namespace

// Made on first use, so the factories of every source of the library can register with it while
// the library loads.
KyPlugin& kyTestPluginDefinition()
{
    static KyTestPluginDescription description;
    return description;
}

namespace {

const KyTClassFactory<KyTestPluginItem> kyTestPluginItemFactory(KY_TP_CLASS_ID, kyTestPluginDefinition());
// The description exists once the library is loaded, also when no factory asked for it.
KyPlugin& kyTestPluginAtLoad = kyTestPluginDefinition();

} // namespace

#ifndef KY_TP_NO_SDK_VERSION
KY_TP_EXPORT int getSDKVersion()
{
    return KY_TP_SDK;
}
#endif

#ifndef KY_TP_NO_DEFINITION
KY_TP_EXPORT KyPlugin* getPluginDefinition()
{
#ifdef KY_TP_NULL_DEFINITION
    return nullptr;
#else
    return &kyTestPluginDefinition();
#endif
}
#endif

#include "kytestplugin.moc"
