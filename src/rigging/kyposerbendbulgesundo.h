/*
 * Binds KyTPoserParamUndo to four floats held as one array, so setBulge and setBulges share this
 * undo type.
 */
#pragma once

#include "rigging/kyposerbendparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"
#include <array>

// The four swellings of a bend.
class KYCORE_EXPORT KyPoserBendBulgesUndo : public KyTPoserParamUndo<KyPoserBendParam, std::array<float, 4>, 20>
{
public:
    explicit KyPoserBendBulgesUndo(KyPoserBendParam* param);
};
