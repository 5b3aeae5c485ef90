#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"
#include "interface/kyhierarchypane.h"

// Sorts the hierarchy pane's rows by label, A first; one of the three sort choices.
class KYCORE_EXPORT KyHPSortAscendAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPSortAscendAction();
    ~KyHPSortAscendAction() override;

    void init() override;

protected slots:
    void executeAction() override;

private slots:
    void updateSortType(KyHierarchyPane::SortType type);
};
