#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"

#include <QtCore/QString>

#include <memory>

class KyCamera;

// A GLSL program of a vertex and a fragment text, compiled and linked when first needed after its
// texts changed. Failures never throw: they are reported (the log, or the caller's text) and leave
// the program invalid, so that whoever draws with it draws without it.
class KYCORE_EXPORT KyOpenGLShader : public KyBase
{
    Q_OBJECT
public:
    KyOpenGLShader();
    ~KyOpenGLShader() override;

    // The text, or with fromFile the whole file named code (empty when it cannot be read). Either
    // drops the linked program.
    void setVertexShader(const QString& code, bool fromFile = false);
    void setFragmentShader(const QString& code, bool fromFile = false);
    // Compiles first when the texts changed since.
    bool isValid();
    // Puts the program to use for drawing through camera; an invalid program changes nothing.
    virtual void setGL(const KyCamera* camera);
    virtual void unsetGL() const;

    // -1 while the program is not valid or has no such name.
    int getUniformLocation(const char* name);
    int getAttributeLocation(const char* name);
    // The program must be in use; a name the program lacks is skipped.
    void setUniform1f(const char* name, float value);
    void setUniform1i(const char* name, int value);
    // Compiles at once, appending the report to *log (to the application's log without one).
    bool doTestCompile(QString* log);

protected:
    static void triggerRedraw();
    // The linked program's handle; 0 while there is none.
    unsigned int programHandle() const;
    // Compiles when due; whether the program is valid.
    bool ensureCompiled();

private:
    bool compile(QString* log);
    void flagRecompile();
    static QString readFromFile(const QString& path);

    struct Private;
    std::unique_ptr<Private> d;
};
