#include "kyposivexworld.h"

namespace {

struct KyPosivexWorldState
{
    KyPosivexWorldState()
    {
        initialised = dInitODE2(0) != 0;
        world = dWorldCreate();
        initialisedFirst = initialised;
    }
    dWorldID world = nullptr;
    bool initialised = false;
    bool initialisedFirst = false;
};

KyPosivexWorldState& kyWorldState()
{
    static KyPosivexWorldState state;
    return state;
}

} // namespace

dWorldID KyPosivexWorld::get()
{
    return kyWorldState().world;
}

bool KyPosivexWorld::initialisedBeforeWorld()
{
    return kyWorldState().world && kyWorldState().initialisedFirst;
}
