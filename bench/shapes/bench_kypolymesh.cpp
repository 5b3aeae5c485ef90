// The polygon mesh's hot paths against plain std::vector peers in the same run, on one mesh: a
// closed 1000 × 1000 grid (1,000,000 vertices and quads) with ten UV seams of 1,000 vertices each.
// The peer layout: positions and normals as one float vector (3 a vertex), UVs as one float vector
// (2 a value), quads as (vertex, UV) pairs (8 ints a quad), materials as bytes.
#include "base/kypair.h"
#include "base/kytsharedpointer.h"
#include "fileio/kyoutfile.h"
#include "shapes/kymap.h"
#include "shapes/kypolymesh.h"
#include "shapes/kypolymesh_p.h"

#include "kybenchgl.h"
#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

// The mesh's private steps, as the drawing code and a pose run them.
class KyPolyMeshTestAccess
{
public:
    // The IndexBuffers flag is set before the call, so a repeated call on an unchanged mesh still
    // enters with its index tables marked as due. BM_MeshSeamIndexBuffer relies on this to time
    // the work in each iteration.
    static void updateIndexBuffer(KyPolyMesh& mesh)
    {
        mesh.d->update->set(KyUpdateVBOData::IndexBuffers, true);
        mesh.updateIndexBuffer();
    }
    static void updateBufferObjects(KyPolyMesh& mesh) { mesh.updateBufferObjects(); }
    static void setFilename(KyPolyMesh& mesh, const QString& path) { mesh.setFilename(path, false); }
    static void writeData(const KyPolyMesh& mesh, KyOutFile& file) { mesh.writeData(&file); }
};

namespace {

// The peer layout.
struct KyPeerMesh
{
    std::vector<float> positions;
    // Indexed by the second number of each pair in quads, separately from positions: a vertex on a
    // seam has two entries here.
    std::vector<float> uvs;
    std::vector<int32_t> quads; // (vertex, UV) × 4 a quad
    // One byte a quad. Its size doubles as the face count for kyBuildMesh and the fill loops, so
    // it must stay equal to quads.size() / 8.
    std::vector<uint8_t> materials;
    // Working space for kyPeerNormals, which overwrites it. It is sized in advance by
    // KyGrid::peer() and holds zeros until the first such pass.
    std::vector<float> normals;
};

// A closed grid of rows × columns vertices and as many quads (a torus). Every seamEvery-th column
// carries a second UV on the quads to its left.
struct KyGrid
{
    int rows;
    int columns;
    // columns must be a multiple of this, or uv() would number one seam more than numUVs() counts.
    int seamEvery;

    int vertices() const { return rows * columns; }
    // Wraps both ways, so callers may pass one past the last row or column: in the 1000 × 1000
    // grid, vertex(1000, 1000) is vertex 0.
    int vertex(int row, int column) const { return (row % rows) * columns + (column % columns); }
    // Seam UVs are numbered after the ordinary ones, one block of rows values a seam. In the 1000
    // × 1000 grid with a seam every 100 columns, row 5 of column 100 gives 1,000,000 + 1 × 1000 +
    // 5 = 1,001,005 when seen from quad column 99, but plain 5,100 from quad column 100.
    int uv(int row, int column, int quadColumn) const
    {
        const int c = column % columns;
        // The unwrapped column is compared, so that the closing seam works: the last quad column,
        // 999, asks for column 1000, which wraps to 0 yet still equals 999 + 1.
        if (c % seamEvery == 0 && column == quadColumn + 1)
            return vertices() + (c / seamEvery) * rows + (row % rows);
        return vertex(row, column);
    }
    // 1,000,000 + 10 × 1000 = 1,010,000 values for kyGrid, and 100,000 + 100 × 100 = 110,000 for
    // kySeamGrid.
    int numUVs() const { return vertices() + (columns / seamEvery) * rows; }
    // Corner k of quad (row, column), counter-clockwise.
    void corner(int row, int column, int k, int& v, int& u) const
    {
        static const int dr[4] = {0, 0, 1, 1};
        static const int dc[4] = {0, 1, 1, 0};
        v = vertex(row + dr[k], column + dc[k]);
        // The corner's column goes in without wrapping, together with the quad's own column: uv()
        // tells a quad's right edge from its left by the difference.
        u = uv(row + dr[k], column + dc[k], column);
    }
    // A tube of radius 1 around a ring of radius 3: the row is the angle round the tube and the
    // column the angle round the ring. Vertex 0 lies at (4, 0, 0). Dividing by rows and columns,
    // not by one less, leaves no doubled vertices where the grid closes.
    void position(int i, float out[3]) const
    {
        const double a = 2 * M_PI * double(i / columns) / rows;
        const double b = 2 * M_PI * double(i % columns) / columns;
        out[0] = float((3 + std::cos(a)) * std::cos(b));
        out[1] = float((3 + std::cos(a)) * std::sin(b));
        out[2] = float(std::sin(a));
    }

    KyPeerMesh peer() const
    {
        KyPeerMesh p;
        const int n = vertices();
        p.positions.resize(size_t(n) * 3);
        for (int i = 0; i < n; ++i)
            position(i, &p.positions[size_t(i) * 3]);
        // The UV values are all alike, as the benchmarks depend on their number and indices and
        // not on where they lie.
        p.uvs.resize(size_t(numUVs()) * 2, 0.5f);
        p.quads.reserve(size_t(n) * 8);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                for (int k = 0; k < 4; ++k) {
                    int v, u;
                    corner(r, c, k, v, u);
                    p.quads.push_back(v);
                    p.quads.push_back(u);
                }
            }
        }
        // The grid is closed both ways, so it has as many quads as vertices and n serves for both
        // counts.
        p.materials.assign(size_t(n), 0);
        p.normals.resize(size_t(n) * 3);
        return p;
    }
};

// 1,000,000 vertices and quads, 10,000 seam vertices.
const KyGrid kyGrid{1000, 1000, 100};
// For the seam pass: 100,000 vertices, 10,000 of them on seams.
const KyGrid kySeamGrid{100, 1000, 10};

KyPeerMesh& kyPeer()
{
    // Built on the first call and kept for the whole run. Benchmarks fetch it ahead of their timed
    // loop, so the building is not measured, and it works whichever benchmark a filter lets run
    // first.
    static KyPeerMesh peer = kyGrid.peer();
    return peer;
}

KyPeerMesh& kySeamPeer()
{
    static KyPeerMesh peer = kySeamGrid.peer();
    return peer;
}

// Turns the peer layout into a mesh with the same vertices, UVs and quads, so that both sides of a
// pair work on equal data. The caller takes over the new mesh; the callers here put it straight
// into a KyTSharedPointer.
KyPolyMesh* kyBuildMesh(const KyPeerMesh& peer)
{
    auto* mesh = new KyPolyMesh;
    const int n = int(peer.positions.size() / 3);
    KyPnt3* points = mesh->setVertexArray(n);
    // Copied as raw bytes, which needs KyPnt3 to be exactly three packed floats. The UV copy below
    // needs the same of its two-float points.
    std::memcpy(static_cast<void*>(points), peer.positions.data(), peer.positions.size() * sizeof(float));
    KyMap* uvs = mesh->getUVs();
    uvs->setNumValues(int(peer.uvs.size() / 2));
    std::memcpy(uvs->getPnt2ArrayPtr(), peer.uvs.data(), peer.uvs.size() * sizeof(float));
    mesh->beginEdit();
    const int32_t* q = peer.quads.data();
    // Each step of q passes one quad, four (vertex, UV) pairs; the corner order is kept, so the
    // mesh's faces wind as the peer's do.
    for (size_t f = 0; f < peer.materials.size(); ++f, q += 8) {
        mesh->startFace();
        mesh->addFaceEdge(q[0], q[1]);
        mesh->addFaceEdge(q[2], q[3]);
        mesh->addFaceEdge(q[4], q[5]);
        mesh->addFaceEdge(q[6], q[7]);
        mesh->finishFace();
    }
    mesh->finishEdit();
    return mesh;
}

// One mesh shared by the normals, copy, pose and upload benchmarks. Those that need stale data
// invalidate it themselves at the start of an iteration, so the order they run in does not matter.
KyPolyMesh& kyMesh()
{
    static KyTSharedPointer<KyPolyMesh> mesh(kyBuildMesh(kyPeer()));
    return *mesh;
}

bool kyNeedGL(benchmark::State& state)
{
    if (kyBenchGL("bench_polymesh").ready)
        return true;
    state.SkipWithError("needs OpenGL on an X display (the suite runs under xvfb-run)");
    return false;
}

// -- seam splitting ------------------------------------------------------------------------------

KyPolyMesh& kySeamMesh()
{
    static KyTSharedPointer<KyPolyMesh> mesh(kyBuildMesh(kySeamPeer()));
    return *mesh;
}

// Splits vertices by UV: the first UV met at a vertex keeps the vertex's own index, and each
// further (vertex, UV) pair gets a new index from n upwards. In kySeamGrid, vertex 10 is first met
// from quad 9 with UV 100,100 and keeps index 10; quad 10 then brings UV 10, which becomes extra
// entry 0 and index 100,000.
void BM_PeerSeamHash(benchmark::State& state)
{
    const KyPeerMesh& peer = kySeamPeer();
    const int n = kySeamGrid.vertices();
    const size_t corners = peer.quads.size() / 2;
    for (auto _ : state) {
        // -666 marks a vertex not yet met. It cannot be mistaken for a UV index, since those start
        // at 0. The tables are made inside the loop, so their allocation is part of the time.
        std::vector<int> perVertex(size_t(n), -666);
        std::vector<KyPair<int>> extra;
        std::unordered_map<uint64_t, int> pairs;
        std::vector<uint32_t> indices;
        indices.reserve(corners);
        for (size_t c = 0; c < corners; ++c) {
            const int v = peer.quads[2 * c];
            const int u = peer.quads[2 * c + 1];
            int& first = perVertex[size_t(v)];
            if (first == -666 || first == u) {
                first = u;
                indices.push_back(uint32_t(v));
                continue;
            }
            // The vertex fills the high 32 bits of the key and the UV the low 32; going through
            // uint32_t first keeps a sign from spreading into the other half. The offered value is
            // the next free slot in extra, and the push_back that follows a successful insert
            // keeps slot and number in step.
            const auto [at, added] = pairs.try_emplace((uint64_t(uint32_t(v)) << 32) | uint32_t(u), int(extra.size()));
            if (added)
                extra.push_back({v, u});
            indices.push_back(uint32_t(n + at->second));
        }
        benchmark::DoNotOptimize(indices.data());
        benchmark::DoNotOptimize(extra.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(corners));
}

void BM_MeshSeamIndexBuffer(benchmark::State& state)
{
    KyPolyMesh& mesh = kySeamMesh();
    // Without a current context the element buffers are not uploaded: the tables alone are timed.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // Fetched before doneCurrent(), after which the context no longer reports a surface.
    QSurface* surface = context ? context->surface() : nullptr;
    if (context)
        context->doneCurrent();
    for (auto _ : state)
        KyPolyMeshTestAccess::updateIndexBuffer(mesh);
    // The benchmarks that draw look up the current context again, so it has to be put back for
    // those that run later.
    if (context)
        context->makeCurrent(surface);
    // An item here is a quad corner, as in BM_PeerSeamHash: 400,000 an iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(kySeamPeer().quads.size() / 2));
}

// -- loading -------------------------------------------------------------------------------------

bool kyMeshFileMade = false;

const QString& kyMeshFile()
{
    static const QString path = [] {
        // Tells main() that there is a folder to delete. Without the flag, main()'s own call to
        // kyMeshFile() would write the file just to remove it.
        kyMeshFileMade = true;
        // The process id keeps runs at the same time out of each other's folder.
        const QString folder = QDir::tempPath() + QStringLiteral("/kybench-%1").arg(qint64(getpid()));
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/grid.kso");
        // A mesh of its own, because its UVs are stripped below; the shared kyMesh() must keep
        // them.
        KyTSharedPointer<KyPolyMesh> mesh(kyBuildMesh(kyPeer()));
        // The UV list and sets live in files of their own; the mesh file alone is measured.
        mesh->removeAllUVSets();
        mesh->setUVList(nullptr);
        KyOutFile out(file, QStringLiteral("Object Geometry"), QString());
        if (out.open(false) == 0)
            KyPolyMeshTestAccess::writeData(*mesh, out);
        out.close();
        return file;
    }();
    return path;
}

// The root sections of a native file: id and payload range.
template <class Visit>
void kyWalkSections(const QByteArray& data, Visit visit)
{
    const char* p = data.constData();
    // The first 12 bytes are the header, with the version at offset 4. From the version tested
    // below, length-prefixed blocks follow it, ended by a length of 0xFFFFFFFF, and they are
    // stepped over to reach the first section.
    qint64 pos = 12;
    const quint32 version = qFromLittleEndian<quint32>(p + 4);
    if (version >= 0x00091704) {
        for (;;) {
            const quint32 n = qFromLittleEndian<quint32>(p + pos);
            pos += 4;
            if (n == 0xFFFFFFFFu)
                break;
            pos += n;
        }
    }
    // A section's length counts its 2-byte id and its payload, but not the length field itself.
    // With n = 10 the payload runs from pos + 6 to pos + 14, where the next section starts. The
    // test makes sure that a whole length and id are left to read.
    while (pos + 6 <= data.size()) {
        const quint32 n = qFromLittleEndian<quint32>(p + pos);
        const short id = qFromLittleEndian<qint16>(p + pos + 4);
        visit(id, p + pos + 6, p + pos + 4 + n);
        pos += 4 + qint64(n);
    }
}

void BM_PeerReadAllAndParse(benchmark::State& state)
{
    const QString& path = kyMeshFile();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        KyPeerMesh peer;
        kyWalkSections(data, [&](short id, const char* p, const char*) {
            // A vertex count, then 12 bytes a vertex. The floats are copied as they stand, so the
            // file's byte order must be the machine's.
            if (id == 0x50) {
                const int n = qFromLittleEndian<qint32>(p);
                peer.positions.resize(size_t(n) * 3);
                std::memcpy(peer.positions.data(), p + 4, size_t(n) * 12);
            } else if (id == 0x5A) {
                const int q = qFromLittleEndian<qint32>(p);
                // With this byte at 1 the vertex indices take 2 bytes; the UV indices take 4
                // either way. A quad with its material byte is then 4 × 6 + 1 = 25 bytes long,
                // otherwise 4 × 8 + 1 = 33.
                const bool narrow = p[4] == 1;
                // Past the 4-byte count and the width byte, to the first quad.
                p += 5;
                peer.quads.resize(size_t(q) * 8);
                peer.materials.resize(size_t(q));
                for (int i = 0; i < q; ++i) {
                    for (int k = 0; k < 4; ++k) {
                        if (narrow) {
                            peer.quads[size_t(i) * 8 + 2 * k] = qFromLittleEndian<qint16>(p);
                            p += 2;
                        } else {
                            peer.quads[size_t(i) * 8 + 2 * k] = qFromLittleEndian<qint32>(p);
                            p += 4;
                        }
                        peer.quads[size_t(i) * 8 + 2 * k + 1] = qFromLittleEndian<qint32>(p);
                        p += 4;
                    }
                    peer.materials[size_t(i)] = uint8_t(*p++);
                }
            }
        });
        benchmark::DoNotOptimize(peer.quads.data());
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

void BM_MeshLoadKso(benchmark::State& state)
{
    const QString& path = kyMeshFile();
    for (auto _ : state) {
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        KyPolyMeshTestAccess::setFilename(*mesh, path);
        // A result of 0 means success. The quad count is compared with the vertex count because
        // the grid has equally many of both.
        if (mesh->loadFromFile() != 0 || mesh->getNumQuads() != kyGrid.vertices())
            state.SkipWithError("the mesh did not load");
        benchmark::DoNotOptimize(mesh->getQuadsPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

// -- building ------------------------------------------------------------------------------------

void BM_PeerFillQuads(benchmark::State& state)
{
    const KyPeerMesh& source = kyPeer();
    for (auto _ : state) {
        KyPeerMesh peer;
        // Room for everything is reserved up front, so the copy loop never regrows a vector.
        peer.quads.reserve(source.quads.size());
        peer.materials.reserve(source.materials.size());
        const int32_t* q = source.quads.data();
        for (size_t f = 0; f < source.materials.size(); ++f, q += 8) {
            for (int k = 0; k < 8; ++k)
                peer.quads.push_back(q[k]);
            peer.materials.push_back(0);
        }
        benchmark::DoNotOptimize(peer.quads.data());
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

void BM_MeshBuildQuads(benchmark::State& state)
{
    const KyPeerMesh& source = kyPeer();
    for (auto _ : state) {
        KyTSharedPointer<KyPolyMesh> mesh(new KyPolyMesh);
        // Gives the faces their vertices to refer to. No positions are filled in, as building the
        // quads is what is measured.
        mesh->setVertexArray(kyGrid.vertices());
        mesh->beginEdit();
        const int32_t* q = source.quads.data();
        for (size_t f = 0; f < source.materials.size(); ++f, q += 8) {
            mesh->startFace();
            mesh->addFaceEdge(q[0], q[1]);
            mesh->addFaceEdge(q[2], q[3]);
            mesh->addFaceEdge(q[4], q[5]);
            mesh->addFaceEdge(q[6], q[7]);
            mesh->finishFace();
        }
        benchmark::DoNotOptimize(mesh->getQuadsPtr());
        // Freeing the mesh is kept out of the time; setting the pointer to null here releases it
        // while the clock stands still.
        state.PauseTiming();
        mesh = nullptr;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

// -- normals -------------------------------------------------------------------------------------

void kyPeerNormals(const std::vector<float>& positions, const std::vector<int32_t>& quads, std::vector<float>& normals)
{
    // The quads add to what is there, so the sums must start from zero. The vector is not resized:
    // it must already be as long as positions.
    std::fill(normals.begin(), normals.end(), 0.0f);
    // Eight ints a quad, with the vertices at the even places; the UVs between them are passed
    // over, so both sides of a seam share one normal.
    for (size_t q = 0; q < quads.size(); q += 8) {
        const float* p0 = &positions[size_t(quads[q]) * 3];
        const float* p1 = &positions[size_t(quads[q + 2]) * 3];
        const float* p2 = &positions[size_t(quads[q + 4]) * 3];
        // Both edges start at the second corner, and a × b points to the side from which the
        // corners run counter-clockwise: (0,0), (1,0), (1,1) give a = (0,1), b = (-1,0) and z =
        // +1. The fourth corner has no say in the direction, but receives the normal below.
        const float a[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        const float b[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
        float x = a[1] * b[2] - a[2] * b[1];
        float y = a[2] * b[0] - a[0] * b[2];
        float z = a[0] * b[1] - a[1] * b[0];
        const float len = std::sqrt(x * x + y * y + z * z);
        // Scaled to length 1 so that a quad counts the same whatever its size. A quad without area
        // keeps a zero normal and adds nothing, instead of dividing by zero.
        if (len > 0) {
            x /= len;
            y /= len;
            z /= len;
        }
        for (int k = 0; k < 4; ++k) {
            float* n = &normals[size_t(quads[q + 2 * k]) * 3];
            n[0] += x;
            n[1] += y;
            n[2] += z;
        }
    }
    for (size_t i = 0; i < normals.size(); i += 3) {
        const float len = std::sqrt(normals[i] * normals[i] + normals[i + 1] * normals[i + 1] + normals[i + 2] * normals[i + 2]);
        // A vertex whose normals cancel out, or that no quad uses, stays at zero.
        if (len > 0) {
            normals[i] /= len;
            normals[i + 1] /= len;
            normals[i + 2] /= len;
        }
    }
}

void BM_PeerNormals(benchmark::State& state)
{
    KyPeerMesh& peer = kyPeer();
    for (auto _ : state) {
        kyPeerNormals(peer.positions, peer.quads, peer.normals);
        benchmark::DoNotOptimize(peer.normals.data());
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

void BM_MeshUpdateNormals(benchmark::State& state)
{
    KyPolyMesh& mesh = kyMesh();
    for (auto _ : state) {
        // Marks the normals as out of date, so that getNormalsPtr() has to make them again and
        // does not just return the last ones.
        mesh.invalidateVBOs(false, true, false);
        benchmark::DoNotOptimize(mesh.getNormalsPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

// -- deformation ---------------------------------------------------------------------------------

void BM_PeerCopyPositions(benchmark::State& state)
{
    const KyPeerMesh& peer = kyPeer();
    for (auto _ : state) {
        std::vector<float> copy(peer.positions);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

void BM_MeshModifiableCopy(benchmark::State& state)
{
    KyPolyMesh& mesh = kyMesh();
    for (auto _ : state) {
        KyTSharedPointer<KyVertexMesh> copy(mesh.getModifiableGeom(false));
        benchmark::DoNotOptimize(copy->getVerticesPtr());
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

// Shears the points: z grows by t times x. As x itself never changes, a frame moves a point by the
// same small amount, at most about 4e-6 here, and the shape stays nearly the same through many
// iterations. floats must be a multiple of 3.
void kyMove(float* p, size_t floats, float t)
{
    for (size_t i = 0; i < floats; i += 3)
        p[i + 2] += t * p[i];
}

void BM_PeerPoseFrame(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    KyPeerMesh& peer = kyPeer();
    // Moved in a copy, so that the shared peer's positions stay as the other benchmarks expect
    // them; its normals are overwritten, which is harmless as they are recomputed before use.
    std::vector<float> positions = peer.positions;
    GLuint buffers[2];
    f->glGenBuffers(2, buffers);
    for (GLuint b : buffers) {
        f->glBindBuffer(GL_ARRAY_BUFFER, b);
        // Only storage is set aside here; the frames then fill it in place with glBufferSubData.
        f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), nullptr, 0x88E0);
    }
    for (auto _ : state) {
        kyMove(positions.data(), positions.size(), 1e-6f);
        kyPeerNormals(positions, peer.quads, peer.normals);
        f->glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        f->glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(positions.size() * sizeof(float)), positions.data());
        f->glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        f->glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(peer.normals.size() * sizeof(float)), peer.normals.data());
        // Waits until OpenGL has carried out the uploads, so that they fall inside the timed
        // frame.
        f->glFinish();
    }
    f->glDeleteBuffers(2, buffers);
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

void BM_MeshPoseFrame(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    KyPolyMesh& mesh = kyMesh();
    KyTSharedPointer<KyVertexMesh> geom(mesh.getModifiableGeom(false));
    // The geometry comes back as the base type; the cast relies on a KyPolyMesh yielding a
    // KyPolyMesh.
    auto& copy = static_cast<KyPolyMesh&>(*geom);
    // The first frame lays out the buffers; the frames after it re-upload.
    KyPolyMeshTestAccess::updateIndexBuffer(copy);
    KyPolyMeshTestAccess::updateBufferObjects(copy);
    for (auto _ : state) {
        // Walks the vertices as one flat run of floats, which again needs them packed three to a
        // point.
        kyMove(&copy.getVerticesPtr()->x, size_t(copy.getNumVertices()) * 3, 1e-6f);
        // The points were changed through a bare pointer, so the mesh has to be told that
        // positions and normals are stale. The faces are the same, so the index tables are not
        // made again.
        copy.invalidateVBOs(true, true, false);
        KyPolyMeshTestAccess::updateBufferObjects(copy);
        QOpenGLContext::currentContext()->functions()->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

// -- buffers for drawing -------------------------------------------------------------------------

void BM_PeerUploadAll(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    KyPeerMesh& peer = kyPeer();
    GLuint buffers[4];
    f->glGenBuffers(4, buffers);
    // Kept outside the loop: after the first iteration its storage is reused.
    std::vector<uint32_t> elements;
    for (auto _ : state) {
        kyPeerNormals(peer.positions, peer.quads, peer.normals);
        elements.resize(peer.quads.size() / 2);
        // Takes the vertex of each (vertex, UV) pair and leaves the UV, so 8,000,000 ints become
        // 4,000,000 elements.
        for (size_t i = 0; i < elements.size(); ++i)
            elements[i] = uint32_t(peer.quads[2 * i]);
        const std::pair<const std::vector<float>*, GLuint> arrays[] = {
            {&peer.positions, buffers[0]}, {&peer.normals, buffers[1]}, {&peer.uvs, buffers[2]}};
        for (const auto& [data, name] : arrays) {
            f->glBindBuffer(GL_ARRAY_BUFFER, name);
            // Hands over size and data together, so the storage is specified anew each time,
            // unlike in the pose frames.
            f->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data->size() * sizeof(float)), data->data(), 0x88E0);
        }
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[3]);
        f->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(elements.size() * 4), elements.data(), 0x88E4);
        f->glFinish();
    }
    f->glDeleteBuffers(4, buffers);
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

void BM_MeshUpdateVBOs(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    KyPolyMesh& mesh = kyMesh();
    for (auto _ : state) {
        // Topology changed: every table, buffer and normal is made again.
        mesh.invalidateVBOs();
        mesh.invalidateVBOs(false, true, false);
        // The index tables come first and the buffers after them, in the same order as in the
        // set-up of BM_MeshPoseFrame.
        KyPolyMeshTestAccess::updateIndexBuffer(mesh);
        KyPolyMeshTestAccess::updateBufferObjects(mesh);
        QOpenGLContext::currentContext()->functions()->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kyGrid.vertices());
}

} // namespace

// The function names registered here are the strings main() pairs up, so a renamed benchmark must
// be renamed there too.
BENCHMARK(BM_PeerSeamHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshSeamIndexBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerReadAllAndParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshLoadKso)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerFillQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshBuildQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshUpdateNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerCopyPositions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshModifiableCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerPoseFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshPoseFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerUploadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshUpdateVBOs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Blocks of megabytes stay in the heap for both sides of a pair (see bench_kyshapes.cpp).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Each entry names a mesh benchmark and then the peer it is measured against. The result is
    // kept until the clean-up below is done.
    const int result = kyBenchRunWithPeers(argc, argv,
                                           {{"BM_MeshSeamIndexBuffer", "BM_PeerSeamHash"},
                                            {"BM_MeshLoadKso", "BM_PeerReadAllAndParse"},
                                            {"BM_MeshBuildQuads", "BM_PeerFillQuads"},
                                            {"BM_MeshUpdateNormals", "BM_PeerNormals"},
                                            {"BM_MeshModifiableCopy", "BM_PeerCopyPositions"},
                                            {"BM_MeshPoseFrame", "BM_PeerPoseFrame"},
                                            {"BM_MeshUpdateVBOs", "BM_PeerUploadAll"}});
    if (kyMeshFileMade)
        QDir(QFileInfo(kyMeshFile()).path()).removeRecursively();
    // The context goes before the toolkit application, and both before the program's statics.
    KyBenchGL& gl = kyBenchGL("bench_polymesh");
    // The context may be missing, for instance when OpenGL could not be set up; otherwise it is
    // released from the thread before it is destroyed, and its surface goes only after it.
    if (gl.context)
        gl.context->doneCurrent();
    gl.context.reset();
    gl.surface.reset();
    gl.app.reset();
    return result;
}
