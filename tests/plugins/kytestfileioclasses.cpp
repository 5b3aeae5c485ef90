// The file classes of the file test plug-in: two importers of made-up formats, a geometry importer
// and an exporter of OBJ files, and a save filter that writes a small pose preset.
#include "base/kyerrorcodes.h"
#include "base/kyfileiosettings.h"
#include "base/kyplugin.h"
#include "base/kytclassfactory.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyexporter.h"
#include "fileio/kygeometryimporter.h"
#include "fileio/kyimporter.h"
#include "fileio/kysavefilter.h"
#include "fileio/kytextinputfile.h"
#include "general/kyscript.h"
#include "base/kytsharedpointer.h"
#include "shapes/kyshape.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QSaveFile>

// Supplies five file classes and registers a factory for each with the plug-in's shared definition
// while the library loads. The two format importers only tell which extensions they take; the OBJ
// importer turns vertex lines into a polygon shape, the exporter writes node names, and the save
// filter leaves its writing to KyScript. The read and write methods return 0 for success or an
// error code. The factories get the definition through a function, because C++ does not fix the
// order in which statics of different sources are made.
KyPlugin& kyTestPluginDefinition();

// Reads nothing: recognizes its extensions, so the manager's choices can be seen.
class KyTestFormatAImporter : public KyImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("a"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("a"); }
    QString getDescription() const override { return QStringLiteral("Format A"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    // Returns success without opening the file, so read() cannot fail even when the file does not
    // exist.
    unsigned int read(const QString&, const KyFileIOSettings&) override { return 0; }
};

class KyTestFormatBImporter : public KyImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override
    {
        const QString extension = getFileExtension(filename);
        // The comparison is exact: "B1" matches only if getFileExtension() returns lower case.
        return extension == QLatin1String("b1") || extension == QLatin1String("b2");
    }
    int getNumExtensions() const override { return 2; }
    // The index is not checked: 0 gives "b1" and every other value "b2". Keep the extensions in
    // step with recognize() and with the count above.
    QString getExtension(int i) const override { return i == 0 ? QStringLiteral("b1") : QStringLiteral("b2"); }
    QString getDescription() const override { return QStringLiteral("Format B"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int read(const QString&, const KyFileIOSettings&) override { return 0; }
};

// Parses the file's lines; a file without a single vertex is no mesh.
class KyTestObjImporter : public KyGeometryImporter
{
    Q_OBJECT
public:
    bool recognize(const QString& filename) const override { return getFileExtension(filename) == QLatin1String("obj"); }
    int getNumExtensions() const override { return 1; }
    QString getExtension(int) const override { return QStringLiteral("obj"); }
    QString getDescription() const override { return QStringLiteral("Test OBJ Geometry"); }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    // The caller's shape is cleared first, so both error returns leave it null, and it is set only
    // after the mesh has proved to hold a vertex.
    unsigned int read(const QString& filename, KyShape** shape, const KyFileIOSettings&) override
    {
        *shape = nullptr;
        KyTextInputFile file(filename, false, true);
        if (!file.open())
            return KY_UNABLE_TO_OPEN_FILE;
        char* tokens[KyTextInputFile::maxTokens];
        int count = 0;
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        mesh->beginEdit(false);
        while (!file.atEnd()) {
            file.getLine(tokens, count);
            // A vertex line has exactly four tokens: "v 1 2 3" adds (1, 2, 3). "vn 0 0 1" also has
            // four but fails the name, and "v 1 2 3 1" has five and is skipped. atof() gives 0 for
            // text that is no number.
            if (count == 4 && qstrcmp(tokens[0], "v") == 0)
                mesh->addVertex(float(atof(tokens[1])), float(atof(tokens[2])), float(atof(tokens[3])));
        }
        mesh->finishEdit();
        file.close();
        if (mesh->getNumVertices() == 0)
            return KY_FILE_FORMAT_INVALID;
        // The points as a polygon shape's mesh without faces.
        auto* polyShape = new KyPolyShape();
        // The shape leaves through a raw pointer and nothing here keeps it, so it is the caller's
        // from then on.
        polyShape->setPolyMesh(mesh);
        *shape = polyShape;
        return 0;
    }
};

// Writes one "o" line per node of the scene.
class KyTestObjExporter : public KyExporter
{
    Q_OBJECT
public:
    KyTestObjExporter() : KyExporter(QStringLiteral("obj")) {}
    QString getDescription() const override { return QStringLiteral("Test OBJ Export"); }
    bool isFileExporter() const override { return true; }
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int write(const QString& filename, const KyFileIOSettings&) override
    {
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed export leaves an existing file as it was.
        QSaveFile file(filename);
        if (!file.open(QIODevice::WriteOnly))
            return KY_UNABLE_TO_OPEN_FILE;
        QByteArray text("# test export\n");
        // Without a scene the loop does not run and the file holds just the header line. Nodes
        // "Box" and "Lamp" add "o Box" and "o Lamp".
        for (int i = 0; kyScene && i < kyScene->getNumNodes(); ++i)
            text += "o " + kyScene->getNode(i)->objectName().toUtf8() + '\n';
        // The result needs no check here: QSaveFile remembers a write error and commit() then
        // returns false.
        file.write(text);
        return file.commit() ? 0 : KY_OPERATION_FAILED;
    }
};

// A pose preset: a short script in the form asked for.
class KyTestPoseFilter : public KySaveFilter
{
    Q_OBJECT
public:
    KyTestPoseFilter() : KySaveFilter(QStringLiteral("Test Pose")) {}
    void getDefaultOptions(KyFileIOSettings&) const override {}

protected:
    unsigned int write(const QString& filename, KyScript::ScriptFileMode mode, const KyFileIOSettings&) override
    {
        KyScript script;
        script.setCode(QStringLiteral("// test pose\nScene.getNumNodes();\n"));
        return script.saveToFile(filename, mode, QStringLiteral("Pose Preset"));
    }
};

namespace {

// Each factory needs an identifier of its own, since a lookup by identifier returns a single
// factory.
const KyTClassFactory<KyTestFormatAImporter> kyTestFileIO1(0x7E570201, kyTestPluginDefinition());
const KyTClassFactory<KyTestFormatBImporter> kyTestFileIO2(0x7E570202, kyTestPluginDefinition());
const KyTClassFactory<KyTestObjImporter> kyTestFileIO3(0x7E570203, kyTestPluginDefinition());
const KyTClassFactory<KyTestObjExporter> kyTestFileIO4(0x7E570204, kyTestPluginDefinition());
const KyTClassFactory<KyTestPoseFilter> kyTestFileIO5(0x7E570205, kyTestPluginDefinition());

} // namespace

#include "kytestfileioclasses.moc"
