#pragma once

#include <QtCore/QString>

// What a failed "new (std::nothrow)" of a widget or record becomes, in the core and the plug-ins:
// the message the application's handler shows.
template <class T>
T* kyMadeOrThrow(T* object)
{
    if (!object)
        throw QStringLiteral("Out of Memory");
    return object;
}
