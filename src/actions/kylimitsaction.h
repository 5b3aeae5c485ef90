#pragma once

#include "actions/kypropertiesaction.h"
#include "base/kycoreexport.h"

// Base of the commands that turn rotation limits on or off; the work is a script file of the
// scripts folder, read afresh for every run, so an installation can change what they do.
class KYCORE_EXPORT KyLimitsAction : public KyPropertiesAction
{
    Q_OBJECT
public:
    ~KyLimitsAction() override;

protected:
    KyLimitsAction(const QString& text, const QString& description);

    // fileName: relative to the scripts folder, beginning with "/". A file that is missing or does
    // not load runs nothing; what the script changes is recorded by its own calls.
    void runScript(const QString& fileName);
};
