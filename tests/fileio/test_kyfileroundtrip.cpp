// A whole graph written with the native writer and read back, and the file checked from the
// outside by the python3 walker.
#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kylocalcipher.h"
#include "base/kyerrorcodes.h"
#include "content/kycontentmgr.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The graph of the round trip: a root with every value kind and five kinds of reference, three
// defined objects (the first of which references one first met later) and two storables.
struct KyRoundTripGraph
{
    KyTestNode root;
    KyTestNode first;
    KyTestNode shared;
    KyTestNode later;
    // The shared pointers keep both storables alive while the graph is being written. When the
    // graph goes out of scope, these references go with it.
    KyTSharedPointer<KyStorable> part;
    KyTSharedPointer<KyStorable> lazy;

    explicit KyRoundTripGraph(const QString& content)
    {
        root.setObjectName(QStringLiteral("root"));
        first.setObjectName(QStringLiteral("first"));
        shared.setObjectName(QStringLiteral("shared"));
        later.setObjectName(QStringLiteral("later"));
        // Of the four nodes, only the root is told to write its values here, which is why the
        // schema lists the value kinds for the root and nothing but pointers for the node class.
        root.writeValues = true;
        root.values = KyTestValues::sample();
        auto* storable = new KyTestStorable;
        storable->setObjectName(QStringLiteral("part"));
        storable->data = {1.5f, -2.0f, 1e20f};
        // Both storables are named below the content folder, so references can hold the short name
        // "geom/part.kso" instead of the full path.
        storable->setFilename(content + QStringLiteral("/geom/part.kso"), true);
        part = storable;
        auto* deferred = new KyTestDeferredStorable;
        deferred->setFilename(content + QStringLiteral("/geom/lazy.kso"), true);
        lazy = deferred;
        // Each row gives the section id, a number that comes back in setPointer, and the target.
        // Sections 101 and 102 name the same node, and 104 and 105 the same storable, so the tests
        // can see that an object named twice is defined or loaded once.
        root.references = {
            {100, 1, &first}, {101, 2, &shared}, {102, 3, &shared}, {103, 4, nullptr},
            {104, 5, part},   {105, 6, part},    {106, 7, lazy},
        };
        // first is definition 1 and names later, which is numbered only after shared.
        first.references = {{100, 1, &later}};
        // With first as 1, shared as 2 and later as 3, this reference and the next point back to
        // lower numbers, while first points ahead to 3. Together they close a ring, so the writer
        // must number objects it has met rather than follow references without end.
        shared.references = {{100, 1, &first}};
        later.references = {{100, 1, &shared}};
    }
};

// Tells the walker how to decode the sections: the root's ids map to kinds directly, those of
// defined objects through the hex GUID of their class.
QJsonObject kyRoundTripSchema()
{
    QJsonObject root;
    // The order is binding: entry k describes section id KyTestIds::Char + k, so "uchar" belongs
    // to the id right after Char. A kind out of place would make the walker decode every later
    // section wrongly.
    const char* kinds[] = {"char",  "uchar", "bool",   "short", "ushort", "int",  "ulong",
                           "float", "double", "timerange", "vec", "svec", "rot", "mat3",
                           "mat4",  "string", "cstring", "bytes", "guid"};
    for (int k = 0; k < int(std::size(kinds)); ++k)
        root.insert(QString::number(KyTestIds::Char + k), QString::fromLatin1(kinds[k]));
    for (int id = KyTestIds::Pointers; id < KyTestIds::PointersEnd; ++id)
        root.insert(QString::number(id), QStringLiteral("ptrs"));
    // Each of the three defined nodes holds one reference, so a single pointer section is enough
    // here.
    QJsonObject node;
    node.insert(QString::number(KyTestIds::Pointers), QStringLiteral("ptrs"));
    QJsonObject classes;
    classes.insert(kyTestGuidHex(KyTestClassIds::node()), node);
    QJsonObject storable;
    storable.insert(QStringLiteral("1"), QStringLiteral("raw"));
    return QJsonObject{{QStringLiteral("root"), root}, {QStringLiteral("classes"), classes}};
}

// Returns the first section with the given id, or an empty object. Reading on from an empty object
// gives 0 or an empty string, so a missing section shows up as a failed comparison and not as a
// crash.
QJsonObject kyRoundTripSection(const QJsonArray& sections, int id)
{
    for (const QJsonValue& s : sections) {
        if (s.toObject().value(QStringLiteral("id")).toInt() == id)
            return s.toObject();
    }
    return QJsonObject();
}

} // namespace

// Prepares a content folder and a scene path for each test. writeGraph stores the whole graph
// under that path and leaves the written values in the fixture, because the graph itself is gone
// when the call returns.
class KyFileRoundTrip : public KyFileTestCase
{
protected:
    void SetUp() override
    {
        KyFileTestCase::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // code below would use an application that may not have started.
        if (HasFatalFailure())
            return;
        content = KyTestHome::path() + QStringLiteral("/library");
        ASSERT_TRUE(QDir().mkpath(content));
        // The registration belongs to the running application: a test that restarts the core has
        // to repeat it, or storable names can no longer be held relative to this folder.
        kyApp->getContentMgr()->addContentDirectory(content);
        scene = KyTestHome::path() + QStringLiteral("/scenes/graph.kav");
        // Entries are looked up by their first occurrence, so leftovers from before the test would
        // spoil the comparisons of order.
        KyTestJournal::clear();
    }

    // Writes the graph; the storables are let go afterwards, so that reading loads them again.
    unsigned int writeGraph(const QString& comment)
    {
        KyRoundTripGraph graph(content);
        KyOutFile out(scene, QStringLiteral("Scene"), comment);
        // Zero means success. Nothing is written after a failed open, but close is called on
        // either path.
        unsigned int result = out.open(true);
        if (result == 0)
            result = out.write(&graph.root);
        out.close();
        // The values and the changed flag are copied out now, since graph is destroyed at the end
        // of this function.
        written = graph.root.values;
        partChanged = graph.part->hasChanged();
        // Zero therefore means that open and write succeeded and the file was committed. Without a
        // commit the answer is KY_OPERATION_FAILED, whatever the earlier steps returned.
        return out.isCommitted() ? result : KY_OPERATION_FAILED;
    }

    QString content;
    QString scene;
    KyTestValues written;
    // Starts as true, so a test that expects false cannot pass unless writeGraph has set it.
    bool partChanged = true;
};

TEST_F(KyFileRoundTrip, EveryValueAndReferenceComesBack)
{
    ASSERT_EQ(writeGraph(QString()), 0u);
    EXPECT_FALSE(partChanged);
    // The lookup must find nothing here; a storable still in memory could be handed out again, and
    // the load count checked below would prove nothing.
    EXPECT_TRUE(KyStorable::find(content + QStringLiteral("/geom/part.kso")) == nullptr);

    KyTestNode root;
    root.setObjectName(QStringLiteral("root"));
    KyInFile in(scene);
    int finished = 0;
    // The signal is both counted and put in the journal, so that its place can be compared with
    // the postLoadFile calls.
    QObject::connect(&in, &KyInFile::readFinished, [&finished] {
        ++finished;
        KyTestJournal::add(QStringLiteral("readFinished"));
    });
    // open alone makes the file type, version and author available; the objects come with read.
    ASSERT_EQ(in.open(), 0u);
    EXPECT_EQ(in.getFiletype().toStdString(), "Scene");
    EXPECT_EQ(in.getVersion(), KyApp::getVersion());
    EXPECT_EQ(in.getAuthor(), nullptr) << "no current author, no author block";
    ASSERT_EQ(in.read(&root, false), 0u);
    EXPECT_EQ(finished, 1);

    const KyTestValues& r = root.values;
    const KyTestValues& w = written;
    EXPECT_EQ(r.c, w.c);
    EXPECT_EQ(r.uc, w.uc);
    EXPECT_EQ(r.b, w.b);
    EXPECT_EQ(r.s, w.s);
    EXPECT_EQ(r.us, w.us);
    EXPECT_EQ(r.i, w.i);
    EXPECT_EQ(r.ul, w.ul);
    EXPECT_EQ(r.f, w.f);
    EXPECT_EQ(r.d, w.d);
    EXPECT_EQ(r.range.getStart(), w.range.getStart());
    EXPECT_EQ(r.range.getEnd(), w.range.getEnd());
    EXPECT_EQ(r.vec, w.vec);
    // Short vectors lose precision, so they are compared within bounds: 12.345 at a scale of 0.01
    // is stored as 1234 and returns as about 12.34. The factor 1.001 and the added 1e-4 leave room
    // for float rounding.
    const float components[3][2] = {{r.shortVec.x, w.shortVec.x},
                                    {r.shortVec.y, w.shortVec.y},
                                    {r.shortVec.z, w.shortVec.z}};
    for (const auto& pair : components) {
        // Truncated toward zero at the scale: never further than one step, never away from zero.
        EXPECT_LT(std::fabs(pair[0] - pair[1]), kyTestShortVecScale * 1.001f);
        EXPECT_LE(std::fabs(pair[0]), std::fabs(pair[1]) + 1e-4f);
    }
    float x, y, z, qw, ex, ey, ez, ew;
    r.rot.getValue(x, y, z, qw);
    w.rot.getValue(ex, ey, ez, ew);
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
    EXPECT_EQ(z, ez);
    EXPECT_EQ(qw, ew);
    EXPECT_EQ(r.m3, w.m3);
    EXPECT_EQ(r.m3.getFlags(), w.m3.getFlags());
    EXPECT_EQ(r.m4, w.m4);
    EXPECT_EQ(r.text, w.text);
    EXPECT_EQ(r.compressed, w.compressed);
    EXPECT_EQ(r.bytes, w.bytes);
    EXPECT_TRUE(r.guid == w.guid);
    // The arrays are compared byte by byte, which for float and double is stricter than ==, as it
    // also tells 0.0 from -0.0.
    EXPECT_EQ(std::memcmp(r.chars, w.chars, sizeof(r.chars)), 0);
    EXPECT_EQ(std::memcmp(r.shorts, w.shorts, sizeof(r.shorts)), 0);
    EXPECT_EQ(std::memcmp(r.ints, w.ints, sizeof(r.ints)), 0);
    EXPECT_EQ(std::memcmp(r.floats, w.floats, sizeof(r.floats)), 0);
    EXPECT_EQ(std::memcmp(r.doubles, w.doubles, sizeof(r.doubles)), 0);
    // results holds what each read returned, keyed by section id. Plain values must end with 0.
    for (auto it = root.results.cbegin(); it != root.results.cend(); ++it) {
        const bool list = it.key() >= KyTestIds::Pointers && it.key() < KyTestIds::PointersEnd;
        // A pointer list is read until the section is used up.
        EXPECT_EQ(it.value(), list ? unsigned(KY_SECTION_LENGTH_EXCEEDED) : 0u) << it.key();
    }
    // Seven reference sections, 100 to 106, and twenty value results. The loop above sees only the
    // entries that exist, so a section the root never received would go unnoticed without this
    // count.
    EXPECT_EQ(root.results.size(), 20 + 7);

    // One object per definition, the shared one once.
    KyTestNode* first = KyTestNode::findMade(QStringLiteral("first"));
    KyTestNode* shared = KyTestNode::findMade(QStringLiteral("shared"));
    KyTestNode* later = KyTestNode::findMade(QStringLiteral("later"));
    // The pointers are dereferenced below, so a missing definition has to end the test here.
    ASSERT_TRUE(first && shared && later);
    EXPECT_EQ(KyTestNode::made().size(), 4) << "root and three definitions";
    // The test takes over the three nodes made while reading and deletes them when it ends. The
    // root is a local object and must not be among them.
    std::unique_ptr<KyTestNode> own[] = {std::unique_ptr<KyTestNode>(first),
                                         std::unique_ptr<KyTestNode>(shared),
                                         std::unique_ptr<KyTestNode>(later)};

    const QStringList& j = KyTestJournal::entries();
    // Gives the position of the first matching entry, or -1 if there is none. Positions stand for
    // time, and -1 is what the checks for calls that must not happen expect.
    const auto at = [&j](const char* entry) { return int(j.indexOf(QString::fromLatin1(entry))); };
    EXPECT_GE(at("setPointer root 101 2 shared"), 0);
    EXPECT_GE(at("setPointer root 102 3 shared"), 0);
    EXPECT_GE(at("setPointer root 100 1 first"), 0);
    EXPECT_GE(at("setPointer root 103 4 null"), 0);
    EXPECT_LT(at("setPointer root 103 4 null"), at("startLoad first")) << "null is set at once";
    EXPECT_LT(at("setPointer shared 100 1 first"), at("finishLoad shared")) << "backward: at once";
    // The forward reference arrives after the root's finishLoad and before any postLoadFile.
    const int forward = at("setPointer first 100 1 later");
    EXPECT_GT(forward, at("finishLoad root"));
    EXPECT_GT(forward, at("finishLoad later"));
    EXPECT_LT(forward, at("postLoadFile first"));
    // postLoadFile follows the order of the definitions: first, shared, later.
    EXPECT_LT(at("postLoadFile first"), at("postLoadFile shared"));
    EXPECT_LT(at("postLoadFile shared"), at("postLoadFile later"));
    EXPECT_LT(at("postLoadFile later"), at("readFinished"));
    // The caller made the root itself, so it gets neither startLoad nor postLoadFile, unlike the
    // objects made from definitions. It does get finishLoad, as the forward reference check above
    // relies on.
    EXPECT_EQ(at("postLoadFile root"), -1);
    EXPECT_EQ(at("startLoad root"), -1);
    // The reference to later was resolved late, yet it must arrive once, not first as a
    // placeholder and then again.
    EXPECT_EQ(first->pointers.size(), 1);
    EXPECT_EQ(first->pointers.value(0).target, later);

    // Storables: loaded once, the second reference shares it; the deferred one is only named.
    ASSERT_EQ(root.storables.size(), 3);
    auto* part = qobject_cast<KyTestStorable*>(root.storables[0].getPointer());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(root.storables[1].getPointer(), part);
    // Two sections name this storable, but its file was loaded a single time.
    EXPECT_EQ(part->loads, 1);
    EXPECT_EQ(part->data, (QList<float>{1.5f, -2.0f, 1e20f}));
    EXPECT_EQ(part->getFullFilename(), content + QStringLiteral("/geom/part.kso"));
    EXPECT_EQ(part->getFilename().toStdString(), "geom/part.kso");
    // Filling an object from its file must not mark it as changed, or the next save would write it
    // again for nothing.
    EXPECT_FALSE(part->hasChanged());
    EXPECT_EQ(KyStorable::find(content + QStringLiteral("/geom/part.kso")), part);
    auto* lazy = qobject_cast<KyTestDeferredStorable*>(root.storables[2].getPointer());
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(lazy->loads, 0);
    EXPECT_EQ(lazy->getFullFilename(), content + QStringLiteral("/geom/lazy.kso"));
}

TEST_F(KyFileRoundTrip, BytesCheckedFromOutside)
{
    ASSERT_EQ(writeGraph(QString()), 0u);
    QString error;
    // The walker reports failure as an empty object and puts the reason into error, so this is
    // asserted before any field is looked at.
    const QJsonObject file = kyTestWalk(scene, kyRoundTripSchema(), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    EXPECT_EQ(file.value(QStringLiteral("magic")).toString().toStdString(), "KAVB");
    // mid(8) skips eight hex digits, which are the first four bytes, and compares what follows.
    EXPECT_EQ(file.value(QStringLiteral("header_hex")).toString().mid(8).toStdString(),
              "1000000200000000");
    const QJsonArray info = file.value(QStringLiteral("info")).toArray();
    ASSERT_EQ(info.size(), 1) << "no author, no comment: the file type alone";
    EXPECT_EQ(info[0].toObject().value(QStringLiteral("id")).toInt(), 1);
    EXPECT_EQ(info[0].toObject().value(QStringLiteral("value")).toString().toStdString(), "Scene");
    EXPECT_TRUE(file.value(QStringLiteral("end_mark")).toBool());

    // Single-value sections carry the length of their one value.
    const QJsonArray root = file.value(QStringLiteral("root")).toArray();
    // Each length is the size of the value plus two bytes: Int is 2 + 4, ShortVec 2 + 3 * 2, Rot 2
    // + 4 * 4, Matrix4 2 + 16 * 4. Matrix3 has twelve floats and a word of flags, hence 2 + 48 + 4
    // = 54.
    const struct
    {
        int id;
        int length;
    } lengths[] = {{KyTestIds::Char, 3},      {KyTestIds::Bool, 3},      {KyTestIds::Short, 4},
                   {KyTestIds::UShort, 4},    {KyTestIds::Int, 6},       {KyTestIds::ULong, 6},
                   {KyTestIds::Float, 6},     {KyTestIds::Double, 10},   {KyTestIds::TimeRange, 10},
                   {KyTestIds::Vec, 14},      {KyTestIds::ShortVec, 8},  {KyTestIds::Rot, 18},
                   {KyTestIds::Matrix3, 54},  {KyTestIds::Matrix4, 66}};
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(kyRoundTripSection(root, c.id).value(QStringLiteral("length")).toInt(), c.length);
    }
    // The outside reading of the values agrees with what was written.
    EXPECT_EQ(kyRoundTripSection(root, KyTestIds::Double).value(QStringLiteral("value")).toDouble(),
              written.d);
    EXPECT_EQ(kyRoundTripSection(root, KyTestIds::UShort).value(QStringLiteral("value")).toInt(),
              int(written.us));
    EXPECT_EQ(kyRoundTripSection(root, KyTestIds::String).value(QStringLiteral("value")).toString(),
              written.text);
    EXPECT_EQ(kyRoundTripSection(root, KyTestIds::CompressedString)
                  .value(QStringLiteral("value"))
                  .toObject()
                  .value(QStringLiteral("text"))
                  .toString(),
              written.compressed);
    const QJsonObject m3 = kyRoundTripSection(root, KyTestIds::Matrix3).value(QStringLiteral("value")).toObject();
    // JSON numbers are doubles, which hold any 32-bit value exactly. Going through toInt would
    // lose flags with the top bit set.
    EXPECT_EQ(quint32(m3.value(QStringLiteral("word")).toDouble()), written.m3.getFlags());
    // Index 11 is the last of the twelve floats, so a shift anywhere in the matrix would show
    // here.
    EXPECT_EQ(m3.value(QStringLiteral("floats")).toArray().at(11).toDouble(), double(written.m3.getValue()[11]));
    const QJsonArray m4 = kyRoundTripSection(root, KyTestIds::Matrix4).value(QStringLiteral("value")).toArray();
    ASSERT_EQ(m4.size(), 16);
    // Widening a float to double is exact, so the elements can be compared for equality without a
    // tolerance.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m4.at(k).toDouble(), double(written.m4[k]));
    const QJsonArray svec = kyRoundTripSection(root, KyTestIds::ShortVec).value(QStringLiteral("value")).toArray();
    ASSERT_EQ(svec.size(), 3);
    EXPECT_EQ(svec.at(0).toInt(), 1234) << "12.345 / 0.01 truncated";
    EXPECT_EQ(svec.at(1).toInt(), -30000);
    EXPECT_EQ(svec.at(2).toInt(), 0);

    // The k-th definition is the object that references of number k name.
    const QJsonArray definitions = file.value(QStringLiteral("definitions")).toArray();
    ASSERT_EQ(definitions.size(), 3) << "the null reference and the storables cost no definition";
    // Definition numbers start at 1, so number k is found at index k - 1. A number outside the
    // list, as the null reference has, gives "null".
    const auto nameOf = [&definitions](int number) {
        return number >= 1 && number <= definitions.size()
                   ? definitions.at(number - 1).toObject().value(QStringLiteral("name")).toString()
                   : QStringLiteral("null");
    };
    // Every section examined with this holds a single reference, so the first record is the whole
    // list.
    const auto reference = [](const QJsonObject& section) {
        return section.value(QStringLiteral("value")).toArray().at(0).toObject();
    };
    // 101 and 102 must lead to the same definition, and 103 to none.
    const struct
    {
        int id;
        const char* name;
    } named[] = {{100, "first"}, {101, "shared"}, {102, "shared"}, {103, "null"}};
    for (const auto& c : named) {
        const QJsonObject ref = reference(kyRoundTripSection(root, c.id));
        EXPECT_EQ(ref.value(QStringLiteral("kind")).toInt(), 0xF2);
        EXPECT_EQ(nameOf(ref.value(QStringLiteral("number")).toInt()).toStdString(), c.name) << c.id;
        EXPECT_EQ(kyRoundTripSection(root, c.id).value(QStringLiteral("length")).toInt(), 2 + 8)
            << "one 0xF2 record of 2 + 2 + 4 bytes";
    }
    // Checks the numbering from the file itself: definition 1 names the object defined third,
    // while definitions 2 and 3 name earlier ones.
    const struct
    {
        int definition;
        const char* target;
    } inner[] = {{1, "later"}, {2, "first"}, {3, "shared"}};
    for (const auto& c : inner) {
        const QJsonObject def = definitions.at(c.definition - 1).toObject();
        EXPECT_EQ(def.value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString(),
                  kyTestGuidHex(KyTestClassIds::node()));
        const QJsonObject ref = reference(kyRoundTripSection(def.value(QStringLiteral("sections")).toArray(), 100));
        EXPECT_EQ(nameOf(ref.value(QStringLiteral("number")).toInt()).toStdString(), c.target);
    }
    const QJsonObject storableRef = reference(kyRoundTripSection(root, 104));
    EXPECT_EQ(storableRef.value(QStringLiteral("kind")).toInt(), 0xF3);
    EXPECT_EQ(storableRef.value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString(),
              kyTestGuidHex(KyTestClassIds::storable()));
    // The record holds the name relative to the content folder, not the full path of this machine.
    EXPECT_EQ(storableRef.value(QStringLiteral("file")).toString().toStdString(), "geom/part.kso");
    // The class GUID takes 16 bytes and the name two bytes per character with no closing zero.
    // With 13 characters that makes 22 + 26 = 48.
    EXPECT_EQ(storableRef.value(QStringLiteral("record_size")).toInt(),
              2 + 2 + 16 + 2 + 2 * int(QStringLiteral("geom/part.kso").size()));

    // The storable's own file: its type, its data, no definitions.
    const QJsonObject own = kyTestWalk(content + QStringLiteral("/geom/part.kso"), QJsonObject(), &error);
    ASSERT_FALSE(own.isEmpty()) << error.toStdString();
    EXPECT_EQ(own.value(QStringLiteral("info")).toArray().at(0).toObject().value(QStringLiteral("value")).toString().toStdString(),
              "Object Geometry");
    EXPECT_TRUE(own.value(QStringLiteral("definitions")).toArray().isEmpty());
    // The size is asserted first because the next line takes the only section by index.
    ASSERT_EQ(own.value(QStringLiteral("root")).toArray().size(), 1);
    EXPECT_EQ(own.value(QStringLiteral("root")).toArray().at(0).toObject().value(QStringLiteral("id")).toInt(), 1);
}

TEST_F(KyFileRoundTrip, CommentIsACompressedSectionThree)
{
    // A null comment and an empty one must give the same file, with no comment section in either
    // case.
    struct
    {
        QString comment;
        bool present;
    } const cases[] = {
        {QString(), false},
        {QStringLiteral(""), false},
        {QStringLiteral("A comment with \u00fc and a second line\nhere"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment.toStdString());
        ASSERT_EQ(writeGraph(c.comment), 0u);
        QString error;
        const QJsonObject file = kyTestWalk(scene, QJsonObject(), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        const QJsonArray info = file.value(QStringLiteral("info")).toArray();
        // The file type is always the first entry; a comment adds one more.
        ASSERT_EQ(info.size(), c.present ? 2 : 1);
        if (!c.present)
            continue;
        // The comment has id 3 but stands at index 1, because without an author there is no
        // section 2 between them.
        const QJsonObject section = info.at(1).toObject();
        EXPECT_EQ(section.value(QStringLiteral("id")).toInt(), 3);
        const QJsonObject value = section.value(QStringLiteral("value")).toObject();
        EXPECT_EQ(value.value(QStringLiteral("text")).toString(), c.comment);
        // declared is the size before compression. The comment has 39 UTF-16 units, so 2 * 39 + 2
        // = 80 bytes.
        EXPECT_EQ(value.value(QStringLiteral("declared")).toInt(), 2 * int(c.comment.size()) + 2)
            << "the UTF-16 text and one zero unit";
        // The comment can be read back after open alone, without reading any object.
        KyInFile in(scene);
        ASSERT_EQ(in.open(), 0u);
        EXPECT_EQ(in.getAuthorComment(), c.comment);
    }
}

TEST_F(KyFileRoundTrip, StorableIsWrittenOnlyWhenItNeedsSaving)
{
    const QString file = content + QStringLiteral("/geom/part.kso");
    KyTestNode root;
    auto* storable = new KyTestStorable;
    // Holds a reference for the whole test, so the storable outlives each save and keeps its
    // changed flag from one to the next.
    KyTSharedPointer<KyStorable> keep(storable);
    storable->setFilename(file, true);
    root.references = {{100, 1, storable}};
    // Each call writes the same scene with a new KyOutFile and closes it before returning, so the
    // checks see finished files. The ASSERT inside leaves only this lambda, not the test.
    const auto save = [&] {
        KyOutFile out(scene, QStringLiteral("Scene"), QString());
        ASSERT_EQ(out.open(true), 0u);
        EXPECT_EQ(out.write(&root), 0u);
        out.close();
    };
    save();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(storable->hasChanged());
    // Unchanged and present: the file is left alone.
    ASSERT_TRUE(KyTestHome::writeFile(file, QByteArray("left alone")));
    save();
    EXPECT_EQ(KyTestHome::readFile(file), QByteArray("left alone"));
    // The file still exists, so the changed flag is now the only reason to write it.
    storable->markChanged();
    save();
    // The text has given way to a real file that starts with the magic, and saving has cleared the
    // flag again.
    EXPECT_TRUE(KyTestHome::readFile(file).startsWith("KAVB"));
    EXPECT_FALSE(storable->hasChanged());
}

TEST_F(KyFileRoundTrip, AuthorBlockIsEnciphered)
{
    const KyAuthor author(QStringLiteral("Ann Example"), QStringLiteral("ann@example.org"),
                          QStringLiteral("http://example.org/~ann"));
    ASSERT_TRUE(writeAuthorData(&author));
    // The author record is read when the application starts.
    core->destroy();
    // Starts a second application in the same home, so that the record written above becomes the
    // current author.
    core = std::make_unique<KyAppTestCore>();
    ASSERT_TRUE(core->init());
    ASSERT_NE(kyApp->getCurrentAuthor(), nullptr);
    // The folder registered in SetUp went with the old application; without it the storables would
    // have no content folder to be named from.
    kyApp->getContentMgr()->addContentDirectory(content);

    ASSERT_EQ(writeGraph(QStringLiteral("with an author")), 0u);
    QString error;
    const QJsonObject file = kyTestWalk(scene, QJsonObject(), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    const QJsonArray info = file.value(QStringLiteral("info")).toArray();
    // The three sections are the file type, the author and the comment, with ids 1 to 3 in this
    // order.
    ASSERT_EQ(info.size(), 3);
    const int ids[] = {1, 2, 3};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(info.at(k).toObject().value(QStringLiteral("id")).toInt(), ids[k]);
    // The author section holds three separately enciphered arrays: name, e-mail and URL.
    const QJsonArray arrays = info.at(1).toObject().value(QStringLiteral("arrays")).toArray();
    ASSERT_EQ(arrays.size(), 3);
    const QString texts[] = {author.getName(), author.getEmail(), author.getUrl()};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(texts[k].toStdString());
        const QByteArray sealed = QByteArray::fromHex(arrays.at(k).toString().toLatin1());
        // The length of the plain text in bytes: two for each character and two for the closing
        // zero. The name has 11 characters, so n is 24.
        const int n = 2 * int(texts[k].size() + 1);
        // Rounds up to whole blocks of 16 bytes: 24 becomes 32. The e-mail already fills 32 bytes
        // and stays at 32, so a text that ends on a block boundary gets no extra block.
        EXPECT_EQ(sealed.size(), 16 * ((n + 15) / 16));
        // Decrypting gives whole blocks, so only the first n bytes are compared below and the
        // filler behind the closing zero is left out.
        const QByteArray plain = kyLocalDecrypt(sealed);
        QByteArray expected;
        // Builds the expected bytes by hand, low byte first, so the check does not depend on the
        // byte order of the machine.
        for (QChar c : texts[k])
            expected.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        expected.append(2, '\0');
        EXPECT_EQ(plain.left(n).toHex().toStdString(), expected.toHex().toStdString());
    }

    KyInFile in(scene);
    ASSERT_EQ(in.open(), 0u);
    // The reader must decipher the block by itself; asserted because the author is dereferenced
    // right after.
    ASSERT_NE(in.getAuthor(), nullptr);
    EXPECT_EQ(in.getAuthor()->getName(), author.getName());
    EXPECT_EQ(in.getAuthor()->getEmail(), author.getEmail());
    EXPECT_EQ(in.getAuthor()->getUrl(), author.getUrl());
    EXPECT_EQ(in.getAuthorComment().toStdString(), "with an author");

    // The storables' own files carry the author too.
    KyInFile own(content + QStringLiteral("/geom/part.kso"));
    ASSERT_EQ(own.open(), 0u);
    ASSERT_NE(own.getAuthor(), nullptr);
    EXPECT_EQ(own.getAuthor()->getName(), author.getName());
}
