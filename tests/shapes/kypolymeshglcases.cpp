// Polygon mesh buffer cases, one per run, for the tests to trace with apitrace: each starts the
// application with its interface on the X server's Mesa, makes the active view current, does its
// GL work and prints what it read back from the driver, one fact a line. "mark" lines go with a
// glIsBuffer(4242) call, so the test can cut the trace at the same place.
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "kyapptestcore.h"
#include "kypolymeshtestaccess.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Needs a current context, since the pointer is used unchecked; kyDisplayOptimisation makes no
// call here after its doneCurrent().
QOpenGLFunctions& kyGL()
{
    return *QOpenGLContext::currentContext()->functions();
}

// The query changes no GL state, so a mark does not disturb the calls around it. Marks pair up by
// order: the first printed line belongs to the first such call in the trace.
void kyMark(const char* what)
{
    kyGL().glIsBuffer(4242);
    std::printf("mark %s\n", what);
}

// Copies count elements from the start of the named buffer. Without glGetBufferSubData the vector
// still has count elements, all zero, so callers may index it either way. The target is left with
// no buffer bound, whatever it held before.
template <class T>
std::vector<T> kyReadBack(unsigned int target, unsigned int name, int count)
{
    using GetSubData = void (*)(GLenum, GLintptr, GLsizeiptr, void*);
    // Looked up by name because QOpenGLFunctions holds only the OpenGL ES 2.0 set, which has no
    // buffer readback.
    auto get = reinterpret_cast<GetSubData>(QOpenGLContext::currentContext()->getProcAddress("glGetBufferSubData"));
    std::vector<T> out(static_cast<size_t>(count));
    if (!get || count < 1)
        return out;
    kyGL().glBindBuffer(target, name);
    get(target, 0, GLsizeiptr(count * sizeof(T)), out.data());
    kyGL().glBindBuffer(target, 0);
    return out;
}

void kyPrintInts(const char* label, const std::vector<unsigned int>& values)
{
    std::printf("%s", label);
    for (unsigned int v : values)
        std::printf(" %u", v);
    std::printf("\n");
}

// A strip of quads over 2 × columns vertices.
KyTSharedPointer<KyPolyMesh> kyStrip(int columns)
{
    std::vector<KyVec3> points;
    // Column i has vertex 2i at y 0 and vertex 2i + 1 at y 1, so 12 columns give 24 vertices and
    // 11 quads.
    for (int i = 0; i < columns; ++i) {
        points.emplace_back(float(i), 0, 0);
        points.emplace_back(float(i), 1, 0);
    }
    KyPolyMeshBuild b(points);
    // The first face is 0, 2, 3, 1, counter-clockwise seen from +z. UV indices equal vertex
    // indices, so no vertex meets two UVs.
    for (int i = 0; i + 1 < columns; ++i)
        b.face({2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1}, {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    for (int i = 0; i < 2 * columns; ++i) {
        const float uv[2] = {float(i), 0.5f};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    b.mesh->finishEdit();
    return b.mesh;
}

// Builds the same zigzag of triangles at 19 and at 20 vertices, so the two printed lines show what
// one more vertex changes.
int kyThreshold()
{
    for (int n : {19, 20}) {
        std::vector<KyVec3> points(size_t(n), KyVec3(0, 0, 0));
        for (int i = 0; i < n; ++i)
            points[size_t(i)] = KyVec3(float(i), float(i % 2), 0);
        KyPolyMeshBuild b(points);
        for (int i = 0; i + 2 < n; ++i)
            b.face({i, i + 1, i + 2});
        b.mesh->finishEdit();
        b.mesh->updateVBOs();
        std::printf("vertices %d vbo %d group %d normals %d\n", n, b.mesh->getUseVBORendering() ? 1 : 0,
                    b.mesh->getMaterialGroup(0)->getUseVBORendering() ? 1 : 0, b.mesh->getNormalBuffer() ? 1 : 0);
    }
    return 0;
}

int kySeam()
{
    // Two quads across a UV seam first, then quads enough for 20 vertices.
    const int n = 32;
    std::vector<KyVec3> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(float(i), float(i % 3), 0);
    KyPolyMeshBuild b(points);
    // The two quads share the edge 1-2 but not its UVs: vertex 1 is drawn with UVs 1 and 4, vertex
    // 2 with UVs 2 and 7.
    b.face({0, 1, 2, 3}, {0, 1, 2, 3});
    b.face({1, 4, 5, 2}, {4, 5, 6, 7});
    // Vertex v takes UV v % 8 in each of these 11 quads, as 14 takes 6, so neighbours agree and
    // add no seam.
    for (int i = 6; i + 3 < 30; i += 2)
        b.face({i, i + 1, i + 3, i + 2}, {i % 8, (i + 1) % 8, (i + 3) % 8, (i + 2) % 8});
    // A pentagon on the strip's UVs, and a small group of its own material; vertex 31 is only in
    // the small group.
    b.face({6, 7, 8, 9, 10}, {6, 7, 0, 1, 2});
    b.face({29, 30, 31}, {3, 3, 3}, 1);
    // Eighths are exact in a float, so UV k prints as k/8 and 1 - k/8 without rounding; UV 4 is
    // 0.5 0.5.
    for (int i = 0; i < 8; ++i) {
        const float uv[2] = {0.125f * float(i), 1.0f - 0.125f * float(i)};
        b.mesh->getUVs()->appendPnt2Value(uv);
    }
    b.mesh->finishEdit();
    b.mesh->updateVBOs();
    std::printf("n %d\n", n);
    const KyUpdateVBOData& tables = KyPolyMeshTestAccess::update(*b.mesh);
    kyPrintInts("pervertex", std::vector<unsigned int>(tables.perVertexUV.getValues(), tables.perVertexUV.getValues() + 6));
    std::printf("pervertex31 %d\n", tables.perVertexUV.getValues()[31]);
    std::printf("extra %d %d %d %d\n", tables.extra->at(0).first, tables.extra->at(0).second, tables.extra->at(1).first,
                tables.extra->at(1).second);
    const KyFaceGroup* group = b.mesh->getMaterialGroup(0);
    const KyTArray<KyPrimIndexBuffer>& buffers = group->getPrimIndexBuffers();
    std::printf("records %d\n", buffers.count());
    for (int r = 0; r < buffers.count(); ++r) {
        const KyPrimIndexBuffer& record = buffers[r];
        const std::vector<unsigned int> indices =
            kyReadBack<unsigned int>(GL_ELEMENT_ARRAY_BUFFER, record.getBuffer()->getName(), record.getCount());
        std::printf("mode %u count %d\n", record.getMode(), record.getCount());
        // At most nine indices are printed: two whole quads and the first corner of a third.
        kyPrintInts(record.getMode() == 7 ? "quads" : "fans",
                    std::vector<unsigned int>(indices.begin(), indices.begin() + std::min<size_t>(indices.size(), 9)));
    }
    const KyFaceGroup* small = b.mesh->getMaterialGroup(1);
    std::printf("small vbo %d records %d\n", small->getUseVBORendering() ? 1 : 0, small->getPrimIndexBuffers().count());
    // Split vertices follow the 32 plain ones in the buffer, so the UV of the first is at floats
    // 64 and 65.
    const int buffered = n + tables.extra->count();
    const std::vector<float> uvs = kyReadBack<float>(GL_ARRAY_BUFFER, b.mesh->getUVBuffer()->getName(), 2 * buffered);
    std::printf("uv of split 0: %g %g\n", uvs[size_t(2 * n)], uvs[size_t(2 * n + 1)]);
    return 0;
}

// Prints which buffers the mesh holds after each change of the setting, so the order of the steps
// is what the case is about.
int kyDisplayOptimisation()
{
    KyTSharedPointer<KyPolyMesh> mesh = kyStrip(12);
    mesh->updateVBOs();
    const auto report = [&](const char* step) {
        std::printf("%s normal %d vertex %d uv %d\n", step, mesh->getNormalBuffer() ? 1 : 0, mesh->getVertexBuffer() ? 1 : 0,
                    mesh->getUVBuffer() ? 1 : 0);
    };
    report("drawn");
    kyOGL->setDisplayOptimizationEnabled(false);
    report("off");
    mesh->updateVBOs();
    std::printf("vbo %d\n", mesh->getUseVBORendering() ? 1 : 0);
    // A pose makes the buffers whatever the setting.
    KyTSharedPointer<KyVertexMesh> copy(mesh->getModifiableGeom(false));
    // The report still looks at the source mesh; the copy is only held, and lives until the case
    // returns.
    report("prepared");
    kyOGL->setDisplayOptimizationEnabled(true);
    report("on");
    // The second switch-off runs with no context current, unlike the first, so the two reports can
    // be compared.
    QOpenGLContext::currentContext()->doneCurrent();
    kyOGL->setDisplayOptimizationEnabled(false);
    report("off without a current view");
    return 0;
}

int kyPose()
{
    KyTSharedPointer<KyPolyMesh> mesh = kyStrip(12);
    mesh->updateVBOs();
    KyTSharedPointer<KyVertexMesh> geom(mesh->getModifiableGeom(false));
    auto* copy = static_cast<KyPolyMesh*>(geom.getPointer());
    KyPnt3* p = copy->getVerticesPtr();
    // Lays the strip from the xy plane into xz: vertex 1 moves from 0 1 0 to 0 0 1, and the faces'
    // right-hand normal turns from +z to -y.
    for (int i = 0; i < copy->getNumVertices(); ++i)
        p[i] = KyPnt3(p[i].x, 0, p[i].y);
    // The positions are written before this mark, so the cut between the two marks holds only what
    // updateVBOs sends to GL.
    kyMark("pose");
    copy->updateVBOs();
    kyMark("done");
    // Readbacks wait until after the second mark, since their own binds would otherwise land in
    // the cut. Six floats cover vertices 0 and 1; elements 3 to 5 are vertex 1.
    const std::vector<float> moved = kyReadBack<float>(GL_ARRAY_BUFFER, copy->getVertexBuffer()->getName(), 6);
    const std::vector<float> normals = kyReadBack<float>(GL_ARRAY_BUFFER, copy->getNormalBuffer()->getName(), 3);
    const std::vector<float> source = kyReadBack<float>(GL_ARRAY_BUFFER, mesh->getVertexBuffer()->getName(), 6);
    std::printf("copy vertex1 %g %g %g normal0 %g %g %g\n", moved[3], moved[4], moved[5], normals[0], normals[1], normals[2]);
    std::printf("source vertex1 %g %g %g\n", source[3], source[4], source[5]);
    std::printf("shared buffers %d\n", copy->getVertexBuffer() == mesh->getVertexBuffer() ? 1 : 0);
    return 0;
}

} // namespace

// The exit code tells where a run stopped: 64 for bad arguments, 2 for no current view, 4 for the
// setting being off, 5 when core.run returns false, else the case's own value.
int main(int argc, char** argv)
{
    const std::map<std::string, std::function<int()>> cases = {
        {"threshold", kyThreshold}, {"seam", kySeam}, {"displayopt", kyDisplayOptimisation}, {"pose", kyPose}};
    if (argc != 2 || !cases.count(argv[1])) {
        std::fprintf(stderr, "usage: kypolymeshglcases threshold|seam|displayopt|pose\n");
        return 64;
    }
    const std::string name = argv[1];
    int result = 3;
    KyAppTestCore core({}, true, true);
    const bool ran = core.run([&] {
        KyMainWindow* window = kyApp->getInterface();
        KyViewport* viewport = window ? window->getViewportMgr()->getActiveViewport() : nullptr;
        Ky3DViewport* view = viewport ? viewport->get3DViewport() : nullptr;
        if (!view || !view->makeCurrent() || !view->isCurrent()) {
            std::fprintf(stderr, "no current view\n");
            result = 2;
            return;
        }
        if (!kyOGL->isDisplayOptimizationEnabled()) {
            std::fprintf(stderr, "display optimisation is off\n");
            result = 4;
            return;
        }
        result = cases.at(name)();
        // Flushed while the application is still up, so the facts are out before its teardown.
        std::fflush(stdout);
    });
    return ran ? result : 5;
}
