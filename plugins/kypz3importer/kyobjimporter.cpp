/*
 * Reads OBJ text into a polygon shape by two routes that meet in readStatements: readText loads a
 * whole file into memory, while readObj continues in a text file that is already open.
 * readStatements sets up the shape, mesh and options, lets the given callable drive the statement
 * reader, and turns exceptions into an error code. The library name found on the way is kept in
 * m_materialLibrary, from which readShapeFile goes on to the materials. read() wraps this and
 * hands out only shapes that were read without error.
 */
#include "kyobjimporter.h"

#include "kyobjimportframe.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "fileio/kytextinputfile.h"
#include "render/kydefaultmaterial.h"
#include "shapes/kygeometry.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {

// A whole text in memory: a plain file mapped, or an inflated one in a buffer of its own.
struct KyObjText
{
    QFile file;
    // Points into the file's mapping or at data, so it is valid only as long as this object lives.
    // The mapping goes with the QFile; only data is freed by hand.
    const char* view = nullptr;
    char* data = nullptr;
    qint64 size = 0;

    KyObjText() = default;
    // A copy would free the same buffer a second time.
    KyObjText(const KyObjText&) = delete;
    KyObjText& operator=(const KyObjText&) = delete;
    ~KyObjText() { std::free(data); }

    void reserve(qint64 bytes)
    {
        // At least one byte is asked for, since realloc may return null for a size of 0, which
        // would pass for a lack of memory. When it fails, the old block stays in data and the
        // destructor frees it.
        char* grown = static_cast<char*>(std::realloc(data, size_t(std::max<qint64>(bytes, 1))));
        if (!grown)
            throw QStringLiteral("Out of Memory");
        data = grown;
    }
};

// How much of the bytes is text: a NUL byte is never OBJ text, so the text ends before the first.
// A file of zeros or one with a binary tail is not read past that point.
qint64 kyObjTextLength(const char* bytes, qint64 size)
{
    // The six bytes "v 1", NUL, "xx" give a length of 3.
    const void* nul = std::memchr(bytes, 0, size_t(size));
    return nul ? static_cast<const char*>(nul) - bytes : size;
}

// The file's text, inflated when compressed, up to its first NUL byte; false when the file cannot
// be opened.
bool kyObjLoadText(const QString& filename, bool compressed, KyObjText& text)
{
    if (compressed) {
        // zlib hands through a file without a gzip header as it is, so plain text under the
        // compressed extension is read too.
        gzFile gz = gzopen(QFile::encodeName(filename).constData(), "rb");
        if (!gz)
            return false;
        // The buffer size can be set only before the first read.
        gzbuffer(gz, 1 << 17);
        // A first guess at the inflated size: 1 MB compressed starts with 4 MB, while 10,000 bytes
        // would give 40,000 and get the minimum of 65,536. The loop doubles it whenever the buffer
        // is full.
        qint64 capacity = std::max<qint64>(QFileInfo(filename).size() * 4, 1 << 16);
        try {
            text.reserve(capacity);
            for (;;) {
                if (text.size == capacity) {
                    capacity *= 2;
                    text.reserve(capacity);
                }
                // gzread returns its count as an int, so one request must stay within that range.
                const unsigned int want = unsigned(std::min<qint64>(capacity - text.size, 1 << 30));
                const int n = gzread(gz, text.data + text.size, want);
                // A damaged stream ends the text where it became unreadable.
                if (n <= 0)
                    break;
                // Only the bytes just read are searched, but the length is measured from the start
                // of the buffer.
                if (const void* nul = std::memchr(text.data + text.size, 0, size_t(n))) {
                    text.size = static_cast<const char*>(nul) - text.data;
                    break;
                }
                text.size += n;
            }
        } catch (...) {
            // The gzFile has no destructor to close it when reserve throws.
            gzclose(gz);
            throw;
        }
        gzclose(gz);
        // Set only now, because each reserve may have moved the buffer.
        text.view = text.data;
        return true;
    }
    QFile& file = text.file;
    file.setFileName(filename);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 expected = file.size();
    // Mapped, the text is read from the page cache in place, without a copy.
    if (expected > 0) {
        if (const uchar* mapped = file.map(0, expected)) {
            text.view = reinterpret_cast<const char*>(mapped);
            text.size = kyObjTextLength(text.view, expected);
            return true;
        }
    }
    // Reached by an empty file and by one that cannot be mapped. The empty one skips the loop and
    // succeeds with a size of 0.
    text.reserve(expected);
    while (text.size < expected) {
        const qint64 n = file.read(text.data + text.size, expected - text.size);
        if (n <= 0)
            break;
        // read may deliver less than asked, so each piece is searched by itself; a piece that is
        // not kept whole held a NUL and ends the text.
        const qint64 kept = kyObjTextLength(text.data + text.size, n);
        text.size += kept;
        if (kept < n)
            break;
    }
    text.view = text.data;
    return true;
}

// The file's name after its last '/'.
QString kyObjShortName(const QString& filename)
{
    // Without a '/' lastIndexOf gives -1, so the name is taken from 0 and stays whole.
    return filename.mid(filename.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

KyObjImporter::KyObjImporter(QObject* parent)
    : KyGeometryImporter(parent)
{
}

KyObjImporter::~KyObjImporter() = default;

KyFileIOFrame* KyObjImporter::getOptionsFrame() const
{
    auto* frame = new (std::nothrow) KyObjImportFrame;
    if (!frame)
        throw QStringLiteral("Out of Memory");
    return frame;
}

void KyObjImporter::getDefaultOptions(KyFileIOSettings& options) const
{
    options.setStringValue(QStringLiteral("Preset"), QStringLiteral("Cirrane (1 unit = 8ft)"));
    // 8 ft in centimetres: 8 * 30.48 = 243.84. readStatements repeats these values as its
    // fallbacks, so the two places must change together.
    options.setFloatValue(QStringLiteral("Scale"), 243.84f);
    options.setBoolValue(QStringLiteral("SwapYZ"), false);
    options.setBoolValue(QStringLiteral("IncludeG"), true);
    options.setBoolValue(QStringLiteral("IncludeVT"), true);
    options.setBoolValue(QStringLiteral("IncludeUsemtl"), true);
    options.setBoolValue(QStringLiteral("IncludeMtllib"), true);
}

bool KyObjImporter::recognize(const QString& filename) const
{
    const QString extension = getFileExtension(filename);
    return extension == QLatin1String("obj") || extension == QLatin1String("obz");
}

int KyObjImporter::getNumExtensions() const
{
    return 2;
}

QString KyObjImporter::getExtension(int i) const
{
    switch (i) {
    case 0:
        return QStringLiteral("obj");
    case 1:
        return QStringLiteral("obz");
    default:
        return QString();
    }
}

QString KyObjImporter::getDescription() const
{
    return tr("Wavefront Object");
}

void KyObjImporter::setReadThreads(int threads, qint64 minPiece)
{
    // Both values are only stored here and take effect at the next whole-file reading; readObj
    // does not use them.
    m_readThreads = threads;
    m_minPiece = minPiece;
}

unsigned int KyObjImporter::read(const QString& filename, KyShape** shape, const KyFileIOSettings& options)
{
    KyShape* made = nullptr;
    unsigned int result = readShapeFile(filename, &made, options);
    // A file without a single vertex is no geometry, whatever else it held.
    if (result == 0 && (!made || !made->getGeometry() || made->getGeometry()->getNumVertices() == 0)) {
        error(tr("The file %1 holds no geometry").arg(filename));
        result = KY_FILE_FORMAT_INVALID;
    }
    if (result != 0) {
        // A mesh cut short is not placed in the scene.
        delete made;
        made = nullptr;
    }
    if (shape)
        *shape = made;
    else
        delete made;
    return result;
}

unsigned int KyObjImporter::readShapeFile(const QString& filename, KyShape** shape, const KyFileIOSettings& options)
{
    if (shape)
        *shape = nullptr;
    // Otherwise a file that names no library would take over the one of the file read before.
    m_materialLibrary.clear();
    KyShape* made = nullptr;
    const unsigned int read = readText(filename, &made, options);
    if (shape)
        *shape = made;
    // Without a shape there is nothing to name or give materials to. A shape cut short by an
    // exception goes on and still gets its name, but no materials.
    if (read == KY_UNABLE_TO_OPEN_FILE || !made)
        return read;
    made->setName(getBaseFileName(filename).toUtf8().constData());
    if (m_materialLibrary.isEmpty() || read != 0)
        return read;
    const QString library = QString::fromLocal8Bit(m_materialLibrary);
    QString path = library;
    // A relative name is looked up beside the OBJ file: "chair.mtl" named in "/models/chair.obj"
    // becomes "/models/chair.mtl".
    if (!QFileInfo(library).isAbsolute())
        path = getFilePath(filename).isEmpty() ? library : getFilePath(filename) + QLatin1Char('/') + library;
    if (!QFileInfo(path).isFile()) {
        if (kyApp)
            kyApp->log(QStringLiteral("Could not find material file : %1").arg(library));
        // A missing library is only logged; the result is still 0 here and the shape keeps the
        // materials made while reading.
        return read;
    }
    // The library's result becomes that of the whole reading, so read() also drops the shape when
    // the library fails.
    return readMtl(made, QFileInfo(path).absoluteFilePath());
}

unsigned int KyObjImporter::readText(const QString& filename, KyShape** shape, const KyFileIOSettings& options)
{
    KyObjText text;
    if (!kyObjLoadText(filename, getFileExtension(filename) == QLatin1String("obz"), text))
        return KY_UNABLE_TO_OPEN_FILE;
    const bool progress = kyApp && kyApp->progressIsActive();
    // The progress range is an int, so the size of a text beyond INT_MAX bytes is capped, here and
    // in the closing step.
    if (progress)
        kyApp->startProgress(QStringLiteral("Reading file %1").arg(getShortFileName(filename)),
                             int(std::min<qint64>(text.size, INT_MAX)), false, false);
    int lineNumber = 0;
    // The callable runs inside readStatements, so the text in memory outlives the parsing.
    const unsigned int result = readStatements(filename, shape, lineNumber, options, [&](KyObjStatementReader& reader) {
        reader.read(text.view, text.size, lineNumber, m_readThreads, m_minPiece);
    });
    if (progress) {
        kyApp->stepProgress(int(std::min<qint64>(text.size, INT_MAX)));
        kyApp->finishProgress();
    }
    return result;
}

unsigned int KyObjImporter::readObj(KyTextInputFile* file, KyShape** shape, int& lineNumber,
                                    const KyFileIOSettings& options)
{
    if (!file) {
        qWarning("NULL file passed to KyObjImporter::readObj()");
        return KY_ILLEGAL_ARGUMENT;
    }
    return readStatements(file->name(), shape, lineNumber, options,
                          [&](KyObjStatementReader& reader) { reader.read(file, lineNumber); });
}

// The callable gets the prepared reader and does the actual reading. It shares lineNumber by
// reference with this method, which is how the handlers below can name the line that was reached.
template <class Statements>
unsigned int KyObjImporter::readStatements(const QString& filename, KyShape** shape, int& lineNumber,
                                           const KyFileIOSettings& options, Statements statements)
{
    m_options.scale = float(options.getFloatValue(QStringLiteral("Scale"), 243.84f));
    m_options.swapYZ = options.getBoolValue(QStringLiteral("SwapYZ"), false);
    m_options.includeG = options.getBoolValue(QStringLiteral("IncludeG"), true);
    m_options.includeVT = options.getBoolValue(QStringLiteral("IncludeVT"), true);
    m_options.includeUsemtl = options.getBoolValue(QStringLiteral("IncludeUsemtl"), true);
    m_options.includeMtllib = options.getBoolValue(QStringLiteral("IncludeMtllib"), true);

    auto* polyShape = new (std::nothrow) KyPolyShape;
    if (!polyShape)
        throw QStringLiteral("Out of Memory");
    // The caller owns the shape from here on, whatever happens below.
    if (shape)
        *shape = polyShape;
    const QString shortName = kyObjShortName(filename);
    // Must be set before the statements run, because reportNonFinite puts it in its message.
    m_readingName = filename;
    if (kyApp)
        kyApp->statusLine(tr("Reading %1").arg(shortName), true);
    KyPolyMesh* mesh = polyShape->getPolyMesh();
    const bool made = !mesh;
    if (made) {
        mesh = new (std::nothrow) KyPolyMesh;
        if (!mesh)
            throw QStringLiteral("Out of Memory");
        polyShape->setPolyMesh(mesh);
    }
    // A new mesh carries its class's placeholder name.
    if (made || mesh->objectName().isEmpty()) {
        // "chair.OBJ" names the mesh "chair", whereas "chair.obz" keeps its ending.
        QString name = shortName;
        if (name.endsWith(QLatin1String(".obj"), Qt::CaseInsensitive))
            name.chop(4);
        mesh->setName(name.toUtf8().constData());
    }

    // Paired with finishEdit at the end. The handlers below let no exception from the statements
    // past, so the edit is closed after a failed reading too.
    mesh->beginEdit(false);
    // With groups left out, the group of the empty name is made active before the first face is
    // read.
    if (!m_options.includeG)
        mesh->activateFaceGroup(QString());
    KyObjStatementReader reader(*this, polyShape, mesh, m_options);
    unsigned int result = 0;
    try {
        statements(reader);
    } catch (const QString& text) {
        reportLineError(text, lineNumber);
        result = KY_UNHANDLED_EXCEPTION;
    } catch (const char* text) {
        reportLineError(QString::fromLocal8Bit(text), lineNumber);
        result = KY_UNHANDLED_EXCEPTION;
    } catch (const std::bad_alloc&) {
        reportLineError(QStringLiteral("Out of Memory"), lineNumber);
        result = KY_UNHANDLED_EXCEPTION;
    } catch (const std::exception& e) {
        reportLineError(QString::fromLocal8Bit(e.what()), lineNumber);
        result = KY_UNHANDLED_EXCEPTION;
    } catch (...) {
        reportLineError(QStringLiteral("Unknown Error"), lineNumber);
        result = KY_UNHANDLED_EXCEPTION;
    }
    // Taken over only when a library was named, so an empty name does not overwrite the member.
    if (!reader.materialLibrary().isEmpty())
        m_materialLibrary = reader.materialLibrary();
    // Every mesh has at least one texture coordinate.
    if (KyMap* uvs = mesh->getUVs(); uvs && uvs->getNumValues() == 0) {
        const float origin[2] = {0.0f, 0.0f};
        uvs->appendPnt2Value(origin);
    }
    mesh->finishEdit();
    return result;
}

void KyObjImporter::useMaterial(KyShape* shape, KyPolyMesh* mesh, const QString& name)
{
    if (!shape || !mesh)
        return;
    // Looking by name first lets repeated uses of one material share a single entry; a negative
    // index means the shape has none of that name yet.
    int index = shape->findMaterialIndex(name);
    if (index < 0) {
        auto* material = new (std::nothrow) KyDefaultMaterial;
        if (!material)
            throw QStringLiteral("Out of Memory");
        material->setName(name.toUtf8().constData());
        shape->addMaterial(material);
        // The new material is looked up by its pointer, which gives the index it has in this
        // shape.
        index = shape->findMaterialIndex(material);
    }
    mesh->activateMaterial(index);
}

void KyObjImporter::reportLineError(const QString& text, int lineNumber)
{
    error(text + QStringLiteral(" on line ") + QString::number(lineNumber) + QStringLiteral(" in KyObjImporter"));
}

void KyObjImporter::reportNonFinite(int lineNumber)
{
    info(tr("A coordinate that is no finite value was read as 0 on line %1 in %2").arg(lineNumber).arg(m_readingName));
}
