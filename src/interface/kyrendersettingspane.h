#pragma once

#include "base/kycoreexport.h"
#include "interface/kypane.h"

#include <memory>

class KyRenderSettingsWgt;

// The render settings as a pane: every edit reaches the render manager as soon as the interface
// is idle, and every change of the manager's options shows in the pane. Both directions are
// deferred by events the pane posts to itself, one of each at a time, so a burst of edits applies
// once and the manager's answer comes back once.
class KYCORE_EXPORT KyRenderSettingsPane : public KyPane
{
    Q_OBJECT
public:
    // The event types the pane posts to itself.
    enum : int { ApplyEvent = 1016, UpdateEvent = 1017 };

    Q_INVOKABLE KyRenderSettingsPane();
    ~KyRenderSettingsPane() override;

    bool event(QEvent* event) override;
    KyRenderSettingsWgt* getSettingsWidget() const;

public slots:
    void refresh() override;

private slots:
    virtual void applySettings();
    virtual void updateSettings();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
