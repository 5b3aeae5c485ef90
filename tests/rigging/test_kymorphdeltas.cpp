// Morph delta sets: the duplicate check and its index against the plain search, bad indices and
// counts, and the ".ksd" files, checked by the file-format tests' python walker and made by hand
// where the writer never goes.
#include "kycontentcase.h"
#include "kymessagecatcher.h"
#include "kypropertytestclasses.h"
#include "kyshapetestobjects.h"
#include "kytestbytes.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "content/kycontentmgr.h"
#include "fileio/kyinfile.h"
#include "rigging/kymorphdeltas.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QRandomGenerator>
#include <QtCore/QtEndian>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A set held as its morphs hold it: released through its reference count.
struct KyDeltasHolder
{
    // The holder's reference brings a new set's count to 1, and giving it back in the destructor
    // releases the set unless something else holds it.
    KyDeltasHolder() : deltas(new KyMorphDeltas()) { deltas->ref(); }
    ~KyDeltasHolder() { deltas->unref(); }
    KyMorphDeltas* operator->() const { return deltas; }
    KyMorphDeltas* deltas;
};

void kyCount(KyMorphDeltas* deltas, void (KyMorphDeltas::*signal)(), int* counter)
{
    // The set is also the context object, so the connection ends with it. The counter is held by
    // pointer and must stay valid while signals can arrive.
    QObject::connect(deltas, signal, deltas, [counter] { ++*counter; });
}

class KyMorphDeltasCase : public KyContentCase
{
protected:
    // Reads the set from a file of those root sections made by hand.
    unsigned int readSections(KyMorphDeltas* deltas, const QString& name, const QByteArray& sections)
    {
        // Puts a file info block with the morph delta file type ahead of the sections, so a test
        // has to supply just the sections it wants to damage.
        const QByteArray bytes = KyTestBytes::withInfo(0x01040a00, QStringLiteral("Morph Deltas")).raw(sections).bytes;
        const QString path = kyTestWriteBytes(name + QStringLiteral(".ksd"), bytes);
        EXPECT_FALSE(path.isEmpty());
        KyInFile in(path);
        EXPECT_EQ(in.open(), 0u);
        // Reads into the set passed in, replacing what it held. The result is returned instead of
        // checked because some callers expect an error.
        const unsigned int result = in.read(deltas, false);
        in.close();
        return result;
    }
};

} // namespace

// The index behind the duplicate check must answer exactly what a search from the first delta
// answers, through removals and unchecked appends that change what "first" is.
TEST_F(KyMorphDeltasCase, DuplicateCheckAgreesWithSearchFromTheFirst)
{
    KyDeltasHolder set;
    int listChanges = 0;
    kyCount(set.deltas, &KyMorphDeltas::deltaListChanged, &listChanges);

    // addDelta returns the position of the delta in the set, not its vertex: the first delta of
    // vertex 5 is at 0.
    EXPECT_EQ(set->addDelta(5, KyVec3(1, 2, 3)), 0);
    EXPECT_EQ(listChanges, 1);
    // The refused delta answers with the position of the one already there, so a caller can go on
    // to change it.
    EXPECT_EQ(set->addDelta(5, KyVec3(9, 9, 9)), 0) << "a second delta of vertex 5 is refused";
    EXPECT_EQ(listChanges, 1) << "and announces nothing";
    EXPECT_EQ(set->getDeltaVec(0), KyVec3(1, 2, 3)) << "the first offset stays";
    EXPECT_EQ(set->addDelta(5, KyVec3(4, 5, 6), false), 1) << "without the check it is appended";
    EXPECT_EQ(set->getNumDeltas(), 2);
    EXPECT_EQ(set->getDeltaIndex(1), 5);

    // A reference model driven by the same random operations.
    std::vector<int> model = {5, 5};
    // The fixed seed repeats the same operations on each run, so a failing step can be found
    // again.
    QRandomGenerator random(30);
    // The plain search that the index has to agree with: the lowest position holding the vertex,
    // or -1.
    const auto firstOf = [&model](int v) {
        for (size_t i = 0; i < model.size(); ++i) {
            if (model[i] == v)
                return int(i);
        }
        return -1;
    };
    for (int step = 0; step < 3000; ++step) {
        // With 40 vertices over 3000 steps the same vertex comes up often, so duplicates pile up
        // and first positions keep moving.
        const int vertex = int(random.bounded(40));
        // Of eight equally likely draws one removes a vertex, one appends unchecked, one may drop
        // duplicates, and the other five go through the check that is being tested.
        switch (random.bounded(8)) {
        case 0:
            set->removeVertex(vertex);
            // removeVertex takes out all deltas of the vertex, and std::erase does the same to the
            // model. Later entries move down, so positions kept by an index would be out of date.
            std::erase(model, vertex);
            break;
        case 1:
            set->addDelta(vertex, KyVec3(float(step), 0, 0), false);
            model.push_back(vertex);
            break;
        case 2:
            // Dropping duplicates happens in about one step of 160. More often, and the set would
            // seldom hold enough duplicates to test the choice of the first.
            if (random.bounded(20) == 0) {
                set->removeDuplicateDeltas();
                // Keeps the first entry of each vertex in the old order: 5, 3, 5, 7 becomes 5, 3,
                // 7.
                std::vector<int> kept;
                for (int v : model) {
                    if (std::find(kept.begin(), kept.end(), v) == kept.end())
                        kept.push_back(v);
                }
                model = kept;
            }
            break;
        default: {
            // Searched before the call, while the model still matches the set as it was.
            const int expected = firstOf(vertex);
            const int got = set->addDelta(vertex, KyVec3(0, float(step), 0));
            if (expected < 0) {
                model.push_back(vertex);
                // A vertex not yet in the set is appended, so its position is the last one.
                ASSERT_EQ(got, int(model.size()) - 1) << "step " << step;
            } else {
                ASSERT_EQ(got, expected) << "step " << step;
            }
        }
        }
        // Checked after each step, so a difference is reported where it arises and not at the end.
        ASSERT_EQ(set->getNumDeltas(), int(model.size())) << "step " << step;
    }
    for (size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(set->getDeltaIndex(int(i)), model[i]);
    // Starts at -1, which stays the expected answer if the set should end up empty.
    int largest = -1;
    for (int v : model)
        largest = std::max(largest, v);
    EXPECT_EQ(set->getMaxVertexIndex(), largest);
}

TEST_F(KyMorphDeltasCase, BadIndicesWarnAndChangeNothing)
{
    KyDeltasHolder set;
    set->addDelta(2, KyVec3(1, 1, 1));
    set->addDelta(4, KyVec3(2, 2, 2));
    int valueChanges = 0;
    kyCount(set.deltas, &KyMorphDeltas::deltaValueChanged, &valueChanges);
    // The count is 2, so it is also the first position past the end, and the rows try it next to
    // -1.
    const int count = set->getNumDeltas();

    struct Row
    {
        const char* what;
        // Each call compares its own return value and gives true when it is the one a refused
        // index or count should have.
        std::function<bool(KyMorphDeltas*)> call;
        const char* warning;
    };
    const Row rows[] = {
        {"addDelta(-1)", [](KyMorphDeltas* s) { return s->addDelta(-1, KyVec3(1, 0, 0)) == -1; },
         "Invalid vert index passed to KyMorphDeltas::addDelta()"},
        {"setDelta(count)", [count](KyMorphDeltas* s) { return s->setDelta(count, KyVec3(7, 7, 7)) == KY_ILLEGAL_ARGUMENT; },
         "Index out of range in KyMorphDeltas::setDelta()"},
        {"setDelta(-1)", [](KyMorphDeltas* s) { return s->setDelta(-1, KyVec3(7, 7, 7)) == KY_ILLEGAL_ARGUMENT; },
         "Index out of range in KyMorphDeltas::setDelta()"},
        {"getDeltaVec(count)", [count](KyMorphDeltas* s) { return s->getDeltaVec(count) == KyVec3(0, 0, 0); },
         "Index out of range in KyMorphDeltas::getDelta()"},
        {"getDelta(-1)", [](KyMorphDeltas* s) { return s->getDelta(-1) == nullptr; },
         "Index out of range in KyMorphDeltas::getDelta()"},
        {"getDeltaIndex(count)", [count](KyMorphDeltas* s) { return s->getDeltaIndex(count) == -1; },
         "Index out of range in KyMorphDeltas::getDeltaIndex()"},
        {"setVertCount(-1)", [](KyMorphDeltas* s) { s->setVertCount(-1); return s->getVertCount() == -1; },
         "Invalid vert count specified in KyMorphDeltas::setVertCount()"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        KyMessageCatcher catcher;
        EXPECT_TRUE(row.call(set.deltas));
        // Comparing the whole list demands exactly one warning per call. getDeltaVec warns with
        // getDelta's text, so one bad index must not be reported twice.
        EXPECT_EQ(catcher.warnings(), QStringList{QString::fromLatin1(row.warning)});
        EXPECT_EQ(set->getNumDeltas(), count);
        EXPECT_EQ(set->getDeltaVec(count - 1), KyVec3(2, 2, 2));
    }
    // Counted over all rows together: no refused call may announce a change.
    EXPECT_EQ(valueChanges, 0);

    // The argument is the position in the set, not a vertex: position 1 belongs to vertex 4, and
    // the offset changes while the vertex does not.
    EXPECT_EQ(set->setDelta(count - 1, KyVec3(3, 4, 5)), 0u);
    EXPECT_EQ(set->getDeltaVec(count - 1), KyVec3(3, 4, 5));
    EXPECT_EQ(set->getDeltaIndex(count - 1), 4) << "the vertex stays";
    EXPECT_EQ(valueChanges, 1);
}

TEST_F(KyMorphDeltasCase, RemovalsKeepTheEarliestAndSearchFromTheLast)
{
    KyDeltasHolder set;
    set->addDelta(3, KyVec3(1, 0, 0), false);
    set->addDelta(7, KyVec3(2, 0, 0), false);
    set->addDelta(3, KyVec3(3, 0, 0), false);
    // Vertex 3 sits at positions 0 and 2 and the answer is the last one. addDelta's duplicate
    // check answers with the first, so the two can differ while a set holds duplicates.
    EXPECT_EQ(set->getVertexDeltaIndex(3), 2);
    EXPECT_EQ(set->getVertexDeltaIndex(7), 1);
    EXPECT_EQ(set->getVertexDeltaIndex(8), -1);
    set->addDelta(3, KyVec3(4, 0, 0), false);

    int listChanges = 0;
    kyCount(set.deltas, &KyMorphDeltas::deltaListChanged, &listChanges);
    // The vertices 3, 7, 3, 3 shrink to 3, 7. Vertex 3 keeps its earliest offset, (1, 0, 0),
    // although the search above runs from the last.
    set->removeDuplicateDeltas();
    ASSERT_EQ(set->getNumDeltas(), 2);
    EXPECT_EQ(set->getDeltaIndex(0), 3);
    EXPECT_EQ(set->getDeltaIndex(1), 7);
    EXPECT_EQ(set->getDeltaVec(0), KyVec3(1, 0, 0));
    EXPECT_EQ(listChanges, 1);
    set->removeDuplicateDeltas();
    EXPECT_EQ(listChanges, 1) << "nothing to remove, nothing announced";

    set->removeVertex(3);
    EXPECT_EQ(set->getNumDeltas(), 1);
    EXPECT_TRUE(set->hasDeltas());
    set->removeVertex(7);
    EXPECT_FALSE(set->hasDeltas()) << "an emptied set is no longer loaded";
    // One announcement came from dropping the duplicates and one from each of the two removals.
    EXPECT_EQ(listChanges, 3);

    set->addDelta(1, KyVec3(1, 1, 1));
    // Saved first, so that the changed mark tested below has to come from the removal.
    set->save(nullptr);
    set->removeAllDeltas();
    EXPECT_EQ(set->getNumDeltas(), 0);
    EXPECT_FALSE(set->hasDeltas());
    EXPECT_TRUE(set->hasChanged());
    // Adding the delta made it 4 and removing them all made it 5.
    EXPECT_EQ(listChanges, 5);
}

TEST_F(KyMorphDeltasCase, FileNameFillsItsMarkersOneAtATime)
{
    KyDeltasHolder set;
    set->setObjectName(QStringLiteral("Smile"));
    // The number of deltas becomes part of the file name, and 812 is easy to tell from a default.
    for (int i = 0; i < 812; ++i)
        set->addDelta(i, KyVec3(0, 0, 1), false);
    set->setStorablePaths(QStringLiteral("P/"));
    // The full name begins with the content folder, while getFilename gives the path relative to
    // it.
    EXPECT_EQ(set->getFullFilename(), content + QStringLiteral("/P/Smile_812.ksd"));
    EXPECT_EQ(set->getFilename(), QStringLiteral("P/Smile_812.ksd"));
    // The set got its file name from the first call, so a new path does not move it.
    set->setStorablePaths(QStringLiteral("Q/"));
    EXPECT_EQ(set->getFilename(), QStringLiteral("P/Smile_812.ksd")) << "a named set keeps its name";

    KyDeltasHolder dots;
    // As a bare file or folder name this would point to the parent folder, so the set must build a
    // name that stays inside P.
    dots->setObjectName(QStringLiteral(".."));
    dots->setStorablePaths(QStringLiteral("P/"));
    const QString name = dots->getFullFilename();
    EXPECT_TRUE(name.startsWith(content + QStringLiteral("/P/")));
    EXPECT_FALSE(name.contains(QStringLiteral("/../"))) << name.toStdString();
    // Skips the content path and the 3 characters of /P/. What remains has to be a single file
    // name without a further slash.
    EXPECT_FALSE(name.mid(content.size() + 3).contains(QLatin1Char('/'))) << name.toStdString();
}

TEST_F(KyMorphDeltasCase, FileHoldsVertexCountAndRecordsOfTheNarrowestWidth)
{
    struct Row
    {
        int largest;
        bool shortIndices;
    };
    // The two rows sit on both sides of the switch: 32766 is still written in 16 bits, while 32767
    // already goes to 32 bits although a signed 16-bit number could hold it.
    for (const Row row : {Row{32766, true}, Row{32767, false}}) {
        SCOPED_TRACE(row.largest);
        const QString name = QStringLiteral("width%1").arg(row.largest);
        {
            KyDeltasHolder set;
            set->setObjectName(name);
            // A count above both indices, so it fits either row and needs more than 16 signed bits
            // itself.
            set->setVertCount(40000);
            set->addDelta(row.largest, KyVec3(1.5f, -2, 3));
            // The list's width follows the largest index: vertex 12 is small, yet it is written as
            // wide as the other record.
            set->addDelta(12, KyVec3(0.25f, 0, -1));
            // An empty path puts the file directly into the content folder, where the reading part
            // below looks for it.
            set->setStorablePaths(QString());
            set->save(nullptr);
            ASSERT_TRUE(set->fileExists());
            // After the save the set matches its file and asks for no further one.
            EXPECT_FALSE(set->needsSave(set->getFullFilename()));

            QString error;
            const QJsonObject walked = KyPropertyTestFiles::walk(set->getFullFilename(), &error);
            ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
            QString fileType;
            for (const QJsonValue v : walked.value(QStringLiteral("info")).toArray()) {
                if (v.toObject().value(QStringLiteral("id")).toInt() == 1)
                    fileType = v.toObject().value(QStringLiteral("value")).toString();
            }
            EXPECT_EQ(fileType, QStringLiteral("Morph Deltas"));
            const QJsonArray root = walked.value(QStringLiteral("root")).toArray();
            // The root holds two sections, the vertex count in 145 and after it the list of deltas
            // in 144.
            ASSERT_EQ(root.size(), 2);
            EXPECT_EQ(root[0].toObject().value(QStringLiteral("id")).toInt(), 145);
            EXPECT_EQ(root[1].toObject().value(QStringLiteral("id")).toInt(), 144);
            const QByteArray vc = QByteArray::fromHex(root[0].toObject().value(QStringLiteral("raw")).toString().toLatin1());
            ASSERT_EQ(vc.size(), 4);
            EXPECT_EQ(qFromLittleEndian<qint32>(vc.constData()), 40000);

            const QByteArray list = QByteArray::fromHex(root[1].toObject().value(QStringLiteral("raw")).toString().toLatin1());
            // An index of 2 or 4 bytes followed by three floats of 4 bytes each gives 14 or 16.
            const int record = row.shortIndices ? 14 : 16;
            // Four bytes of count, one byte for the width flag and two records: 33 bytes with
            // short indices, 37 with long ones.
            ASSERT_EQ(list.size(), 4 + 1 + 2 * record);
            EXPECT_EQ(qFromLittleEndian<qint32>(list.constData()), 2);
            EXPECT_EQ(list.at(4) != 0, row.shortIndices);
            const char* p = list.constData() + 5;
            const int index0 = row.shortIndices ? qFromLittleEndian<qint16>(p) : qFromLittleEndian<qint32>(p);
            EXPECT_EQ(index0, row.largest);
            float xyz[3];
            // The offset fills the last 12 bytes of a record, so counting back from its end works
            // for both widths.
            qFromLittleEndian<float>(p + record - 12, 3, xyz);
            EXPECT_EQ(KyVec3(xyz[0], xyz[1], xyz[2]), KyVec3(1.5f, -2, 3));
        }
        // Nothing holds the set any more: the next one reads the file.
        KyDeltasHolder back;
        // The 2 in the file name is the number of deltas that were saved.
        KyInFile in(content + QLatin1Char('/') + name + QStringLiteral("_2.ksd"));
        ASSERT_EQ(in.open(), 0u);
        ASSERT_EQ(in.read(back.deltas, false), 0u);
        EXPECT_TRUE(back->hasDeltas());
        EXPECT_EQ(back->getVertCount(), 40000);
        ASSERT_EQ(back->getNumDeltas(), 2);
        EXPECT_EQ(back->getDeltaIndex(0), row.largest);
        EXPECT_EQ(back->getDeltaVec(1), KyVec3(0.25f, 0, -1));
    }
}

TEST_F(KyMorphDeltasCase, DamagedListsLeaveTheSetEmpty)
{
    // Builds the two sections with a vertex count of 10. The count in the list is written as given
    // and need not match the number of indices, which is how a row claims more records than it
    // has.
    const auto list = [](qint32 count, bool shortIndices, std::initializer_list<qint32> indices) {
        KyTestBytes b;
        b.i32(count).u8(shortIndices ? 1 : 0);
        for (qint32 index : indices) {
            if (shortIndices)
                b.i16(qint16(index));
            else
                b.i32(index);
            for (float f : {1.0f, 2.0f, 3.0f})
                b.u32(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(&f)));
        }
        return KyTestBytes().section(145, KyTestBytes().i32(10).bytes).section(144, b.bytes).bytes;
    };
    struct Row
    {
        const char* name;
        QByteArray sections;
        unsigned int result;
        bool loaded;
        int count;
        // -1 means that there is no index to check.
        int firstIndex;
    };
    // The first and the last row lie on both sides of the limit: 100000001 is dropped without an
    // error, while 100000000 is accepted as a count and then fails because the section is too
    // short. A count of zero makes a loaded, empty set, whereas a negative one leaves it unloaded.
    // Negative vertex indices are read as 0 and their records are kept.
    const Row rows[] = {
        {"above-limit", list(100000001, true, {1}), 0, false, 0, -1},
        {"negative", list(-3, true, {1}), 0, false, 0, -1},
        {"zero", KyTestBytes().section(144, KyTestBytes().i32(0).u8(1).bytes).bytes, 0, true, 0, -1},
        {"zero-without-flag", KyTestBytes().section(144, KyTestBytes().i32(0).bytes).bytes, 0, true, 0, -1},
        {"short-negative", list(2, true, {-5, 3}), 0, true, 2, 0},
        {"int-negative", list(1, false, {-70000}), 0, true, 1, 0},
        // A count the section cannot hold allocates nothing.
        {"count-past-bytes", list(1000, true, {1, 2}), KY_SECTION_LENGTH_EXCEEDED, false, 0, -1},
        {"limit-past-bytes", list(100000000, false, {1}), KY_SECTION_LENGTH_EXCEEDED, false, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KyDeltasHolder set;
        // Gives the set a delta beforehand, so a count of 0 afterwards shows that reading cleared
        // it even when the list was refused.
        set->addDelta(9, KyVec3(1, 1, 1));
        EXPECT_EQ(readSections(set.deltas, QString::fromLatin1(row.name), row.sections), row.result);
        EXPECT_EQ(set->hasDeltas(), row.loaded);
        EXPECT_EQ(set->getNumDeltas(), row.count);
        if (row.firstIndex >= 0)
            EXPECT_EQ(set->getDeltaIndex(0), row.firstIndex);
    }
}

TEST_F(KyMorphDeltasCase, EmptySetNeedsSavingOnlyWithoutItsFile)
{
    KyDeltasHolder set;
    const QString existing = content + QStringLiteral("/there.ksd");
    // The content is no delta file; for an empty set it matters just that a file of that name
    // exists.
    KyTestHome::writeFile(existing, "x");
    EXPECT_FALSE(set->needsSave(existing));
    EXPECT_TRUE(set->needsSave(content + QStringLiteral("/missing.ksd")));
    set->addDelta(1, KyVec3(1, 0, 0));
    // The same file that was enough for the empty set is not enough once the set holds an unsaved
    // delta.
    EXPECT_TRUE(set->needsSave(existing)) << "an added delta is saved, not lost with the old file";
}
