/*
 * Turns a script's single argument into a rotate manipulator, and falls back to the argumentless
 * createInstance when count, conversion or range does not fit.
 */
#include "render/kyrotatemanipfactory.h"

#include "properties/kytpropertyhelpers.h"

KyRotateManipFactory::KyRotateManipFactory(const KyGUID& classId) : KyTClassFactory(classId) {}

QObject* KyRotateManipFactory::createInstance(const QJSValueList& arguments) const
{
    int rotation = KyRotateManip::RotNone;
    if (arguments.size() != 1 || !argToInt(arguments.at(0), rotation, true) || rotation < KyRotateManip::RotNone ||
        rotation > KyRotateManip::Rot270)
        return createInstance();
    // The range test above makes this cast land on a named rotation.
    return kyPropertyNew<KyRotateManip>(KyRotateManip::Rotation(rotation));
}
