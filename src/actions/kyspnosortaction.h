/*
 * Declares the sort choice that leaves the surfaces list unsorted.
 */
#pragma once

#include "actions/kyspsortaction.h"
#include "base/kycoreexport.h"

class KYCORE_EXPORT KySPNoSortAction : public KySPSortAction
{
    Q_OBJECT
public:
    KySPNoSortAction();
    ~KySPNoSortAction() override;
};
