/*
 * Answers a creation call that carries script arguments with a null object.
 */
#include "kyposefilterfactory.h"

QObject* KyPoseFilterFactory::createInstance(const QJSValueList&) const
{
    return nullptr;
}
