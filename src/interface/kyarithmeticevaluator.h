#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QString>

// Works out the numbers the user types into sliders and swatches. Typed text is arithmetic, not
// a script: it runs in an interpreter of its own that holds none of the application's objects,
// only the language's built-ins with Math, and is stopped when it runs too long. One interpreter
// serves every widget while the application object lives.
class KYCORE_EXPORT KyArithmeticEvaluator
{
public:
    // True with the value when text stands for a finite number; false for anything else (an
    // error, a stopped run, NaN, an infinity, a string, an object), value then left as it was.
    // A text that throws or is stopped is logged.
    static bool evaluate(const QString& text, double& value);
};
