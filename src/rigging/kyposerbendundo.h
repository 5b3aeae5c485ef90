#pragma once

#include "rigging/kyposerbendparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"
#include <array>
#include <tuple>

// Everything of a bend that an edit changes: the snapshot of an edit.
class KYCORE_EXPORT KyPoserBendUndo : public KyTPoserParamUndo<KyPoserBendParam, std::tuple<std::array<float, 4>, std::array<float, 4>, bool, bool>, 38>
{
public:
    explicit KyPoserBendUndo(KyPoserBendParam* param);
};
