// Fuzz target of the scale preset file's reader: each input is read as a preset file into an
// empty list. Besides the sanitizers' findings, an input fails when a preset is kept without a
// name or with a factor that is not finite, or when reading the same bytes again gives another
// list: the reader keeps no state between files.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: every element and
// attribute of the format, several top-level blocks, bad presets and a file broken half way.
#include "interface/kyscalepresetlist.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <cmath>
#include <cstdlib>

namespace {

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- units -->\n<KavStudioScalePresets>\n"
        " <Preset Name=\"Inch\" Value=\"2.54\" SwapYZ=\"True\"/>\n"
        " <Preset Name=\"Meter\" Value=\"100\" SwapYZ=\"true\"/>\n</KavStudioScalePresets>\n"
        "<KavStudioScalePresets><Preset Name=\"Foot\" Value=\"30.48\"/></KavStudioScalePresets>\n",
        "<KavStudioScalePresets><Preset Value=\"2\"/><Preset Name=\"A\"/><Preset Name=\"B\" Value=\"abc\"/>"
        "<Foo/><Preset Name=\"C\" Value=\"1e3\">text<Inner/></Preset></KavStudioScalePresets><Other/>\n",
        "<KavStudioScalePresets><Preset Name=\"Kept\" Value=\"2\"/><Preset Name=\"Lost\" Val",
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.ksx").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
}

bool kyFuzzSame(const KyScalePresetList& a, const KyScalePresetList& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        if (a[i].name != b[i].name || a[i].value != b[i].value || a[i].swapYZ != b[i].swapYZ)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("ksx"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    KyScalePresetList list;
    list.read(bytes);
    for (int i = 0; i < list.count(); ++i) {
        if (list[i].name.isEmpty() || !std::isfinite(list[i].value))
            std::abort();
    }
    KyScalePresetList again;
    again.read(bytes);
    if (!kyFuzzSame(list, again))
        std::abort();
    return 0;
}
