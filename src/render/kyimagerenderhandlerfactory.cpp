/*
 * Turns a script's argument list into a render handler, or into null when the list does not fit.
 * The number of arguments alone picks the constructor; the values are then converted in order, and
 * the first that fails ends the call before anything is made.
 */
#include "render/kyimagerenderhandlerfactory.h"

#include "properties/kytpropertyhelpers.h"
#include "render/kyimagerenderhandler.h"

#include <QtCore/QSize>
#include <QtCore/QString>

KyImageRenderHandlerFactory::KyImageRenderHandlerFactory(unsigned int legacyId) : KyTRenderHandlerFactory(legacyId) {}

QObject* KyImageRenderHandlerFactory::createInstance(const QJSValueList& arguments) const
{
    QSize size;
    int startTime = 0;
    QString filename;
    if (arguments.size() == 3) {
        if (!argToSize(arguments.at(0), size, true) || !argToInt(arguments.at(1), startTime, true) ||
            !argToString(arguments.at(2), filename, true))
            return nullptr;
        return kyPropertyNew<KyImageRenderHandler>(size, startTime, filename);
    }
    // The frame count takes the third place here, so the file name moves to the fourth.
    if (arguments.size() == 5) {
        int numFrames = 0;
        bool isMovie = false;
        if (!argToSize(arguments.at(0), size, true) || !argToInt(arguments.at(1), startTime, true) ||
            !argToInt(arguments.at(2), numFrames, true) || !argToString(arguments.at(3), filename, true) ||
            !argToBool(arguments.at(4), isMovie, true))
            return nullptr;
        return kyPropertyNew<KyImageRenderHandler>(size, startTime, numFrames, filename, isMovie);
    }
    return nullptr;
}
