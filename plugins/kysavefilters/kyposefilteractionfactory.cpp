/*
 * Answers a creation call that carries script arguments with a null object.
 */
#include "kyposefilteractionfactory.h"

QObject* KyPoseFilterActionFactory::createInstance(const QJSValueList&) const
{
    return nullptr;
}
