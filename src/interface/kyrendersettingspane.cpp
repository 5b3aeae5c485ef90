#include "interface/kyrendersettingspane.h"

#include "base/kyapp.h"
#include "interface/kyrendersettingswgt.h"
#include "render/kyrendermgr.h"
#include "render/kyrenderoptions.h"
#include "style/kystyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtWidgets/QBoxLayout>

#include <new>

namespace {

class KyRenderSettingsEvent : public QEvent
{
public:
    explicit KyRenderSettingsEvent(int type)
        : QEvent(QEvent::Type(type))
    {
    }
};

} // namespace

struct KyRenderSettingsPane::Private
{
    KyRenderSettingsWgt* settings = nullptr;
    QEvent* pendingApply = nullptr;
    QEvent* pendingUpdate = nullptr;
    bool resetting = false;
};

KyRenderSettingsPane::KyRenderSettingsPane()
    : KyPane(QStringLiteral("Render"))
    , d(new (std::nothrow) Private)
{
    if (!d)
        throw QStringLiteral("Out of Memory");
    const int m = KyStyle::metric(KyStyle::GeneralMargin, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);
    d->settings = new KyRenderSettingsWgt(this);
    layout->addWidget(d->settings, 0);
    KyRenderMgr* renders = kyApp ? kyApp->getRenderMgr() : nullptr;
    if (KyRenderOptions* options = renders ? renders->getRenderOptions() : nullptr)
        connect(options, &KyRenderOptions::settingsChanged, this, &KyRenderSettingsPane::updateSettings);
    connect(d->settings, &KyOptionsFrame::optionsChanged, this, &KyRenderSettingsPane::applySettings);
}

KyRenderSettingsPane::~KyRenderSettingsPane() = default;

KyRenderSettingsWgt* KyRenderSettingsPane::getSettingsWidget() const
{
    return d->settings;
}

void KyRenderSettingsPane::applySettings()
{
    // While the copy takes the manager's values there is nothing to hand back; an apply posted
    // then would run after other changes of the manager and put the copy's older values back.
    if (d->pendingApply || d->resetting)
        return;
    d->pendingApply = new KyRenderSettingsEvent(ApplyEvent);
    QCoreApplication::postEvent(this, d->pendingApply);
}

void KyRenderSettingsPane::updateSettings()
{
    if (d->pendingUpdate)
        return;
    d->pendingUpdate = new KyRenderSettingsEvent(UpdateEvent);
    QCoreApplication::postEvent(this, d->pendingUpdate);
}

bool KyRenderSettingsPane::event(QEvent* e)
{
    switch (int(e->type())) {
    case ApplyEvent:
        d->pendingApply = nullptr;
        d->settings->applyChanges();
        return true;
    case UpdateEvent:
        // An edit may have been queued behind the manager's own change: it goes to the manager
        // first, or the reset would overwrite it in the copy before it is applied.
        if (d->pendingApply) {
            QCoreApplication::removePostedEvents(this, ApplyEvent);
            d->pendingApply = nullptr;
            d->settings->applyChanges();
        }
        d->pendingUpdate = nullptr;
        {
            const QScopedValueRollback<bool> resetting(d->resetting, true);
            d->settings->resetOptions();
        }
        return true;
    default:
        return KyPane::event(e);
    }
}

void KyRenderSettingsPane::refresh()
{
}
