// A renderer plug-in for the render settings tests: two recording renderers, each with a display
// name and a small options page of its own. The page counts the Apply and Reset it receives and
// announces a change when its box is clicked; the renderers write every call down.
#include "kytestrenderer.h"

#include "base/kyplugin.h"
#include "base/kytclassfactory.h"
#include "interface/kyoptionsframe.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>

class KyRecordingOptionsFrame : public KyOptionsFrame
{
    Q_OBJECT
    Q_PROPERTY(int applied MEMBER m_applied)
    Q_PROPERTY(int reset MEMBER m_reset)
public:
    explicit KyRecordingOptionsFrame(const QString& label)
        : KyOptionsFrame(label, nullptr, "RecordingOptions")
    {
        auto* layout = new QVBoxLayout(this);
        auto* box = new QCheckBox(label, this);
        box->setObjectName(QStringLiteral("RecordingBox"));
        layout->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &KyOptionsFrame::optionsChanged);
    }

public slots:
    void applyChanges() override { ++m_applied; }
    void resetOptions() override { ++m_reset; }

private:
    int m_applied = 0;
    int m_reset = 0;
};

// Renders nothing, reports success and keeps what was asked of it.
class KyRecordingRenderer : public KyTestRenderer
{
    Q_OBJECT
public:
    Q_INVOKABLE QStringList recordedCalls() const { return calls; }

    bool render(KyRenderHandler* handler, KyCamera* camera, const KyRenderOptions& options) override
    {
        KyTestRenderer::render(handler, camera, options);
        return true;
    }
    KyOptionsFrame* createOptionsFrame() override
    {
        KyTestRenderer::createOptionsFrame();
        return new KyRecordingOptionsFrame(getName());
    }
};

class KyRecordingRendererA : public KyRecordingRenderer
{
    Q_OBJECT
public:
    Q_INVOKABLE KyRecordingRendererA() = default;
    QString getName() override { return QStringLiteral("Recorder A"); }
};

class KyRecordingRendererB : public KyRecordingRenderer
{
    Q_OBJECT
public:
    Q_INVOKABLE KyRecordingRendererB() = default;
    QString getName() override { return QStringLiteral("Recorder B"); }
};

namespace {

class KyRecordingPlugin : public KyPlugin
{
public:
    KyRecordingPlugin() : KyPlugin(QStringLiteral("Recording Renderers"), QString(), QString(), 0) {}
};

KyPlugin& kyRecordingPlugin()
{
    static KyRecordingPlugin plugin;
    return plugin;
}

const KyTClassFactory<KyRecordingRendererA> kyRecordingRendererAFactory(0x7E570050u, kyRecordingPlugin());
const KyTClassFactory<KyRecordingRendererB> kyRecordingRendererBFactory(0x7E570051u, kyRecordingPlugin());

} // namespace

extern "C" __attribute__((visibility("default"))) int getSDKVersion()
{
    return KY_PLUGIN_SDK_VERSION;
}

extern "C" __attribute__((visibility("default"))) KyPlugin* getPluginDefinition()
{
    return &kyRecordingPlugin();
}

#include "kyrecordingrenderplugin.moc"
