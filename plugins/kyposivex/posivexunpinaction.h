#pragma once

#include "actions/kyaction.h"

// "Clear Pins": removes every pin of the selected figure while the posing tool is active.
class PosivexUnPinAction : public KyAction
{
    Q_OBJECT
public:
    Q_INVOKABLE PosivexUnPinAction();
    ~PosivexUnPinAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
