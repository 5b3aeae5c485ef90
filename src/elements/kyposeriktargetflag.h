#pragma once

#include "base/kycoreexport.h"
#include "base/kyelementdata.h"

// Marks the node it is attached to as the end of a reaching chain. It holds nothing: being there
// is the mark, found under the item name "PoserIKTarget".
class KYCORE_EXPORT KyPoserIKTargetFlag : public KyElementData
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPoserIKTargetFlag();
    ~KyPoserIKTargetFlag() override;
};
