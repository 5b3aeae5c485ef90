#pragma once

#include "actions/kyspaction.h"
#include "base/kycoreexport.h"

// On while the surfaces list shows beside the editing area.
class KYCORE_EXPORT KySPListOnSideAction : public KySPAction
{
    Q_OBJECT
public:
    KySPListOnSideAction();
    ~KySPListOnSideAction() override;

    void init() override;

public slots:
    void update();

protected slots:
    void executeAction() override;
};
