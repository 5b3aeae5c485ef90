// The script's file information, plain files and folders, driven through scripts.
#include "kyscriptbindingtest.h"

#include "base/kyfilename.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using KyFileBindings = KyScriptBindingTest;

// A file of that size that takes no room on disk.
bool kySparseFile(const QString& path, qint64 size)
{
    // WriteOnly creates the file or empties one already there, and resize then sets the length
    // without writing any data. Answers false when either step fails; the QFile closes itself when
    // the function returns.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

TEST_F(KyFileBindings, SizesAreTextAndExactNumbersFromTheSixtyFourBitCount)
{
    const struct
    {
        qint64 size;
        const char* text;
    } cases[] = {{0, "0 bytes"},           {1023, "1023 bytes"},       {1024, "1 Kb"},
                 {1536, "1 Kb"},           {1048575, "1023 Kb"},       {1572864, "1.5 Mb"},
                 {1610612736, "1.5 Gb"},   {2147483648LL, "2.0 Gb"},   {3221225472LL, "3.0 Gb"},
                 {5368709120LL, "5.0 Gb"}};
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("size_%1").arg(c.size));
        ASSERT_TRUE(kySparseFile(file, c.size)) << c.size;
        const QJSValue answer = run(QStringLiteral("var f = new FileInfo(%1); return [f.sizeStr(), f.size()];").arg(lit(file)));
        EXPECT_EQ(answer.property(0).toString(), QLatin1String(c.text)) << c.size;
        // A number, exact well beyond 32 bits.
        EXPECT_TRUE(answer.property(1).isNumber());
        // A script number is a double, which holds whole numbers exactly up to 2^53, so going back
        // to qint64 loses nothing at these sizes. toInt() would wrap for the cases above 2 GB.
        EXPECT_EQ(qint64(answer.property(1).toNumber()), c.size) << c.size;
    }
}

TEST_F(KyFileBindings, NamesKeepWhatWasGivenAndPathsAreAbsolute)
{
    // The script gives relative names, which are resolved against the process's current folder, so
    // that has to be the work folder before the script runs.
    ASSERT_TRUE(QDir::setCurrent(work));
    ASSERT_TRUE(write(path(QStringLiteral("a/b.tar.gz")), "x"));
    const QJSValue answer = run(QStringLiteral(
        "var f = new KyFileInfo('a/b.tar.gz');"
        "return [f.fileName(), f.baseName(), f.extension(), f.path(), f.absFileName(), f.exists(), f.isHidden(),"
        "        new FileInfo('a/.hidden').isHidden(), new FileInfo('a/none').exists()];"));
    EXPECT_EQ(answer.property(0).toString(), QStringLiteral("a/b.tar.gz"));
    // The name is split at its last dot: b.tar.gz gives the base name b.tar and the extension gz,
    // not b and tar.gz.
    EXPECT_EQ(answer.property(1).toString(), QStringLiteral("b.tar"));
    EXPECT_EQ(answer.property(2).toString(), QStringLiteral("gz"));
    // path() and absFileName() are compared with what QFileInfo makes of the full path, although
    // the script object was given a relative one. fileName() above keeps the relative text as it
    // was passed in.
    EXPECT_EQ(answer.property(3).toString(), QFileInfo(path(QStringLiteral("a/b.tar.gz"))).absolutePath());
    EXPECT_TRUE(QDir::isAbsolutePath(answer.property(3).toString()));
    EXPECT_EQ(answer.property(4).toString(), QFileInfo(path(QStringLiteral("a/b.tar.gz"))).absoluteFilePath());
    EXPECT_TRUE(answer.property(5).toBool());
    EXPECT_FALSE(answer.property(6).toBool());
    // a/.hidden is not created here, so the answer has to come from the leading dot in the name
    // and not from a look at the disk.
    EXPECT_TRUE(answer.property(7).toBool());
    EXPECT_FALSE(answer.property(8).toBool());
}

TEST_F(KyFileBindings, TimesArriveAsDatesAndRemoveDeletes)
{
    const QString file = path(QStringLiteral("dated.txt"));
    ASSERT_TRUE(write(file, "x"));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1262304000); // 2010-01-01 00:00 UTC
    {
        // setFileTime needs an open file, and the block closes it again before the script looks at
        // the times. The access time is set 60 seconds later than the modification time, so a
        // mix-up of the two would show.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
        ASSERT_TRUE(f.setFileTime(when.addSecs(60), QFileDevice::FileAccessTime));
    }
    // A script array is evaluated from left to right, so the times are read before remove() takes
    // the file away; the second remove() then finds nothing. created() is checked just for being a
    // valid date, since the test sets no creation time.
    const QJSValue answer = run(QStringLiteral(
        "var f = new KyFileInfo(%1);"
        "var dates = [f.created(), f.lastModified(), f.lastRead()];"
        "var all = dates.every(function(d) { return d instanceof Date && !isNaN(d.getTime()); });"
        "return [all, f.lastModified().getTime(), f.lastRead().getTime(), f.remove(), f.exists(), f.remove()];")
                                    .arg(lit(file)));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_EQ(qint64(answer.property(1).toNumber()), when.toMSecsSinceEpoch());
    EXPECT_EQ(qint64(answer.property(2).toNumber()), when.addSecs(60).toMSecsSinceEpoch());
    EXPECT_TRUE(answer.property(3).toBool());
    EXPECT_FALSE(answer.property(4).toBool());
    EXPECT_FALSE(answer.property(5).toBool()) << "nothing left to remove";
    EXPECT_FALSE(QFile::exists(file));
}

// The first line is 2999 letters and a line feed, 3000 bytes in all, and comes as 1023 + 1023 +
// 954; the line feed counts in the last piece. "last\n" follows as a piece of 5. The script reads
// the file once with readLines() and, after closing and reopening it to start from the beginning,
// again with readLine().
TEST_F(KyFileBindings, LinesComeInPiecesOfAtMost1023BytesAndEndInEmptyText)
{
    const QString file = path(QStringLiteral("long.txt"));
    ASSERT_TRUE(write(file, QByteArray(2999, 'x') + "\nlast\n"));
    const QJSValue answer = run(QStringLiteral(
        "var f = new File(%1); f.open(File.ReadOnly);"
        "var lines = f.readLines();"
        "var after = [f.readLine(), f.readLine(), f.eof(), f.readByte(), f.read()];"
        "f.close(); f.open(File.ReadOnly);"
        "var first = [f.readLine().length, f.readLine().length, f.readLine().length, f.readLine()];"
        "return [lines.map(function(l) { return l.length; }).join(), lines[3], after, first];")
                                    .arg(lit(file)));
    EXPECT_EQ(answer.property(0).toString(), QStringLiteral("1023,1023,954,5"));
    EXPECT_EQ(answer.property(1).toString(), QStringLiteral("last\n"));
    const QJSValue after = answer.property(2);
    EXPECT_EQ(after.property(0).toString(), QString());
    // An empty array would also turn into empty text, so the type is checked apart from the value.
    EXPECT_TRUE(after.property(0).isString());
    EXPECT_EQ(after.property(1).toString(), QString());
    EXPECT_TRUE(after.property(2).toBool());
    // -1 lies outside the byte range 0 to 255, so a script can tell the end of the file from a
    // byte of value 0.
    EXPECT_EQ(after.property(3).toInt(), -1);
    EXPECT_EQ(after.property(4).toString(), QString());
    const QJSValue first = answer.property(3);
    EXPECT_EQ(first.property(0).toInt(), 1023);
    EXPECT_EQ(first.property(1).toInt(), 1023);
    EXPECT_EQ(first.property(2).toInt(), 954);
    EXPECT_EQ(first.property(3).toString(), QStringLiteral("last\n"));
}

// The second argument of write() shortens the text but doesn't lengthen it: 2 gives "ab", while
// 10, 0, -4 and no length at all give the whole "abc". writeByte() keeps the low eight bits, so
// 256 + 66 = 322 is written as 66, the letter B.
TEST_F(KyFileBindings, WritesTakeTheLengthAndLinesTheirLineFeed)
{
    const struct
    {
        const char* code;
        const char* written;
    } cases[] = {
        {"f.write('abc', 10);", "abc"}, {"f.write('abc', 0);", "abc"},   {"f.write('abc', -4);", "abc"},
        {"f.write('abc', 2);", "ab"},   {"f.write('abc');", "abc"},      {"f.writeLine('abc');", "abc\n"},
        {"f.writeByte(65); f.writeByte(256 + 66);", "AB"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh file for each case, so that what an earlier case wrote can't make a later one
        // pass.
        const QString file = path(QStringLiteral("w%1").arg(n++));
        run(QStringLiteral("var f = new KyFile(%1); f.open(KyFile.WriteOnly); %2 f.close();").arg(lit(file), QLatin1String(c.code)));
        EXPECT_EQ(read(file), QByteArray(c.written)) << c.code;
    }
}

TEST_F(KyFileBindings, BytesAreLatin1BothWaysAndAZeroEndsTheText)
{
    // Each character from U+0080 to U+00FF has to become the one byte of the same value, 128 bytes
    // in all. UTF-8 would write two bytes for each of them.
    const QString file = path(QStringLiteral("bytes.bin"));
    const QJSValue back = run(QStringLiteral(
        "var text = ''; for (var c = 0x80; c <= 0xff; ++c) text += String.fromCharCode(c);"
        "var f = new File(%1); f.open(File.WriteOnly); f.write(text); f.close();"
        "f.open(File.ReadOnly); var read = f.read(); f.close();"
        "f.open(File.ReadOnly); var firstByte = f.readByte(); f.close();"
        "return [read == text, read.length, firstByte];")
                                  .arg(lit(file)));
    QByteArray expected;
    for (int c = 0x80; c <= 0xff; ++c)
        expected.append(char(c));
    EXPECT_EQ(read(file), expected);
    EXPECT_TRUE(back.property(0).toBool());
    EXPECT_EQ(back.property(1).toInt(), 128);
    // The byte 0x80 arrives as 128 and not as the negative number a signed char would give, which
    // keeps -1 free to mean the end of the file.
    EXPECT_EQ(back.property(2).toInt(), 0x80);

    const QString zero = path(QStringLiteral("zero.bin"));
    // The length is given because the text holds zero bytes; without it QByteArray would stop at
    // the first one and keep just "ab".
    ASSERT_TRUE(write(zero, QByteArray("ab\0cd\nef\0g\n", 11)));
    const QJSValue cut = run(QStringLiteral(
        "var f = new File(%1); f.open(File.ReadOnly); var all = f.read(); f.close();"
        "f.open(File.ReadOnly); var lines = f.readLines(); return [all, lines.join('|')];")
                                 .arg(lit(zero)));
    EXPECT_EQ(cut.property(0).toString(), QStringLiteral("ab"));
    // Each line is cut at its own zero, and its line feed goes with the part cut off. "ab\0cd\n"
    // gives "ab", and the next line still starts after that line feed, at "ef".
    EXPECT_EQ(cut.property(1).toString(), QStringLiteral("ab|ef"));
}

TEST_F(KyFileBindings, AFileNotOpenOrNotOpenForTheAccessReadsAndWritesNothing)
{
    const QString file = path(QStringLiteral("kept.txt"));
    ASSERT_TRUE(write(file, "kept\n"));
    // Has to exist before the script runs, so that its messages are caught for the check at the
    // end.
    KyMessageCatcher catcher;
    const QJSValue answer = run(QStringLiteral(
        "var f = new File(%1);"
        "f.write('lost'); f.writeLine('lost'); f.writeByte(65);"
        "var closed = [f.read(), f.readLine(), f.readLines().length, f.readByte(), f.eof()];"
        "f.open(File.ReadOnly); f.write('lost'); f.writeByte(65); f.close();"
        "var w = new File(%2); w.open(File.WriteOnly); var unread = [w.read(), w.readLine(), w.readByte()]; w.close();"
        "return [closed, unread];")
                                    .arg(lit(file), litPath(QStringLiteral("new.txt"))));
    // Neither the writes before open() nor those to the file opened for reading may change it.
    EXPECT_EQ(read(file), QByteArray("kept\n"));
    const QJSValue closed = answer.property(0);
    EXPECT_EQ(closed.property(0).toString(), QString());
    EXPECT_EQ(closed.property(1).toString(), QString());
    EXPECT_EQ(closed.property(2).toInt(), 0);
    EXPECT_EQ(closed.property(3).toInt(), -1);
    // A closed file counts as being at its end, so a script that loops until eof() stops instead
    // of running forever.
    EXPECT_TRUE(closed.property(4).toBool());
    const QJSValue unread = answer.property(1);
    EXPECT_EQ(unread.property(0).toString(), QString());
    EXPECT_EQ(unread.property(2).toInt(), -1);
    // QIODevice prints warnings of its own when it is read or written while closed or in the wrong
    // mode. An empty list means the bindings hold such calls back before they get that far.
    EXPECT_TRUE(catcher.warnings().isEmpty()) << catcher.warnings().join('|').toStdString();
}

// The euro sign and U+0100 have no Latin-1 byte and each become a question mark, while U+00E9 has
// one and is written as 0xE9. Characters are lost in two separate calls, yet one warning is
// expected for the file.
TEST_F(KyFileBindings, ACharacterOutsideLatin1IsAQuestionMarkAndOneWarningNamesTheFile)
{
    const QString file = path(QStringLiteral("euro.txt"));
    KyMessageCatcher catcher;
    run(QStringLiteral("var f = new File(%1); f.open(File.WriteOnly); f.write('a\\u20acb'); f.writeLine('\\u0100 again'); f.write('\\u00e9'); f.close();")
            .arg(lit(file)));
    EXPECT_EQ(read(file), QByteArray("a?b? again\n\xe9"));
    const QStringList warnings = catcher.warnings();
    ASSERT_EQ(warnings.size(), 1) << warnings.join('|').toStdString();
    EXPECT_TRUE(warnings.first().contains(file)) << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("Latin-1")));
}

TEST_F(KyFileBindings, AccessModesReachTheFileUnchanged)
{
    const QJSValue values = run(QStringLiteral(
        "return [File.ReadOnly, File.WriteOnly, File.ReadWrite, File.Append, File.Truncate, File.Translate,"
        "        new KyFile('x').Translate];"));
    // These match the open mode flags of QIODevice, with Translate at the value of its Text flag.
    // The last entry reads Translate from an object instead of from the constructor and has to
    // agree with the one before.
    const int expected[] = {1, 2, 3, 4, 8, 16, 16};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(values.property(quint32(i)).toInt(), expected[i]) << i;

    // The file starts as "a\r\nb\n" in each case. With ReadWrite the X replaces the a and leaves
    // the position at 1, so the next line read is "\r\n". WriteOnly empties the file on opening,
    // Append alone is enough to write at the end, and Translate turns "\r\n" into "\n" for the
    // reader without changing the file.
    const struct
    {
        const char* name;
        int mode;
        const char* code;
        const char* answer;
        const char* left;
    } cases[] = {
        {"ReadOnly", 1, "f.write('X'); return f.readLine();", "a\r\n", "a\r\nb\n"},
        {"WriteOnly empties", 2, "f.write('X'); return f.readByte();", "-1", "X"},
        {"ReadWrite keeps and overwrites", 3, "f.write('X'); return f.readLine();", "\r\n", "X\r\nb\n"},
        {"Append", 4, "f.write('X'); return '';", "", "a\r\nb\nX"},
        {"ReadWrite and Truncate", 3 | 8, "var r = f.readByte(); f.write('X'); return r;", "-1", "X"},
        {"ReadOnly and Translate", 1 | 16, "return f.readLine();", "a\n", "a\r\nb\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("mode%1").arg(n++));
        ASSERT_TRUE(write(file, "a\r\nb\n"));
        // The case's code runs in an inner function, so its return ends that function alone and
        // close() still follows. The file must be closed before its contents are compared, or a
        // buffered write might not be on disk yet.
        const QJSValue answer = run(QStringLiteral("var f = new File(%1); if (!f.open(%2)) return 'not opened';"
                                                   "var r = (function() { %3 })(); f.close(); return r;")
                                        .arg(lit(file))
                                        .arg(c.mode)
                                        .arg(QLatin1String(c.code)));
        // The answers are compared as text, so the number -1 from readByte() matches "-1".
        EXPECT_EQ(answer.toString(), QLatin1String(c.answer)) << c.name;
        EXPECT_EQ(read(file), QByteArray(c.left)) << c.name;
    }
}

// Slashes and backslashes both separate names, and empty parts are skipped, so "//a//b/" means a/b
// inside the folder and not a path from the root. Folders already there are no failure, but an
// empty or absent name is, and so is a plain file where a folder is needed.
TEST_F(KyFileBindings, MkdirsMakesEachFolderInsideTheLastAndFailsOnWhatIsInTheWay)
{
    const struct
    {
        const char* name;
        const char* code;
        bool result;
        // What is left in the folder afterwards. Folders are listed with a trailing slash and
        // files without, so "a/b" in the last case is the file that stopped c from being made.
        QStringList tree;
    } cases[] = {
        {"slashes", "return d.mkdirs('a/b/c');", true, {"a/", "a/b/", "a/b/c/"}},
        {"backslashes", "return d.mkdirs('a\\\\b\\\\c');", true, {"a/", "a/b/", "a/b/c/"}},
        {"doubled and trailing", "return d.mkdirs('//a//b/');", true, {"a/", "a/b/"}},
        {"some there already", "d.mkdir('a'); return d.mkdirs('a/b');", true, {"a/", "a/b/"}},
        {"empty", "return d.mkdirs('');", false, {}},
        {"no name", "return d.mkdirs();", false, {}},
        {"a file in the way", "var f = new File(d.filePath('a')); f.open(File.WriteOnly); f.close(); return d.mkdirs('a/b');",
         false, {"a"}},
        {"a file further on", "d.mkdirs('a'); var f = new File(d.filePath('a/b')); f.open(File.WriteOnly); f.close();"
                              "return d.mkdirs('a/b/c');", false, {"a/", "a/b"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = path(QStringLiteral("m%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QJSValue answer = run(QStringLiteral("var d = new Dir(%1); var r = (function() { %2 })();"
                                                   "return [r, d.path()];")
                                        .arg(lit(folder), QLatin1String(c.code)));
        EXPECT_EQ(answer.property(0).toBool(), c.result) << c.name;
        EXPECT_EQ(answer.property(1).toString(), folder) << c.name << ": the object's own path stays";
        EXPECT_EQ(tree(folder), c.tree) << c.name;
    }
}

// The folders mkdirs makes stay inside its own: a name that climbs out with "..", or one that
// leads through a link out of the folder, answers false and makes nothing anywhere; a link that
// stays inside is followed.
TEST_F(KyFileBindings, MkdirsNeverMakesAFolderOutsideItsOwn)
{
    // The target of the link named out in each case's folder. It is shared by the cases and has to
    // stay empty through all of them.
    const QString outside = path(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const struct
    {
        const char* name;
        const char* dirName;
        bool result;
        // The links in and out are listed without a slash and not entered. "a/../a" would end
        // inside the folder but is refused as well, and the missing "a/" shows that the name is
        // turned down before its first part is made.
        QStringList tree;
    } cases[] = {
        {"climbing out", "a/../../../x", false, {"in", "inner/", "out"}},
        {"climbing out at once", "../x", false, {"in", "inner/", "out"}},
        {"climbing back in", "a/../a", false, {"in", "inner/", "out"}},
        {"through a link out", "out/x/y", false, {"in", "inner/", "out"}},
        {"through a link that stays inside", "in/x", true, {"in", "inner/", "inner/x/", "out"}},
        {"dots that stay", "./a/./b", true, {"a/", "a/b/", "in", "inner/", "out"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two levels of extra folders give the climbing names somewhere to land: "a/../../../x"
        // from deep/er/k0 comes out at deep/x, still below the work folder, where the check can
        // look for it.
        const QString folder = path(QStringLiteral("deep/er/k%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
        ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/out")));
        ASSERT_TRUE(QFile::link(folder + QStringLiteral("/inner"), folder + QStringLiteral("/in")));
        const QJSValue answer = run(QStringLiteral("return new Dir(%1).mkdirs(%2);").arg(lit(folder), lit(QString::fromLatin1(c.dirName))));
        EXPECT_EQ(answer.toBool(), c.result);
        EXPECT_EQ(tree(folder), c.tree);
        EXPECT_EQ(tree(outside), QStringList()) << "nothing is made through the link";
        // cleanPath resolves the ".." parts in the text alone. Asking the file system for the raw
        // path would fail as long as a is missing, and the check would then pass even if x had
        // been made.
        EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(folder + QStringLiteral("/a/../../../x"))));
        EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(folder + QStringLiteral("/../x"))));
    }
}

TEST_F(KyFileBindings, CopyAndMoveOntoTheSameFileLeaveIt)
{
    // One file under three names: itself, a symbolic link and a hard link. Opening the destination
    // of such a copy for writing would empty the source, and a move that deletes its source would
    // lose the contents.
    ASSERT_TRUE(write(path(QStringLiteral("same.txt")), "same"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("same.txt")), path(QStringLiteral("link.txt"))));
    // QFile::link makes symbolic links on Unix, so the hard link needs the system call. Comparing
    // paths, even resolved ones, can't tell that hard.txt and same.txt are the same file.
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("same.txt"))).constData(),
                     QFile::encodeName(path(QStringLiteral("hard.txt"))).constData()),
              0);
    const QJSValue answer = run(QStringLiteral(
        "var d = new Dir(%1);"
        "return [d.copy('same.txt', 'same.txt'), d.copy('same.txt', './same.txt'), d.copy('same.txt', 'link.txt'),"
        "        d.copy('hard.txt', 'same.txt'), d.move('same.txt', %2), d.move('same.txt', 'link.txt')];")
                                    .arg(lit(work), litPath(QStringLiteral("same.txt"))));
    for (quint32 i = 0; i < 6; ++i)
        EXPECT_TRUE(answer.property(i).toBool()) << i;
    EXPECT_EQ(read(path(QStringLiteral("same.txt"))), QByteArray("same"));
    // The move onto link.txt answers true but must not replace the link by the file it points to.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.txt"))).isSymLink());
}

TEST_F(KyFileBindings, ARelativeDirCopiesAndMovesRelativeToItself)
{
    // 'rel' is found from the current folder, while f.txt, c.txt and into are found inside rel.
    // The work folder itself has no such names, so looking them up there would fail.
    ASSERT_TRUE(QDir::setCurrent(work));
    ASSERT_TRUE(write(path(QStringLiteral("rel/f.txt")), "moved"));
    ASSERT_TRUE(write(path(QStringLiteral("rel/c.txt")), "copied"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("rel/into"))));
    const QJSValue answer = run(QStringLiteral(
        "var d = new Dir('rel');"
        "return [d.move('f.txt', 'into/g.txt'), d.copy('c.txt', 'into/c.txt'), d.filePath('x'), d.fileExists('into')];"));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_TRUE(answer.property(1).toBool());
    EXPECT_EQ(answer.property(2).toString(), QStringLiteral("rel/x"));
    // f.txt is gone from rel after the move, while c.txt is still there beside its copy.
    EXPECT_EQ(tree(work), (QStringList{"rel/", "rel/c.txt", "rel/into/", "rel/into/c.txt", "rel/into/g.txt"}));
    EXPECT_EQ(read(path(QStringLiteral("rel/into/g.txt"))), QByteArray("moved"));
    EXPECT_EQ(read(path(QStringLiteral("rel/into/c.txt"))), QByteArray("copied"));
}

TEST_F(KyFileBindings, ACopyThatCannotOpenASideSaysWhichAndFails)
{
    ASSERT_TRUE(write(path(QStringLiteral("src.txt")), "src"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder"))));
    // A folder can't be opened as a file on either side, and a destination's missing parent folder
    // is not created. A move of a missing file gives the message of copy(), since a move that
    // can't rename goes on to copy.
    const struct
    {
        const char* code;
        const char* message;
    } cases[] = {
        {"d.copy('src.txt', 'folder')", "Could not open destination file in Dir::copy()!"},
        {"d.copy('src.txt', 'none/dest.txt')", "Could not open destination file in Dir::copy()!"},
        {"d.copy('missing.txt', 'dest.txt')", "Could not open source file in Dir::copy()!"},
        {"d.copy('folder', 'dest.txt')", "Could not open source file in Dir::copy()!"},
        {"d.move('missing.txt', 'dest.txt')", "Could not open source file in Dir::copy()!"},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so the list holds that case's messages alone and the
        // comparison also shows that there is exactly one.
        KyMessageCatcher catcher;
        const QJSValue answer = run(QStringLiteral("var d = new Dir(%1); return %2;").arg(lit(work), QLatin1String(c.code)));
        EXPECT_FALSE(answer.toBool()) << c.code;
        EXPECT_EQ(catcher.debugs(), QStringList{QLatin1String(c.message)}) << c.code;
    }
    // No dest.txt appears in the cases with an unreadable source, so a failed copy leaves no empty
    // destination behind.
    EXPECT_EQ(tree(work), (QStringList{"folder/", "src.txt"}));
}

TEST_F(KyFileBindings, ACopyThatFailsPartWayLeavesNoPartAndAMoveKeepsItsSource)
{
    // 200000 bytes are about three times the 64 KB limit used below, so a copy gets under way
    // before it fails. The letters repeat every 26 bytes, so a block that is missing or out of
    // place would show in the comparison.
    QByteArray contents;
    for (int i = 0; i < 200000; ++i)
        contents.append(char('a' + i % 26));
    ASSERT_TRUE(write(path(QStringLiteral("big.txt")), contents));
    // A move across file systems cannot rename, so it copies.
    const QString elsewhere = QStringLiteral("/dev/shm/kyscript_move_%1").arg(qint64(getpid()));
    QDir(elsewhere).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(elsewhere)) << "the case needs a second file system at /dev/shm";
    ASSERT_TRUE(write(elsewhere + QStringLiteral("/far.txt"), contents));
    QJSValue answer;
    {
        // The limit covers just this block. The answer is declared outside it, so the results can
        // be checked after the limit has ended.
        KyAppWritesFail limit(64 * 1024);
        answer = run(QStringLiteral("var d = new Dir(%1); return [d.copy('big.txt', 'copy.txt'), d.move(%2, 'moved.txt')];")
                         .arg(lit(work), lit(elsewhere + QStringLiteral("/far.txt"))));
    }
    EXPECT_FALSE(answer.property(0).toBool());
    EXPECT_FALSE(answer.property(1).toBool());
    // Neither copy.txt nor moved.txt may remain, not even with the part that was written before
    // the failure.
    EXPECT_EQ(tree(work), QStringList{"big.txt"});
    EXPECT_EQ(read(elsewhere + QStringLiteral("/far.txt")), contents) << "the source stays";
    // Without the limit both go through; the move deletes its source only then.
    answer = run(QStringLiteral("var d = new Dir(%1); return [d.copy('big.txt', 'copy.txt'), d.move(%2, 'moved.txt')];")
                     .arg(lit(work), lit(elsewhere + QStringLiteral("/far.txt"))));
    EXPECT_TRUE(answer.property(0).toBool());
    EXPECT_TRUE(answer.property(1).toBool());
    EXPECT_EQ(read(path(QStringLiteral("copy.txt"))), contents);
    EXPECT_EQ(read(path(QStringLiteral("moved.txt"))), contents);
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/far.txt")));
    // This folder lies outside the work folder, so the test removes it itself.
    QDir(elsewhere).removeRecursively();
}

TEST_F(KyFileBindings, ListingsFilterAndSortAsTheToolkitDoes)
{
    // The names differ in case, start with a dot, or belong to a folder that looks like a text
    // file, so that each filter and the sort order have something to tell apart.
    for (const char* name : {"b.txt", "A.md", "c.TXT", "d.png", ".hidden.txt"})
        ASSERT_TRUE(write(path(QLatin1String(name)), "x"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("e.txt"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Folder"))));
    const QJSValue answer = run(QStringLiteral(
        "var d = new Dir(%1);"
        "return [d.entryList('*.txt;*.md', Dir.Files).join(), d.entryList('*.txt *.md', Dir.Files).join(),"
        "        d.entryList('*', Dir.Dirs).join(), d.entryList('*.txt;*.md').join(),"
        "        d.entryList('*.txt', Dir.Files | Dir.Hidden, Dir.Name | Dir.Reversed).join(),"
        "        new Dir(%2).canonicalPath(), d.canonicalPath(), d.rmdirs(), d.rmdirs('Folder'), d.dirName()];")
                                    .arg(lit(work), litPath(QStringLiteral("missing"))));
    // Matching and sorting both ignore case: '*.txt' finds c.TXT, and A.md comes before b.txt. A
    // semicolon and a space separate patterns equally well, as the next check shows.
    EXPECT_EQ(answer.property(0).toString(), QStringLiteral("A.md,b.txt,c.TXT"));
    EXPECT_EQ(answer.property(1).toString(), QStringLiteral("A.md,b.txt,c.TXT"));
    // The Dirs filter lets "." and ".." through, so a script that walks folders has to skip them.
    EXPECT_EQ(answer.property(2).toString(), QStringLiteral(".,..,e.txt,Folder"));
    // With no filter given, folders are matched by the patterns too, which brings in e.txt;
    // .hidden.txt stays out unless Dir.Hidden is asked for.
    EXPECT_EQ(answer.property(3).toString(), QStringLiteral("A.md,b.txt,c.TXT,e.txt"));
    EXPECT_EQ(answer.property(4).toString(), QStringLiteral("c.TXT,b.txt,.hidden.txt"));
    // The canonical path is looked up on disk, so a folder that doesn't exist has none and gives
    // empty text.
    EXPECT_EQ(answer.property(5).toString(), QString());
    EXPECT_EQ(answer.property(6).toString(), QFileInfo(work).canonicalFilePath());
    EXPECT_FALSE(answer.property(7).toBool());
    EXPECT_FALSE(answer.property(8).toBool());
    EXPECT_EQ(answer.property(9).toString(), QStringLiteral("work"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Folder"))).isDir()) << "rmdirs removes nothing";
}

// Names that are not UTF-8 are listed like any other, in their place by name, and the names a
// listing gives open the files.
TEST_F(KyFileBindings, ANameThatIsNotUtf8IsListedAndOpens)
{
    // The bytes 0xFF and 0xFE can't occur in UTF-8. The name is put together as raw bytes and the
    // file made with system calls, so that no conversion from QString can change it on the way.
    const QByteArray raw = QFile::encodeName(work) + "/bad\xff\xfename.kav";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "inside", 6), 6);
    ::close(fd);
    ASSERT_EQ(::mkdir((QFile::encodeName(work) + "/sub\xff").constData(), 0755), 0);
    for (const char* name : {"a.kav", "c.kav", "z.txt"})
        ASSERT_TRUE(write(path(QLatin1String(name)), "x"));
    const QJSValue answer = run(QStringLiteral(
        "var d = new Dir(%1);"
        "var kav = d.entryList('*.kav', Dir.Files);"
        "var f = new File(d.filePath(kav[1]));"
        "var opened = f.open(File.ReadOnly);"
        "var text = f.read();"
        "f.close();"
        "var again = f.open(File.ReadOnly) && f.read() == 'inside';"
        "f.close();"
        "return [d.entryList('*').length, kav.length, kav[1], opened, text, d.entryList('*', Dir.Dirs).length,"
        "        d.entryList('bad*').length, d.entryList('*', Dir.Files, Dir.Name | Dir.Reversed)[2], again];")
                                    .arg(lit(work)));
    // The count takes in ".", "..", the three files made in the loop, the file with the raw name
    // and the folder sub\xff.
    EXPECT_EQ(answer.property(0).toInt(), 7) << ". and .. and the five names";
    EXPECT_EQ(answer.property(1).toInt(), 3);
    // The text the script got must turn back into the exact bytes on disk. With a replacement
    // character in place of the bad bytes, filePath(kav[1]) would name a file that doesn't exist.
    EXPECT_EQ(KyFileName::toNative(answer.property(2).toString()), QByteArray("bad\xff\xfename.kav"));
    EXPECT_TRUE(answer.property(3).toBool());
    EXPECT_EQ(answer.property(4).toString(), QStringLiteral("inside"));
    // ".", ".." and the folder whose name isn't UTF-8 either.
    EXPECT_EQ(answer.property(5).toInt(), 3);
    EXPECT_EQ(answer.property(6).toInt(), 1);
    EXPECT_EQ(KyFileName::toNative(answer.property(7).toString()), QByteArray("bad\xff\xfename.kav"))
        << "z.txt, c.kav, then it";
    EXPECT_TRUE(answer.property(8).toBool()) << "the same file object opens it again";
}

TEST_F(KyFileBindings, FoldersAreMadeRemovedEnteredAndRenamed)
{
    // The calls build on each other, so their order matters: the second mkdir('one') fails because
    // the first made it, 'two' is made and removed inside 'one' after cd(), and cdUp() has to
    // return to the work folder before 'one' can be renamed from there.
    const QJSValue answer = run(QStringLiteral(
        "var d = new Dir(%1);"
        "var r = [d.mkdir('one'), d.mkdir('one'), d.cd('one'), d.dirName(), d.mkdir('two'), d.rmdir('two'),"
        "         d.cdUp(), d.dirName(), d.rename('one', 'three'), d.fileExists('three'), d.fileExists('one')];"
        "var self = new Dir(%2); r.push(self.exists(), self.mkdir(), self.exists(), self.rmdir(''), self.exists());"
        "d.setPath(%3); r.push(d.dirName(), d.cd('nowhere'), d.dirName(), d.isReadable());"
        "return r;")
                                    .arg(lit(work), litPath(QStringLiteral("self")), litPath(QStringLiteral("three"))));
    // The second row starts with the rename and its two checks. After them, mkdir() without a name
    // makes the Dir's own folder and rmdir('') removes it, seen in exists() going false, true,
    // false. In the last row a failed cd() leaves the path at 'three'.
    const QVariantList expected = {true, false, true, QStringLiteral("one"), true, true, true, QStringLiteral("work"),
                                   true, true, false, false, true, true, true, false,
                                   QStringLiteral("three"), false, QStringLiteral("three"), true};
    // Comparing whole lists checks their length and order as well, so a call that pushed no answer
    // would show.
    EXPECT_EQ(answer.toVariant().toList(), expected);
    EXPECT_EQ(tree(work), QStringList{"three/"});
}
