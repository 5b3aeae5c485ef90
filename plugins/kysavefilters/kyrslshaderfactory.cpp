/*
 * Answers any script construction call that carries arguments with null.
 */
#include "kyrslshaderfactory.h"

QObject* KyRSLShaderFactory::createInstance(const QJSValueList&) const
{
    return nullptr;
}
