// The built-in shader texts on Mesa: the default-material programs of the three lights and the
// cartoon program compile and link; the declarations alone do not.
#include "kyglfixture.h"

#include "opengl/kyembeddedshadersource.h"

#include <QtOpenGL/QOpenGLShaderProgram>

#include <vector>

namespace {

class KyEmbeddedShaderGL : public KyGLFixture
{
protected:
    // The program's link result and log, made of the built-in texts named.
    static bool link(const char* vertex, const std::vector<const char*>& fragmentParts, QString* log)
    {
        QByteArray fragment;
        for (const char* part : fragmentParts)
            fragment += kyFindEmbeddedShaderSource(part);
        QOpenGLShaderProgram program;
        const bool compiled = program.addShaderFromSourceCode(QOpenGLShader::Vertex, kyFindEmbeddedShaderSource(vertex))
            && program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment);
        const bool linked = compiled && program.link();
        *log = program.log();
        return linked;
    }
};

} // namespace

TEST_F(KyEmbeddedShaderGL, TheLightProgramsAndTheCartoonProgramLink)
{
    const std::vector<std::vector<const char*>> programs = {
        {"defaultvars_frag", "distantlight_frag", "defaultmain_frag"},
        {"defaultvars_frag", "pointlight_frag", "defaultmain_frag"},
        {"defaultvars_frag", "spotlight_frag", "defaultmain_frag"},
        {"cartoon_frag"},
    };
    for (const auto& parts : programs) {
        SCOPED_TRACE(parts[parts.size() > 1 ? 1 : 0]);
        QString log;
        EXPECT_TRUE(link("default_vert", parts, &log)) << log.toStdString();
    }
}

TEST_F(KyEmbeddedShaderGL, TheDeclarationsAloneDoNotLink)
{
    QString log;
    EXPECT_FALSE(link("default_vert", {"defaultvars_frag"}, &log));
}
