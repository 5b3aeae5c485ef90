#pragma once

#include <QtCore/QString>

#include <new>
#include <utility>

// What a script wrapper makes (its widget, layout or list item): a failed allocation throws
// "Out of Memory", which the interface factory hands to the script as its error.
template <class T, class... Args>
T* kyScriptNew(Args&&... args)
{
    T* made = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!made)
        throw QStringLiteral("Out of Memory");
    return made;
}
