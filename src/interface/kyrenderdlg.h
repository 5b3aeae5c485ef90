#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyRenderSettingsWgt;

// The modal render settings dialog: accepting hands the settings to the render manager, and its
// Render button does the same and asks for a render once the dialog has closed.
class KYCORE_EXPORT KyRenderDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyRenderDlg(QWidget* parent = nullptr);
    ~KyRenderDlg() override;

    // True only when the dialog was closed through its Render button.
    bool renderRequested() const;
    KyRenderSettingsWgt* getSettingsWidget() const;

public slots:
    void render();

protected slots:
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
