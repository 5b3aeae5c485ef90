#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Reads a file of another format into the scene.
class KYCORE_EXPORT KyImportAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyImportAction();
    ~KyImportAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
