#pragma once

#include "actions/kylpaction.h"
#include "base/kycoreexport.h"

// Shows the content files with small icons; a radio choice with the large ones.
class KYCORE_EXPORT KyLPSmallIconAction : public KyLPAction
{
    Q_OBJECT
public:
    KyLPSmallIconAction();
    ~KyLPSmallIconAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
