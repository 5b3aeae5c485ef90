// Fuzz target of the stiffness files' reader: each input is written to a file and read into the
// process's stiffness store. Besides the sanitizers' findings, an input fails when a read that
// reports failure leaves entries behind, when a value that is not finite comes out of it, or when
// reading the same file again gives other entries or another default.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: every element of the
// format, entries without stiffness or patterns, numbers with trailing text, and a broken file.
#include "bonedynamicsset.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <cmath>
#include <cstdlib>

namespace {

QString& kyFuzzInputPath()
{
    static QString path;
    return path;
}

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        "<?xml version=\"1.0\"?>\n<dyn><version>1.0</version><def_stiff>25</def_stiff>\n"
        "<dynamics_data><base_name>forearm</base_name><reg_exp><exprn>*arm*</exprn><exprn>?and</exprn></reg_exp>"
        "<stiffness>12.5</stiffness></dynamics_data>\n"
        "<dynamics_data><base_name>shin</base_name></dynamics_data></dyn>\n",
        "<a><def_stiff> 1e3kg</def_stiff><dynamics_data><reg_exp><exprn>[</exprn><exprn></exprn></reg_exp>"
        "<stiffness>-.5x</stiffness></dynamics_data><dynamics_data/></a>",
        "<a><dynamics_data><base_name>hip</base_name><stiffness>9",
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.ksx").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
}

bool kyFuzzSameEntries(const QList<BoneDynamicsData>& a, const QList<BoneDynamicsData>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).baseName != b.at(i).baseName || a.at(i).patterns != b.at(i).patterns
            || a.at(i).stiffness != b.at(i).stiffness || a.at(i).hasStiffness != b.at(i).hasStiffness)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzInputPath() = kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("ksx"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!kyFuzzWriteInput(kyFuzzInputPath(), data, size))
        return 0;
    const bool read = BoneDynamicsSet::reload(kyFuzzInputPath(), false);
    const BoneDynamicsSet* store = BoneDynamicsSet::instance();
    if (!store || (!read && !store->getEntries().isEmpty()))
        std::abort();
    if (!std::isfinite(store->getDefaultStiffness()))
        std::abort();
    for (const BoneDynamicsData& entry : store->getEntries()) {
        if (!std::isfinite(entry.stiffness))
            std::abort();
        for (const QString& label : {entry.baseName, entry.baseName.toUpper() + QStringLiteral("1")}) {
            if (!std::isfinite(store->stiffnessFor(label)))
                std::abort();
        }
    }
    const QList<BoneDynamicsData> entries = store->getEntries();
    const float defaultStiffness = store->getDefaultStiffness();
    if (BoneDynamicsSet::reload(kyFuzzInputPath(), false) != read || !kyFuzzSameEntries(entries, store->getEntries())
        || store->getDefaultStiffness() != defaultStiffness)
        std::abort();
    return 0;
}
