#pragma once

#include "base/kycoreexport.h"
#include "elements/kyelement.h"

// The base of what an object stacks onto its shape: morphs, joint parameters and deformers. A
// modifier is an element with properties of its own, owned by the object whose stack holds it.
class KYCORE_EXPORT KyModifier : public KyElement
{
    Q_OBJECT
public:
    KyModifier();
    ~KyModifier() override;
};
