#pragma once

#include "kypuppeteeractionbase.h"

// "Zoom to Fit": brings every dot of the active layer into view.
class KyPuppeteerZoomToFitAction : public KyPuppeteerActionBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerZoomToFitAction();
    ~KyPuppeteerZoomToFitAction() override;

protected slots:
    void executeAction() override;
};
