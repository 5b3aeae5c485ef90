// The binary script file as an outside reader finds it.
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"

#include "base/kyapp.h"
#include "base/kyauthor.h"
#include "general/kyscript.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tells the walker how to decode the two section ids met at a script file's root: 16 holds
// compressed text, 17 a sealed block of which the tests look only at the length.
const QJsonObject kyScriptSchema{{QStringLiteral("root"),
                                  QJsonObject{{QStringLiteral("16"), QStringLiteral("cstring")},
                                              {QStringLiteral("17"), QStringLiteral("sealed")}}}};

// toArray() yields an empty array when the walk holds no root, so callers check the size before
// they take element 0.
QJsonArray kyScriptWalkedRoot(const QJsonObject& walked)
{
    return walked.value(QStringLiteral("root")).toArray();
}

} // namespace

// One path is saved three times, as a plain, an empty and a sealed script, and each result is
// walked before the next save replaces it.
TEST_F(KyFileTestCase, AScriptFileHoldsItsCodeCompressedOrSealed)
{
    const QString path = KyAppTest::home() + QStringLiteral("/walk.ksb");
    // Fifteen UTF-16 units, one of them outside ASCII: in UTF-8 that letter would take two bytes,
    // so a change of encoding shows in both the text and the declared size.
    const QString code = QStringLiteral("App.log('w\u00e9');\n");
    KyScript script;
    script.setCode(code);
    ASSERT_EQ(script.saveToFile(path, KyScript::KAVScriptFile, QStringLiteral("Light Preset")), 0u);
    QString error;
    QJsonObject walked = kyTestWalk(path, kyScriptSchema, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    EXPECT_EQ(walked.value(QStringLiteral("magic")).toString(), QStringLiteral("KAVB"));
    EXPECT_EQ(walked.value(QStringLiteral("version")).toInteger(), 0x02000010);
    EXPECT_EQ(walked.value(QStringLiteral("flags")).toInteger(), 0);
    QStringList infoIds;
    QString fileType;
    for (const QJsonValue& entry : walked.value(QStringLiteral("info")).toArray()) {
        infoIds << QString::number(entry.toObject().value(QStringLiteral("id")).toInt());
        // Info id 1 carries the script type passed to saveToFile(). The ids are collected as well
        // because the author block, id 2, is optional.
        if (entry.toObject().value(QStringLiteral("id")).toInt() == 1)
            fileType = entry.toObject().value(QStringLiteral("value")).toString();
    }
    EXPECT_EQ(fileType, QStringLiteral("Light Preset"));
    EXPECT_EQ(infoIds.contains(QStringLiteral("2")), core->app().getCurrentAuthor() != nullptr) << "the author block only with an author";
    QJsonArray root = kyScriptWalkedRoot(walked);
    ASSERT_EQ(root.size(), 1);
    QJsonObject section = root.at(0).toObject();
    EXPECT_EQ(section.value(QStringLiteral("id")).toInt(), 16);
    const QJsonObject value = section.value(QStringLiteral("value")).toObject();
    EXPECT_EQ(value.value(QStringLiteral("text")).toString(), code);
    // Two bytes for each unit plus a closing zero unit: 2 * 15 + 2 = 32. The terminator counts
    // here but not among the zero units inside.
    EXPECT_EQ(value.value(QStringLiteral("declared")).toInt(), 2 * code.size() + 2);
    EXPECT_EQ(value.value(QStringLiteral("zero_units_inside")).toInt(), 0);

    // An empty script holds the compression of the single zero unit.
    KyScript empty;
    ASSERT_EQ(empty.saveToFile(path, KyScript::KAVScriptFile), 0u);
    walked = kyTestWalk(path, kyScriptSchema, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    root = kyScriptWalkedRoot(walked);
    ASSERT_EQ(root.size(), 1);
    EXPECT_EQ(root.at(0).toObject().value(QStringLiteral("value")).toObject().value(QStringLiteral("declared")).toInt(), 2);

    // Sealed: the length M is the compressed length rounded up to whole 16-byte blocks.
    ASSERT_EQ(script.saveToFile(path, KyScript::EncKAVScriptFile), 0u);
    walked = kyTestWalk(path, kyScriptSchema, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    root = kyScriptWalkedRoot(walked);
    ASSERT_EQ(root.size(), 1);
    section = root.at(0).toObject();
    EXPECT_EQ(section.value(QStringLiteral("id")).toInt(), 17);
    // Rebuilds the input of the compression to learn its length. The buffer of 16 units starts
    // zeroed and the copy covers 15, so the last one stays the terminator.
    QByteArray units((code.size() + 1) * 2, '\0');
    std::memcpy(units.data(), code.utf16(), size_t(code.size()) * 2);
    const qsizetype compressed = qCompress(units).size();
    // Integer division rounds up: a compressed length of 40 gives 55 / 16 * 16 = 48, while 48
    // stays 48, with no extra block for an exact fit.
    EXPECT_EQ(section.value(QStringLiteral("value")).toObject().value(QStringLiteral("length")).toInt(),
              (compressed + 15) / 16 * 16);
    KyScript loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_TRUE(loaded.isEncrypted());
    // Loading a sealed file succeeds, but the code is replaced by a fixed text, so the return
    // value alone does not tell that the source is readable.
    EXPECT_EQ(loaded.getCode(), QStringLiteral("[Content Encrypted]"));
}

TEST(KyScriptFileAuthor, TheWritersAuthorRecordTravelsWithTheFile)
{
    {
        // The first core exists only to store the author record. It must be gone before the second
        // one starts, whose init() then has to find the record by itself.
        KyAppTestCore first;
        ASSERT_TRUE(first.init());
        const KyAuthor author(QStringLiteral("Ann"), QStringLiteral("a@b.c"), QStringLiteral("https://example.org"));
        ASSERT_TRUE(writeAuthorData(&author));
    }
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_NE(core->getCurrentAuthor(), nullptr);
    const QString path = KyAppTest::home() + QStringLiteral("/authored.ksb");
    KyScript script;
    script.setCode(QStringLiteral("1"));
    ASSERT_EQ(script.saveToFile(path, KyScript::KAVScriptFile, QStringLiteral("Light Preset")), 0u);
    QString error;
    const QJsonObject walked = kyTestWalk(path, kyScriptSchema, &error);
    ASSERT_FALSE(walked.isEmpty()) << error.toStdString();
    bool authorBlock = false;
    // Looks for id 2 at whatever position it stands, so the order of the info entries is left
    // open.
    for (const QJsonValue& entry : walked.value(QStringLiteral("info")).toArray())
        authorBlock = authorBlock || entry.toObject().value(QStringLiteral("id")).toInt() == 2;
    EXPECT_TRUE(authorBlock);
    KyScript loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_EQ(loaded.getScriptType(), QStringLiteral("Light Preset"));
    ASSERT_NE(loaded.getAuthor(), nullptr);
    EXPECT_EQ(loaded.getAuthor()->getName(), QStringLiteral("Ann"));
    EXPECT_EQ(loaded.getAuthor()->getUrl(), QStringLiteral("https://example.org"));
}
