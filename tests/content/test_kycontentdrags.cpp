// The drag payloads of the content library: their bytes, and what decoders make of bytes that do
// not come from this run or do not hold what they announce.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"

#include "base/kyapp.h"
#include "base/kydragregistry.h"
#include "base/kyundostack.h"
#include "content/kycontentcategorydrag.h"
#include "content/kycontentfile.h"
#include "content/kycontentfiledrag.h"
#include "content/kycontentlistdrag.h"
#include "content/kynodelistdrag.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"

#include <QtCore/QMimeData>
#include <QtCore/QPointer>

#include <gtest/gtest.h>

namespace {

// Returns a new object that provides just the given type. The caller owns it; the tests put it
// straight into a unique_ptr, so a payload is freed when the next one replaces it or the test
// ends.
QMimeData* holding(const QString& type, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(type, bytes);
    return data;
}

class KyContentDragTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(core.init()); }
    KyAppTestCore core;
};

} // namespace

TEST_F(KyContentDragTest, ALocationListHasItsExactLayoutAndAppendsWhenDecoded)
{
    KyTArray<KyContentLocation> one;
    one.append(KyContentLocation(-1, 1, QStringLiteral("a"), QString()));
    // Four little-endian 32-bit numbers take 16 bytes: the count 1, the -1 and 1 of the location,
    // and the text length 1. The letter 61 and five zero bytes, which include the zero length of
    // the empty text, make up the 22.
    EXPECT_EQ(KyContentListDrag::encodeContentList(one).toHex(' '),
              QByteArray("01 00 00 00 ff ff ff ff 01 00 00 00 01 00 00 00 61 00 00 00 00 00"));
    KyContentListDrag drag(one, nullptr);
    EXPECT_EQ(drag.mimeData()->data(QStringLiteral("KavStudio/contentlocation-list")).size(), 22);

    KyTArray<KyContentLocation> two;
    two.append(KyContentLocation(1, 0, QStringLiteral("x.kav"), QStringLiteral("/t/Content")));
    two.append(KyContentLocation(7, 2, QStringLiteral("/t/import/y.obj"), QString()));
    KyTArray<KyContentLocation> decoded;
    // Two entries are already there, so appending gives 2 + 2 = 4 with the new ones at 2 and 3;
    // replacing would give 2.
    decoded.append(KyContentLocation(3, 0, QStringLiteral("kept"), QStringLiteral("/t")));
    decoded.append(KyContentLocation(4, 1, QStringLiteral("also \u00e9"), QStringLiteral("/t")));
    const std::unique_ptr<QMimeData> data(holding(KyContentListDrag::mimeType(), KyContentListDrag::encodeContentList(two)));
    KyContentListDrag::decodeContentList(data.get(), decoded);
    ASSERT_EQ(decoded.count(), 4);
    EXPECT_EQ(decoded.at(0).getFileName(), QStringLiteral("kept"));
    EXPECT_TRUE(decoded.at(2) == two.at(0));
    EXPECT_TRUE(decoded.at(3) == two.at(1));

    // An empty list is its count alone.
    EXPECT_EQ(KyContentListDrag::encodeContentList({}), QByteArray(4, '\0'));
}

TEST_F(KyContentDragTest, ShortOrLyingPayloadsDecodeWhatFitsWhole)
{
    // Categories: the list is replaced, a count of 5 over the bytes of 2 gives 2.
    QList<int> categories{9, 9, 9};
    // The count comes first, then each number as four little-endian bytes: 100000 is 0x186a0,
    // hence a0 86 01 00, and -3 is fd ff ff ff in two's complement.
    QByteArray bytes = KyContentCategoryDrag::encodeContentCategories({100000, -3});
    EXPECT_EQ(bytes.toHex(' '), QByteArray("02 00 00 00 a0 86 01 00 fd ff ff ff"));
    bytes[0] = 5;
    std::unique_ptr<QMimeData> data(holding(KyContentCategoryDrag::mimeType(), bytes));
    KyContentCategoryDrag::decodeContentCategoryPtr(data.get(), categories);
    EXPECT_EQ(categories, (QList<int>{100000, -3}));

    // Locations: a count of 5 over 2, a count of 0xFFFFFFFF, a text running past the end.
    KyTArray<KyContentLocation> two;
    two.append(KyContentLocation(-1, 0, QStringLiteral("a.kav"), QStringLiteral("/t")));
    two.append(KyContentLocation(-1, 0, QStringLiteral("b.kav"), QStringLiteral("/t")));
    const QByteArray whole = KyContentListDrag::encodeContentList(two);
    struct Case
    {
        QByteArray bytes;
        int decoded;
    };
    QByteArray five = whole;
    five[0] = 5;
    QByteArray endless = whole;
    endless.replace(0, 4, QByteArray(4, '\xff'));
    // Whole entries in front of the damage count. One byte short spoils the second location and
    // leaves 1; three bytes do not even hold the count. The last payload announces 1 location
    // whose text length is 0x7fffffff, with a single byte behind it, so nothing is taken.
    const Case cases[] = {
        {five, 2},
        {endless, 2},
        {whole.left(whole.size() - 1), 1},
        {whole.left(3), 0},
        {QByteArray::fromHex("01000000ffffffff00000000ffffff7f61"), 0},
    };
    for (const Case& c : cases) {
        KyTArray<KyContentLocation> out;
        data.reset(holding(KyContentListDrag::mimeType(), c.bytes));
        KyContentListDrag::decodeContentList(data.get(), out);
        EXPECT_EQ(out.count(), c.decoded) << c.bytes.toHex().toStdString();
    }

    // A source without the type is warned about; the location array stays, the category list is emptied.
    KyMessageCatcher catcher;
    QMimeData text;
    text.setText(QStringLiteral("x"));
    KyTArray<KyContentLocation> kept = two;
    KyContentListDrag::decodeContentList(&text, kept);
    EXPECT_EQ(kept.count(), 2);
    categories = {1};
    KyContentCategoryDrag::decodeContentCategoryPtr(&text, categories);
    EXPECT_TRUE(categories.isEmpty());
    // The whole list is compared, so these two warnings, in this order, must be all that came
    // since the catcher was made after the loop.
    EXPECT_EQ(catcher.warnings(),
              (QStringList{QStringLiteral("MIME source passed to KyContentListDrag::decodeContentList() does not provide "
                                          "KavStudio/contentlocation-list."),
                           QStringLiteral("MIME source passed to KyContentCategoryDrag::decodeCDBCategoryPtr() does not "
                                          "provide KavStudio/content-category-ptr.")}));
}

TEST_F(KyContentDragTest, AContentFilePayloadResolvesOnlyInThisRunAndWhileTheFileLives)
{
    KyMessageCatcher catcher;
    QMimeData text;
    text.setText(QStringLiteral("/t/a.kav"));
    EXPECT_EQ(KyContentFileDrag::decodeContentFilePtr(&text), nullptr);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral(
        "MIME source passed to KyContentFileDrag::decodeContentFilePtr() does not provide KavStudio/contentfile-ptr.")));

    catcher.clear();
    {
        KyContentFileDrag none(nullptr, nullptr);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("NULL content file pointer passed to KyContentFileDrag::KyContentFileDrag()")));
        EXPECT_EQ(KyContentFileDrag::decodeContentFilePtr(none.mimeData()), nullptr);
    }

    auto* file = new KyContentFile(0, QStringLiteral("/t/a.kav"), nullptr);
    QPointer<KyContentFile> watched(file);
    KyContentFileDrag drag(file, nullptr);
    const QByteArray payload = drag.mimeData()->data(KyContentFileDrag::mimeType());
    EXPECT_TRUE(payload.startsWith(KyDragRegistry::runToken() + ':'));
    // The 5 is the colon and four bytes behind it, which have to name the file.
    EXPECT_EQ(payload.size(), KyDragRegistry::runToken().size() + 5);
    // No address of the file anywhere in it.
    const quintptr address = quintptr(file);
    // Four bytes of the address are searched for, since the part after the colon has no room for a
    // whole 64-bit one.
    EXPECT_EQ(payload.indexOf(QByteArray(reinterpret_cast<const char*>(&address), 4)), -1);
    EXPECT_EQ(KyContentFileDrag::decodeContentFilePtr(drag.mimeData()), file);

    // Another run's token, or a cut payload, gives nothing.
    QByteArray foreign = payload;
    // Swaps the first character for one that surely differs, 9 for 8 and anything else for 9. The
    // length stays, so the token alone is wrong.
    foreign[0] = foreign[0] == '9' ? '8' : '9';
    std::unique_ptr<QMimeData> data(holding(KyContentFileDrag::mimeType(), foreign));
    catcher.clear();
    EXPECT_EQ(KyContentFileDrag::decodeContentFilePtr(data.get()), nullptr);
    EXPECT_EQ(catcher.warnings().size(), 1);
    data.reset(holding(KyContentFileDrag::mimeType(), payload.left(payload.size() - 1)));
    EXPECT_EQ(KyContentFileDrag::decodeContentFilePtr(data.get()), nullptr);

    // Taking the file into a shared pointer and clearing that drops its last reference and deletes
    // it. The drag's bytes are unchanged, so the decoder has to notice by itself that they now
    // name nothing.
    KyTSharedPointer<KyContentFile> held(file);
    held = nullptr;
    ASSERT_TRUE(watched.isNull());
    EXPECT_EQ(KyContentFileDrag::decodeContentFilePtr(drag.mimeData()), nullptr);
}

TEST_F(KyContentDragTest, NodesDecodeBackUntilOneOfThemIsGone)
{
    QList<KyNode*> nodes;
    for (int i = 0; i < 3; ++i) {
        auto* node = new KyNode;
        ASSERT_TRUE(kyScene->addNode(node));
        nodes.append(node);
    }
    // The order 2, 0, 1 differs from the order of adding, so the decoded list proves that the
    // drag's own order is kept.
    const std::unique_ptr<KyNodeListDrag> drag(new KyNodeListDrag({nodes.at(2), nodes.at(0), nodes.at(1)}));
    // The starting node must not show up as an extra entry afterwards: unlike the location list,
    // this one is replaced.
    QList<KyNode*> decoded{nodes.at(0)};
    EXPECT_TRUE(KyNodeListDrag::decodeNodeList(drag.get(), decoded));
    EXPECT_EQ(decoded, (QList<KyNode*>{nodes.at(2), nodes.at(0), nodes.at(1)}));
    const QByteArray payload = drag->data(KyNodeListDrag::mimeType());
    const QByteArray& token = KyDragRegistry::runToken();
    // Four bytes of count, the token, then four bytes for each of the three nodes.
    ASSERT_EQ(payload.size(), 4 + token.size() + 3 * 4);
    EXPECT_EQ(payload.left(4), QByteArray("\x03\x00\x00\x00", 4));
    EXPECT_EQ(payload.mid(4, token.size()), token);
    // No address, neither as its bytes nor written out.
    for (KyNode* node : nodes) {
        const quintptr address = quintptr(node);
        const QByteArray texts[] = {QByteArray(reinterpret_cast<const char*>(&address), sizeof(address)),
                                    QByteArray::number(quint64(address), 16),
                                    QByteArray::number(quint64(address), 16).toUpper(),
                                    QByteArray::number(quint64(address))};
        for (const QByteArray& text : texts)
            EXPECT_FALSE(payload.contains(text)) << payload.toHex().toStdString();
    }

    // The same handles behind another run's token.
    QByteArray foreign = payload;
    // The token keeps its length, so count and size still agree and the token alone gives the
    // payload away.
    foreign.replace(4, token.size(), QByteArray(token.size(), 'x'));
    std::unique_ptr<QMimeData> data(holding(KyNodeListDrag::mimeType(), foreign));
    KyMessageCatcher catcher;
    EXPECT_FALSE(KyNodeListDrag::decodeNodeList(data.get(), decoded));
    EXPECT_TRUE(decoded.isEmpty());
    EXPECT_EQ(catcher.warnings().size(), 1);

    // This run's token with a count that does not match the handles, or handles that name nothing.
    const QByteArray handles = payload.mid(4 + token.size());
    // In turn: nothing, a cut count, a cut token, a cut last handle, a fourth handle behind a
    // count of 3, counts of 2 and 0xFFFFFFFF over three handles, and one handle of value 0 or
    // 0xFFFFFFFF. Unlike the location list, there is no partial result.
    const QByteArray malformed[] = {
        QByteArray(),
        payload.left(3),
        payload.left(4 + token.size() - 1),
        payload.chopped(1),
        payload + QByteArray(4, '\x01'),
        QByteArray("\x02\x00\x00\x00", 4) + token + handles,
        QByteArray("\xff\xff\xff\xff", 4) + token + handles,
        QByteArray("\x01\x00\x00\x00", 4) + token + QByteArray(4, '\0'),
        QByteArray("\x01\x00\x00\x00", 4) + token + QByteArray(4, '\xff'),
    };
    for (const QByteArray& bytes : malformed) {
        data.reset(holding(KyNodeListDrag::mimeType(), bytes));
        // Filled anew for each payload, since a list emptied by the former case could not show
        // that this failure empties it.
        decoded = {nodes.at(0)};
        EXPECT_FALSE(KyNodeListDrag::decodeNodeList(data.get(), decoded)) << bytes.toHex().toStdString();
        EXPECT_TRUE(decoded.isEmpty()) << bytes.toHex().toStdString();
    }
    // No nodes at all is a well-formed, empty drag.
    data.reset(holding(KyNodeListDrag::mimeType(), QByteArray(4, '\0') + token));
    // Success and failure can both leave an empty list, so a caller has to go by the return value.
    EXPECT_TRUE(KyNodeListDrag::decodeNodeList(data.get(), decoded));
    EXPECT_TRUE(decoded.isEmpty());

    // Deleted after the encoding.
    auto* gone = new KyNode;
    ASSERT_TRUE(kyScene->addNode(gone));
    const std::unique_ptr<KyNodeListDrag> goneDrag(new KyNodeListDrag({gone}));
    const QPointer<KyNode> watched(gone);
    ASSERT_TRUE(kyScene->removeNode(gone));
    // The undo stack is cleared because a step may still hold the removed node. If the node is
    // already deleted by now, watched is null and the delete below does nothing.
    kyUndoStack->clearAll();
    delete watched.data();
    ASSERT_TRUE(watched.isNull());
    EXPECT_FALSE(KyNodeListDrag::decodeNodeList(goneDrag.get(), decoded));
    EXPECT_TRUE(decoded.isEmpty());

    // Taken out of the scene (and deleted, or kept by the undo step).
    ASSERT_TRUE(kyScene->removeNode(nodes.at(0)));
    // Two of the three nodes are still in the scene, yet one missing node fails the whole drag and
    // no part of it is handed out.
    EXPECT_FALSE(KyNodeListDrag::decodeNodeList(drag.get(), decoded));
    EXPECT_TRUE(decoded.isEmpty());
}
