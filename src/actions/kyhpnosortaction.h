#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"
#include "interface/kyhierarchypane.h"

// Leaves the hierarchy pane's rows in the order they were made; one of the three sort choices.
class KYCORE_EXPORT KyHPNoSortAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPNoSortAction();
    ~KyHPNoSortAction() override;

    void init() override;

protected slots:
    void executeAction() override;

private slots:
    void updateSortType(KyHierarchyPane::SortType type);
};
