/*
 * Picks a shader light's constructor from the script arguments: a lone text gets type 0, the null
 * light, and an object as second argument means the default constructor.
 */
#include "kyshaderlightfactory.h"

#include <QtQml/QJSValue>

QObject* KyShaderLightFactory::createInstance(const QJSValueList& arguments) const
{
    const qsizetype n = arguments.size();
    if ((n == 1 || n == 2) && arguments.first().isString() && (n == 1 || !arguments.at(1).isObject())) {
        const int type = n == 2 ? arguments.at(1).toInt() : 0;
        return new KyShaderLight(arguments.first().toString(), KyShaderLight::LightType(type));
    }
    return new KyShaderLight();
}
