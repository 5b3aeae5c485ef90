#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

Q_MOC_INCLUDE("style/kystyle.h")

class KyStyle;

// Opens the interface colours dialog; enabled only while the style offers colours to adjust.
class KYCORE_EXPORT KyCustomColorsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyCustomColorsAction();
    ~KyCustomColorsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
    void updateStyle(KyStyle* style);
};
