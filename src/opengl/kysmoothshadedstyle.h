#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws lit, smooth surfaces without images.
class KYCORE_EXPORT KySmoothShadedStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KySmoothShadedStyle();
    ~KySmoothShadedStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
