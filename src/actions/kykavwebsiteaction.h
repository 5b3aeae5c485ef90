/*
 * Declares a Help command that adds a group and an action to KyInternalAction and holds no data.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the web site's home page.
class KYCORE_EXPORT KyKAVWebSiteAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyKAVWebSiteAction();
    ~KyKAVWebSiteAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
