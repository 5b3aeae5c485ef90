/*
 * Declares a command with a group, a default key and one slot; the images themselves stay with the
 * image manager.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Reloads the image maps whose files changed.
class KYCORE_EXPORT KyRefreshImagesAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyRefreshImagesAction();
    ~KyRefreshImagesAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected slots:
    void executeAction() override;
};
