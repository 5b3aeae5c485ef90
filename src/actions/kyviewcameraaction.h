#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Puts one of the viewport manager's view cameras into the active viewport. The switch is no undo
// step: it opens no hold, so the view records none.
class KYCORE_EXPORT KyViewCameraAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KyViewCameraAction() override;

    QString getActionGroup() const override;

protected:
    KyViewCameraAction(const QString& text, const QString& description);

    // The index among the manager's view cameras: 0 perspective, 1 front, 2 left, 3 right,
    // 4 back, 5 top, 6 bottom.
    virtual int getViewIndex() const = 0;

protected slots:
    void executeAction() override;
};
