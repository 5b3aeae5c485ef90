/*
 * Hands the UNSHADED shade style to the draw-style base and adds nothing else.
 */
#include "opengl/kyunshadedstyle.h"

KyUnshadedStyle::KyUnshadedStyle() : KyDrawStyle(UNSHADED)
{
}

KyUnshadedStyle::~KyUnshadedStyle() = default;
