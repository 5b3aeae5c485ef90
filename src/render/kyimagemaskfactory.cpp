/*
 * Registers itself with the core factories on construction and makes masks, empty or from a file
 * name.
 */
#include "render/kyimagemaskfactory.h"

#include "base/kycorefactories.h"
#include "render/kyimagemask.h"

#include <QtCore/QString>

#include <new>

KyImageMaskFactory::KyImageMaskFactory(const KyGUID& classId)
    : KyClassFactory(&KyImageMask::staticMetaObject, classId)
{
    KyCoreFactories::addClassFactory(this);
}

QObject* KyImageMaskFactory::createInstance() const
{
    return new (std::nothrow) KyImageMask;
}

QObject* KyImageMaskFactory::createInstance(const QJSValueList& arguments) const
{
    QString filename;
    // Exactly one argument that converts to text is accepted; otherwise the script gets no object.
    if (arguments.size() != 1 || !argToString(arguments.at(0), filename, false))
        return nullptr;
    return new (std::nothrow) KyImageMask(filename);
}
