#pragma once

#include "rigging/kyposerbendparam.h"
#include "base/kycoreexport.h"
#include "rigging/kytposerparamundo.h"
#include <array>

// The four zone angles of a bend.
class KYCORE_EXPORT KyPoserBendAnglesUndo : public KyTPoserParamUndo<KyPoserBendParam, std::array<float, 4>, 20>
{
public:
    explicit KyPoserBendAnglesUndo(KyPoserBendParam* param);
};
