#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

class KyLibraryPane;

// Base of the library pane's option commands: they share one remembered pane, whose view
// commands they reach through its meta-object.
class KYCORE_EXPORT KyLPAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KyLPAction() override;

    QString getActionGroup() const override;

protected:
    KyLPAction(const QString& text, const QString& description);

    KyLibraryPane* findPane(const char* step) const;
    // Runs the pane command of that name; false without a pane.
    bool callPane(const char* command) const;
};
