#include "render/kyscalemanipfactory.h"

#include "properties/kytpropertyhelpers.h"

KyScaleManipFactory::KyScaleManipFactory(const KyGUID& classId) : KyTClassFactory(classId) {}

QObject* KyScaleManipFactory::createInstance(const QJSValueList& arguments) const
{
    if (arguments.size() < 1 || arguments.size() > 2)
        return nullptr;
    double scales[2] = {1.0, 1.0};
    // A converter writes only what it takes, so a value that does not convert keeps the default.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        argToDouble(arguments.at(i), scales[i], true);
    return kyPropertyNew<KyScaleManip>(float(scales[0]), float(scales[1]));
}
