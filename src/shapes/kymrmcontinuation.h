#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

class KyMRMShape;
class KyNode;

// Where the dynamic level-of-detail plug-in hands on the shapes it keeps switching; the core itself
// keeps none.
class KYCORE_EXPORT KyMRMContinuation : public KyBase
{
    Q_OBJECT
public:
    KyMRMContinuation();
    ~KyMRMContinuation() override;

    void addShape(KyNode* node, KyMRMShape* shape);
};
