#pragma once

#include "actions/kyaction.h"
#include "base/kycoreexport.h"

// Switches the interface to one of the pane manager's layouts, by its position in the list.
class KYCORE_EXPORT KyActivityAction : public KyAction
{
    Q_OBJECT
public:
    ~KyActivityAction() override;

protected:
    explicit KyActivityAction(int index);

protected slots:
    void executeAction() override;

private:
    int m_index;
};
