#pragma once

#include "actions/kyhpaction.h"
#include "base/kycoreexport.h"
#include "interface/kyhierarchypane.h"

// Sorts the hierarchy pane's rows by label, Z first; one of the three sort choices.
class KYCORE_EXPORT KyHPSortDescendAction : public KyHPAction
{
    Q_OBJECT
public:
    KyHPSortDescendAction();
    ~KyHPSortDescendAction() override;

    void init() override;

protected slots:
    void executeAction() override;

private slots:
    void updateSortType(KyHierarchyPane::SortType type);
};
