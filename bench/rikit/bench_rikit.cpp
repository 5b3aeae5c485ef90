// rikit's frame of the benchmark scene (200,000 triangles, kyplastic, a distant, a spot and a
// point light, 640 x 480, 2 x 2 samples, a Gaussian 2 x 2 filter, shading rate 1) against Mesa's
// llvmpipe drawing the same triangles with a per-pixel Blinn-Phong shader into a 4x multisampled
// framebuffer object on as many threads; the same frame with depth of field against it without;
// the scene written as RIB against fwrite of the same bytes; the same frame with ray-traced
// shadows; and the spot light's 1024 x 1024 deep shadow pass against llvmpipe drawing depth
// only. The bucket threads' parallel efficiency, t(1) / (n t(n)), is printed last.
#include "kybenchpeers.h"
#include "rikit.h"
#include "rikitbenchscene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// After the benchmark library: the X headers define names it uses.
#include "rikitglpeer.h"
#include "kytreepaths.h"

namespace {

// The frame size goes to RiFormat in options() and, in BM_Llvmpipe, to the framebuffer and to
// gluPerspective's aspect of 640 / 480 = 1.33, so both renderers fill the same number of pixels.
const int kW = 640, kH = 480;

// The mesh is built on the first call and kept for the whole run. The benchmarks call this before
// their timed loops, so the building never falls into the first measured pass.
const rikitbench::Mesh& mesh()
{
    static const rikitbench::Mesh m = rikitbench::bumpyTorus();
    return m;
}

// Callers keep the returned string in a local until the Ri call is over, because the token they
// pass is only a pointer into it.
std::string shader(const char* name)
{
    return std::string(KY_RIKIT_HOME) + "/shaders/" + name + ".sdl";
}

// hardware_concurrency() may return 0 when the count is unknown. The floor of 1 keeps the
// benchmark arguments and LP_NUM_THREADS at a usable value.
int cores()
{
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Sets the projection and the world-to-camera transform, so it has to run before RiWorldBegin
// fixes them. Each Ri transform call is applied to points before the ones issued earlier: a point
// is first moved by -pos, then rotated, then mirrored in z.
void camera(const rikitbench::Camera& cam)
{
    float fov = cam.fov;
    RtToken t[] = {(RtToken) "fov"};
    RtPointer v[] = {&fov};
    RiProjectionV((RtToken) "perspective", 1, t, v);
    RiClipping(cam.nearClip, cam.farClip);
    RiIdentity();
    // The scene's camera looks down -z, as in OpenGL, while RenderMan's camera space looks along
    // +z. Without the mirroring the mesh would lie behind the camera.
    RiScale(1, 1, -1);
    RiRotate(cam.angle, cam.axis[0], cam.axis[1], cam.axis[2]);
    RiTranslate(-cam.pos[0], -cam.pos[1], -cam.pos[2]);
}

// The lights in world space, as the scene's distant, spot and point lights give them; raytraced,
// each with shadow rays (the shadow lights with the map name "raytrace").
void lights(bool raytraced)
{
    // A string parameter is passed as a pointer to the char pointer, hence &rt in the lists below
    // and not rt itself.
    const char* rt = "raytrace";
    // The shadow light's call: the plain light's tokens plus the map names.
    auto light = [&](const char* plain, std::vector<RtToken> t, std::vector<RtPointer> v, bool sixFaces) {
        // t and v are the lambda's own copies and must grow together, since RiLightSourceV pairs
        // them by index. With shadows the distant light goes from 5 parameters to 6, the spot from
        // 9 to 10, and the point light, with a map for each cube face, from 7 to 13.
        if (raytraced) {
            if (sixFaces) {
                for (const char* face : {"shadowmap_posx", "shadowmap_negx", "shadowmap_posy",
                                         "shadowmap_negy", "shadowmap_posz", "shadowmap_negz"}) {
                    t.push_back((RtToken)face);
                    v.push_back(&rt);
                }
            } else {
                t.push_back((RtToken) "shadowmap");
                v.push_back(&rt);
            }
        }
        // The shadowing shader's name is the plain one with "shadow" in front, so "spotlight"
        // becomes "shadowspotlight".
        const std::string s = shader((raytraced ? std::string("shadow") + plain : std::string(plain)).c_str());
        RiLightSourceV((RtToken)s.c_str(), RtInt(t.size()), t.data(), v.data());
    };
    {
        float inten = 0.8f, from[3] = {0, 0, 100}, to[3] = {0, 0, 0}, zero = 0;
        RtToken t[] = {(RtToken) "float intensity", (RtToken) "point from", (RtToken) "point to",
                       (RtToken) "float __nonspecular", (RtToken) "float __nondiffuse"};
        RtPointer v[] = {&inten, from, to, &zero, &zero};
        RiTransformBegin();
        RiIdentity();
        // The light shines from (0, 0, 100) to the origin, along -z. This turn makes its direction
        // about (0.16, -0.55, -0.82), so it comes down at a slant.
        RiRotate(-35, 1, 0.3f, 0);
        light("distantlight", std::vector<RtToken>(t, t + 5), std::vector<RtPointer>(v, v + 5), false);
        RiTransformEnd();
    }
    {
        // The cone's outer angle of 0.5 is in radians, measured from the axis. kSpotFov and the
        // cos(0.5) in kFragment repeat it, so the three have to change together.
        float inten = 1, scale = 1, outside = 0.5f, inside = 0, beam = 0, decay = 0, zero = 0, col[3] = {1, 0.9f, 0.7f};
        RtToken t[] = {(RtToken) "float intensity", (RtToken) "float intensityscale", (RtToken) "color lightcolor",
                       (RtToken) "float coneoutside", (RtToken) "float coneinside", (RtToken) "float beamdistribution",
                       (RtToken) "float decay", (RtToken) "float __nonspecular", (RtToken) "float __nondiffuse"};
        RtPointer v[] = {&inten, &scale, col, &outside, &inside, &beam, &decay, &zero, &zero};
        RiTransformBegin();
        RiTranslate(0, 5, 0);
        // The turn takes light space's +z to world -y, the (0, -1, 0) that BM_Llvmpipe hands over
        // as spotDir. It is issued after the translation and so acts first. In the other order the
        // light would end up at (0, 0, 5) instead of (0, 5, 0).
        RiRotate(90, 1, 0, 0);
        light("spotlight", std::vector<RtToken>(t, t + 9), std::vector<RtPointer>(v, v + 9), false);
        RiTransformEnd();
    }
    {
        // Scale 10 with decay 2 is an inverse-square falloff: at distance 2 the colour is
        // multiplied by 10 / 4 = 2.5. kFragment computes the same with 10.0 / (dp * dp).
        float inten = 1, scale = 10, decay = 2, zero = 0, from[3] = {0, 0, 0}, col[3] = {0.6f, 0.7f, 1};
        RtToken t[] = {(RtToken) "float intensity", (RtToken) "float intensityscale", (RtToken) "color lightcolor",
                       (RtToken) "point from", (RtToken) "float decay", (RtToken) "float __nonspecular",
                       (RtToken) "float __nondiffuse"};
        RtPointer v[] = {&inten, &scale, col, from, &decay, &zero, &zero};
        RiTransformBegin();
        RiTranslate(3, 2, 2);
        light("pointlight", std::vector<RtToken>(t, t + 7), std::vector<RtPointer>(v, v + 7), true);
        RiTransformEnd();
    }
}

// Issues the whole scene inside a world block, both for the rendered frames and for the RIB file.
// The order matters: lights, colour and surface apply only to geometry that comes after them, so
// the polygons are last.
void worldContent(bool raytraced = false)
{
    lights(raytraced);
    float c[3] = {0.8f, 0.45f, 0.3f};
    RiColor(c);
    const std::string s = shader("kyplastic");
    // kFragment carries the same values as constants: the specular factor 0.6, and the exponent 8
    // / 0.15 = 53.3, where 0.15 is 1 - 0.85.
    float diffuse = 1, specular = 0.6f, gloss = 0.85f;
    RtToken st[] = {(RtToken) "float DiffuseStrength", (RtToken) "float SpecularStrength",
                    (RtToken) "float GlossinessStrength"};
    RtPointer sv[] = {&diffuse, &specular, &gloss};
    RiSurfaceV((RtToken)s.c_str(), 3, st, sv);
    const rikitbench::Mesh& m = mesh();
    RtToken t[] = {(RtToken) "P", (RtToken) "N", (RtToken) "st"};
    // The casts drop const only because the Ri calls take non-const pointers. P, N and st are
    // standard variables and need no type in their tokens, unlike the shader's own parameters
    // above.
    RtPointer v[] = {(RtPointer)m.P.data(), (RtPointer)m.N.data(), (RtPointer)m.st.data()};
    RiPointsPolygonsV(m.triangles(), (RtInt*)m.nverts.data(), (RtInt*)m.verts.data(), 3, t, v);
}

// These are options, so the call belongs between RiBegin and RiWorldBegin. The 2 x 2 samples per
// pixel equal the 4 samples of the llvmpipe framebuffer.
void options(bool dof)
{
    RiFormat(kW, kH, 1);
    RiPixelSamples(2, 2);
    RiPixelFilter(RiGaussianFilter, 2, 2);
    RiShadingRate(1);
    RiDisplayV((char*)"bench", (RtToken)KY_RIKIT_NULLDRIVER, (RtToken) "rgba", 0, nullptr, nullptr);
    camera(rikitbench::defaultCamera());
    // The arguments are f-stop, focal length and focal distance: a lens opening of 1.5 / 4 = 0.375
    // units, in focus 7.2 units from the camera.
    if (dof)
        RiDepthOfField(4, 1.5f, 7.2f);
}

// Mean seconds per frame by thread count, in one map without traced shadows and one with them.
// frame() fills them and main reads them after the run. The map's order makes main print by rising
// thread count.
std::map<int, double>& frameSeconds(bool raytraced = false)
{
    static std::map<int, double> s[2];
    return s[raytraced];
}

// Times only the span from RiWorldBegin to RiWorldEnd, where the scene is taken in and rendered.
// Starting the renderer, setting the options and RiEnd stay outside. The benchmark's argument is
// the number of bucket threads, passed through the environment before the first RiBegin.
void frame(benchmark::State& state, bool dof, bool raytraced = false)
{
    const int threads = int(state.range(0));
    setenv("RIKIT_THREADS", std::to_string(threads).c_str(), 1);
    mesh();
    double total = 0;
    for (auto _ : state) {
        RiBegin(RI_NULL);
        options(dof);
        const auto t0 = std::chrono::steady_clock::now();
        RiWorldBegin();
        worldContent(raytraced);
        RiWorldEnd();
        const auto t1 = std::chrono::steady_clock::now();
        RiEnd();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    state.SetItemsProcessed(state.iterations());
    // Depth-of-field frames are kept out, as they would overwrite the plain frame's mean for the
    // same thread count. The library may call a benchmark several times while it settles the
    // iteration count, and the last call's mean stays.
    if (!dof && state.iterations() > 0)
        frameSeconds(raytraced)[threads] = total / double(state.iterations());
    // Benchmarks that set no thread count themselves, such as the shadow pass, must not inherit
    // the last one used here.
    unsetenv("RIKIT_THREADS");
}

void BM_RikitFrame(benchmark::State& state)
{
    frame(state, false);
}

void BM_RikitFrameDof(benchmark::State& state)
{
    frame(state, true);
}

// The same frame with every light's shadow traced.
void BM_RikitFrameRaytraced(benchmark::State& state)
{
    frame(state, false, true);
}

// Powers of two below the core count, then the core count itself: 12 cores give 1, 2, 4, 8, 12,
// and 8 cores give 1, 2, 4, 8. The strict comparison keeps the last value from being registered
// twice. The 1 is there on every machine, as main needs t(1) for the efficiency.
void threadArgs(benchmark::internal::Benchmark* b)
{
    for (int n = 1; n < cores(); n *= 2)
        b->Arg(n);
    b->Arg(cores());
}

// Registration runs before main, so threadArgs cannot rely on anything main sets up. With manual
// time the library reports what SetIterationTime was given and not its own clock.
BENCHMARK(BM_RikitFrame)->Apply(threadArgs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RikitFrameDof)->Arg(1)->Arg(cores())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RikitFrameRaytraced)->Apply(threadArgs)->UseManualTime()->Unit(benchmark::kMillisecond);

// The attribute and uniform names have to match the strings in useProgram and BM_Llvmpipe, since a
// uniform that is not found is ignored without an error. Multiplying the normal by mat3(modelView)
// is enough because that matrix holds only a rotation and a translation.
const char* kVertex = R"(#version 130
in vec3 position;
in vec3 normal;
uniform mat4 modelView;
uniform mat4 projection;
out vec3 eyePos;
out vec3 eyeNormal;
void main()
{
    vec4 p = modelView * vec4(position, 1.0);
    eyePos = p.xyz;
    eyeNormal = mat3(modelView) * normal;
    gl_Position = projection * p;
}
)";

// The same three lights and plastic as the rikit frame, per pixel.
const char* kFragment = R"(#version 130
in vec3 eyePos;
in vec3 eyeNormal;
uniform vec3 distantDir;
uniform vec3 spotPos;
uniform vec3 spotDir;
uniform vec3 pointPos;
out vec4 colour;
float spec(vec3 n, vec3 l, vec3 v) { return pow(max(dot(n, normalize(l + v)), 0.0), 8.0 / 0.15); }
void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 v = normalize(-eyePos);
    if (dot(n, v) < 0.0) n = -n;
    vec3 cs = vec3(0.8, 0.45, 0.3);
    vec3 diffuse = vec3(0.0), specular = vec3(0.0);
    vec3 l = -distantDir;
    diffuse += 0.8 * max(dot(n, l), 0.0);
    specular += 0.8 * spec(n, l, v);
    vec3 ls = spotPos - eyePos;
    float ds = length(ls);
    ls /= ds;
    float cosA = dot(-ls, spotDir);
    if (cosA > cos(0.5)) {
        float k = smoothstep(cos(0.5), 1.0, cosA);
        diffuse += k * vec3(1.0, 0.9, 0.7) * max(dot(n, ls), 0.0);
        specular += k * vec3(1.0, 0.9, 0.7) * spec(n, ls, v);
    }
    vec3 lp = pointPos - eyePos;
    float dp = length(lp);
    lp /= dp;
    vec3 cp = vec3(0.6, 0.7, 1.0) * 10.0 / (dp * dp);
    diffuse += cp * max(dot(n, lp), 0.0);
    specular += cp * spec(n, lp, v);
    colour = vec4(cs * diffuse + 0.6 * specular, 1.0);
}
)";

// Returns 0 when compilation fails. OpenGL never gives that name to a shader, so callers can test
// the result like a flag.
GLuint compile(GLenum type, const char* src)
{
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// The program of two compiled shaders, in use, with position at attribute 0 and normal at 1.
GLuint useProgram(GLuint vs, GLuint fs)
{
    const GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute locations take effect at the next link, so both bindings come before
    // glLinkProgram. GlMesh relies on the numbers 0 and 1.
    glBindAttribLocation(prog, 0, "position");
    glBindAttribLocation(prog, 1, "normal");
    glLinkProgram(prog);
    // The glUniform calls that follow in the benchmarks act on the program in use, so it is made
    // current here.
    glUseProgram(prog);
    return prog;
}

// The benchmark mesh in buffers, bound for drawing: positions, the normals when asked, indices.
// The upload stays outside the timing.
struct GlMesh
{
    // Slot 0 holds positions, slot 1 normals and slot 2 indices. For the first two the slot is
    // also the attribute location. The object owns these names and needs the GL context both when
    // it is made and when it is destroyed, so it is declared after the context.
    GLuint vao = 0, buf[3] = {0, 0, 0};
    explicit GlMesh(bool normals)
    {
        const rikitbench::Mesh& m = mesh();
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(3, buf);
        auto attribute = [&](GLuint index, const std::vector<float>& v) {
            glBindBuffer(GL_ARRAY_BUFFER, buf[index]);
            // Four bytes per float. Each vertex has three of them, tightly packed, which is what
            // the stride of 0 below means.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * 4), v.data(), GL_STATIC_DRAW);
            glVertexAttribPointer(index, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
            glEnableVertexAttribArray(index);
        };
        attribute(0, m.P);
        if (normals)
            attribute(1, m.N);
        // The vertex array records this binding, so it has to be made while vao is bound. The
        // nullptr in glDrawElements then means offset 0 in this buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buf[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.verts.size() * 4), m.verts.data(), GL_STATIC_DRAW);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_MULTISAMPLE);
        // Waits until the upload is done, or part of it could be charged to the first timed frame.
        glFinish();
    }
    ~GlMesh()
    {
        glDeleteBuffers(3, buf);
        glDeleteVertexArrays(1, &vao);
    }
};

// Draws the mesh into a 4-sample framebuffer and reads the picture back. Context, shaders,
// matrices and upload are all done before the loop. Without a context, a complete framebuffer or
// both shaders, the benchmark is reported as skipped with an error.
void BM_Llvmpipe(benchmark::State& state)
{
    rikitgl::Context gl;
    if (!gl.open(16, 16)) {
        state.SkipWithError("no X server with GLX");
        return;
    }
    rikitgl::Target target(kW, kH, 4);
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    if (!target.complete() || !vs || !fs) {
        state.SkipWithError("no multisampled framebuffer or shaders");
        return;
    }
    const GLuint prog = useProgram(vs, fs);
    // The camera's matrices, as gluPerspective and the view's rotation and translation give them.
    const rikitbench::Camera cam = rikitbench::defaultCamera();
    // The fixed-function matrix stacks serve only as a calculator here. glGetFloatv returns the
    // matrices column by column, the layout glUniformMatrix4fv expects when its transpose argument
    // is GL_FALSE.
    float proj[16], mv[16];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(cam.fov, double(kW) / kH, cam.nearClip, cam.farClip);
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(cam.angle, cam.axis[0], cam.axis[1], cam.axis[2]);
    glTranslatef(-cam.pos[0], -cam.pos[1], -cam.pos[2]);
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glUniformMatrix4fv(glGetUniformLocation(prog, "projection"), 1, GL_FALSE, proj);
    glUniformMatrix4fv(glGetUniformLocation(prog, "modelView"), 1, GL_FALSE, mv);
    // Multiplies by the column-major view matrix, because kFragment lights in eye space. Points
    // pass w = 1 and pick up the translation in mv[12..14]. Directions pass w = 0 and are only
    // rotated.
    auto eye = [&](float x, float y, float z, float w, float out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = mv[i] * x + mv[4 + i] * y + mv[8 + i] * z + mv[12 + i] * w;
    };
    float d[3], sp[3], sd[3], pp[3];
    eye(0, -std::sin(35 * 3.14159265f / 180), -std::cos(35 * 3.14159265f / 180), 0, d);
    eye(0, 5, 0, 1, sp);
    eye(0, -1, 0, 0, sd);
    eye(3, 2, 2, 1, pp);
    glUniform3fv(glGetUniformLocation(prog, "distantDir"), 1, d);
    glUniform3fv(glGetUniformLocation(prog, "spotPos"), 1, sp);
    glUniform3fv(glGetUniformLocation(prog, "spotDir"), 1, sd);
    glUniform3fv(glGetUniformLocation(prog, "pointPos"), 1, pp);
    const rikitbench::Mesh& m = mesh();
    const GlMesh uploaded(true);
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        target.bind();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(m.verts.size()), GL_UNSIGNED_INT, nullptr);
        // Reading the pixels back is part of the timing, since the draw call may return before
        // anything has been rasterised.
        target.read(pixels);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(state.iterations());
    // The label shows in the results which renderer actually drew the frames.
    state.SetLabel(gl.renderer());
    glDeleteProgram(prog);
}
// The benchmark never reads this argument. Its thread count comes from LP_NUM_THREADS, set in
// main, and the argument only puts the number into the name.
BENCHMARK(BM_Llvmpipe)->Arg(cores())->UseManualTime()->Unit(benchmark::kMillisecond);

// The shadow pass of the scene's spot light as the renderer plug-in issues it: box filter,
// shading rate, samples, both sides, the deep-shadow driver and a "+" display, 1024 x 1024, the
// light's view, the nodes; against llvmpipe drawing the same triangles depth-only from the same
// view into a 1024 x 1024 framebuffer object with as many samples.
const int kMap = 1024;
// 0.5 radians is the spot light's coneoutside in lights(), so this is about 57.3 degrees and the
// map just spans the cone.
const double kSpotFov = 2 * 0.5 * 180 / 3.14159265358979323846; // twice the cone's outer angle

// /dev/shm is held in memory, so the disk stays out of the timing where it can be used. The
// process id keeps two runs at the same time from writing the same file.
std::string mapPath()
{
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/rikit-bench-" + std::to_string(getpid()) + ".shd";
}

// Unlike frame(), this times everything from RiBegin to RiEnd, so starting the renderer and
// finishing the map file both count.
void BM_RikitShadowPass(benchmark::State& state)
{
    const rikitbench::Mesh& m = mesh();
    const std::string map = mapPath(), dsm = std::string(KY_RIKIT_HOME) + "/displays/dsm.dpy";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        RiBegin(RI_NULL);
        RiPixelFilter(RiBoxFilter, 1, 1);
        RiShadingRate(1);
        RiPixelSamples(2, 2);
        RiSides(2);
        RiDisplayV((char*)map.c_str(), (RtToken)dsm.c_str(), (RtToken) "rgba", 0, nullptr, nullptr);
        // The leading "+" adds a second display. Without it this call would replace the one that
        // writes the map.
        RiDisplayV((char*)"+KAV Studio", (RtToken)KY_RIKIT_NULLDRIVER, (RtToken) "rgba", 0, nullptr, nullptr);
        RiFormat(kMap, kMap, 1);
        float fov = float(kSpotFov);
        RtToken pt[] = {(RtToken) "fov"};
        RtPointer pv[] = {&fov};
        RiProjectionV((RtToken) "perspective", 1, pt, pv);
        RiClipping(0.1f, 100);
        // At (0, 5, 0) looking down, as the scene's spot light.
        RiIdentity();
        // The inverse of the spot light's placement, plus the mirroring to look along +z. The
        // world origin moves to (0, -5, 0), turns to (0, 0, -5) and is mirrored to (0, 0, 5), five
        // units in front of the light.
        RiScale(1, 1, -1);
        RiRotate(90, 1, 0, 0);
        RiTranslate(0, -5, 0);
        RiWorldBegin();
        const std::string s = shader("kydefaultshadow");
        RiSurfaceV((RtToken)s.c_str(), 0, nullptr, nullptr);
        RtToken t[] = {(RtToken) "P"};
        RtPointer v[] = {(RtPointer)m.P.data()};
        RiPointsPolygonsV(m.triangles(), (RtInt*)m.nverts.data(), (RtInt*)m.verts.data(), 1, t, v);
        RiWorldEnd();
        RiEnd();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(state.iterations());
    std::remove(map.c_str());
}
BENCHMARK(BM_RikitShadowPass)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LlvmpipeDepth(benchmark::State& state)
{
    rikitgl::Context gl;
    if (!gl.open(16, 16)) {
        state.SkipWithError("no X server with GLX");
        return;
    }
    rikitgl::Target target(kMap, kMap, 4);
    const GLuint vs = compile(GL_VERTEX_SHADER, "#version 130\nin vec3 position;\nuniform mat4 mvp;\n"
                                                "void main() { gl_Position = mvp * vec4(position, 1.0); }\n");
    const GLuint fs = compile(GL_FRAGMENT_SHADER, "#version 130\nvoid main() {}\n");
    if (!target.complete() || !vs || !fs) {
        state.SkipWithError("no multisampled framebuffer or shaders");
        return;
    }
    // The depth shader has no "normal", and binding a location for a name the program lacks does
    // no harm, so useProgram serves both benchmarks.
    const GLuint prog = useProgram(vs, fs);
    float mvp[16];
    // Projection, rotation and translation are multiplied into a single matrix on one stack, since
    // the shader needs no separate eye-space position. OpenGL already looks down -z, so rikit's
    // mirroring has no counterpart here.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluPerspective(kSpotFov, 1.0, 0.1, 100);
    glRotatef(90, 1, 0, 0);
    glTranslatef(0, -5, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, mvp);
    glUniformMatrix4fv(glGetUniformLocation(prog, "mvp"), 1, GL_FALSE, mvp);
    const rikitbench::Mesh& m = mesh();
    const GlMesh uploaded(false);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        target.bind();
        glClear(GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(m.verts.size()), GL_UNSIGNED_INT, nullptr);
        // Nothing is read back in this benchmark, so without glFinish the clock could stop when
        // the commands are merely queued.
        glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(gl.renderer());
    glDeleteProgram(prog);
}
BENCHMARK(BM_LlvmpipeDepth)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string ribPath()
{
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/rikit-bench-" + std::to_string(getpid()) + ".rib";
}

// Given a file name, RiBegin writes the calls as RIB instead of rendering them. The options and
// world are those of BM_RikitFrame. The file is complete only after RiEnd.
void writeRib(const std::string& path)
{
    RiBegin((RtToken)path.c_str());
    options(false);
    RiWorldBegin();
    worldContent();
    RiWorldEnd();
    RiEnd();
}

void BM_RibWrite(benchmark::State& state)
{
    const std::string path = ribPath();
    mesh();
    for (auto _ : state)
        writeRib(path);
    state.SetItemsProcessed(state.iterations());
    std::remove(path.c_str());
}
// Wall-clock time, because time spent waiting for the file need not show up as CPU time.
BENCHMARK(BM_RibWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

// Writes the RIB once, untimed, and holds its bytes in memory. The loop then measures only
// opening, writing and closing a file of the same size at the same path.
void BM_FwriteSameBytes(benchmark::State& state)
{
    const std::string path = ribPath();
    writeRib(path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
    std::remove(path.c_str());
}
BENCHMARK(BM_FwriteSameBytes)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // llvmpipe renders on as many threads as rikit does; the driver reads these when it loads.
    setenv("LP_NUM_THREADS", std::to_string(cores()).c_str(), 1);
    // The final 1 replaces a value already in the environment. Both variables have to be set
    // before the run below opens the first GL context.
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    const int rc = kyBenchRunWithPeers(argc, argv,
                                       {{"BM_RikitFrame", "BM_Llvmpipe"},
                                        {"BM_RikitFrameDof", "BM_RikitFrame"},
                                        {"BM_RikitFrameRaytraced", "BM_RikitFrame"},
                                        {"BM_RibWrite", "BM_FwriteSameBytes"},
                                        {"BM_RikitShadowPass", "BM_LlvmpipeDepth"}});
    // If one thread takes 800 ms and eight take 125 ms, the efficiency is 800 / (8 * 125) = 0.80.
    // Nothing is printed when the one-thread frame was not run, or when it is the only entry.
    for (const bool raytraced : {false, true}) {
        const auto& s = frameSeconds(raytraced);
        const auto one = s.find(1);
        if (one != s.end())
            for (const auto& [n, t] : s)
                if (n > 1)
                    kyBenchNote("parallel efficiency of %d threads%s: %.2f", n, raytraced ? " (ray-traced shadows)" : "",
                                one->second / (n * t));
    }
    return rc;
}
