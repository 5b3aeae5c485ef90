#pragma once

#include "base/kybase.h"

#include <QtCore/QString>

#include <new>
#include <utility>

// Small helpers of the property classes.

// A new object, or the thrown message "Out of Memory" when there is none.
template <typename T, typename... Args>
T* kyPropertyNew(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!object)
        throw QString(QStringLiteral("Out of Memory"));
    return object;
}

// An object that a file reference designates, checked to be of the class; a null reference stays
// null, and an object of another class throws the base's cast message, which the reader reports.
template <typename T>
T* kyPropertyCast(KyBase* object, const char* className)
{
    return object ? static_cast<T*>(object->assertCast(className)) : nullptr;
}
