#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws the edges of what is in front only.
class KYCORE_EXPORT KyHiddenLineStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyHiddenLineStyle();
    ~KyHiddenLineStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
