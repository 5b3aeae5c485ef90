/*
 * Checks the values handed to a slot: image() and text() either fill their output and return true,
 * or raise an error through fail() and return false with the output untouched.
 */
#include "general/kyscriptargument.h"

#include "general/kyscriptengine.h"

#include <QtGui/QImage>
#include <QtQml/QJSEngine>

bool KyScriptArgument::image(const QVariant& value, const QObject* receiver, const char* slot, QImage& image)
{
    // The exact type is compared because value() would turn an unrelated type into an empty image
    // without any error.
    if (value.metaType() != QMetaType::fromType<QImage>()) {
        fail(receiver, slot, !isNull(value));
        return false;
    }
    image = value.value<QImage>();
    return true;
}

bool KyScriptArgument::text(const QVariant& value, const QObject* receiver, const char* slot, QString& text)
{
    // Numbers pass as text, so 1.5 becomes "1.5"; a bool is refused although toString() could
    // convert it.
    const int type = value.metaType().id();
    if (type != QMetaType::QString && type != QMetaType::Double && type != QMetaType::Int) {
        fail(receiver, slot, !isNull(value));
        return false;
    }
    text = value.toString();
    return true;
}

void KyScriptArgument::fail(const QObject* receiver, const char* slot, bool wrongType)
{
    const QString message = wrongType ? QStringLiteral("Wrong type of item in call to %1()").arg(QLatin1String(slot))
                                      : QStringLiteral("NULL pointer passed to %1()").arg(QLatin1String(slot));
    // The run under way is the caller; without one, the interpreter that knows the receiver.
    QJSEngine* engine = kyScriptEngine ? kyScriptEngine->getRunningInterpreter() : nullptr;
    if (!engine)
        engine = qjsEngine(receiver);
    // throwError() only leaves the exception pending and C++ carries on, hence the false returned
    // after each fail().
    if (engine)
        engine->throwError(QJSValue::TypeError, message);
    else
        qWarning("%s", message.toLocal8Bit().constData());
}

bool KyScriptArgument::isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}
