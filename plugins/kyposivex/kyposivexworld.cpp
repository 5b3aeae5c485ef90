/*
 * Keeps the world in a static state that the first caller builds, together with ODE's handlers.
 * Errors and internal errors leave ODE as a KyOdeFault marked as raised inside the world, while
 * messages are only logged. replace() puts a new world into the same state, so the handle has to
 * be fetched again through get() afterwards.
 */
#include "kyposivexworld.h"

#include <QtCore/QtGlobal>

#include <cstdarg>
#include <cstdio>

namespace {

std::string kyOdeText(int number, const char* message, va_list arguments)
{
    // Longer text is cut at 511 characters; number 2 with "bad" gives "2: bad".
    char text[512];
    std::vsnprintf(text, sizeof text, message ? message : "", arguments);
    return std::to_string(number) + ": " + text;
}

void kyOdeMessage(int number, const char* message, va_list arguments)
{
    qWarning("ODE message %s", kyOdeText(number, message, arguments).c_str());
}

// ODE aborts once these handlers return, so they never do.
[[noreturn]] void kyOdeFailure(const char* kind, int number, const char* message, va_list arguments)
{
    const std::string text = kyOdeText(number, message, arguments);
    qWarning("ODE %s %s", kind, text.c_str());
    throw KyOdeFault(text, true);
}

void kyOdeError(int number, const char* message, va_list arguments)
{
    kyOdeFailure("error", number, message, arguments);
}

void kyOdeDebug(int number, const char* message, va_list arguments)
{
    kyOdeFailure("internal error", number, message, arguments);
}

struct KyPosivexWorldState
{
    // ODE must be initialised before a world is made, and the handlers are set before
    // dWorldCreate() so that they cover it too.
    KyPosivexWorldState()
    {
        initialised = dInitODE2(0) != 0;
        dSetErrorHandler(&kyOdeError);
        dSetDebugHandler(&kyOdeDebug);
        dSetMessageHandler(&kyOdeMessage);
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

void KyPosivexWorld::replace()
{
    // The old world's memory stays taken: a few kilobytes, once per failure.
    kyWorldState().world = dWorldCreate();
}
