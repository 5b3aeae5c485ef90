// Loading Poser figures into a core's scene: a generated scene file of one to ten copies of a
// 100-actor figure, each with 20 materials, over one shared OBJ file. Every count is set against
// the file of one copy in the same run, so the closing lines give the growth: ten copies are to
// take no more than 11 times the time of one (the lookups over scene items, node items,
// materials and labels stay off the item lists). The counter objReads gives how many OBJ files
// each import read: 1 for every count, the later figures reuse the first one's geometry.
#include "kypz3importer.h"

#include "base/kyapp.h"
#include "base/kyfileiosettings.h"
#include "content/kycontentmgr.h"
#include "elements/kyscene.h"

#include "properties/kybenchcore.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kyBenchActors = 100;
constexpr int kyBenchMaterials = 20;

QTemporaryDir& kyBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

void kyBenchWrite(const QString& path, const QByteArray& text)
{
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(text);
}

// The shared geometry: one group an actor, each of 40 vertices and 20 triangles, one a material.
void kyBenchWriteGeometry(const QString& folder)
{
    QByteArray text;
    for (int a = 0; a < kyBenchActors; ++a) {
        for (int v = 0; v < 40; ++v)
            text += "v " + QByteArray::number(v % 7) + " " + QByteArray::number(a) + " " + QByteArray::number(v / 7) + "\n";
    }
    for (int a = 0; a < kyBenchActors; ++a) {
        text += "g a" + QByteArray::number(a) + "\n";
        for (int f = 0; f < 20; ++f) {
            const int first = a * 40 + f * 2 + 1;
            text += "usemtl m" + QByteArray::number((a + f) % kyBenchMaterials) + "\n";
            text += "f " + QByteArray::number(first) + " " + QByteArray::number(first + 1) + " " +
                    QByteArray::number(a * 40 + (f * 2 + 2) % 40 + 1) + "\n";
        }
    }
    kyBenchWrite(folder + QStringLiteral("/Runtime/Geometries/crowd/body.obj"), text);
}

QByteArray kyBenchFigure(int index)
{
    const QByteArray n = QByteArray::number(index);
    QByteArray text = "figureResFile :Runtime:Geometries:crowd:body.obj\nactor BODY:" + n + "\n\t{\n\t}\n";
    for (int a = 0; a < kyBenchActors; ++a)
        text += "actor a" + QByteArray::number(a) + ":" + n + "\n\t{\n\tname a" + QByteArray::number(a) + "\n\t}\n";
    for (int a = 0; a < kyBenchActors; ++a) {
        const QByteArray name = "a" + QByteArray::number(a);
        const QByteArray parent = a == 0 ? QByteArray("BODY") : "a" + QByteArray::number(a - 1);
        text += "actor " + name + ":" + n + "\n\t{\n\tname " + name + "\n\tparent " + parent + ":" + n +
                "\n\torigin 0 " + QByteArray::number(a * 0.01) + " 0\n\tendPoint 0 " + QByteArray::number(a * 0.01 + 0.01) +
                " 0\n\torientation 0 0 0\n\tgeomHandlerGeom 13 " + name + "\n\tbend 1\n\t}\n";
    }
    text += "figure\n\t{\n\tname crowd\n\troot BODY:" + n + "\n";
    for (int m = 0; m < kyBenchMaterials; ++m) {
        text += "\tmaterial m" + QByteArray::number(m) +
                "\n\t\t{\n\t\tKdColor 0.5 0.5 0.5 1\n\t\tKsColor 1 1 1 1\n\t\tNsExponent 40\n\t\ttMax 0\n\t\t}\n";
    }
    text += "\t}\n";
    return text;
}

// The scene file of a number of copies, written once.
QString kyBenchScene(int copies)
{
    static const bool content = [] {
        const QString folder = kyBenchDir().path() + QStringLiteral("/poser");
        kyBenchWriteGeometry(folder);
        kyApp->getContentMgr()->addPoserDirectory(folder);
        return true;
    }();
    Q_UNUSED(content);
    const QString path = kyBenchDir().path() + QStringLiteral("/crowd%1.pz3").arg(copies);
    if (!QFile::exists(path)) {
        QByteArray text = "{\nversion\n\t{\n\tnumber 4.01\n\t}\n";
        for (int c = 1; c <= copies; ++c)
            text += kyBenchFigure(c);
        kyBenchWrite(path, text + "}\n");
    }
    return path;
}

class KyBenchLoader : public KyPZ3Importer
{
public:
    unsigned int run(const QString& path) { return read(path, KyFileIOSettings()); }
    int objReads() const { return int(m_geomItems.size()); }
};

void BM_LoadFigures(benchmark::State& state)
{
    const int copies = int(state.range(0));
    const QString path = kyBenchScene(copies);
    KyBenchLoader loader;
    int objReads = 0;
    for (auto _ : state) {
        if (loader.run(path) != 0)
            state.SkipWithError("the import failed");
        objReads = loader.objReads();
        state.PauseTiming();
        kyScene->clear();
        state.ResumeTiming();
    }
    state.counters["objReads"] = objReads;
    state.counters["actors"] = double(copies) * kyBenchActors;
    state.SetItemsProcessed(state.iterations() * copies * kyBenchActors);
}
BENCHMARK(BM_LoadFigures)->DenseRange(1, 10, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return kyBenchRunInCore(argc, argv, {{"BM_LoadFigures", "BM_LoadFigures/1"}}, [] {
        if (kyScene)
            kyScene->clear();
    });
}
