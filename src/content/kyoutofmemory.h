#pragma once

#include <QtCore/QString>

// What a failed "new (std::nothrow)" of the library's widgets and records becomes: the message
// the application's handler shows.
template <class T>
T* kyMadeOrThrow(T* object)
{
    if (!object)
        throw QStringLiteral("Out of Memory");
    return object;
}
