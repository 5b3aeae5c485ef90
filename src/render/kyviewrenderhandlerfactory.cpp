/*
 * Turns four script arguments into a KyViewRenderHandler, or returns null when their count is
 * wrong or one does not convert.
 */
#include "render/kyviewrenderhandlerfactory.h"

#include "properties/kytpropertyhelpers.h"
#include "render/kyviewrenderhandler.h"

#include <QtCore/QSize>
#include <QtCore/QString>

KyViewRenderHandlerFactory::KyViewRenderHandlerFactory(unsigned int legacyId) : KyTRenderHandlerFactory(legacyId) {}

QObject* KyViewRenderHandlerFactory::createInstance(const QJSValueList& arguments) const
{
    if (arguments.size() != 4)
        return nullptr;
    QSize size;
    int startTime = 0;
    QString filename;
    bool showAtBegin = false;
    // The conversions stop at the first failure, before a handler exists, so bad arguments never
    // open a render window.
    if (!argToSize(arguments.at(0), size, true) || !argToInt(arguments.at(1), startTime, true) ||
        !argToString(arguments.at(2), filename, true) || !argToBool(arguments.at(3), showAtBegin, true))
        return nullptr;
    return kyPropertyNew<KyViewRenderHandler>(size, startTime, filename, showAtBegin);
}
