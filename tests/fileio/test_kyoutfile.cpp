// The native writer: misuse, folders, objects without a factory, failed writes.
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>

// Drives KyOutFile through misuse, odd paths, failing saves and overlong strings, and checks the
// returned codes, the commit state and the bytes left on disk. A writer is opened, given sections
// or a root object, then closed explicitly or by its destructor; the target file gets its new
// contents only at that point, so the tests look at it afterwards. The results are examined as raw
// bytes through body(), as JSON through kyTestWalk(), or by reading them back with KyInFile.
class KyOutFileTest : public KyFileTestCase
{
protected:
    void SetUp() override
    {
        KyFileTestCase::SetUp();
        if (HasFatalFailure())
            return;
        folder = KyTestHome::path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    // The bytes of the file after the header and the file information.
    static QByteArray body(const QString& file)
    {
        const QByteArray all = KyTestHome::readFile(file);
        // The first run of four 0xFF bytes is taken as the end mark, so the file information
        // before it must not contain such a run.
        const int end = all.indexOf(QByteArray("\xff\xff\xff\xff", 4));
        // A missing mark returns a text and not an empty array, because several cases expect an
        // empty body and would otherwise pass.
        return end < 0 ? QByteArray("no end mark") : all.mid(end + 4);
    }

    // A subfolder of the test home, so that counting its entries is not disturbed by files written
    // directly into the home.
    QString folder;
};

// A refused call must return its code, add no bytes and leave the writer able to commit. Every
// case writes the same path with a fresh writer.
TEST_F(KyOutFileTest, MisuseTable)
{
    struct Case
    {
        const char* name;
        // Passed to open(). It decides whether a null pointer may be written: true accepts it,
        // false refuses it.
        bool local;
        // Returns the code of the call being tested, not of the clean-up calls around it.
        std::function<unsigned int(KyOutFile&)> act;
        unsigned int result;
        // What the file holds after the header and file information.
        QByteArray body;
    };
    // A little-endian length of 2 followed by the 2-byte id 7: the length counts the id but not
    // itself. The explicit size 6 is needed because the text holds zero bytes.
    const QByteArray emptySection("\x02\x00\x00\x00\x07\x00", 6);
    const Case cases[] = {
        {"startSection inside a section", true,
         [](KyOutFile& f) {
             f.startSection(7);
             // The refused start must not disturb section 7, which the next line still closes as
             // an empty section.
             const unsigned int r = f.startSection(8);
             f.endSection();
             return r;
         },
         KY_ILLEGAL_OPERATION, emptySection},
        {"single-value section inside a section", true,
         [](KyOutFile& f) {
             f.startSection(7);
             // The single-value calls open a section of their own, so they are refused while
             // another is open.
             const unsigned int r = f.writeIntSection(8, 1);
             f.endSection();
             return r;
         },
         KY_ILLEGAL_OPERATION, emptySection},
        {"endSection with none open", true, [](KyOutFile& f) { return f.endSection(); },
         KY_ILLEGAL_OPERATION, QByteArray()},
        {"writeInt outside a section", true, [](KyOutFile& f) { return f.writeInt(5); },
         KY_ILLEGAL_OPERATION, QByteArray()},
        {"writeString outside a section", true,
         [](KyOutFile& f) { return f.writeString(QStringLiteral("x")); }, KY_ILLEGAL_OPERATION,
         QByteArray()},
        {"writeInts of 0", true,
         [](KyOutFile& f) {
             const int values[1] = {1};
             f.startSection(7);
             // A count of 0 is refused even though the array is valid, and nothing is added to the
             // section.
             const unsigned int r = f.writeInts(values, 0);
             f.endSection();
             return r;
         },
         KY_ILLEGAL_ARGUMENT, emptySection},
        {"writePointer(null) in a storable's file", false,
         [](KyOutFile& f) {
             f.startSection(7);
             const unsigned int r = f.writePointer(nullptr, 1);
             f.endSection();
             return r;
         },
         KY_ILLEGAL_OPERATION, emptySection},
        {"writePointer(null) in a scene", true,
         [](KyOutFile& f) {
             f.startSection(7);
             // The null pointer takes 8 bytes: the 2-byte kind 0xF2, the 2-byte number 1 and a
             // 4-byte 0. With the 2-byte id this gives the length 10, the 0x0a in the expected
             // body.
             const unsigned int r = f.writePointer(nullptr, 1);
             f.endSection();
             return r;
         },
         0, QByteArray("\x0a\x00\x00\x00\x07\x00\xf2\x00\x01\x00\x00\x00\x00\x00", 14)},
        {"writeUShortSection", true, [](KyOutFile& f) { return f.writeUShortSection(9, 0xBEEF); },
         0, QByteArray("\x04\x00\x00\x00\x09\x00\xef\xbe", 8)},
        {"writePointerDefinitions inside a section closes it", true,
         [](KyOutFile& f) {
             // The section is left open on purpose. The expected bytes show that it is closed with
             // its proper length of 2, and that no definitions follow when no pointers were
             // written.
             f.startSection(7);
             return f.writePointerDefinitions();
         },
         0, emptySection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder + QStringLiteral("/misuse.kav");
        {
            KyOutFile out(file, QStringLiteral("Scene"), QString());
            ASSERT_EQ(out.open(c.local), 0u);
            EXPECT_EQ(c.act(out), c.result);
            // The commit state is known only after close(), and the body can be compared only once
            // the file is in place.
            out.close();
            EXPECT_TRUE(out.isCommitted());
        }
        // Hex text keeps zero bytes readable when the comparison fails.
        EXPECT_EQ(body(file).toHex().toStdString(), c.body.toHex().toStdString());
    }
}

// The writer is constructed but never opened, so each write call is refused and no file appears.
TEST_F(KyOutFileTest, ClosedWriterRefusesEverything)
{
    KyOutFile out(folder + QStringLiteral("/never.kav"), QStringLiteral("Scene"), QString());
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(out.startSection(1), unsigned(KY_ILLEGAL_OPERATION));
    EXPECT_EQ(out.writeIntSection(1, 2), unsigned(KY_ILLEGAL_OPERATION));
    EXPECT_EQ(out.writeFloat(1), unsigned(KY_ILLEGAL_OPERATION));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/never.kav")));
}

TEST_F(KyOutFileTest, OpenMakesMissingFoldersOrFails)
{
    const QString tmp = KyTestHome::path();
    struct
    {
        QString name;
        unsigned int result;
        // The folder that must exist afterwards, or empty where open() is expected to fail.
        QString made;
    } const cases[] = {
        {QStringLiteral("scene.kav"), KY_OPERATION_FAILED, QString()},
        {QStringLiteral("/scene.kav"), KY_OPERATION_FAILED, QString()},
        {tmp + QStringLiteral("/a/b/c/scene.kav"), 0, tmp + QStringLiteral("/a/b/c")},
        {tmp + QStringLiteral("/out/x.kav"), 0, tmp + QStringLiteral("/out")},
        {QStringLiteral("nowhere-relative/deeper/scene.kav"), KY_OPERATION_FAILED, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        KyMessageCatcher catcher;
        KyOutFile out(c.name, QStringLiteral("Scene"), QString());
        EXPECT_EQ(out.open(true), c.result);
        EXPECT_EQ(out.isOpen(), c.result == 0);
        // Also called after a failed open(), where it must do no harm. For the successful cases it
        // puts the file in place before the check for its existence.
        out.close();
        if (!c.made.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.made).isDir());
            EXPECT_TRUE(QFileInfo::exists(out.getFullFilename()));
        }
    }
    // The refused relative path must not leave a folder behind in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("nowhere-relative")));

    // The warning comes from the constructor, so the catcher has to exist before the writer does.
    KyMessageCatcher catcher;
    KyOutFile unnamed(QString(), QStringLiteral("Scene"), QString());
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KyOutFile::KyOutFile()")));
    EXPECT_EQ(unnamed.open(true), unsigned(KY_OPERATION_FAILED));

    // Splitting the name needs no open() and no existing folder. The path keeps its trailing
    // slash, so path and file name joined give the full name again.
    KyOutFile split(QStringLiteral("/a/b/c.kav"), QString(), QString());
    EXPECT_EQ(split.getPath().toStdString(), "/a/b/");
    EXPECT_EQ(split.getFilename().toStdString(), "c.kav");
    EXPECT_EQ(split.getFullFilename().toStdString(), "/a/b/c.kav");
}

// References are stored as numbers in the order of the definitions. An object that cannot be
// recreated still takes up its number; otherwise the references to later objects would point to
// the wrong definition.
TEST_F(KyOutFileTest, ObjectWithoutFactoryKeepsNumbersInStep)
{
    KyTestNode root;
    KyTestUnregistered orphan;
    orphan.setObjectName(QStringLiteral("orphan"));
    KyTestNode before;
    before.setObjectName(QStringLiteral("before"));
    KyTestNode after;
    after.setObjectName(QStringLiteral("after"));
    // The three objects get the numbers 1, 2 and 3 in this order.
    root.references = {{100, 1, &before}, {101, 2, &orphan}, {102, 3, &after}};
    const QString file = folder + QStringLiteral("/orphan.kav");
    KyMessageCatcher catcher;
    {
        KyOutFile out(file, QStringLiteral("Scene"), QString());
        ASSERT_EQ(out.open(true), 0u);
        // The failure is reported although the writing goes on, so a non-zero result here does not
        // mean that the file is lost.
        EXPECT_EQ(out.write(&root), unsigned(KY_OPERATION_FAILED));
        out.close();
        EXPECT_TRUE(out.isCommitted()) << "the file itself is sound";
    }
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("No class factory for KyTestUnregistered can be found")));

    QString error;
    const QJsonObject walked = kyTestWalk(file, QJsonObject(), &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    const QJsonArray definitions = walked.value(QStringLiteral("definitions")).toArray();
    ASSERT_EQ(definitions.size(), 3);
    const char* names[] = {"before", "orphan", "after"};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(definitions.at(k).toObject().value(QStringLiteral("name")).toString().toStdString(), names[k]);
    // The placeholder has a class identifier of 16 zero bytes, shown as 32 hex digits.
    EXPECT_EQ(definitions.at(1).toObject().value(QStringLiteral("class")).toObject().value(QStringLiteral("hex")).toString().toStdString(),
              std::string(32, '0'));
    EXPECT_TRUE(definitions.at(1).toObject().value(QStringLiteral("sections")).toArray().isEmpty());

    // The reader skips the placeholder as an unknown class: "after" is still number 3.
    KyTestNode back;
    KyInFile in(file);
    ASSERT_EQ(in.open(), 0u);
    // The result is not checked; what counts is which references reach the object.
    in.read(&back, false);
    ASSERT_EQ(back.pointers.size(), 2) << "the unknown one gets no call";
    KyTestNode* readAfter = KyTestNode::findMade(QStringLiteral("after"));
    ASSERT_NE(readAfter, nullptr);
    // Index 1 is the second call received, that of section 102. Without the placeholder, "after"
    // would be definition 2 and the stored number 3 would find nothing.
    EXPECT_EQ(back.pointers.at(1).target, readAfter);
    EXPECT_EQ(back.pointers.at(1).sectionId, 102);
    // Nodes made by the reader are not deleted by it, so the test has to do so.
    delete readAfter;
    delete KyTestNode::findMade(QStringLiteral("before"));
}

TEST_F(KyOutFileTest, SectionsLeftOpenAreClosedWithADebugMessage)
{
    KyTestNode root;
    KyTestNode careless;
    careless.setObjectName(QStringLiteral("careless"));
    // Starts a section and returns without endSection(), as a faulty save method would.
    careless.extraSave = [](KyOutFile* f) {
        f->startSection(55);
        f->writeInt(3);
    };
    root.references = {{100, 1, &careless}};
    const QString file = folder + QStringLiteral("/open.kav");
    KyMessageCatcher catcher;
    {
        KyOutFile out(file, QStringLiteral("Scene"), QString());
        ASSERT_EQ(out.open(true), 0u);
        // The open section is repaired during the write and reported only as a debug message, so
        // the result is still 0.
        EXPECT_EQ(out.write(&root), 0u);
    }
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("careless failed to close one or more sections during save operation")));
    QString error;
    const QJsonObject walked = kyTestWalk(file, QJsonObject(), &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    const QJsonArray inner = walked.value(QStringLiteral("definitions")).toArray().at(0).toObject().value(QStringLiteral("sections")).toArray();
    ASSERT_EQ(inner.size(), 1);
    // The 2-byte id and the 4-byte int: the length was filled in although the object never ended
    // the section.
    EXPECT_EQ(inner.at(0).toObject().value(QStringLiteral("length")).toInt(), 6);
}

TEST_F(KyOutFileTest, ExceptionWhileSavingKeepsTheOldFile)
{
    const QString file = folder + QStringLiteral("/kept.kav");
    // An existing target is needed to show that a failed save does not replace it.
    ASSERT_TRUE(KyTestHome::writeFile(file, QByteArray("old contents")));
    struct
    {
        const char* name;
        // Runs as the root's extraSave, so it throws from inside write().
        std::function<void(KyOutFile*)> thrower;
        const char* status;
    } const cases[] = {
        {"text", [](KyOutFile*) { throw QStringLiteral("disk on fire"); }, "Error saving file: disk on fire"},
        {"other", [](KyOutFile*) { throw 42; }, "Unknown error saving file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KyTestNode root;
        root.extraSave = c.thrower;
        KyOutFile out(file, QStringLiteral("Scene"), QString());
        ASSERT_EQ(out.open(true), 0u);
        // The exception does not leave write(); it comes back as a code, whatever its type. A
        // thrown QString also supplies the text of the log line.
        EXPECT_EQ(out.write(&root), unsigned(KY_UNHANDLED_EXCEPTION));
        // Closing after an exception has to discard the new data and not commit it.
        out.close();
        EXPECT_FALSE(out.isCommitted());
        EXPECT_EQ(KyTestHome::readFile(file), QByteArray("old contents"));
        // Log lines are buffered, so they are flushed before the log is searched.
        kyApp->flushLogBuffer();
        EXPECT_TRUE(KyAppTest::logLines().contains(QString::fromLatin1(c.status)));
    }
    // Both writers are destroyed by now, so the one entry left is the old file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << "no temporary file is left";
}

TEST_F(KyOutFileTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    const QString file = folder + QStringLiteral("/full.kav");
    ASSERT_TRUE(KyTestHome::writeFile(file, QByteArray("old contents")));
    KyTestNode root;
    root.extraSave = [](KyOutFile* f) {
        f->startSection(60);
        // 300000 bytes go well past the limit of 100000 set below, so the write fails partway
        // through.
        const QByteArray big(300000, 'x');
        f->writeByteArray(big);
        f->endSection();
    };
    // The three start values are the opposite of what is expected, so a value that was never set
    // fails its check.
    unsigned int writeResult = 0;
    bool committed = true;
    unsigned int error = 0;
    {
        // Declared before the writer and therefore destroyed after it, so the limit object lives
        // until the writer is gone.
        const KyTestFileSizeLimit limit(100000);
        ASSERT_TRUE(limit.isSet());
        KyOutFile out(file, QStringLiteral("Scene"), QString());
        const unsigned int opened = out.open(true);
        // A failed open() takes the place of the write result, and write() is then not called.
        writeResult = opened ? opened : out.write(&root);
        out.close();
        committed = out.isCommitted();
        // Copied out while the writer still exists, and after close(), so that errors found while
        // closing are included.
        error = out.getWriteError();
    }
    EXPECT_EQ(writeResult, unsigned(KY_OPERATION_FAILED));
    EXPECT_EQ(error, unsigned(KY_OPERATION_FAILED));
    EXPECT_FALSE(committed);
    EXPECT_EQ(KyTestHome::readFile(file), QByteArray("old contents"));
    // Hidden files are counted too, since a leftover temporary file may have a name that starts
    // with a dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

// Each writer makes a temporary file of its own beside the target: two writes of one file at the
// same time never share one, a name of the longest kind still leaves room for it, and what is
// left in the folder is the target alone.
TEST_F(KyOutFileTest, WritersOfOneTargetEachHaveTheirOwnTemporaryFile)
{
    // 251 letters and the 4 characters of ".kav" make 255 bytes, the longest file name that common
    // Linux file systems accept. A temporary name made by adding to this one would be too long.
    const QString longest = folder + QLatin1Char('/') + QString(251, QLatin1Char('Z')) + QStringLiteral(".kav");
    ASSERT_EQ(QFile::encodeName(QFileInfo(longest).fileName()).size(), 255);
    for (const QString& file : {folder + QStringLiteral("/twice.kav"), longest}) {
        SCOPED_TRACE(file.size());
        // In round 0 the target does not exist yet; in round 1 both writers replace an existing
        // file.
        for (int round = 0; round < 2; ++round) {
            KyOutFile first(file, QStringLiteral("Scene"), QString());
            KyOutFile second(file, QStringLiteral("Scene"), QString());
            ASSERT_EQ(first.open(true), 0u) << first.getErrorString().toStdString();
            // Opened while the first writer is still open, which is when a shared temporary file
            // would do damage.
            ASSERT_EQ(second.open(true), 0u) << second.getErrorString().toStdString();
            EXPECT_EQ(first.writeIntSection(7, 1), 0u);
            EXPECT_EQ(second.writeIntSection(7, 2), 0u);
            first.close();
            EXPECT_TRUE(first.isCommitted()) << first.getErrorString().toStdString();
            // Only the first writer has closed, so its value 1 is in place and the second writer's
            // data has not reached the target. The length 6 is the 2-byte id and the 4-byte int.
            EXPECT_EQ(body(file), QByteArray("\x06\x00\x00\x00\x07\x00\x01\x00\x00\x00", 10));
            second.close();
            EXPECT_TRUE(second.isCommitted()) << second.getErrorString().toStdString();
            EXPECT_EQ(body(file), QByteArray("\x06\x00\x00\x00\x07\x00\x02\x00\x00\x00", 10))
                << "the later write replaced the whole file, round " << round;
        }
    }
    // One file for each of the two targets, although eight writers were used.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2)
        << QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ').toStdString();
}

// A plain string holds at most 65535 UTF-16 units and is cut with a warning beyond that; a
// compressed string is not subject to that limit.
TEST_F(KyOutFileTest, LongStringsAreCutBetweenCharacters)
{
    struct
    {
        const char* name;
        QString text;
        // The number of UTF-16 units expected in the plain string. In the last case the pair takes
        // units 65535 and 65536, so a cut after 65535 would split it and the string ends at 65534.
        int units;
    } const cases[] = {
        {"short", QStringLiteral("abc"), 3},
        {"exactly the limit", QString(65535, QLatin1Char('a')), 65535},
        {"one over", QString(65536, QLatin1Char('a')), 65535},
        // A surrogate pair across the limit goes whole.
        {"pair at the limit", QString(65534, QLatin1Char('a')) + QStringLiteral("\U0001F600") +
                                  QStringLiteral("b"),
         65534},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder + QStringLiteral("/long.kav");
        KyMessageCatcher catcher;
        {
            KyOutFile out(file, QStringLiteral("Scene"), QString());
            ASSERT_EQ(out.open(true), 0u);
            EXPECT_EQ(out.writeStringSection(5, c.text), 0u);
            // Unlike writeStringSection(), this call writes only the value and needs a section
            // around it.
            out.startSection(6);
            EXPECT_EQ(out.writeCompressedString(c.text), 0u);
            out.endSection();
        }
        // Exactly one warning for a cut string, none for a whole one; the compressed copy adds
        // none.
        EXPECT_EQ(catcher.warnings().size(), c.units < c.text.size() ? 1 : 0);
        KyTestNode root;
        KyInFile in(file);
        ASSERT_EQ(in.open(), 0u);
        // Ids 5 and 6 are no kind of the test node: read them through the reader directly.
        struct Reader : KyBase
        {
            // Members of the object, so the texts can still be compared after read() has returned.
            QString plain, packed;
            void loadSection(KyInFile* f, short id) override
            {
                // The file holds only the sections 5 and 6, so anything that is not 5 is the
                // compressed one.
                if (id == 5)
                    f->readString(plain);
                else
                    f->readCompressedString(packed);
            }
        } reader;
        EXPECT_EQ(in.read(&reader, false), 0u);
        EXPECT_EQ(reader.plain.size(), c.units);
        // What remains must be the unchanged start of the text, not just a text of the right size.
        EXPECT_EQ(reader.plain, c.text.left(c.units));
        EXPECT_EQ(reader.packed, c.text) << "compressed strings keep the whole text";
    }
}
