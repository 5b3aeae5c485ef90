#pragma once

#include "actions/kyinternalaction.h"
#include "base/kycoreexport.h"

// Opens the web site's answers to frequently asked questions.
class KYCORE_EXPORT KyFrequentQuestionsAction : public KyInternalAction
{
    Q_OBJECT
public:
    KyFrequentQuestionsAction();
    ~KyFrequentQuestionsAction() override;

    QString getActionGroup() const override;

protected slots:
    void executeAction() override;
};
