// Script files: the text form, the binary form read back, the versions and the rewrites of older
// code, corrupt files, and the syntax check against an outside parser.
#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "base/kyendian.h"
#include "general/kyscript.h"
#include "general/kyscriptcontext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace {

// The name is joined to the test home with one slash and nothing else is done to it, so a name
// holding a folder needs that folder to exist before a test writes there by itself.
QString kyScriptFile(const QString& name)
{
    return KyAppTest::home() + QLatin1Char('/') + name;
}

// The code as the binary form compresses it: its UTF-16 units and one zero unit.
QByteArray kyScriptCompressed(const QString& code)
{
    // Filling with zeros first is what leaves the closing unit in place, as the copy below covers
    // the code alone. A code of 3 units gives 8 bytes, the last two zero; an empty code gives two
    // zero bytes.
    QByteArray units((code.size() + 1) * 2, '\0');
    std::memcpy(units.data(), code.utf16(), size_t(code.size()) * 2);
    // qCompress puts the uncompressed byte count, 4 bytes big-endian, before the zlib stream. The
    // tests of corrupt files overwrite that count, so they rely on this layout.
    return qCompress(units);
}

} // namespace

TEST(KyScriptFiles, TheTextFormHasTheHeaderAndReadsItsVersionBack)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = kyScriptFile(QStringLiteral("a.ks"));
    KyScript script;
    script.setCode(QStringLiteral("App.log(\"cafe\");\n"));
    ASSERT_EQ(script.saveToFile(path), 0u);
    const QByteArray header("// KAV Studio version 2.0  filetype KAV Script\n\n");
    EXPECT_EQ(KyTestHome::readFile(path), header + "App.log(\"cafe\");\n");
    // The same bytes as an outside reader finds them.
    QProcess python;
    // With -c the path arrives as sys.argv[1]. The doubled backslashes reach Python as \n inside
    // its bytes literal, while the single ones end the lines of the program.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\n"
                                 "data = open(sys.argv[1], 'rb').read()\n"
                                 "sys.exit(0 if data == b'// KAV Studio version 2.0  filetype KAV Script\\n\\nApp.log(\"cafe\");\\n' else 1)\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    KyScript loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.getScriptVersion(), 0x02000000u);
    // Loading keeps the header as part of the code, so the loaded script isn't equal to the one
    // that was saved.
    EXPECT_EQ(loaded.getCode(), QString::fromLatin1(header) + script.getCode());
    EXPECT_EQ(loaded.getScriptType(), QStringLiteral("KAV Script"));
    // Since the header is already in the loaded code, a second save puts another one before it,
    // and the file then holds two.
    ASSERT_EQ(loaded.saveToFile(path, KyScript::TextScriptFile), 0u);
    EXPECT_EQ(KyTestHome::readFile(path), header + header + "App.log(\"cafe\");\n");

    // The text ends at the first zero byte.
    ASSERT_TRUE(KyTestHome::writeFile(path, QByteArray("App.log(1);\0junk", 16)));
    // The length is given explicitly because a plain C string would end at the zero: 11 characters
    // of code, the zero and 4 of junk make 16.
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.getCode(), QStringLiteral("App.log(1);"));
    // The same object held version 2.0 from the load before, so a text without a header must also
    // reset the number.
    EXPECT_EQ(loaded.getScriptVersion(), 0u);
}

TEST(KyScriptFiles, TheFormFollowsTheModeAndTheNameAndRefusalsWriteNothing)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyScript script;
    script.setCode(QStringLiteral("var x = 1;"));
    const QString home = KyAppTest::home();
    // One call covers three rules: backslashes in the name become slashes, the folder d, which the
    // test doesn't create, is made on the way, and the suffix picks the binary form whatever its
    // case.
    ASSERT_EQ(script.saveToFile(home + QStringLiteral("\\d\\x.KSB")), 0u);
    EXPECT_EQ(script.getFilename(), home + QStringLiteral("/d/x.KSB"));
    EXPECT_TRUE(KyTestHome::readFile(home + QStringLiteral("/d/x.KSB")).startsWith("KAVB"));

    const QString text = home + QStringLiteral("/x.txt");
    ASSERT_EQ(script.saveToFile(text), 0u);
    EXPECT_TRUE(KyTestHome::readFile(text).startsWith("// KAV Studio version"));
    KyScript loaded;
    {
        KyMessageCatcher quiet;
        EXPECT_FALSE(loaded.loadFromFile(text)) << "a name not ending in .ks reads as binary";
    }
    // A failed load still takes over the file name but leaves no code behind.
    EXPECT_EQ(loaded.getFilename(), text);
    EXPECT_TRUE(loaded.isEmpty());

    // The code is the exact value saveToFile() must return, and the warning is the one message it
    // must give.
    struct Case
    {
        const char* name;
        bool encrypt;
        QString file;
        unsigned int code;
        const char* warning;
    };
    const Case cases[] = {
        {"encrypted", true, home + QStringLiteral("/e.ks"), 0x61u,
         "KyScript::saveToFile() called for encrypted file - no file will be written out."},
        {"empty name", false, QString(), 0x60u, "Empty filename passed to KyScript::saveToFile()"},
    };
    for (const Case& c : cases) {
        KyScript refused;
        refused.setCode(QStringLiteral("1"));
        if (c.encrypt)
            refused.makeEncrypted();
        // The catcher is set up after the script is prepared, so the comparison with a list of one
        // sees just what the save itself reports.
        KyMessageCatcher catcher;
        EXPECT_EQ(refused.saveToFile(c.file), c.code) << c.name;
        EXPECT_EQ(catcher.warnings(), QStringList{QLatin1String(c.warning)}) << c.name;
        // The case without a name has no path to look for.
        if (!c.file.isEmpty())
            EXPECT_FALSE(QFile::exists(c.file)) << c.name;
    }

    // Code beyond Latin-1 is written whole in both forms.
    const QString wide = QStringLiteral("App.log('\u20ac');");
    script.setCode(wide);
    ASSERT_EQ(script.saveToFile(home + QStringLiteral("/w.ks")), 0u);
    ASSERT_TRUE(loaded.loadFromFile(home + QStringLiteral("/w.ks")));
    // The text form comes back with its header in front, so only the end can be compared; the
    // binary form below gives the bare code and is compared whole.
    EXPECT_TRUE(loaded.getCode().endsWith(wide));
    ASSERT_EQ(script.saveToFile(home + QStringLiteral("/w.ksb")), 0u);
    ASSERT_TRUE(loaded.loadFromFile(home + QStringLiteral("/w.ksb")));
    EXPECT_EQ(loaded.getCode(), wide);
}

TEST(KyScriptFiles, ASaveIntoAFolderThatCannotBeWrittenKeepsTheOldFile)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString folder = kyScriptFile(QStringLiteral("locked"));
    const QString text = folder + QStringLiteral("/old.ks");
    const QString binary = folder + QStringLiteral("/old.ksb");
    ASSERT_TRUE(QDir().mkpath(folder));
    KyScript script;
    script.setCode(QStringLiteral("App.log('old');"));
    // Both files are written while the folder still accepts them, and their bytes are kept as the
    // measure for the refused saves.
    ASSERT_EQ(script.saveToFile(text), 0u);
    ASSERT_EQ(script.saveToFile(binary), 0u);
    const QByteArray oldText = KyTestHome::readFile(text);
    const QByteArray oldBinary = KyTestHome::readFile(binary);
    ASSERT_TRUE(KyTestHome::denyWrites(folder));
    script.setCode(QStringLiteral("App.log('new');"));
    struct Case
    {
        const QString& file;
        KyScript::ScriptFileMode mode;
        const QByteArray& old;
    };
    // The encrypting mode stands last because the cases share one script: a save that succeeds in
    // that mode marks the script as encrypted, and an encrypted script is refused with another
    // code.
    const Case cases[] = {{text, KyScript::TextScriptFile, oldText},
                          {binary, KyScript::KAVScriptFile, oldBinary},
                          {binary, KyScript::EncKAVScriptFile, oldBinary}};
    for (const Case& c : cases) {
        KyMessageCatcher quiet;
        EXPECT_EQ(script.saveToFile(c.file, c.mode), 0x200u) << c.mode;
        EXPECT_EQ(KyTestHome::readFile(c.file), c.old) << c.mode;
    }
    // A leftover partial or temporary file would show up here. The list comes sorted by name, so
    // the order is fixed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("old.ks"), QStringLiteral("old.ksb")}));
    // Write permission has to come back or the files in the folder can't be deleted afterwards.
    // The checks in the loop use EXPECT, which goes on after a failure, so this line is still
    // reached.
    chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST(KyScriptFiles, TheBinaryFormKeepsCodeTypeAuthorAndEncryption)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString path = kyScriptFile(QStringLiteral("p.ksb"));
    KyScript script;
    script.setCode(QStringLiteral("App.log('light');\n"));
    ASSERT_EQ(script.saveToFile(path, KyScript::KAVScriptFile, QStringLiteral("Light Preset")), 0u);
    KyScript loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.getCode(), script.getCode());
    EXPECT_EQ(loaded.getScriptType(), QStringLiteral("Light Preset"));
    EXPECT_EQ(loaded.getScriptVersion(), KyApp::getVersion());
    EXPECT_EQ(loaded.getContext()->getScriptVersionString(), QStringLiteral("2.0.0.16"));
    EXPECT_FALSE(loaded.isEncrypted());
    // Either both authors are null or both are set; the test holds with or without a current
    // author.
    EXPECT_EQ(loaded.getAuthor() != nullptr, core->getCurrentAuthor() != nullptr);

    KyScript empty;
    ASSERT_EQ(empty.saveToFile(path, KyScript::KAVScriptFile), 0u);
    // Even an empty code is stored as a compressed block, made of the zero unit alone. Loading it
    // into the used object must also drop the code read before.
    EXPECT_TRUE(KyTestHome::readFile(path).contains(kyScriptCompressed(QString())));
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_TRUE(loaded.isEmpty());

    // Saving in this mode changes the script in memory too, not just the file. From here on the
    // expected code is spelled out, because getCode() of an encrypted script returns a
    // placeholder.
    ASSERT_EQ(script.saveToFile(path, KyScript::EncKAVScriptFile), 0u);
    EXPECT_TRUE(script.isEncrypted());
    EXPECT_FALSE(KyTestHome::readFile(path).contains(kyScriptCompressed(QStringLiteral("App.log('light');\n"))));
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_TRUE(loaded.isEncrypted());
    EXPECT_EQ(loaded.getCode(), QStringLiteral("[Content Encrypted]"));
    // Flushing before the count keeps earlier pending lines out of the result, and flushing after
    // the run brings the new line in; mid(before) is then the output of this script alone.
    core->flushLogBuffer();
    const qsizetype before = KyAppTest::logLines().size();
    ASSERT_TRUE(loaded.execute());
    core->flushLogBuffer();
    EXPECT_EQ(KyAppTest::logLines().mid(before), QStringList{QStringLiteral("light")}) << "the code is intact";
}

TEST(KyScriptFiles, OlderVersionsAreRewrittenByTheirThresholds)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Lines that must change stand beside near misses that must not: a variable as second
    // argument, trueValue, which merely begins like a literal, and KyLightX, which merely begins
    // like the class name.
    const QString body = QStringLiteral(
        "x.setValue(1, true)\nsetValue(a,false)\nsetValue(a, b)\nsetValue(a, trueValue)\n"
        "MessageBox.Ok\nMessageBox.NoButton\nnew ColorA\nKyLight\nKyLightX\nCast Shadows\n");
    // The result when the old rewrites apply: literal true and false arguments are dropped, while
    // the near misses stay. Cast Shadows stays as well, since that rewrite depends on the script
    // type.
    const QString oldest = QStringLiteral(
        "x.setValue(1)\nsetValue(a)\nsetValue(a, b)\nsetValue(a, trueValue)\n"
        "\"KAV Studio\", \"Ok\"\n\"\"\nnew Color\nKyDistantLight\nKyLightX\nCast Shadows\n");
    QString lightOnly = body;
    // The newline in the pattern keeps KyLightX from being replaced in the expected text.
    lightOnly.replace(QStringLiteral("KyLight\n"), QStringLiteral("KyDistantLight\n"));
    QString shadows = body;
    shadows.replace(QStringLiteral("Cast Shadows"), QStringLiteral("Shadow Type"));
    struct Case
    {
        const char* version;
        const char* type;
        unsigned int number;
        QString expected;
    };
    const Case cases[] = {
        {"0.9.23.255", "KAV Script", 0x000917ffu, oldest},
        {"0.9.24.0", "KAV Script", 0x00091800u, lightOnly},
        {"1.0.19.1", "KAV Script", 0x01001301u, lightOnly},
        {"1.0.19.2", "KAV Script", 0x01001302u, body},
        {"1.2.0.5", "KAV Script", 0x01020005u, body},
        {"1.2.0.5", "Light Preset", 0x01020005u, shadows},
        {"1.3.0.4", "Light Preset", 0x01030004u, shadows},
        {"1.3.0.5", "Light Preset", 0x01030005u, body},
        {"2.0", "Light Preset", 0x02000000u, body},
        {"1.3", "Light Preset", 0x01030000u, shadows},
        {"1..2", "KAV Script", 0x01000200u, lightOnly},
        {"x.y", "KAV Script", 0u, body},
        {"1.2.3.4.5.6.7.8.9.10.11", "KAV Script", 0x08090a0bu, body},
    };
    const QString path = kyScriptFile(QStringLiteral("old.ks"));
    for (const Case& c : cases) {
        // One space stands before filetype here, where the saved header has two; the reader has to
        // accept both.
        const QString header = QStringLiteral("// KAV Studio version %1 filetype %2\n\n").arg(QLatin1String(c.version), QLatin1String(c.type));
        ASSERT_TRUE(KyTestHome::writeFile(path, (header + body).toLatin1()));
        KyScript script;
        ASSERT_TRUE(script.loadFromFile(path)) << c.version;
        EXPECT_EQ(script.getScriptVersion(), c.number) << c.version;
        EXPECT_EQ(script.getCode(), header + c.expected) << c.version << " " << c.type;
    }
    ASSERT_TRUE(KyTestHome::writeFile(path, body.toLatin1()));
    KyScript unversioned;
    ASSERT_TRUE(unversioned.loadFromFile(path));
    EXPECT_EQ(unversioned.getScriptVersion(), 0u);
    EXPECT_EQ(unversioned.getCode(), body);

    // A binary light preset of an older version is rewritten by its own version and type.
    const QString binary = kyScriptFile(QStringLiteral("old.ksb"));
    KyScript preset;
    preset.setCode(QStringLiteral("x('Cast Shadows');"));
    for (const quint32 version : {0x01020005u, 0x02000010u}) {
        ASSERT_EQ(preset.saveToFile(binary, KyScript::KAVScriptFile, QStringLiteral("Light Preset")), 0u);
        QByteArray bytes = KyTestHome::readFile(binary);
        // The version sits right after the four bytes of the KAVB magic, in little-endian order.
        qToLittleEndian(version, bytes.data() + 4);
        ASSERT_TRUE(KyTestHome::writeFile(binary, bytes));
        KyScript loaded;
        ASSERT_TRUE(loaded.loadFromFile(binary)) << version;
        EXPECT_EQ(loaded.getScriptVersion(), version);
        EXPECT_EQ(loaded.getCode(), version == 0x01020005u ? QStringLiteral("x('Shadow Type');") : preset.getCode());
    }
}

TEST(KyScriptFiles, CorruptBinaryScriptsFailToLoadWithAWarning)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString code = QStringLiteral("App.log('some code that compresses');");
    const QString plain = kyScriptFile(QStringLiteral("plain.ksb"));
    const QString sealed = kyScriptFile(QStringLiteral("sealed.ksb"));
    KyScript script;
    script.setCode(code);
    ASSERT_EQ(script.saveToFile(plain, KyScript::KAVScriptFile), 0u);
    ASSERT_EQ(script.saveToFile(sealed, KyScript::EncKAVScriptFile), 0u);
    const QByteArray plainBytes = KyTestHome::readFile(plain);
    const QByteArray compressed = kyScriptCompressed(code);
    // This is where the 4-byte count of the compressed block begins; the offsets below are taken
    // from it. If the block isn't found the index is -1, and the check stops the test before any
    // bytes are patched.
    const qsizetype at = plainBytes.indexOf(compressed);
    ASSERT_GT(at, 0);
    const QByteArray sealedBytes = KyTestHome::readFile(sealed);
    // Section 17: the stored length M, then the byte array of M bytes.
    const quint32 m = quint32((compressed.size() + 15) / 16 * 16);
    QByteArray pair(8, '\0');
    qToLittleEndian(m, pair.data());
    qToLittleEndian(m, pair.data() + 4);
    // The same number twice in a row, as the stored length and as the size of the byte array,
    // serves to find the block in the encrypted file, whose contents can't be searched for.
    const qsizetype sealedAt = sealedBytes.indexOf(pair);
    ASSERT_GT(sealedAt, 0);

    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    QByteArray huge = plainBytes;
    // The claimed size is even, which keeps this case apart from the odd payload below.
    qToBigEndian(quint32(0xfffffffe), huge.data() + at);
    QByteArray garbage = plainBytes;
    // Six bytes stay as they were, the 4-byte count and the 2-byte zlib header, so the failure
    // comes from inflating the data and not from the start of the block.
    for (qsizetype i = at + 6; i < at + compressed.size(); ++i)
        garbage[i] = char(0x5a ^ i);
    QByteArray odd = plainBytes;
    // One byte more than the real size, so the claimed payload can't be divided into whole UTF-16
    // units.
    qToBigEndian(quint32((code.size() + 1) * 2 + 1), odd.data() + at);
    QByteArray longM = sealedBytes;
    // Only the first of the two numbers grows; the byte array keeps its size and the two disagree.
    qToLittleEndian(m + 16, longM.data() + sealedAt);
    QByteArray magic = plainBytes;
    magic[0] = 'X';
    // The cut file ends 4 bytes into the zlib stream, after a complete count.
    const Case cases[] = {{"size header of 4 GB", huge},
                          {"a stream that does not inflate", garbage},
                          {"an odd UTF-16 payload", odd},
                          {"M larger than the byte array", longM},
                          {"a wrong magic", magic},
                          {"a cut file", plainBytes.left(at + 8)}};
    const QString path = kyScriptFile(QStringLiteral("corrupt.ksb"));
    for (const Case& c : cases) {
        ASSERT_TRUE(KyTestHome::writeFile(path, c.bytes));
        KyScript loaded;
        // The object starts with code of its own, so the checks below prove that a failed load
        // clears it instead of leaving the old code under the new file name.
        loaded.setCode(QStringLiteral("old code"));
        KyMessageCatcher catcher;
        EXPECT_FALSE(loaded.loadFromFile(path)) << c.name;
        EXPECT_FALSE(catcher.warnings().isEmpty()) << c.name;
        EXPECT_TRUE(loaded.isEmpty()) << c.name;
        EXPECT_FALSE(loaded.isEncrypted()) << c.name;
        EXPECT_EQ(loaded.getFilename(), path) << c.name;
    }
}

TEST(KyScriptFiles, ACodeThatClaimsMoreThanTextInflatesToIsRefused)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // A large preset of the kind the save filters write, with its numbers, reads as ever.
    QString preset;
    // The changing labels and numbers keep the text from compressing as far as plain repetition
    // would, so this large code must stay on the accepted side of the limit.
    for (int i = 0; i < 20000; ++i)
        preset += QStringLiteral("    node = Scene.findNodeByLabel(\"Bone%1\");\n    prop = node.findPropertyByLabel(\"xRotate\");\n"
                                 "    if (prop) prop.setValues(0, %2, 160, %3);\n")
                      .arg(i % 80)
                      .arg(double(i % 97) * 0.37)
                      .arg(double(i % 89) * 1.13);
    // Two megabytes of blanks inflate from a stream some thousand times smaller: no text of a
    // script compresses so well, and the count is refused before anything is inflated.
    const QString blanks(1 << 20, QLatin1Char(' '));
    struct Case
    {
        const char* what;
        QString code;
        bool loads;
    };
    const Case cases[] = {{"a large preset", preset, true}, {"two megabytes of blanks", blanks, false}};
    const QString path = kyScriptFile(QStringLiteral("inflating.ksb"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KyScript script;
        script.setCode(c.code);
        // Saving succeeds in both cases; the limit applies when loading.
        ASSERT_EQ(script.saveToFile(path, KyScript::KAVScriptFile), 0u);
        KyScript loaded;
        KyMessageCatcher catcher;
        EXPECT_EQ(loaded.loadFromFile(path), c.loads);
        EXPECT_EQ(loaded.getCode(), c.loads ? c.code : QString());
        // A warning must appear exactly when the load is refused, so the accepted preset has to
        // load without one.
        EXPECT_EQ(catcher.warnings().isEmpty(), c.loads);
    }
}

TEST(KyScriptFiles, TheSyntaxCheckAgreesWithAnOutsideParser)
{
#ifndef KY_TEST_NODE
    GTEST_SKIP() << "node is not installed";
#else
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // A return outside a function counts as valid because node reads a .js file as a CommonJS
    // module, where it is allowed. The typed variable and the class with var inside are not
    // JavaScript, and both parsers must refuse them.
    const char* snippets[] = {"a = 1;", "var a = ;", "function f( { }", "if (a) { b(); }", "return 5;",
                              "var x : Number = 1;", "class Shape {\n    var width = 1;\n}\n"};
    const QString file = kyScriptFile(QStringLiteral("snippet.js"));
    int valid = 0;
    for (const char* snippet : snippets) {
        ASSERT_TRUE(KyTestHome::writeFile(file, snippet));
        QProcess node;
        node.start(QStringLiteral(KY_TEST_NODE), {QStringLiteral("--check"), file});
        ASSERT_TRUE(node.waitForFinished(30000)) << snippet;
        // The exit code means something only after a normal exit, so a crash of node counts as not
        // valid.
        const bool nodeValid = node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0;
        KyScript script;
        script.setCode(QLatin1String(snippet));
        EXPECT_EQ(script.checkSyntax(), nodeValid) << snippet;
        valid += nodeValid ? 1 : 0;
    }
    // Without a fixed count, the two parsers could agree by refusing every snippet, and the loop
    // would still pass.
    EXPECT_EQ(valid, 3) << "a = 1, if and return parse";

    // The check asks the project interpreter even while a script runs.
    KyScript running;
    // The outer script is valid and runs; the broken code is just a string handed to the inner
    // one, so the logged false is the answer of checkSyntax() and not a failure of the run.
    running.setCode(QStringLiteral("var inner = new KyScript(); inner.setCode('var a = ;'); App.log('checked ' + inner.checkSyntax());"));
    core->flushLogBuffer();
    const qsizetype before = KyAppTest::logLines().size();
    ASSERT_TRUE(running.execute());
    core->flushLogBuffer();
    EXPECT_EQ(KyAppTest::logLines().mid(before), QStringList{QStringLiteral("checked false")});
#endif
}
