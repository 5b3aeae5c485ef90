#pragma once

#include "base/kycoreexport.h"
#include "opengl/kydrawstyle.h"

// The style that draws surfaces shaded and with their materials' images.
class KYCORE_EXPORT KyTexturedStyle : public KyDrawStyle
{
    Q_OBJECT
public:
    KyTexturedStyle();
    ~KyTexturedStyle() override;
};
