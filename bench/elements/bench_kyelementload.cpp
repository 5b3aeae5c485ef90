// Reading elements back from the native file, against the reader's own floor: the same file with
// the element classes swapped for plain objects that take the same property objects, without
// matching names, without displacing constructor properties and without regrouping. The ratio of
// the medians is reported; the target is at most 1.5.
#include "kybenchcore.h"

#include "base/kyguid.h"
#include "base/kytclassfactory.h"
#include "elements/kyelement.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "properties/kyfloatproperty.h"
#include "properties/kypropertygrouptree.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Fourteen names, a count that BM_ReadOneElementOf5000Properties repeats as a literal 14; adding
// or removing a name here must change that literal too, or the element no longer holds 5,000
// properties.
const char* const kyBenchConstructorNames[] = {"XTranslate", "YTranslate", "ZTranslate", "XRotate", "YRotate",
                                               "ZRotate",    "Scale",      "XScale",     "YScale",  "ZScale",
                                               "Visible",    "Selectable", "CastShadows", "PointAt"};

} // namespace

// An element whose constructor makes 14 properties, as a figure's body does.
class KyBenchFigure : public KyElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyBenchFigure()
    {
        // These exist as soon as the object is made, so on reading back the file's properties of
        // the same names meet ones already in the list. That is the displacing which the floor
        // leaves out.
        for (const char* name : kyBenchConstructorNames)
            addPropertyToList(new KyFloatProperty(QString::fromLatin1(name), true, false, 0.0f));
    }
    using KyElement::addPropertyToList;
};

// Adds no properties in its constructor, unlike KyBenchFigure, so the many-elements case measures
// the cost per element without those fourteen name clashes.
class KyBenchElement : public KyElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyBenchElement() = default;
    using KyElement::addPropertyToList;
};

// The floor: takes every property of the list section as it comes, and the tree it is given. An
// element only by type, so that the tree's reference to its owner holds.
class KyBenchPlain : public KyElement
{
    Q_OBJECT
public:
    Q_INVOKABLE KyBenchPlain() = default;
    // The tree gets no parent in setPointer, so it is deleted by hand; the properties are parented
    // to this object and go with it.
    ~KyBenchPlain() override { delete tree; }
    QList<KyBase*> properties;
    KyBase* tree = nullptr;

    void loadSection(KyInFile* file, short sectionId) override
    {
        // Section 0x11 is a run of pointers, read until readPointer returns something other than
        // 0; section 0x12 holds a single one. The objects themselves arrive through setPointer, so
        // the results are not kept here.
        if (sectionId == 0x11) {
            while (file->readPointer() == 0) {
            }
        } else if (sectionId == 0x12) {
            file->readPointer();
        }
    }
    // Empty on purpose: the base class's work after loading must stay out of the floor's time.
    void postLoadFile(const KyInFile*) override {}
    void setPointer(const KyInFile*, short sectionId, short, KyBase* target) override
    {
        if (!target)
            return;
        if (sectionId == 0x11) {
            properties.append(target);
            target->setParent(this);
        } else if (sectionId == 0x12 && !tree) {
            // Only the first tree is kept, since the destructor deletes just one.
            tree = target;
        }
    }
};

// The file's root: references to the elements, which it deletes.
class KyBenchRoot : public KyBase
{
    Q_OBJECT
public:
    QList<const KyBase*> toWrite;
    QList<KyBase*> read;
    // Only the objects read are owned. Those in toWrite belong to the caller, on its stack or in
    // unique_ptrs, and deleting them here would free them twice.
    ~KyBenchRoot() override { qDeleteAll(read); }
    void save(KyOutFile* file) const override
    {
        file->startSection(1);
        for (const KyBase* object : toWrite)
            file->writePointer(object, 0);
        file->endSection();
    }
    void loadSection(KyInFile* file, short) override
    {
        while (file->readPointer() == 0) {
        }
    }
    void setPointer(const KyInFile*, short, short, KyBase* target) override
    {
        // A null target is not counted, so a reference that fails to resolve leaves the list short
        // and kyBenchReadOnce reports the read as failed.
        if (target)
            read.append(target);
    }
};

namespace {

const KyGUID kyBenchFigureId = KyGUID::fromString(QStringLiteral("b3c4d5e6-0000-4000-8000-00000000e101"));
const KyGUID kyBenchElementId = KyGUID::fromString(QStringLiteral("b3c4d5e6-0000-4000-8000-00000000e102"));
// The floor's classes: identifiers of the same length, so that the files differ in them alone.
const KyGUID kyBenchPlainFigureId = KyGUID::fromString(QStringLiteral("b3c4d5e6-0000-4000-8000-00000000e201"));
const KyGUID kyBenchPlainElementId = KyGUID::fromString(QStringLiteral("b3c4d5e6-0000-4000-8000-00000000e202"));

const KyTClassFactory<KyBenchFigure> kyBenchFigureFactory(kyBenchFigureId);
const KyTClassFactory<KyBenchElement> kyBenchElementFactory(kyBenchElementId);
// One plain class stands under two identifiers, so that each element class has its own replacement
// in the rewritten file.
const KyTClassFactory<KyBenchPlain> kyBenchPlainFigureFactory(kyBenchPlainFigureId);
const KyTClassFactory<KyBenchPlain> kyBenchPlainElementFactory(kyBenchPlainElementId);

// Made at the first call and removed with its files at exit, so the paths kept in the benchmarks'
// static KyBenchFiles stay valid for the whole run.
QTemporaryDir& kyBenchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// The identifier as the file stores it.
QByteArray kyBenchIdBytes(const KyGUID& id)
{
    const QString path = kyBenchFolder().path() + QStringLiteral("/id.kav");
    KyOutFile out(path, QStringLiteral("Scene"), QString());
    out.open(true);
    out.startSection(1);
    out.writeGUID(id);
    out.endSection();
    out.close();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    // The identifier is the last thing written, so its 16 bytes are the file's tail. This holds
    // only while endSection and close append nothing after it.
    return file.readAll().right(16);
}

struct KyBenchFiles
{
    QString element;
    QString plain;
};

// Writes the elements, then the same bytes with the floor's class identifiers.
KyBenchFiles kyBenchWrite(const QList<const KyBase*>& elements, const char* name)
{
    KyBenchRoot root;
    root.toWrite = elements;
    KyBenchFiles files;
    files.element = kyBenchFolder().path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".kav");
    files.plain = kyBenchFolder().path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-plain.kav");
    KyOutFile out(files.element, QStringLiteral("Scene"), QString());
    out.open(true);
    out.write(&root);
    out.close();
    QFile in(files.element);
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    // Equal lengths keep every offset and size in the file right. An identifier that does not
    // occur, such as the element's in the one-figure file, changes nothing.
    bytes.replace(kyBenchIdBytes(kyBenchFigureId), kyBenchIdBytes(kyBenchPlainFigureId));
    bytes.replace(kyBenchIdBytes(kyBenchElementId), kyBenchIdBytes(kyBenchPlainElementId));
    QFile plain(files.plain);
    plain.open(QIODevice::WriteOnly);
    plain.write(bytes);
    return files;
}

double kyBenchReadOnce(const QString& path, int expected, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner block ends before the clock is read, so the time includes closing the file and
        // deleting every object read, for both files alike.
        KyBenchRoot root;
        KyInFile file(path);
        ok = file.open() == 0 && file.read(&root, false) == 0 && root.read.size() == expected;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, since sorting reorders it, and needs at least one value. With an even count it
// gives the upper of the middle two: of 1, 2, 3 and 4 it returns 3.
double kyBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Reads both files in turn; the element's time is the iteration's.
void kyBenchAgainstFloor(benchmark::State& state, const KyBenchFiles& files, int elements)
{
    std::vector<double> element;
    std::vector<double> plain;
    for (auto _ : state) {
        bool ok = true;
        // The two reads alternate within each iteration, so a slow spell of the machine falls on
        // both medians rather than on one.
        plain.push_back(kyBenchReadOnce(files.plain, elements, ok));
        bool read = true;
        element.push_back(kyBenchReadOnce(files.element, elements, read));
        if (!ok || !read) {
            state.SkipWithError("a file did not read back whole");
            return;
        }
        // Only the element's read counts as the iteration's time, which is why both benchmarks are
        // registered with UseManualTime; the floor shows up in the counters alone.
        state.SetIterationTime(element.back());
    }
    const double elementMedian = kyBenchMedian(element);
    const double plainMedian = kyBenchMedian(plain);
    state.counters["element_ms"] = elementMedian * 1000;
    state.counters["floor_ms"] = plainMedian * 1000;
    // An element median of 6 ms over a floor of 4 ms gives 1.5, the most the target allows.
    state.counters["ratio"] = elementMedian / plainMedian;
}

void BM_ReadOneElementOf5000Properties(benchmark::State& state)
{
    // The library may call this function several times while it settles the iteration count; the
    // static writes the files once only.
    static const KyBenchFiles files = [] {
        KyBenchFigure figure;
        figure.setName("Body");
        // 4,986 morphs, Morph0 to Morph4985, on top of the constructor's 14 make 5,000.
        for (int i = 0; i < 5000 - 14; ++i)
            figure.addPropertyToList(new KyFloatProperty(QStringLiteral("Morph%1").arg(i), true, true, 0.0f));
        return kyBenchWrite({&figure}, "one");
    }();
    kyBenchAgainstFloor(state, files, 1);
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_ReadOneElementOf5000Properties)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Read1000ElementsOf30Properties(benchmark::State& state)
{
    static const KyBenchFiles files = [] {
        // Owns the elements until kyBenchWrite has returned; the written list merely points at
        // them.
        std::vector<std::unique_ptr<KyBenchElement>> elements;
        QList<const KyBase*> written;
        for (int e = 0; e < 1000; ++e) {
            elements.push_back(std::make_unique<KyBenchElement>());
            elements.back()->setName(QStringLiteral("Element%1").arg(e).toUtf8().constData());
            for (int i = 0; i < 30; ++i)
                elements.back()->addPropertyToList(
                    new KyFloatProperty(QStringLiteral("P%1").arg(i), true, false, 0.0f));
            written.append(elements.back().get());
        }
        return kyBenchWrite(written, "many");
    }();
    // The expected count is of the root's references, one per element, not of properties.
    kyBenchAgainstFloor(state, files, 1000);
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_Read1000ElementsOf30Properties)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No pairs to compare: each benchmark reads its own floor and reports the ratio itself.
    return kyBenchRunInCore(argc, argv, {});
}

#include "bench_kyelementload.moc"
