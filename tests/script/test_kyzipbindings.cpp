// The script's zip archives, checked with zipinfo, unzip -t and python3's zipfile, and archives
// that try to write outside the folder they are extracted into.
#include "kyscriptbindingtest.h"

#include "kytesthome.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/time.h>

namespace {

using KyZipBindings = KyScriptBindingTest;

// name, size, external attributes and date of every entry, one line each, in archive order.
const char* const kyZipListing = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print('%s|%d|%d|%04d-%02d-%02d %02d:%02d:%02d' % ((i.filename, i.file_size, i.external_attr) + i.date_time))
)";

// Writes an archive of the entries given as name=text arguments ("name/" for a folder).
const char* const kyZipMaker = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for entry in sys.argv[2:]:
        name, _, text = entry.partition('=')
        z.writestr(name, text)
)";

// Returns lines such as "x.txt|7|0|2011-03-04 05:06:08". If python fails, the list can be empty
// just as for an archive without entries; a caller that must tell the two apart passes exitCode.
QStringList kyZipEntries(const QString& archive, int* exitCode = nullptr)
{
    const QByteArray listing = KyScriptBindingTest::python(QLatin1String(kyZipListing), {archive}, exitCode);
    // The newline after the last line would give an extra empty item, which is skipped. An entry
    // with an empty name still has its other fields, so its line stays.
    return QString::fromLatin1(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList kyZipNames(const QString& archive)
{
    QStringList names;
    // The name is the text before the first bar, so this works for names that contain no bar
    // themselves.
    for (const QString& line : kyZipEntries(archive))
        names.append(line.section(QLatin1Char('|'), 0, 0));
    return names;
}

// The tree every compression case starts from.
void kyZipSampleTree(const QString& root)
{
    // mkpath() makes the missing parents too, so root and sub come with it. sub/e stays empty and
    // is the folder that needs an entry of its own.
    QDir().mkpath(root + QStringLiteral("/sub/e"));
    KyScriptBindingTest::write(root + QStringLiteral("/x.txt"), "x text\n");
    KyScriptBindingTest::write(root + QStringLiteral("/sub/y.txt"), QByteArray(5000, 'y'));
}

} // namespace

// Files of a folder come before its sub folders, and a folder gets an entry only if it is empty,
// so there is none for sub/. Passing false as the second argument leaves out whatever lies in sub
// folders, the empty ones too.
TEST_F(KyZipBindings, CompressAllTakesFilesSubFoldersAndEmptyFolders)
{
    kyZipSampleTree(path(QStringLiteral("tree")));
    const QJSValue answer = run(QStringLiteral("return [new ZipFile(%1).compressAll(%2), new KyZipFile(%3).compressAll(%2, false)];")
                                    .arg(litPath(QStringLiteral("all.zip")), litPath(QStringLiteral("tree")),
                                         litPath(QStringLiteral("flat.zip"))));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_TRUE(answer.property(1).toBool());
    const QStringList all = kyZipEntries(path(QStringLiteral("all.zip")));
    // The size is asserted because the lines below index the list; a shorter one would be read
    // past its end.
    ASSERT_EQ(all.size(), 3) << all.join('\n').toStdString();
    EXPECT_TRUE(all[0].startsWith(QStringLiteral("x.txt|7|0|")));
    EXPECT_TRUE(all[1].startsWith(QStringLiteral("sub/y.txt|5000|0|")));
    // 16 is 0x10, the directory bit of the MS-DOS attributes; the files carry 0.
    EXPECT_TRUE(all[2].startsWith(QStringLiteral("sub/e/|0|16|")));
    EXPECT_EQ(kyZipNames(path(QStringLiteral("flat.zip"))), QStringList{"x.txt"});
    for (const char* archive : {"all.zip", "flat.zip"}) {
        QByteArray output;
        EXPECT_EQ(tool(QStringLiteral("unzip"), {QStringLiteral("-t"), path(QLatin1String(archive))}, &output), 0)
            << output.constData();
        EXPECT_TRUE(output.contains("No errors detected")) << output.constData();
        EXPECT_EQ(tool(QStringLiteral("zipinfo"), {path(QLatin1String(archive))}, &output), 0) << output.constData();
    }
    // zipinfo sees the deflated file and the stored folder.
    QByteArray info;
    // The long listing names the method of each entry: defN stands for deflated, stor for stored
    // without compression.
    tool(QStringLiteral("zipinfo"), {QStringLiteral("-l"), path(QStringLiteral("all.zip"))}, &info);
    EXPECT_TRUE(info.contains("defN")) << info.constData();
    EXPECT_TRUE(info.contains("stor")) << info.constData();
}

// Entry names are relative to the folder being compressed. When that folder is itself the empty
// one, nothing is left for the name, and the listing line begins with the bar.
TEST_F(KyZipBindings, AnEmptyFolderGivesOneFolderEntryWithoutAName)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("empty"))));
    EXPECT_TRUE(run(QStringLiteral("return new ZipFile(%1).compressAll(%2);")
                        .arg(litPath(QStringLiteral("empty.zip")), litPath(QStringLiteral("empty"))))
                    .toBool());
    const QStringList entries = kyZipEntries(path(QStringLiteral("empty.zip")));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("|0|16|"))) << entries[0].toStdString();
    // A folder that is not there makes no archive and keeps an old one.
    ASSERT_TRUE(write(path(QStringLiteral("old.zip")), "old"));
    // The failure must show before old.zip is opened for writing, or its three bytes would be
    // lost.
    EXPECT_FALSE(run(QStringLiteral("return new ZipFile(%1).compressAll(%2);")
                         .arg(litPath(QStringLiteral("old.zip")), litPath(QStringLiteral("missing"))))
                     .toBool());
    EXPECT_EQ(read(path(QStringLiteral("old.zip"))), QByteArray("old"));
    // The listing marks folders with a slash. It would also show a temporary file left by either
    // call.
    EXPECT_EQ(tree(work), (QStringList{"empty.zip", "empty/", "old.zip"}));
}

TEST_F(KyZipBindings, EntryTimesAreTheFilesModificationTimes)
{
    kyZipSampleTree(path(QStringLiteral("tree")));
    // Zip times count in steps of two seconds and carry no time zone. Both times have even
    // seconds, 8 and 10, and are local, so they come back exactly; an odd second could not.
    const QDateTime fileTime(QDate(2011, 3, 4), QTime(5, 6, 8));
    const QDateTime folderTime(QDate(2012, 11, 30), QTime(23, 58, 10));
    for (const char* name : {"x.txt", "sub/y.txt"}) {
        QFile f(path(QStringLiteral("tree/") + QLatin1String(name)));
        // setFileTime() works on an open file. ReadWrite keeps the content, and the tree is
        // complete by now, so no later write changes the time again.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(fileTime, QFileDevice::FileModificationTime));
    }
    // A folder cannot be opened as a QFile, so its time is set through utimes(), which takes the
    // access time first and the modification time second. Creating something in sub/e after this
    // would renew the time.
    const timeval times[2] = {{folderTime.toSecsSinceEpoch(), 0}, {folderTime.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path(QStringLiteral("tree/sub/e"))).constData(), times), 0);
    EXPECT_TRUE(run(QStringLiteral("return new ZipFile(%1).compressAll(%2);")
                        .arg(litPath(QStringLiteral("dated.zip")), litPath(QStringLiteral("tree"))))
                    .toBool());
    const QStringList entries = kyZipEntries(path(QStringLiteral("dated.zip")));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].endsWith(QStringLiteral("|2011-03-04 05:06:08"))) << entries[0].toStdString();
    EXPECT_TRUE(entries[1].endsWith(QStringLiteral("|2011-03-04 05:06:08"))) << entries[1].toStdString();
    EXPECT_TRUE(entries[2].endsWith(QStringLiteral("|2012-11-30 23:58:10"))) << entries[2].toStdString();
}

// The archive lies in the folder that is walked, so the walk can meet the file it is writing.
// Packing it would put an unfinished archive inside itself.
TEST_F(KyZipBindings, AnArchiveInsideTheFolderItCompressesLeavesItselfOut)
{
    kyZipSampleTree(path(QStringLiteral("tree")));
    const QString code = QStringLiteral("return new ZipFile(%1).compressAll(%2);")
                             .arg(litPath(QStringLiteral("tree/self.zip")), litPath(QStringLiteral("tree")));
    // Made anew, then again over the first.
    for (int pass = 0; pass < 2; ++pass) {
        // In the first pass self.zip is not there when the call begins; in the second the earlier
        // archive is, and must be left out and replaced.
        EXPECT_TRUE(run(code).toBool()) << pass;
        EXPECT_EQ(kyZipNames(path(QStringLiteral("tree/self.zip"))), (QStringList{"x.txt", "sub/y.txt", "sub/e/"})) << pass;
    }
    // Nothing but the archive has been added to the tree, so any file used while writing is gone
    // again.
    EXPECT_EQ(tree(path(QStringLiteral("tree"))), (QStringList{"self.zip", "sub/", "sub/e/", "sub/y.txt", "x.txt"}));
    // A link that leads back up the tree is followed once, not for ever.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("tree")), path(QStringLiteral("tree/sub/loop"))));
    // sub/loop points to tree, so following it without a check would give sub/loop/x.txt,
    // sub/loop/sub/y.txt and so on without end. The names expected are the same three as before;
    // the loop adds none.
    EXPECT_TRUE(run(code).toBool());
    EXPECT_EQ(kyZipNames(path(QStringLiteral("tree/self.zip"))), (QStringList{"x.txt", "sub/y.txt", "sub/e/"}));
}

TEST_F(KyZipBindings, ExtractAllWritesWhatZipPackedAndTakesAnyFormOfThePath)
{
    kyZipSampleTree(path(QStringLiteral("tree")));
    // The length 4 is needed because the literal starts with a zero byte and would otherwise count
    // as empty. Repeated, it gives 4000 bytes. write() makes the missing folder deeper on the way.
    ASSERT_TRUE(write(path(QStringLiteral("tree/sub/deeper/z.bin")), QByteArray("\0\1\2\3", 4).repeated(1000)));
    QProcess zip;
    // Running zip inside tree with "." makes the entry names relative to it. The archive's own
    // path is absolute and lies outside the tree, so it is not packed.
    zip.setWorkingDirectory(path(QStringLiteral("tree")));
    zip.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"), path(QStringLiteral("made.zip")), QStringLiteral(".")});
    ASSERT_TRUE(zip.waitForFinished());
    ASSERT_EQ(zip.exitCode(), 0);
    // Even the leading slash becomes a backslash, and out1 is given with a slash at its end; both
    // forms must lead to the intended folder.
    QString backslashed = path(QStringLiteral("out2"));
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // One object extracts twice without an open() or close() in the script, so the first call must
    // leave it ready for the next.
    const QJSValue answer = run(QStringLiteral("var z = new ZipFile(%1); return [z.extractAll(%2), z.extractAll(%3)];")
                                    .arg(litPath(QStringLiteral("made.zip")), lit(path(QStringLiteral("out1/"))), lit(backslashed)));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_TRUE(answer.property(1).toBool());
    // Folder entries make no folder of their own: the empty one is not there.
    const QStringList expected = {"sub/", "sub/deeper/", "sub/deeper/z.bin", "sub/y.txt", "x.txt"};
    for (const char* out : {"out1", "out2"}) {
        // Folders are made when a file needs them: sub/deeper/ appears because of z.bin, while
        // sub/e/, which holds no file, does not.
        EXPECT_EQ(tree(path(QLatin1String(out))), expected) << out;
        for (const char* file : {"x.txt", "sub/y.txt", "sub/deeper/z.bin"})
            EXPECT_EQ(read(path(QLatin1String(out) + QLatin1Char('/') + QLatin1String(file))),
                      read(path(QStringLiteral("tree/") + QLatin1String(file))))
                << out << " " << file;
    }
}

TEST_F(KyZipBindings, AnArchiveWithoutEntriesOrNoArchiveAtAllExtractsNothing)
{
    // With no entry arguments python writes a valid archive that holds just its end record.
    python(QLatin1String(kyZipMaker), {path(QStringLiteral("none.zip"))});
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("none.zip"))));
    ASSERT_TRUE(write(path(QStringLiteral("text.zip")), "no archive"));
    ASSERT_TRUE(write(path(QStringLiteral("folders.zip")), QByteArray()));
    // "only/" has no equals sign, so its text is empty and the slash makes it a folder entry. The
    // maker opens the file for writing and replaces what was there.
    python(QLatin1String(kyZipMaker), {path(QStringLiteral("folders.zip")), QStringLiteral("only/")});
    // Three archives fail for different reasons: no entries, no zip format, no file. The fourth
    // call fails on its empty target, since the same archive succeeds in the fifth. An archive of
    // folder entries alone counts as success although nothing is written.
    const QJSValue answer = run(QStringLiteral(
        "return [new ZipFile(%1).extractAll(%2), new ZipFile(%3).extractAll(%2), new ZipFile(%4).extractAll(%2),"
        "        new ZipFile(%5).extractAll(''), new ZipFile(%6).extractAll(%2)];")
                                    .arg(litPath(QStringLiteral("none.zip")), litPath(QStringLiteral("out")),
                                         litPath(QStringLiteral("text.zip")), litPath(QStringLiteral("missing.zip")),
                                         litPath(QStringLiteral("folders.zip")), litPath(QStringLiteral("folders.zip"))));
    EXPECT_FALSE(answer.property(0).toBool());
    EXPECT_FALSE(answer.property(1).toBool());
    EXPECT_FALSE(answer.property(2).toBool());
    EXPECT_FALSE(answer.property(3).toBool());
    EXPECT_TRUE(answer.property(4).toBool()) << "folder entries are skipped";
    // Neither the failures nor the success may create the target folder; it comes into being with
    // the first file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out"))));
}

TEST_F(KyZipBindings, AnOpenArchiveAnswersItsListingAndComment)
{
    kyZipSampleTree(path(QStringLiteral("tree")));
    QProcess zip;
    zip.setWorkingDirectory(path(QStringLiteral("tree")));
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-z"), path(QStringLiteral("c.zip")),
                                      QStringLiteral("x.txt"), QStringLiteral("sub/y.txt")});
    // With -z zip reads the archive comment from its standard input, so the process must be
    // running before the write, and the channel must be closed to end the comment.
    ASSERT_TRUE(zip.waitForStarted());
    zip.write("the comment\n");
    zip.closeWriteChannel();
    ASSERT_TRUE(zip.waitForFinished());
    ASSERT_EQ(zip.exitCode(), 0);
    // Appending with python adds a third entry that has a comment of its own and keeps the
    // archive's comment.
    python(QStringLiteral("import sys, zipfile\n"
                          "with zipfile.ZipFile(sys.argv[1], 'a') as z:\n"
                          "    i = zipfile.ZipInfo('noted.txt'); i.comment = b'entry note'; z.writestr(i, 'n')\n"),
           {path(QStringLiteral("c.zip"))});
    // The calls share one current entry, so their order matters. getFileNames() walks the whole
    // archive and leaves the last entry, noted.txt, as the current one. goToNextFile() answers
    // false after the last entry, and locateFile() moves to the entry it finds. After close() the
    // object answers like one never opened: count 0, empty comment, null name.
    const QJSValue answer = run(QStringLiteral(
        "var z = new ZipFile(%1);"
        "var closed = [z.getNumEntries(), z.getFileNames().length, z.goToFirstFile(), z.getCurrentFileName(), z.locateFile('x.txt')];"
        "var r = [z.open(ZipFile.ReadOnly), z.getNumEntries(), z.getGlobalComment(), z.getFileNames().join(),"
        "         z.getCurrentFileName(), z.goToFirstFile(), z.getCurrentFileName(), z.goToNextFile(),"
        "         z.getCurrentFileName(), z.goToNextFile(), z.getCurrentFileComment(), z.goToNextFile(),"
        "         z.locateFile('sub/y.txt'), z.getCurrentFileName(), z.getCurrentFileComment(), z.locateFile('none')];"
        "z.close(); r.push(z.getNumEntries(), z.getGlobalComment(), z.getCurrentFileName());"
        "var append = new ZipFile(%1); r.push(append.open(ZipFile.Append), append.getNumEntries()); append.close();"
        "return [closed, r];")
                                    .arg(litPath(QStringLiteral("c.zip"))));
    const QJSValue closed = answer.property(0);
    EXPECT_EQ(closed.property(0).toInt(), 0);
    EXPECT_EQ(closed.property(1).toInt(), 0);
    EXPECT_FALSE(closed.property(2).toBool());
    EXPECT_TRUE(closed.property(3).isNull());
    EXPECT_FALSE(closed.property(4).toBool());
    const QVariantList expected = {true, 3, QStringLiteral("the comment"), QStringLiteral("x.txt,sub/y.txt,noted.txt"),
                                   QStringLiteral("noted.txt"), true, QStringLiteral("x.txt"), true,
                                   QStringLiteral("sub/y.txt"), true, QStringLiteral("entry note"), false,
                                   true, QStringLiteral("sub/y.txt"), QString(), false,
                                   0, QString(), QVariant::fromValue(nullptr), true, 3};
    const QVariantList got = answer.property(1).toVariant().toList();
    // 16 answers from the open archive, 3 after closing and 2 from the appending object make 21. A
    // wrong count ends the test before the loop indexes expected.
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        // The others are compared as text, so it does not matter which number type the script
        // hands back. Null is checked by itself, because an empty string would pass for it in a
        // comparison of texts.
        if (expected[i].isNull() && expected[i].typeId() == QMetaType::Nullptr)
            EXPECT_TRUE(got[i].isNull()) << i;
        else
            EXPECT_EQ(got[i].toString(), expected[i].toString()) << i;
    }
}

// close() writes the end record even if no entry was added, which makes the file a readable
// archive. extractAll() still answers false, as it does for python's empty archive.
TEST_F(KyZipBindings, OpeningForWritingAndClosingLeavesAnEmptyArchive)
{
    const QJSValue answer = run(QStringLiteral("var z = new ZipFile(%1); var r = z.open(ZipFile.WriteOnly); z.close();"
                                               "return [r, z.extractAll(%2)];")
                                    .arg(litPath(QStringLiteral("empty.zip")), litPath(QStringLiteral("out"))));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_FALSE(answer.property(1).toBool()) << "no entry to extract";
    // With Append as well, the archive is written after what the file holds.
    ASSERT_TRUE(write(path(QStringLiteral("after.zip")), "leading bytes"));
    EXPECT_TRUE(run(QStringLiteral("var z = new ZipFile(%1); var r = z.open(ZipFile.WriteOnly | ZipFile.Append); z.close(); return r;")
                        .arg(litPath(QStringLiteral("after.zip"))))
                    .toBool());
    const QByteArray after = read(path(QStringLiteral("after.zip")));
    EXPECT_TRUE(after.startsWith("leading bytes")) << after.toHex().constData();
    // "leading bytes" is 13 characters long, so the archive starts at offset 13. With no entries
    // the first thing there is the end record, whose signature is PK 5 6.
    EXPECT_TRUE(after.mid(13).startsWith("PK\x05\x06")) << after.toHex().constData();
    // An empty list alone could also mean that python failed to read the file. The exit code
    // settles that, and starting from -1 keeps a call that never set it from looking like success.
    int exitCode = -1;
    EXPECT_TRUE(kyZipEntries(path(QStringLiteral("empty.zip")), &exitCode).isEmpty());
    EXPECT_EQ(exitCode, 0);
}

// An entry may be written only below the target folder, judged by where its path really ends and
// not just by its text. One entry that breaks this makes the whole call answer false.
TEST_F(KyZipBindings, NamesThatLeadOutsideTheTargetWriteNothingThereAndFail)
{
    // a/../../x steps into a, back to the target and then above it, ending beside the target
    // folder. Backslashes count as separators, so a\..\..\x ends at the same place. out and gone
    // are links inside the target, so their names look harmless as text and show their destination
    // only on disk.
    const struct
    {
        const char* name;
        QStringList entries;
    } cases[] = {
        {"parent", {"../x=x"}},
        {"parent further on", {"a/../../x=x"}},
        {"backslashed parent", {"a\\..\\..\\x=x"}},
        {"backslashed into a new folder", {"b\\..\\..\\made/x=x"}},
        {"absolute", {"/abs/x=x"}},
        {"drive letter", {"C:/x=x"}},
        {"through a link", {"out/f=f"}},
        {"through a link into a new folder", {"out/new/f=f"}},
        {"through a dangling link", {"gone/f=f"}},
        {"through a dangling link into a new folder", {"gone/new/f=f"}},
        {"after a good entry", {"good.txt=good", "../x=x"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a folder of its own, h0 to h10, so what one leaves behind cannot decide
        // another.
        const QString base = path(QStringLiteral("h%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/target")));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/outside")));
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/outside"), base + QStringLiteral("/target/out")));
        // One that leads to a place not made yet.
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/outside/ghost"), base + QStringLiteral("/target/gone")));
        int exitCode = -1;
        python(QLatin1String(kyZipMaker), QStringList{base + QStringLiteral("/hostile.zip")} + c.entries, &exitCode);
        ASSERT_EQ(exitCode, 0) << c.name;
        // Makes sure that python stored the names at all; with an entry missing, the extraction
        // could fail for another reason and the case would prove nothing.
        ASSERT_EQ(kyZipNames(base + QStringLiteral("/hostile.zip")).size(), c.entries.size()) << c.name;
        EXPECT_FALSE(run(QStringLiteral("return new ZipFile(%1).extractAll(%2);")
                             .arg(lit(base + QStringLiteral("/hostile.zip")), lit(base + QStringLiteral("/target"))))
                         .toBool())
            << c.name;
        // Only what lies inside the target folder may have changed; the link is still a link and
        // nothing arrived where it leads.
        QStringList around = tree(base);
        // Drops what lies below target/ except the two links. So target/good.txt or a folder
        // target/a/ is allowed, while a new outside/f or made/x stays in the list and fails the
        // comparison.
        around.removeIf([](const QString& name) {
            return name.startsWith(QLatin1String("target/")) && name != QLatin1String("target/")
                   && name != QLatin1String("target/out") && name != QLatin1String("target/gone");
        });
        EXPECT_EQ(around, (QStringList{"hostile.zip", "outside/", "target/", "target/gone", "target/out"})) << c.name;
        EXPECT_TRUE(QFileInfo(base + QStringLiteral("/target/out")).isSymLink()) << c.name;
        EXPECT_TRUE(QFileInfo(base + QStringLiteral("/target/gone")).isSymLink()) << c.name;
        // Covers both links: out leads to this folder, and gone to ghost in it, which must not
        // have been made either.
        EXPECT_EQ(tree(base + QStringLiteral("/outside")), QStringList()) << c.name;
    }
    // These places lie outside the case's folder, so the listing above could not show a file
    // written there.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/abs/x")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/x")));
    // h10 is the last case, whose first entry is good. Entries are written one after the other and
    // are not taken back when a later one is refused.
    EXPECT_EQ(read(path(QStringLiteral("h10/target/good.txt"))), QByteArray("good")) << "earlier entries stay";
}

// Here the link stands where the file itself should go, not in the folder path before it. Such an
// entry succeeds: the link is removed and a plain file takes its place, whether or not the link's
// destination exists.
TEST_F(KyZipBindings, ALinkInTheWayIsReplacedNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("target"))));
    ASSERT_TRUE(write(path(QStringLiteral("outside/file.txt")), "outside"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/file.txt")), path(QStringLiteral("target/lnk"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/ghost")), path(QStringLiteral("target/dangle"))));
    python(QLatin1String(kyZipMaker), {path(QStringLiteral("links.zip")), QStringLiteral("lnk=inside"), QStringLiteral("dangle=inside too")});
    EXPECT_TRUE(run(QStringLiteral("return new ZipFile(%1).extractAll(%2);")
                        .arg(litPath(QStringLiteral("links.zip")), litPath(QStringLiteral("target"))))
                    .toBool());
    EXPECT_EQ(read(path(QStringLiteral("outside/file.txt"))), QByteArray("outside"));
    // Opening target/dangle for writing without removing the link first would create this file.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("outside/ghost"))));
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("target/lnk"))).isSymLink());
    EXPECT_EQ(read(path(QStringLiteral("target/lnk"))), QByteArray("inside"));
    // The bytes are readable although ghost does not exist, so they belong to a file in target
    // itself.
    EXPECT_EQ(read(path(QStringLiteral("target/dangle"))), QByteArray("inside too"));
}

TEST_F(KyZipBindings, AnEntryThatFailsItsCheckIsNotLeftBehind)
{
    // A stored entry whose checksum is changed in both of its headers, and a deflated one whose
    // data is damaged; each after a good entry.
    const char* const damage = R"(
import sys, zipfile, zlib, struct
path, name, method, mode = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
data = b'checked data ' * 200
with zipfile.ZipFile(path, 'w', method) as z:
    z.writestr('first.txt', 'first')
    z.writestr(name, data)
raw = bytearray(open(path, 'rb').read())
if mode == 'crc':
    crc = struct.pack('<I', zlib.crc32(data))
    raw = raw.replace(crc, struct.pack('<I', zlib.crc32(data) ^ 1))
else:
    at = raw.find(name.encode()) + len(name) + 20
    raw[at] ^= 0xff
open(path, 'wb').write(bytes(raw))
)";
    // The methods are zip's own numbers, 0 for stored and 8 for deflated. In the crc cases the
    // 2600 bytes unpack without trouble and only the final comparison fails, when the data has
    // already been written. In the data case one byte, 20 bytes after the name in the first
    // header, has its bits inverted.
    const struct
    {
        const char* name;
        const char* method;
        const char* mode;
    } cases[] = {{"stored.txt", "0", "crc"}, {"deflated.txt", "8", "crc"}, {"damaged.txt", "8", "data"}};
    for (const auto& c : cases) {
        const QString archive = path(QStringLiteral("%1.zip").arg(QLatin1String(c.name)));
        int exitCode = -1;
        const QByteArray out = python(QLatin1String(damage), {archive, QLatin1String(c.name), QLatin1String(c.method), QLatin1String(c.mode)}, &exitCode);
        ASSERT_EQ(exitCode, 0) << out.constData();
        const QString target = path(QStringLiteral("out_%1").arg(QLatin1String(c.name)));
        EXPECT_FALSE(run(QStringLiteral("return new ZipFile(%1).extractAll(%2);").arg(lit(archive), lit(target))).toBool()) << c.name;
        // first.txt shows that extraction got as far as the second entry. Neither that entry nor a
        // partial or temporary file may remain.
        EXPECT_EQ(tree(target), QStringList{"first.txt"}) << c.name;
    }
}

TEST_F(KyZipBindings, AFolderThatCannotBeWrittenGetsNothingAndKeepsWhatItHolds)
{
    kyZipSampleTree(path(QStringLiteral("tree")));
    // The good archive is made while everything can still be written, so the extractions below can
    // fail because of the folder alone.
    ASSERT_TRUE(run(QStringLiteral("return new ZipFile(%1).compressAll(%2);")
                        .arg(litPath(QStringLiteral("good.zip")), litPath(QStringLiteral("tree"))))
                    .toBool());
    const QString locked = path(QStringLiteral("locked"));
    ASSERT_TRUE(write(locked + QStringLiteral("/old.zip"), "old archive"));
    ASSERT_TRUE(write(locked + QStringLiteral("/x.txt"), "old x"));
    // The two old files have to be in place before this, because nothing can be added to the
    // folder afterwards.
    ASSERT_TRUE(KyTestHome::denyWrites(locked));
    // Some cases aim at a file that is there and others at a new one, since replacing and creating
    // can fail at different steps. The scripts are only put together here and run in the loop
    // further down.
    const struct
    {
        const char* name;
        QString code;
    } cases[] = {
        {"compressAll over an archive there",
         QStringLiteral("new ZipFile(%1).compressAll(%2)").arg(lit(locked + QStringLiteral("/old.zip")), litPath(QStringLiteral("tree")))},
        {"compressAll of a new archive there",
         QStringLiteral("new ZipFile(%1).compressAll(%2)").arg(lit(locked + QStringLiteral("/new.zip")), litPath(QStringLiteral("tree")))},
        {"extractAll into it",
         QStringLiteral("new ZipFile(%1).extractAll(%2)").arg(litPath(QStringLiteral("good.zip")), lit(locked))},
        {"extractAll into a folder to make there",
         QStringLiteral("new ZipFile(%1).extractAll(%2)").arg(litPath(QStringLiteral("good.zip")), lit(locked + QStringLiteral("/new")))},
        {"zip into a gzip file there",
         QStringLiteral("new GZFile(%1).zip(%2)").arg(lit(locked + QStringLiteral("/x.gz")), litPath(QStringLiteral("tree/x.txt")))},
        {"unzip into a plain file there",
         QStringLiteral("new GZFile(%1).unzip(%2)").arg(litPath(QStringLiteral("x.gz")), lit(locked + QStringLiteral("/x.txt")))},
    };
    // The unzip case reads this file. It must exist before the loop, or that case would fail for
    // want of a source and say nothing about the folder.
    ASSERT_TRUE(run(QStringLiteral("return new GZFile(%1).zip(%2);").arg(litPath(QStringLiteral("x.gz")), litPath(QStringLiteral("tree/x.txt"))))
                    .toBool());
    for (const auto& c : cases) {
        EXPECT_FALSE(run(QStringLiteral("return %1;").arg(c.code)).toBool()) << c.name;
        // Checked after each call, so a leftover is blamed on the call that made it. new.zip, new/
        // and x.gz must not appear.
        EXPECT_EQ(tree(locked), (QStringList{"old.zip", "x.txt"})) << c.name;
    }
    // The names alone would not show a file that was emptied or overwritten in place, so the
    // contents are compared as well.
    EXPECT_EQ(read(locked + QStringLiteral("/old.zip")), QByteArray("old archive"));
    EXPECT_EQ(read(locked + QStringLiteral("/x.txt")), QByteArray("old x"));
    // Its owner may open it again, so that the work folder can go.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
