// Damaged files: the reader answers with error codes only, and allocates nothing that the file
// does not hold.
#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "fileio/kyinfile.h"
#include "fileio/kyoutfile.h"
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"
#include "kytestbytes.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// Writes byte strings to a file, reads them back through KyInFile and checks the codes of open()
// and read(). One test cuts a file made by KyOutFile at each length below its own; the other
// builds sections by hand with false lengths, counts and kinds, and reads them under a lowered
// address-space limit. Both go through kyCorruptRead(). Nodes made by a read outlive it, so the
// fixture remembers which nodes existed before and kyCorruptDeleteMade() deletes the rest.
constexpr quint32 kyCorruptVersion = 0x02000010;

struct KyCorruptResult
{
    unsigned int opened;
    // Stays 0xFFFF when open() failed, so a read that never ran cannot pass for a success, which
    // is 0.
    unsigned int read;
};

KyCorruptResult kyCorruptRead(const QByteArray& bytes, KyBase* root)
{
    // Each call overwrites the same file, so only one damaged file exists at a time.
    const QString path = KyTestHome::path() + QStringLiteral("/corrupt.kav");
    KyTestHome::writeFile(path, bytes);
    KyInFile in(path);
    KyCorruptResult r{in.open(), 0xFFFF};
    if (r.opened == 0)
        r.read = in.read(root, false);
    return r;
}

// Deletes the nodes listed by KyTestNode::made() that are not in keep. A caller with a node on the
// stack adds it to keep, because deleting such a node would be undefined behaviour.
void kyCorruptDeleteMade(const QSet<KyTestNode*>& keep)
{
    // The loop runs over a list of its own, so it stays valid if deleting a node changes the
    // registry.
    const QList<KyTestNode*> now = KyTestNode::made();
    for (KyTestNode* n : now) {
        if (!keep.contains(n))
            delete n;
    }
}

// The virtual memory of this process now, from /proc/self/status, in bytes.
qint64 kyCorruptVirtualSize()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmSize:    2048 kB" loses its 7-character label and the padding; the
        // first word, 2048, times 1024 gives 2097152 bytes.
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    // -1 stands for an unreadable or missing value; the caller insists on a result above 0.
    return -1;
}

} // namespace

class KyInFileCorrupt : public KyFileTestCase
{
protected:
    void SetUp() override
    {
        KyFileTestCase::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // checked for here.
        if (HasFatalFailure())
            return;
        for (KyTestNode* n : KyTestNode::made())
            keep.insert(n);
    }
    // This also runs when a failed ASSERT leaves the test body early and skips the clean-up at the
    // end of a loop pass.
    void TearDown() override { kyCorruptDeleteMade(keep); }

    QSet<KyTestNode*> keep;
};

// The expected answer depends on where the cut falls: in the first 12 bytes, in the file
// information, or among the sections, where only a cut at or just after a section boundary reads
// without an error.
TEST_F(KyInFileCorrupt, FileCutAtEveryByte)
{
    // A small file of the writer: a few sections, a definition with a reference and a comment.
    const QString whole = KyTestHome::path() + QStringLiteral("/whole.kav");
    {
        KyTestNode root;
        KyTestNode child;
        child.setObjectName(QStringLiteral("child"));
        // The child points back to the root, so the two nodes refer to each other.
        child.references = {{100, 1, &root}};
        root.values = KyTestValues::sample();
        root.extraSave = [](KyOutFile* f) {
            f->writeIntSection(KyTestIds::Int, 8);
            f->writeStringSection(KyTestIds::String, QStringLiteral("text"));
            f->writeCompressedStringSection(KyTestIds::CompressedString, QStringLiteral("packed"));
        };
        root.references = {{100, 1, &child}};
        // There is no close() call: the writer's destructor completes the file at the end of this
        // block, which is why the file is read only after it.
        KyOutFile out(whole, QStringLiteral("Scene"), QStringLiteral("note"));
        ASSERT_EQ(out.open(true), 0u);
        ASSERT_EQ(out.write(&root), 0u);
    }
    const QByteArray bytes = KyTestHome::readFile(whole);
    QString error;
    const QJsonObject walked = kyTestWalk(whole, QJsonObject(), &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    // Where a cut leaves a whole, shorter file.
    const int firstSection = walked.value(QStringLiteral("end_mark_offset")).toInt() + 4;
    // The file information alone, up to and including its 4-byte end mark, is a readable file with
    // no sections.
    QSet<int> boundaries{firstSection};
    // The length field takes 4 bytes and does not count itself, so a section at offset 40 with
    // length 6 ends at 50.
    for (const QJsonValue& s : walked.value(QStringLiteral("root")).toArray())
        boundaries.insert(s.toObject().value(QStringLiteral("offset")).toInt() + 4 +
                          s.toObject().value(QStringLiteral("length")).toInt());
    // Only the end of a whole definition counts. A cut between two sections inside a definition
    // leaves that definition too short, and is an error.
    for (const QJsonValue& s : walked.value(QStringLiteral("definitions")).toArray())
        boundaries.insert(s.toObject().value(QStringLiteral("offset")).toInt() + 4 +
                          s.toObject().value(QStringLiteral("length")).toInt());
    // The last section must end exactly at the end of the file; otherwise the offsets are wrong
    // and the expectations below mean nothing.
    ASSERT_TRUE(boundaries.contains(int(bytes.size())));

    for (int n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        KyTestNode root;
        const KyCorruptResult r = kyCorruptRead(bytes.left(n), &root);
        if (n < 12) {
            EXPECT_NE(r.opened, 0u);
            continue;
        }
        if (n < firstSection) {
            // Inside the file information: a cut length is malformed, a cut at a boundary of it
            // ends the block early.
            EXPECT_TRUE(r.opened == 0 || r.opened == KY_FILE_FORMAT_INVALID) << r.opened;
            continue;
        }
        ASSERT_EQ(r.opened, 0u);
        // Fewer than 4 bytes after the last whole section end the loop quietly.
        int lastBoundary = firstSection;
        // The set has no order, so all boundaries are looked at to find the largest one not above
        // n.
        for (int b : boundaries) {
            if (b <= n && b > lastBoundary)
                lastBoundary = b;
        }
        // With boundaries at 50 and 60, cuts at 50 to 53 are quiet, 54 to 59 have a whole length
        // field without its data and are invalid, and 60 is quiet again.
        const bool quiet = boundaries.contains(n) || n - lastBoundary < 4;
        EXPECT_EQ(r.read, quiet ? 0u : unsigned(KY_FILE_FORMAT_INVALID));
        // The root is on the stack, so it joins the nodes to keep.
        kyCorruptDeleteMade(keep + QSet<KyTestNode*>{&root});
    }
}

TEST_F(KyInFileCorrupt, HandMadeDamage)
{
    // qCompress() puts a 4-byte big-endian size before the zlib data. It is removed here so that
    // each case can claim a size of its own; the true size is 10 bytes.
    const QByteArray stream = qCompress(QByteArray("t\0e\0x\0t\0\0\0", 10)).mid(4);
    struct Case
    {
        const char* name;
        QByteArray sections;
        unsigned int read;
        // -1 where the damage stops the read and no section result is checked.
        int section;
        unsigned int sectionResult;
    };
    // A false section length breaks the framing, so read() itself fails. Damage inside a
    // well-framed section leaves read() at 0 and shows up in that section's result: a string that
    // claims 100 characters but holds 4 bytes gives KY_SECTION_LENGTH_EXCEEDED. Compressed strings
    // count the 4-byte size header in their length, hence stream.size() + 4.
    const Case cases[] = {
        {"length 0", KyTestBytes().sectionWithLength(0, KyTestIds::Int, QByteArray()).bytes,
         KY_FILE_FORMAT_INVALID, -1, 0},
        {"length 1", KyTestBytes().sectionWithLength(1, KyTestIds::Int, QByteArray()).bytes,
         KY_FILE_FORMAT_INVALID, -1, 0},
        {"length past the end", KyTestBytes().sectionWithLength(200, KyTestIds::Int, QByteArray(4, 0)).bytes,
         KY_FILE_FORMAT_INVALID, -1, 0},
        {"length 0xFFFFFFFF", KyTestBytes().sectionWithLength(0xFFFFFFFFu, KyTestIds::Int, QByteArray(4, 0)).bytes,
         KY_FILE_FORMAT_INVALID, -1, 0},
        {"inner section past its definition",
         KyTestBytes().section(0xF0, KyTestBytes().guid(KyTestClassIds::node()).str(QString()).sectionWithLength(40, KyTestIds::Int, QByteArray(4, 0)).bytes).bytes,
         KY_FILE_FORMAT_INVALID, -1, 0},
        {"string count past the section",
         KyTestBytes().section(KyTestIds::String, KyTestBytes().u16(100).raw("abcd").bytes).bytes, 0,
         KyTestIds::String, KY_SECTION_LENGTH_EXCEEDED},
        {"byte-array count past the section",
         KyTestBytes().section(KyTestIds::ByteArray, KyTestBytes().u32(1000).raw("abcd").bytes).bytes, 0,
         KyTestIds::ByteArray, KY_SECTION_LENGTH_EXCEEDED},
        {"byte-array count of 4 GB",
         KyTestBytes().section(KyTestIds::ByteArray, KyTestBytes().u32(0xFFFFFFFFu).raw("abcd").bytes).bytes, 0,
         KyTestIds::ByteArray, KY_SECTION_LENGTH_EXCEEDED},
        {"compressed string claiming 4 GB",
         KyTestBytes().section(KyTestIds::CompressedString,
                               KyTestBytes().u32(quint32(stream.size() + 4)).raw(QByteArray("\xff\xff\xff\xff", 4)).raw(stream).bytes).bytes,
         0, KyTestIds::CompressedString, KY_FILE_FORMAT_INVALID},
        {"compressed string claiming more than it inflates to",
         KyTestBytes().section(KyTestIds::CompressedString,
                               KyTestBytes().u32(quint32(stream.size() + 4)).raw(QByteArray("\x00\x00\x01\x00", 4)).raw(stream).bytes).bytes,
         0, KyTestIds::CompressedString, KY_FILE_FORMAT_INVALID},
        {"compressed string of garbage",
         KyTestBytes().section(KyTestIds::CompressedString, KyTestBytes().u32(12).raw(QByteArray("\x00\x00\x00\x10garbage!", 12)).bytes).bytes,
         0, KyTestIds::CompressedString, KY_FILE_FORMAT_INVALID},
        {"compressed string shorter than its header",
         KyTestBytes().section(KyTestIds::CompressedString, KyTestBytes().u32(2).raw("ab").bytes).bytes, 0,
         KyTestIds::CompressedString, KY_FILE_FORMAT_INVALID},
        {"compressed string, whole",
         KyTestBytes().section(KyTestIds::CompressedString,
                               KyTestBytes().u32(quint32(stream.size() + 4)).raw(QByteArray("\x00\x00\x00\x0a", 4)).raw(stream).bytes).bytes,
         0, KyTestIds::CompressedString, 0},
        {"array past the section", KyTestBytes().section(KyTestIds::Arrays, QByteArray(5, 'a')).bytes, 0,
         KyTestIds::Arrays, KY_SECTION_LENGTH_EXCEEDED},
        {"pointer kind unknown", KyTestBytes().section(100, KyTestBytes().i16(0x77).i16(1).i32(0).bytes).bytes, 0,
         100, KY_OPERATION_FAILED},
        {"pointer cut short", KyTestBytes().section(100, KyTestBytes().i16(0xF2).i16(1).i16(0).bytes).bytes, 0,
         100, KY_OPERATION_FAILED},
        {"storable reference cut in its identifier",
         KyTestBytes().section(100, KyTestBytes().i16(0xF3).i16(1).u32(7).bytes).bytes, 0, 100,
         KY_SECTION_LENGTH_EXCEEDED},
    };
    // A claimed size that were believed would need far more memory than this process may take.
    const qint64 vm = kyCorruptVirtualSize();
    ASSERT_GT(vm, 0);
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    rlimit capped = old;
    // One GiB above the present use leaves room for ordinary work, while a 4 GB allocation would
    // fail. Only the soft limit changes, so it can be raised again afterwards.
    capped.rlim_cur = rlim_t(vm + (qint64(1) << 30));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    // The loop body uses EXPECT and no ASSERT, so a failed check still reaches the setrlimit()
    // call that restores the old limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyTestNode root;
        // The marker text tells a value that was left alone from one that was cleared.
        root.values.text = QStringLiteral("untouched");
        root.values.bytes = QByteArray("untouched");
        root.values.compressed = QStringLiteral("untouched");
        const KyCorruptResult r =
            kyCorruptRead(KyTestBytes::withInfo(kyCorruptVersion).raw(c.sections).bytes, &root);
        EXPECT_EQ(r.opened, 0u);
        EXPECT_EQ(r.read, c.read);
        // The default 0xFFFF makes a section that was never loaded fail the check, even where 0 is
        // expected.
        if (c.section >= 0)
            EXPECT_EQ(root.results.value(c.section, 0xFFFF), c.sectionResult);
        if (c.section == KyTestIds::String)
            EXPECT_EQ(root.values.text.toStdString(), "untouched");
        if (c.section == KyTestIds::ByteArray)
            EXPECT_EQ(root.values.bytes.toStdString(), "untouched");
        // Unlike the two kinds above, a failed compressed string empties its target; the one whole
        // case yields "text".
        if (c.section == KyTestIds::CompressedString)
            EXPECT_EQ(root.values.compressed.toStdString(), c.sectionResult ? "" : "text");
        kyCorruptDeleteMade(keep + QSet<KyTestNode*>{&root});
    }
    setrlimit(RLIMIT_AS, &old);

    // A damaged file-information block: a length that runs past the file.
    KyTestNode root;
    // The block claims 90 bytes but holds an id and 4 bytes. The file information is parsed by
    // open(), so the error comes from there and not from read().
    const KyCorruptResult r = kyCorruptRead(
        KyTestBytes::header(kyCorruptVersion).sectionWithLength(90, 1, QByteArray(4, 0)).bytes, &root);
    EXPECT_EQ(r.opened, unsigned(KY_FILE_FORMAT_INVALID));
}
