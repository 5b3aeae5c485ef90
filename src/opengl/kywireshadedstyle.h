#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws smooth shading with the edges drawn over it.
class KYCORE_EXPORT KyWireShadedStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWireShadedStyle();
    ~KyWireShadedStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
