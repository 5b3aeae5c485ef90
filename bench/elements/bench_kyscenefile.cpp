// Opening and saving a scene file of 2,000 nodes, each with its ten transform properties keyed at
// 100 times: loadScene against the reader alone reading the same file into a root that only keeps
// what it reads, saveScene against the writer alone writing the same objects and putting the file
// in place the same way, and merging the file into a scene that holds it already (every node
// relabelled) against opening it into an empty one. Each line at the end gives the ratio to the
// peer; the targets are 1.5, 1.3 and 2.
#include "kybenchcore.h"

#include "base/kyappsettingsmgr.h"
#include "base/kyundostack.h"
#include "elements/kybackdrop.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// The load and merge checks compare getNumNodes() with this count, so one node missing or one too
// many fails the run.
const int kyBenchNodes = kyBenchSize(2000, 200);
constexpr int kyBenchKeys = 100;

// Keeps every object the file defines, and nothing else.
class KyBenchKeepRoot : public KyBase
{
public:
    // Borrowed: these objects belong to the scene, and the destructor leaves them alone.
    QList<const KyBase*> toWrite;
    // Owned: the destructor deletes them.
    QList<KyBase*> read;
    ~KyBenchKeepRoot() override { qDeleteAll(read); }
    void save(KyOutFile* file) const override
    {
        // One section holds every reference, each with its place in the list as its id. It uses
        // 0x35, one of the ids that loadSection accepts.
        file->startSection(0x35);
        for (qsizetype i = 0; i < toWrite.size(); ++i)
            file->writePointer(toWrite.at(i), short(i));
        file->endSection();
    }
    // The scene's sections of references: nodes, modifiers, backdrop, data items.
    void loadSection(KyInFile* file, short sectionId) override
    {
        // Lets through 0x35, 0x36, 0x37 and 0x44 only. For example, 0x38 is above 0x37 and is not
        // 0x44, so it returns with nothing read.
        if (sectionId < 0x35 || (sectionId > 0x37 && sectionId != 0x44))
            return;
        // Reads until readPointer() gives something other than 0. The loop itself keeps nothing;
        // the objects arrive through setPointer.
        while (file->readPointer() == 0) {
        }
    }
    void setPointer(const KyInFile*, short, short, KyBase* target) override
    {
        if (target)
            read.append(target);
    }
};

QTemporaryDir& kyBenchFolder()
{
    // Made on the first call and shared by all the benchmarks, so the scene file outlasts each of
    // them. The folder and its files are removed at exit.
    static QTemporaryDir dir;
    return dir;
}

QString kyBenchScenePath()
{
    return kyBenchFolder().filePath(QStringLiteral("scene.kav"));
}

// The keyed scene, made once and saved.
void kyBenchMakeScene()
{
    // Each benchmark calls this first, and the library may run a benchmark function several times,
    // so the flag keeps the scene from being built again.
    static bool made = false;
    if (made)
        return;
    made = true;
    kyApp->getAppSettingsMgr()->setBoolValue(QStringLiteral("CamOnNew"), false);
    kyScene->clear();
    // The lock spans the whole build, which at 2,000 nodes is 2,000 x 10 x 100 = 2,000,000
    // setValue calls.
    kyUndoStack->lock();
    for (int n = 0; n < kyBenchNodes; ++n) {
        auto* node = new KyNode();
        node->setObjectName(QStringLiteral("Node%1").arg(n));
        node->setLabel(QStringLiteral("Node %1").arg(n));
        for (KyFloatProperty* prop : {node->getXPosControl(), node->getYPosControl(), node->getZPosControl(),
                                      node->getXRotControl(), node->getYRotControl(), node->getZRotControl(),
                                      node->getScaleControl(), node->getXScaleControl(), node->getYScaleControl(),
                                      node->getZScaleControl()}) {
            // Keys lie 160 apart, from 0 to 99 * 160 = 15840. Node 3 at key 5 gets (3 + 5) * 0.5 =
            // 4, so neighbouring keys never hold equal values.
            for (int k = 0; k < kyBenchKeys; ++k)
                prop->setValue(KyTime(k * 160), float(n + k) * 0.5f);
        }
        kyScene->addNode(node);
    }
    kyUndoStack->unlock();
    kyScene->saveScene(kyBenchScenePath());
}

double kyBenchSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The result of loadScene is not passed on. BM_MergeScene still notices a failed load, because its
// node count then falls short.
void kyBenchOpenFresh()
{
    kyScene->clear();
    kyScene->loadScene(kyBenchScenePath(), KyScene::OpenNew);
}

void BM_LoadScene(benchmark::State& state)
{
    kyBenchMakeScene();
    for (auto _ : state) {
        // Emptied before the clock starts, and needed for the count check: nodes left from an
        // earlier pass would add to the total.
        kyScene->clear();
        const auto start = std::chrono::steady_clock::now();
        if (kyScene->loadScene(kyBenchScenePath(), KyScene::OpenNew) != 0 || kyScene->getNumNodes() != kyBenchNodes) {
            state.SkipWithError("the scene did not load whole");
            return;
        }
        // With UseManualTime only the seconds given here count, so whatever runs outside the span
        // is free.
        state.SetIterationTime(kyBenchSeconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kyBenchNodes);
}
BENCHMARK(BM_LoadScene)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReadFileAlone(benchmark::State& state)
{
    kyBenchMakeScene();
    for (auto _ : state) {
        // Only the read is timed, as for the scene, whose clearing is not.
        KyBenchKeepRoot root;
        const auto start = std::chrono::steady_clock::now();
        KyInFile file(kyBenchScenePath());
        // The read is tried only if open() returned 0. A new root for each pass keeps the objects
        // of one read from piling up on the next.
        if (file.open() != 0 || file.read(&root, false) != 0) {
            state.SkipWithError("the file did not read");
            return;
        }
        // Taken while root is still alive, so deleting the objects it read stays out of the time.
        state.SetIterationTime(kyBenchSeconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kyBenchNodes);
}
BENCHMARK(BM_ReadFileAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveScene(benchmark::State& state)
{
    kyBenchMakeScene();
    // The scene may hold something else by now, such as the doubled one that BM_MergeScene leaves,
    // so it is reloaded to save exactly the file's nodes.
    kyBenchOpenFresh();
    const QString path = kyBenchFolder().filePath(QStringLiteral("saved.kav"));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (kyScene->saveScene(path) != 0) {
            state.SkipWithError("the scene did not save");
            return;
        }
        state.SetIterationTime(kyBenchSeconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kyBenchNodes);
}
BENCHMARK(BM_SaveScene)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteFileAlone(benchmark::State& state)
{
    kyBenchMakeScene();
    kyBenchOpenFresh();
    KyBenchKeepRoot root;
    QListIterator<KyNode*> nodes = kyScene->nodeListIterator();
    while (nodes.hasNext())
        root.toWrite.append(nodes.next());
    // The backdrop goes last, after the nodes, so with 2,000 nodes its id is 2000.
    root.toWrite.append(kyScene->getBackdrop());
    const QString path = kyBenchFolder().filePath(QStringLiteral("written.kav"));
    const QString temp = path + QStringLiteral(".tmp");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KyOutFile out(temp, QStringLiteral("Scene"), QString());
        // write() runs only after a successful open, and the outcome is kept because close() has
        // to come before isCommitted() is asked.
        const bool ok = out.open(true) == 0 && out.write(&root) == 0;
        out.close();
        // The rename is reached only when the write succeeded and was committed, so a failed pass
        // never replaces the target. It falls inside the timed span.
        if (!ok || !out.isCommitted() ||
            std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
            state.SkipWithError("the file did not write");
            return;
        }
        state.SetIterationTime(kyBenchSeconds(start));
    }
    root.toWrite.clear();
    state.SetItemsProcessed(state.iterations() * kyBenchNodes);
}
BENCHMARK(BM_WriteFileAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MergeScene(benchmark::State& state)
{
    kyBenchMakeScene();
    for (auto _ : state) {
        // Each merge doubles the scene, so it is reopened before every pass, outside the timed
        // span. Otherwise the second pass would start from 4,000 nodes instead of 2,000.
        kyBenchOpenFresh();
        const auto start = std::chrono::steady_clock::now();
        // 2,000 nodes held plus 2,000 merged must give 4,000. A load that replaced the scene, or
        // joined nodes with those already there, would return 0 and still fail here.
        if (kyScene->loadScene(kyBenchScenePath(), KyScene::MergeFile) != 0 ||
            kyScene->getNumNodes() != 2 * kyBenchNodes) {
            state.SkipWithError("the file did not merge");
            return;
        }
        state.SetIterationTime(kyBenchSeconds(start));
    }
    // Counts only the nodes that came from the file, not the 4,000 in the scene afterwards, so the
    // rate compares with that of BM_LoadScene.
    state.SetItemsProcessed(state.iterations() * kyBenchNodes);
}
BENCHMARK(BM_MergeScene)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Each pair names a benchmark and then its peer. BM_LoadScene stands in two pairs: measured
    // against the bare reader, and as the yardstick for the merge.
    return kyBenchRunInCore(argc, argv,
                            {{"BM_LoadScene", "BM_ReadFileAlone"},
                             {"BM_SaveScene", "BM_WriteFileAlone"},
                             {"BM_MergeScene", "BM_LoadScene"}},
                            [] { kyScene->clear(); });
}
