/*
 * Turns a vertex and a fragment text into one linked GLSL program through the ARB entry points.
 * Setting a text drops the old program and makes a compile due; the next isValid, setGL or
 * location query goes through ensureCompiled, which compiles when due and remembers the outcome.
 * Drawing goes between setGL and unsetGL, and uniforms are set there too. Compiling and use need
 * the OpenGL context that holds the program to be current. Reports go to the caller's text when
 * there is one, else to the application's log and status line.
 */
#include "opengl/kyopenglshader.h"

#include "base/kygldiagnostics.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyglextensions.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

#include <QtCore/QFile>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <GL/glu.h>

#include <new>
#include <vector>

#ifndef GL_VERTEX_SHADER_ARB
#define GL_VERTEX_SHADER_ARB 0x8B31
#endif
#ifndef GL_FRAGMENT_SHADER_ARB
#define GL_FRAGMENT_SHADER_ARB 0x8B30
#endif
#ifndef GL_OBJECT_COMPILE_STATUS_ARB
#define GL_OBJECT_COMPILE_STATUS_ARB 0x8B81
#endif
#ifndef GL_OBJECT_LINK_STATUS_ARB
#define GL_OBJECT_LINK_STATUS_ARB 0x8B82
#endif
#ifndef GL_OBJECT_INFO_LOG_LENGTH_ARB
#define GL_OBJECT_INFO_LOG_LENGTH_ARB 0x8B84
#endif

namespace {

// This text also serves a failed link; the next one covers shader objects that could not be
// created and a program with no code at all.
const QString kyShaderStatusCompile = QStringLiteral("Errors compiling OpenGL shader - check log for details.");
const QString kyShaderStatusCreate = QStringLiteral("Error compiling OpenGL shaders - check log for details.");

// The driver's text of the pending error, or an empty text when there is none (the error is taken).
QString kyShaderPendingError()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return QString();
    // One call takes one error flag, so compile clears the old ones first and asks after each step
    // of its own.
    const GLenum error = context->functions()->glGetError();
    if (error == GL_NO_ERROR)
        return QString();
    const char* text = reinterpret_cast<const char*>(gluErrorString(error));
    return QString::fromLatin1(text ? text : "");
}

bool kyShaderLanguage()
{
    // The order matters: entry points are resolved only once the OpenGL object exists and reports
    // support. compile calls through kyGLEntryPoints only after this returned true.
    return kyOGL && kyOGL->isOGLShaderLanguageSupported() && KyGLExtensions::ensureShaderEntryPoints();
}

// The object's info log: into the report when there is one, else into the status line.
void kyShaderInfoLog(GLhandleARB object, QString* report, bool toReport)
{
    GLint length = 0;
    kyGLEntryPoints.glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0)
        return;
    // One character more than the driver's length, all zero, so the text is terminated whatever
    // the driver writes.
    std::vector<GLcharARB> text(size_t(length) + 1, 0);
    GLsizei written = 0;
    kyGLEntryPoints.glGetInfoLogARB(object, length, &written, text.data());
    // The count is clamped at 0 because fromLocal8Bit takes a negative size to mean a terminated
    // string.
    const QString info = QString::fromLocal8Bit(text.data(), qMax(0, int(written)));
    if (toReport)
        *report += info;
    else if (kyApp)
        kyApp->statusLine(QStringLiteral("InfoLog: %1").arg(info));
}

} // namespace

struct KyOpenGLShader::Private
{
    QString vertexSource;
    QString fragmentSource;
    // Meaningful only while needsCompile is false; flagRecompile resets both together.
    bool valid = false;
    bool needsCompile = true;
    // Set by setGL and cleared by unsetGL, which is const, hence mutable.
    mutable bool active = false;
    GLhandleARB program = 0;
};

KyOpenGLShader::KyOpenGLShader()
{
    try {
        d = std::make_unique<Private>();
    } catch (const std::bad_alloc&) {
        // Allocation failure is thrown as a QString, so callers have to catch that type and not
        // std::bad_alloc.
        throw QStringLiteral("Out of Memory");
    }
}

KyOpenGLShader::~KyOpenGLShader()
{
    // Deleting needs a current context; without one the call is skipped and the program goes when
    // its context does.
    if (d->program && kyGLEntryPoints.glDeleteObjectARB && QOpenGLContext::currentContext())
        kyGLEntryPoints.glDeleteObjectARB(d->program);
}

void KyOpenGLShader::setVertexShader(const QString& code, bool fromFile)
{
    // A file that cannot be read gives an empty text, which compile takes as a stage that is not
    // there and not as an error.
    d->vertexSource = fromFile ? readFromFile(code) : code;
    flagRecompile();
}

void KyOpenGLShader::setFragmentShader(const QString& code, bool fromFile)
{
    d->fragmentSource = fromFile ? readFromFile(code) : code;
    flagRecompile();
}

QString KyOpenGLShader::readFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void KyOpenGLShader::flagRecompile()
{
    if (d->program && kyGLEntryPoints.glDeleteObjectARB && QOpenGLContext::currentContext())
        kyGLEntryPoints.glDeleteObjectARB(d->program);
    // Reset even when no context was current for the delete, so that the old handle is not used
    // again.
    d->program = 0;
    d->valid = false;
    d->needsCompile = true;
}

bool KyOpenGLShader::ensureCompiled()
{
    if (d->needsCompile)
        d->valid = compile(nullptr);
    return d->valid;
}

bool KyOpenGLShader::isValid()
{
    return ensureCompiled();
}

unsigned int KyOpenGLShader::programHandle() const
{
    return d->program;
}

bool KyOpenGLShader::compile(QString* log)
{
    if (!d->needsCompile)
        return true;
    // needsCompile stays set on this path, so a later call tries again should the shader language
    // become available.
    if (!kyShaderLanguage())
        return false;
    if (!log && kyApp)
        kyApp->log(QStringLiteral("Compiling OpenGL Shader..."));
    // Cleared before the outcome is known: a program that fails is not compiled again at each
    // draw, only after a text changes or doTestCompile asks.
    d->needsCompile = false;
    const KyGLEntryPoints& e = kyGLEntryPoints;
    QString report;
    // Each way out below reports through this once. With a caller's log the application sees
    // nothing; without one the whole report is logged, and a failure also sets the status line.
    const auto finish = [&](const QString& status) {
        if (log) {
            *log += report;
            return;
        }
        if (!kyApp)
            return;
        kyApp->log(report);
        if (!status.isEmpty())
            kyApp->statusLine(status);
    };

    // Errors left by earlier drawing would otherwise be reported as this shader's.
    clearGLErrors();
    const bool hasVertex = !d->vertexSource.isEmpty();
    const bool hasFragment = !d->fragmentSource.isEmpty();
    GLhandleARB vertex = 0;
    GLhandleARB fragment = 0;
    // Handles start at 0 and stay so for a stage without code, so this can run at any point after
    // their declaration.
    const auto dropShaders = [&]() {
        if (vertex)
            e.glDeleteObjectARB(vertex);
        if (fragment)
            e.glDeleteObjectARB(fragment);
    };
    // On failure it also frees what was made before: when the fragment object cannot be made, the
    // vertex object goes too.
    const auto create = [&](GLenum type, GLhandleARB& object, const char* failure) {
        object = e.glCreateShaderObjectARB(type);
        if (object)
            return true;
        report += QString::fromLatin1(failure);
        const QString error = kyShaderPendingError();
        if (!error.isEmpty())
            report += QStringLiteral("OpenGL Error: %1\n").arg(error);
        dropShaders();
        finish(kyShaderStatusCreate);
        return false;
    };
    if (hasVertex && !create(GL_VERTEX_SHADER_ARB, vertex, "Failed to create Vertex Shader Object.\n"))
        return false;
    if (hasFragment && !create(GL_FRAGMENT_SHADER_ARB, fragment, "Failed to create Fragment Shader Object.\n"))
        return false;
    // One stage alone is enough; the fixed pipeline does the work of the other.
    if (!hasVertex && !hasFragment) {
        report = QStringLiteral("No code to compile.");
        finish(kyShaderStatusCreate);
        return false;
    }

    const auto compileStage = [&](GLhandleARB object, const QString& source, const char* title, const char* glError,
                                  const char* success, const char* failure) {
        // Kept in a variable because the pointer below has to live until glShaderSourceARB has
        // copied the text. The null lengths make the driver read up to the terminating zero.
        const QByteArray text = source.toUtf8();
        const GLcharARB* strings[1] = {text.constData()};
        e.glShaderSourceARB(object, 1, strings, nullptr);
        report += QString::fromLatin1(title);
        e.glCompileShaderARB(object);
        const QString error = kyShaderPendingError();
        if (!error.isEmpty())
            report += QString::fromLatin1(glError).arg(error) + QLatin1Char('\n');
        // The status alone decides the result; a pending OpenGL error is only added to the report.
        // Starting at 0, a query that writes nothing counts as a failure.
        GLint status = 0;
        e.glGetObjectParameterivARB(object, GL_OBJECT_COMPILE_STATUS_ARB, &status);
        kyShaderInfoLog(object, &report, log != nullptr);
        report += QString::fromLatin1(status ? success : failure);
        return status != 0;
    };
    bool compiled = true;
    if (hasVertex)
        compiled = compileStage(vertex, d->vertexSource, "Vertex Shader:\n", "OpenGL Error compiling vertex shader: %1",
                                "Vertex Shader compiled successfully.\n", "Vertex Shader failed to compile.\n");
    // A failed vertex stage skips the fragment stage, so the report then ends with the vertex
    // errors.
    if (compiled && hasFragment)
        compiled = compileStage(fragment, d->fragmentSource, "Fragment Shader:\n",
                                "OpenGL Error compiling fragment shader: %1", "Fragment Shader compiled successfully.\n",
                                "Fragment Shader failed to compile.\n");
    if (!compiled) {
        dropShaders();
        finish(kyShaderStatusCompile);
        return false;
    }

    d->program = e.glCreateProgramObjectARB();
    if (vertex)
        e.glAttachObjectARB(d->program, vertex);
    if (fragment)
        e.glAttachObjectARB(d->program, fragment);
    report += QStringLiteral("Linking Shader:\n");
    e.glLinkProgramARB(d->program);
    const QString error = kyShaderPendingError();
    if (!error.isEmpty())
        report += QStringLiteral("Error linking shader program: %1\n").arg(error);
    GLint linked = 0;
    e.glGetObjectParameterivARB(d->program, GL_OBJECT_LINK_STATUS_ARB, &linked);
    kyShaderInfoLog(d->program, &report, log != nullptr);
    report += linked ? QStringLiteral("Shader Program successfully linked.\n") : QStringLiteral("Shader Program failed to link.\n");
    // The program keeps what it linked; unlinked, it goes with them.
    dropShaders();
    if (linked) {
        finish(QString());
        return true;
    }
    e.glDeleteObjectARB(d->program);
    // Back to 0, so programHandle does not hand out the deleted program.
    d->program = 0;
    finish(kyShaderStatusCompile);
    return false;
}

void KyOpenGLShader::setGL(const KyCamera*)
{
    if (!ensureCompiled())
        return;
    clearGLErrors();
    kyGLEntryPoints.glUseProgramObjectARB(d->program);
    const QString error = kyShaderPendingError();
    if (!error.isEmpty() && kyApp)
        kyApp->log(QStringLiteral("OpenGL Error activating shader program: %1").arg(error));
    // Set even when activation reported an error, so that unsetGL still returns to the fixed
    // pipeline.
    d->active = true;
}

void KyOpenGLShader::unsetGL() const
{
    // When setGL did nothing for an invalid program, a program somebody else put to use stays in
    // use.
    if (!d->active)
        return;
    kyGLEntryPoints.glUseProgramObjectARB(0);
    d->active = false;
}

int KyOpenGLShader::getUniformLocation(const char* name)
{
    if (!ensureCompiled())
        return -1;
    return kyGLEntryPoints.glGetUniformLocationARB(d->program, name);
}

int KyOpenGLShader::getAttributeLocation(const char* name)
{
    if (!ensureCompiled())
        return -1;
    return kyGLEntryPoints.glGetAttribLocationARB(d->program, name);
}

void KyOpenGLShader::setUniform1f(const char* name, float value)
{
    const int location = getUniformLocation(name);
    // The location is looked up by name on each call, and -1 stands for no valid program or no
    // such name. Location 0 is a real one.
    if (location >= 0)
        kyGLEntryPoints.glUniform1fARB(location, value);
}

void KyOpenGLShader::setUniform1i(const char* name, int value)
{
    const int location = getUniformLocation(name);
    if (location >= 0)
        kyGLEntryPoints.glUniform1iARB(location, value);
}

bool KyOpenGLShader::doTestCompile(QString* log)
{
    // Leaves before flagRecompile, so an existing program and its state stay as they were.
    if (!kyShaderLanguage()) {
        if (log)
            *log = QStringLiteral("OpenGL Shader Language is not supported on this machine.");
        return false;
    }
    flagRecompile();
    // Storing the outcome spares the next isValid a second compile.
    d->valid = compile(log);
    return d->valid;
}

void KyOpenGLShader::triggerRedraw()
{
    // Without an application, a main window or a viewport manager there is nothing to redraw.
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    KyViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    if (!mgr)
        return;
    for (int i = 0; i < mgr->getNumViewports(); ++i) {
        KyViewport* viewport = mgr->getViewport(i);
        if (Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr)
            view->update();
    }
}
