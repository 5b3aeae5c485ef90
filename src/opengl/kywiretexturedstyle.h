#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws textured surfaces with the edges drawn over them.
class KYCORE_EXPORT KyWireTexturedStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWireTexturedStyle();
    ~KyWireTexturedStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
