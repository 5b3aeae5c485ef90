// The plug-in library: its description, the renderer's factory, and the two entry points that
// the core's plug-in loader resolves by name.
#include "kydelightrenderer.h"

#include "base/kyapp.h"
#include "base/kyguid.h"
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"

#include <QtCore/QUrl>

#define KY_DELIGHT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The page of ours that says what the renderer does and does not do.
QString kyDelightDocsLink()
{
    const QString page = QStringLiteral("/3delight.html");
    if (kyApp)
        return QUrl::fromLocalFile(kyApp->getDocumentationPath() + page).toString();
    return QStringLiteral("docs") + page;
}

class KyDelightPluginDescription : public KyPlugin
{
public:
    KyDelightPluginDescription()
        : KyPlugin(QStringLiteral("3Delight Renderer"), QString(), QString(), 0x01030002)
    {
        setDescription(QStringLiteral("<a href=\"%1\">3Delight</a>").arg(kyDelightDocsLink()) +
                       QStringLiteral(
                           " is a fast RenderMan&reg;-compliant renderer designed to produce photorealistic images. "
                           "Some of its features include selective ray tracing, global illumination (ambient "
                           "occlusion and color bleeding), micro-polygon displacement, atmospheric effects, motion "
                           "blur, depth of field, programmable shaders, antialiasing and multi-depth shadow maps."));
    }
};

// Scripts cannot make a renderer.
class KyDelightRendererFactory : public KyTClassFactory<KyDelightRenderer>
{
public:
    using KyTClassFactory<KyDelightRenderer>::KyTClassFactory;
    using KyTClassFactory<KyDelightRenderer>::createInstance;
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
};

// Initialised in this order within the one source: the description, then the factory, which adds
// itself to the description.
KyDelightPluginDescription kyDelightPlugin;
const KyGUID kyDelightRendererId = KyGUID::fromString(QStringLiteral("958C301B-DCB3-4cf6-8DF3-BA4A25CC2A93"));
const KyDelightRendererFactory kyDelightRendererFactory(kyDelightRendererId, kyDelightPlugin);

} // namespace

KY_DELIGHT_EXPORT int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

KY_DELIGHT_EXPORT KyPlugin* getPluginDefinition()
{
    return &kyDelightPlugin;
}
