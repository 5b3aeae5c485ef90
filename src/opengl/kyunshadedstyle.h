#pragma once

#include "base/kycoreexport.h"
#include "opengl/kydrawstyle.h"

// The style that lays down surfaces without shading, as the lights' shadow passes draw the
// scene's depth.
class KYCORE_EXPORT KyUnshadedStyle : public KyDrawStyle
{
    Q_OBJECT
public:
    KyUnshadedStyle();
    ~KyUnshadedStyle() override;
};
