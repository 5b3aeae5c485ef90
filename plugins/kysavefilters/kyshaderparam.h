#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>

// One binding between a property of a shader's owner and one or two parameters of the RenderMan
// shader. At render time each binding says which typed parameters its property contributes.
class KyShaderParam
{
public:
    enum ParamType : char { General = 1, Mappable = 2, Map = 3 };

    // Virtual so that the shader's list can delete a binding of any kind through this base.
    virtual ~KyShaderParam();

    virtual char getType() const = 0;
    virtual bool isFloat() const = 0;
    virtual bool isString() const = 0;
    virtual bool isColor() const = 0;
    virtual QString getFloatToken() const = 0;
    virtual float getFloatValue() const = 0;
    virtual QString getStringToken() const = 0;
    virtual QString getStringValue() const = 0;
    virtual QString getColorToken() const = 0;
    virtual QColor getColorValue() const = 0;

    // Adds to the render's token list what this binding contributes: its float, its string and
    // its colour, each when it has one, in that order.
    void addRendererTokens() const;
};
