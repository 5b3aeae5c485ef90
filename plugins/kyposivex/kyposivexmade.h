#pragma once

#include <QtCore/QString>

// What a failed allocation of the posing classes throws, as the core's classes do.
template <class T>
T* kyPosivexMade(T* object)
{
    if (!object)
        throw QString(QStringLiteral("Out of Memory"));
    return object;
}
