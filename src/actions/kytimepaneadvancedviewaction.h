#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

class KyTimePane;

// Switches the time pane between its simple and its advanced view; the check mark follows the
// pane, however its view was switched.
class KYCORE_EXPORT KyTimePaneAdvancedViewAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyTimePaneAdvancedViewAction();
    ~KyTimePaneAdvancedViewAction() override;

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;
    // Follows the pane instead of taking an icon: the icon comes with style changes only.
    void init() override;

protected slots:
    void toggleAction(bool onOff) override;

private:
    static KyTimePane* findTimePane();
};
