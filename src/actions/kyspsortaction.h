#pragma once

#include "actions/kyspaction.h"
#include "base/kycoreexport.h"
#include "interface/kyshaderpane.h"

// One sort order of the surfaces list as a radio choice: choosing it forces it on, and the pane's
// change of order turns the others off.
class KYCORE_EXPORT KySPSortAction : public KySPAction
{
    Q_OBJECT
public:
    ~KySPSortAction() override;

    void init() override;

protected:
    KySPSortAction(KyShaderPane::SortType sortType, const QString& text, const QString& description);

protected slots:
    void executeAction() override;

private slots:
    void update(KyShaderPane::SortType sortType);

private:
    KyShaderPane::SortType m_sortType;
};
