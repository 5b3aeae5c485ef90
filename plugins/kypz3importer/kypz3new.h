#pragma once

#include <QtCore/QString>

#include <new>
#include <utility>

// An object the importer makes while reading; a failed allocation throws "Out of Memory", which
// ends the import with every file closed.
template <typename T, typename... Args>
T* kyPz3New(Args&&... args)
{
    T* made = nullptr;
    if constexpr (sizeof...(Args) == 0)
        made = new (std::nothrow) T;
    else
        made = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!made)
        throw QStringLiteral("Out of Memory");
    return made;
}
