#pragma once

#include "kypuppeteeractionbase.h"

// "Center View": centres the active layer's dots and keeps the zoom.
class KyPuppeteerCenterViewAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerCenterViewAction();
    ~KyPuppeteerCenterViewAction() override;

protected slots:
    void executeAction() override;
};
