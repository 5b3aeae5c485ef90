#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

class QImage;

// What a script hands to a slot's script form. Those forms take their arguments as script values
// and check them here, so that a script that hands something else gets an error that names the
// slot ("Wrong type of item in call to KyImageMgr::loadLayeredImage()", "NULL pointer passed to
// ..."), thrown into the interpreter that runs it, instead of the engine's nameless one.
class KYCORE_EXPORT KyScriptArgument
{
public:
    // The object of class T that the value holds; null, with the error, when it holds none or
    // another.
    template <class T>
    static T* object(const QVariant& value, const QObject* receiver, const char* slot)
    {
        QObject* held = value.value<QObject*>();
        T* object = qobject_cast<T*>(held);
        if (!object)
            fail(receiver, slot, held != nullptr || !isNull(value));
        return object;
    }
    // The text the value holds (a string or a number); false, with the error, for anything else.
    static bool text(const QVariant& value, const QObject* receiver, const char* slot, QString& text);
    // The two objects, of classes T and U; false, with the error of the first that is wrong, unless
    // both are there.
    template <class T, class U>
    static bool objects(const QVariant& first, const QVariant& second, const QObject* receiver, const char* slot,
                        T*& a, U*& b)
    {
        a = object<T>(first, receiver, slot);
        b = a ? object<U>(second, receiver, slot) : nullptr;
        return b != nullptr;
    }
    // The objects of class T that a list holds, every one; false, with the error, for a list with
    // anything else in it.
    template <class T>
    static bool objects(const QVariantList& values, const QObject* receiver, const char* slot, QList<T*>& objects)
    {
        objects.clear();
        for (const QVariant& value : values) {
            T* found = object<T>(value, receiver, slot);
            if (!found)
                return false;
            objects.append(found);
        }
        return true;
    }
    // The image the value holds; false, with the error, when it holds none.
    static bool image(const QVariant& value, const QObject* receiver, const char* slot, QImage& image);
    // Throws the error of a wrong (or, with wrongType false, a missing) argument of the slot.
    static void fail(const QObject* receiver, const char* slot, bool wrongType);

    KyScriptArgument() = delete;

private:
    static bool isNull(const QVariant& value);
};
