#pragma once

#include <QtCore/QString>

// What the components make with new (std::nothrow): a failed allocation throws "Out of Memory",
// which the application's guard reports.
template <typename T>
T* kyMake(T* made)
{
    if (!made)
        throw QStringLiteral("Out of Memory");
    return made;
}
