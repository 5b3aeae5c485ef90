/*
 * Answers questions about a factory's class from its meta-object and turns script arguments into
 * typed values for the derived factories. The plain value readers share one template that goes
 * through a variant, while objects take a separate path that checks the class. An output is
 * written only once its argument has been accepted, so a rejected argument leaves the caller's
 * value as it was.
 */
#include "base/kyclassfactory.h"

#include <QtCore/QDebug>
#include <QtCore/QMetaObject>
#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QSize>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <cstring>

namespace {

// A value counts as converted only when the conversion itself succeeds: the toolkit's
// canConvert answers from the types alone, so any text would "convert" to a number.
template <typename T>
bool kyClassFactoryArgTo(const QJSValue& arg, T& value, bool convert)
{
    // These kinds are refused before the variant step, so a script's null is no value here,
    // although argToObject accepts it.
    if (arg.isQObject() || arg.isNull() || arg.isUndefined() || arg.isError())
        return false;
    QVariant variant = arg.toVariant();
    const QMetaType wanted = QMetaType::fromType<T>();
    if (!variant.isValid())
        return false;
    if (variant.metaType() == wanted) {
        value = variant.value<T>();
        return true;
    }
    // The conversion works in place on the local variant, so a failure touches neither the
    // script's argument nor the output.
    if (!convert || !variant.convert(wanted))
        return false;
    value = variant.value<T>();
    return true;
}

} // namespace

// Keeps the meta-object pointer without owning it, so the meta-object must outlive the factory. A
// null one is tolerated: className then gives an empty text and inherits gives false.
KyClassFactory::KyClassFactory(const QMetaObject* metaObject, const KyGUID& classId)
    : m_metaObject(metaObject), m_classId(classId)
{
}

KyClassFactory::~KyClassFactory() = default;

const char* KyClassFactory::className() const
{
    return m_metaObject ? m_metaObject->className() : "";
}

bool KyClassFactory::inherits(const char* className) const
{
    if (!className) {
        qWarning("NULL pointer passed to KyClassFactory::inherits()");
        return false;
    }
    // Starts at the class itself, so a class inherits its own name.
    for (const QMetaObject* meta = m_metaObject; meta; meta = meta->superClass()) {
        if (std::strcmp(meta->className(), className) == 0)
            return true;
    }
    return false;
}

bool KyClassFactory::argToBool(const QJSValue& arg, bool& value, bool convert)
{
    return kyClassFactoryArgTo(arg, value, convert);
}

bool KyClassFactory::argToInt(const QJSValue& arg, int& value, bool convert)
{
    return kyClassFactoryArgTo(arg, value, convert);
}

bool KyClassFactory::argToDouble(const QJSValue& arg, double& value, bool convert)
{
    return kyClassFactoryArgTo(arg, value, convert);
}

bool KyClassFactory::argToString(const QJSValue& arg, QString& value, bool convert)
{
    return kyClassFactoryArgTo(arg, value, convert);
}

bool KyClassFactory::argToColor(const QJSValue& arg, QColor& value, bool convert)
{
    return kyClassFactoryArgTo(arg, value, convert);
}

bool KyClassFactory::argToSize(const QJSValue& arg, QSize& value, bool convert)
{
    return kyClassFactoryArgTo(arg, value, convert);
}

bool KyClassFactory::argToObject(const QJSValue& arg, QObject** object, const char* className)
{
    if (!object)
        return false;
    // A script's null stands for the null object.
    if (arg.isNull()) {
        *object = nullptr;
        return true;
    }
    if (!arg.isQObject())
        return false;
    // The toolkit gives null here when the wrapped object has been deleted. Such an argument skips
    // the class check and is taken as the null object.
    QObject* candidate = arg.toQObject();
    if (candidate && className && !candidate->inherits(className))
        return false;
    *object = candidate;
    return true;
}
