#pragma once

#include "general/kyscript.h"

#include <QtCore/QPointer>

// The script through which a shader, a shader material or a shader light runs one of its scripts
// with itself visible to the code under a fixed global name. It lives for one run.
class KyShaderSupportScript : public KyScript
{
    Q_OBJECT
public:
    KyShaderSupportScript(QObject* target, const QString& variableName);
    ~KyShaderSupportScript() override;

    QObject* getTarget() const { return m_target; }
    QString getVariableName() const { return m_variableName; }

protected:
    // Sets the global for this run; the engine drops the globals a run added once it ends, so the
    // name does not leak into other scripts.
    void prepareInterpreter(QJSEngine* interpreter) override;

private:
    QPointer<QObject> m_target;
    QString m_variableName;
};
