/*
 * Declares the sort choice that puts the surfaces list in ascending order.
 */
#pragma once

#include "actions/kyspsortaction.h"
#include "base/kycoreexport.h"

class KYCORE_EXPORT KySPSortAscendAction : public KySPSortAction
{
    Q_OBJECT
public:
    KySPSortAscendAction();
    ~KySPSortAscendAction() override;
};
