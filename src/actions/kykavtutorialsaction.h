/*
 * Declares a Help command that adds a group and an action to KyInternalAction and holds no data.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the web site's tutorials.
class KYCORE_EXPORT KyKAVTutorialsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyKAVTutorialsAction();
    ~KyKAVTutorialsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
