#pragma once

#include "interface/kyshutdowncheck.h"

// The main window's own check: a scene with unsaved changes is offered for saving before the
// window closes.
class KYCORE_EXPORT KySceneSaveCheck : public KyShutDownCheck
{
    Q_OBJECT
public:
    KySceneSaveCheck();
    ~KySceneSaveCheck() override;

public slots:
    bool doCheck(KyMainWindow* window) override;
    bool needsCheck() override;
};
