#pragma once

#include "base/kycoreexport.h"

class QObject;

// Who deletes an object that passes between C++ and the script interpreters. An interpreter's
// collector deletes an object that is its own once no script refers to it any more, and it takes
// for its own every object without a parent that a slot hands out, unless it was told otherwise.
// The rule, for every object that crosses:
// - What C++ keeps (a manager's, a tree's, the scene's, an owner's) is the program's: no
//   collection deletes it, however scripts handle it.
// - What a script makes with new is the script's: it goes when no script refers to it any more,
//   unless a holder stores it first (an add..., set... or insert... slot). From then on it is the
//   holder's for good; a shared one is counted by the holder like any other.
class KYCORE_EXPORT KyScriptOwnership
{
public:
    // C++ keeps the object: no interpreter ever deletes it.
    static void keep(QObject* object);
    // A script made the object: the interpreter deletes it when no script refers to it any more,
    // unless a holder takes it first. An object that its maker gave a parent stays its parent's.
    static void giveToScript(QObject* object);
    // A holder stores the object: if it was the scripts', it is the program's from now on. Costs
    // nothing for an object that never was the scripts'.
    static void take(QObject* object);
    // Whether an interpreter would delete the object once no script refers to it.
    static bool isScripts(const QObject* object);

    KyScriptOwnership() = delete;
};
