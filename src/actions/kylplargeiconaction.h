#pragma once

#include "actions/kylpaction.h"
#include "base/kycoreexport.h"

// Shows the content files with large icons; a radio choice with the small ones.
class KYCORE_EXPORT KyLPLargeIconAction : public KyLPAction
{
    Q_OBJECT
public:
    KyLPLargeIconAction();
    ~KyLPLargeIconAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
