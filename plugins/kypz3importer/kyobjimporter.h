#pragma once

#include "kyobjstatementreader.h"

#include "fileio/kygeometryimporter.h"

#include <QtCore/QByteArray>

class KyPolyMesh;
class KyTextInputFile;
class KyTexture;

// Imports Wavefront OBJ geometry, plain ("obj") or gzip-compressed ("obz"), as one polygon shape
// with its face groups and one material per material name, whose properties come from the
// material library the file names. The statement reader also serves the Poser importer for the
// geometry its files hold or reference.
class KyObjImporter : public KyGeometryImporter
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit KyObjImporter(QObject* parent = nullptr);
    ~KyObjImporter() override;

    KyFileIOFrame* getOptionsFrame() const override;
    void getDefaultOptions(KyFileIOSettings& options) const override;
    bool recognize(const QString& filename) const override;
    int getNumExtensions() const override;
    QString getExtension(int i) const override;
    QString getDescription() const override;

    // One whole file into a new shape in *shape, then its material library. 0x200 when the file
    // cannot be opened; 0x65 when reading was ended by an exception, with the shape made so far.
    unsigned int readShapeFile(const QString& filename, KyShape** shape, const KyFileIOSettings& options);
    // Statements from the file's position into a new shape in *shape, until the file's end or a
    // line that closes a block; lineNumber counts the lines read. 0, or 0x65 when an exception
    // ended the reading (the mesh is finished all the same).
    unsigned int readObj(KyTextInputFile* file, KyShape** shape, int& lineNumber, const KyFileIOSettings& options);
    // The shape's material library: 0, 0x200 when the file cannot be opened, 0x65 when an
    // exception ended the reading.
    unsigned int readMtl(KyShape* shape, const QString& filename);

    // The shape's material of that name (made as a default material when the shape has none)
    // becomes the material of the mesh's next faces.
    virtual void useMaterial(KyShape* shape, KyPolyMesh* mesh, const QString& name);
    // "<text> on line <n> in KyObjImporter" through the error channel.
    void reportLineError(const QString& text, int lineNumber);
    // The warning of a reading whose first coordinate that was no finite value, read as 0, stood
    // on that line.
    void reportNonFinite(int lineNumber);

    // The texture of a map name of the library in folder, or null.
    static KyTexture* loadMapTexture(const char* name, const QString& folder);

    // How many threads parse a whole file (0: one per core), each given at least minPiece bytes.
    void setReadThreads(int threads, qint64 minPiece = 1 << 20);

protected:
    // readShapeFile; a shape whose reading failed is released, and a file without a vertex is
    // refused (0x204) with a box that names it.
    unsigned int read(const QString& filename, KyShape** shape, const KyFileIOSettings& options) override;

private:
    // What readObj and a whole-file reading share around the statements: the options, the shape
    // and its mesh before, and the default UV and the closing of the mesh after.
    template <class Statements>
    unsigned int readStatements(const QString& filename, KyShape** shape, int& lineNumber,
                                const KyFileIOSettings& options, Statements statements);
    unsigned int readText(const QString& filename, KyShape** shape, const KyFileIOSettings& options);

    QByteArray m_materialLibrary;
    // The file being read, for its warnings.
    QString m_readingName;
    // Scale, axis swap and the statements read, refreshed from the record at each reading.
    KyObjStatementReader::Options m_options;
    int m_readThreads = 0;
    qint64 m_minPiece = 1 << 20;
};
