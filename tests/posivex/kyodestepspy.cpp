/*
 * Counts the calls to ODE's two steppers and passes each on with its arguments and result
 * unchanged. The counters run on until reset() zeroes both, and being atomic they lose no step
 * taken on another thread.
 */
#include "kyodestepspy.h"
#include "spy/kyodenext.h"

#include <ode/ode.h>

#include <atomic>

namespace {

std::atomic<int> kyQuickSteps{0};
std::atomic<int> kyExactSteps{0};

} // namespace

extern "C" int dWorldQuickStep(dWorldID world, dReal stepSize)
{
    ++kyQuickSteps;
    static const auto ode = kyOdeNext<int (*)(dWorldID, dReal)>("dWorldQuickStep");
    return ode(world, stepSize);
}

extern "C" int dWorldStep(dWorldID world, dReal stepSize)
{
    ++kyExactSteps;
    static const auto ode = kyOdeNext<int (*)(dWorldID, dReal)>("dWorldStep");
    return ode(world, stepSize);
}

void KyOdeStepSpy::reset()
{
    kyQuickSteps = 0;
    kyExactSteps = 0;
}

int KyOdeStepSpy::quickSteps()
{
    return kyQuickSteps;
}

int KyOdeStepSpy::exactSteps()
{
    return kyExactSteps;
}
