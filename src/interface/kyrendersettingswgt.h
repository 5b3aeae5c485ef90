#pragma once

#include "base/kycoreexport.h"
#include "interface/kyoptionsframe.h"

#include <memory>

class KyAdvancedRenderTab;
class KyGeneralRenderTab;
class KyRenderOptions;

// The render settings page of the render dialog and of the render settings pane: a General and an
// Advanced tab over a private copy of the render manager's options. Only applyChanges() hands the
// copy to the manager, so a page that is dropped leaves the manager's options as they were.
class KYCORE_EXPORT KyRenderSettingsWgt : public KyOptionsFrame
{
    Q_OBJECT
public:
    explicit KyRenderSettingsWgt(QWidget* parent = nullptr);
    ~KyRenderSettingsWgt() override;

    // The copy the tabs edit, owned by the page.
    KyRenderOptions* getOptions() const;
    KyGeneralRenderTab* getGeneralTab() const;
    KyAdvancedRenderTab* getAdvancedTab() const;

public slots:
    void applyChanges() override;
    void resetOptions() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
