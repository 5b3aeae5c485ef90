// Fuzz target of two kinds of text file the installation ships: the help files, and the source
// files of OpenGL shaders. Each input is read as a help file into empty tables, and as the vertex
// and the fragment source of a shader, which is then compiled as far as the machine lets it.
// Besides the sanitizers' findings, an input fails when a record is kept under an empty name, or
// when reading the same bytes again, or after themselves, gives other tables: the reader keeps no
// state between files and a later record of a name replaces the earlier one whole; or when a
// shader made from the file compiles otherwise than one given its text.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: every element and
// attribute of the format, several top-level blocks, a file broken half way, and shader sources.
#include "interface/kyhelpfilereader.h"
#include "opengl/kyopenglshader.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <cstdlib>

namespace {

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KavStudioHelpMgr>\n"
        " <HelpText Name=\"Move\" Description=\"Title\"><ToolTip>tip</ToolTip><StatusTip>status</StatusTip>"
        "<WhatsThis>See &lt;a href=\"page.htm\"&gt;the page&lt;/a&gt; <b>now</b></WhatsThis></HelpText>\n"
        " <HelpCollection Name=\"Guide\"><NavigationPage Page=\"nav.htm\"/><HomePage Page=\"home.htm\"/>"
        "</HelpCollection>\n</KavStudioHelpMgr>\n",
        "<KavStudioHelpMgr><HelpText Name=\"A\"><ToolTip>one</ToolTip><ToolTip>two</ToolTip></HelpText>"
        "</KavStudioHelpMgr>\n<Other><HelpText Name=\"B\"/></Other>\n"
        "<KavStudioHelpMgr><HelpText Name=\"\"/><HelpCollection/><Unknown/></KavStudioHelpMgr>\n",
        "<KavStudioHelpMgr><HelpText Name=\"Kept\"><ToolTip>x</ToolTip></HelpText>"
        "<HelpText Name=\"Lost\"><ToolTip>y</Tool",
        "uniform sampler2D tex;\nvarying vec2 uv;\nvoid main()\n{\n    gl_FragColor = texture2D(tex, uv) * 0.5;\n}\n",
        "#version 110\nattribute vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n\xef\xbb\xbf\xff\0 trailing",
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.ksh").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
}

bool kyFuzzSame(const KyHelpFileReader::TextTable& a, const KyHelpFileReader::TextTable& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const KyHelpFileReader::Text& other = b.value(it.key());
        if (it->toolTip != other.toolTip || it->statusTip != other.statusTip || it->whatsThis != other.whatsThis
            || it->description != other.description)
            return false;
    }
    return true;
}

bool kyFuzzSame(const KyHelpFileReader::CollectionTable& a, const KyHelpFileReader::CollectionTable& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (it->navigationPage != b.value(it.key()).navigationPage || it->homePage != b.value(it.key()).homePage)
            return false;
    return true;
}

QString& kyFuzzShaderPath()
{
    static QString path;
    return path;
}

// What compiling a shader of those sources reports.
QString kyFuzzCompile(const QString& vertex, const QString& fragment, bool fromFile)
{
    KyOpenGLShader shader;
    shader.setVertexShader(vertex, fromFile);
    shader.setFragmentShader(fragment, fromFile);
    QString log;
    const bool valid = shader.doTestCompile(&log);
    return (valid ? QStringLiteral("valid ") : QStringLiteral("invalid ")) + log;
}

void kyFuzzShader(const QByteArrayView bytes)
{
    QFile file(kyFuzzShaderPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    file.close();
    const QString text = QString::fromUtf8(bytes);
    if (kyFuzzCompile(kyFuzzShaderPath(), kyFuzzShaderPath(), true) != kyFuzzCompile(text, text, false))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzShaderPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("glsl"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    KyHelpFileReader::TextTable texts;
    KyHelpFileReader::CollectionTable collections;
    const bool wellFormed = KyHelpFileReader(texts, collections).read(bytes);
    if (texts.contains(QString()) || collections.contains(QString()))
        std::abort();
    KyHelpFileReader::TextTable againTexts;
    KyHelpFileReader::CollectionTable againCollections;
    if (KyHelpFileReader(againTexts, againCollections).read(bytes) != wellFormed)
        std::abort();
    if (!kyFuzzSame(texts, againTexts) || !kyFuzzSame(collections, againCollections))
        std::abort();
    // The same file read over its own records changes nothing.
    KyHelpFileReader(againTexts, againCollections).read(bytes);
    if (!kyFuzzSame(texts, againTexts) || !kyFuzzSame(collections, againCollections))
        std::abort();
    kyFuzzShader(bytes);
    return 0;
}
