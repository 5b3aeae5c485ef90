// Reading an old figure file against reading the same figure saved at the current version.
//
// The figure: a skeleton with 80 bones in eight chains of ten, each bone's object holding a
// binding with angles on two axes, a twist and sphere matrices, and each node with the base
// transform of the old model. BM_ReadOldFigure reads it from a file stamped 0.9.22.0, so the
// bindings turn into joints with parameters and copies on the parents at the end of the read and
// the transform records are converted; BM_ReadCurrentFigure reads the figure as that conversion
// left it, saved at the current version, with its joints in place of the bindings. Target: the
// old file within 1.5 times of the current one. Both delete what they read in the timed loop.
#include "base/kybase.h"
#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "base/kyundostack.h"
#include "elements/kybone.h"
#include "elements/kyobject.h"
#include "elements/kyskeleton.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "rigging/kyposerbinding.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "kybenchcore.h"
#include "kytestbytes.h"

#include <benchmark/benchmark.h>

#include <cmath>

class KyBenchFigureRoot : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyBenchFigureRoot() = default;
    QList<const KyBase*> toWrite;
    QList<KyBase*> read;

    void save(KyOutFile* file) const override
    {
        file->startSection(100);
        for (const KyBase* object : toWrite)
            file->writePointer(object, 0);
        file->endSection();
    }
    void loadSection(KyInFile* file, short sectionId) override
    {
        if (sectionId == 100) {
            while (file->readPointer() == 0) {
            }
        }
    }
    void setPointer(const KyInFile*, short sectionId, short, KyBase* target) override
    {
        if (sectionId == 100 && target)
            read.append(target);
    }
};

namespace {

constexpr int kyBenchChains = 8;
constexpr int kyBenchChainLength = 10;
constexpr quint32 kyBenchOldVersion = 0x00091600;

QTemporaryDir& kyBenchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

void kyBenchQuiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

QByteArray kyBenchVecSection(short id, float x, float y, float z)
{
    return KyTestBytes().section(id, KyTestBytes().f32s({x, y, z}).bytes).bytes;
}

KyMatrix4 kyBenchSphere(float radius)
{
    KyMatrix4 m;
    m(0, 0) = m(1, 1) = m(2, 2) = radius;
    return m;
}

// Writes what the root lists; the file's bytes.
QByteArray kyBenchWrite(const QString& name, KyBenchFigureRoot& root)
{
    const QString path = kyBenchFolder().path() + QLatin1Char('/') + name;
    KyOutFile out(path, QStringLiteral("Scene"), QString());
    out.open(true);
    out.write(&root);
    out.close();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Reads the file; the objects it made, the skeleton first.
QList<KyBase*> kyBenchRead(const QString& path)
{
    KyBenchFigureRoot root;
    KyInFile in(path);
    in.open();
    in.read(&root, false);
    in.close();
    return root.read;
}

void kyBenchDelete(QList<KyBase*>& objects)
{
    // Children first; each bone takes its object and the object its modifiers.
    for (qsizetype i = objects.size() - 1; i >= 0; --i)
        delete objects[i];
    objects.clear();
    if (kyUndoStack)
        kyUndoStack->clearAll();
}

struct KyBenchFiles
{
    QString oldPath;
    QString currentPath;
};

const KyBenchFiles& kyBenchFiles()
{
    static const KyBenchFiles files = [] {
        KyBenchFigureRoot root;
        auto* skeleton = new KySkeleton;
        skeleton->setName("figure");
        root.toWrite.append(skeleton);
        QList<QPair<QString, QByteArray>> extra;
        for (int chain = 0; chain < kyBenchChains; ++chain) {
            KyNode* parent = skeleton;
            for (int link = 0; link < kyBenchChainLength; ++link) {
                auto* bone = new KyBone;
                const QByteArray name = "bone" + QByteArray::number(chain * kyBenchChainLength + link);
                bone->setName(name.constData());
                parent->addNodeChild(bone);
                auto* object = new KyObject;
                auto* binding = new KyPoserBinding;
                binding->setTwist(1, -0.5f, 0.5f);
                binding->setJointAngles(0, -2, -1, 1, 2);
                binding->setJointAngles(2, -1.5f, -0.5f, 0.5f, 1.5f);
                binding->setApplyBulges(0, true);
                binding->setMatrices(0, kyBenchSphere(0.5f), kyBenchSphere(2.0f));
                binding->setMatrices(2, kyBenchSphere(0.75f), kyBenchSphere(1.5f));
                object->addModifier(binding);
                bone->setObject(object);
                root.toWrite.append(bone);
                const float angle = 0.1f * float(chain);
                extra.append({QString::fromLatin1(name),
                              kyBenchVecSection(33, float(link == 0 ? chain : 0), link == 0 ? 0.0f : 1.0f, 0.0f) +
                                  KyTestBytes().section(34, KyTestBytes().f32s({0, std::sin(angle), 0, std::cos(angle)}).bytes).bytes});
                parent = bone;
            }
        }
        KyBenchFiles made;
        made.oldPath = kyBenchFolder().path() + QStringLiteral("/old.kav");
        QFile old(made.oldPath);
        old.open(QIODevice::WriteOnly);
        old.write(KyTestBytes::oldFile(kyBenchWrite(QStringLiteral("source.kav"), root), kyBenchOldVersion, extra));
        old.close();
        QList<KyBase*> written = [&] {
            QList<KyBase*> list;
            for (const KyBase* object : std::as_const(root.toWrite))
                list.append(const_cast<KyBase*>(object));
            return list;
        }();
        kyBenchDelete(written);
        // The peer: the figure as the conversion left it, saved at the current version.
        QList<KyBase*> converted = kyBenchRead(made.oldPath);
        KyBenchFigureRoot peer;
        for (KyBase* object : std::as_const(converted))
            peer.toWrite.append(object);
        kyBenchWrite(QStringLiteral("current.kav"), peer);
        made.currentPath = kyBenchFolder().path() + QStringLiteral("/current.kav");
        kyBenchDelete(converted);
        return made;
    }();
    return files;
}

void kyBenchReadLoop(benchmark::State& state, const QString& path)
{
    const int bones = kyBenchChains * kyBenchChainLength;
    for (auto _ : state) {
        QList<KyBase*> objects = kyBenchRead(path);
        if (objects.size() != bones + 1)
            state.SkipWithError("the figure did not read back whole");
        kyBenchDelete(objects);
    }
    state.SetItemsProcessed(state.iterations() * bones);
}

void BM_ReadOldFigure(benchmark::State& state)
{
    kyBenchReadLoop(state, kyBenchFiles().oldPath);
}
BENCHMARK(BM_ReadOldFigure)->Unit(benchmark::kMillisecond);

void BM_ReadCurrentFigure(benchmark::State& state)
{
    kyBenchReadLoop(state, kyBenchFiles().currentPath);
}
BENCHMARK(BM_ReadCurrentFigure)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(kyBenchQuiet);
    return kyBenchRunInCore(argc, argv, {{"BM_ReadOldFigure", "BM_ReadCurrentFigure"}});
}

#include "bench_kyoldfigures.moc"
