#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// A built-in command whose behaviour is a script file of the installation, loaded afresh for
// every run.
class KYCORE_EXPORT KyScriptAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KyScriptAction() override;

protected:
    // scriptPath: relative to the home folder, beginning with "/".
    KyScriptAction(const QString& text, const QString& description, const QString& scriptPath);

protected slots:
    void executeAction() override;

private:
    QString m_scriptPath;
};
