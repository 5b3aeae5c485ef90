#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

// The viewport style that draws lit surfaces with their materials' images.
class KYCORE_EXPORT KyTexturedStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyTexturedStyle();
    ~KyTexturedStyle() override;

    QPixmap getPixmap() const override;
    QString getDescription() const override;
};
