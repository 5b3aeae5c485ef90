#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

// Makes a new item of the scene; joins the "&Create" menu and the "Create" toolbar by default.
class KYCORE_EXPORT KyCreateItemAction : public KyAction
{
    Q_OBJECT
public:
    ~KyCreateItemAction() override;

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;
    QString getDefaultToolBar() const override;

protected:
    KyCreateItemAction(const QString& text, const QString& description);
};
