/*
 * Declares the sort choice that puts the surfaces list in descending order.
 */
#pragma once

#include "actions/kyspsortaction.h"
#include "base/kycoreexport.h"

class KYCORE_EXPORT KySPSortDescendAction : public KySPSortAction
{
    Q_OBJECT
public:
    KySPSortDescendAction();
    ~KySPSortDescendAction() override;
};
