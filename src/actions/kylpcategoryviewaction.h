#pragma once

#include "actions/kylpaction.h"
#include "base/kycoreexport.h"

// The categories view of the library, which cannot be chosen from the menu: choosing it says so
// and leaves the view as it is.
class KYCORE_EXPORT KyLPCategoryViewAction : public KyLPAction
{
    Q_OBJECT
public:
    KyLPCategoryViewAction();
    ~KyLPCategoryViewAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
