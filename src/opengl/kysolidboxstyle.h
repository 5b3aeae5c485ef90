#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws filled bounding boxes.
class KYCORE_EXPORT KySolidBoxStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KySolidBoxStyle();
    ~KySolidBoxStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
