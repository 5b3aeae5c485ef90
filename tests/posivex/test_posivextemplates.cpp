// The two file formats of the Posivex folder: the template sets with their look-ups, and the
// templates with their points and pictures, read as the pane and its picture read them.
#include "kyposivextest.h"
#include "kytesthome.h"
#include "kytreepaths.h"

#include "cboneselector.h"
#include "ctemplatesetlist.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

namespace {

using KyPosivexTest::write;
using KyPosivexTest::writePicture;

// Each oddity in here serves a check below: a second title, a second geometry block in Early, a
// default set named before its own tplset has been read, and an element no reader knows that holds
// a label of its own. Lucy stands in both sets and boxman in Early alone, which is what tells the
// look-up orders apart, so a change to one entry can upset several tests.
const QByteArray kySets = R"(<?xml version="1.0"?>
<sets>
  <title>First</title>
  <title>Second</title>
  <default_set>Later</default_set>
  <default_label>Body</default_label>
  <tplset>
    <name>Early</name>
    <dynamics_file>early.ksx</dynamics_file>
    <geometry><name>boxman</name><name>Lucy</name></geometry>
    <geometry><name>Ignored</name></geometry>
    <template><label>Body</label><file>earlyBody.ksx</file></template>
    <template><label>Hands</label><file>earlyHands.ksx</file></template>
  </tplset>
  <tplset>
    <name>Later</name>
    <dynamics_file>later.ksx</dynamics_file>
    <geometry><name>Lucy</name></geometry>
    <template><label>Body</label><file>laterBody.ksx</file></template>
    <template><label>Face</label><file>laterFace.ksx</file></template>
    <template><label>Hands</label><file>laterHands.ksx</file></template>
    <unknown kind="x"><label>Not here</label></unknown>
  </tplset>
</sets>
)";

} // namespace

using KyPosivexTemplateSets = KyPosivexCase;

// The default set is named ahead of the tplset it points to, so its stiffness file can only be
// settled once the later set is known. With Early, the first set, taken by mistake, the result
// would be early.ksx.
TEST_F(KyPosivexTemplateSets, TheFirstTitleAndGeometryCountAndALaterDefaultSetGivesTheStiffnessFile)
{
    write(QStringLiteral("Templates.ksx"), kySets);
    CTemplateSetList sets;
    ASSERT_TRUE(sets.load());
    EXPECT_EQ(sets.getTitle(), QStringLiteral("First"));
    EXPECT_EQ(sets.getDefaultSet(), QStringLiteral("Later"));
    EXPECT_EQ(sets.getDefaultLabel(), QStringLiteral("Body"));
    EXPECT_EQ(sets.getDefaultStiffnessFile(), QStringLiteral("later.ksx"));
    ASSERT_EQ(sets.getSets().size(), 2);
    EXPECT_EQ(sets.getSets()[0].figureNames, QStringList({QStringLiteral("boxman"), QStringLiteral("Lucy")}));
    // Body, Face and Hands; the label inside the unknown element adds no fourth template.
    EXPECT_EQ(sets.getSets()[1].templates.size(), 3);
    // The name stands only in Early's second geometry block. Were that block read, the answer
    // would be early.ksx; as it is, the figure counts as unlisted and gets the default set's file.
    EXPECT_EQ(sets.getStiffnessFileForFigure(QStringLiteral("Ignored")), QStringLiteral("later.ksx"));
}

TEST_F(KyPosivexTemplateSets, TheLookUpsFallBackOnTheDefaults)
{
    write(QStringLiteral("Templates.ksx"), kySets);
    CTemplateSetList sets;
    ASSERT_TRUE(sets.load());
    // A listed and an unlisted stem fall back differently. For Lucy and Face the search passes
    // over Early, which lists her but has no Face, and ends in Later. For boxman and Face only
    // Early qualifies, so the default set's default label answers with laterBody.ksx, although
    // Later does have a Face. A stranger keeps the label asked for, and gets nothing when the
    // default set lacks it.
    const struct
    {
        const char* stem;
        const char* label;
        const char* file;
    } files[] = {
        {"boxman", "Hands", "earlyHands.ksx"},  // the first set that lists the stem
        {"Lucy", "Face", "laterFace.ksx"},       // the first template of the label in any set listing it
        {"boxman", "Face", "laterBody.ksx"},     // listed, no such label: the default set's default label
        {"Stranger", "Face", "laterFace.ksx"},   // not listed: the default set under the label
        {"Stranger", "Feet", ""},                // nowhere
    };
    for (const auto& c : files)
        EXPECT_EQ(sets.getFileForFigure(QLatin1String(c.stem), QLatin1String(c.label)), QLatin1String(c.file))
            << c.stem << " " << c.label;
    // The way back from a file to its label looks only into sets that list the stem.
    // earlyHands.ksx has the label Hands in Early, yet a stranger gets Body, because the default
    // label answers before any other set is tried.
    const struct
    {
        const char* stem;
        const char* file;
        const char* label;
    } labels[] = {
        {"Lucy", "laterFace.ksx", "Face"},
        {"boxman", "earlyHands.ksx", "Hands"},
        {"boxman", "laterFace.ksx", "Body"},  // not in a set that lists the stem: the default label
        {"Stranger", "earlyHands.ksx", "Body"},
    };
    for (const auto& c : labels)
        EXPECT_EQ(sets.getLabelForFigure(QLatin1String(c.stem), QLatin1String(c.file)), QLatin1String(c.label))
            << c.stem << " " << c.file;
    // Here the set is given by name and no figure is involved. A file that belongs to another set,
    // such as laterFace.ksx, gives the default label and not the Face it has over there.
    EXPECT_EQ(sets.getLabelInSet(QStringLiteral("Early"), QStringLiteral("earlyHands.ksx")), QStringLiteral("Hands"));
    EXPECT_EQ(sets.getLabelInSet(QStringLiteral("Early"), QStringLiteral("laterFace.ksx")), QStringLiteral("Body"));
    EXPECT_EQ(sets.getFileOf(QStringLiteral("Later"), QStringLiteral("Hands")), QStringLiteral("laterHands.ksx"));
    // An unknown set name gives an empty string; this look-up does not turn to the default set,
    // which has a Hands template.
    EXPECT_EQ(sets.getFileOf(QStringLiteral("None"), QStringLiteral("Hands")), QString());
    EXPECT_EQ(sets.getStiffnessFileForFigure(QStringLiteral("boxman")), QStringLiteral("early.ksx"));
    // Both sets list Lucy, and the first in file order wins over the default set.
    EXPECT_EQ(sets.getStiffnessFileForFigure(QStringLiteral("Lucy")), QStringLiteral("early.ksx"));
    EXPECT_EQ(sets.getStiffnessFileForFigure(QStringLiteral("Stranger")), QStringLiteral("later.ksx"));
}

// One list object goes through all the failures, so anything a failed load left behind would show
// in the next check.
TEST_F(KyPosivexTemplateSets, AMissingOrMalformedFileChangesNothing)
{
    CTemplateSetList sets;
    EXPECT_FALSE(sets.load()) << "no file yet";
    write(QStringLiteral("Templates.ksx"), kySets);
    ASSERT_TRUE(sets.load());
    // The first text gives a title before it breaks off, so a reader that stored values as it met
    // them would now answer Broken. The second has no root element at all. Both must fail before
    // the sets in memory are replaced.
    for (const QByteArray& broken : {QByteArray("<sets><title>Broken</title><tplset>"), QByteArray()}) {
        write(QStringLiteral("Templates.ksx"), broken);
        EXPECT_FALSE(sets.load());
        EXPECT_EQ(sets.getTitle(), QStringLiteral("First"));
        EXPECT_EQ(sets.getSets().size(), 2);
    }
    // The last way to fail is a file that vanishes after a good load; the two sets stay in use.
    QFile::remove(KyPosivexTest::folder() + QStringLiteral("Templates.ksx"));
    EXPECT_FALSE(sets.load());
    EXPECT_EQ(sets.getSets().size(), 2);
}

using KyPosivexTemplates = KyPosivexCase;

// The first bone gives nothing but its place, the second gives values that are empty, unreadable
// or unknown.
TEST_F(KyPosivexTemplates, ABoneDataWithOnlyItsPlaceTakesTheDefaults)
{
    // The picture has to exist before the selector is made, since the widget takes its size from
    // it.
    writePicture(QStringLiteral("body.png"), 120, 200);
    write(QStringLiteral("body.ksx"), R"(<t><bg_file>body.png</bg_file>
        <bone_data><xpos>40</xpos><ypos>50</ypos></bone_data>
        <bone_data><xpos>4x</xpos><ypos></ypos><prim_map_dir>neg</prim_map_dir><scnd_map_dir></scnd_map_dir>
                   <tert_map_dir>pos</tert_map_dir><colour>red</colour></bone_data>
        <morph_data><xpos>7</xpos><ypos>8</ypos><morph_name>Smile</morph_name></morph_data>
        </t>)");
    // The constructor loads the template itself; no loadTemplate call is needed before the points
    // are read.
    CBoneSelector selector(nullptr, QStringLiteral("selector"), {}, QStringLiteral("body.ksx"));
    EXPECT_EQ(selector.size(), QSize(120, 200));
    ASSERT_EQ(selector.getBonePoints().size(), 2);
    const CSSelPointData& plain = selector.getBonePoints()[0];
    EXPECT_EQ(plain.name, QStringLiteral("Choose"));
    EXPECT_EQ(plain.x, 40);
    EXPECT_EQ(plain.y, 50);
    EXPECT_EQ(plain.jumpTab, QStringLiteral("--None--"));
    EXPECT_EQ(plain.primaryMap, QStringLiteral("Side-Side"));
    EXPECT_EQ(plain.secondaryMap, QStringLiteral("Bend"));
    EXPECT_EQ(plain.tertiaryMap, QStringLiteral("Twist"));
    EXPECT_TRUE(plain.primaryPositive && plain.secondaryPositive && plain.tertiaryPositive);
    const CSSelPointData& signs = selector.getBonePoints()[1];
    // The text is 4x: the conversion takes the whole text or nothing, so the leading 4 is not
    // kept.
    EXPECT_EQ(signs.x, 0) << "text that is no number";
    EXPECT_EQ(signs.y, 0);
    EXPECT_FALSE(signs.primaryPositive) << "any text but pos negates";
    EXPECT_TRUE(signs.secondaryPositive) << "an empty direction stays positive";
    EXPECT_TRUE(signs.tertiaryPositive);
    ASSERT_EQ(selector.getMorphPoints().size(), 1);
    EXPECT_EQ(selector.getMorphPoints()[0].name, QStringLiteral("Smile"));
    EXPECT_EQ(selector.getMorphPoints()[0].x, 7);
}

TEST_F(KyPosivexTemplates, AFileThatCannotBeReadKeepsThePointsAndPictureAndAMissingPictureKeepsThePicture)
{
    writePicture(QStringLiteral("body.png"), 120, 200);
    write(QStringLiteral("body.ksx"), "<t><bg_file>body.png</bg_file><bone_data><bone_name>Hip</bone_name></bone_data></t>");
    // It names another picture before the XML breaks off, so a reader that applied the name at
    // once would be caught by the checks on the background file.
    write(QStringLiteral("broken.ksx"), "<t><bg_file>other.png</bg_file><bone_data>");
    write(QStringLiteral("nopicture.ksx"), "<t><bg_file>gone.png</bg_file><bone_data><bone_name>Head</bone_name></bone_data>"
                                           "<bone_data><bone_name>Neck</bone_name></bone_data></t>");
    CBoneSelector selector(nullptr, QStringLiteral("selector"), {}, QStringLiteral("body.ksx"));
    ASSERT_EQ(selector.getBackgroundFile(), QStringLiteral("body.png"));
    for (const char* file : {"broken.ksx", "absent.ksx", ""}) {
        EXPECT_FALSE(selector.loadTemplate(QLatin1String(file))) << file;
        // An assertion, because the next line reads the first element and must not run on an empty
        // list.
        ASSERT_EQ(selector.getBonePoints().size(), 1) << file;
        EXPECT_EQ(selector.getBonePoints()[0].name, QStringLiteral("Hip")) << file;
        EXPECT_EQ(selector.getBackgroundFile(), QStringLiteral("body.png")) << file;
        EXPECT_EQ(selector.size(), QSize(120, 200)) << file;
    }
    // False here does not mean that nothing changed: the file is well formed, so its two bones
    // replace the hip, and only the picture and its size stay as they were. A caller must not take
    // the result as a sign that the old points still hold.
    EXPECT_FALSE(selector.loadTemplate(QStringLiteral("nopicture.ksx")));
    ASSERT_EQ(selector.getBonePoints().size(), 2) << "the points load all the same";
    EXPECT_EQ(selector.getBonePoints()[1].name, QStringLiteral("Neck"));
    EXPECT_EQ(selector.getBackgroundFile(), QStringLiteral("body.png"));
    EXPECT_EQ(selector.size(), QSize(120, 200));
}

// The files the plug-in ships, as an independent XML reader sees them.
TEST(KyPosivexShipped, TheShippedFilesAreWellFormed)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint (libxml2-utils) is one of the tools the tests install";
    const QDir content(QString::fromUtf8(KY_POSIVEX_CONTENT));
    const QStringList files = content.entryList({QStringLiteral("*.ksx")}, QDir::Files);
    // Without this a wrong folder would give an empty list, and the loop below would pass without
    // checking a file.
    ASSERT_TRUE(files.contains(QStringLiteral("Templates.ksx")));
    for (const QString& file : files) {
        QProcess lint;
        // With --noout the tool parses the file and prints only its errors, so the exit code
        // carries the verdict.
        lint.start(xmllint, {QStringLiteral("--noout"), content.filePath(file)});
        // False when the tool does not start or needs more than thirty seconds; the exit code is
        // read only after it has finished.
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << file.toStdString() << lint.readAllStandardError().toStdString();
    }
}

// Every template the shipped set names loads with its picture, and the biped figures of the test
// content find their set.
TEST_F(KyPosivexTemplateSets, TheShippedSetNamesTemplatesThatLoadWithTheirPictures)
{
    const QDir content(QString::fromUtf8(KY_POSIVEX_CONTENT));
    // All files are copied and not just the templates, because the pictures they name must lie
    // beside them.
    for (const QString& file : content.entryList(QDir::Files))
        ASSERT_TRUE(KyTestHome::copyFile(content.filePath(file), KyPosivexTest::folder() + file));
    CTemplateSetList sets;
    ASSERT_TRUE(sets.load());
    ASSERT_FALSE(sets.getSets().isEmpty());
    for (const CTemplateSetData& set : sets.getSets()) {
        EXPECT_EQ(set.dynamicsFile, QStringLiteral("bipedDynamics.ksx")) << set.name.toStdString();
        for (const CTemplateData& tpl : set.templates) {
            CBoneSelector selector(nullptr, QStringLiteral("selector"), {}, tpl.file);
            // The constructor has loaded the file already but returns nothing; the second load is
            // there for its result, which is true only when the points and the picture both came
            // in.
            EXPECT_TRUE(selector.loadTemplate(tpl.file)) << tpl.file.toStdString();
            EXPECT_FALSE(selector.getBonePoints().isEmpty()) << tpl.file.toStdString();
        }
    }
    EXPECT_EQ(sets.getStiffnessFileForFigure(QStringLiteral("boxman")), QStringLiteral("bipedDynamics.ksx"));
    EXPECT_FALSE(sets.getFileForFigure(QStringLiteral("boxman"), sets.getDefaultLabel()).isEmpty());
}
