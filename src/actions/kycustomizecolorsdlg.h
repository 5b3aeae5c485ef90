#pragma once

#include "base/kycoreexport.h"
#include "interface/kybasicdialog.h"

#include <memory>

class KyColorWgt;

// One row per user-adjustable colour of the current style, its description beside a swatch;
// applying hands every swatch back to the style, which keeps the changed ones.
class KYCORE_EXPORT KyCustomizeColorsDlg : public KyBasicDialog
{
    Q_OBJECT
public:
    explicit KyCustomizeColorsDlg(QWidget* parent);
    ~KyCustomizeColorsDlg() override;

    KyColorWgt* getSwatch(int which) const;

protected slots:
    void apply() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
