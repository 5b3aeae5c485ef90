// The BVH reader on hierarchies the tests write: the records and their kinds, depths, positions
// and names, whole lines of any length, recognition, and the checks of counts and times that
// keep a broken file away from the scene.
#include "cbvhreader.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

const char* const kThreeJoints =
    "HIERARCHY\n"
    "ROOT Hips\n"
    "{\n"
    "\tOFFSET 0 35 0\n"
    "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
    "\tJOINT Chest\n"
    "\t{\n"
    "\t\tOFFSET 1 2 3\n"
    "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t\tJOINT Neck\n"
    "\t\t{\n"
    "\t\t\tOFFSET 0 4 0\n"
    "\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
    "\t\t\tEnd Site\n"
    "\t\t\t{\n"
    "\t\t\t\tOFFSET 0 1 0\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "}\n"
    "MOTION\n";

// Googletest builds a new fixture for each TEST_F, so records, reader state and a match hook set
// in one test never reach the next. Within one test, parse() may run many times because it resets
// the reader first.
class CBvhReaderTest : public ::testing::Test
{
protected:
    // Feeds the text's lines to the reader while the hierarchy lasts; the number of lines left.
    qint64 parse(const QByteArray& text)
    {
        // The data must be set before open(), because QBuffer ignores setData() on an open buffer.
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        reader.reset();
        qint64 left = 0;
        // The condition tests whether a line came back, not whether it has content, so an empty
        // line does not stop the loop. The line that ends the hierarchy is itself parsed and not
        // counted: with "Frames: 1", "Frame Time: 0.0333333" and two lines of "0", the result is
        // 2.
        while (const std::optional<QByteArray> line = CBvhReader::readLine(buffer)) {
            if (reader.inHierarchy())
                reader.parseHierarchyLine(*line);
            else
                ++left;
        }
        return left;
    }

    // Reduces the records to plain integer pairs, so that a single comparison checks number,
    // order, kind and depth together.
    std::vector<std::pair<int, int>> kindsAndDepths() const
    {
        std::vector<std::pair<int, int>> result;
        for (const auto& record : records)
            result.emplace_back(record->kind, record->depth);
        return result;
    }

    // Must stay declared before reader, which is constructed from it: members are initialised in
    // declaration order.
    CBvhHeaderList records;
    CBvhReader reader{records};
};

TEST_F(CBvhReaderTest, ThreeJointsGiveTheirRecordsInFileOrder)
{
    parse(QByteArray(kThreeJoints) + "Frames: 1\nFrame Time: 0.0333333\n0 0 0 0 0 0 0 0 0 0 0 0\n");
    // The channel kinds follow the order of names in the CHANNELS line, not the order of their
    // numbers: Zrotation Xrotation Yrotation gives 8, 6, 7. The indices used below follow from
    // this list: Hips fills 0 to 6, Chest 7 to 10, Neck 11 to 14, the end site 15 and 16, and
    // MOTION 17.
    const std::vector<std::pair<int, int>> expected = {
        {1, 1}, {3, 1}, {4, 1}, {5, 1}, {8, 1}, {6, 1}, {7, 1},  // Hips
        {1, 2}, {8, 2}, {6, 2}, {7, 2},                          // Chest
        {1, 3}, {8, 3}, {6, 3}, {7, 3},                          // Neck
        {2, 4}, {2, 4},                                          // End Site: its OFFSET and its close
        {0, 0}};                                                 // MOTION
    EXPECT_EQ(kindsAndDepths(), expected);
    EXPECT_EQ(records.at(0)->name, QStringLiteral("Hips"));
    EXPECT_EQ(records.at(7)->name, QStringLiteral("Chest"));
    // Index 10 is Chest's last channel, Yrotation; a channel record carries the name of its joint.
    EXPECT_EQ(records.at(10)->name, QStringLiteral("Chest"));
    EXPECT_TRUE(records.at(15)->name.isEmpty());
    EXPECT_TRUE(records.at(17)->name.isEmpty());
    EXPECT_FALSE(reader.inHierarchy());
    EXPECT_EQ(reader.frameCount(), 1);
    EXPECT_FLOAT_EQ(reader.frameTime(), 0.0333333f);
}

// A joint's position is its parent's position plus its own offset. Neck is (1, 2, 3) + (0, 4, 0) =
// (1, 6, 3), and the end site adds (0, 1, 0) to give (1, 7, 3). A joint's endPosition is the
// position of the child that follows it.
TEST_F(CBvhReaderTest, PositionsAddOffsetsBelowTheRoot)
{
    parse(QByteArray(kThreeJoints) + "Frames: 0\nFrame Time: 0.0333333\n");
    const CBvhHeader& hips = *records.at(0);
    const CBvhHeader& chest = *records.at(7);
    const CBvhHeader& neck = *records.at(11);
    const CBvhHeader& site = *records.at(15);
    // The root's own offset places the figure, not the joint.
    EXPECT_EQ(hips.position, KyVec3(0, 0, 0));
    EXPECT_EQ(hips.offset, KyVec3(0, 35, 0));
    EXPECT_EQ(chest.position, KyVec3(1, 2, 3));
    EXPECT_EQ(hips.endPosition, KyVec3(1, 2, 3));
    EXPECT_EQ(neck.position, KyVec3(1, 6, 3));
    EXPECT_EQ(site.position, KyVec3(1, 7, 3));
    EXPECT_EQ(neck.endPosition, KyVec3(1, 7, 3));
    EXPECT_EQ(chest.parent, &hips);
    // Record 8 is a channel of Chest. Its parent is Hips, the same as for Chest's own joint
    // record, and not Chest.
    EXPECT_EQ(records.at(8)->parent, &hips);
    EXPECT_EQ(neck.parent, &chest);
    EXPECT_EQ(site.parent, &neck);
    EXPECT_EQ(hips.parent, nullptr);
    EXPECT_EQ(records.back()->parent, nullptr);
}

// One line given to a reader that has just read "ROOT a" and its opening brace, so it starts with
// the name "a" at depth 1.
struct LineCase
{
    const char* line;
    std::vector<int> kinds;   // of the records the line adds after "ROOT a {"
    const char* name;         // of the current record afterwards
    int depth;
};

// The rows fix what the reader accepts, not only well-formed input. Keywords and channel names
// depend on case ("root" and "XScale" are ignored), yet "ROOTS" still acts as ROOT and puts the
// depth back to 0. Each brace moves the depth by one with no lower bound: "} } }" gives 1 - 3 =
// -2.
TEST_F(CBvhReaderTest, LinesTable)
{
    const std::vector<LineCase> cases = {
        {"CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation", {3, 4, 5, 8, 6, 7}, "a", 1},
        {"CHANNELS 3 XScale YScale ZScale", {}, "a", 1},
        {"CHANNELS 3 Xscale Yscale Zscale", {9, 10, 11}, "a", 1},
        // A count of 0 consumes the count: the name after it is read as a keyword again.
        {"CHANNELS 0 OFFSET 1 2 3", {1}, "a", 1},
        {"CHANNELS -2 Xrotation", {}, "a", 1},
        {"\t CHANNELS \t\t 2   Yrotation\t\tZrotation  ", {7, 8}, "a", 1},
        {"JOINT Left Up Leg", {}, "Left Up Leg", 1},
        {"JOINT \t Left\t\tUp  Leg  ", {}, "Left Up Leg", 1},
        {"ROOTS Hip", {}, "Hip", 0},
        {"root Hip", {}, "a", 1},
        // A brace on the name line is part of the name, and its depth step is lost.
        {"JOINT Chest {", {}, "Chest {", 1},
        {"}", {}, "a", 0},
        {"} } }", {}, "a", -2},
        {"{ {", {}, "a", 3},
        {"OFFSET 1 x", {1}, "a", 1},
        {"End Sight", {}, "a", 1},
        // Only after a complete hierarchy has the current record lost its joint's kind.
        {"MOTION", {1}, "a", 1},
        {"junk 1 2 3", {}, "a", 1},
        {"", {}, "a", 1},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        parse("HIERARCHY\nROOT a\n{\n");
        // Taken after the prefix is parsed, so that only records added by the tested line are
        // compared.
        const size_t before = records.size();
        // The line goes straight to the parser, without readLine(), so the row's blanks reach it
        // unchanged.
        reader.parseHierarchyLine(c.line);
        std::vector<int> kinds;
        for (size_t i = before; i < records.size(); ++i)
            kinds.push_back(records.at(i)->kind);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(reader.current().name, QString::fromUtf8(c.name));
        EXPECT_EQ(reader.current().depth, c.depth);
        // Holds for the MOTION row too: that keyword alone does not end the hierarchy, the "Frame
        // Time:" line does.
        EXPECT_TRUE(reader.inHierarchy());
    }
}

// A token counts only if the whole of it is a finite number: "1.2.3", "3,5" and "0x10" all give 0,
// and so does "1e60", which is too large for a float. Counts differ on overflow, where they stop
// at the limits of int instead of turning into 0.
TEST_F(CBvhReaderTest, MissingAndMalformedNumbersReadAsZero)
{
    const std::vector<std::pair<const char*, float>> cases = {
        {"1.5", 1.5f}, {"-2", -2.0f}, {"1e2", 100.0f}, {"x", 0.0f}, {"", 0.0f}, {"1.2.3", 0.0f},
        {"nan", 0.0f}, {"inf", 0.0f}, {"-inf", 0.0f}, {"1e60", 0.0f}, {"3,5", 0.0f},
        {"+5", 5.0f}, {"+-5", 0.0f}, {"+", 0.0f}, {"-", 0.0f}, {".0083333", 0.0083333f}, {"1e-3", 0.001f},
        {"0x10", 0.0f}, {"infinity", 0.0f}};
    for (const auto& [token, value] : cases)
        EXPECT_EQ(CBvhReader::parseFloat(token), value) << token;
    EXPECT_EQ(CBvhReader::parseCount("12"), 12);
    EXPECT_EQ(CBvhReader::parseCount("1.5"), 0);
    EXPECT_EQ(CBvhReader::parseCount("99999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(CBvhReader::parseCount("-99999999999999999999999"), std::numeric_limits<int>::min());
    // Unreadable tokens become 0 and are not dropped, so later values keep their column: the 5
    // stays the fifth value.
    EXPECT_EQ(CBvhReader::motionValues(" 1\t2  nan x 5 "), (QList<float>{1, 2, 0, 0, 5}));
    EXPECT_TRUE(CBvhReader::motionValues(" \t ").isEmpty());
    // Every blank of the C locale separates; the characters just outside their codes do not.
    EXPECT_EQ(CBvhReader::motionValues("1\v2\f3\r4\n5"), (QList<float>{1, 2, 3, 4, 5}));
    // Codes 8 and 14 lie just outside the blanks 9 to 13, so the text splits only at the space,
    // into two tokens that are no numbers. The literal is cut before the "4" because a hex escape
    // takes in all hex digits that follow it, and would read \x0e4 as one character.
    EXPECT_EQ(CBvhReader::motionValues(QByteArray("1\b2 3\x0e") + "4"), (QList<float>{0, 0}));
}

TEST_F(CBvhReaderTest, LongLinesAreReadWhole)
{
    // 60 joints of six channels each: one motion line of 360 values, far past 2047 bytes.
    QByteArray text = "HIERARCHY\nROOT j0\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Zrotation "
                      "Xrotation Yrotation\n";
    // Each joint opens a block inside the previous one and leaves it open; the 60 closing braces
    // come after the end site.
    for (int j = 1; j < 60; ++j)
        text += "JOINT j" + QByteArray::number(j) + "\n{\nOFFSET 0 1 0\nCHANNELS 6 Xposition Yposition "
                "Zposition Zrotation Xrotation Yrotation\n";
    text += "End Site\n{\nOFFSET 0 1 0\n}\n";
    for (int j = 0; j < 60; ++j)
        text += "}\n";
    QByteArray motion;
    // Each value takes eight characters and a space, so the line has 360 * 9 = 3240 bytes. A
    // fraction of .125 is exact in binary, so the values lose nothing on their way through text.
    for (int v = 0; v < 360; ++v)
        motion += QByteArray::number(1000.125 + v, 'f', 3) + ' ';
    ASSERT_GT(motion.size(), 3000);
    // A hierarchy line of 300 tokens: the Frames: count is its last pair.
    QByteArray wide;
    for (int t = 0; t < 298; ++t)
        wide += "x ";
    wide += "Frames: 2";
    // One motion line ends in CR LF and the other in LF alone; both must count as a single line.
    text += "MOTION\n" + wide + "\nFrame Time: 0.01\n" + motion + "\r\n" + motion + "\n";
    EXPECT_EQ(parse(text), 2);
    EXPECT_EQ(reader.frameCount(), 2);

    QBuffer buffer;
    buffer.setData(motion + "\r\n");
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> line = CBvhReader::readLine(buffer);
    ASSERT_TRUE(line);
    // The line end is removed, both CR and LF, but the blank after the last value stays.
    EXPECT_EQ(*line, motion);
    const QList<float> values = CBvhReader::motionValues(*line);
    ASSERT_EQ(values.size(), 360);
    for (int v = 0; v < 360; ++v)
        EXPECT_FLOAT_EQ(values.at(v), 1000.125f + v);
    // Channel kinds start at Xposition, which is 3; the lower kinds 0 to 2 belong to MOTION, joint
    // and end site records. The total must equal the number of values in a motion line.
    int channels = 0;
    for (const auto& record : records)
        channels += record->kind >= CBvhHeader::Xposition ? 1 : 0;
    EXPECT_EQ(channels, 360);
    // The line end after the last line does not produce a further, empty line.
    EXPECT_FALSE(CBvhReader::readLine(buffer));
}

TEST_F(CBvhReaderTest, TheMatchHookSeesEveryRecordBeforeItIsCopied)
{
    std::vector<int> seen;
    // The hook is set before parse(), so it also has to survive the reset() made there. It changes
    // the reader's current record, which is why a name set at the Joint record is still present in
    // the channel records that follow.
    reader.setMatchHook([&](CBvhHeader& current) {
        seen.push_back(current.kind);
        if (current.kind == CBvhHeader::Joint)
            current.mappedName = current.name + QStringLiteral("!");
    });
    parse(QByteArray(kThreeJoints) + "Frame Time: 0.1\n");
    ASSERT_EQ(seen.size(), records.size());
    EXPECT_EQ(records.at(0)->mappedName, QStringLiteral("Hips!"));
    // Channel records carry their joint's mapping.
    EXPECT_EQ(records.at(3)->mappedName, QStringLiteral("Hips!"));
}

// Both conditions must hold. The extension may be in any case, but the first line must be
// HIERARCHY in capitals, with blanks around it allowed. An empty line before it is already the
// first line, so second.bvh is refused.
TEST_F(CBvhReaderTest, RecognizesByNameAndFirstLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file object is destroyed on return, which closes and flushes it before recognize() opens
    // the path. A fatal ASSERT cannot be used here, since the lambda returns a value.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    };
    EXPECT_TRUE(CBvhReader::recognize(write(QStringLiteral("walk.BVH"), "HIERARCHY\nROOT Hips\n")));
    EXPECT_TRUE(CBvhReader::recognize(write(QStringLiteral("run.bvh"), "  HIERARCHY \r\n")));
    EXPECT_FALSE(CBvhReader::recognize(write(QStringLiteral("walk.txt"), "HIERARCHY\nROOT Hips\n")));
    EXPECT_FALSE(CBvhReader::recognize(write(QStringLiteral("empty.bvh"), "")));
    EXPECT_FALSE(CBvhReader::recognize(write(QStringLiteral("small.bvh"), "hierarchy\n")));
    EXPECT_FALSE(CBvhReader::recognize(write(QStringLiteral("second.bvh"), "\nHIERARCHY\n")));
    EXPECT_FALSE(CBvhReader::recognize(dir.filePath(QStringLiteral("missing.bvh"))));
    // A folder cannot be read as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bvh")));
    EXPECT_FALSE(CBvhReader::recognize(dir.filePath(QStringLiteral("folder.bvh"))));
}

struct FaultCase
{
    const char* tail;      // after the three-joint hierarchy
    KyTime startTime;
    // True if the fault text is expected to be empty.
    bool sound;
    const char* fault;     // a piece of the fault's text
};

// More motion lines than the named frames are accepted, fewer are not. Two pairs of rows mark the
// limits: a frame time of 0.0001 is refused where 0.000105 passes, and a start time 100 below the
// largest KyTime leaves too little room for one frame where 160 below is enough.
TEST_F(CBvhReaderTest, CountsAndTimesAreCheckedWhenTheHierarchyEnds)
{
    const std::vector<FaultCase> cases = {
        {"Frames: 2\nFrame Time: 0.0333333\n0\n0\n", 0, true, ""},
        {"Frames: 1\nFrame Time: 0.0333333\n0\n0\n", 0, true, ""},
        {"Frames: 0\nFrame Time: 0.0333333\n", 0, true, ""},
        {"Frames: 2\n", 0, false, "Line 22: the file ends before its 'Frame Time:' line."},
        {"Frames: -1\nFrame Time: 0.0333333\n", 0, false, "negative"},
        {"Frames: 3\nFrame Time: 0.0333333\n0\n0\n", 0, false, "Line 22: the file names 3 frames but holds only 2 motion lines"},
        {"Frames: 1\nFrame Time: 0\n0\n", 0, false, "no positive number"},
        {"Frames: 1\nFrame Time: -0.1\n0\n", 0, false, "no positive number"},
        {"Frames: 1\nFrame Time: abc\n0\n", 0, false, "'abc' is no positive number"},
        {"Frames: 1\nFrame Time: nan\n0\n", 0, false, "no positive number"},
        {"Frames: 1\nFrame Time:\n0\n", 0, false, "no positive number"},
        {"Frames: 1\nFrame Rate: 30\n0\n", 0, false, "Line 23: '30' is no part of a hierarchy."},
        {"Frames: 1\nFrame Time: 0.0001\n0\n", 0, false, "shorter than one tick"},
        {"Frames: 1\nFrame Time: 0.000105\n0\n", 0, true, ""},
        {"Frames: 1\nFrame Time: 1e9\n0\n", 0, false, "do not fit"},
        {"Frames: 1\nFrame Time: 0.0333333\n0\n", std::numeric_limits<KyTime>::max() - 100, false, "do not fit"},
        {"Frames: 1\nFrame Time: 0.0333333\n0\n", std::numeric_limits<KyTime>::max() - 160, true, ""},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.tail);
        const qint64 left = parse(QByteArray(kThreeJoints) + c.tail);
        // The reader does not count motion lines itself, so the number from parse() is passed in
        // for comparison with the frame count.
        const QString fault = reader.hierarchyFault(left, c.startTime, 160);
        EXPECT_EQ(fault.isEmpty(), c.sound) << fault.toStdString();
        // An empty piece is contained in any text, so for the sound rows the check above decides
        // alone.
        EXPECT_TRUE(fault.contains(QString::fromUtf8(c.fault))) << fault.toStdString();
    }
    // A CHANNELS line whose count runs past its names, though the rest of the file is sound.
    QByteArray shortChannels = kThreeJoints;
    shortChannels.replace("CHANNELS 3 Zrotation Xrotation Yrotation\n\t\tJOINT Neck",
                          "CHANNELS 4 Zrotation Xrotation Yrotation\n\t\tJOINT Neck");
    const qint64 left = parse(shortChannels + "Frames: 0\nFrame Time: 0.0333333\n");
    EXPECT_EQ(reader.hierarchyFault(left, 0, 160), QStringLiteral("Line 9: the CHANNELS line names fewer channels than its count 4."));
}

TEST_F(CBvhReaderTest, BrokenHierarchiesEndWithoutHarm)
{
    // Each text with the first fault the reader finds in it.
    const std::vector<std::pair<QByteArray, const char*>> texts = {
        {"HIERARCHY\njunk junk\n{ OFFSET\n", "Line 2: 'junk' is no part of a hierarchy."},
        {"HIERARCHY\nROOT a\n{\nOFFSET 1 2\nJOINT b\n", "Line 4: 'OFFSET' needs three numbers."},
        {"HIERARCHY\n}\n}\nJOINT b\n{\nOFFSET 1 1 1\n", "Line 2: a '}' that closes no block."},
        {"HIERARCHY\nROOT a {\nOFFSET 1 2 3\nCHANNELS 999999999 Xrotation\nEnd\n", "Line 2: the joint name 'a {' holds a brace."},
        {"HIERARCHY\nEnd Site\n}\n}\nEnd Site\nOFFSET 0 0 0\n}\n", "Line 2: 'End Site' outside a joint's block."},
        {QByteArray("HIERARCHY\0ROOT\0\n", 16), "Line 1: the file ends before its 'Frame Time:' line."},
        {"HIERARCHY\nROOT a\n{\nOFFSET 0 0 0\nCHANNELS 1 Xrotation\n}\n", "Line 6: the file ends before its 'Frame Time:' line."},
    };
    // None of the texts has a "Frame Time:" line, so the hierarchy never ends, the parser gets all
    // lines and none is left over. Where a text has several faults, the earliest is reported, not
    // the early end of the file. The text with NUL bytes is built with its length, 9 + 1 + 4 + 1 +
    // 1 = 16, because it would otherwise stop at the first NUL.
    for (const auto& [text, fault] : texts) {
        SCOPED_TRACE(text.toStdString());
        const qint64 left = parse(text);
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(reader.inHierarchy());
        EXPECT_EQ(reader.hierarchyFault(left, 0, 160), QString::fromUtf8(fault));
    }
    // The stray braces leave "JOINT b" at depth -1: it finds no parent and keeps a zero position.
    parse("HIERARCHY\n}\n}\nJOINT b\n{\nOFFSET 1 1 1\n");
    ASSERT_EQ(records.size(), 1u);
    // The two closing braces take the depth from 0 to -2, and the opening brace after "JOINT b"
    // brings it to -1 before OFFSET adds the record.
    EXPECT_EQ(records.at(0)->depth, -1);
    EXPECT_EQ(records.at(0)->position, KyVec3(0, 0, 0));
}

} // namespace
