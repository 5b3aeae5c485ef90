// Fuzz target of the help files' reader: each input is read as a help file into empty tables.
// Besides the sanitizers' findings, an input fails when a record is kept under an empty name, or
// when reading the same bytes again, or after themselves, gives other tables: the reader keeps
// no state between files and a later record of a name replaces the earlier one whole.
//
// With KY_FUZZ_SEED_DIR set, the target first writes seed files there: every element and
// attribute of the format, several top-level blocks, and a file broken half way.
#include "interface/kyhelpfilereader.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include "kyfuzzstart.h"

#include <cstdlib>

namespace {

void kyFuzzWriteSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray seeds[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KavStudioHelpMgr>\n"
        " <HelpText Name=\"Move\" Description=\"Title\"><ToolTip>tip</ToolTip><StatusTip>status</StatusTip>"
        "<WhatsThis>See &lt;a href=\"page.htm\"&gt;the page&lt;/a&gt; <b>now</b></WhatsThis></HelpText>\n"
        " <HelpCollection Name=\"Guide\"><NavigationPage Page=\"nav.htm\"/><HomePage Page=\"home.htm\"/>"
        "</HelpCollection>\n</KavStudioHelpMgr>\n",
        "<KavStudioHelpMgr><HelpText Name=\"A\"><ToolTip>one</ToolTip><ToolTip>two</ToolTip></HelpText>"
        "</KavStudioHelpMgr>\n<Other><HelpText Name=\"B\"/></Other>\n"
        "<KavStudioHelpMgr><HelpText Name=\"\"/><HelpCollection/><Unknown/></KavStudioHelpMgr>\n",
        "<KavStudioHelpMgr><HelpText Name=\"Kept\"><ToolTip>x</ToolTip></HelpText>"
        "<HelpText Name=\"Lost\"><ToolTip>y</Tool",
    };
    int n = 0;
    for (const QByteArray& seed : seeds) {
        QFile file(folder + QStringLiteral("/seed_%1.ksh").arg(n++));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
}

bool kyFuzzSame(const KyHelpFileReader::TextTable& a, const KyHelpFileReader::TextTable& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const KyHelpFileReader::Text& other = b.value(it.key());
        if (it->toolTip != other.toolTip || it->statusTip != other.statusTip || it->whatsThis != other.whatsThis
            || it->description != other.description)
            return false;
    }
    return true;
}

bool kyFuzzSame(const KyHelpFileReader::CollectionTable& a, const KyHelpFileReader::CollectionTable& b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (it->navigationPage != b.value(it.key()).navigationPage || it->homePage != b.value(it.key()).homePage)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kyFuzzStart(kyFuzzWriteSeeds, QStringLiteral("ksh"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    KyHelpFileReader::TextTable texts;
    KyHelpFileReader::CollectionTable collections;
    const bool wellFormed = KyHelpFileReader(texts, collections).read(bytes);
    if (texts.contains(QString()) || collections.contains(QString()))
        std::abort();
    KyHelpFileReader::TextTable againTexts;
    KyHelpFileReader::CollectionTable againCollections;
    if (KyHelpFileReader(againTexts, againCollections).read(bytes) != wellFormed)
        std::abort();
    if (!kyFuzzSame(texts, againTexts) || !kyFuzzSame(collections, againCollections))
        std::abort();
    // The same file read over its own records changes nothing.
    KyHelpFileReader(againTexts, againCollections).read(bytes);
    if (!kyFuzzSame(texts, againTexts) || !kyFuzzSame(collections, againCollections))
        std::abort();
    return 0;
}
