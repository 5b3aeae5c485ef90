/*
 * Turns three script arguments, a viewport, a start time and a file name, into a handler; a wrong
 * count or an argument that fails to convert gives a null object.
 */
#include "render/ky3dviewrenderhandlerfactory.h"

#include "opengl/kyviewport.h"
#include "properties/kytpropertyhelpers.h"
#include "render/ky3dviewrenderhandler.h"

#include <QtCore/QString>

Ky3DViewRenderHandlerFactory::Ky3DViewRenderHandlerFactory(unsigned int legacyId) : KyTRenderHandlerFactory(legacyId) {}

QObject* Ky3DViewRenderHandlerFactory::createInstance(const QJSValueList& arguments) const
{
    if (arguments.size() != 3)
        return nullptr;
    QObject* viewport = nullptr;
    int startTime = 0;
    QString filename;
    // The class name checked here is what makes the static_cast below valid.
    if (!argToObject(arguments.at(0), &viewport, "KyViewport") || !viewport ||
        !argToInt(arguments.at(1), startTime, true) || !argToString(arguments.at(2), filename, true))
        return nullptr;
    return kyPropertyNew<Ky3DViewRenderHandler>(static_cast<KyViewport*>(viewport), startTime, filename);
}
