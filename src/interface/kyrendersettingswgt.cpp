#include "interface/kyrendersettingswgt.h"

#include "base/kyapp.h"
#include "interface/kyadvancedrendertab.h"
#include "interface/kygeneralrendertab.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QTabWidget>

#include <new>

struct KyRenderSettingsWgt::Private
{
    QTabWidget* tabs = nullptr;
    KyGeneralRenderTab* general = nullptr;
    KyAdvancedRenderTab* advanced = nullptr;
    std::unique_ptr<KyRenderOptions> options;
};

namespace {

KyRenderOptions* kyManagerRenderOptions()
{
    KyRenderMgr* renders = kyApp ? kyApp->getRenderMgr() : nullptr;
    return renders ? renders->getRenderOptions() : nullptr;
}

} // namespace

KyRenderSettingsWgt::KyRenderSettingsWgt(QWidget* parent)
    : KyOptionsFrame(QStringLiteral("Render Settings"), parent, "RenderSettingsWgt")
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    // The copy keeps chosen file names in memory; only the manager's own options store them.
    d->options = std::make_unique<KyRenderOptions>();
    // The copy takes the frame range from the manager's options, not from the scene: a copy that
    // followed the scene itself would change on its own and hand its older values back over the
    // manager's newer ones.
    if (kyApp)
        QObject::disconnect(kyApp, nullptr, d->options.get(), nullptr);
    if (KyRenderOptions* managed = kyManagerRenderOptions())
        d->options->copyFrom(managed);
    connect(d->options.get(), &KyRenderOptions::settingsChanged, this, &KyOptionsFrame::optionsChanged);
    setWindowTitle(tr("Render Settings"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d->tabs = new QTabWidget(this);
    layout->addWidget(d->tabs);
    d->general = new KyGeneralRenderTab(d->tabs, d->options.get());
    d->tabs->addTab(d->general, tr("General"));
    d->advanced = new KyAdvancedRenderTab(d->tabs, d->options.get());
    d->tabs->addTab(d->advanced, tr("Advanced"));
    connect(d->advanced, &KyAdvancedRenderTab::rendererOptionsChanged, this, &KyOptionsFrame::optionsChanged);
}

KyRenderSettingsWgt::~KyRenderSettingsWgt()
{
    // The tabs point to the copy: they go first.
    delete d->tabs;
    d->tabs = nullptr;
}

KyRenderOptions* KyRenderSettingsWgt::getOptions() const
{
    return d->options.get();
}

KyGeneralRenderTab* KyRenderSettingsWgt::getGeneralTab() const
{
    return d->general;
}

KyAdvancedRenderTab* KyRenderSettingsWgt::getAdvancedTab() const
{
    return d->advanced;
}

void KyRenderSettingsWgt::applyChanges()
{
    if (KyRenderOptions* managed = kyManagerRenderOptions())
        managed->copyFrom(d->options.get());
    d->advanced->applyRendererOptions();
}

void KyRenderSettingsWgt::resetOptions()
{
    if (KyRenderOptions* managed = kyManagerRenderOptions())
        d->options->copyFrom(managed);
    d->advanced->resetRendererOptions();
}
