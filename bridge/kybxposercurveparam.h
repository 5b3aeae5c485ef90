/*
 * Offers a curve parameter's shared data only: type, axis, flag answers, matrices.
 */
#pragma once

#include "kybxposerjointparam.h"

class KyPoserCurve;

class KyBxPoserCurveParam : public KyBxPoserJointParam<IKyBxPoserCurveParam>
{
public:
    explicit KyBxPoserCurveParam(KyPoserCurve* param);
};
