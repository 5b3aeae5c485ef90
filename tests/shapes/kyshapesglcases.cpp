// The buffer-object cases, one per run, for the tests to trace with apitrace: each makes a context
// that shares with the toolkit's global share context on the X server's Mesa, does its GL work and
// prints what it read back, one fact a line.
#include "base/kypair.h"
#include "base/kytarray.h"
#include "base/kytblockarray.h"
#include "kyshapestestclasses.h"
#include "shapes/kybufferobject.h"
#include "shapes/kyprimindexbuffer.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using KyGLCase = std::function<int(QOpenGLContext&, QOffscreenSurface&)>;

// Needs a current context, so kyGLWithoutContext makes its own current again before asking about
// the buffer.
QOpenGLFunctions& kyGL()
{
    return *QOpenGLContext::currentContext()->functions();
}

bool kyGLIsBuffer(unsigned int name)
{
    return kyGL().glIsBuffer(name) == GL_TRUE;
}

// The bytes of the buffer bound to GL_ARRAY_BUFFER, read back by the driver.
std::vector<float> kyGLReadBack(unsigned int name, int floats)
{
    using GetSubData = void (*)(GLenum, GLintptr, GLsizeiptr, void*);
    auto get = reinterpret_cast<GetSubData>(QOpenGLContext::currentContext()->getProcAddress("glGetBufferSubData"));
    std::vector<float> out(static_cast<size_t>(floats));
    // An empty result, unlike a vector of zeros, lets kyGLUpload report the missing readback as
    // exit code 4.
    if (!get)
        return {};
    // The buffer stays bound to GL_ARRAY_BUFFER after the read.
    kyGL().glBindBuffer(GL_ARRAY_BUFFER, name);
    get(GL_ARRAY_BUFFER, 0, GLsizeiptr(floats * sizeof(float)), out.data());
    return out;
}

// Starts from no binding and binds one buffer twice, so the trace shows how many glBindBuffer
// calls the pair makes. The printed name and bound name can then be compared.
int kyGLBindTwice(QOpenGLContext&, QOffscreenSurface&)
{
    KyTSharedPointer<KyVertexBuffer> buffer(new KyVertexBuffer);
    kyGL().glBindBuffer(GL_ARRAY_BUFFER, 0);
    buffer->bind();
    buffer->bind();
    std::printf("name %u bound %u\n", buffer->getName(), KyVertexBuffer::getBoundBuffer());
    return 0;
}

// Drops the two holders one at a time and asks GL after each whether the name still exists.
// std::optional allows this, as reset() destroys the value at a chosen step.
int kyGLCopies(QOpenGLContext&, QOffscreenSurface&)
{
    std::optional<KyPrimIndexBuffer> first(std::in_place);
    // A name becomes a buffer object when it is first bound.
    first->getBuffer()->bind();
    std::optional<KyPrimIndexBuffer> copy(*first);
    // Kept as a number, because neither holder is there to ask once both are reset.
    const unsigned int name = first->getBuffer()->getName();
    std::printf("same %d\n", copy->getBuffer() == first->getBuffer() ? 1 : 0);
    first.reset();
    std::printf("after first %d\n", kyGLIsBuffer(name) ? 1 : 0);
    copy.reset();
    std::printf("after copy %d\n", kyGLIsBuffer(name) ? 1 : 0);
    return 0;
}

// Deleted while no context is current: the share context takes the call.
int kyGLWithoutContext(QOpenGLContext& context, QOffscreenSurface& surface)
{
    // A bare pointer with ref() and unref() puts the release at one known step, after
    // doneCurrent().
    auto* buffer = new KyVertexBuffer;
    buffer->ref();
    const unsigned int name = buffer->getName();
    buffer->setData(64, nullptr, 0x88E0);
    context.doneCurrent();
    buffer->unref();
    // glIsBuffer needs a current context again, which is what the surface is passed in for.
    if (!context.makeCurrent(&surface))
        return 2;
    std::printf("name %u alive %d\n", name, kyGLIsBuffer(name) ? 1 : 0);
    return 0;
}

// Uploads 5 vertices plus 2 split ones and compares all 7 with the mesh. Exact comparison works,
// since the positions are whole numbers and the UVs are eighths, both exact in a float.
int kyGLUpload(QOpenGLContext&, QOffscreenSurface&)
{
    const int n = 5;
    KyTSharedPointer<KyTestVertexMesh> mesh(new KyTestVertexMesh);
    for (int i = 0; i < n; ++i)
        mesh->addVertex(float(i), float(10 + i), float(-i));
    KyMap* uvs = mesh->getUVs();
    for (int u = 0; u < 7; ++u)
        uvs->appendPnt2Vec(KyVec3(0.125f * float(u), 1.0f - 0.125f * float(u), 0));
    // Buffer vertex k draws UV index uvOf[k]; the split vertices 1 and 3 again with UVs 5 and 6.
    const int uvOf[n] = {0, 2, 1, 4, 3};
    // The list is not the identity, so UVs taken in plain vertex order would differ at vertices 1
    // to 4.
    KyTArray<int> indices(8);
    indices.append(n, uvOf);
    KyTBlockArray<KyPair<int>> extra(16);
    extra.append({1, 5});
    extra.append({3, 6});
    // Both updates get the same extra list, which keeps entry k of one buffer matched to entry k
    // of the other.
    mesh->updateVertexBufferObject(&extra);
    mesh->updateUVBufferObject(indices, &extra);
    if (!mesh->getVertexBuffer() || !mesh->getUVBuffer())
        return 3;
    std::printf("vertex buffer %u uv buffer %u\n", mesh->getVertexBuffer()->getName(), mesh->getUVBuffer()->getName());

    const int total = n + extra.count();
    const std::vector<float> positions = kyGLReadBack(mesh->getVertexBuffer()->getName(), 3 * total);
    const std::vector<float> uvValues = kyGLReadBack(mesh->getUVBuffer()->getName(), 2 * total);
    if (positions.empty() || uvValues.empty())
        return 4;
    // From k = 5 on, the expected values come from extra: k = 5 is vertex 1 with UV 5, at position
    // floats 15 to 17 and UV floats 10 and 11.
    for (int k = 0; k < total; ++k) {
        const int vertex = k < n ? k : extra.at(k - n).first;
        const int uv = k < n ? uvOf[k] : extra.at(k - n).second;
        const KyVec3 p = mesh->getVertex(vertex);
        const KyVec3 t = uvs->getPnt2Vec(uv);
        const bool same = positions[3 * k] == p.x && positions[3 * k + 1] == p.y && positions[3 * k + 2] == p.z &&
                          uvValues[2 * k] == t.x && uvValues[2 * k + 1] == t.y;
        std::printf("vertex %d %s\n", k, same ? "matches" : "differs");
    }
    return 0;
}

// Tries two ways of having nothing to upload: a list with no indices, then a list naming UV 0
// while no UV has been added to the mesh.
int kyGLEmptyUVs(QOpenGLContext&, QOffscreenSurface&)
{
    KyTSharedPointer<KyTestVertexMesh> mesh(new KyTestVertexMesh);
    mesh->addVertex(0, 0, 0);
    KyTArray<int> none(8);
    mesh->updateUVBufferObject(none, nullptr);
    std::printf("after empty list %d\n", mesh->getUVBuffer() ? 1 : 0);
    KyTArray<int> one(8);
    one.append(0);
    mesh->updateUVBufferObject(one, nullptr);
    std::printf("after empty uvs %d\n", mesh->getUVBuffer() ? 1 : 0);
    return 0;
}

} // namespace

// Exit codes are 64 for bad arguments and 2 for no context, else the case's own; upload adds 3 for
// a missing buffer and 4 for a failed readback.
int main(int argc, char** argv)
{
    const std::map<std::string, KyGLCase> cases = {
        {"bind", kyGLBindTwice},   {"copies", kyGLCopies},     {"nocontext", kyGLWithoutContext},
        {"upload", kyGLUpload},    {"emptyuvs", kyGLEmptyUVs},
    };
    if (argc != 2 || !cases.count(argv[1])) {
        std::fprintf(stderr, "usage: kyshapesglcases bind|copies|nocontext|upload|emptyuvs\n");
        return 64;
    }
    // As the application sets it: every context shares with the global one.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt makes the global share context while constructing the application, so the attribute has
    // to be set before this.
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // Sharing is settled in create(), so the share context must be given first.
    context.setShareContext(QOpenGLContext::globalShareContext());
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 2;
    }
    const int result = cases.at(argv[1])(context, surface);
    std::fflush(stdout);
    // kyGLWithoutContext returns with no context current when its makeCurrent fails.
    if (QOpenGLContext::currentContext())
        context.doneCurrent();
    return result;
}
