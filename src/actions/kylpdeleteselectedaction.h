#pragma once

#include "actions/kylpaction.h"
#include "base/kycoreexport.h"

// Deletes the files selected in the library pane, after asking.
class KYCORE_EXPORT KyLPDeleteSelectedAction : public KyLPAction
{
    Q_OBJECT
public:
    KyLPDeleteSelectedAction();
    ~KyLPDeleteSelectedAction() override;

protected slots:
    void executeAction() override;
};
