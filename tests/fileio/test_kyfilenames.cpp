// The static file-name helpers of the file-IO base.
#include "fileio/kyfileio.h"

#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace {

// One row of the helper table. helper selects the branch in kyFileNameApply, name is decoded as
// UTF-8, and argument is read by the "change" branch alone, so the other rows leave it null.
struct KyFileNameCase
{
    const char* helper;
    const char* name;
    const char* argument;
    // Null for a null result.
    const char* expected;
};

// Runs the helper that the row names. A helper text that matches no branch yields a non-null
// string no row expects, so a mistyped row fails instead of passing unnoticed.
QString kyFileNameApply(const KyFileNameCase& c)
{
    const QString name = QString::fromUtf8(c.name);
    const QString helper = QString::fromLatin1(c.helper);
    if (helper == QLatin1String("ext"))
        return KyFileIO::getFileExtension(name);
    if (helper == QLatin1String("path"))
        return KyFileIO::getFilePath(name);
    if (helper == QLatin1String("short"))
        return KyFileIO::getShortFileName(name);
    if (helper == QLatin1String("base"))
        return KyFileIO::getBaseFileName(name);
    if (helper == QLatin1String("change"))
        return KyFileIO::changeFileExtension(name, QString::fromLatin1(c.argument));
    if (helper == QLatin1String("fix"))
        return KyFileIO::fixName(name);
    return QStringLiteral("unknown helper");
}

} // namespace

TEST(KyFileNames, HelpersTable)
{
    // The "ext" rows want lower case and look for the last dot behind the last separator, slash or
    // backslash: "a/b.Tar.GZ" gives "gz", "dir.x/file" gives null, and "trailing." gives an empty
    // string. The "base" rows keep the case and drop the last extension alone, but leave ".hidden"
    // whole. The "fix" rows turn a forbidden character into braces around two upper-case hex
    // digits. Dots are replaced just where "." or ".." is the entire name, so "..." and "a..b"
    // stay.
    const KyFileNameCase cases[] = {
        {"ext", "a/b.Tar.GZ", nullptr, "gz"},
        {"ext", ".cfg", nullptr, "cfg"},
        {"ext", "x.JPG", nullptr, "jpg"},
        {"ext", "dir.x/file", nullptr, nullptr},
        {"ext", "C:/dir.old/readme", nullptr, nullptr},
        {"ext", "C:\\dir.old\\readme", nullptr, nullptr},
        {"ext", "", nullptr, nullptr},
        {"ext", "noext", nullptr, nullptr},
        {"ext", "trailing.", nullptr, ""},
        {"path", "file.txt", nullptr, nullptr},
        {"path", "a/b/file.txt", nullptr, "a/b"},
        {"path", "a\\b\\file.txt", nullptr, "a\\b"},
        {"path", "", nullptr, nullptr},
        {"short", "a/b/file.txt", nullptr, "file.txt"},
        {"short", "file.txt", nullptr, "file.txt"},
        {"base", "a/b/.hidden", nullptr, ".hidden"},
        {"base", "a/b/scene.kav", nullptr, "scene"},
        {"base", "a/b.Tar.GZ", nullptr, "b.Tar"},
        {"base", "", nullptr, nullptr},
        {"change", "a.obj", "ksb", "a.ksb"},
        {"change", "a", "ksb", "a.ksb"},
        {"change", "C:/dir.old/readme", "ks", "C:/dir.old/readme.ks"},
        {"change", "dir/x.tar.gz", "zip", "dir/x.tar.zip"},
        {"change", "", "ks", nullptr},
        {"fix", "a/b:c?", nullptr, "a{2F}b{3A}c{3F}"},
        {"fix", "*<>\\|", nullptr, "{2A}{3C}{3E}{5C}{7C}"},
        {"fix", "{2F} stays", nullptr, "{2F} stays"},
        {"fix", "Figure 1", nullptr, "Figure 1"},
        {"fix", ".", nullptr, "{2E}"},
        {"fix", "..", nullptr, "{2E}{2E}"},
        {"fix", "...", nullptr, "..."},
        {"fix", "a..b", nullptr, "a..b"},
        {"fix", "two\nlines", nullptr, "two{0A}lines"},
        {"fix", "\tcr\r\x01\x1f\x7f", nullptr, "{09}cr{0D}{01}{1F}{7F}"},
        {"fix", "caf\xc3\xa9 ~ !", nullptr, "caf\xc3\xa9 ~ !"},
        {"fix", "../../x", nullptr, "..{2F}..{2F}x"},
    };
    for (const KyFileNameCase& c : cases) {
        const QString result = kyFileNameApply(c);
        // The rows share the same expectations, so a failure can be told apart only by the helper
        // and name in the trace.
        SCOPED_TRACE(std::string(c.helper) + " \"" + c.name + "\"");
        if (!c.expected) {
            EXPECT_TRUE(result.isNull()) << result.toStdString();
        } else {
            // toStdString turns a null string into an empty one, so without this check a null
            // result would pass for the row "trailing.", which expects "".
            EXPECT_FALSE(result.isNull());
            EXPECT_EQ(result.toStdString(), c.expected);
        }
    }
}

TEST(KyFileNames, FixedNameHoldsNoNul)
{
    // A C string cannot hold the NUL, so the table cannot either.
    const QString name = QStringLiteral("before") + QChar(0) + QStringLiteral("/../after");
    EXPECT_EQ(KyFileIO::fixName(name), QStringLiteral("before{00}{2F}..{2F}after"));
}

// Names too long for one component of a file name are cut between characters and end in a
// digest of the whole name: stable, apart from each other, and with room left for what writers
// add.
TEST(KyFileNames, FixNameKeepsEveryNameWithinAComponent)
{
    // The first five names exceed 200 bytes once fixed: 300 letters, 70 slashes that grow to 280
    // bytes as "{2F}", 150 accented letters of two bytes each, and 60 letters plus 40 faces of
    // four bytes, 220 in all.
    const QString zs(300, QLatin1Char('Z'));
    // Differs from zs in the last of 300 characters, well behind the cut, so only the digest can
    // keep the two results apart.
    const QString zsToo = QString(299, QLatin1Char('Z')) + QLatin1Char('Y');
    const QString slashes(70, QLatin1Char('/'));
    const QString accents(150, QChar(0xE9));
    const QString faces = QString(60, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40);
    // Exactly as long as the limit, which shows that 200 bytes still count as fitting.
    const QString fits(200, QLatin1Char('x'));
    for (const QString& name : {zs, zsToo, slashes, accents, faces}) {
        SCOPED_TRACE(name.left(8).toStdString());
        const QString fixed = KyFileIO::fixName(name);
        // The limit counts UTF-8 bytes, not QChars: faces has 140 QChars but 220 bytes.
        const QByteArray bytes = fixed.toUtf8();
        EXPECT_LE(bytes.size(), 200);
        // The cut may stop a little short of 200, because a character that does not fit whole is
        // left out, but it must not waste the room.
        EXPECT_GE(bytes.size(), 190);
        // Half a surrogate pair does not survive the way to UTF-8 and back, so a cut through a
        // face would make the strings differ.
        EXPECT_EQ(QString::fromUtf8(bytes), fixed) << "no character is cut in two";
        EXPECT_EQ(KyFileIO::fixName(name), fixed);
        // Index size - 9 leaves eight characters behind the '~' for the digest.
        EXPECT_EQ(fixed.at(fixed.size() - 9), QLatin1Char('~'));
        EXPECT_FALSE(fixed.contains(QLatin1Char('/')));
    }
    EXPECT_NE(KyFileIO::fixName(zs), KyFileIO::fixName(zsToo));
    EXPECT_TRUE(KyFileIO::fixName(slashes).startsWith(QStringLiteral("{2F}{2F}")));
    EXPECT_EQ(KyFileIO::fixName(fits), fits) << "a name that fits stays as it is";
}

TEST(KyFileNames, PathExistsMakesTheWholeChain)
{
    const QString root = KyTestHome::path() + QStringLiteral("/made");
    // path is what pathExists receives, deepest the folder that must exist afterwards, spelled
    // with slashes and no slash at the end. Each row starts in a folder of its own (new, bs,
    // slash), so no row finds what an earlier one made.
    struct
    {
        QString path;
        QString deepest;
    } const cases[] = {
        {root + QStringLiteral("/new/deep/dir"), root + QStringLiteral("/new/deep/dir")},
        {QDir::toNativeSeparators(root + QStringLiteral("/bs/deep/dir")).replace(QLatin1Char('/'), QLatin1Char('\\')),
         root + QStringLiteral("/bs/deep/dir")},
        {root + QStringLiteral("/slash/end/"), root + QStringLiteral("/slash/end")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The order matters: asking without the create flag must come first, to show that the
        // chain is missing and that the question alone makes nothing.
        EXPECT_FALSE(KyFileIO::pathExists(c.path, false));
        EXPECT_FALSE(QFileInfo::exists(c.deepest));
        EXPECT_TRUE(KyFileIO::pathExists(c.path, true));
        EXPECT_TRUE(QFileInfo(c.deepest).isDir());
        EXPECT_TRUE(KyFileIO::pathExists(c.deepest, false));
    }
}

TEST(KyFileNames, PathExistsReportsAFolderThatCannotBeMade)
{
    // A file where a folder would have to be: no user can make folders inside it.
    const QString blocker = KyTestHome::path() + QStringLiteral("/blocker");
    ASSERT_TRUE(KyTestHome::writeFile(blocker, "a file"));
    EXPECT_FALSE(KyFileIO::pathExists(blocker, false));
    EXPECT_FALSE(KyFileIO::pathExists(blocker + QStringLiteral("/a/b"), true));
    // Even with the create flag, an existing file is neither taken for a folder nor replaced by
    // one; the next check confirms that it is still a file.
    EXPECT_FALSE(KyFileIO::pathExists(blocker, true));
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

TEST(KyFileNames, InsideFolder)
{
    const QString home = KyTestHome::path();
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/content/sub")));
    // The name begins with "content", so a bare comparison of prefixes would wrongly place its
    // files inside the content folder.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/content2")));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/content2"), home + QStringLiteral("/content/link")));
    const QString content = home + QStringLiteral("/content");
    // canonical is handed on as the third argument, and inside is the expected answer. Steps
    // upward count in both modes, the folder is not inside itself, and "sub/new/a.kso" is inside
    // although "new" does not exist.
    struct
    {
        QString path;
        bool canonical;
        bool inside;
    } const cases[] = {
        {content + QStringLiteral("/a.kso"), false, true},
        {content + QStringLiteral("/sub/new/a.kso"), true, true},
        {content + QStringLiteral("/../a.kso"), false, false},
        {content + QStringLiteral("/sub/../../a.kso"), true, false},
        {home + QStringLiteral("/content2/a.kso"), false, false},
        {content, false, false},
        // A link out of the folder is inside by its name only.
        {content + QStringLiteral("/link/a.kso"), false, true},
        {content + QStringLiteral("/link/a.kso"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.canonical ? " canonical" : ""));
        EXPECT_EQ(KyFileIO::isInsideFolder(c.path, content, c.canonical), c.inside);
    }
}
