#pragma once

#include "actions/kylpaction.h"
#include "base/kycoreexport.h"

// Shows the content folders as a tree; a radio choice with the other views.
class KYCORE_EXPORT KyLPFolderTreeAction : public KyLPAction
{
    Q_OBJECT
public:
    KyLPFolderTreeAction();
    ~KyLPFolderTreeAction() override;

    void init() override;

protected slots:
    void executeAction() override;
};
