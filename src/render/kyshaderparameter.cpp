/*
 * Holds one typed value in a record with room for sixteen floats and an owned text. The
 * constructor chosen decides the type and which of the two is filled, and the getters read that
 * type or storage back.
 */
#include "render/kyshaderparameter.h"

#include <QtCore/QString>

#include <cstring>
#include <new>

struct KyShaderParameter::Private
{
    KyShaderParamType type = UnknownType;
    // Sized for a matrix and zeroed, so a matrix built from a null pointer reads as sixteen zeros.
    float values[16] = {};
    char* text = nullptr;
};

KyShaderParameter::Private* KyShaderParameter::newRecord()
{
    auto* record = new (std::nothrow) Private;
    if (!record)
        throw QString(QStringLiteral("Out of Memory"));
    return record;
}

KyShaderParameter::KyShaderParameter(const char* name, const float (&value)[3], KyShaderParamType type)
    : d(newRecord())
{
    setObjectName(QString::fromLatin1(name));
    const bool triple = type == PointType || type == NormalType || type == VectorType || type == ColorType;
    d->type = triple ? type : PointType;
    // value is a reference to an array, so sizeof covers its three floats and not a pointer.
    std::memcpy(d->values, value, sizeof(value));
}

KyShaderParameter::KyShaderParameter(const char* name, float value)
    : d(newRecord())
{
    setObjectName(QString::fromLatin1(name));
    d->type = ScalarType;
    d->values[0] = value;
}

KyShaderParameter::KyShaderParameter(const char* name, char* const value)
    : d(newRecord())
{
    setObjectName(QString::fromLatin1(name));
    d->type = StringType;
    // A null text is stored as an empty string, so getString gives null only for the other types.
    const size_t length = value ? std::strlen(value) : 0;
    d->text = new (std::nothrow) char[length + 1];
    if (!d->text)
        throw QString(QStringLiteral("Out of Memory"));
    if (length)
        std::memcpy(d->text, value, length);
    d->text[length] = '\0';
}

KyShaderParameter::KyShaderParameter(const char* name, const float (*value)[4])
    : d(newRecord())
{
    setObjectName(QString::fromLatin1(name));
    d->type = MatrixType;
    if (value)
        std::memcpy(d->values, value, sizeof(d->values));
}

KyShaderParameter::~KyShaderParameter()
{
    // For the other types text is null, and delete[] on null does nothing.
    delete[] d->text;
}

KyShaderParameter::KyShaderParamType KyShaderParameter::getType() const
{
    return d->type;
}

int KyShaderParameter::getTypeAsInt() const
{
    return int(d->type);
}

const float* KyShaderParameter::getFloats() const
{
    return d->type == StringType ? nullptr : d->values;
}

const char* KyShaderParameter::getString() const
{
    return d->text;
}
