#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws bounding boxes as lines.
class KYCORE_EXPORT KyWireBoxStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyWireBoxStyle();
    ~KyWireBoxStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
