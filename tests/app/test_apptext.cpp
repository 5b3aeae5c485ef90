// Text in files: scripts are read as UTF-8 or, when they are not valid UTF-8, as Latin-1; what the
// system writes (scripts, the log) is UTF-8; script functions contribute to the configuration
// script like the system's own objects.
#include "kyapptestcore.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include "base/kyapp.h"
#include "base/kytextcodec.h"
#include "general/kyscript.h"

#include <QtCore/QStringDecoder>

#include <gtest/gtest.h>

namespace {

// What the current run logged: the part of log.txt after this run's start-up line.
QByteArray kyTextRunLog()
{
    const QByteArray log = KyTestHome::readFile(KyAppTest::logPath());
    // The log is kept from run to run, so the last start-up line is the one that belongs to the
    // current run.
    const qsizetype start = log.lastIndexOf("+++++++++++++++ KAV Studio ");
    // With no start-up line the result is empty, so text from an older run cannot satisfy a test.
    return start < 0 ? QByteArray() : log.mid(start);
}

// The script that runs at start-up. The default script has the same file name but lies in the
// scripts directory.
QString kyTextConfigScriptPath()
{
    return KyAppTest::home() + QStringLiteral("/StartupScript.ks");
}

bool kyTextIsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

TEST(KyTextCodec, ValidUtf8IsDecodedAndAnythingElseIsLatin1)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // In UTF-8 the bytes c3 a9 are U+00E9 and e2 82 ac are U+20AC. In Latin-1 each byte is one
    // character, so c3 a9, a space and e9 come out as four characters. Overlong forms and encoded
    // surrogates are not valid UTF-8 and take the Latin-1 way too. The zero-byte case passes its
    // length, because a plain literal would end at the zero.
    const Case cases[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", "plain text\n", QStringLiteral("plain text\n")},
        {"two- and three-byte sequences", "\xc3\xa9\xe2\x82\xac", QString(QChar(0xe9)) + QChar(0x20ac)},
        {"four-byte sequence", "a\xf0\x9f\x98\x80", QStringLiteral("a") + QString::fromUcs4(U"\U0001F600", 1)},
        {"byte-order mark dropped", "\xef\xbb\xbfx\xc3\xa9", QStringLiteral("x") + QChar(0xe9)},
        {"byte-order mark alone", "\xef\xbb\xbf", QString()},
        {"zero byte kept", QByteArray("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QLatin1Char('b')},
        {"latin-1 letter", "caf\xe9", QStringLiteral("caf") + QChar(0xe9)},
        {"sequence cut off by the end", "a\xe2\x82", QStringLiteral("a") + QChar(0xe2) + QChar(0x82)},
        {"lead byte at the end", "\xc3", QString(QChar(0xc3))},
        {"overlong form", "\xc0\xaf", QString(QChar(0xc0)) + QChar(0xaf)},
        {"encoded surrogate", "\xed\xa0\x80", QString(QChar(0xed)) + QChar(0xa0) + QChar(0x80)},
        // One bad byte makes the whole file 8-bit, its valid-looking pairs included.
        {"utf-8 beside a latin-1 byte", "\xc3\xa9 \xe9", QString(QChar(0xc3)) + QChar(0xa9) + QLatin1Char(' ') + QChar(0xe9)},
        {"byte-order mark of an 8-bit file", "\xef\xbb\xbf\xe9", QString(QChar(0xef)) + QChar(0xbb) + QChar(0xbf) + QChar(0xe9)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyTextCodec::decode(c.bytes), c.text) << c.name;

    // One character each of two, three and four bytes, nine bytes in all. The expected bytes have
    // no byte-order mark in front.
    const QString text = QString(QChar(0xe9)) + QChar(0x20ac) + QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_EQ(KyTextCodec::encode(text), QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    EXPECT_EQ(KyTextCodec::decode(KyTextCodec::encode(text)), text);
}

TEST(KyAppText, ScriptFilesAreReadAsUtf8OrLatin1AndLogAsUtf8)
{
    struct Case
    {
        const char* name;
        QByteArray script;
        // Starts with a line break, so the whole last line has to match and not just its end.
        QByteArray logged;
    };
    const Case cases[] = {
        {"utf-8", "App.log(\"\xc3\xa9\xe2\x82\xac\");\n", "\n\xc3\xa9\xe2\x82\xac\n"},
        {"latin-1", "App.log(\"\xe9\");\n", "\n\xc3\xa9\n"},
        {"escape in the code", "App.log(\"\\u20ac\");\n", "\n\xe2\x82\xac\n"},
        {"utf-8 with a byte-order mark", "\xef\xbb\xbf" "App.log(\"\xc3\xa9!\");\n", "\n\xc3\xa9!\n"},
        {"latin-1 header and comment", "// KAV Studio version 2.0 \xa9\n// d\xe9j\xe0 vu\nApp.log(\"d\xe9j\xe0\");\n", "\nd\xc3\xa9j\xc3\xa0\n"},
    };
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = KyAppTest::home() + QStringLiteral("/scripts/text.ks");
    for (const Case& c : cases) {
        // The same file is overwritten for each case, and a new script object loads it.
        ASSERT_TRUE(KyTestHome::writeFile(path, c.script));
        KyScript script;
        ASSERT_TRUE(script.loadFromFile(path)) << c.name;
        EXPECT_TRUE(script.execute()) << c.name << ": " << script.errorMessage().toStdString();
        // The check reads the log file, so what is still in the buffer has to be written out
        // first.
        ASSERT_TRUE(core->flushLogBuffer()) << c.name;
        EXPECT_TRUE(kyTextRunLog().endsWith(c.logged)) << c.name << ": " << kyTextRunLog().right(40).toStdString();
    }
    EXPECT_TRUE(kyTextIsUtf8(KyTestHome::readFile(KyAppTest::logPath())));
}

TEST(KyAppText, ScriptsTheSystemWritesAreUtf8)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = KyAppTest::home() + QStringLiteral("/scripts/written.ks");
    const QString code = QStringLiteral("App.log(\"") + QChar(0xe9) + QChar(0x20ac) + QStringLiteral("\");\n");
    KyScript script;
    script.setCode(code);
    // A result of zero means the file was written. The last argument is the file type that goes
    // into the header line, here with a letter outside ASCII so that the header's encoding is
    // tested too.
    ASSERT_EQ(script.saveToFile(path, KyScript::TextScriptFile, QStringLiteral("Pr") + QChar(0xe9) + QStringLiteral("set")), 0u);
    // The exact layout: the header line, an empty line, then the code.
    EXPECT_EQ(KyTestHome::readFile(path),
              "// KAV Studio version 2.0  filetype Pr\xc3\xa9set\n\nApp.log(\"\xc3\xa9\xe2\x82\xac\");\n");
    KyScript loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    // Compares just the end, so it does not matter whether the loaded code includes the header.
    EXPECT_TRUE(loaded.getCode().endsWith(code));
}

TEST(KyAppText, ResetCopiesAnEightBitDefaultScriptAsUtf8)
{
    // Written as Latin-1, with e9 as a single byte, and before the core starts because the reset
    // copies it during init().
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/scripts/StartupScript.ks"), "App.log(\"caf\xe9\");\n");
    {
        KyAppTestCore core({QStringLiteral("-resetDefaults")});
        ASSERT_TRUE(core.init());
        // The one byte e9 has become the two bytes c3 a9, so the copy is not made byte for byte.
        EXPECT_EQ(KyTestHome::readFile(kyTextConfigScriptPath()), "App.log(\"caf\xc3\xa9\");\n");
        KyScript script;
        ASSERT_TRUE(script.loadFromFile(kyTextConfigScriptPath()));
        EXPECT_EQ(script.getCode(), QStringLiteral("App.log(\"caf") + QChar(0xe9) + QStringLiteral("\");\n"));
    }
}

TEST(KyAppText, PathSetByTheConfigurationScriptComesBackAfterASecondStart)
{
    const QString path = KyAppTest::home() + QStringLiteral("/d") + QChar(0xe9) + QStringLiteral("j") + QChar(0xe0)
        + QStringLiteral("/sc") + QChar(0xe8) + QStringLiteral("nes");
    // The path has to be encoded by hand here, since the script is put together from bytes.
    KyTestHome::writeFile(kyTextConfigScriptPath(), "App.setLoadSavePath(\"" + KyTextCodec::encode(path) + "\");\n");
    {
        KyAppTestCore core({}, false, false);
        // An empty function is enough: the first run has to execute the script and then end
        // normally, which is when the configuration script is written anew.
        ASSERT_TRUE(core.run([]() {}));
        EXPECT_EQ(core->getLoadSavePath(), path);
    }
    // Sets no path itself, so the value can come only from what the first run left in the home
    // directory.
    KyAppTestCore core({}, false, false);
    ASSERT_TRUE(core.init());
    EXPECT_EQ(core->getLoadSavePath(), path);
}

TEST(KyAppText, ScriptFunctionsContributeToTheConfigurationScript)
{
    // The first start's configuration script connects a function; what it adds at exit runs at the
    // second start. Its text goes through a string literal like every name the system writes.
    const QByteArray text = "from a script: \xc3\xa9\xe2\x82\xac \\\"quoted\\\" C:\\\\Content";
    // The text passes through several layers of escaping. The C++ literal yields \"quoted\" and
    // C:\\Content, which the script reads as "quoted" and C:\Content. JSON.stringify then puts the
    // escapes back for the line it adds.
    KyTestHome::writeFile(kyTextConfigScriptPath(),
                          "App.saveStateScript.connect(function (s) {\n"
                          "    s.addLine(\"App.log(\" + JSON.stringify(\"" + text + "\") + \");\");\n"
                          "    s.addLine(\"App.log('indented');\", 1);\n"
                          "});\n");
    {
        KyAppTestCore core({}, false, false);
        ASSERT_TRUE(core.run([]() {}));
    }
    const QByteArray written = KyTestHome::readFile(kyTextConfigScriptPath());
    // The text shows up with its escapes, as a script literal needs them. The second argument of
    // addLine, 1, becomes one tab in front of the line.
    EXPECT_TRUE(written.contains("App.log(\"from a script: \xc3\xa9\xe2\x82\xac \\\"quoted\\\" C:\\\\Content\");\n"
                                 "\tApp.log('indented');\n"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("Scene.setTimeStep(")) << "the system's own contributions are still there";
    EXPECT_FALSE(written.contains("saveStateScript")) << "the connection itself is not carried over";

    {
        KyAppTestCore core({}, false, false);
        // A complete run and not just a start, because its exit writes the script that the last
        // check reads.
        ASSERT_TRUE(core.run([]() {}));
        core->flushLogBuffer();
        const QStringList lines = KyTestProgram::lines(QString::fromUtf8(kyTextRunLog()));
        // The log shows the text without escapes, so it has survived being written as a literal
        // and read again.
        EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("from a script: ") + QChar(0xe9) + QChar(0x20ac)
                                                 + QStringLiteral(" \"quoted\" C:\\Content")),
                  0);
        EXPECT_GE(KyAppTest::findLine(lines, QStringLiteral("indented")), 0);
    }
    // The third start's configuration script came from the second run, which had no contributor.
    EXPECT_FALSE(KyTestHome::readFile(kyTextConfigScriptPath()).contains("from a script"));
}

TEST(KyAppText, TrimmingKeepsWholeUtf8Lines)
{
    // An earlier run's text of multi-byte characters, long enough that the kept window starts in
    // the middle of a character; a "~" inside a line is no run boundary.
    const QByteArray filler = QByteArray("\xc3\xa9\xe2\x82\xac").repeated(41) + "\n";
    // A filler line has 41 times 5 bytes and a line break, 206 in all, and 300000 / 206 gives 1456
    // lines or 299936 bytes.
    QByteArray old = filler.repeated(300000 / filler.size());
    old += "\xe2\x82\xac~\n";
    // A line holding nothing but "~" does end a run, so the trimmed log should begin right after
    // it.
    old += "~\n";
    const QByteArray kept = "kept \xc3\xa9\xe2\x82\xac line\n";
    // With the two "~" lines and these three lines of 16 bytes the text has 299991 bytes. Its last
    // 0x40000 bytes begin at offset 37847, which is 149 bytes into a filler line and on the third
    // byte of a euro sign.
    old += kept.repeated(3);
    ASSERT_TRUE(KyTestHome::writeFile(KyAppTest::logPath(), old));
    // The test means something only if the old log is longer than 0x40000 bytes.
    ASSERT_GT(old.size() - 0x40000, 0);
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        core->log(QStringLiteral("this run: ") + QChar(0x20ac));
    }
    const QByteArray log = KyTestHome::readFile(KyAppTest::logPath());
    // The kept lines must stand at the very front with this run's start-up line directly behind
    // them. That rules out leftover filler as well as a cut at the "~" inside a line.
    EXPECT_TRUE(log.startsWith(kept.repeated(3) + "+++++++++++++++ KAV Studio ")) << log.left(80).toStdString();
    EXPECT_TRUE(log.contains("\nthis run: \xe2\x82\xac\n"));
    // The closing line is there because the core has ended by the time the log is read.
    EXPECT_TRUE(log.endsWith("\n~\n"));
    EXPECT_TRUE(kyTextIsUtf8(log));
}
