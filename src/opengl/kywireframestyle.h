#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws the polygons' edges, unlit.
class KYCORE_EXPORT KyWireFrameStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWireFrameStyle();
    ~KyWireFrameStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
