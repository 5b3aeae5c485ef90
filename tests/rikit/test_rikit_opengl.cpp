// The benchmark scene's coverage as rikit renders it and as Mesa draws it with the matching
// gluPerspective or glOrtho: the thresholded masks may differ only on silhouette edges, counted
// by ImageMagick's compare.
#include "rikittest.h"
// After the test framework: the X headers define names it uses.
#include "rikitbenchscene.h"
#include "rikitglpeer.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace rikittest;

namespace {

// One picture that rikitMask and glMask both draw. The four screen values are left, right, bottom
// and top, the order RiScreenWindow and glOrtho share; the perspective views leave them at zero
// and do not read them.
struct View
{
    const char* what;
    int w, h;
    bool ortho;
    float screen[4];
};

// Renders the mesh through the Ri calls and thresholds its alpha to 0 or 255, top row first. A
// failed render gives an empty vector, which the caller's size check catches before any pixel is
// indexed.
std::vector<unsigned char> rikitMask(const View& v, const rikitbench::Mesh& mesh, const rikitbench::Camera& cam)
{
    const RecImage* im = render(
        v.w, v.h,
        [&] {
            // Sixteen samples under a box filter one pixel wide make the alpha depend on the
            // pixel's own area alone, so the threshold of 128 asks whether about half of it is
            // covered.
            RiPixelSamples(4, 4);
            RiPixelFilter(RiBoxFilter, 1, 1);
            if (v.ortho) {
                RiProjectionV((RtToken) "orthographic", 0, nullptr, nullptr);
                RiScreenWindow(v.screen[0], v.screen[1], v.screen[2], v.screen[3]);
            } else {
                const float aspect = float(v.w) / float(v.h);
                float fov = cam.fov;
                // For a picture taller than wide the angle spans the width. At 300 x 400 the
                // aspect is 0.75 and the factor 0.75 * (1 + 0.034 * 0.4375), about 0.761. glMask
                // repeats this formula, so both have to change together.
                if (aspect < 1)
                    fov = fov * aspect * (1 + 0.034f * (1 - aspect * aspect));
                RtToken t[] = {(RtToken) "fov"};
                RtPointer val[] = {&fov};
                RiProjectionV((RtToken) "perspective", 1, t, val);
            }
            RiClipping(cam.nearClip, cam.farClip);
            RiIdentity();
            // OpenGL's eye looks along -z and the Ri camera along +z. As the first transformation
            // this flip is the last applied to a point, so the rotation and translation below can
            // be the same as in glMask.
            RiScale(1, 1, -1);
            RiRotate(cam.angle, cam.axis[0], cam.axis[1], cam.axis[2]);
            RiTranslate(-cam.pos[0], -cam.pos[1], -cam.pos[2]);
        },
        [&] {
            RtToken t[] = {(RtToken) "P"};
            RtPointer val[] = {(RtPointer)mesh.P.data()};
            RiPointsPolygonsV(mesh.triangles(), (RtInt*)mesh.nverts.data(), (RtInt*)mesh.verts.data(), 1, t, val);
        });
    std::vector<unsigned char> mask;
    if (!im)
        return mask;
    mask.resize(size_t(v.w) * size_t(v.h));
    for (int y = 0; y < v.h; ++y)
        for (int x = 0; x < v.w; ++x)
            mask[size_t(y * v.w + x)] = im->at(x, y, 3) >= 128 ? 255 : 0;
    return mask;
}

// Draws the same mesh with fixed-function OpenGL and returns a mask laid out like rikitMask's. It
// needs a current context, and an incomplete target gives an empty vector.
std::vector<unsigned char> glMask(const View& v, const rikitbench::Mesh& mesh, const rikitbench::Camera& cam)
{
    rikitgl::Target target(v.w, v.h, 0);
    if (!target.complete())
        return {};
    target.bind();
    // The background has alpha 0 and the mesh is drawn with alpha 1, so alpha alone tells what is
    // covered.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without culling a triangle counts whichever way it winds.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = double(v.w) / double(v.h);
    if (v.ortho) {
        glOrtho(v.screen[0], v.screen[1], v.screen[2], v.screen[3], cam.nearClip, cam.farClip);
    } else {
        // The same picture: the field of view spans the shorter side.
        double fov = cam.fov;
        if (aspect < 1) {
            const double narrowed = fov * aspect * (1 + 0.034 * (1 - aspect * aspect));
            // gluPerspective takes the vertical angle, so the horizontal one is converted through
            // its half-angle tangent: 60 degrees across at aspect 0.75 become 2 * atan(0.577 /
            // 0.75), about 75.2 degrees.
            fov = 2 * std::atan(std::tan(narrowed * M_PI / 360) / aspect) * 180 / M_PI;
        }
        gluPerspective(fov, aspect, cam.nearClip, cam.farClip);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(cam.angle, cam.axis[0], cam.axis[1], cam.axis[2]);
    glTranslatef(-cam.pos[0], -cam.pos[1], -cam.pos[2]);
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.P.data());
    // The indices are drawn as plain triangles and nverts is not consulted, so each polygon of the
    // mesh has to have three corners.
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.verts.size()), GL_UNSIGNED_INT, mesh.verts.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    std::vector<unsigned char> rgba;
    target.read(rgba);
    std::vector<unsigned char> mask(size_t(v.w) * size_t(v.h));
    // The rows read back start at the bottom, so row y of the mask comes from row h - 1 - y; at a
    // height of 480, row 0 comes from row 479.
    for (int y = 0; y < v.h; ++y)
        for (int x = 0; x < v.w; ++x)
            mask[size_t(y * v.w + x)] = rgba[(size_t(v.h - 1 - y) * size_t(v.w) + size_t(x)) * 4 + 3] >= 128 ? 255 : 0;
    return mask;
}

// Writes a binary PGM, one byte per pixel after the header, so m has to hold w * h values.
void writePgm(const std::string& path, const std::vector<unsigned char>& m, int w, int h)
{
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << w << " " << h << "\n255\n";
    out.write(reinterpret_cast<const char*>(m.data()), std::streamsize(m.size()));
}

long compareAE(const std::string& a, const std::string& b)
{
    // compare prints its metric to stderr, which is sent into the pipe; "null:" discards the
    // difference picture it would otherwise write.
    const std::string cmd = "compare -metric AE '" + a + "' '" + b + "' null: 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[256] = {};
    const size_t n = fread(buf, 1, sizeof(buf) - 1, p);
    pclose(p);
    buf[n] = 0;
    return std::strtol(buf, nullptr, 10);
}

} // namespace

TEST(OpenGLComparison, CoverageDiffersOnlyOnSilhouetteEdges)
{
    rikitgl::Context gl;
    if (!gl.open(64, 64))
        GTEST_SKIP() << "no X server with GLX";
    const rikitbench::Mesh mesh = rikitbench::bumpyTorus();
    const rikitbench::Camera cam = rikitbench::defaultCamera();
    // The portrait view takes the narrowing branch in both renderers. The orthographic window is 8
    // by 6 units on 400 x 300 pixels, 50 pixels to the unit each way, and off centre, so a swapped
    // sign would shift the picture.
    const View views[] = {{"perspective 640 x 480", 640, 480, false, {}},
                          {"perspective 300 x 400", 300, 400, false, {}},
                          {"orthographic", 400, 300, true, {-4.2f, 3.8f, -2.5f, 3.5f}}};
    // The process id keeps test processes running at the same time out of each other's files.
    const std::string dir = std::filesystem::temp_directory_path() / ("rikit-gl-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const View& v : views) {
        const auto a = rikitMask(v, mesh, cam);
        const auto b = glMask(v, mesh, cam);
        ASSERT_EQ(a.size(), size_t(v.w * v.h)) << v.what;
        ASSERT_EQ(b.size(), a.size()) << v.what;
        long covered = 0, differ = 0, offEdge = 0;
        // True when the 3 x 3 pixels around (x, y) do not all have the same value in m. Clamping
        // repeats the border pixels, so the picture's rim is not an edge by itself.
        auto edge = [&](const std::vector<unsigned char>& m, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, 0, v.w - 1), ny = std::clamp(y + dy, 0, v.h - 1);
                    if (m[size_t(ny * v.w + nx)] != m[size_t(y * v.w + x)])
                        return true;
                }
            return false;
        };
        for (int y = 0; y < v.h; ++y)
            for (int x = 0; x < v.w; ++x) {
                const size_t i = size_t(y * v.w + x);
                covered += a[i] != 0;
                if (a[i] != b[i]) {
                    ++differ;
                    offEdge += !(edge(a, x, y) || edge(b, x, y));
                }
            }
        std::printf("%s: %ld pixels covered, %ld differ\n", v.what, covered, differ);
        // Two empty masks would agree perfectly, so at least a tenth of the picture has to be
        // covered: more than 30720 pixels at 640 x 480.
        EXPECT_GT(covered, v.w * v.h / 10) << v.what;
        EXPECT_EQ(offEdge, 0) << v.what;
        EXPECT_LT(differ, covered / 20) << v.what;
        const std::string pa = dir + "/rikit.pgm", pb = dir + "/gl.pgm";
        writePgm(pa, a, v.w, v.h);
        writePgm(pb, b, v.w, v.h);
        // The masks hold only 0 and 255, so compare's count of unequal pixels has to equal the
        // count made above.
        EXPECT_EQ(compareAE(pa, pb), differ) << v.what;
    }
    std::filesystem::remove_all(dir);
}

namespace {

// A virtual X server of this test alone, started with its defaults (it starts over whenever its
// last client leaves), which becomes the display; stopped at the end.
class LoneXServer
{
public:
    bool start()
    {
        // The server writes the display number it picked into this pipe, which also tells the
        // parent that it is ready.
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   "+extension", "GLX", static_cast<char*>(nullptr));
            // Reached only if Xvfb could not be started. _exit skips the parent's exit handlers,
            // and the closing pipe ends the parent's read with an empty number.
            _exit(127);
        }
        // While the parent held the write end open, a child that died would not bring end of file
        // and the read below would block.
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (m_pid <= 0 || number.empty())
            return false;
        // Contexts opened from here on find the new server: the line "1" gives the display ":1".
        setenv("DISPLAY", (":" + number).c_str(), 1);
        unsetenv("XAUTHORITY");
        return true;
    }
    ~LoneXServer()
    {
        // The check matters: kill with -1 would signal every process the user may signal. Waiting
        // afterwards leaves no zombie.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

} // namespace

// The llvmpipe peers of one benchmark run open their contexts one after the other. Each gets its
// context also on a server that starts over when its last client leaves: the first context's end
// does not take the connection with it. (A connection closed with each context was refused now
// and then while the server started over: over fifty contexts, in most runs.)
TEST(OpenGLComparison, ContextsOneAfterTheOtherAllOpen)
{
    LoneXServer server;
    if (!server.start())
        GTEST_SKIP() << "no Xvfb";
    for (int i = 0; i < 50; ++i) {
        // Declared inside the loop, so each context is destroyed before the next one opens and the
        // server loses its client in between.
        rikitgl::Context gl;
        ASSERT_TRUE(gl.open(16, 16)) << "context " << i;
        EXPECT_NE(gl.renderer(), "") << "context " << i;
    }
}
