// Textures and materials, each beside its peer in the same run; the last lines of the output are
// the ratios to the peers.
//
// BM_TextureFirstBind: the first bind of a 2048 x 2048 map at quality 2, as the first draw after
// loading a scene makes it: the map is read from its file, prepared and uploaded. Against
// QImage::scaled plus glTexImage2D of the same pixels, read from the same file by the toolkit's
// reader (BM_ReadScaleAndUpload): the bind does what its peer does, and the ratio is what the
// texture adds. Wanted: within 1.5 times. BM_ScaleAndUpload is the same peer with the pixels in
// memory before it starts: beside it the ratio also counts reading the file.
// BM_MaterialState: setGL and unsetGL of 1000 default materials with colour and opacity maps in the
// textured style, against the same GL calls issued from a precomputed list (BM_DirectState).
// Wanted: within 1.5 times.
// BM_FindImage: 2000 lookups among 2000 listed textures, against a bare QHash of the same cleaned
// paths (BM_HashLookup). Wanted: under 5 ms and within 3 times.
// BM_HeapNumbering and BM_LinearNumbering: numbering 5000 materials by the smallest free place
// with free places scattered, by a heap of free places and by a walk from the start.
// BM_CreateMaterials/50000: making 50,000 materials, numbering included. Wanted: under 100 ms.
//
// The GL pairs need an X display (the suite runs the benchmarks under xvfb-run); without one they
// report an error and the others still run.
#include "kybenchpeers.h"

#include "base/kyapp.h"
#include "opengl/kydrawstyle.h"
#include "opengl/kyopengl.h"
#include "render/kydefaultmaterial.h"
#include "render/kyimagemgr.h"
#include "render/kymaterial.h"
#include "render/kytexture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace {

QString kyBenchFolder;
QOpenGLFunctions_2_1* kyGL = nullptr;

constexpr int kyMapSide = 2048;
constexpr int kyMapFiles = 4;

QImage kyMapImage(int seed)
{
    QImage image(kyMapSide, kyMapSide, QImage::Format_RGB32);
    for (int y = 0; y < kyMapSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kyMapSide; ++x)
            row[x] = qRgb((x + seed) & 0xff, (y >> 3) & 0xff, ((x ^ y) >> 4) & 0xff);
    }
    return image;
}

QString kyMapFile(int i)
{
    return kyBenchFolder + QStringLiteral("/map%1.png").arg(i);
}

void kyMakeMapFiles()
{
    for (int i = 0; i < kyMapFiles; ++i) {
        if (!QFile::exists(kyMapFile(i)))
            kyMapImage(i).save(kyMapFile(i), "PNG", 100);
    }
}

bool kyNeedGL(benchmark::State& state)
{
    if (kyGL)
        return true;
    state.SkipWithError("needs OpenGL on an X display (the suite runs under xvfb-run)");
    return false;
}

void BM_TextureFirstBind(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    kyMakeMapFiles();
    kyOGL->setTextureQuality(KyOpenGL::OGLHigh);
    KyImageMgr* images = kyApp->getImageMgr();
    int i = 0;
    for (auto _ : state) {
        KyTSharedPointer<KyTexture> texture(images->getImage(kyMapFile(i++ % kyMapFiles)));
        texture->setGLTexture();
        kyGL->glFinish();
        state.PauseTiming();
        texture = nullptr;
        images->deleteUnusedTextureObjects();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// The peers: the map's pixels, as source gives them for the map of number i, scaled and uploaded
// to a texture object of their own.
template <typename Source>
void kyScaleAndUpload(benchmark::State& state, GLenum format, Source source)
{
    int i = 0;
    for (auto _ : state) {
        const QImage pixels = source(i++ % kyMapFiles);
        const QImage scaled = pixels.scaled(kyMapSide, kyMapSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        GLuint name = 0;
        kyGL->glGenTextures(1, &name);
        kyGL->glBindTexture(GL_TEXTURE_2D, name);
        kyGL->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kyMapSide, kyMapSide, 0, format, GL_UNSIGNED_BYTE, scaled.constBits());
        kyGL->glFinish();
        state.PauseTiming();
        kyGL->glDeleteTextures(1, &name);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ScaleAndUpload(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    std::vector<QImage> pixels;
    for (int i = 0; i < kyMapFiles; ++i)
        pixels.push_back(kyMapImage(i).convertToFormat(QImage::Format_RGBA8888));
    kyScaleAndUpload(state, GL_RGBA, [&pixels](int i) { return pixels[size_t(i)]; });
}

void BM_ReadScaleAndUpload(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    kyMakeMapFiles();
    // The reader's 32-bit pixels as they lie in memory, bytes B, G, R, A.
    kyScaleAndUpload(state, GL_BGRA, [](int i) {
        QImage pixels;
        QImageReader(kyMapFile(i)).read(&pixels);
        return pixels;
    });
}

// ---- material state ----

constexpr int kyMaterials = 1000;

struct KyMaterialScene
{
    std::vector<KyTSharedPointer<KyDefaultMaterial>> materials;
    KyTSharedPointer<KyTexture> color;
    KyTSharedPointer<KyTexture> opacity;
};

KyMaterialScene& kyMaterialScene()
{
    static KyMaterialScene scene;
    if (!scene.materials.empty())
        return scene;
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(qRgb(100, 120, 140));
    small.save(kyBenchFolder + QStringLiteral("/color.png"));
    small.save(kyBenchFolder + QStringLiteral("/opacity.png"));
    KyImageMgr* images = kyApp->getImageMgr();
    scene.color = images->getImage(kyBenchFolder + QStringLiteral("/color.png"));
    scene.opacity = images->getImage(kyBenchFolder + QStringLiteral("/opacity.png"));
    for (int i = 0; i < kyMaterials; ++i) {
        auto* material = new KyDefaultMaterial;
        material->setColorMap(scene.color);
        material->setOpacityMap(scene.opacity);
        material->setDiffuseColor(QColor(i % 256, 100, 50));
        scene.materials.emplace_back(material);
    }
    return scene;
}

void BM_MaterialState(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    KyMaterialScene& scene = kyMaterialScene();
    const KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(KyDrawStyle::TEXTURED));
    for (auto _ : state) {
        for (const KyTSharedPointer<KyDefaultMaterial>& material : scene.materials) {
            material->setGL(*style);
            material->unsetGL(*style);
        }
        kyGL->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kyMaterials);
}

// The calls one material with both maps makes, with its values worked out beforehand.
struct KyPrecomputedState
{
    GLfloat diffuse[4], ambient[4], specular[4];
    GLfloat shininess;
    GLuint color, alpha;
};

void BM_DirectState(benchmark::State& state)
{
    if (!kyNeedGL(state))
        return;
    KyMaterialScene& scene = kyMaterialScene();
    // The names the textures were built with.
    const KyTSharedPointer<KyDrawStyle> style(new KyDrawStyle(KyDrawStyle::TEXTURED));
    GLint color = 0;
    GLint alpha = 0;
    // Two units where the context offers them; else the opacity map alone.
    const bool multi = scene.materials.front()->getNumUVMaps() == 2;
    scene.materials.front()->setGL(*style);
    kyGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &alpha);
    if (multi) {
        kyGL->glActiveTexture(GL_TEXTURE0);
        kyGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &color);
    }
    scene.materials.front()->unsetGL(*style);
    std::vector<KyPrecomputedState> list(kyMaterials);
    for (int i = 0; i < kyMaterials; ++i) {
        KyPrecomputedState& s = list[size_t(i)];
        const GLfloat d[4] = {GLfloat(i % 256) / 255.0f, 100.0f / 255.0f, 50.0f / 255.0f, 1.0f};
        const GLfloat a[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        const GLfloat p[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        std::copy(d, d + 4, s.diffuse);
        std::copy(a, a + 4, s.ambient);
        std::copy(p, p + 4, s.specular);
        s.shininess = 64.0f;
        s.color = GLuint(color);
        s.alpha = GLuint(alpha);
    }
    for (auto _ : state) {
        for (const KyPrecomputedState& s : list) {
            if (!multi) {
                kyGL->glDepthMask(GL_FALSE);
                kyGL->glColor4fv(s.diffuse);
                kyGL->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, s.ambient);
                kyGL->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s.specular);
                kyGL->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s.shininess);
                kyGL->glEnable(GL_TEXTURE_2D);
                kyGL->glBindTexture(GL_TEXTURE_2D, s.alpha);
                kyGL->glDepthMask(GL_TRUE);
                kyGL->glMatrixMode(GL_TEXTURE);
                kyGL->glLoadIdentity();
                kyGL->glScalef(1.0f, 1.0f, 1.0f);
                kyGL->glMatrixMode(GL_MODELVIEW);
                kyGL->glDisable(GL_TEXTURE_2D);
                continue;
            }
            kyGL->glDepthMask(GL_FALSE);
            kyGL->glColor4fv(s.diffuse);
            kyGL->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, s.ambient);
            kyGL->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s.specular);
            kyGL->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s.shininess);
            kyGL->glActiveTexture(GL_TEXTURE0);
            kyGL->glEnable(GL_TEXTURE_2D);
            kyGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            kyGL->glBindTexture(GL_TEXTURE_2D, s.color);
            kyGL->glActiveTexture(GL_TEXTURE1);
            kyGL->glEnable(GL_TEXTURE_2D);
            kyGL->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            kyGL->glBindTexture(GL_TEXTURE_2D, s.alpha);

            kyGL->glDepthMask(GL_TRUE);
            kyGL->glActiveTexture(GL_TEXTURE1);
            kyGL->glDisable(GL_TEXTURE_2D);
            kyGL->glActiveTexture(GL_TEXTURE0);
            kyGL->glBindTexture(GL_TEXTURE_2D, 0);
            kyGL->glDisable(GL_TEXTURE_2D);
        }
        kyGL->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kyMaterials);
}

// ---- texture lookup ----

constexpr int kyLookups = 2000;

struct KyLookupScene
{
    std::vector<KyTSharedPointer<KyTexture>> textures;
    QStringList paths;
};

KyLookupScene& kyLookupScene()
{
    static KyLookupScene scene;
    if (!scene.textures.empty())
        return scene;
    const QString folder = kyBenchFolder + QStringLiteral("/lookup");
    QDir().mkpath(folder);
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    const QString first = folder + QStringLiteral("/Texture_0000.png");
    tiny.save(first);
    for (int i = 0; i < kyLookups; ++i) {
        const QString path = folder + QStringLiteral("/Texture_%1.png").arg(i, 4, 10, QLatin1Char('0'));
        if (i > 0)
            QFile::link(first, path);
        scene.paths << path;
        scene.textures.emplace_back(kyApp->getImageMgr()->getImage(path));
    }
    return scene;
}

void BM_FindImage(benchmark::State& state)
{
    KyLookupScene& scene = kyLookupScene();
    KyImageMgr* images = kyApp->getImageMgr();
    for (auto _ : state) {
        for (const QString& path : std::as_const(scene.paths))
            benchmark::DoNotOptimize(images->findImage(path));
    }
    state.SetItemsProcessed(state.iterations() * kyLookups);
}

void BM_HashLookup(benchmark::State& state)
{
    KyLookupScene& scene = kyLookupScene();
    QHash<QString, KyTexture*> hash;
    for (size_t i = 0; i < scene.textures.size(); ++i)
        hash.insert(QDir::cleanPath(scene.paths.at(qsizetype(i))), scene.textures[i]);
    for (auto _ : state) {
        for (const QString& path : std::as_const(scene.paths))
            benchmark::DoNotOptimize(hash.value(path));
    }
    state.SetItemsProcessed(state.iterations() * kyLookups);
}

// ---- numbering ----

// Free places scattered over a full list: every third one, as deleting material groups leaves.
template <typename Number>
void kyNumbering(benchmark::State& state, Number number)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<void*> places(size_t(n), &places);
        std::priority_queue<int, std::vector<int>, std::greater<int>> free;
        for (int i = 0; i < n; i += 3) {
            places[size_t(i)] = nullptr;
            free.push(i);
        }
        state.ResumeTiming();
        for (int i = 0; i < n; i += 3)
            benchmark::DoNotOptimize(number(places, free));
    }
    state.SetItemsProcessed(state.iterations() * ((state.range(0) + 2) / 3));
}

void BM_HeapNumbering(benchmark::State& state)
{
    kyNumbering(state, [](std::vector<void*>& places, std::priority_queue<int, std::vector<int>, std::greater<int>>& free) {
        const int at = free.top();
        free.pop();
        places[size_t(at)] = &places;
        return at;
    });
}

void BM_LinearNumbering(benchmark::State& state)
{
    kyNumbering(state, [](std::vector<void*>& places, std::priority_queue<int, std::vector<int>, std::greater<int>>&) {
        for (size_t i = 0; i < places.size(); ++i) {
            if (!places[i]) {
                places[i] = &places;
                return int(i);
            }
        }
        places.push_back(&places);
        return int(places.size() - 1);
    });
}

void BM_CreateMaterials(benchmark::State& state)
{
    const int n = int(state.range(0));
    // The list outlives the loop: freeing its buffer at the end of each pass would have the heap
    // merge the pieces of the materials just destroyed (untimed) inside the timed part.
    std::vector<KyTSharedPointer<KyMaterial>> made;
    made.reserve(size_t(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            made.emplace_back(new KyMaterial);
        state.PauseTiming();
        made.clear();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_TextureFirstBind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScaleAndUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleAndUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaterialState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapNumbering)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearNumbering)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateMaterials)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("KAVSTUDIO", home.path().toLocal8Bit());
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (display)
        qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    KyApp app(appArgc, appArgv, false, true);
    if (!app.init(false, QString()))
        return 1;
    QTemporaryDir maps;
    kyBenchFolder = maps.path();
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    if (display) {
        QSurfaceFormat format;
        format.setVersion(2, 1);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(format);
        surface->create();
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (context->create() && context->makeCurrent(surface.get()))
            kyGL = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context.get());
    }
    const int result = kyBenchRunWithPeers(argc, argv,
                                           {{"BM_TextureFirstBind", "BM_ReadScaleAndUpload"},
                                            {"BM_TextureFirstBind", "BM_ScaleAndUpload"},
                                            {"BM_MaterialState", "BM_DirectState"},
                                            {"BM_FindImage", "BM_HashLookup"},
                                            {"BM_HeapNumbering", "BM_LinearNumbering"}});
    kyMaterialScene() = KyMaterialScene();
    kyLookupScene() = KyLookupScene();
    return result;
}
