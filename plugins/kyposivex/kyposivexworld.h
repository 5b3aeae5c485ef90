#pragma once

#include <ode/ode.h>

// The one physics world of the rigid-body posing, made the first time it is asked for (the
// library asks when it loads) and kept until the process ends. ODE is initialised before it.
class KyPosivexWorld
{
public:
    static dWorldID get();
    // True once the world exists; then ODE was initialised before it was made.
    static bool initialisedBeforeWorld();
};
