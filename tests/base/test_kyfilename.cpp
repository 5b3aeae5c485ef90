// File names between the system and the file system: bytes that are not UTF-8 come back as the
// same bytes, and a file of such a name opens.
#include "base/kyfilename.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

// Checks the mapping between the bytes of a file name and the QString that stands for them. The
// first test works on strings alone: bytes go in through fromNative, must come out of toNative
// unchanged, and hasRawBytes must tell valid UTF-8 from the rest. The second puts a file with such
// a name on disk through POSIX calls, then finds, reads, extends and empties it through
// KyFileName. Its steps build on each other, since each expected content is what the previous open
// left behind.
TEST(KyFileName, EveryByteStringComesBackAsItWas)
{
    const struct
    {
        const char* what;
        // The overlong slash splits its literal because b is a hexadecimal digit and would
        // otherwise join the escape \xaf.
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"plain", "scene.kav", true},
        {"two-byte", "sc\xc3\xa9ne.kav", true},
        {"four-byte, the highest", "\xf4\x8f\xbf\xbf.kav", true},
        {"a replacement character written out", "\xef\xbf\xbd.kav", true},
        {"stray bytes", "bad\xff\xfename.kav", false},
        {"a cut sequence at the end", "cut\xe2\x82", false},
        {"an overlong slash", "a\xc0\xaf" "b", false},
        {"a surrogate's own code", "s\xed\xa0\x80", false},
        {"beyond the highest", "\xf4\x90\x80\x80", false},
        {"a continuation alone", "\x80", false},
        {"stray bytes between characters", "\xc3\xa9\xff\xc3\xa9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = KyFileName::fromNative(c.bytes);
        EXPECT_EQ(KyFileName::toNative(name), c.bytes);
        EXPECT_EQ(KyFileName::hasRawBytes(name), !c.utf8);
        if (c.utf8) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes));
            EXPECT_EQ(KyFileName::displayName(name), name);
        } else {
            EXPECT_NE(QFile::encodeName(name), c.bytes) << "the toolkit's own conversion loses it";
            // The shown form is for reading only: it has a replacement character where the bytes
            // were, so it cannot lead back to the file.
            EXPECT_TRUE(KyFileName::displayName(name).contains(QChar::ReplacementCharacter));
        }
    }
    // A pair whose low half lies where kept bytes do is a character, not two bytes.
    const QString pair = QString::fromUtf8("\xf0\x90\x82\x80");
    // These four bytes are U+10080, in UTF-16 the pair D800 DC80. A check that looked at DC80
    // without the high half before it would take it for a kept byte.
    ASSERT_EQ(pair.size(), 2);
    EXPECT_FALSE(KyFileName::hasRawBytes(pair));
    EXPECT_EQ(KyFileName::toNative(pair), QByteArray("\xf0\x90\x82\x80"));
}

TEST(KyFileName, AFileWhoseNameIsNotUtf8OpensAndIsListed)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/raw");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The name is joined as bytes, because encodeName could not produce 0xff 0xfe from a QString.
    const QByteArray raw = QFile::encodeName(folder) + "/bad\xff\xfename.kav";
    // O_EXCL makes the call fail if the file is already there, so the contents checked below can
    // only come from this run.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "KAVB", 4), 4);
    ::close(fd);
    ASSERT_TRUE(KyTestHome::writeFile(folder + QStringLiteral("/plain.kav"), "plain"));

    const QStringList listed = KyFileName::rawEntries(folder);
    ASSERT_EQ(listed.size(), 1) << "only the name the toolkit cannot give";
    const QString name = folder + QLatin1Char('/') + listed.first();
    EXPECT_EQ(KyFileName::toNative(name), raw);

    QFile in(name);
    ASSERT_TRUE(KyFileName::open(in, QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("KAVB"));
    in.close();
    QFile out(name);
    // Append keeps the four bytes already written, so the next read must give five.
    ASSERT_TRUE(KyFileName::open(out, QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_EQ(out.write("!"), 1);
    out.close();
    // QFile takes a new name only while it is closed, hence the close before each reuse of in and
    // out.
    in.setFileName(name);
    ASSERT_TRUE(KyFileName::open(in, QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("KAVB!"));
    in.close();
    out.setFileName(name);
    ASSERT_TRUE(KyFileName::open(out, QIODevice::WriteOnly));
    out.close();
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(raw)).exists(), false) << "the toolkit's name is another file";
    QFile missing(folder + QLatin1Char('/') + KyFileName::fromNative("gone\xff"));
    EXPECT_FALSE(KyFileName::open(missing, QIODevice::ReadOnly));
    in.setFileName(name);
    ASSERT_TRUE(KyFileName::open(in, QIODevice::ReadOnly));
    EXPECT_EQ(in.size(), 0) << "writing alone empties the file, as the toolkit's own open does";
}
