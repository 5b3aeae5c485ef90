// The start-up wizard: the plug-in as a core loads it, the start-up flow with its two questions,
// the announced-content file, the tutorial listing and its dialog, and KavStudio started with it.
#include "kyapptestcore.h"
#include "kyexportedsymbols.h"
#include "kytesthome.h"
#include "kytestprogram.h"
#include "kytreepaths.h"
#include "kywizardtest.h"

#include "kystartupcontentmgr.h"
#include "kystartupnewcontentquestiondlg.h"
#include "kystartupviewcontentquestiondlg.h"
#include "kystartupviewtutorialsdlg.h"
#include "kystartupwizard.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyclassfactory.h"
#include "base/kymessageservice.h"
#include "base/kyplugin.h"
#include "interface/kymainwindow.h"
#include "interface/kypane.h"
#include "interface/kypanemgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the start-up wizard plug-in inside real cores and checks what the user is asked, what is
// written to disk and what the two tutorial dialogs do. Tests first lay out a home folder
// (plug-in, settings, tutorial scripts, listing), then start a core, then read back the recorded
// message requests, the settings file or CurrentContent.xml. The order matters, because a start
// only acts on what the home holds by then. The notice, the list question and the tutorial list
// share this one caption, so tests tell them apart by the files present, the number of dialogs or
// the file the notice saves.
const QString kyListing = QStringLiteral("KAV Studio Tutorial Listing");

// Call this before the core is started, since plug-ins are loaded during its start. The ASSERT in
// this helper only leaves the helper: the test is marked as failed but runs on without the
// plug-in.
void kyWizardInstall(const QString& home = KyTestHome::path())
{
    QDir().mkpath(home + QStringLiteral("/plugins"));
    ASSERT_TRUE(KyTestHome::copyFile(QString::fromUtf8(KY_WIZARD_PLUGIN), home + QStringLiteral("/plugins/KyStartupWizard.so")));
}

// Reads the settings file itself rather than asking the wizard, so it shows what was really
// stored. A key that is absent also reads as false.
bool kyWizardKey(const char* key)
{
    QSettings settings(KyTestHome::settingsFile(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Wizard/") + QLatin1String(key)).toBool();
}

// The dialogs one start of a core with its main window asked, by caption; body runs in it once
// it runs.
QStringList kyStartOnce(const std::function<void()>& body = {})
{
    // Requests outlive a core, so those of an earlier start are dropped here. Without this a
    // second call in the same test would report the first start's dialogs again.
    KyMessageService::clearRequests();
    QStringList dialogs;
    {
        // The inner block ends the core before the requests are read, so the list covers the whole
        // life of the core, its shutdown included.
        KyAppTestCore core({}, true, false);
        EXPECT_TRUE(core.run([&]() {
            if (body)
                body();
        }));
    }
    // The wizard asks once start-up is complete, after the body ran.
    for (const KyMessageService::Request& r : KyMessageService::requests())
        dialogs << r.caption;
    return dialogs;
}

QStringList kyAnnounced()
{
    QFile file(kyTutorials() + QStringLiteral("/CurrentContent.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {QStringLiteral("<none>")};
    QStringList names;
    const QDomElement root = document.documentElement();
    names << root.tagName();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName() + QLatin1Char(':') + e.text();
    return names;
}

} // namespace

TEST(KyStartupWizardPlugin, ACoreLoadsItWithItsDescriptionAndFactory)
{
    // The whole list is compared, so any further function exported by the plug-in fails the test,
    // not just the loss of one of these two.
    EXPECT_EQ(kyExportedFunctions(QString::fromUtf8(KY_WIZARD_PLUGIN)),
              (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
    EXPECT_TRUE(QString::fromUtf8(KY_WIZARD_PLUGIN).endsWith(QStringLiteral("/plugins/KyStartupWizard.so")));
    kyWizardInstall();
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_EQ(core->getNumPlugins(), 1);
    KyPlugin* plugin = core->getPlugin(0);
    EXPECT_EQ(plugin->getName(), QStringLiteral("KAV Studio Startup Wizard"));
    EXPECT_EQ(plugin->getVersionString(), QStringLiteral("1.8.10.0"));
    EXPECT_STREQ(plugin->metaObject()->className(), "KyStartupWizard");
    // The documentation path is escaped because it stands inside an HTML attribute; a path with an
    // ampersand would otherwise not match.
    EXPECT_EQ(plugin->getDescription(),
              QStringLiteral("<a href=\"%1/KyStartupWizard/index.htm\">Documentation</a><br><br>This plug-in executes on "
                             "startup and is used to allow the user to view selected tutorial content.")
                  .arg(kyApp->getDocumentationPath().toHtmlEscaped()));
    // The listing holds the description as plain text: the link shrinks to its label and the two
    // line breaks become two line feeds.
    const QString listing = KyAppTest::pluginListing(QStringLiteral("KAV Studio Startup Wizard"));
    EXPECT_TRUE(listing.contains(QStringLiteral("1.8.10.0"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("Documentation\n\nThis plug-in executes on startup")))
        << listing.toStdString();
    // The iterator is walked into a list first so that the number of factories can be checked
    // before the first one is used.
    QList<const KyClassFactory*> factories;
    for (QListIterator<KyClassFactory*> it = plugin->getFactories(); it.hasNext();)
        factories.append(it.next());
    ASSERT_EQ(factories.size(), 1);
    EXPECT_STREQ(factories.at(0)->className(), "KyStartupWizard");
    EXPECT_EQ(factories.at(0)->classID(), KyGUID::fromString(QStringLiteral("1C17DD96-3B11-4b86-B433-8D35CFB523C4")));
    // The factory takes no arguments: given one it returns null, and without any it makes a new
    // instance, which the caller owns and the unique_ptr below deletes.
    EXPECT_EQ(factories.at(0)->createInstance(QJSValueList{QJSValue(1)}), nullptr);
    std::unique_ptr<QObject> another(factories.at(0)->createInstance());
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(static_cast<KyPlugin*>(another.get())->getName(), QStringLiteral("KAV Studio Startup Wizard"));
}

namespace {

// A listing of one tutorial, the script given, in the tutorials folder at that path.
void kyWriteListing(const QString& folder, const char* script)
{
    // The script name goes into the XML as it is, so it must not hold characters that need
    // escaping.
    kyWrite(folder + QStringLiteral("/TutorialsDB.xml"), QByteArray("<Tutorials><Tutorial><Filename>") + script +
                                                            "</Filename><Description>One</Description></Tutorial></Tutorials>\n");
}

} // namespace

// Both questions are on here and a new script is present, yet only the list question comes: it
// takes precedence over the notice. Starting twice shows that asking it records nothing that would
// silence the next start.
TEST(KyStartupWizardFlow, TheListQuestionComesAtEveryStartAndTheNoticeNever)
{
    kyWizardInstall();
    kyWizardKeys(false, false);
    kyWrite(kyTutorials() + QStringLiteral("/first.ks"), "App.log('first');\n");
    kyWriteListing(kyTutorials(), "first.ks");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_EQ(kyStartOnce(), QStringList{kyListing});
        // The notice would have saved the announced names first: it never came.
        EXPECT_FALSE(QFile::exists(kyTutorials() + QStringLiteral("/CurrentContent.xml")));
    }
}

// No dialog at all would also be the result if the plug-in had failed to load. The log line rules
// that out, because the wizard has to run to write it.
TEST(KyStartupWizardFlow, WithoutAListingOfTutorialsTheListQuestionIsNotAsked)
{
    kyWizardInstall();
    kyWizardKeys(false, false);
    QDir().mkpath(kyTutorials());
    EXPECT_TRUE(kyStartOnce().isEmpty()) << "an empty list would tell the user nothing";
    EXPECT_TRUE(KyAppTest::logLines().contains(QStringLiteral("No tutorials are installed: the start offers none.")));
}

// There is no TutorialsDB.xml in this test, so the one dialog seen can only be the notice. The
// scripts cover both extensions, one of them in capitals, and a text file that must not be
// announced.
TEST(KyStartupWizardFlow, NewScriptsAreAnnouncedOnceAndRecorded)
{
    kyWizardInstall();
    kyWizardKeys(true, false);
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('walk');\n");
    kyWrite(kyTutorials() + QStringLiteral("/run.KSB"), "binary");
    kyWrite(kyTutorials() + QStringLiteral("/notes.txt"), "not a script");
    EXPECT_EQ(kyStartOnce(), QStringList{kyListing});
    QStringList announced = kyAnnounced();
    ASSERT_FALSE(announced.isEmpty());
    // The root's name is taken off before sorting, since it would otherwise be mixed in with the
    // files. The sort makes the check independent of the order in which the folder was read.
    EXPECT_EQ(announced.takeFirst(), QStringLiteral("Content"));
    announced.sort();
    EXPECT_EQ(announced, (QStringList{QStringLiteral("Filename:run.KSB"), QStringLiteral("Filename:walk.ks")}));
    // A second XML parser reads the file, so that it is not only Qt's own reader that accepts it.
    // The tool must be installed: if it can't be started, the wait returns false and the test
    // stops here.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), kyTutorials() + QStringLiteral("/CurrentContent.xml")});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();

    // Nothing was added since the last start, so every script is already recorded and the notice
    // has nothing to tell.
    EXPECT_EQ(kyStartOnce(), QStringList());
    // A later script is announced by itself, after the names already there.
    kyWrite(kyTutorials() + QStringLiteral("/jump.ks"), "App.log('jump');\n");
    EXPECT_EQ(kyStartOnce(), QStringList{kyListing});
    // Four entries are the root and three files: run.KSB, walk.ks and jump.ks. By name jump.ks
    // would sort first, so finding it last shows that new names are appended.
    EXPECT_EQ(kyAnnounced().size(), 4);
    EXPECT_EQ(kyAnnounced().last(), QStringLiteral("Filename:jump.ks"));
}

// The closing tag is cut off, so the file can't be parsed and the walk.ks named in it does not
// count as announced. The notice therefore comes again, and saving replaces the damaged file with
// a well-formed one that names the script once.
TEST(KyStartupWizardFlow, ADamagedAnnouncementCountsEveryScriptAsNew)
{
    kyWizardInstall();
    kyWizardKeys(true, false);
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('walk');\n");
    kyWrite(kyTutorials() + QStringLiteral("/CurrentContent.xml"), "<Content><Filename>walk.ks</Filen");
    EXPECT_EQ(kyStartOnce(), QStringList{kyListing});
    EXPECT_EQ(kyAnnounced(), (QStringList{QStringLiteral("Content"), QStringLiteral("Filename:walk.ks")}));
}

TEST(KyStartupWizardFlow, TickingTheNoticesBoxStopsItForGood)
{
    kyWizardInstall();
    kyWizardKeys(true, false);
    // The ASSERT in the body returns from the lambda alone; the checks after the start still run.
    kyStartOnce([]() {
        auto* notice = new KyStartupNewContentQuestionDlg(kyApp->getInterface());
        EXPECT_EQ(notice->objectName(), QStringLiteral("KyStartupQuestion"));
        EXPECT_EQ(notice->windowTitle(), kyListing);
        EXPECT_TRUE(notice->testAttribute(Qt::WA_DeleteOnClose));
        QCheckBox* box = notice->findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Do not show this dialog again"));
        box->click();
        // "No": the box still counts.
        KyMessageService::execDialog(notice);
    });
    EXPECT_TRUE(kyWizardKey("DontShowNewContentDlg"));
    // The script is added only now, after the box was ticked. It would be announced if the notice
    // were still on, so the empty result comes from the stored key and not from a lack of news.
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('walk');\n");
    EXPECT_EQ(kyStartOnce(), QStringList());
}

// The plug-in is not installed; the wizard is built directly in a core that has no main window. It
// is declared after the core, so it is destroyed while the core still exists.
TEST(KyStartupWizardFlow, WithoutAMainWindowItSaysSoAndAsksNothing)
{
    kyWizardKeys(false, false);
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyStartupWizard wizard;
    // Cleared after the core's start, so that the single request counted below is the wizard's
    // own.
    KyMessageService::clearRequests();
    // The method is called by name through the meta-object, and the result is false if it can't be
    // found. Caller and wizard share a thread, so the call has finished when this line returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(&wizard, "launchDialogs"));
    ASSERT_EQ(KyMessageService::requests().size(), 1);
    const KyMessageService::Request r = KyMessageService::requests().at(0);
    EXPECT_EQ(r.caption, QStringLiteral("Error"));
    EXPECT_EQ(r.text, QStringLiteral("The main window has not been created yet."));
    EXPECT_EQ(r.buttons, QStringList{QStringLiteral("&OK")});
}

// Of the three entries the second names a file that is absent. The list ends there and does not
// skip it: "Jumping" is left out although jump.ks exists, which leaves one row.
TEST(KyStartupTutorials, TheListingStopsAtAnEntryWithoutItsFileAndViewRunsTheSelection)
{
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('tutorial walk ran');\n");
    kyWrite(kyTutorials() + QStringLiteral("/jump.ks"), "App.log('tutorial jump ran');\n");
    kyWrite(kyTutorials() + QStringLiteral("/TutorialsDB.xml"),
            "<Tutorials>\n"
            " <Tutorial><Filename>walk.ks</Filename><Description>Walking</Description></Tutorial>\n"
            " <Tutorial><Filename>missing.ks</Filename><Description>Missing</Description></Tutorial>\n"
            " <Tutorial><Filename>jump.ks</Filename><Description>Jumping</Description></Tutorial>\n"
            "</Tutorials>\n");
    // Both questions are off, so the start brings up no dialog of its own next to the one the body
    // opens.
    kyWizardKeys(true, true);
    kyStartOnce([]() {
        auto* list = new KyStartupViewTutorialsDlg(kyApp->getInterface());
        EXPECT_EQ(list->objectName(), QStringLiteral("KyViewTutorials"));
        EXPECT_GE(list->width(), 320);
        EXPECT_GE(list->height(), 343);
        list->show();
        QListWidget* items = list->findChild<QListWidget*>();
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->count(), 1);
        EXPECT_EQ(items->item(0)->text(), QStringLiteral("Walking"));
        // The first row is selected from the beginning, which is why the View button works below
        // without a click in the list.
        EXPECT_EQ(items->currentRow(), 0);
        list->findChild<QPushButton*>(QStringLiteral("ViewTutorial"))->click();
        EXPECT_TRUE(list->isVisible());
        // The script's message may still be waiting in the log buffer, so it is written out before
        // the file is read.
        kyApp->flushLogBuffer();
        EXPECT_TRUE(QString::fromUtf8(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt")))
                        .contains(QStringLiteral("tutorial walk ran")));
        // "Browse All Tutorials" shows the library pane and closes the list.
        KyPane* library = kyApp->getInterface()->getPaneMgr()->findPane("KyLibraryPane");
        ASSERT_NE(library, nullptr);
        // The pane is hidden first; otherwise its being visible at the end would prove nothing
        // about the button.
        library->hidePane();
        list->findChild<QPushButton*>(QStringLiteral("BrowseTutorials"))->click();
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(library->isVisible());
    });
}

TEST(KyStartupTutorials, ADamagedOrMisrootedListingGivesAnEmptyList)
{
    const struct
    {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"not XML", "<Tutorials><Tutorial>"},
        {"another root", "<Lessons><Tutorial><Filename>walk.ks</Filename><Description>W</Description></Tutorial></Lessons>"},
        {"a name with a path", "<Tutorials><Tutorial><Filename>../walk.ks</Filename><Description>W</Description></Tutorial></Tutorials>"},
        {"no description", "<Tutorials><Tutorial><Filename>walk.ks</Filename></Tutorial></Tutorials>"},
    };
    // The script exists, so the listing with another root and the one without a description can't
    // come out empty merely for want of the file.
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('walk');\n");
    kyWizardKeys(true, true);
    kyStartOnce([&]() {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The listing is rewritten before each dialog is built, because the entries are read
            // in the dialog's constructor: the count is checked without ever showing it.
            kyWrite(kyTutorials() + QStringLiteral("/TutorialsDB.xml"), c.text);
            KyStartupViewTutorialsDlg list(kyApp->getInterface());
            // This dialog lives on the stack. Were it to delete itself on closing, its memory
            // would be freed by the wrong means and it would be destroyed twice.
            list.setAttribute(Qt::WA_DeleteOnClose, false);
            EXPECT_EQ(list.findChild<QListWidget*>()->count(), 0);
        }
    });
}

// Here the real program runs as a process of its own, twice on the same home. The runs differ in
// the settings alone, so the dialog in the second log is due to the list question being on.
TEST(KyStartupWizardProgram, KavStudioAsksOnlyWhenTheListQuestionIsOn)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("wizard"));
    kyWizardInstall(home);
    kyWrite(home + QStringLiteral("/content/Tutorials/walk.ks"), "App.log('walk');\n");
    kyWriteListing(home + QStringLiteral("/content/Tutorials"), "walk.ks");
    // The quitting script is written anew for each run. It is what ends the program; without it
    // the run would last until the time limit and be reported as timed out.
    const auto start = [&]() {
        kyWrite(home + QStringLiteral("/resources/RunOnce/quit.ks"), "App.log('scripts ran');\nApp.quit();\n");
        return KyTestProgram::run(home, {}, {QStringLiteral("KY_MESSAGE_ANSWERS=0")}, 120000);
    };
    // The suite's fresh settings: both questions off.
    KyProgramRun run = start();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(KyTestProgram::lines(run.log).filter(QStringLiteral("Dialog \"")).isEmpty()) << run.log.toStdString();

    kyWizardKeys(false, true);
    run = start();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList lines = KyTestProgram::lines(run.log);
    // Exactly one dialog means the question was asked but the list not opened, as a yes would have
    // given two with this caption.
    EXPECT_EQ(lines.filter(QStringLiteral("Dialog \"KAV Studio Tutorial Listing\"")).size(), 1) << run.log.toStdString();
    // The script's line shows that start-up carried on past the question.
    EXPECT_TRUE(lines.contains(QStringLiteral("scripts ran"))) << run.log.toStdString();
}

// The old file names walk.ks only, so jump.ks is news and the notice still comes. Only the saving
// fails: the file must then be byte for byte the old one, and the log must name its path.
TEST(KyStartupWizardFlow, AnAnnouncementThatCannotBeSavedKeepsTheOldFileAndIsLogged)
{
    kyWizardInstall();
    kyWizardKeys(true, false);
    const QByteArray old = "<Content>\n <Filename>walk.ks</Filename>\n</Content>\n";
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('walk');\n");
    kyWrite(kyTutorials() + QStringLiteral("/CurrentContent.xml"), old);
    kyWrite(kyTutorials() + QStringLiteral("/jump.ks"), "App.log('jump');\n");
    ASSERT_TRUE(KyTestHome::denyWrites(kyTutorials()));
    EXPECT_EQ(kyStartOnce(), QStringList{kyListing});
    // The rights are given back before the checks, so that a failing one can't leave behind a
    // folder that nothing can be removed from.
    QFile::setPermissions(kyTutorials(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(KyTestHome::readFile(kyTutorials() + QStringLiteral("/CurrentContent.xml")), old);
    const QString log = QString::fromUtf8(KyTestHome::readFile(KyTestHome::path() + QStringLiteral("/log.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("The tutorials' current content could not be saved to %1/CurrentContent.xml")
                                 .arg(kyTutorials())))
        << log.toStdString();
}

TEST(KyStartupWizardFlow, AnsweringYesListsTheTutorialsAndTheBoxSwitchesTheQuestionOff)
{
    kyWizardInstall();
    kyWizardKeys(false, true);
    kyWrite(kyTutorials() + QStringLiteral("/walk.ks"), "App.log('walk');\n");
    kyWriteListing(kyTutorials(), "walk.ks");
    // Yes to the question, then nothing for the list it opens (which closes it).
    KyMessageService::clearAnswers();
    // One answer is queued, and the question takes it. The list that opens next finds none, so two
    // equal captions in the result mean question and list, in that order.
    QStringList dialogs;
    {
        KyAppTestCore core({}, true, false);
        KyMessageService::queueAnswer(1);
        KyMessageService::clearRequests();
        EXPECT_TRUE(core.run([]() {}));
        for (const KyMessageService::Request& r : KyMessageService::requests())
            dialogs << r.caption;
    }
    EXPECT_EQ(dialogs, (QStringList{kyListing, kyListing}));
    // Answering yes with the box unticked stores nothing, so the question would come again.
    EXPECT_FALSE(kyWizardKey("DontShowStartupWizardDlg"));

    kyStartOnce([]() {
        auto* question = new KyStartupViewContentQuestionDlg(kyApp->getInterface());
        // The guarded pointer turns null when the dialog is deleted, which lets the check below
        // look at it without touching freed memory.
        QPointer<QDialog> alive(question);
        EXPECT_EQ(question->objectName(), QStringLiteral("KyStartupQuestion"));
        EXPECT_GE(question->width(), 320);
        // Equal minimum and maximum sizes mean that the user can't resize the dialog.
        EXPECT_EQ(question->minimumSize(), question->maximumSize());
        question->findChild<QCheckBox*>()->click();
        KyMessageService::execDialog(question);
        // Closed, the dialog deletes itself (only the deletions are let through: no painting).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
    });
    EXPECT_TRUE(kyWizardKey("DontShowStartupWizardDlg"));
    // With the list question now switched off by the box and the notice off from the beginning,
    // the start asks nothing.
    EXPECT_EQ(kyStartOnce(), QStringList());
}
