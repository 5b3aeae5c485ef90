#pragma once

#include "base/kycoreexport.h"

class KyMatrix4;
class KyVec3;
class QColor;

// The parameter list of one RenderMan call, built parameter by parameter: token strings with
// their inline type ("float Kd", "color bgcolor") and a parallel array of pointers to the values,
// as the renderer's …V calls take them. One buffer serves the whole process; its values live in
// fixed arrays, so the pointers handed out stay put until the next reset.
//
// It has no lock: lists are built and used on the GUI thread, one at a time, within one renderer
// call.
class KYCORE_EXPORT KyTokenBuffer
{
public:
    enum : int { MaxTokens = 128, MaxValuesPerKind = 64 };

    KyTokenBuffer() = delete;

    // A null name, a token already held (same type and name) or a full store is refused with a
    // warning and changes nothing.
    static void addFloatToken(const char* name, float value);
    // Red, green and blue as floats of 0 … 1.
    static void addColorToken(const char* name, const QColor& color);
    // The text is copied; the value is a pointer to the copy's pointer.
    static void addStringToken(const char* name, const char* value);
    static void addPointToken(const char* name, const KyVec3& p);
    static void addVectorToken(const char* name, const KyVec3& v);
    static void addNormalToken(const char* name, const KyVec3& n);
    static void addMatrixToken(const char* name, const KyMatrix4& m);
    // Frees every token string and text copy and empties every store.
    static void resetTokenList();
    // The token and value arrays, in the order the tokens were added; the number of tokens.
    static int getRendererArgs(char*** tokens, char*** values);
};
