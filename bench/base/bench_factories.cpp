// Factory lookups by identifier and by class name over a list the size of the full catalogue,
// against a plain std::unordered_map of the same keys. The native reader looks up one factory per
// definition it reads, so the lookup must stay close to a hash table's.
#include "base/kyclassfactory.h"
#include "base/kycorefactories.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include "kybenchpeers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kyBenchFactoryCount = 1300;

// The list holds the core's own factories, padded with stand-ins to a size a content library with
// many plug-ins reaches. Each stand-in needs a class name of its own, so each gets a copy of
// QObject's meta-object whose class-name string is replaced. The string table is the
// toolkit's: per string an offset from the table's start and a length, then the characters.
struct KyBenchMetaObject
{
    std::vector<uint> strings;
    QMetaObject meta;

    explicit KyBenchMetaObject(const QByteArray& name)
    {
        const size_t header = 2;
        strings.assign(header + (size_t(name.size()) + 1 + sizeof(uint)) / sizeof(uint), 0);
        strings[0] = uint(header * sizeof(uint));
        strings[1] = uint(name.size());
        std::memcpy(strings.data() + header, name.constData(), size_t(name.size()) + 1);
        meta = QObject::staticMetaObject;
        meta.d.superdata = &QObject::staticMetaObject;
        meta.d.stringdata = strings.data();
    }
};

class KyBenchFactory : public KyClassFactory
{
public:
    KyBenchFactory(const QMetaObject* meta, const KyGUID& id)
        : KyClassFactory(meta, id)
    {
    }
    QObject* createInstance() const override { return nullptr; }
    QObject* createInstance(const QJSValueList&) const override { return nullptr; }
};

struct KyBenchCatalogue
{
    std::deque<KyBenchMetaObject> metas;
    std::vector<std::unique_ptr<KyBenchFactory>> factories;
    std::vector<KyGUID> ids;
    std::vector<QString> names;
    std::vector<KyGUID> missingIds;
    std::vector<QString> missingNames;
    std::unordered_map<KyGUID, const KyClassFactory*> byId;
    std::unordered_map<QString, const KyClassFactory*> byName;

    void add(const KyClassFactory* factory)
    {
        ids.push_back(factory->classID());
        names.push_back(QString::fromLatin1(factory->className()));
        byId.emplace(ids.back(), factory);
        byName.emplace(names.back(), factory);
    }

    KyBenchCatalogue()
    {
        const int builtIn = KyCoreFactories::numClassFactories();
        for (int i = 0; i < builtIn; ++i)
            add(KyCoreFactories::getClassFactory(i));
        for (int i = 0; i < kyBenchFactoryCount; ++i) {
            missingIds.push_back(KyGUID(0x7000000u + unsigned(i), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
            missingNames.push_back(QStringLiteral("KyBenchMissingClass%1").arg(i));
        }
        for (int i = builtIn; i < kyBenchFactoryCount; ++i) {
            const QByteArray name = "KyBenchCatalogueClass" + QByteArray::number(i);
            metas.emplace_back(name);
            // Like the catalogue: legacy numbers for some rows, full identifiers for the rest.
            const KyGUID id = i % 5 == 0
                ? KyGUID::fromLegacyClassID(unsigned(0x10000 + i))
                : KyGUID(0x5D5FB26Fu + unsigned(i) * 7919u, ushort(i), 0x4BA7, 0x89, 0xDF, uchar(i),
                         0x56, 0xA3, uchar(i >> 8), 0xE8, 0x80);
            factories.push_back(std::make_unique<KyBenchFactory>(&metas.back().meta, id));
            KyCoreFactories::addClassFactory(factories.back().get());
            add(factories.back().get());
        }
    }
};

const KyBenchCatalogue& kyBenchCatalogue()
{
    static const KyBenchCatalogue catalogue;
    return catalogue;
}

template <typename Key, typename Lookup>
void kyBenchLookups(benchmark::State& state, const std::vector<Key>& keys, bool hits, Lookup lookup)
{
    size_t i = 0;
    size_t found = 0;
    for (auto _ : state) {
        const KyClassFactory* factory = lookup(keys[i]);
        benchmark::DoNotOptimize(factory);
        found += factory != nullptr;
        if (++i == keys.size())
            i = 0;
    }
    if ((found != 0) != hits)
        state.SkipWithError("lookup answered wrongly");
    state.SetItemsProcessed(state.iterations());
}

void BM_FactoriesFindById(benchmark::State& state)
{
    const KyBenchCatalogue& c = kyBenchCatalogue();
    const bool hits = state.range(0) != 0;
    kyBenchLookups(state, hits ? c.ids : c.missingIds, hits,
                   [](const KyGUID& id) { return KyCoreFactories::findClassFactory(id); });
}

void BM_FactoriesFindByName(benchmark::State& state)
{
    const KyBenchCatalogue& c = kyBenchCatalogue();
    const bool hits = state.range(0) != 0;
    kyBenchLookups(state, hits ? c.names : c.missingNames, hits,
                   [](const QString& name) { return KyCoreFactories::findClassFactory(name); });
}

void BM_UnorderedMapFindById(benchmark::State& state)
{
    const KyBenchCatalogue& c = kyBenchCatalogue();
    const bool hits = state.range(0) != 0;
    kyBenchLookups(state, hits ? c.ids : c.missingIds, hits, [&c](const KyGUID& id) {
        const auto it = c.byId.find(id);
        return it == c.byId.end() ? nullptr : it->second;
    });
}

void BM_UnorderedMapFindByName(benchmark::State& state)
{
    const KyBenchCatalogue& c = kyBenchCatalogue();
    const bool hits = state.range(0) != 0;
    kyBenchLookups(state, hits ? c.names : c.missingNames, hits, [&c](const QString& name) {
        const auto it = c.byName.find(name);
        return it == c.byName.end() ? nullptr : it->second;
    });
}

} // namespace

// Argument 1: every key is registered; 0: none is.
BENCHMARK(BM_FactoriesFindById)->Arg(1)->Arg(0);
BENCHMARK(BM_UnorderedMapFindById)->Arg(1)->Arg(0);
BENCHMARK(BM_FactoriesFindByName)->Arg(1)->Arg(0);
BENCHMARK(BM_UnorderedMapFindByName)->Arg(1)->Arg(0);

int main(int argc, char** argv)
{
    return kyBenchRunWithPeers(argc, argv,
                               {{"BM_FactoriesFindById", "BM_UnorderedMapFindById"},
                                {"BM_FactoriesFindByName", "BM_UnorderedMapFindByName"}});
}
