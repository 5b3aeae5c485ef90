#pragma once

// Makes the current context's entry points answer one OpenGL error right after one call, for the
// errors that Mesa raises on no valid arguments (a texture parameter that cannot be set, a proxy
// size that cannot be read back). The driver still does all the work: the entry point wanted is
// called as usual, and only the next glGetError answers the error given, once. The entry points
// are those of the context's shared function table, so the code under test sees the error through
// its own function objects; the destructor puts the driver's entry points back.
#include <QtOpenGL/QOpenGLFunctions_2_1>

namespace KyGLErrorInjectionDetail {

// The function table of a function object is private; an explicit instantiation may name it.
template <typename Tag, typename Tag::type Member>
struct Reach
{
    friend typename Tag::type reach(Tag) { return Member; }
};
struct CoreTable
{
    using type = QOpenGLFunctions_1_0_CoreBackend* QOpenGLFunctions_2_1::*;
    friend type reach(CoreTable);
};
template struct Reach<CoreTable, &QOpenGLFunctions_2_1::d_1_0_Core>;

struct State
{
    QOpenGLFunctions_1_0_CoreBackend* table = nullptr;
    QOpenGLFunctions_1_0_CoreBackend::Functions driver{};
    GLenum error = GL_NO_ERROR;
    GLenum pending = GL_NO_ERROR;
    int calls = 0;
    int injected = 0;
};

inline State& state()
{
    static State s;
    return s;
}

inline void afterCall()
{
    State& s = state();
    if (s.calls++ == 0) {
        s.pending = s.error;
        ++s.injected;
    }
}

inline void QOPENGLF_APIENTRY texParameteri(GLenum target, GLenum name, GLint value)
{
    state().driver.TexParameteri(target, name, value);
    afterCall();
}

inline void QOPENGLF_APIENTRY getTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* value)
{
    state().driver.GetTexLevelParameteriv(target, level, name, value);
    afterCall();
}

inline GLenum QOPENGLF_APIENTRY getError()
{
    State& s = state();
    // The driver's own error first: it came before the one answered here.
    const GLenum own = s.driver.GetError();
    if (own != GL_NO_ERROR)
        return own;
    const GLenum error = s.pending;
    s.pending = GL_NO_ERROR;
    return error;
}

} // namespace KyGLErrorInjectionDetail

class KyGLErrorInjection
{
public:
    enum Call { TexParameteri, GetTexLevelParameteriv };

    // From now on, the first call of that entry point in gl's context is followed by error.
    KyGLErrorInjection(QOpenGLFunctions_2_1* gl, Call call, GLenum error)
    {
        using namespace KyGLErrorInjectionDetail;
        State& s = state();
        s = State();
        s.table = gl->*reach(CoreTable());
        s.driver = s.table->f;
        s.error = error;
        s.table->f.GetError = &getError;
        if (call == TexParameteri)
            s.table->f.TexParameteri = &texParameteri;
        else
            s.table->f.GetTexLevelParameteriv = &getTexLevelParameteriv;
    }
    ~KyGLErrorInjection()
    {
        using namespace KyGLErrorInjectionDetail;
        State& s = state();
        s.table->f = s.driver;
        s = State();
    }
    KyGLErrorInjection(const KyGLErrorInjection&) = delete;
    KyGLErrorInjection& operator=(const KyGLErrorInjection&) = delete;

    // How many errors were answered: 1 once the call came.
    int injected() const { return KyGLErrorInjectionDetail::state().injected; }
};
