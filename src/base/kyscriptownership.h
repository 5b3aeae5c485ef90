#pragma once

#include "base/kycoreexport.h"

class QObject;

// Who deletes an object that passes between C++ and the script interpreters. An interpreter's
// collector deletes an object without a parent once no script refers to it any more, when the
// object is the interpreter's; and every object without a parent that a slot hands out becomes the
// interpreter's, unless it was told once and for all whose it is. The rule, for every object that
// crosses:
// - What C++ keeps (a manager's, a tree's, the scene's, an owner's) is the program's: no
//   collection deletes it, however scripts handle it. Its maker or its holder says so once, here.
// - What a script makes with new is the script's: it goes when no script refers to it any more,
//   unless a holder stores it first (an add..., set... or insert... slot). From then on it is the
//   holder's for good; a shared one is counted by the holder like any other.
// - What a slot makes for its caller and keeps nowhere (a new exporter, a new view) is the
//   caller's: a script's collector deletes it once the script lets it go.
// This class is the only place that tells the interpreters.
class KYCORE_EXPORT KyScriptOwnership
{
public:
    // C++ keeps the object: no interpreter ever deletes it.
    static void keep(QObject* object);
    // keep for an object just made, for use where it is made: d->menu = kept(new QMenu).
    template <typename T>
    static T* kept(T* object)
    {
        keep(object);
        return object;
    }
    // A script made the object: the interpreter deletes it when no script refers to it any more,
    // unless a holder takes it first. An object that its maker gave a parent stays its parent's.
    static void giveToScript(QObject* object);
    // A holder stores the object: no interpreter deletes it from now on, whoever made it and
    // whatever slot later hands it out. A child needs no more than its parent: no collector
    // deletes an object with a parent, so one that never was the scripts' costs nothing.
    static void take(QObject* object);
    // Whether an interpreter would delete the object once no script refers to it.
    static bool isScripts(const QObject* object);

    KyScriptOwnership() = delete;
};
