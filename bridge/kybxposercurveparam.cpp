/*
 * Tags the shared parameter adapter as KyBxCurveParam and adds nothing else.
 */
#include "kybxposercurveparam.h"

#include "rigging/kyposercurve.h"

KyBxPoserCurveParam::KyBxPoserCurveParam(KyPoserCurve* param) : KyBxPoserJointParam(param, KyBxCurveParam) {}
