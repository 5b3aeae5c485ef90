#pragma once

#include "actions/kyspaction.h"
#include "base/kycoreexport.h"

// On while the surfaces list shows above the editing area.
class KYCORE_EXPORT KySPListOnTopAction : public KySPAction
{
    Q_OBJECT
public:
    KySPListOnTopAction();
    ~KySPListOnTopAction() override;

    void init() override;

public slots:
    void update();

protected slots:
    void executeAction() override;
};
