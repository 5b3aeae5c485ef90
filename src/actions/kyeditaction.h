#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

// A command on the scene; joins the "&Edit" menu by default.
class KYCORE_EXPORT KyEditAction : public KyAction
{
    Q_OBJECT
public:
    ~KyEditAction() override;

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;


protected:
    KyEditAction(const QString& text, const QString& description);
};
