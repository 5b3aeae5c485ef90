#include "kyobjstatementreader.h"

#include "kyobjimporter.h"
#include "kyparsefloat.h"
#include "kyparseint.h"

#include "fileio/kytextinputfile.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolyshape.h"

#include <QtCore/QString>
#include <QtCore/QThread>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace {

// The lines of a text in memory, cut as the line reader cuts a file: CR, LF and CR LF end a line,
// and a line longer than the reader's buffer goes on as the next line. Each line is copied into
// a buffer of the reader's size, so the text itself is only read.
class KyObjTextLines
{
public:
    KyObjTextLines(const char* begin, const char* end)
        : m_next(begin)
        , m_end(end)
    {
    }

    // The next line's tokens; false, with no tokens, at the end of the text.
    bool next(char** tokens, int& count)
    {
        if (m_next >= m_end) {
            count = 0;
            return false;
        }
        constexpr qint64 longest = KyTextInputFile::lineBufferSize - 1;
        const char* const begin = m_next;
        const size_t span = size_t(std::min<qint64>(m_end - begin, longest));
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', span));
        const char* stop = lf ? lf : begin + span;
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', size_t(stop - begin)));
        const char* q = cr ? cr : stop;
        std::memcpy(m_line, begin, size_t(q - begin));
        m_line[q - begin] = '\0';
        if (q == m_end) {
            m_next = q;
        } else if (*q == '\n' || *q == '\r') {
            const char* after = q + 1;
            if (*q == '\r' && after < m_end && *after == '\n')
                ++after;
            m_next = after;
        } else {
            // A line cut for its length goes on from here.
            m_next = q;
        }
        count = KyTextInputFile::tokenize(m_line, tokens, true);
        return true;
    }

private:
    const char* m_next;
    const char* m_end;
    char m_line[KyTextInputFile::lineBufferSize];
};

// The lines of an open file, for a face continued on the next line.
class KyObjFileLines
{
public:
    explicit KyObjFileLines(KyTextInputFile* file)
        : m_file(file)
    {
    }

    bool next(char** tokens, int& count)
    {
        m_file->getLine(tokens, count);
        return true;
    }

private:
    KyTextInputFile* m_file;
};

// Where a piece of the text may end at or after pos: after a line end whose line holds no
// backslash, so that no face runs on across the cut. size when there is none.
qint64 kyObjCutAfter(const char* text, qint64 size, qint64 pos)
{
    while (pos < size) {
        const auto* lf = static_cast<const char*>(std::memchr(text + pos, '\n', size_t(size - pos)));
        if (!lf)
            return size;
        const qint64 cut = lf - text + 1;
        const char* end = lf;
        if (end > text && end[-1] == '\r')
            --end;
        const char* start = end;
        while (start > text && start[-1] != '\n' && start[-1] != '\r')
            --start;
        if (!std::memchr(start, '\\', size_t(end - start)))
            return cut;
        pos = cut;
    }
    return size;
}

// What the pieces hold in all, so that the mesh's arrays are grown once.
struct KyObjTotals
{
    qint64 vertices = 0;
    qint64 uvs = 0;
    qint64 triangles = 0;
    qint64 quads = 0;

    explicit KyObjTotals(const std::vector<KyObjStatementReader::Piece>& pieces)
    {
        for (const KyObjStatementReader::Piece& piece : pieces) {
            vertices += qint64(piece.vertices.size() / 3);
            uvs += qint64(piece.uvs.size() / 2);
            triangles += piece.triangles;
            quads += piece.quads;
        }
    }
};

// Grows a count to before + more and back: room made at once, the count unchanged.
template <class Set>
void kyObjReserve(qint64 before, qint64 more, Set set)
{
    if (more > 0 && before + more <= INT_MAX) {
        set(int(before + more));
        set(int(before));
    }
}

} // namespace

void KyObjStatementReader::Piece::clear()
{
    vertices.clear();
    uvs.clear();
    corners.clear();
    records.clear();
    names.clear();
    lines = 0;
    triangles = 0;
    quads = 0;
    outOfMemory = false;
    nonFiniteLine = 0;
}

KyObjStatementReader::KyObjStatementReader(KyObjImporter& importer, KyPolyShape* shape, KyPolyMesh* mesh,
                                           const Options& options)
    : m_importer(importer)
    , m_shape(shape)
    , m_mesh(mesh)
    , m_options(options)
{
    // The right-handed quarter turn about +X, which takes +Y to +Z: the single-precision
    // constant two steps below the nearest to pi/2. The quaternion's axis convention turns
    // about its axis the other way.
    if (m_options.swapYZ)
        m_swap = KyQuat(KyVec3(-1.0f, 0.0f, 0.0f), 1.5707961f);
    m_vertexBase = mesh->getNumVertices();
    m_numVertices = m_vertexBase;
    const KyMap* uvs = mesh->getUVs();
    m_uvBase = uvs ? uvs->getNumValues() : 0;
    m_numUVs = m_uvBase;
}

KyObjStatementReader::~KyObjStatementReader() = default;

// -- parsing -------------------------------------------------------------------------------------

template <class Lines>
void KyObjStatementReader::parseLine(Lines& lines, char** tokens, int count, Piece& piece) const
{
    const char* first = tokens[0];
    // One more vertex or UV in the run of points at the end.
    const auto point = [&piece](int vertices, int uvs) {
        if (piece.records.empty() || piece.records.back().kind != Record::Points)
            piece.records.push_back(Record{Record::Points, false, piece.lines, 0, 0});
        Record& last = piece.records.back();
        last.count += vertices;
        last.names += uvs;
        last.line = piece.lines;
    };
    const auto names = [&](Record::Kind kind, int from, int to) {
        piece.records.push_back(Record{kind, false, piece.lines, to - from, int(piece.names.size())});
        for (int i = from; i < to; ++i)
            piece.names.insert(piece.names.end(), tokens[i], tokens[i] + std::strlen(tokens[i]) + 1);
    };

    switch (first[0]) {
    case 'v':
        if (first[1] == '\0') {
            float v[3] = {0.0f, 0.0f, 0.0f};
            if (count >= 4) {
                const float scale = m_options.scale;
                // A coordinate that is no finite value reads as 0; the first one is reported.
                const bool finite = parseFiniteFloat(tokens[1], scale, v[0]) & parseFiniteFloat(tokens[2], scale, v[1])
                                    & parseFiniteFloat(tokens[3], scale, v[2]);
                if (!finite && piece.nonFiniteLine == 0) [[unlikely]]
                    piece.nonFiniteLine = piece.lines;
                if (m_options.swapYZ) {
                    const KyVec3 turned = m_swap.multVec(KyVec3(v[0], v[1], v[2]));
                    v[0] = turned.x;
                    v[1] = turned.y;
                    v[2] = turned.z;
                }
            }
            piece.vertices.insert(piece.vertices.end(), v, v + 3);
            point(1, 0);
        } else if (first[1] == 't' && m_options.includeVT) {
            float uv[2] = {0.0f, 0.0f};
            if (count >= 3) {
                const bool finite = parseFiniteFloat(tokens[1], 1.0f, uv[0]) & parseFiniteFloat(tokens[2], 1.0f, uv[1]);
                if (!finite && piece.nonFiniteLine == 0) [[unlikely]]
                    piece.nonFiniteLine = piece.lines;
            }
            piece.uvs.insert(piece.uvs.end(), uv, uv + 2);
            point(0, 1);
        }
        return;
    case 'f': {
        // The face carries UV indices when its first corner names one (v/vt, v/vt/vn).
        bool uvs = false;
        if (count >= 2) {
            const char* slash = std::strchr(tokens[1], '/');
            uvs = slash && slash[1] != '/';
        }
        int corners = 0;
        int uv = 0;
        for (int i = 1; i < count;) {
            const char* token = tokens[i];
            if (token[0] == '\\') {
                // The face goes on with every token of the next line.
                ++piece.lines;
                lines.next(tokens, count);
                i = 0;
                continue;
            }
            const char* end = token;
            const int vertex = parseInt(token, &end);
            if (uvs) {
                // A corner without a UV part keeps the one before it. The number read holds no
                // slash, so the search starts after it.
                const char* slash = *end == '/' ? end : std::strchr(end, '/');
                if (slash && slash[1] != '/') {
                    const int written = parseInt(slash + 1);
                    uv = written == INT_MIN ? INT_MIN : written - 1;
                }
            }
            piece.corners.push_back(vertex);
            piece.corners.push_back(uv);
            ++corners;
            ++i;
        }
        piece.records.push_back(Record{Record::Face, uvs, piece.lines, corners, 0});
        piece.triangles += corners == 3;
        piece.quads += corners == 4;
        return;
    }
    case 'g':
        if (m_options.includeG)
            names(Record::Group, 1, count);
        return;
    case 'u':
        if (m_options.includeUsemtl && count >= 2 && std::strcmp(first, "usemtl") == 0)
            names(Record::UseMtl, 1, 2);
        return;
    case 'm':
        if (m_options.includeMtllib && count >= 2 && std::strcmp(first, "mtllib") == 0)
            names(Record::MtlLib, 1, 2);
        return;
    case '}':
        piece.records.push_back(Record{Record::EndBlock, false, piece.lines, 0, 0});
        return;
    default:
        return;
    }
}

void KyObjStatementReader::parsePiece(const char* begin, const char* end, Piece& piece) const
{
    try {
        // Room for a typical line length, so that the vectors rarely grow.
        const size_t bytes = size_t(end - begin);
        piece.vertices.reserve(bytes / 32 * 3 / 2);
        piece.uvs.reserve(bytes / 64);
        piece.corners.reserve(bytes / 8);
        piece.records.reserve(bytes / 64);
        KyObjTextLines lines(begin, end);
        char* tokens[KyTextInputFile::maxTokens];
        int count = 0;
        while (lines.next(tokens, count)) {
            ++piece.lines;
            if (count == 0)
                continue;
            parseLine(lines, tokens, count, piece);
            if (!piece.records.empty() && piece.records.back().kind == Record::EndBlock)
                return;
        }
    } catch (const std::bad_alloc&) {
        piece.outOfMemory = true;
    }
}

// -- applying ------------------------------------------------------------------------------------

void KyObjStatementReader::appendVertices(const float* values, int count)
{
    const int before = m_numVertices;
    if (!m_reserved)
        // Grown by half again at least, so that runs of a few vertices between faces cost no
        // copy of the whole array each.
        m_mesh->setVertexArray(std::max(before + count, before + before / 2));
    KyPnt3* points = m_mesh->setVertexArray(before + count);
    if (!points)
        throw QStringLiteral("Out of Memory");
    std::memcpy(static_cast<void*>(points + before), values, size_t(count) * sizeof(KyPnt3));
    m_numVertices = before + count;
}

void KyObjStatementReader::appendUVs(const float* values, int count)
{
    KyMap* map = m_mesh->getUVs();
    if (!map)
        return;
    const int before = m_numUVs;
    if (!m_reserved)
        map->setNumValues(std::max(before + count, before + before / 2));
    map->setNumValues(before + count);
    float* uvs = map->getPnt2ArrayPtr();
    if (!uvs)
        throw QStringLiteral("Out of Memory");
    std::memcpy(uvs + size_t(before) * 2, values, size_t(count) * 2 * sizeof(float));
    m_numUVs = before + count;
}

void KyObjStatementReader::addFace(const int* corners, int count, bool uvs)
{
    if (!m_materialChosen) {
        m_importer.useMaterial(m_shape, m_mesh, QStringLiteral("default"));
        m_materialChosen = true;
    }
    m_mesh->startFace();
    const qint64 numVertices = m_numVertices;
    const qint64 numUVs = m_numUVs;
    for (int c = 0; c < count; ++c) {
        const qint64 written = corners[2 * c];
        // Relative indices count back from the last vertex read; a corner outside the vertices
        // reaches the mesh as an invalid one, which it discards.
        const qint64 vertex = written < 0 ? written + numVertices : written - 1 + m_vertexBase;
        const int vertexIndex = vertex >= 0 && vertex < numVertices ? int(vertex) : -1;
        int uvIndex = 0;
        if (uvs && numUVs > 0) {
            qint64 uv = corners[2 * c + 1];
            if (uv < 0)
                uv += numUVs + 1;
            if (uv >= numUVs || uv < 0)
                uv = 0;
            uvIndex = int(uv) + m_uvBase;
        }
        m_mesh->addFaceEdge(vertexIndex, uvIndex);
    }
    m_mesh->finishFace();
}

bool KyObjStatementReader::apply(const Piece& piece, int& lineNumber)
{
    const int base = lineNumber;
    if (piece.nonFiniteLine > 0 && !m_nonFiniteReported) {
        m_nonFiniteReported = true;
        m_importer.reportNonFinite(base + piece.nonFiniteLine);
    }
    size_t vertex = 0;
    size_t uv = 0;
    size_t corner = 0;
    for (const Record& record : piece.records) {
        lineNumber = base + record.line;
        // A points record counts its UVs where the other records place their names.
        const char* name = record.kind == Record::Points ? nullptr : piece.names.data() + record.names;
        switch (record.kind) {
        case Record::Points:
            if (record.count > 0)
                appendVertices(piece.vertices.data() + vertex, record.count);
            if (record.names > 0)
                appendUVs(piece.uvs.data() + uv, record.names);
            vertex += size_t(record.count) * 3;
            uv += size_t(record.names) * 2;
            break;
        case Record::Face:
            addFace(piece.corners.data() + corner, record.count, record.uvs);
            corner += size_t(record.count) * 2;
            break;
        case Record::Group:
            m_mesh->deactivateAllFaceGroups();
            for (int i = 0; i < record.count; ++i) {
                m_mesh->activateFaceGroup(QString::fromLocal8Bit(name));
                name += std::strlen(name) + 1;
            }
            break;
        case Record::UseMtl:
            m_importer.useMaterial(m_shape, m_mesh, QString::fromLocal8Bit(name));
            m_materialChosen = true;
            break;
        case Record::MtlLib:
            m_materialLibrary = QByteArray(name);
            break;
        case Record::EndBlock:
            return false;
        }
    }
    lineNumber = base + piece.lines;
    return true;
}

// -- the two readings ----------------------------------------------------------------------------

void KyObjStatementReader::read(KyTextInputFile* file, int& lineNumber)
{
    KyObjFileLines lines(file);
    Piece piece;
    char* tokens[KyTextInputFile::maxTokens];
    int count = 0;
    while (!file->atEnd()) {
        ++piece.lines;
        file->getLine(tokens, count);
        if (count == 0)
            continue;
        try {
            parseLine(lines, tokens, count, piece);
        } catch (const std::bad_alloc&) {
            lineNumber += piece.lines;
            throw QStringLiteral("Out of Memory");
        }
        // Runs of vertices and UVs are handed over whole when a statement needs them.
        const Record::Kind last = piece.records.empty() ? Record::Points : piece.records.back().kind;
        if (last != Record::Points) {
            if (!apply(piece, lineNumber))
                return;
            piece.clear();
        }
    }
    apply(piece, lineNumber);
}

void KyObjStatementReader::read(const char* text, qint64 size, int& lineNumber, int threads, qint64 minPiece)
{
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    const qint64 wanted = std::clamp<qint64>(size / std::max<qint64>(minPiece, 1), 1, std::max(threads, 1));
    std::vector<qint64> cuts{0};
    for (qint64 i = 1; i < wanted; ++i) {
        const qint64 cut = kyObjCutAfter(text, size, std::max(size * i / wanted, cuts.back()));
        if (cut >= size)
            break;
        if (cut > cuts.back())
            cuts.push_back(cut);
    }
    cuts.push_back(size);

    std::vector<Piece> pieces;
    try {
        pieces.resize(cuts.size() - 1);
    } catch (const std::bad_alloc&) {
        throw QStringLiteral("Out of Memory");
    }
    std::vector<std::thread> workers;
    for (size_t i = 1; i < pieces.size(); ++i) {
        try {
            workers.emplace_back([this, text, &cuts, &pieces, i] {
                parsePiece(text + cuts[i], text + cuts[i + 1], pieces[i]);
            });
        } catch (const std::exception&) {
            // No thread to be had: the piece is parsed here after the first.
            break;
        }
    }
    parsePiece(text + cuts[0], text + cuts[1], pieces[0]);
    for (size_t i = workers.size() + 1; i < pieces.size(); ++i)
        parsePiece(text + cuts[i], text + cuts[i + 1], pieces[i]);
    for (std::thread& worker : workers)
        worker.join();

    const KyObjTotals totals(pieces);
    if (m_numVertices + totals.vertices <= INT_MAX && m_numUVs + totals.uvs <= INT_MAX) {
        kyObjReserve(m_numVertices, totals.vertices, [this](int n) { m_mesh->setVertexArray(n); });
        if (KyMap* map = m_mesh->getUVs())
            kyObjReserve(m_numUVs, totals.uvs, [map](int n) { map->setNumValues(n); });
        m_reserved = true;
    }
    // The face lists too: growing them face by face copies and clears them again and again.
    kyObjReserve(m_mesh->getNumTris(), totals.triangles, [this](int n) { m_mesh->setNumTris(n); });
    kyObjReserve(m_mesh->getNumQuads(), totals.quads, [this](int n) { m_mesh->setNumQuads(n); });
    for (Piece& piece : pieces) {
        if (piece.outOfMemory)
            throw QStringLiteral("Out of Memory");
        const bool more = apply(piece, lineNumber);
        // What is applied is no longer needed; the pieces of a large file hold much memory.
        Piece().vertices.swap(piece.vertices);
        Piece().corners.swap(piece.corners);
        if (!more)
            return;
    }
}
