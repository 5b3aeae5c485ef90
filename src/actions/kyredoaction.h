#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

// Redoes the step last undone; enabled while there is one, its menu text names it.
class KYCORE_EXPORT KyRedoAction : public KyAction
{
    Q_OBJECT
public:
    KyRedoAction();
    ~KyRedoAction() override;

    QString getActionGroup() const override;
    QKeySequence getDefaultAccel() const override;

protected:
    // The new key's tip carries no caption until the next change of the caption.
    void setAccel(const QKeySequence& key) override;

protected slots:
    void executeAction() override;

private slots:
    void updateCaption(const QString& caption);
};
