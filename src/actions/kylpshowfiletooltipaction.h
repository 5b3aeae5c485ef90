#pragma once

#include "actions/kylpaction.h"
#include "base/kycoreexport.h"

// Switches the file information tool tip of the content files.
class KYCORE_EXPORT KyLPShowFileTooltipAction : public KyLPAction
{
    Q_OBJECT
public:
    KyLPShowFileTooltipAction();
    ~KyLPShowFileTooltipAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
