#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

class KyShaderPane;

// Base of the surfaces pane's option commands: they share one remembered pane.
class KYCORE_EXPORT KySPAction : public KyInternalAction
{
    Q_OBJECT
public:
    ~KySPAction() override;

    QString getActionGroup() const override;

protected:
    KySPAction(const QString& text, const QString& description);

    KyShaderPane* findPane(const char* step) const;
};
