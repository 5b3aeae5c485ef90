#pragma once

#include "actions/kylpaction.h"
#include "base/kycoreexport.h"

// Shows the content folders as a list; a radio choice with the other views.
class KYCORE_EXPORT KyLPFolderListAction : public KyLPAction
{
    Q_OBJECT
public:
    KyLPFolderListAction();
    ~KyLPFolderListAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
