#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

// What a shader's render-time script sees besides the language's own objects: the shader, as
// "Shader", and the scene time in seconds, as "time".
class KyRSLShaderScriptContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* Shader READ shader CONSTANT)
    Q_PROPERTY(double time READ time CONSTANT)
public:
    KyRSLShaderScriptContext(QObject* shader, double time) : m_shader(shader), m_time(time) {}
    QObject* shader() const { return m_shader; }
    double time() const { return m_time; }

private:
    QPointer<QObject> m_shader;
    double m_time = 0.0;
};
