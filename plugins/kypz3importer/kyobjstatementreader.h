#pragma once

#include "base/kyquat.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <vector>

class KyObjImporter;
class KyPolyMesh;
class KyPolyShape;
class KyTextInputFile;

// The OBJ statements of one reading into one mesh. Reading is done in two steps that one line at
// a time and a whole text cut into pieces share: lines are parsed into records (vertices and UVs
// as final numbers, corners as the numbers written, statements with their names), which needs no
// mesh; the records are then applied to the mesh in file order, where relative indices, groups
// and materials take their meaning. A text held in memory is parsed on several threads, piece by
// piece, and applied in one pass afterwards, with the result of a sequential reading.
class KyObjStatementReader
{
public:
    struct Options
    {
        float scale = 243.84f;
        bool swapYZ = false;
        bool includeG = true;
        bool includeVT = true;
        bool includeUsemtl = true;
        bool includeMtllib = true;
    };

    // The mesh is open for face building (beginEdit) and belongs to the shape.
    KyObjStatementReader(KyObjImporter& importer, KyPolyShape* shape, KyPolyMesh* mesh, const Options& options);
    ~KyObjStatementReader();
    KyObjStatementReader(const KyObjStatementReader&) = delete;
    KyObjStatementReader& operator=(const KyObjStatementReader&) = delete;

    // Reads lines until the end of the file or a line that closes a block; lineNumber counts the
    // lines read. Throws what the mesh or the importer throws, with lineNumber at the failing line.
    void read(KyTextInputFile* file, int& lineNumber);
    // The same over a whole text of size bytes, which is only read. threads pieces of at least
    // minPiece bytes are parsed at once (0 threads: one per core).
    void read(const char* text, qint64 size, int& lineNumber, int threads, qint64 minPiece);

    // The argument of the last "mtllib" read, empty when none was.
    QByteArray materialLibrary() const { return m_materialLibrary; }

    struct Record
    {
        // Points: a run of vertex and UV statements in any order, which do not depend on each
        // other; count vertices and names UVs.
        enum Kind : quint8 { Points, Face, Group, UseMtl, MtlLib, EndBlock };
        Kind kind;
        // Faces: whether the corners carry UV indices.
        bool uvs;
        // The line the record ends on, counted within its piece from 1.
        int line;
        // Vertices of a run, corners of a face, names of a group statement.
        int count;
        // UVs of a run; where a statement's names start in the piece's name text.
        int names;
    };

    // The records of one piece of text: numbers in file order, names ended by NUL.
    struct Piece
    {
        std::vector<float> vertices;
        std::vector<float> uvs;
        std::vector<int> corners;
        std::vector<Record> records;
        std::vector<char> names;
        int lines = 0;
        // Faces of three corners, of four, and of more, as written.
        int triangles = 0;
        int quads = 0;
        bool outOfMemory = false;
        // The line of the piece's first coordinate that was no finite value; 0 when none was.
        int nonFiniteLine = 0;

        void clear();
    };

private:
    template <class Lines>
    void parseLine(Lines& lines, char** tokens, int count, Piece& piece) const;
    void parsePiece(const char* begin, const char* end, Piece& piece) const;
    // Applies the records; false after the line that closes a block. lineNumber is the number of
    // the line before the piece and follows the records.
    bool apply(const Piece& piece, int& lineNumber);
    void appendVertices(const float* values, int count);
    void appendUVs(const float* values, int count);
    void addFace(const int* corners, int count, bool uvs);

    KyObjImporter& m_importer;
    KyPolyShape* m_shape;
    KyPolyMesh* m_mesh;
    Options m_options;
    KyQuat m_swap;
    QByteArray m_materialLibrary;
    bool m_materialChosen = false;
    // A reading says once that a coordinate was no finite value.
    bool m_nonFiniteReported = false;
    // The mesh's counts when reading began, and now.
    int m_vertexBase = 0;
    int m_uvBase = 0;
    int m_numVertices = 0;
    int m_numUVs = 0;
    // Room the mesh holds already when the whole text was counted first.
    bool m_reserved = false;
};
