/*
 * Lets a script construct a shader material, picking the constructor from the arguments it passes.
 */
#include "kyshadermaterialfactory.h"

#include <QtQml/QJSValue>

QObject* KyShaderMaterialFactory::createInstance(const QJSValueList& arguments) const
{
    if (arguments.size() == 1 && arguments.first().isString())
        return new KyShaderMaterial(arguments.first().toString());
    return new KyShaderMaterial();
}
