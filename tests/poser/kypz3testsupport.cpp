/*
 * Supplies the Poser tests with input files, a content folder, scene nodes, and views of the log
 * and of the message requests. Files go below the test's home through write(); writeContent() aims
 * it at the same "poser" folder that usePoserFolder() registers with the content manager. The
 * figure text from manFigure() refers to the geometry that writeMan() creates, and its bones use
 * that file's group names.
 */
#include "kypz3testsupport.h"

#include "base/kyapp.h"
#include "content/kycontentmgr.h"
#include "base/kymessageservice.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "base/kyfileiosettings.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

// Reads with an empty options record, so no option is set by the caller.
unsigned int KyPz3Probe::import(const QString& path)
{
    return readFile(path, KyFileIOSettings());
}

QString KyPz3Test::write(const QString& relativePath, const QByteArray& contents)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    KyTestHome::writeFile(path, contents);
    return path;
}

// With -c the tool writes to standard output, which is redirected into the target, so the source
// file stays in place. Needs gzip on the search path and waits up to 30 seconds for it.
QString KyPz3Test::gzip(const QString& path, const QString& compressedName)
{
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + compressedName;
    QProcess process;
    process.setStandardOutputFile(target);
    process.start(QStringLiteral("gzip"), {QStringLiteral("-c"), path});
    process.waitForFinished(30000);
    return target;
}

QStringList KyPz3Test::logLines()
{
    // Lines still in the application's buffer would otherwise be missing from the result.
    if (kyApp)
        kyApp->flushLogBuffer();
    return KyAppTest::logLines();
}

QStringList KyPz3Test::logLinesContaining(const QString& text)
{
    QStringList found;
    for (const QString& line : logLines()) {
        // What a box showed is read from the message service's requests.
        if (line.contains(text) && !line.startsWith(QLatin1String("Message box ")))
            found.append(line);
    }
    return found;
}

int KyPz3Test::countRequests(int kind, const QString& caption)
{
    int count = 0;
    for (const KyMessageService::Request& request : KyMessageService::requests()) {
        if (int(request.kind) == kind && request.caption == caption)
            ++count;
    }
    return count;
}

KyNode* KyPz3Test::addNode(KyNode* node, const QString& name)
{
    // Named before it is added, so the scene receives the node with its final name and label.
    node->setObjectName(name);
    node->setLabel(name);
    kyScene->addNode(node);
    return node;
}

QString KyPz3Test::usePoserFolder()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/poser");
    QDir().mkpath(folder);
    KyContentMgr* content = kyApp->getContentMgr();
    // Directories left from earlier use are dropped first, so lookups can only go to this folder.
    content->removeAllPoserDirectories();
    content->addPoserDirectory(folder);
    return folder;
}

QString KyPz3Test::writeContent(const QString& runtimePath, const QByteArray& contents)
{
    return write(QStringLiteral("poser/") + runtimePath, contents);
}

QString KyPz3Test::writeMan()
{
    QByteArray text;
    // A flat grid of 10 columns and 30 rows. OBJ indices start at 1, so vertex 101 is i = 100, at
    // (0, 10, 0).
    for (int i = 0; i < 300; ++i)
        text += "v " + QByteArray::number(i % 10) + " " + QByteArray::number(i / 10) + " 0\n";
    // A usemtl line stays in force across a new group: chest's quad is still "skin" because only
    // the triangle after it follows "usemtl shirt".
    text += "g hip\nusemtl skin\nf 1 2 3\nf 4 5 6\n"
            "g chest\nf 101 102 103 104\nusemtl shirt\nf 105 106 107\n"
            "g head\nusemtl skin\nf 201 202 203\nf 204 205 206\nf 207 208 209\n";
    return writeContent(QStringLiteral("Runtime/Geometries/man/man.obj"), text);
}

// Vertices 1 to 4 lie at z = -1 and form the red quad, 5 to 8 at z = 1 the blue one. There is no
// group line in the file.
QString KyPz3Test::writeBall()
{
    return writeContent(QStringLiteral("Runtime/Geometries/props/ball.obj"),
                        "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
                        "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                        "usemtl red\nf 1 2 3 4\nusemtl blue\nf 5 6 7 8\n");
}

QByteArray KyPz3Test::manFigure(int index, const QByteArray& bodyExtra, const QByteArray& figureExtra)
{
    const QByteArray n = QByteArray::number(index);
    QByteArray text = "figureResFile :Runtime:Geometries:man:man.obj\n";
    // First pass: every actor is declared with its name only, before any block refers to it as a
    // parent.
    for (const char* actor : {"BODY", "hip", "chest", "head"})
        text += QByteArray("actor ") + actor + ":" + n + "\n\t{\n\tname " + actor + "\n\t}\n";
    text += "actor BODY:" + n + "\n\t{\n\tname BODY\n\tparent UNIVERSE\n\t}\n";
    struct Bone
    {
        const char* name;
        const char* parent;
        const char* origin;
        const char* end;
        const char* orientation;
    };
    // Each bone starts where its parent ends: hip ends at 0 0.5 0, which is chest's origin.
    const Bone bones[] = {{"hip", "BODY", "0 0.4 0", "0 0.5 0", "10 20 30"},
                          {"chest", "hip", "0 0.5 0", "0 0.6 0", "0 0 0"},
                          {"head", "chest", "0 0.6 0", "0 0.7 0.1", "0 5 0"}};
    for (const Bone& bone : bones) {
        // The index goes on actors and parents but not on the geometry group, which must match the
        // plain name in man.obj. With index 2, chest becomes "chest:2" with parent "hip:2" and
        // group "chest". The closing brace follows bodyExtra directly, so that text has to end
        // with its own line break.
        text += QByteArray("actor ") + bone.name + ":" + n + "\n\t{\n\tname " + bone.name + "\n\tparent " +
                bone.parent + ":" + n + "\n\torigin " + bone.origin + "\n\tendPoint " + bone.end +
                "\n\torientation " + bone.orientation + "\n\tgeomHandlerGeom 13 " + bone.name + "\n" + bodyExtra +
                "\t}\n";
    }
    text += "figure\n\t{\n\tname man\n\troot BODY:" + n + "\n\tmaterial skin\n\t\t{\n\t\tKdColor 1 0.5 0 1\n\t\t}\n" +
            figureExtra + "\t}\n";
    return text;
}
