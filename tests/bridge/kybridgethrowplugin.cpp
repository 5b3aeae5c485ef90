// A plug-in for the bridge's tests: it makes a node class whose update runs out of memory, as the
// core reports that failure, once it is armed through its "armed" property.
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"
#include "elements/kynode.h"

class KyBridgeThrowingNode : public KyNode
{
    Q_OBJECT
    Q_PROPERTY(bool armed MEMBER m_armed)

public:
    Q_INVOKABLE KyBridgeThrowingNode() = default;

    using KyNode::update;
    void update(bool isRender) override
    {
        KyNode::update(isRender);
        if (m_armed)
            throw QString(QStringLiteral("Out of Memory"));
    }

private:
    bool m_armed = false;
};

namespace {

class KyBridgeThrowPlugin : public KyPlugin
{
public:
    KyBridgeThrowPlugin() : KyPlugin(QStringLiteral("Bridge Throw Test"), QString(), QString(), 0)
    {
        setVersion(0x01000000);
        setDescription(QStringLiteral("A node that fails in its update"));
    }
};

KyPlugin& kyBridgeThrowDefinition()
{
    static KyBridgeThrowPlugin description;
    return description;
}

const KyTClassFactory<KyBridgeThrowingNode> kyBridgeThrowingNodeFactory(0x7E5B0001u, kyBridgeThrowDefinition());

} // namespace

extern "C" __attribute__((visibility("default"))) int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

extern "C" __attribute__((visibility("default"))) KyPlugin* getPluginDefinition()
{
    return &kyBridgeThrowDefinition();
}

#include "kybridgethrowplugin.moc"
