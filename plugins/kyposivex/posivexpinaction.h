#pragma once

#include "actions/kyaction.h"

class KyEasyPosingTool;

// "Toggle Pins": flips the pins of the selected bones while the posing tool is the active tool.
class PosivexPinAction : public KyAction
{
    Q_OBJECT
public:
    Q_INVOKABLE PosivexPinAction();
    ~PosivexPinAction() override;

    QString getActionGroup() const override;

    // The posing tool when it is the active view tool of the main window, else null.
    static KyEasyPosingTool* activePosingTool();

protected slots:
    void executeAction() override;
};
