#include "render/kyoffsetmanipfactory.h"

#include "properties/kytpropertyhelpers.h"

KyOffsetManipFactory::KyOffsetManipFactory(const KyGUID& classId) : KyTClassFactory(classId) {}

QObject* KyOffsetManipFactory::createInstance(const QJSValueList& arguments) const
{
    if (arguments.size() < 1 || arguments.size() > 2)
        return nullptr;
    int offsets[2] = {0, 0};
    // A converter writes only what it takes, so a value that does not convert keeps the default.
    for (qsizetype i = 0; i < arguments.size(); ++i)
        argToInt(arguments.at(i), offsets[i], true);
    return kyPropertyNew<KyOffsetManip>(offsets[0], offsets[1]);
}
