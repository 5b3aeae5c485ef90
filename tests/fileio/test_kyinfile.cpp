// The native reader on files made by hand: header words, framing, failures and damage.
#include "base/kyapp.h"
#include "base/kycorefactories.h"
#include "base/kyclassfactory.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"
#include "kymessagecatcher.h"
#include "kytestbytes.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// The version sits in one word with a part in each byte, highest first: 0x02000010 is 2.0.0.16. In
// the file the lowest byte comes first, as the hand-written headers below show with 10 00 00 02.
constexpr quint32 kyInFileTestCurrent = 0x02000010;

// Reads bytes as a file of that name into the root.
struct KyInFileTestRun
{
    // The result of open(). When it is not 0, read normally keeps its 0 because no read was tried,
    // so check this field before trusting the other.
    unsigned int opened = 0;
    unsigned int read = 0;
    int finished = 0;
    QString fileType;
    // The integer value of each node the read made, by name, as the read finished.
    QHash<QString, int> madeValues;
};

// Writes the bytes to a file, opens it and reads it into root. The reader is local and is gone
// when the function returns, so whatever a test needs to know about it is copied into the run.
KyInFileTestRun kyInFileTestRead(const QString& name, const QByteArray& bytes, KyBase* root,
                                 bool readEvenIfRefused = false)
{
    const QString path = KyTestHome::path() + QStringLiteral("/in/") + name;
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/in"));
    KyTestHome::writeFile(path, bytes);
    KyInFileTestRun run;
    KyInFile in(path);
    // Values are taken at the signal because a failed read deletes the objects that it made, and
    // afterwards nothing would be left to ask. Two nodes of the same name share one entry, and the
    // later one in the list wins.
    QObject::connect(&in, &KyInFile::readFinished, [&run] {
        ++run.finished;
        for (const KyTestNode* node : KyTestNode::made())
            run.madeValues.insert(node->objectName(), node->values.i);
    });
    run.opened = in.open();
    // Taken whether or not the file was accepted, before the read begins.
    run.fileType = in.getFiletype();
    if (run.opened == 0 || readEvenIfRefused)
        run.read = in.read(root, false);
    return run;
}

// Deletes what a read made from definitions when the test ends.
struct KyInFileTestCleanup
{
    // The nodes that existed when the cleanup was made; the destructor leaves these alone. Declare
    // the cleanup ahead of a root node in the same scope: locals are destroyed in reverse order,
    // so the root is gone by the time the destructor runs.
    QSet<KyTestNode*> before;
    KyInFileTestCleanup()
    {
        for (KyTestNode* n : KyTestNode::made())
            before.insert(n);
    }
    ~KyInFileTestCleanup()
    {
        // Goes over a copy of the list, because the nodes are deleted during the loop.
        const QList<KyTestNode*> now = KyTestNode::made();
        for (KyTestNode* n : now) {
            if (!before.contains(n))
                delete n;
        }
    }
};

QByteArray kyInFileTestInt(int value)
{
    return KyTestBytes().i32(value).bytes;
}

// A local reference record: kind, pointer id, number.
QByteArray kyInFileTestRef(qint16 pointerId, qint32 number)
{
    // Eight bytes: two for the kind 0xF2, two for the pointer id and four for the number. The
    // number counts the definitions in the file from 1, so 3 means the third definition, even if
    // the first two fail.
    return KyTestBytes().i16(0xF2).i16(pointerId).i32(number).bytes;
}

// A definition section of a class identifier, a name and inner sections.
QByteArray kyInFileTestDefinition(const KyTestBytes& classId, const QString& name,
                                  const QByteArray& sections)
{
    // Takes a copy of the class identifier's bytes and appends the name and the sections, so one
    // identifier can serve several definitions. It may be a GUID or, for older files, a 32-bit
    // number. With empty sections the object has nothing but its name.
    return KyTestBytes().section(0xF0, KyTestBytes(classId).str(name).raw(sections).bytes).bytes;
}

} // namespace

class KyInFileTest : public KyFileTestCase
{
protected:
    // The base class goes first, since it sets up the surroundings the test needs.
    void SetUp() override
    {
        KyFileTestCase::SetUp();
        // A fatal failure in the base SetUp() ends that function alone, and control comes back
        // here; without this check the set-up would go on after it.
        if (HasFatalFailure())
            return;
        // Message requests and the journal are shared by all the tests, so entries of an earlier
        // one would upset counts and positions.
        KyMessageService::clearRequests();
        KyTestJournal::clear();
    }

};

// Tries the edges of the accepted versions, the accepted magics and headers cut short. A file that
// opens must also deliver the value 77 from the section behind its header, which shows that the
// header was read to its exact end.
TEST_F(KyInFileTest, VersionsAndMagics)
{
    const QByteArray intSection = KyTestBytes().section(KyTestIds::Int, kyInFileTestInt(77)).bytes;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        unsigned int opened;
        const char* caption;
        const char* text;
    };
    // The limits lie one step apart: 0x00081605 is refused and 0x00081606 read, the current
    // version is read and the next one refused. Both refusals ask for a message box, but a wrong
    // magic or a short header does not. Of the short ones, 6 bytes end within the version word and
    // give KY_OPERATION_FAILED; 10 bytes hold the full version and half of the flags and give
    // KY_FILE_FORMAT_INVALID. Their lengths are spelled out because the text contains zero bytes.
    const Case cases[] = {
        {"too old", KyTestBytes::header(0x00081605).raw(intSection).bytes, KY_FILE_FORMAT_INVALID,
         "Old file format",
         "Files written by older alpha versions of KAV Studio are no longer supported.\nThe file "
         "will not be read."},
        {"oldest read", KyTestBytes::header(0x00081606).raw(intSection).bytes, 0, nullptr, nullptr},
        {"too new", KyTestBytes::withInfo(kyInFileTestCurrent + 1).raw(intSection).bytes,
         KY_FILE_FORMAT_INVALID, "Need to upgrade",
         "File : v.kav\nThis file was written by a newer version of KAV Studio.\nPlease upgrade to "
         "the most recent version in order to read the file."},
        {"current", KyTestBytes::withInfo(kyInFileTestCurrent).raw(intSection).bytes, 0, nullptr,
         nullptr},
        {"KAVX", KyTestBytes::header(kyInFileTestCurrent, "KAVX").bytes, KY_FILE_FORMAT_INVALID,
         nullptr, nullptr},
        {"KAV3", KyTestBytes::header(kyInFileTestCurrent, "KAV3").section(1, KyTestBytes().str(QStringLiteral("Scene")).bytes).u32(0xFFFFFFFF).raw(intSection).bytes,
         0, nullptr, nullptr},
        {"KAVA", KyTestBytes::header(kyInFileTestCurrent, "KAVA").section(1, KyTestBytes().str(QStringLiteral("Scene")).bytes).u32(0xFFFFFFFF).raw(intSection).bytes,
         0, nullptr, nullptr},
        {"KAVS", KyTestBytes::header(kyInFileTestCurrent, "KAVS").section(1, KyTestBytes().str(QStringLiteral("Scene")).bytes).u32(0xFFFFFFFF).raw(intSection).bytes,
         0, nullptr, nullptr},
        {"short magic", QByteArray("KAV"), KY_FILE_FORMAT_INVALID, nullptr, nullptr},
        {"short version", QByteArray("KAVB\x10\x00", 6), KY_OPERATION_FAILED, nullptr, nullptr},
        {"short flags", QByteArray("KAVB\x10\x00\x00\x02\x00\x00", 10), KY_FILE_FORMAT_INVALID,
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyMessageService::clearRequests();
        KyTestNode root;
        const KyInFileTestRun run = kyInFileTestRead(QStringLiteral("v.kav"), c.bytes, &root);
        EXPECT_EQ(run.opened, c.opened);
        const QList<KyMessageService::Request> requests = KyMessageService::requests();
        // A null caption means that no box may be asked for, so the absence of a message is tested
        // as strictly as its text.
        if (c.caption) {
            ASSERT_EQ(requests.size(), 1);
            EXPECT_EQ(requests.at(0).caption.toStdString(), c.caption);
            EXPECT_EQ(requests.at(0).text.toStdString(), c.text);
        } else {
            EXPECT_TRUE(requests.isEmpty());
        }
        if (c.opened == 0) {
            EXPECT_EQ(run.read, 0u);
            EXPECT_EQ(root.values.i, 77);
        }
    }
}

TEST_F(KyInFileTest, FileTypeOfFilesWithoutFileInformation)
{
    const struct
    {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.kav", "Scene"},           {"a.ksb", "KAV Script"},  {"a.kso", "Object Geometry"},
        {"a.ksd", "Morph Deltas"},    {"a.ksv", "Vertex Map"},  {"a.txt", "Unknown"},
        {"noextension", "Unknown"},   {"UPPER.KAV", "Scene"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyTestNode root;
        // The first section follows the flags word at once.
        const KyInFileTestRun run = kyInFileTestRead(
            QString::fromLatin1(c.name),
            KyTestBytes::header(0x00091703).section(KyTestIds::Int, kyInFileTestInt(5)).bytes, &root);
        EXPECT_EQ(run.opened, 0u);
        EXPECT_EQ(run.fileType.toStdString(), c.type);
        EXPECT_EQ(root.values.i, 5);
    }
    // From 0.9.23.4 on the file information names the type, and unknown ids in it are skipped.
    KyMessageCatcher catcher;
    KyTestNode root;
    // By its extension b.kso would be "Object Geometry", so "Custom" can come just from section 1
    // of the file information. Section 9 is unknown and must be skipped by its length, and
    // 0xFFFFFFFF ends the information. The value 6 shows that the reader went on at the right
    // place.
    const KyInFileTestRun run = kyInFileTestRead(
        QStringLiteral("b.kso"),
        KyTestBytes::header(0x00091704)
            .section(9, QByteArray("zz"))
            .section(1, KyTestBytes().str(QStringLiteral("Custom")).bytes)
            .u32(0xFFFFFFFF)
            .section(KyTestIds::Int, kyInFileTestInt(6))
            .bytes,
        &root);
    EXPECT_EQ(run.opened, 0u);
    EXPECT_EQ(run.fileType.toStdString(), "Custom");
    EXPECT_EQ(root.values.i, 6);
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Unknown section ID found while reading file information.")));
}

TEST_F(KyInFileTest, LegacyClassNumbers)
{
    KyInFileTestCleanup cleanup;
    const KyClassFactory* factory =
        KyCoreFactories::findClassFactory(KyGUID::fromLegacyClassID(KyTestClassIds::legacyNode));
    ASSERT_NE(factory, nullptr);
    KyTestNode root;
    const QByteArray bytes =
        KyTestBytes::withInfo(0x01060000)
            .section(100, kyInFileTestRef(1, 1))
            .raw(kyInFileTestDefinition(KyTestBytes().u32(KyTestClassIds::legacyNode),
                                        QStringLiteral("legacy"),
                                        KyTestBytes().section(KyTestIds::Int, kyInFileTestInt(9)).bytes))
            .bytes;
    const KyInFileTestRun run = kyInFileTestRead(QStringLiteral("legacy.kav"), bytes, &root);
    EXPECT_EQ(run.opened, 0u);
    EXPECT_EQ(run.read, 0u);
    ASSERT_EQ(root.pointers.size(), 1);
    KyBase* made = root.pointers.at(0).target;
    ASSERT_NE(made, nullptr);
    // Compared with the factory's own class name, so the test does not depend on which class is
    // registered for the number.
    EXPECT_STREQ(made->metaObject()->className(), factory->className());
    EXPECT_EQ(made->objectName().toStdString(), "legacy");
    if (auto* node = qobject_cast<KyTestNode*>(made)) {
        EXPECT_EQ(node->values.i, 9);
    } else {
        // The cleanup deletes KyTestNode objects alone, so an object of another class has to be
        // deleted here. After a read without failure the reader has let go of it.
        delete made;
    }
}

// An owner may read too little, nothing or too much of its section. The reader must still go on at
// the section's stated end, which each following value proves.
TEST_F(KyInFileTest, EverySectionEndsAtItsOwnEnd)
{
    KyTestNode root;
    root.values.d = 99.5;
    const QByteArray filler(8, '\x7f');
    // Sections that are misread alternate with plain ones: 11 follows the one that is not read, -3
    // the one half read, and 40000 the one read past its end. 40000 does not fit a signed 16-bit
    // value, so a mix-up of the two types would show. The bits 0x40490fdb are the float
    // 3.14159274.
    const QByteArray bytes = KyTestBytes::withInfo(kyInFileTestCurrent)
                                 .section(KyTestIds::ReadNone, filler)
                                 .section(KyTestIds::Int, kyInFileTestInt(11))
                                 .section(KyTestIds::ReadHalf, QByteArray(4, '\x01'))
                                 .section(KyTestIds::Short, KyTestBytes().i16(-3).bytes)
                                 .section(KyTestIds::ReadPast, QByteArray(6, '\x02'))
                                 .section(KyTestIds::UShort, KyTestBytes().u16(40000).bytes)
                                 .section(2, QByteArray())
                                 .section(KyTestIds::Float, KyTestBytes().u32(0x40490fdbu).bytes)
                                 .bytes;
    const KyInFileTestRun run = kyInFileTestRead(QStringLiteral("frame.kav"), bytes, &root);
    ASSERT_EQ(run.opened, 0u);
    EXPECT_EQ(run.read, 0u);
    EXPECT_EQ(root.values.i, 11);
    EXPECT_EQ(root.values.s, -3);
    EXPECT_EQ(root.values.us, 40000);
    EXPECT_FLOAT_EQ(root.values.f, 3.14159274f);
    EXPECT_EQ(root.results.value(KyTestIds::ReadHalf), 0u);
    // Reading past the end gives an error to the owner of the section, but the read as a whole
    // still returns 0.
    EXPECT_EQ(root.results.value(KyTestIds::ReadPast), unsigned(KY_SECTION_LENGTH_EXCEEDED));
    // A section without content has the length 2, so the length includes the two bytes of the id.
    // That is the smallest section there is, and it must not be taken for damage.
    EXPECT_TRUE(KyTestJournal::entries().contains(QStringLiteral("section  2")))
        << "a section of length 2 reaches its owner";

    // readDouble with 4 to 7 bytes left fails and leaves the value alone; 8 bytes read.
    for (int left = 0; left <= 8; ++left) {
        // Lengths from 0 to 8 are tried one by one, so a check that is off by one byte would show.
        // Eight bytes of 0x40 make a double of about 32.5, which cannot be confused with the 99.5
        // set beforehand.
        SCOPED_TRACE(left);
        KyTestNode node;
        node.values.d = 99.5;
        kyInFileTestRead(QStringLiteral("double.kav"),
                         KyTestBytes::withInfo(kyInFileTestCurrent)
                             .section(KyTestIds::Double, QByteArray(left, '\x40'))
                             .bytes,
                         &node);
        if (left < 8) {
            EXPECT_EQ(node.results.value(KyTestIds::Double), unsigned(KY_SECTION_LENGTH_EXCEEDED));
            EXPECT_EQ(node.values.d, 99.5);
        } else {
            EXPECT_EQ(node.results.value(KyTestIds::Double), 0u);
            EXPECT_NE(node.values.d, 99.5);
        }
    }

    // readPointer in a section whose id is 0.
    KyTestNode zero;
    // The same reference record works in other sections, so it is the id 0 that makes
    // readPointer() refuse with KY_ILLEGAL_OPERATION. The owner gets no pointer call at all, not
    // even one with null.
    kyInFileTestRead(QStringLiteral("zero.kav"),
                     KyTestBytes::withInfo(kyInFileTestCurrent).section(0, kyInFileTestRef(1, 0)).bytes,
                     &zero);
    EXPECT_EQ(zero.results.value(0), unsigned(KY_ILLEGAL_OPERATION));
    EXPECT_TRUE(zero.pointers.isEmpty());
}

// Three kinds of trouble in a definition: a class nobody knows, a class that is known but is no
// model object, and an exception while the object reads its sections. The first two fail the read,
// the third does not.
TEST_F(KyInFileTest, DefinitionsThatFail)
{
    KyInFileTestCleanup cleanup;
    const KyTestBytes node = KyTestBytes().guid(KyTestClassIds::node());
    const KyTestBytes unknown = KyTestBytes().guid(0x0badc0de, 1, 2, 3);
    const KyTestBytes foreign = KyTestBytes().guid(KyTestClassIds::foreign());
    const QByteArray inner = KyTestBytes().section(KyTestIds::Int, kyInFileTestInt(3)).bytes;

    // Unknown: skipped whole; a reference read before it gets no call, one after it a null.
    {
        KyTestNode root;
        root.setObjectName(QStringLiteral("root"));
        const QByteArray bytes = KyTestBytes::withInfo(kyInFileTestCurrent)
                                     .section(100, kyInFileTestRef(1, 1))
                                     .raw(kyInFileTestDefinition(unknown, QStringLiteral("ghost"), inner))
                                     .section(101, kyInFileTestRef(2, 1))
                                     .bytes;
        const KyInFileTestRun run = kyInFileTestRead(QStringLiteral("unknown.kav"), bytes, &root);
        EXPECT_EQ(run.read, unsigned(KY_OPERATION_FAILED));
        ASSERT_EQ(root.pointers.size(), 1);
        EXPECT_EQ(root.pointers.at(0).sectionId, 101);
        EXPECT_EQ(root.pointers.at(0).target, nullptr);
        // The two journal entries must be neighbours: the null is delivered as soon as the section
        // has been read, because definition 1 is already known to have failed.
        EXPECT_EQ(KyTestJournal::indexOf(QStringLiteral("section root 101")) + 1,
                  KyTestJournal::indexOf(QStringLiteral("setPointer root 101 2 null")))
            << "set at once";
    }
    // Two failing definitions (one of a class that is no model object), then a good one: the
    // first failure is the read's, and the good one is still made.
    {
        // The counter is shared and may hold constructions from earlier tests, so it starts from 0
        // here.
        KyTestForeign::constructed() = 0;
        KyTestNode root;
        const QByteArray bytes =
            KyTestBytes::withInfo(kyInFileTestCurrent)
                .section(100, kyInFileTestRef(1, 1) + kyInFileTestRef(2, 2) + kyInFileTestRef(3, 3))
                .raw(kyInFileTestDefinition(unknown, QStringLiteral("ghost"), inner))
                .raw(kyInFileTestDefinition(foreign, QStringLiteral("widget"), inner))
                .raw(kyInFileTestDefinition(node, QStringLiteral("good"), inner))
                .bytes;
        const KyInFileTestRun run = kyInFileTestRead(QStringLiteral("twofail.kav"), bytes, &root);
        EXPECT_EQ(run.read, unsigned(KY_OPERATION_FAILED));
        EXPECT_EQ(KyTestForeign::constructed(), 0) << "a file never makes a foreign object";
        ASSERT_EQ(root.pointers.size(), 1) << "the failed definitions are dropped";
        EXPECT_EQ(root.pointers.at(0).pointerId, 3);
        // The value comes from what was noted at the readFinished signal, since the node itself no
        // longer exists.
        EXPECT_EQ(run.madeValues.value(QStringLiteral("good"), -1), 3);
        // The root keeps no pointer it is given: the read that failed let go of it.
        EXPECT_EQ(KyTestNode::findMade(QStringLiteral("good")), nullptr);
    }
    // An exception in a defined object's section: a debug message and the next section.
    {
        KyTestNode root;
        KyMessageCatcher catcher;
        const QByteArray bytes =
            KyTestBytes::withInfo(kyInFileTestCurrent)
                .raw(kyInFileTestDefinition(
                    node, QStringLiteral("thrower"),
                    KyTestBytes().section(KyTestIds::Throw, QByteArray()).raw(inner).bytes))
                .bytes;
        const KyInFileTestRun run = kyInFileTestRead(QStringLiteral("throwdef.kav"), bytes, &root);
        EXPECT_EQ(run.read, 0u);
        EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Error loading section from file")));
        // No reference points to this object, yet it stays alive after a read without failure.
        // Here it is the cleanup that deletes it.
        ASSERT_NE(KyTestNode::findMade(QStringLiteral("thrower")), nullptr);
        EXPECT_EQ(KyTestNode::findMade(QStringLiteral("thrower"))->values.i, 3);
    }
}

// A definition that fails keeps the read failed, whatever the definitions after it do; only the
// root's own failures (its sections throwing, its finishLoad) go before it.
TEST_F(KyInFileTest, TheFirstFailedDefinitionIsTheReadsResult)
{
    const KyTestBytes node = KyTestBytes().guid(KyTestClassIds::node());
    const QByteArray inner = KyTestBytes().section(KyTestIds::Int, kyInFileTestInt(3)).bytes;
    // An inner section whose length runs past its definition's end.
    const QByteArray damaged = kyInFileTestDefinition(
        node, QStringLiteral("damaged"), KyTestBytes().sectionWithLength(100, KyTestIds::Int, kyInFileTestInt(5)).bytes);
    const QByteArray unknown = kyInFileTestDefinition(KyTestBytes().guid(0x0badc0de, 1, 2, 3), QStringLiteral("ghost"), inner);
    const QByteArray good = kyInFileTestDefinition(node, QStringLiteral("good"), inner);
    const QByteArray rootThrows = KyTestBytes().section(KyTestIds::Throw, QByteArray()).bytes;
    struct Case
    {
        const char* name;
        QByteArray sections;
        unsigned int rootFinish;
        unsigned int result;
    };
    // The damaged and the unknown definition give different codes, so the result tells which
    // failure came first: "damaged, unknown" gives KY_FILE_FORMAT_INVALID and "unknown, damaged"
    // gives KY_OPERATION_FAILED. The last two cases add a failure of the root, which replaces the
    // earlier code.
    const Case cases[] = {
        {"damaged, then good", damaged + good, 0, KY_FILE_FORMAT_INVALID},
        {"damaged, unknown, then good", damaged + unknown + good, 0, KY_FILE_FORMAT_INVALID},
        {"unknown, damaged, then good", unknown + damaged + good, 0, KY_OPERATION_FAILED},
        {"good, then damaged", good + damaged, 0, KY_FILE_FORMAT_INVALID},
        {"good twice", good + good, 0, 0},
        {"damaged, then good, and the root fails to finish", damaged + good, KY_TYPE_MISMATCH, KY_TYPE_MISMATCH},
        {"damaged, good, then the root throws", damaged + good + rootThrows, 0, KY_UNHANDLED_EXCEPTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Belongs inside the loop. "good twice" leaves its nodes alive, and the next case expects
        // to find no node called "good"; one cleanup for the whole test would leave them until the
        // end.
        KyInFileTestCleanup cleanup;
        KyTestNode root;
        root.setObjectName(QStringLiteral("root"));
        root.finishResult = c.rootFinish;
        const KyInFileTestRun run = kyInFileTestRead(
            QStringLiteral("firstfailure.kav"), KyTestBytes::withInfo(kyInFileTestCurrent).raw(c.sections).bytes, &root);
        ASSERT_EQ(run.opened, 0u);
        EXPECT_EQ(run.read, c.result);
        EXPECT_EQ(run.finished, 1);
        EXPECT_EQ(run.madeValues.value(QStringLiteral("good"), -1), 3) << "a good definition is read after a failed one";
        // What nobody took goes with the reader of a read that failed, and stays after a whole one.
        EXPECT_EQ(KyTestNode::findMade(QStringLiteral("good")) != nullptr, c.result == 0);
    }
}

// However a read ends, the undo stack must accept items again, the reader's progress level must be
// closed and readFinished must come exactly once. The cases run from exceptions in the root
// through damaged files to a good read.
TEST_F(KyInFileTest, FailuresAlwaysUnlockFinishAndSignal)
{
    KyInFileTestCleanup cleanup;
    const KyTestBytes node = KyTestBytes().guid(KyTestClassIds::node());
    const QByteArray after = KyTestBytes().section(KyTestIds::Int, kyInFileTestInt(4)).bytes;
    struct Case
    {
        const char* name;
        QByteArray sections;
        bool throwOnPointer;
        unsigned int result;
        const char* status;
    };
    // The status texts hold %1 for the path, which is filled in when the log is searched. They are
    // null where no such line is checked.
    const Case cases[] = {
        {"root throws a text", KyTestBytes().section(KyTestIds::Throw, QByteArray()).raw(after).bytes,
         false, KY_UNHANDLED_EXCEPTION, "Error reading file %1 : thrown by root"},
        {"root throws something else",
         KyTestBytes().section(KyTestIds::ThrowOther, QByteArray()).raw(after).bytes, false,
         KY_UNHANDLED_EXCEPTION, "Unknown error reading file: %1"},
        {"setPointer throws",
         KyTestBytes().section(100, kyInFileTestRef(1, 1)).raw(kyInFileTestDefinition(node, QStringLiteral("d"), QByteArray())).bytes,
         true, KY_UNHANDLED_EXCEPTION, "Error setting pointers while reading file %1 : no place for it"},
        {"malformed length", KyTestBytes().sectionWithLength(1, KyTestIds::Int, QByteArray(4, 0)).bytes,
         false, KY_FILE_FORMAT_INVALID, nullptr},
        {"unknown class",
         kyInFileTestDefinition(KyTestBytes().guid(0x5555), QStringLiteral("u"), QByteArray()),
         false, KY_OPERATION_FAILED, nullptr},
        {"good", after, false, 0, nullptr},
    };
    const QString path = KyTestHome::path() + QStringLiteral("/in/fail.kav");
    QDir().mkpath(KyTestHome::path() + QStringLiteral("/in"));
    // All the checks sit inside the function given to run(). If that were not called, the test
    // would pass without having tested anything, so the flag is checked at the end.
    bool ran = false;
    // Progress runs only while the application runs.
    core->run([&] {
        ran = true;
        int starts = 0, finishes = 0;
        QObject::connect(kyApp, &KyApp::progressStarting, [&starts](int) { ++starts; });
        QObject::connect(kyApp, &KyApp::progressFinished, [&finishes] { ++finishes; });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            KyTestHome::writeFile(path, KyTestBytes::withInfo(kyInFileTestCurrent).raw(c.sections).bytes);
            KyTestNode root;
            root.setObjectName(QStringLiteral("root"));
            root.throwOnPointer = c.throwOnPointer;
            int seen = 0, refused = 0;
            // Counts the sections that reach the root and those during which the undo stack
            // refused items. The two must be equal, so one section with an open stack is enough to
            // fail.
            root.onSection = [&seen, &refused](KyInFile*, short) {
                ++seen;
                refused += kyUndoStack->canPushItems() ? 0 : 1;
            };
            // Without an open hold the stack takes no items anyway, and the check for refusal
            // during the read would mean nothing. The hold is cancelled after each case so that
            // the next one starts afresh.
            kyUndoStack->beginHold();
            ASSERT_TRUE(kyUndoStack->canPushItems());
            starts = finishes = 0;
            int finished = 0;
            kyApp->startProgress(QStringLiteral("outer"), 0, false, false);
            {
                // The inner block destroys the reader before the checks, so they see the state
                // after its clean-up too.
                KyInFile in(path);
                QObject::connect(&in, &KyInFile::readFinished, [&finished] { ++finished; });
                ASSERT_EQ(in.open(), 0u);
                EXPECT_EQ(in.read(&root, false), c.result);
            }
            EXPECT_EQ(refused, seen) << "no undo item is taken while the file is read";
            EXPECT_TRUE(kyUndoStack->canPushItems()) << "and they are taken again afterwards";
            EXPECT_EQ(starts, 1) << "the reader's own level";
            // Checked before the outer level is finished below, so the one count belongs to the
            // reader.
            EXPECT_EQ(finishes, 1) << "closed again";
            EXPECT_EQ(finished, 1);
            EXPECT_TRUE(kyApp->progressIsActive()) << "the outer level stays";
            kyApp->finishProgress();
            kyUndoStack->cancel();
            kyApp->flushLogBuffer();
            if (c.status) {
                EXPECT_TRUE(KyAppTest::logLines().contains(QString::fromLatin1(c.status).arg(path)))
                    << KyAppTest::readLog().toStdString();
            }
        }

        // A running progress: reading a file of 10 bytes opens a level of 12 steps.
        int total = -1;
        // Keeps the total of the latest level that was started, so the outer level cannot hide the
        // reader's. The connection is kept to be cut before total goes out of scope.
        const auto connection = QObject::connect(kyApp, &KyApp::progressStarting, [&total](int t) { total = t; });
        kyApp->startProgress(QStringLiteral("outer"), 0, false, false);
        KyTestHome::writeFile(path, QByteArray("KAVB\x10\x00\x00\x02\x00\x00", 10));
        {
            KyInFile in(path);
            // The flags word breaks off after two of its four bytes, so the file is refused. The
            // progress level must have been announced with its 12 steps all the same.
            EXPECT_EQ(in.open(), unsigned(KY_FILE_FORMAT_INVALID));
            KyTestNode root;
            in.read(&root, false);
        }
        kyApp->finishProgress();
        QObject::disconnect(connection);
        EXPECT_EQ(total, 12);
    });
    EXPECT_TRUE(ran);
}
