// The stiffness store: which entry a bone's label takes, the numbers it reads, and what a file
// that cannot be read leaves.
#include "bonedynamicsset.h"

#include "kytesthome.h"
#include "kytreepaths.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

namespace {

// The path comes back even when the write fails, because EXPECT does not end a test; the failure
// is reported here and the caller goes on with that path.
QString kyWriteStiffness(const char* name, const QByteArray& text)
{
    const QString path = KyTestHome::path() + QLatin1Char('/') + QLatin1String(name);
    EXPECT_TRUE(KyTestHome::writeFile(path, text));
    return path;
}

// File order matters in this text: "rShin" fits the second entry by its base name and the third by
// *Shin*, and the second one's 12 has to win. The default has a unit after its number and the
// thumb entry has no stiffness, so those two rules are covered as well.
const QByteArray kyEntries = R"(<?xml version="1.0"?>
<dyn>
  <version>2.5</version>
  <def_stiff>30.5 units</def_stiff>
  <dynamics_data><base_name>forearm</base_name><stiffness>11</stiffness></dynamics_data>
  <dynamics_data><base_name>Shin</base_name><stiffness>12</stiffness></dynamics_data>
  <dynamics_data><base_name>calf</base_name><reg_exp><exprn>*Shin*</exprn></reg_exp><stiffness>13</stiffness></dynamics_data>
  <dynamics_data><base_name>zz</base_name><reg_exp><exprn></exprn><exprn>?ollar</exprn></reg_exp><stiffness>14</stiffness></dynamics_data>
  <dynamics_data><base_name>thumb</base_name></dynamics_data>
</dyn>
)";

} // namespace

TEST(BoneDynamicsSet, ALabelTakesTheFirstEntryThatFitsItInFileOrder)
{
    ASSERT_TRUE(BoneDynamicsSet::reload(kyWriteStiffness("entries.ksx", kyEntries), false));
    const BoneDynamicsSet* store = BoneDynamicsSet::instance();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getVersion(), QStringLiteral("2.5"));
    // The thumb entry is counted, so a missing stiffness does not drop an entry from the store.
    EXPECT_EQ(store->getEntries().size(), 5);
    // "SHINY calf" shows that order beats everything else: it contains both Shin (12) and calf
    // (13), and Shin stands earlier. For "lCollar" the ? takes the C, so the pattern fits the last
    // six letters and the leading l does no harm.
    const struct
    {
        const char* label;
        float stiffness;
    } cases[] = {
        {"Left Forearm", 11.0f},   // contained, whatever the case
        {"rShin", 12.0f},          // the base name comes before the pattern that fits as well
        {"SHINY calf", 12.0f},
        {"lCollar", 14.0f},        // a wildcard that matches inside the label; empty patterns fit nothing
        {"rThumb1", 30.5f},        // an entry without stiffness takes the default
        {"Hip", 30.5f},            // no entry fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FLOAT_EQ(store->stiffnessFor(QString::fromLatin1(c.label)), c.stiffness);
    }
}

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number, so "1e2x" gives 100: the exponent still belongs to it. Text without a number at its
// front gives 0.
TEST(BoneDynamicsSet, NumbersAreTheTextsLeadingNumber)
{
    const struct
    {
        const char* text;
        float value;
    } cases[] = {
        {"42", 42.0f}, {"  7.25abc", 7.25f}, {"-3", -3.0f}, {".5", 0.5f}, {"1e2x", 100.0f},
        {"abc", 0.0f}, {"", 0.0f}, {"4.", 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(BoneDynamicsSet::leadingNumber(QString::fromLatin1(c.text)), c.value);
    }
    // The same rule applied through a file: both the default and an entry's stiffness have text
    // behind the number, and "lArm" reaches the entry through "arm" whatever the case.
    ASSERT_TRUE(BoneDynamicsSet::reload(
        kyWriteStiffness("lead.ksx", "<a><def_stiff>12.5kg</def_stiff><dynamics_data><base_name>arm</base_name>"
                                     "<stiffness> 8 soft</stiffness></dynamics_data></a>"),
        false));
    EXPECT_FLOAT_EQ(BoneDynamicsSet::instance()->getDefaultStiffness(), 12.5f);
    EXPECT_FLOAT_EQ(BoneDynamicsSet::instance()->stiffnessFor(QStringLiteral("lArm")), 8.0f);
}

TEST(BoneDynamicsSet, AFileThatCannotBeReadClearsTheEntriesAndLeavesTheDefault)
{
    const struct
    {
        const char* name;
        const char* text; // null: no file at all
    } cases[] = {
        {"missing.ksx", nullptr},
        {"broken.ksx", "<dyn><dynamics_data><base_name>forearm</base_name></dyn>"},
        {"empty.ksx", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good file is read again in each round. Without it the entries would already be empty
        // after the first failure, and the later rounds would prove nothing.
        ASSERT_TRUE(BoneDynamicsSet::reload(kyWriteStiffness("good.ksx", kyEntries), false));
        ASSERT_FALSE(BoneDynamicsSet::instance()->getEntries().isEmpty());
        // Null and empty text are different cases: null leaves the path without a file, while ""
        // writes a file of no bytes.
        const QString path = c.text ? kyWriteStiffness(c.name, c.text) : KyTestHome::path() + QLatin1String("/missing.ksx");
        EXPECT_FALSE(BoneDynamicsSet::reload(path, false));
        const BoneDynamicsSet* store = BoneDynamicsSet::instance();
        EXPECT_TRUE(store->getEntries().isEmpty());
        EXPECT_FLOAT_EQ(store->stiffnessFor(QStringLiteral("Left Forearm")), store->getDefaultStiffness());
        EXPECT_FLOAT_EQ(store->getDefaultStiffness(), 30.5f) << "the default of the last file read stays";
    }
}

TEST(BoneDynamicsSet, AStoreThatNeverReadAFileGivesTwentyFive)
{
    // A separate store, since the one behind instance() keeps the default of whatever file was
    // read last in this process.
    BoneDynamicsSet store;
    EXPECT_FALSE(store.load()) << "no path yet";
    store.setFullPath(KyTestHome::path() + QStringLiteral("/nothing.ksx"));
    EXPECT_FALSE(store.load());
    EXPECT_FLOAT_EQ(store.stiffnessFor(QStringLiteral("lForearm")), 25.0f);
    // This file is read successfully and its entry fits, yet neither the entry nor the file gives
    // a number, so 25 is what remains.
    store.setFullPath(kyWriteStiffness("nodefault.ksx", "<a><dynamics_data><base_name>arm</base_name></dynamics_data></a>"));
    ASSERT_TRUE(store.load());
    EXPECT_FLOAT_EQ(store.stiffnessFor(QStringLiteral("lArm")), 25.0f) << "a file without def_stiff keeps 25";
}

TEST(BoneDynamicsSet, ARelativeNameLiesInThePosivexFolderAndTheShippedFileIsSound)
{
    const QString path = QString::fromUtf8(KY_POSIVEX_STIFFNESS);
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();

    // With true the name is taken relative to the plug-ins folder. That folder is empty without a
    // core, so the full path starts at /Posivex; name and path are recorded although the read
    // fails.
    EXPECT_FALSE(BoneDynamicsSet::reload(QStringLiteral("bipedDynamics.ksx"), true)) << "no core: no plug-ins folder";
    EXPECT_EQ(BoneDynamicsSet::instance()->getFileName(), QStringLiteral("bipedDynamics.ksx"));
    EXPECT_EQ(BoneDynamicsSet::instance()->getFullPath(), QStringLiteral("/Posivex/bipedDynamics.ksx"));
    ASSERT_TRUE(BoneDynamicsSet::reload(path, false));
    const BoneDynamicsSet* store = BoneDynamicsSet::instance();
    // Only the order of the values is checked, so the shipped numbers can be tuned as long as
    // forearm stays below shoulder and shin below thigh.
    EXPECT_LT(store->stiffnessFor(QStringLiteral("Left Forearm")), store->stiffnessFor(QStringLiteral("Left Shoulder")))
        << "elbows bend before shoulders";
    EXPECT_LT(store->stiffnessFor(QStringLiteral("rShin")), store->stiffnessFor(QStringLiteral("rThigh")));
}
