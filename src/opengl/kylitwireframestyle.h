#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws the polygons' edges, lit and smooth.
class KYCORE_EXPORT KyLitWireFrameStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyLitWireFrameStyle();
    ~KyLitWireFrameStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
