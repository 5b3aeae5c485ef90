// A renderer plug-in for the render tests: it renders the test pattern on a thread of its own as
// 64 × 64 buckets, posts each to the handler as a render data event and keeps the GUI thread
// turning its events until the frame is done, as a software renderer does.
#include "kyrenderpattern.h"
#include "kythreadedtestrenderer.h"

#include "base/kyplugin.h"
#include "base/kytclassfactory.h"

#include <QtCore/QPointer>

#include <algorithm>

class KyPatternRenderer : public KyThreadedTestRenderer
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPatternRenderer() = default;

    // The handler of the last render, while it lives.
    Q_INVOKABLE QObject* lastHandler() const { return m_handler; }

    bool render(KyRenderHandler* handler, KyCamera* camera, const KyRenderOptions& options) override
    {
        m_handler = handler;
        return KyThreadedTestRenderer::render(handler, camera, options);
    }

protected:
    void postFrame(KyRenderHandler* handler, int frame) const override
    {
        const QSize size = handler->getSize();
        const bool animation = handler->getNumFrames() > 1;
        for (int y0 = 0; y0 < size.height(); y0 += 64) {
            for (int x0 = 0; x0 < size.width(); x0 += 64) {
                KyRenderDataEvent* event;
                {
                    const int w = std::min(64, size.width() - x0);
                    const int h = std::min(64, size.height() - y0);
                    KyRenderData data(x0, y0, w, h);
                    for (int y = 0; y < h; ++y) {
                        for (int x = 0; x < w; ++x)
                            kyRenderPatternPixel(x0 + x, y0 + y, frame, animation, data.data() + (size_t(y) * w + x) * 4);
                    }
                    event = new KyRenderDataEvent(data);
                }
                QCoreApplication::postEvent(handler, event);
            }
        }
    }

private:
    QPointer<KyRenderHandler> m_handler;
};

namespace {

class KyPatternPlugin : public KyPlugin
{
public:
    KyPatternPlugin() : KyPlugin(QStringLiteral("Pattern Renderer"), QString(), QString(), 0) {}
};

KyPlugin& kyPatternPlugin()
{
    static KyPatternPlugin plugin;
    return plugin;
}

const KyTClassFactory<KyPatternRenderer> kyPatternRendererFactory(0x7E570040u, kyPatternPlugin());

} // namespace

extern "C" __attribute__((visibility("default"))) int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

extern "C" __attribute__((visibility("default"))) KyPlugin* getPluginDefinition()
{
    return &kyPatternPlugin();
}

#include "kytestrenderplugin.moc"
