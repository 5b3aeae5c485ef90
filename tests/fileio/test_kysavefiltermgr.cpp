// The save-filter manager and the save-filter procedure: the "Filtered Save" dialog with its
// script forms, the script entry with its filter list, and the script files they write, read back
// with the outside walker.
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "fileio/kyfileio.h"
#include "fileio/kysavefiltermgr.h"
#include "general/kyscript.h"
#include "interface/kymainwindow.h"
#include "kyapptestcore.h"
#include "kyfiletestobjects.h"
#include "kyiotestclasses.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"
#include "kytestprogram.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QInputDialog>

#include <gtest/gtest.h>

namespace {

// The factory is a function-local static because addClass() takes a pointer to it: the address
// stays valid until the program ends, and the tests that call this function register the same
// object.
const KyIOTestFactory<KyIOTestSaveFilter>& kySaveFilterFactory()
{
    static const KyIOTestFactory<KyIOTestSaveFilter> factory;
    return factory;
}

// Creates the folder when it is missing but leaves existing files in place. A test that compares
// the whole file list after several saves has to empty the folder between them.
QString kySaveFolder()
{
    const QString folder = KyTestHome::path() + QStringLiteral("/presets");
    QDir().mkpath(folder);
    return folder;
}

// The root sections of a binary script as the walker reads them, with section 16 inflated; the
// file type of the file information in fileType.
QJsonArray kySaveWalk(const QString& file, QString* fileType)
{
    QString error;
    // The request names a decoder for section 16 alone. An enciphered script's section 17 is
    // therefore examined through its "raw" hex text instead of a decoded value.
    const QJsonObject walked = kyTestWalk(file, QJsonObject{{QStringLiteral("root"), QJsonObject{{QStringLiteral("16"), QStringLiteral("cstring")}}}}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // These checks are EXPECT because gtest's ASSERT macros can't be used in a function that
    // returns a value. The callers stop on a bad file themselves, by asserting the size of the
    // returned array.
    EXPECT_EQ(walked.value(QStringLiteral("magic")).toString().toStdString(), "KAVB");
    for (const QJsonValue& info : walked.value(QStringLiteral("info")).toArray()) {
        // The entry with id 1 carries the file type. A caller that doesn't care passes null; if
        // there is no such entry, fileType keeps its old value, so an empty string fails the
        // comparison in kyExpectPlainScript().
        if (info.toObject().value(QStringLiteral("id")).toInt() == 1 && fileType)
            *fileType = info.toObject().value(QStringLiteral("value")).toString();
    }
    return walked.value(QStringLiteral("root")).toArray();
}

// Checks that a binary script holds the test preset's code in plain section 16.
void kyExpectPlainScript(const QString& file, const char* fileType)
{
    QString type;
    const QJsonArray root = kySaveWalk(file, &type);
    EXPECT_EQ(type.toStdString(), fileType);
    // ASSERT protects the at(0) below, but it returns from this helper alone: the calling test
    // runs on with the failure recorded.
    ASSERT_EQ(root.size(), 1);
    const QJsonObject section = root.at(0).toObject();
    EXPECT_EQ(section.value(QStringLiteral("id")).toInt(), 16);
    EXPECT_EQ(section.value(QStringLiteral("value")).toObject().value(QStringLiteral("text")).toString(), kyIOTestPresetCode());
}

// Checks that a binary script holds section 17: the enciphered length, then that many bytes, a
// whole number of cipher blocks, which do not show the code.
void kyExpectEncipheredScript(const QString& file)
{
    const QJsonArray root = kySaveWalk(file, nullptr);
    ASSERT_EQ(root.size(), 1);
    const QJsonObject section = root.at(0).toObject();
    EXPECT_EQ(section.value(QStringLiteral("id")).toInt(), 17);
    const QByteArray raw = QByteArray::fromHex(section.value(QStringLiteral("raw")).toString().toLatin1());
    // The two reads below need eight bytes, so a shorter section has to stop here.
    ASSERT_GE(raw.size(), 8);
    // Two little-endian 32-bit copies of the length come before the data. With 32 enciphered
    // bytes, offsets 0 and 4 both hold 32 and the section is 40 bytes long.
    const quint32 length = qFromLittleEndian<quint32>(raw.constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(raw.constData() + 4), length);
    EXPECT_EQ(quint32(raw.size()), length + 8);
    EXPECT_EQ(length % 16, 0u);
    // Zero is also a multiple of 16, so the block check above would accept an empty section
    // without this one.
    EXPECT_GT(length, 0u);
    EXPECT_FALSE(KyTestHome::readFile(file).contains(QStringLiteral("Scene").toUtf8()));
}

void kySetSaveType(const QString& type)
{
    kyApp->getAppSettingsMgr()->setStringValue(QStringLiteral("ScriptSaveType"), type);
}

QString kySaveType()
{
    return kyApp->getAppSettingsMgr()->getStringValue(QStringLiteral("ScriptSaveType"));
}

// The request log holds every kind of box shown since the last clearRequests(), such as error
// boxes. Filtering by caption lets a test count just the save dialogs, in the order they appeared.
QList<KyMessageService::Request> kySaveDialogs()
{
    QList<KyMessageService::Request> dialogs;
    for (const KyMessageService::Request& r : KyMessageService::requests()) {
        if (r.caption == QLatin1String("Filtered Save"))
            dialogs.append(r);
    }
    return dialogs;
}

} // namespace

TEST(KySaveFilterDialog, TheStoredFormIsPreselectedAndEachFormWritesItsFile)
{
    struct Case
    {
        const char* storedType;
        int preselected;
        const char* written;
        int form;
    };
    // Plain binary, enciphered binary, plain text.
    const Case cases[] = {
        {"KAV Script Plain Text", 2, "pose.ks", 2},
        {"KAV Script", 0, "pose.ksb", 0},
        {"KAV Script Encrypted", 1, "pose.ksb", 1},
    };
    // doSave() needs a main window and returns 0x62 without one, so the body runs inside this
    // helper. An ASSERT in the lambda leaves the lambda, not the test function.
    kyIOTestWithWindow([&](KyMainWindow*) {
        KySaveFilterMgr::addClass(&kySaveFilterFactory());
        QStringList created;
        // Collects the files announced by the content manager, which shows whether the rest of the
        // program was told about a save.
        QObject::connect(kyApp->getContentMgr(), &KyContentMgr::newFileCreated, [&](const QString& f) { created.append(f); });
        const QString folder = kySaveFolder();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.storedType);
            // Two cases write pose.ksb, and a name already taken brings up the overwrite question,
            // for which no answer is queued. Leftovers would also spoil the exact file list
            // compared below.
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            kySetSaveType(QString::fromLatin1(c.storedType));
            // Starts from a path that differs from the folder, so the later check shows that the
            // save itself moved it.
            kyApp->setLoadSavePath(QStringLiteral("/elsewhere"));
            KyMessageService::clearRequests();
            created.clear();
            // The dialog's answer: a name with the wrong extension, which the chosen line replaces.
            KyMessageService::queueTextAnswer(folder + QStringLiteral("/pose.txt"));
            // The first argument is the index of the filter, here the one registered above; the
            // second is the folder the dialog opens in. Zero means success.
            EXPECT_EQ(kyApp->getSaveFilterMgr()->doSave(0, folder), 0u);
            const QList<KyMessageService::Request> dialogs = kySaveDialogs();
            ASSERT_EQ(dialogs.size(), 1);
            // defaultButton is an index into the button list checked next, so 2 stands for the
            // plain text line.
            EXPECT_EQ(dialogs.at(0).defaultButton, c.preselected);
            EXPECT_EQ(dialogs.at(0).buttons, (QStringList{QStringLiteral("KAV Script (*.ksb)"), QStringLiteral("KAV Script Encrypted (*.ksb)"),
                                                          QStringLiteral("KAV Script Plain Text (*.ks)")}));
            EXPECT_EQ(dialogs.at(0).defaultText, folder);
            const QString file = folder + QLatin1Char('/') + QString::fromLatin1(c.written);
            // The preset and the scene's picture under its whole name, which the library shows with it.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files),
                      (QStringList{QString::fromLatin1(c.written), QString::fromLatin1(c.written) + QStringLiteral(".png")}));
            EXPECT_EQ(kySaveType().toStdString(), c.storedType);
            EXPECT_EQ(kyApp->getLoadSavePath(), folder);
            EXPECT_EQ(created, QStringList{file});
            // The comparison covers just the end of a text file, which leaves room for header
            // lines before the code.
            if (c.form == 2)
                EXPECT_TRUE(KyTestHome::readFile(file).endsWith(kyIOTestPresetCode().toUtf8()));
            else if (c.form == 0)
                kyExpectPlainScript(file, "Test Preset");
            else
                kyExpectEncipheredScript(file);
        }
    });
}

// Covers three ways through doSave(): a declined overwrite that returns to the dialog, a cancelled
// dialog, and a filter index that does not exist.
TEST(KySaveFilterDialog, ADeclinedOverwriteAsksAgainAndCancellingStops)
{
    kyIOTestWithWindow([](KyMainWindow*) {
        KySaveFilterMgr::addClass(&kySaveFilterFactory());
        QStringList created;
        QObject::connect(kyApp->getContentMgr(), &KyContentMgr::newFileCreated, [&](const QString& f) { created.append(f); });
        const QString folder = kySaveFolder();
        const QString taken = folder + QStringLiteral("/taken.ksb");
        // The file must exist before the save, or the overwrite question would not come up and the
        // queued answers would no longer match the boxes.
        ASSERT_TRUE(KyTestHome::writeFile(taken, "old"));
        kySetSaveType(QStringLiteral("KAV Script"));
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(taken);
        // Answers are taken in the order they were queued: the name, 1 to decline the overwrite,
        // the name again from the second dialog, then 0 to accept.
        KyMessageService::queueAnswer(1);
        KyMessageService::queueTextAnswer(taken);
        KyMessageService::queueAnswer(0);
        const QString loadSave = kyApp->getLoadSavePath();
        // If both paths were equal, the check after the save would pass without doSave() having
        // changed anything.
        ASSERT_NE(loadSave, folder);
        EXPECT_EQ(kyApp->getSaveFilterMgr()->doSave(0), 0u);
        EXPECT_EQ(kySaveDialogs().size(), 2);
        EXPECT_EQ(kySaveDialogs().at(0).defaultText, loadSave) << "an empty folder starts in the load/save folder";
        EXPECT_EQ(kyApp->getLoadSavePath(), folder);
        // The walker finds a complete binary script here, so the accepted overwrite replaced the
        // old text.
        kyExpectPlainScript(taken, "Test Preset");

        // Nothing answers the dialog: cancelled, nothing written, nobody told.
        created.clear();
        kySetSaveType(QStringLiteral("KAV Script Encrypted"));
        KyMessageService::clearRequests();
        // 0x64 is the result for a cancelled dialog. A filter that refuses to save gives the same
        // code in a later test.
        EXPECT_EQ(kyApp->getSaveFilterMgr()->doSave(0), 0x64u);
        EXPECT_EQ(kySaveDialogs().size(), 1);
        EXPECT_TRUE(created.isEmpty());
        // Cancelling leaves the stored type as it was set before the call.
        EXPECT_EQ(kySaveType().toStdString(), "KAV Script Encrypted");

        // One filter is registered, so index 1 is just past the end. The catcher is built before
        // the call so that it is in place when the warning is issued.
        KyMessageCatcher catcher;
        EXPECT_EQ(kyApp->getSaveFilterMgr()->doSave(1), 0x60u);
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Filter index out of range in KySaveFilterMgr::doSave()")));
    });
}

TEST(KySaveFilterDialog, AFailedSaveStillRemembersTheFormButTellsNobody)
{
    kyIOTestWithWindow([](KyMainWindow*) {
        KySaveFilterMgr::addClass(&kySaveFilterFactory());
        QStringList created;
        QObject::connect(kyApp->getContentMgr(), &KyContentMgr::newFileCreated, [&](const QString& f) { created.append(f); });
        KyIOTestControl::reset();
        // The control is shared state read by the test filter, so the throw is set before doSave()
        // and reset straight after it. Left set, it would also break later saves.
        KyIOTestControl::get().throws = KyIOTestControl::ThrowText;
        kySetSaveType(QStringLiteral("KAV Script Plain Text"));
        kyApp->setLoadSavePath(QStringLiteral("/elsewhere"));
        const QString folder = kySaveFolder();
        KyMessageService::clearRequests();
        KyMessageService::queueTextAnswer(folder + QStringLiteral("/broken.ksb"));
        EXPECT_EQ(kyApp->getSaveFilterMgr()->doSave(0), 0x65u);
        KyIOTestControl::reset();
        EXPECT_TRUE(created.isEmpty());
        // The load/save path moves to the chosen folder on success; after the failure it must
        // still be the one set above.
        EXPECT_EQ(kyApp->getLoadSavePath().toStdString(), "/elsewhere");
        EXPECT_EQ(kySaveType().toStdString(), "KAV Script Plain Text");
        QStringList boxes;
        for (const KyMessageService::Request& r : KyMessageService::requests()) {
            if (r.caption == QLatin1String("Error"))
                boxes.append(r.text);
        }
        // The message repeats what the filter was given. The dialog's text line had already turned
        // broken.ksb into broken.ks and chosen mode 1 by the time the filter threw. Comparing the
        // whole list also proves that a single error box appeared.
        EXPECT_EQ(boxes, QStringList{QStringLiteral("broken save ") + folder + QStringLiteral("/broken.ks mode 1")});
    });
}

TEST(KySaveFilterScript, TheFilterListChoosesAndTheBinaryFormIsForced)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // A second factory for the same class gives two list entries with the same name, which shows
    // that the list keeps duplicates and that an index can still tell them apart.
    static const KyIOTestFactory<KyIOTestSaveFilter> second;
    KySaveFilterMgr::addClass(&kySaveFilterFactory());
    KySaveFilterMgr::addClass(&second);
    KySaveFilterMgr* mgr = core->getSaveFilterMgr();
    const QString folder = kySaveFolder();
    KyMessageService::clearRequests();
    KyMessageService::queueTextAnswer(QStringLiteral("KyIOTestSaveFilter"));
    // The empty filter name is what brings up the list. UseExtension with a .ks name still writes
    // pose.ksb: the binary form wins over the extension given.
    EXPECT_EQ(mgr->writeFile(KySaveFilterMgr::UseExtension, folder + QStringLiteral("/pose.ks"), QString()), 0u);
    const QList<KyMessageService::Request> requests = KyMessageService::requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.at(0).kind, KyMessageService::List);
    EXPECT_EQ(requests.at(0).caption.toStdString(), "Please select a save filter");
    EXPECT_EQ(requests.at(0).text.toStdString(), "Available filters:");
    EXPECT_EQ(requests.at(0).buttons, (QStringList{QStringLiteral("KyIOTestSaveFilter"), QStringLiteral("KyIOTestSaveFilter")}));
    EXPECT_EQ(requests.at(0).defaultButton, 0);
    // The exact list shows that no pose.ks was written, and no picture either, unlike a save
    // through the dialog.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("pose.ksb")});
    kyExpectPlainScript(folder + QStringLiteral("/pose.ksb"), "Test Preset");
    EXPECT_EQ(mgr->getSavePath(), folder);

    // An index answers too; a text file in the current folder leaves an empty save path.
    const QString current = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back right after the call. The
    // bare name "plain" needs it to land in the test folder.
    QDir::setCurrent(folder);
    KyMessageService::queueAnswer(1);
    EXPECT_EQ(mgr->writeFile(KySaveFilterMgr::TextScriptFile, QStringLiteral("plain"), QString()), 0u);
    QDir::setCurrent(current);
    // A text mode passed explicitly is honoured, and the name without an extension gets .ks.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/plain.ks")));
    EXPECT_EQ(mgr->getSavePath(), QString());
}

// Runs the list as a real modal dialog instead of answering from the queue, once accepting the
// second filter and once cancelling.
TEST(KySaveFilterScript, TheRealListDialogChoosesOrCancels)
{
    kyIOTestWithWindow([](KyMainWindow*) {
        static const KyIOTestFactory<KyIOTestOtherSaveFilter> other;
        KySaveFilterMgr::addClass(&kySaveFilterFactory());
        KySaveFilterMgr::addClass(&other);
        // The mode is set through a static call and outlives this body, so it is switched back
        // after the loop for tests that rely on queued answers.
        KyMessageService::setInteractive(true);
        const QString file = kySaveFolder() + QStringLiteral("/chosen.ksb");
        struct Case
        {
            bool accept;
            unsigned int result;
            const char* filter;
        };
        const Case cases[] = {{true, 0, "trace: filter Other Preset"}, {false, 0x62, nullptr}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.accept);
            QStringList shown;
            QString caption;
            // The callback has to be armed before writeFile(), because that call blocks while the
            // modal dialog is open. Its ASSERT returns from the callback alone, so the results are
            // copied out and checked after the call.
            kyIOTestWhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QInputDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                caption = dialog->windowTitle();
                shown = dialog->comboBoxItems();
                EXPECT_EQ(dialog->textValue().toStdString(), "KyIOTestSaveFilter") << "the first preselected";
                EXPECT_FALSE(dialog->isComboBoxEditable());
                if (!c.accept) {
                    dialog->reject();
                    return;
                }
                // The combo box is not editable, so the text has to match one of its items exactly
                // to select it.
                dialog->setTextValue(QStringLiteral("KyIOTestOtherSaveFilter"));
                dialog->accept();
            });
            // Buffered lines from earlier work are flushed before counting. Otherwise they would
            // land after the start mark and be taken for output of this case.
            kyApp->flushLogBuffer();
            const qsizetype start = KyAppTest::logLines().size();
            KyMessageCatcher catcher;
            // Without a filter name the list is shown. Cancelling it gives 0x62, not the 0x64 of a
            // cancelled save dialog.
            EXPECT_EQ(kyApp->getSaveFilterMgr()->writeFile(KySaveFilterMgr::KAVScriptFile, file), c.result);
            EXPECT_EQ(caption.toStdString(), "Please select a save filter");
            EXPECT_EQ(shown, (QStringList{QStringLiteral("KyIOTestSaveFilter"), QStringLiteral("KyIOTestOtherSaveFilter")}));
            kyApp->flushLogBuffer();
            // The trace line names the filter that ran, so "Other Preset" proves that the second
            // entry was used; after a cancel there must be no such line.
            const QStringList traces = KyAppTest::logLines().mid(start).filter(QStringLiteral("trace: filter"));
            EXPECT_EQ(traces, c.filter ? QStringList{QString::fromLatin1(c.filter)} : QStringList());
            EXPECT_EQ(catcher.hasWarning(QStringLiteral("No save filter selected for use in KySaveFilterMgr::writeFile()")), !c.accept);
        }
        KyMessageService::setInteractive(false);
    });
}

TEST(KySaveFilterScript, BadModesNamesAndChoicesAreRefused)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KySaveFilterMgr::addClass(&kySaveFilterFactory());
    KySaveFilterMgr* mgr = core->getSaveFilterMgr();
    const QString file = kySaveFolder() + QStringLiteral("/refused.ksb");
    struct Case
    {
        int mode;
        const char* filter;
        const char* answer;
        unsigned int result;
        const char* warning;
    };
    // Each row has one thing wrong. Modes 4 and -1 lie just outside 0 to 3 and come with a valid
    // filter name. An empty name asks through the list, where both no answer and an unknown name
    // count as no selection.
    const Case cases[] = {
        {4, "KyIOTestSaveFilter", nullptr, 0x62, "Invalid ScriptFileMode value passed in to KySaveFilterMgr::writeFile()"},
        {-1, "KyIOTestSaveFilter", nullptr, 0x62, "Invalid ScriptFileMode value passed in to KySaveFilterMgr::writeFile()"},
        {2, "KyNoSuchFilter", nullptr, 0x62, "The save filter name passed to KySaveFilterMgr::writeFile() could not be found."},
        {2, "", nullptr, 0x62, "No save filter selected for use in KySaveFilterMgr::writeFile()"},
        {2, "", "KyNoSuchFilter", 0x62, "No save filter selected for use in KySaveFilterMgr::writeFile()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // An answer left over from one row would be taken by the list of the next.
        KyMessageService::clearAnswers();
        if (c.answer)
            KyMessageService::queueTextAnswer(QString::fromLatin1(c.answer));
        KyMessageCatcher catcher;
        EXPECT_EQ(mgr->writeFile(c.mode, file, QString::fromLatin1(c.filter)), c.result);
        EXPECT_TRUE(catcher.hasWarning(QString::fromLatin1(c.warning))) << catcher.all().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    KyMessageCatcher catcher;
    // An empty file name has its own code, 0x60, although the mode and the filter are valid.
    EXPECT_EQ(mgr->writeFile(2, QString(), QStringLiteral("KyIOTestSaveFilter")), 0x60u);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty filename passed to KySaveFilterMgr::writeFile()")));
    EXPECT_EQ(KySaveFilterMgr::getFilterName(0).toStdString(), "Test Preset");
    // Index 1 is one past the single filter: the result is an empty string together with a
    // warning.
    EXPECT_EQ(KySaveFilterMgr::getFilterName(1), QString());
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Filter index out of range in KySaveFilterMgr::getFilterInfo()")));
    EXPECT_EQ(KySaveFilterMgr::findFilter(QStringLiteral("KyIOTestSaveFilter")), 0);
    // The lookup is case-sensitive and returns -1 when nothing matches.
    EXPECT_EQ(KySaveFilterMgr::findFilter(QStringLiteral("kyiotestsavefilter")), -1);
    // This test core has no main window, so doSave() gives up with 0x62 before it shows a dialog,
    // and leaves a debug message rather than a warning.
    EXPECT_EQ(mgr->doSave(0), 0x62u) << "no main window";
    EXPECT_TRUE(catcher.hasDebug(QStringLiteral("Interface not available in KySaveFilterMgr::doSave()")));
}

// Separates a filter that throws from one that declines. A throw of any tested type gives 0x65, a
// box titled "Error" and a log line; a refusal gives 0x64 and a box titled "KAV Studio", with no
// such line.
TEST(KySaveFilterScript, ARefusalOrAThrowOfTheFilterIsReported)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KySaveFilterMgr::addClass(&kySaveFilterFactory());
    const QString file = kySaveFolder() + QStringLiteral("/thrown.ksb");
    struct Case
    {
        KyIOTestControl::Throw throws;
        const char* refusal;
        unsigned int result;
        const char* box;
    };
    // This text contains the file path and so can't be a literal in the table. A null box in a row
    // stands for it.
    const QString thrownText = QStringLiteral("broken save ") + file + QStringLiteral(" mode 2");
    const Case cases[] = {
        {KyIOTestControl::ThrowText, "", 0x65, nullptr},
        {KyIOTestControl::ThrowCText, "", 0x65, "broken in C"},
        {KyIOTestControl::ThrowNumber, "", 0x65, "Unknown error occured while attempting to save file"},
        {KyIOTestControl::NoThrow, "No figure is selected.", 0x64, "No figure is selected."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Clears the previous row's throw and refusal, so that each row sets up exactly one
        // failure.
        KyIOTestControl::reset();
        KyIOTestControl::get().throws = c.throws;
        KyIOTestControl::get().preIOError = QString::fromLatin1(c.refusal);
        KyMessageService::clearRequests();
        kyApp->flushLogBuffer();
        const qsizetype start = KyAppTest::logLines().size();
        EXPECT_EQ(core->getSaveFilterMgr()->writeFile(2, file, QStringLiteral("KyIOTestSaveFilter")), c.result);
        const QList<KyMessageService::Request> boxes = KyMessageService::requests();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.at(0).text, c.box ? QString::fromLatin1(c.box) : thrownText);
        // An empty refusal text means the row throws, so its first character decides which caption
        // is expected.
        EXPECT_EQ(boxes.at(0).caption.toStdString(), *c.refusal ? "KAV Studio" : "Error");
        EXPECT_FALSE(QFileInfo::exists(file));
        kyApp->flushLogBuffer();
        const QStringList log = KyAppTest::logLines().mid(start);
        EXPECT_EQ(log.contains(QStringLiteral("Failed to save file: ") + file), c.result == 0x65) << log.join(QLatin1Char('\n')).toStdString();
    }
    KyIOTestControl::reset();
}

TEST(KyScriptFile, ScriptsSaveThemselvesInEveryFormFromKavStudio)
{
    const QString home = KyTestHome::makeProgramHome(QStringLiteral("scriptsave"));
    const QString out = home + QStringLiteral("/content/saved");
    const QString script = home + QStringLiteral("/content/save.ks");
    // The doubled backslashes leave \n for the script engine to turn into line breaks, so the
    // saved code equals the preset code that kyExpectPlainScript() compares. Object e is saved
    // enciphered first, and after that it refuses a plain save; s stays plain and can be saved
    // repeatedly.
    const QByteArray code =
        "var s = new KyScript();\n"
        "s.setCode(\"// test preset\\nScene.getNumNodes();\\n\");\n"
        "App.log('plain ' + s.saveToFile('" + out.toUtf8() + "/plain.ksb', 2));\n"
        "var e = new KyScript();\n"
        "e.setCode(\"// test preset\\nScene.getNumNodes();\\n\");\n"
        "App.log('enciphered ' + e.saveToFile('" + out.toUtf8() + "/enc.ksb', 3) + ' ' + e.isEncrypted());\n"
        "App.log('again ' + e.saveToFile('" + out.toUtf8() + "/again.ksb', 2));\n"
        "App.log('unnamed ' + s.saveToFile('', 2));\n"
        "App.log('text ' + s.saveToFile('" + out.toUtf8() + "/text.txt', 0));\n"
        "App.quit();\n";
    ASSERT_TRUE(KyTestHome::writeFile(script, code));
    // The script runs in the real program, so results come back through its log, and App.quit() at
    // the end of the script closes it.
    const KyProgramRun run = KyTestProgram::run(home, {script});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = KyTestProgram::lines(run.log);
    // The script logs results in decimal: 97 is 0x61, the refusal to write an enciphered script
    // again, and 96 is 0x60, the empty file name.
    for (const char* line : {"plain 0", "enciphered 0 true", "again 97", "unnamed 96", "text 0",
                             "WARNING: KyScript::saveToFile() called for encrypted file - no file will be written out.",
                             "WARNING: Empty filename passed to KyScript::saveToFile()"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << run.log.toStdString();
    // A script that saves itself has the file type "KAV Script", where a save through the test
    // filter has "Test Preset".
    kyExpectPlainScript(out + QStringLiteral("/plain.ksb"), "KAV Script");
    kyExpectEncipheredScript(out + QStringLiteral("/enc.ksb"));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/again.ksb")));
    EXPECT_TRUE(KyTestHome::readFile(out + QStringLiteral("/text.txt")).startsWith("// KAV Studio version "));
}

// A save that can't be completed must leave the old file untouched and nothing beside it. The
// second half saves a script with no code, which is valid and still yields a readable file.
TEST(KyScriptFile, AFailedWriteKeepsTheOldFileAndAnEmptyScriptStillSaves)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    const QString folder = kySaveFolder();
    KyScript big;
    big.setCode(QString(40000, QLatin1Char('x')) + QStringLiteral("\n// ") + QString::number(qHash(QStringLiteral("seed"))));
    struct Case
    {
        const char* name;
        KyScript::ScriptFileMode mode;
    };
    const Case cases[] = {{"text.ks", KyScript::TextScriptFile}, {"binary.ksb", KyScript::KAVScriptFile}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder + QLatin1Char('/') + QString::fromLatin1(c.name);
        ASSERT_TRUE(KyTestHome::writeFile(file, "old contents"));
        unsigned int result = 0;
        {
            // The code's 80 kB do not fit below the limit, compressed or not.
            const KyTestFileSizeLimit limit(32);
            // Without a working limit the save would succeed and the checks below would blame the
            // wrong thing. The limit ends with this block, so reading back and the later save are
            // not affected by it.
            ASSERT_TRUE(limit.isSet());
            big.setCode(big.getCode() + QString::number(int(c.mode)));
            result = big.saveToFile(file, c.mode);
        }
        EXPECT_NE(result, 0u);
        EXPECT_EQ(KyTestHome::readFile(file), QByteArray("old contents"));
        // filter() keeps names that contain the base name, so a leftover temporary named after the
        // target would raise the count from 1, the old file, to 2.
        const QString base = KyFileIO::getBaseFileName(file);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).filter(base).size(), 1) << "no temporary left";
    }
    // An empty script is one zero unit, compressed.
    KyScript empty;
    // UseExtension takes the binary form from .ksb.
    ASSERT_EQ(empty.saveToFile(folder + QStringLiteral("/empty.ksb"), KyScript::UseExtension), 0u);
    const QJsonArray root = kySaveWalk(folder + QStringLiteral("/empty.ksb"), nullptr);
    ASSERT_EQ(root.size(), 1);
    const QJsonObject value = root.at(0).toObject().value(QStringLiteral("value")).toObject();
    EXPECT_EQ(value.value(QStringLiteral("text")).toString(), QString());
    // The declared size is 2 bytes, a single 16-bit zero unit, although the text reads back as
    // empty.
    EXPECT_EQ(value.value(QStringLiteral("declared")).toInt(), 2);
}
