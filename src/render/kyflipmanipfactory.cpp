#include "render/kyflipmanipfactory.h"

#include "properties/kytpropertyhelpers.h"

KyFlipManipFactory::KyFlipManipFactory(const KyGUID& classId) : KyTClassFactory(classId) {}

QObject* KyFlipManipFactory::createInstance(const QJSValueList& arguments) const
{
    if (arguments.size() < 1 || arguments.size() > 2)
        return createInstance();
    bool flips[2] = {false, false};
    // A converter writes only what it takes, so a value that does not convert keeps the default.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        argToBool(arguments.at(i), flips[i], true);
    return kyPropertyNew<KyFlipManip>(flips[0], flips[1]);
}
