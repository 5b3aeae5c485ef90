#pragma once

#include "base/kycoreexport.h"

#include <QtCore/QObject>

#include <memory>

// One parameter of a compiled shader: its type and default value. The object name is the
// parameter's name.
class KYCORE_EXPORT KyShaderParameter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int type READ getTypeAsInt)
public:
    enum KyShaderParamType {
        UnknownType = 0,
        PointType = 1,
        NormalType = 2,
        VectorType = 3,
        ColorType = 4,
        ScalarType = 5,
        StringType = 6,
        MatrixType = 7
    };
    Q_ENUM(KyShaderParamType)

    // A point, normal, vector or colour; any other type is taken as a point.
    KyShaderParameter(const char* name, const float (&value)[3], KyShaderParamType type);
    KyShaderParameter(const char* name, float value);
    // The text is copied.
    KyShaderParameter(const char* name, char* const value);
    // Sixteen floats, row by row.
    KyShaderParameter(const char* name, const float (*value)[4]);
    ~KyShaderParameter() override;

    KyShaderParamType getType() const;
    int getTypeAsInt() const;
    // The floats of the value: 3, 1 or 16 of them by type; null for a string.
    const float* getFloats() const;
    // The copied text of a string parameter, else null.
    const char* getString() const;

private:
    struct Private;
    // Throws "Out of Memory" when the record cannot be had.
    static Private* newRecord();
    std::unique_ptr<Private> d;
};
