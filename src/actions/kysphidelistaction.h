#pragma once

#include "actions/kyspaction.h"
#include "base/kycoreexport.h"

// On while the surfaces list is folded away behind its button.
class KYCORE_EXPORT KySPHideListAction : public KySPAction
{
    Q_OBJECT
public:
    KySPHideListAction();
    ~KySPHideListAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
