#pragma once

#include "kypuppeteeractionbase.h"

// "Reset View": returns the active layer's canvas to zoom 1 at the origin.
class KyPuppeteerResetViewAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerResetViewAction();
    ~KyPuppeteerResetViewAction() override;

protected slots:
    void executeAction() override;
};
