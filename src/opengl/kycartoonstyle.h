#pragma once

#include "base/kycoreexport.h"
#include "opengl/kyuserdrawstyle.h"

class KyCartoonShader;

// The viewport style that shades in a few flat bands, through the cartoon program that every
// cartoon style shares.
class KYCORE_EXPORT KyCartoonStyle : public KyUserDrawStyle
{
    Q_OBJECT
public:
    Q_INVOKABLE KyCartoonStyle();
    ~KyCartoonStyle() override;

    KySceneShader* shader() const override;
    QPixmap getPixmap() const override;
    QString getDescription() const override;
    // The program compiles and links here.
    bool isEnabled() const override;

    static KyCartoonShader* cartoonShader();
};
