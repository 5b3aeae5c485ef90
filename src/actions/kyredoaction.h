#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

// Redoes the step last undone; enabled while there is one, its menu text names it.
class KYCORE_EXPORT KyRedoAction : public KyAction
{
    Q_OBJECT
public:
    explicit KyRedoAction(QObject* parent = nullptr);
    ~KyRedoAction() override;

protected slots:
    void executeAction() override;

private slots:
    void updateCaption(const QString& caption);
};
