/*
 * Declares the command that starts an export of the current scene; its execution goes through the
 * main window.
 */
#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Writes the scene in another format.
class KYCORE_EXPORT KyExportAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyExportAction();
    ~KyExportAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
