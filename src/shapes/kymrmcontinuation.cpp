/*
 * Takes a node and a shape and does nothing with them.
 */
#include "shapes/kymrmcontinuation.h"

KyMRMContinuation::KyMRMContinuation() = default;

KyMRMContinuation::~KyMRMContinuation() = default;

void KyMRMContinuation::addShape(KyNode*, KyMRMShape*)
{
}
