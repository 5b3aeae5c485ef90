#pragma once

#include "actions/kyscriptaction.h"
#include "base/kycoreexport.h"

// Points the selected items at a node, through the installation's script.
class KYCORE_EXPORT KyPointAtAction : public KyScriptAction
{
    Q_OBJECT
public:
    KyPointAtAction();
    ~KyPointAtAction() override;

    QString getActionGroup() const override;
};
