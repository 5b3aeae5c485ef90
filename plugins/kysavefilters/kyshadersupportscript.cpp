#include "kyshadersupportscript.h"

#include "base/kyscriptownership.h"

#include <QtQml/QJSEngine>

KyShaderSupportScript::KyShaderSupportScript(QObject* target, const QString& variableName)
    : KyScript(nullptr), m_target(target), m_variableName(variableName)
{
}

KyShaderSupportScript::~KyShaderSupportScript() = default;

void KyShaderSupportScript::prepareInterpreter(QJSEngine* interpreter)
{
    if (!interpreter || m_variableName.isEmpty())
        return;
    // The target belongs to its owner in C++; the engine must never collect it.
    if (m_target)
        KyScriptOwnership::keep(m_target);
    interpreter->globalObject().setProperty(m_variableName,
                                            m_target ? interpreter->newQObject(m_target) : QJSValue(QJSValue::NullValue));
}
