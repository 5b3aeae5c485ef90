#pragma once

#include "actions/kyaction.h"

// "Use Manipulation Draw Style": whether drags in the Posivex pane switch the viewports to their
// manipulation drawing. Its check mark is the pose editor's flag.
class PosivexDrawStyle : public KyAction
{
    Q_OBJECT
public:
    Q_INVOKABLE PosivexDrawStyle();
    ~PosivexDrawStyle() override;

    QString getActionGroup() const override;
    void init() override;

protected slots:
    void executeAction() override;
};
