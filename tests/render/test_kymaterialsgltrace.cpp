// Textures and the default material on the X server's Mesa, where reading the state back is not
// enough: each case runs in a program of its own under apitrace, and the test reads the calls
// made between its marks: when a map is built, and which units and states the material touches.
#include "kyglcasetrace.h"

#include <gtest/gtest.h>

#include <map>
#include "kytreepaths.h"

namespace {

KyGLCaseTrace kyMaterialCase(const char* name)
{
    return kyTraceGLCase(QString::fromUtf8(KY_MATERIAL_GL_CASES), QLatin1String(name));
}

// The calls after each mark, by the mark's name, from the case's "mark" lines.
std::map<QString, QStringList> kyByMark(const KyGLCaseTrace& run)
{
    const QStringList names = run.marks();
    std::map<QString, QStringList> out;
    int marks = 0;
    for (const QString& call : run.calls) {
        if (call.startsWith(QLatin1String("glIsBuffer(buffer = 4242)"))) {
            ++marks;
            continue;
        }
        if (marks > 0 && marks <= names.size())
            out[names.at(marks - 1)] << call;
    }
    return out;
}

// The names of the functions called, in order.
QStringList kyFunctions(const QStringList& calls)
{
    QStringList out;
    for (const QString& call : calls)
        out << call.left(call.indexOf(QLatin1Char('(')));
    return out;
}

QString kyPrinted(const KyGLCaseTrace& run, const QString& key)
{
    for (const QString& line : run.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(key + QLatin1Char(' ')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// Uploads of pixels into a 2D texture; the proxy's size test is no upload.
QStringList kyUploads(const KyGLCaseTrace& run, const QStringList& calls)
{
    return run.callsOf(QStringLiteral("glTexImage2D"), calls).filter(QStringLiteral("target = GL_TEXTURE_2D,"));
}

} // namespace

TEST(KyMaterialsGL, AMapIsBuiltAtItsFirstBindAndAgainOnlyWhenBoundStale)
{
    const KyGLCaseTrace run = kyMaterialCase("texture");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    auto marks = kyByMark(run);
    ASSERT_EQ(marks.count(QStringLiteral("end")), 1u) << run.output.toStdString();
    EXPECT_TRUE(kyUploads(run, marks[QStringLiteral("make")]).isEmpty()) << "nothing before the first bind";
    EXPECT_TRUE(run.callsOf(QStringLiteral("glGenTextures"), marks[QStringLiteral("make")]).isEmpty());

    const QStringList bind = marks[QStringLiteral("bind")];
    EXPECT_EQ(run.callsOf(QStringLiteral("glGenTextures"), bind).size(), 1);
    EXPECT_EQ(kyUploads(run, bind).size(), 1) << bind.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(kyUploads(run, bind).value(0).contains(QStringLiteral("format = GL_RGBA")), true);

    // Bound again while fresh: the name alone.
    EXPECT_TRUE(kyUploads(run, marks[QStringLiteral("again")]).isEmpty());
    EXPECT_EQ(run.callsOf(QStringLiteral("glBindTexture"), marks[QStringLiteral("again")]).size(), 1);
    // A change of quality marks the map stale and builds nothing.
    EXPECT_TRUE(kyUploads(run, marks[QStringLiteral("quality")]).isEmpty());
    EXPECT_TRUE(run.callsOf(QStringLiteral("glBindTexture"), marks[QStringLiteral("quality")]).isEmpty());

    const QStringList rebind = marks[QStringLiteral("rebind")];
    EXPECT_EQ(kyUploads(run, rebind).size(), 1);
    EXPECT_TRUE(run.callsOf(QStringLiteral("glGenTextures"), rebind).isEmpty()) << "the rebuild keeps its name";
    EXPECT_TRUE(run.callsOf(QStringLiteral("glDeleteTextures"), rebind).isEmpty());
    EXPECT_EQ(kyPrinted(run, QStringLiteral("rebuilt")), kyPrinted(run, QStringLiteral("name")));
    EXPECT_NE(kyPrinted(run, QStringLiteral("name")), QStringLiteral("0"));
}

TEST(KyMaterialsGL, TheMaterialTouchesTheUnitsAndStatesItsMapsNeed)
{
    const KyGLCaseTrace run = kyMaterialCase("material");
    ASSERT_TRUE(run.failure.isEmpty()) << run.failure.toStdString();
    auto marks = kyByMark(run);
    ASSERT_EQ(marks.count(QStringLiteral("end")), 1u) << run.output.toStdString();
    const QString color = kyPrinted(run, QStringLiteral("color"));
    const QString alpha = kyPrinted(run, QStringLiteral("alpha"));
    ASSERT_FALSE(color.isEmpty());
    ASSERT_NE(color, alpha);

    struct Case
    {
        const char* mark;
        QStringList functions;
        QStringList arguments; // what the calls carry, in order
    };
    const QString material[] = {QStringLiteral("glDepthMask"), QStringLiteral("glColor4fv"), QStringLiteral("glMaterialfv"),
                                QStringLiteral("glMaterialfv"), QStringLiteral("glMaterialf")};
    const QStringList lit(std::begin(material), std::end(material));
    const Case cases[] = {
        {"multi set",
         lit + QStringList{"glActiveTexture", "glEnable", "glTexEnvi", "glBindTexture", "glActiveTexture", "glEnable",
                           "glTexEnvi", "glBindTexture"},
         {"GL_FALSE", "GL_AMBIENT", "GL_SPECULAR", "GL_SHININESS", "GL_TEXTURE0", "GL_MODULATE",
          "texture = " + color + ")", "GL_TEXTURE1", "GL_MODULATE", "texture = " + alpha + ")"}},
        {"multi unset",
         {"glDepthMask", "glActiveTexture", "glDisable", "glActiveTexture", "glBindTexture", "glDisable"},
         {"GL_TRUE", "GL_TEXTURE1", "GL_TEXTURE0", "texture = 0)"}},
        {"single set", lit + QStringList{"glEnable", "glBindTexture"}, {"GL_FALSE", "texture = " + alpha + ")"}},
        {"single unset",
         {"glDepthMask", "glMatrixMode", "glLoadIdentity", "glScalef", "glMatrixMode", "glDisable"},
         {"GL_TRUE", "GL_TEXTURE", "GL_MODELVIEW", "GL_TEXTURE_2D"}},
        // A colour map in a shaded style: the colours only, depth writes left on.
        {"shaded set", QStringList(lit.mid(1)), {"GL_AMBIENT", "GL_SPECULAR", "GL_SHININESS"}},
        {"shaded unset", {"glDepthMask"}, {"GL_TRUE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        const QStringList calls = marks[QLatin1String(c.mark)];
        EXPECT_EQ(kyFunctions(calls), c.functions) << calls.join(QLatin1Char('\n')).toStdString();
        qsizetype at = 0;
        const QString joined = calls.join(QLatin1Char('\n'));
        for (const QString& argument : c.arguments) {
            const qsizetype found = joined.indexOf(argument, at);
            EXPECT_GE(found, 0) << argument.toStdString() << " in order in\n" << joined.toStdString();
            if (found >= 0)
                at = found + argument.size();
        }
    }
}
