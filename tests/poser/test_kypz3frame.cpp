// One import through the Poser importer's frame in a core without interface: the line loop with its
// braces, comments and reports, included files, what each file kind removes and holds for undo,
// the questions answered without an interface, and damaged input.
#include "kypz3testsupport.h"
#include "kypz3inputfile.h"

#include "base/kyapp.h"
#include "base/kyerrorcodes.h"
#include "base/kymessageservice.h"
#include "base/kyundostack.h"
#include "content/kycontentmgr.h"
#include "elements/kybasiccamera.h"
#include "elements/kydistantlight.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"
#include "properties/kyfloatproperty.h"

#include "kyapptestcore.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Googletest builds a new fixture for each test, so every test starts with its own core and its
// own importer. The importer object exists before SetUp has initialised the core. What a finished
// import leaves behind (file kind, mode stack, hand side, frame) stays readable on the importer,
// and the tests check it there after import() has returned.
class KyPz3FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here makes googletest skip the test body, so no test runs on a core
        // that did not start.
        ASSERT_TRUE(core.init());
        // Answers and requests are reached through static calls, not through the fixture, so
        // leftovers from an earlier test are dropped here. Otherwise a queued answer could be
        // taken by the wrong question and old boxes would be counted again.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
    }

    // The texts reported as "<text> on line N in <file>", in order, from the log.
    static QStringList lineReports() { return KyPz3Test::logLinesContaining(QStringLiteral(" on line ")); }

    // Picks the texts of the requests captioned "Error", oldest first. Questions are kept in the
    // same list of requests, and the caption is what keeps them out of the counts.
    static QStringList errorBoxes()
    {
        QStringList texts;
        for (const KyMessageService::Request& request : KyMessageService::requests()) {
            if (request.caption == QLatin1String("Error"))
                texts.append(request.text);
        }
        return texts;
    }

    // Declared before the importer so that it is destroyed after it: members go in reverse order,
    // and the core is still there while the importer is torn down.
    KyAppTestCore core;
    KyPz3Probe importer;
};


} // namespace

TEST_F(KyPz3FrameTest, LinesCommentsBracesAndReports)
{
    const QString file = KyPz3Test::write(QStringLiteral("loop.cr2"),
                                          "* readScript\n"
                                          "{\n"
                                          "}\n"
                                          "} extra\n"
                                          "readScript\n"
                                          "version { }\n"
                                          "\t*readScript\r\n"
                                          "readScript\r"
                                          "{\n"
                                          "{\n");
    // Errors in single lines do not fail the import: three reports are written and the result is
    // still 0.
    EXPECT_EQ(importer.import(file), 0u);
    EXPECT_EQ(importer.fileKind(), 1);
    // The stack holds the top level plus one entry for each of the last two lines. The braces
    // inside "version { }" are not lines of their own and add nothing, or the size would differ.
    EXPECT_FALSE(importer.hasOpenFile());
    // Two braces left open at the end are not reported; the extra "}" popped nothing. The
    // "version" line chose the version block, which the two braces then opened.
    EXPECT_EQ(importer.modeStack().size(), 3);
    EXPECT_EQ(importer.mode(), KyPZ3Importer::Version);

    EXPECT_EQ(lineReports(),
              (QStringList{QStringLiteral("Unexpected '}' found in file on line 4 in ") + file,
                           QStringLiteral("No script name was specified on line 5 in ") + file,
                           QStringLiteral("No script name was specified on line 8 in ") + file}));
    // The first error has a box, the second only the log; the summary closes the import.
    EXPECT_EQ(errorBoxes(), (QStringList{QStringLiteral("No script name was specified on line 5 in ") + file,
                                         QStringLiteral("Multiple errors encountered during operation.\nSee "
                                                        "the log file for details")}));
    // The opening and closing log lines appear once each, even for an import that reported errors.
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("Importing loop.cr2 ...")).size(), 1);
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("Imported: loop.cr2")).size(), 1);
}

TEST_F(KyPz3FrameTest, IncludedFilesResumeTheirIncluderAndReportTheirOwnLines)
{
    // Two content folders are registered. inc.pz2 exists only in the second, so finding it shows
    // that the search goes on when the first folder lacks the file.
    const QString first = KyTestHome::path() + QStringLiteral("/content1");
    const QString second = KyTestHome::path() + QStringLiteral("/content2");
    QDir().mkpath(first);
    kyApp->getContentMgr()->addPoserDirectory(first);
    kyApp->getContentMgr()->addPoserDirectory(second);
    const QString inner = KyPz3Test::write(QStringLiteral("content2/Runtime/libraries/inc.pz2"), "version\nreadScript\n");
    // The plain file is only the source for the compressed one. The outer file asks for x.cr2,
    // which does not exist; the import opens x.crz in its place, and the report names the file
    // really opened.
    const QString plainTwin = KyPz3Test::write(QStringLiteral("content1/Runtime/libraries/x.plain"), "readScript\n");
    const QString twin = KyPz3Test::gzip(plainTwin, QStringLiteral("x.crz"));
    const QString self = KyPz3Test::write(QStringLiteral("content1/Runtime/libraries/self.cr2"),
                                          "readScript :Runtime:libraries:self.cr2\nreadScript\n");
    // A folder that bears a file's name is found by the search but cannot be opened, so it must
    // give "Failed to open" and not "Could not find".
    const QString folderNamedAsFile = first + QStringLiteral("/Runtime/libraries/dir.cr2");
    QDir().mkpath(folderNamedAsFile);
    const QString outer = KyPz3Test::write(QStringLiteral("outer.cr2"),
                                           "readScript :Runtime:libraries:inc.pz2\n"
                                           "readScript\n"
                                           "readScript :Runtime:libraries:x.cr2\n"
                                           "readScript x.cr2\n"
                                           "readScript :Runtime:libraries:self.cr2\n"
                                           "readScript :Runtime:libraries:dir.cr2\n"
                                           "readScript \"\"\n"
                                           "readScript\n");
    EXPECT_EQ(importer.import(outer), 0u);
    EXPECT_FALSE(importer.hasOpenFile());
    const QString line = QStringLiteral(" on line ");
    EXPECT_EQ(lineReports(),
              (QStringList{QStringLiteral("No script name was specified on line 2 in ") + inner,
                           QStringLiteral("No script name was specified on line 2 in ") + outer,
                           QStringLiteral("No script name was specified on line 1 in ") + twin,
                           QStringLiteral("Could not find file x.cr2 on line 4 in ") + outer,
                           QStringLiteral("Failed to open file ") + self + line + QStringLiteral("1 in ") + self,
                           QStringLiteral("No script name was specified on line 2 in ") + self,
                           QStringLiteral("Failed to open file ") + folderNamedAsFile + line + QStringLiteral("6 in ") + outer,
                           QStringLiteral("Could not find file  on line 7 in ") + outer,
                           QStringLiteral("No script name was specified on line 8 in ") + outer}));
}

TEST_F(KyPz3FrameTest, IncludesNestNoDeeperThanTheLimit)
{
    const QString content = KyTestHome::path() + QStringLiteral("/content");
    kyApp->getContentMgr()->addPoserDirectory(content);
    // Each file includes the next: one more than may be open at once.
    const int files = KyPZ3Importer::maxOpenFiles + 1;
    for (int i = 1; i <= files; ++i) {
        // The last file names a successor that is never written. It must not be reported as
        // missing, because the last file itself is never opened.
        KyPz3Test::write(QStringLiteral("content/Runtime/n%1.cr2").arg(i),
                         QStringLiteral("readScript :Runtime:n%1.cr2\n").arg(i + 1).toLatin1());
    }
    const QString top = content + QStringLiteral("/Runtime/n1.cr2");
    EXPECT_EQ(importer.import(top), 0u);
    const QStringList reports = lineReports();
    // A single report means that the refusal is not repeated while the open files unwind. The
    // joined list is printed on failure to show what else was logged.
    ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
    // Each arg() call fills the lowest number still left, in all its places, so the content folder
    // goes into both paths and the two file numbers follow in order.
    EXPECT_EQ(reports.first(), QStringLiteral("Failed to open file %1/Runtime/n%2.cr2 on line 1 in %1/Runtime/n%3.cr2")
                                   .arg(content)
                                   .arg(KyPZ3Importer::maxOpenFiles + 1)
                                   .arg(KyPZ3Importer::maxOpenFiles));
}

TEST_F(KyPz3FrameTest, CompressedTwinsGiveThePlainLines)
{
    // The text mixes the three line ends, a quoted name with a space, an empty line and a comment,
    // so both ways of reading have to treat each of them alike.
    QByteArray text = "version\n{\n\tnumber 4.01\n}\r\nactor \"Left Hand\"\n\n* note\r";
    for (int i = 0; i < 2000; ++i)
        text += QByteArray::number(i) + " 0.5 -1e-3\n";
    const QString plain = KyPz3Test::write(QStringLiteral("walk.pz2"), text);
    const QString compressed = KyPz3Test::gzip(plain, QStringLiteral("walk.p2z"));
    // Makes sure that the second file really holds other bytes. If it were a plain copy, the
    // comparison below would prove nothing about decompression.
    ASSERT_NE(KyTestHome::readFile(compressed), text);
    const auto lines = [](const QString& path) {
        // The name alone decides whether the file is read as compressed, by the importer's own
        // test for it.
        KyPz3InputFile file(path, KyPZ3Importer::isCompressedName(path));
        // EXPECT rather than ASSERT, since the lambda returns a value and a fatal assertion can
        // only be used where the return type is void.
        EXPECT_TRUE(file.open());
        QStringList out;
        char* tokens[KyTextInputFile::maxTokens];
        while (!file.atEnd()) {
            int count = 0;
            file.getLine(tokens, count);
            QStringList line;
            for (int i = 0; i < count; ++i)
                line.append(QString::fromLatin1(tokens[i]));
            // Tokens are joined with a bar, so a line split at other places gives another string
            // even when its characters are the same. An empty line gives an empty string and still
            // counts.
            out.append(line.join(QLatin1Char('|')));
        }
        return out;
    };
    const QStringList plainLines = lines(plain);
    // The 2000 number lines follow seven others, so a reader that stopped early would fall below
    // this bound instead of agreeing with an equally short twin.
    EXPECT_GT(plainLines.size(), 2000);
    EXPECT_EQ(lines(compressed), plainLines);

    // A pose is read only when something is selected; the node gives it a target. The kind is then
    // checked on the compressed name, which must be recognised as a pose.
    kyScene->setPrimarySelection(KyPz3Test::addNode(new KyNode, QStringLiteral("target")));
    EXPECT_EQ(importer.import(compressed), 0u);
    EXPECT_EQ(importer.fileKind(), 4);
}

TEST_F(KyPz3FrameTest, WhatEachKindRemovesAndHoldsForUndo)
{
    struct Case
    {
        const char* name;
        // When false, the file is not written, and the import has to fail with the scene as it
        // was.
        bool exists;
        unsigned int result;
        bool removesLights;
        bool removesCameras;
        // The undo steps expected after the import; -1 leaves the number open, and only the
        // presence of at least one step is checked.
        int newSteps;
        // The caption of the step to undo, which is the file name in quotation marks; null where
        // the file adds no step of its own.
        const char* caption;
    };
    // Only the scene, light and camera files clear what they are about to replace. The two missing
    // files are of kinds that would remove something, so they show that a file is opened before
    // the scene is touched.
    const Case cases[] = {
        {"scene.pz3", true, 0, true, true, -1, nullptr},
        {"figure.cr2", true, 0, false, false, 0, nullptr},
        {"prop.pp2", true, 0, false, false, 0, nullptr},
        {"hair.hr2", true, 0, false, false, 0, nullptr},
        {"lights.lt2", true, 0, true, false, 1, "\"lights.lt2\""},
        {"cams.cm2", true, 0, false, true, 1, "\"cams.cm2\""},
        {"pose.pz2", true, 0, false, false, 0, nullptr},
        {"face.fc2", true, 0, false, false, 0, nullptr},
        {"other.txt", true, 0, false, false, 0, nullptr},
        {"missing.lt2", false, KY_UNABLE_TO_OPEN_FILE, false, false, 0, nullptr},
        {"missing.pz3", false, KY_UNABLE_TO_OPEN_FILE, false, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        kyScene->clear();
        kyUndoStack->clearAll();
        KyPz3Test::addNode(new KyDistantLight, QStringLiteral("light1"));
        KyPz3Test::addNode(new KyDistantLight, QStringLiteral("light2"));
        KyPz3Test::addNode(new KyBasicCamera, QStringLiteral("cam1"));
        KyPz3Test::addNode(new KyBasicCamera, QStringLiteral("cam2"));
        // The selection lets the pose and face files pass the check for a target, so that their
        // lack of undo steps comes from reading the file and not from being turned away.
        kyScene->setPrimarySelection(KyPz3Test::addNode(new KyNode, QStringLiteral("target")));
        // Adding the nodes may leave steps of its own. They are dropped after the scene is set up,
        // so that the counts below belong to the import alone.
        kyUndoStack->clearAll();
        // The counts are taken from the scene instead of being assumed to be two, and undo is
        // later compared with these same numbers.
        const int lights = kyScene->getNumLights();
        const int cameras = kyScene->getNumCameras();
        ASSERT_GE(lights, 2);
        ASSERT_GE(cameras, 2);
        const QString path = KyTestHome::path() + QLatin1Char('/') + QString::fromLatin1(c.name);
        // The actor line makes this pass as a Poser file; a file that ends before its first actor,
        // figure or prop is refused.
        if (c.exists)
            KyPz3Test::write(QString::fromLatin1(c.name), "* nothing to read\nactor UNIVERSE\n");
        EXPECT_EQ(importer.import(path), c.result) << c.name;
        EXPECT_EQ(kyScene->getNumLights(), c.removesLights ? 0 : lights) << c.name;
        EXPECT_EQ(kyScene->getNumCameras(), c.removesCameras ? 0 : cameras) << c.name;
        if (c.newSteps >= 0)
            EXPECT_EQ(kyUndoStack->getNumUndoItems(), c.newSteps) << c.name;
        if (c.caption) {
            EXPECT_EQ(kyUndoStack->getUndoCaption(), QString::fromLatin1(c.caption)) << c.name;
            // One undo has to bring back all that the file removed, since the removals are held in
            // a single step.
            ASSERT_TRUE(kyUndoStack->undo()) << c.name;
            EXPECT_EQ(kyScene->getNumLights(), lights) << c.name;
            EXPECT_EQ(kyScene->getNumCameras(), cameras) << c.name;
        } else if (c.newSteps < 0) {
            // A scene file's removals are the scene's own steps, not one of the file's.
            EXPECT_GE(kyUndoStack->getNumUndoItems(), 1) << c.name;
            EXPECT_NE(kyUndoStack->getUndoCaption(), QStringLiteral("\"scene.pz3\"")) << c.name;
        }
    }
}

TEST_F(KyPz3FrameTest, PoseFramesAndTheHandQuestion)
{
    KyNode* target = KyPz3Test::addNode(new KyNode, QStringLiteral("target"));
    kyScene->setPrimarySelection(target);
    kyScene->setAnimRange(KyTimeRange(0, 48000));
    kyScene->setPlayRange(KyTimeRange(0, 48000));
    kyScene->setTimeStep(160);
    // At 160 ticks a frame, time 1000 is 6.25 frames, so a pose starts at frame 6. A figure starts
    // at frame 0 whatever the current time is.
    kyScene->setTime(1000);
    const QString pose = KyPz3Test::write(QStringLiteral("walk.pz2"), "* pose\nactor UNIVERSE\n");
    const QString figure = KyPz3Test::write(QStringLiteral("walk.cr2"), "* figure\nactor UNIVERSE\n");
    EXPECT_EQ(importer.import(pose), 0u);
    EXPECT_EQ(importer.curFrame(), 6);
    // 2 stands for neither hand; an ordinary pose asks no question and keeps it.
    EXPECT_EQ(importer.handSide(), 2);
    EXPECT_EQ(importer.import(figure), 0u);
    EXPECT_EQ(importer.curFrame(), 0);

    // The line without a script name gives exactly one error when it is read, which makes it
    // visible whether the file was opened at all.
    const QString hand = KyPz3Test::write(QStringLiteral("fist.hd2"), "readScript\n");
    struct Case
    {
        std::optional<int> answer;
        unsigned int result;
        int side;
    };
    // Nothing queued takes the default, as a core without interface always does.
    const Case cases[] = {{std::nullopt, 0, 0}, {0, 0, 0}, {1, 0, 1}, {2, KY_OPERATION_CANCELLED, 2}};
    for (const Case& c : cases) {
        KyMessageService::clearRequests();
        kyUndoStack->clearAll();
        if (c.answer)
            KyMessageService::queueAnswer(*c.answer);
        EXPECT_EQ(importer.import(hand), c.result);
        EXPECT_EQ(importer.handSide(), c.side);
        const QList<KyMessageService::Request> requests = KyMessageService::requests();
        // Fatal, because first() on an empty list is not allowed. The question comes first in the
        // list, before any error box from reading the file.
        ASSERT_GE(requests.size(), 1);
        const KyMessageService::Request& question = requests.first();
        EXPECT_EQ(question.caption, QStringLiteral("Apply Hand Pose"));
        EXPECT_EQ(question.text, QStringLiteral("Which Hand would you like to pose?"));
        EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("Right"), QStringLiteral("Left"), QStringLiteral("&Cancel")}));
        EXPECT_EQ(question.defaultButton, 0);
        EXPECT_EQ(question.escapeButton, 2);
        // Cancelled, the file is not even opened: no error from its line.
        EXPECT_EQ(errorBoxes().size(), c.result == 0 ? 1 : 0);
        EXPECT_EQ(kyScene->getPrimarySelection(), target);
        // A hand pose that changed nothing must leave no empty step on the undo stack, whether it
        // was read or cancelled.
        EXPECT_EQ(kyUndoStack->getNumUndoItems(), 0);
    }
}

TEST_F(KyPz3FrameTest, WithoutAnInterfaceAPoseNeedsASelection)
{
    // The scene is not empty: there is a node that could be posed, and the import must not choose
    // it by itself.
    KyPz3Test::addNode(new KyNode, QStringLiteral("unselected"));
    kyScene->setPrimarySelection(nullptr);
    ASSERT_EQ(kyScene->getPrimarySelection(), nullptr);
    const QString pose = KyPz3Test::write(QStringLiteral("wave.pz2"), "readScript\n");
    // Turning the pose away is not a failure for the caller: the result is 0, and only the log
    // says why nothing was read.
    EXPECT_EQ(importer.import(pose), 0u);
    EXPECT_FALSE(importer.hasOpenFile());
    // Nothing was read: the line's error was never reported, and nobody was asked.
    EXPECT_TRUE(lineReports().isEmpty());
    EXPECT_TRUE(errorBoxes().isEmpty());
    EXPECT_EQ(KyPz3Test::countRequests(KyMessageService::Dialog, QStringLiteral("Select an item from the scene")), 0);
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("wave.pz2")).filter(QStringLiteral("selected")).size(), 1);
    EXPECT_EQ(kyScene->getPrimarySelection(), nullptr);

    // A light set needs none.
    const QString lights = KyPz3Test::write(QStringLiteral("set.lt2"), "readScript\n");
    EXPECT_EQ(importer.import(lights), 0u);
    // The log also covers the pose above, which reported nothing, so the one report is the light
    // set's and shows that its line was read.
    EXPECT_EQ(lineReports().size(), 1);
}

TEST_F(KyPz3FrameTest, DamagedInputEndsTheParse)
{
    QByteArray garbage;
    quint32 x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        garbage.append(char(x >> 24));
    }
    KyPz3Test::write(QStringLiteral("garbage.cr2"), garbage);
    KyPz3Test::write(QStringLiteral("empty.cr2"), QByteArray());
    // After the lines the depth is 0, 0, 1, 2, 1, 0, 0, 0. A line opens or closes one block
    // however many braces stand in it, so "}}}" warns once and "{{" adds one level. The actor line
    // at the end keeps the file from being refused.
    KyPz3Test::write(QStringLiteral("braces.cr2"), "}\n}}}\n{\n{{\n}\n}\n}\n}\nactor UNIVERSE\n");
    const QString source = KyPz3Test::write(QStringLiteral("long.plain"), QByteArray(200000, 'x'));
    const QByteArray whole = KyTestHome::readFile(KyPz3Test::gzip(source, QStringLiteral("long.gz")));
    // Half of a compressed stream: whatever can be unpacked holds no actor, so the file is refused
    // with the same words as the empty one.
    KyPz3Test::write(QStringLiteral("cut.crz"), whole.left(whole.size() / 2));
    // Files that are no Poser files are refused before the scene changes, with a box that names
    // the file and what is wrong with it; the file with an item is read.
    const struct
    {
        const char* name;
        unsigned int result;
        const char* wrong;
    } cases[] = {
        {"garbage.cr2", KY_FILE_FORMAT_INVALID, "line 2 holds binary data, not text"},
        {"empty.cr2", KY_FILE_FORMAT_INVALID, "it ends before its first actor, figure or prop"},
        {"braces.cr2", 0u, nullptr},
        {"cut.crz", KY_FILE_FORMAT_INVALID, "it ends before its first actor, figure or prop"},
    };
    for (const auto& c : cases) {
        KyMessageService::clearRequests();
        const int nodes = kyScene->getNumNodes();
        const QString path = KyTestHome::path() + QLatin1Char('/') + QString::fromLatin1(c.name);
        EXPECT_EQ(importer.import(path), c.result) << c.name;
        EXPECT_FALSE(importer.hasOpenFile()) << c.name;
        // The bottom entry must survive surplus closing braces and refused files. value() gives a
        // default instead of reading out of range if the stack were empty.
        EXPECT_EQ(importer.modeStack().value(0), KyPZ3Importer::TopLevel) << c.name;
        // The number of nodes stays the same in the accepted case too: the actor line in
        // braces.cr2 adds none.
        EXPECT_EQ(kyScene->getNumNodes(), nodes) << c.name;
        if (c.wrong) {
            // Comparing the whole list also shows that a refused file gives one box only, with no
            // summary of several errors after it.
            EXPECT_EQ(errorBoxes(), QStringList{QStringLiteral("The file %1 is not a Poser file: %2").arg(path, QString::fromLatin1(c.wrong))})
                << c.name;
        }
    }
    // "}" at depth 0 warns and pops nothing; the one "{" and "{{" opened two blocks that the next
    // two lines close, and the two after them warn again.
    const QStringList braces = lineReports().filter(QStringLiteral("braces.cr2"));
    EXPECT_EQ(braces, (QStringList{QStringLiteral("Unexpected '}' found in file on line 1 in ") + KyTestHome::path() + QStringLiteral("/braces.cr2"),
                                   QStringLiteral("Unexpected '}' found in file on line 2 in ") + KyTestHome::path() + QStringLiteral("/braces.cr2"),
                                   QStringLiteral("Unexpected '}' found in file on line 7 in ") + KyTestHome::path() + QStringLiteral("/braces.cr2"),
                                   QStringLiteral("Unexpected '}' found in file on line 8 in ") + KyTestHome::path() + QStringLiteral("/braces.cr2")}));
}

TEST_F(KyPz3FrameTest, ChannelNamesAndWarningsOutsideAFile)
{
    KyNode* node = KyPz3Test::addNode(new KyNode, QStringLiteral("node"));
    KyNode* other = KyPz3Test::addNode(new KyNode, QStringLiteral("other"));
    KyProperty* x = node->getXRotControl();
    KyProperty* y = node->getYRotControl();
    // An empty own name would make the lookups by objectName() further down meaningless.
    ASSERT_FALSE(x->objectName().isEmpty());
    // Entries are kept in order, and neither side has to be unique: two properties share
    // "rotateX", and one property has two names. Looking up a property gives its first name, and
    // looking up a name gives its first property, so "rotateX" leads to x and never to y, while
    // "later" still leads to x.
    importer.addChannelName(x, QStringLiteral("rotateX"));
    importer.addChannelName(y, QStringLiteral("rotateX"));
    importer.addChannelName(x, QStringLiteral("later"));
    importer.addChannelName(other->getXRotControl(), QStringLiteral("otherX"));
    EXPECT_EQ(importer.getChannelName(x), QStringLiteral("rotateX")) << "the first entry of a property";
    EXPECT_EQ(importer.getChannelName(y), QStringLiteral("rotateX"));
    EXPECT_EQ(importer.getChannelName(node->getZRotControl()), QString());
    // Outside a pose, by the names the file gave, for the element's own properties only.
    EXPECT_EQ(importer.findChannelProperty(node, QStringLiteral("rotateX")), x);
    EXPECT_EQ(importer.findChannelProperty(node, QStringLiteral("later")), x);
    EXPECT_EQ(importer.findChannelProperty(node, QStringLiteral("otherX")), nullptr);
    EXPECT_EQ(importer.findChannelProperty(other, QStringLiteral("rotateX")), nullptr);
    // The file kind decides which names count. Before a pose is imported, a property's own name
    // finds nothing, and after it the same call finds the property.
    EXPECT_EQ(importer.findChannelProperty(node, x->objectName()), nullptr);
    EXPECT_EQ(importer.findChannelProperty(nullptr, QStringLiteral("rotateX")), nullptr);

    // A pose finds the element's properties by their own names; the map of an earlier import is gone.
    kyScene->setPrimarySelection(node);
    EXPECT_EQ(importer.import(KyPz3Test::write(QStringLiteral("p.pz2"), "* pose\nactor UNIVERSE\n")), 0u);
    EXPECT_EQ(importer.findChannelProperty(node, x->objectName()), x);
    EXPECT_EQ(importer.findChannelProperty(node, QStringLiteral("rotateX")), nullptr);
    EXPECT_EQ(importer.getChannelName(x), QString());

    // With no file open there is no line or file to name, so the text gets a general ending
    // instead of " on line N in" and a path.
    importer.warn(QStringLiteral("Nothing open"));
    EXPECT_EQ(KyPz3Test::logLinesContaining(QStringLiteral("Nothing open")),
              QStringList{QStringLiteral("Nothing open while importing Poser File")});
}
