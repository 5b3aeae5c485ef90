#pragma once

#include <ode/ode.h>

#include <stdexcept>
#include <string>

// The one physics world of the rigid-body posing, made the first time it is asked for (the
// library asks when it loads) and kept until the process ends, unless ODE failed inside it. ODE is
// initialised before it, and its reports go to the log: ODE would end the process after an error
// or an internal error, so those are thrown as a KyOdeFault instead.
class KyPosivexWorld
{
public:
    static dWorldID get();
    // True once the world exists; then ODE was initialised before it was made.
    static bool initialisedBeforeWorld();
    // After ODE failed in the middle of its work the world is left as it is (taking it down would
    // run into what the failure left half done) and a new, empty one takes its place.
    static void replace();
};

// A value that would end the process in ODE, refused before it got there (the world is sound), or
// an error ODE reported from inside its work (the world is not).
class KyOdeFault : public std::runtime_error
{
public:
    KyOdeFault(const std::string& what, bool inWorld) : std::runtime_error(what), m_inWorld(inWorld) {}
    bool isInWorld() const { return m_inWorld; }

private:
    bool m_inWorld;
};
