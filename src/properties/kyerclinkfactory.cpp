/*
 * Turns a script's loosely typed arguments into a link. The leading argument decides whether a
 * type was given, and that shifts the place of the property and of the two numbers behind it. A
 * list of the wrong length, or one without a usable property, ends in the inherited
 * createInstance().
 */
#include "properties/kyerclinkfactory.h"

#include "properties/kynumericproperty.h"
#include "properties/kytpropertyhelpers.h"

KyERCLinkFactory::KyERCLinkFactory(unsigned int legacyId) : KyTClassFactory(legacyId) {}

QObject* KyERCLinkFactory::createInstance(const QJSValueList& arguments) const
{
    const qsizetype count = arguments.size();
    if (count < 1 || count > 4)
        return createInstance();
    int type = -1;
    // Where the property stands: with (2, prop, 0.5) it is 1, the scalar is read at 2 and the
    // addend keeps 0.
    qsizetype at = 0;
    if (argToInt(arguments.at(0), type, true)) {
        if (count == 1)
            return createInstance();
        at = 1;
    } else {
        // Back to the mark for no type, whatever the failed conversion left behind.
        type = -1;
    }
    QObject* object = nullptr;
    if (!argToObject(arguments.at(at), &object, "KyNumericProperty"))
        return createInstance();
    auto* prop = static_cast<KyNumericProperty*>(object);
    // A value that does not convert leaves the default; it is no reason to refuse the link.
    double scalar = 1.0;
    double addend = 0.0;
    if (at + 1 < count && !argToDouble(arguments.at(at + 1), scalar, true))
        scalar = 1.0;
    if (at + 2 < count && !argToDouble(arguments.at(at + 2), addend, true))
        addend = 0.0;
    if (type < 0)
        return kyPropertyNew<KyERCLink>(prop, scalar, addend);
    return kyPropertyNew<KyERCLink>(KyERCLink::ERCType(type), prop, scalar, addend);
}
