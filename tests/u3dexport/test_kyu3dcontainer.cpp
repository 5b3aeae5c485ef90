// The file container: its header, block framing and padding, the sizes of chains, the priority
// updates, the name registry, and the bit stream read back by the independent decoder.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kyu3dtestsupport.h"
#include "kymessagecatcher.h"

#include "kyu3doutfile.h"
#include "u3dbitstream.h"
#include "u3dheaderblock.h"
#include "u3dio.h"
#include "u3dlight.h"
#include "u3dmodelnode.h"
#include "u3dmodifierchain.h"
#include "u3dpriorityupdate.h"
#include "u3dstring.h"
#include "u3dtlist.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <limits>

using namespace KyU3DTest;

namespace {

// A sink in memory that can refuse every byte past a limit.
class KyMemorySink : public U3DIO
{
public:
    // A negative limit means that no write is refused.
    explicit KyMemorySink(qint64 limit = -1)
        : m_limit(limit)
    {
    }
    // A seek to the very end is allowed but not one beyond it, so the position never passes the
    // size and no gap of unwritten bytes can arise.
    bool seek(quint64 position) override
    {
        if (position > quint64(bytes.size()))
            return false;
        m_pos = position;
        return true;
    }
    quint64 tell() const override { return m_pos; }
    bool write(const char* data, qint64 count) override
    {
        // A write that would cross the limit is refused whole. With a limit of 100 and the
        // position at 96, 8 bytes would reach 104, so nothing is stored and the position stays at
        // 96.
        if (m_limit >= 0 && qint64(m_pos) + count > m_limit)
            return false;
        // The array grows only when the write runs past its end. After a seek backwards, bytes are
        // overwritten in place and the size stays the same.
        if (qint64(m_pos) + count > bytes.size())
            bytes.resize(qsizetype(m_pos) + count);
        std::memcpy(bytes.data() + m_pos, data, size_t(count));
        m_pos += quint64(count);
        return true;
    }
    QByteArray bytes;

private:
    qint64 m_limit;
    quint64 m_pos = 0;
};

class KyU3DContainer : public ::testing::Test
{
protected:
    // Each test gets a core of its own. A failed assertion in SetUp keeps the test body from
    // running on a core that did not start.
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
};

// The header's fields straight from the bytes, as struct reads them.
QJsonObject headerOf(const QString& path)
{
    // The "<" in the formats means little endian without alignment gaps. Three words fill bytes 0
    // to 11, and the data from offset 12 is 2 + 2 + 4 + 4 + 8 + 4 = 24 bytes long. This reading
    // does not use the decoder script, so the header is checked in two separate ways.
    const QString script = QStringLiteral(
        "import struct,sys,json\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "t,ds,ms=struct.unpack_from('<III',d,0)\n"
        "ma,mi,pr,decl,size,enc=struct.unpack_from('<hhIIQI',d,12)\n"
        "print(json.dumps(dict(type=t,dataSize=ds,metaSize=ms,major=ma,minor=mi,profile=pr,decl=decl,size=size,enc=enc,length=len(d))))\n");
    return QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path})).object();
}

} // namespace

TEST_F(KyU3DContainer, AnEmptyFileIsTheHeaderBlockAlone)
{
    KyU3DOutFile file;
    const QString path = writeFile(file, QStringLiteral("empty.u3d"));
    const QJsonObject raw = headerOf(path);
    EXPECT_EQ(raw["type"].toInteger(), 0x00443355);
    EXPECT_EQ(raw["major"].toInt(), 0);
    EXPECT_EQ(raw["minor"].toInt(), 0);
    EXPECT_EQ(raw["profile"].toInt(), 0);
    EXPECT_EQ(raw["enc"].toInt(), 106);
    EXPECT_EQ(raw["size"].toInteger(), raw["length"].toInteger());
    // With no continuation blocks, the declarations end where the file ends, so both sizes equal
    // the file's length.
    EXPECT_EQ(raw["decl"].toInteger(), raw["length"].toInteger());
    // 12 header bytes, 24 of data, and the metadata: count, attributes, key and value.
    EXPECT_EQ(raw["dataSize"].toInt(), 24);
    // Each string carries a 2-byte length: 9 bytes for "CreatedBy" and 23 for its value. The sum
    // is 44, already a multiple of 4, so the file is 12 + 24 + 44 = 80 bytes long.
    const int meta = 4 + 4 + 2 + 9 + 2 + 23;
    EXPECT_EQ(raw["metaSize"].toInt(), meta);
    EXPECT_EQ(raw["length"].toInt(), 12 + 24 + ((meta + 3) & ~3));

    const QJsonObject decoded = decode(path);
    EXPECT_EQ(outline(decoded), QStringList{QStringLiteral("header")});
    const QJsonArray meta2 = decoded["blocks"].toArray()[0].toObject()["meta"].toArray();
    ASSERT_EQ(meta2.size(), 1);
    EXPECT_EQ(meta2[0].toObject()["key"].toString(), QStringLiteral("CreatedBy"));
    EXPECT_EQ(meta2[0].toObject()["value"].toString(), QStringLiteral("KAV Studio U3D Exporter"));
    EXPECT_EQ(meta2[0].toObject()["attributes"].toInt(), 0);
}

TEST_F(KyU3DContainer, BlocksArePaddedChainsCountTheirNestedBlocksWholeAndPrioritiesRunOn)
{
    KyU3DOutFile file;
    // Names of 1, 2 and 5 bytes leave the fields 3, 0 and 1 bytes short of a word.
    for (const char* name : {"a", "bc", "defgh"}) {
        auto* chain = new U3DModifierChain(file.makeUniqueName(QString::fromLatin1(name)), U3DModifierChain::NodeChain);
        // The node takes the same name as its chain without going through makeUniqueName. Only the
        // chain's name is registered with the file, so the chain keeps its name without a suffix.
        auto* node = new U3DModelNode(U3DString(QByteArray(name)));
        node->addParent(U3DNode::Parent());
        node->addMetaData(U3DString(QByteArrayLiteral("k")), U3DString(QByteArrayLiteral("v")));
        chain->addModifier(node);
        file.addDeclaration(chain);
        file.addContinuation(new U3DLight(U3DString(QByteArray(name))));
    }
    const QString path = writeFile(file, QStringLiteral("framing.u3d"));
    const QJsonObject decoded = decode(path);
    // All declarations share one update with priority 0, while each continuation is preceded by an
    // update of its own, counting up from 1.
    EXPECT_EQ(outline(decoded),
              (QStringList{QStringLiteral("header"), QStringLiteral("priorityUpdate:0"), QStringLiteral("modifierChain:a"),
                           QStringLiteral("modifierChain:bc"), QStringLiteral("modifierChain:defgh"),
                           QStringLiteral("priorityUpdate:1"), QStringLiteral("light:a"), QStringLiteral("priorityUpdate:2"),
                           QStringLiteral("light:bc"), QStringLiteral("priorityUpdate:3"), QStringLiteral("light:defgh")}));
    qint64 declarationEnd = 0;
    for (const QJsonValue& v : decoded["blocks"].toArray()) {
        const QJsonObject block = v.toObject();
        if (block["kind"].toString() == QLatin1String("modifierChain")) {
            const QJsonObject fields = block["fields"].toObject();
            const int name = int(fields["name"].toString().size());
            // The chain's own fields are a 2-byte length, the name and two 4-byte words. Names of
            // 1, 2 and 5 bytes give 11, 12 and 15 bytes, so the padding is 1, 0 and 1. The outer %
            // 4 turns a padding of 4 into 0.
            const int own = 2 + name + 4 + 4;
            EXPECT_EQ(fields["padding"].toArray().size(), (4 - own % 4) % 4);
            int nested = 0;
            // The full size of a nested block includes its header, metadata and padding. Summing
            // data sizes alone would make the chain too short for a reader that skips it by its
            // size.
            for (const QJsonValue& n : block["nested"].toArray())
                nested += n.toObject()["fullSize"].toInt();
            // For the name "a", 11 is rounded up to 12 and another 4 bytes follow, so the chain's
            // data is 16 bytes plus its nested blocks.
            EXPECT_EQ(block["dataSize"].toInt(), ((own + 3) & ~3) + 4 + nested);
            // Each chain overwrites this value, so after the loop it holds the end of the last
            // one. The header's declaration size has to match that offset, with the continuations
            // lying beyond it.
            declarationEnd = block["offset"].toInteger() + block["fullSize"].toInteger();
        }
        if (block["kind"].toString() == QLatin1String("light")) {
            // Name, attributes, type, four colour, three attenuation, angle and intensity floats.
            const int name = int(block["fields"].toObject()["name"].toString().size());
            // The data size leaves out padding while the full size includes it. For "bc" the data
            // is 2 + 2 + 4 + 1 + 36 = 45 bytes, padded to 48, and the 12-byte block header makes
            // 60.
            EXPECT_EQ(block["dataSize"].toInt(), 2 + name + 4 + 1 + 9 * 4);
            EXPECT_EQ(block["fullSize"].toInt(), 12 + ((2 + name + 41 + 3) & ~3));
        }
    }
    const QJsonObject header = decoded["blocks"].toArray()[0].toObject()["fields"].toObject();
    EXPECT_EQ(header["declarationSize"].toInteger(), declarationEnd);
    EXPECT_EQ(header["fileSize"].toInteger(), QFileInfo(path).size());
}

TEST_F(KyU3DContainer, NamesTakeTheNextFreeSuffix)
{
    U3DFile file;
    QStringList names;
    // The suffix is added to the name as asked for, even if that name already ends in one:
    // "Body_1" is taken by the second request, so the third becomes "Body_1_1". An empty name is
    // accepted once and then becomes "_1". Names differing only in case do not collide.
    for (const char* name : {"Body", "Body", "Body_1", "", "", "body"})
        names << QString::fromUtf8(file.makeUniqueName(QString::fromUtf8(name)).toByteArray());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Body"), QStringLiteral("Body_1"), QStringLiteral("Body_1_1"), QString(),
                                  QStringLiteral("_1"), QStringLiteral("body")}));
}

TEST_F(KyU3DContainer, EveryFieldTypeComposesLittleEndianAndStringsCarryNoTerminator)
{
    KyMemorySink sink;
    U3DBitStream stream(sink, true);
    stream.writeU8(0xA5);
    stream.writeU16(0x1234);
    stream.writeU32(0x89ABCDEFu);
    stream.writeU64(0x0123456789ABCDEFull);
    stream.writeI16(-2);
    stream.writeF32(-1.5f);
    stream.writeF64(3.25);
    stream.writeString(U3DString());
    stream.writeString(U3DString(QByteArrayLiteral("Box")));
    const quint32 size = stream.flush();
    // The seven numbers take 29 bytes, the empty string 2 and "Box" 5, which makes 36. The offsets
    // 29 and 31 used below follow from this sum and move when a field is added before them.
    EXPECT_EQ(size, 1u + 2 + 4 + 8 + 2 + 4 + 8 + 2 + 5);
    EXPECT_EQ(sink.bytes.size(), 36);
    // Nothing compressed: the bytes stand as they are.
    EXPECT_EQ(sink.bytes.left(7), QByteArray::fromHex("a53412efcdab89"));
    EXPECT_EQ(sink.bytes.mid(29, 2), QByteArray::fromHex("0000"));
    // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
    // the \x00 escape. The explicit length of 5 is needed because the text contains a zero byte.
    EXPECT_EQ(sink.bytes.mid(31, 5), QByteArray("\x03\x00" "Box", 5));
    const QJsonObject read = decodeSection(sink.bytes, {"U8", "U16", "U32", "U64", "I16", "F32", "F64", "STR", "STR"});
    const QJsonArray v = read["values"].toArray();
    EXPECT_EQ(v[0].toInt(), 0xA5);
    EXPECT_EQ(v[1].toInt(), 0x1234);
    EXPECT_EQ(v[2].toInteger(), 0x89ABCDEF);
    // This value lies above 2^53, so reading it as a double would lose its low digits. The variant
    // keeps it as an integer.
    EXPECT_EQ(v[3].toVariant().toULongLong(), 0x0123456789ABCDEFull);
    EXPECT_EQ(v[4].toInt(), -2);
    EXPECT_EQ(v[5].toDouble(), -1.5);
    EXPECT_EQ(v[6].toDouble(), 3.25);
    EXPECT_EQ(v[7].toString(), QString());
    EXPECT_EQ(v[8].toString(), QStringLiteral("Box"));
}

TEST_F(KyU3DContainer, DynamicContextsEscapeNewValuesThenCodeThem)
{
    struct Case
    {
        const char* what;
        std::vector<quint32> values;
        int escapes;
    };
    // An escape is counted when the context does not know the value yet. In the first case 5 and 7
    // escape once each. In the last one, 70000 and 65534 escape on both uses but 65533 only on its
    // first, which gives 2 + 2 + 1 = 5.
    const Case cases[] = {
        {"first of each value escapes", {5, 5, 5, 7, 5, 7}, 2},
        {"zero is a value too", {0, 0, 1, 0}, 2},
        {"values past the histogram always escape", {70000, 70000, 65534, 65534, 65533, 65533}, 5},
    };
    for (const Case& c : cases) {
        // A new stream for each case starts with empty contexts, so values learned in one case
        // cannot lower the escape count of the next.
        KyMemorySink sink;
        U3DBitStream stream(sink, true);
        QStringList fields;
        for (quint32 v : c.values) {
            stream.writeCompressedU32(3, v);
            fields << QStringLiteral("CU32:3");
        }
        // A plain field after the coded ones still reads back, then the flush word.
        stream.writeU32(0xDEADBEEF);
        fields << QStringLiteral("U32") << QStringLiteral("U32");
        stream.flush();
        const QJsonObject read = decodeSection(sink.bytes, fields);
        const QJsonArray v = read["values"].toArray();
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(v[int(i)].toInteger(), c.values[i]) << c.what << " value " << i;
        EXPECT_EQ(v[int(c.values.size())].toInteger(), 0xDEADBEEF) << c.what;
        EXPECT_EQ(v[int(c.values.size()) + 1].toInteger(), 0) << c.what << ": the coder's flush";
        EXPECT_EQ(read["escapes"].toInt(), c.escapes) << c.what;
    }
}

TEST_F(KyU3DContainer, HistogramsHalveAtTheirLimitAndStaticContextsCodeTheirRange)
{
    KyMemorySink sink;
    U3DBitStream stream(sink, true);
    QStringList fields;
    std::vector<quint32> values;
    // Enough uses of two values to halve the context twice, with a new value after that.
    for (int i = 0; i < 12000; ++i)
        values.push_back(i % 3 == 0 ? 1 : 2);
    // A value not seen before has to escape correctly even after the counts have been rescaled.
    // Writer and reader must halve at the same point, or everything from there on decodes wrongly.
    values.push_back(9);
    for (quint32 v : values) {
        stream.writeCompressedU32(1, v);
        fields << QStringLiteral("CU32:1");
    }
    // Static contexts: every value of their range, the last one and the first.
    for (quint32 v : {0u, 6u, 3u, 6u}) {
        // Numbers above 1024 select a static context whose range is the excess: 1024 + 7 = 1031
        // codes the values 0 to 6. The decoder is given the same number as text.
        stream.writeCompressedU32(1024 + 7, v);
        fields << QStringLiteral("CU32:1031");
    }
    stream.writeCompressedU32(0, 77);
    // The decoder knows this context as 17407, so the field text below must change along with the
    // constant.
    stream.writeCompressedU32(U3DBitStream::kyMaxRange, 78);
    fields << QStringLiteral("CU32:0") << QStringLiteral("CU32:17407") << QStringLiteral("U32");
    const quint32 size = stream.flush();
    const QJsonObject read = decodeSection(sink.bytes, fields);
    const QJsonArray v = read["values"].toArray();
    // The 7 extra values are four from the static context, one each from the contexts 0 and 17407,
    // and the flush word.
    ASSERT_EQ(v.size(), int(values.size()) + 7);
    // Collecting the comparisons in one flag makes a mismatch report a single failure rather than
    // up to 12001.
    bool same = true;
    for (size_t i = 0; i < values.size(); ++i)
        same = same && v[int(i)].toInteger() == values[i];
    EXPECT_TRUE(same);
    EXPECT_EQ(v[int(values.size())].toInt(), 0);
    EXPECT_EQ(v[int(values.size()) + 1].toInt(), 6);
    EXPECT_EQ(v[int(values.size()) + 3].toInt(), 6);
    EXPECT_EQ(v[int(values.size()) + 4].toInt(), 77);
    EXPECT_EQ(v[int(values.size()) + 5].toInt(), 78);
    EXPECT_EQ(v[int(values.size()) + 6].toInt(), 0);
    const QJsonObject context = read["contexts"].toObject()["1"].toObject();
    // The total must end between 4085 and 8191, both excluded. A context that added one count per
    // value and never halved would stand above 12000 after this many values.
    EXPECT_LT(context["total"].toInt(), 8191);
    EXPECT_GT(context["total"].toInt(), 8191 / 2 - 10);
    // Coded, 12000 values of two kinds take far fewer bytes than 4 each.
    EXPECT_LT(size, 12000u);
}

TEST_F(KyU3DContainer, ASinkThatFailsStopsTheWrite)
{
    KyU3DOutFile file;
    for (int i = 0; i < 10; ++i)
        file.addContinuation(new U3DLight(file.makeUniqueName(QStringLiteral("Light"))));
    // An empty file already takes 80 bytes, so ten lights are certain to run past the limit of
    // 100.
    KyMemorySink failing(100);
    EXPECT_EQ(file.write(failing), 0x62u);
    EXPECT_LE(failing.bytes.size(), 100);
    KyMemorySink whole;
    // The same file object is written a second time. The failed attempt must leave its blocks
    // intact, so that a complete write can still follow.
    EXPECT_EQ(file.write(whole), 0u);
    EXPECT_GT(whole.bytes.size(), 100);
}

TEST_F(KyU3DContainer, ListsWarnOfMisuseAndThrowWhenTheyCannotGrow)
{
    U3DTList<int> list;
    const int items[3] = {1, 2, 3};
    struct Case
    {
        std::function<void()> misuse;
        const char* warning;
    };
    // The cases share one list and their order matters. The first two leave 1, 2, 3 unchanged, the
    // third removes 2 and 3 from index 1 on, and the last writes 9 over the one item left.
    const Case cases[] = {
        {[&] { list.append(items, 0); }, "Less than one item specified for adding in U3DTList::append()"},
        {[&] { list.removeByIndex(7, 1); }, "Invalid starting index specified in U3DTList::removeByIndex()"},
        {[&] { list.removeByIndex(1, 9); }, "Too many items specified for removal in U3DTList::removeByIndex()"},
        {[&] { list[5] = 9; }, "Index out of range in U3DTList::operator[]"},
    };
    list.append(items, 3);
    for (const Case& c : cases) {
        KyMessageCatcher catcher;
        c.misuse();
        EXPECT_EQ(catcher.warnings(), QStringList{QLatin1String(c.warning)});
    }
    // The removal was clamped to what was there, and the bad index wrote the first item.
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list[0], 9);

    U3DTList<std::array<char, 1 << 20>> huge;
    std::array<char, 1 << 20> one{};
    try {
        // About 2^31 items of 2^20 bytes each come to roughly 2^51 bytes, which no allocation can
        // supply. The list reports this by throwing a QString, so a handler for std::exception
        // would not catch it.
        huge.append(&one, std::numeric_limits<int>::max());
        ADD_FAILURE() << "a list of petabytes was allocated";
    } catch (const QString& message) {
        EXPECT_EQ(message, QStringLiteral("Out of Memory"));
    }
}
