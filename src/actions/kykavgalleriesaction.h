/*
 * Declares a Help command that adds a group and an action to KyInternalAction and holds no data.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the web site's user galleries.
class KYCORE_EXPORT KyKAVGalleriesAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyKAVGalleriesAction();
    ~KyKAVGalleriesAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
