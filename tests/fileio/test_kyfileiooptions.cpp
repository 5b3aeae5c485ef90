// The file-IO base: remembered options, the options dialog, error reporting, locating missing
// files, and the file filters of the main window's file dialogs.
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyfileiosettings.h"
#include "base/kymessageservice.h"
#include "fileio/kyfilefilter.h"
#include "fileio/kyfileio.h"
#include "fileio/kyfileiodlg.h"
#include "fileio/kyfileioframe.h"
#include "interface/kymainwindow.h"
#include "kyapptestcore.h"
#include "kyiotestclasses.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

#include <functional>

// An options page with one field, the count.
class KyTestOptionsFrame : public KyFileIOFrame
{
    Q_OBJECT
public:
    // Both counters go up here, but only alive() goes down again in the destructor. The tests use
    // made() to see whether a page was built and alive() to see whether it was deleted.
    KyTestOptionsFrame()
        : KyFileIOFrame(QStringLiteral("Test Options"), nullptr, "TestFrame")
    {
        spin = new QSpinBox(this);
        spin->setRange(0, 1000);
        ++made();
        ++alive();
    }
    ~KyTestOptionsFrame() override { --alive(); }
    static int& made()
    {
        static int n = 0;
        return n;
    }
    static int& alive()
    {
        static int n = 0;
        return n;
    }
    // Pages applied by their dialog's accept, over the whole run.
    static int& appliedTotal()
    {
        static int n = 0;
        return n;
    }
    // If Count were missing, the fallback -1 would be clamped by the spin box to 0, the lower end
    // of its range. A test that expects the default 3 therefore notices a page that was not
    // filled.
    void setOptions(const KyFileIOSettings& options) override
    {
        spin->setValue(options.getIntValue(QStringLiteral("Count"), -1));
    }
    void getOptions(KyFileIOSettings& options) override
    {
        options.setIntValue(QStringLiteral("Count"), spin->value());
    }
    QSize minimumSizeHint() const override { return QSize(120, 40); }

public slots:
    void applyChanges() override
    {
        ++applied;
        ++appliedTotal();
    }
    void resetOptions() override {}

public:
    QSpinBox* spin = nullptr;
    int applied = 0;
};

// An importer-like class with four options of every type and, on request, an options page.
class KyTestFileIO : public KyFileIO
{
    Q_OBJECT
public:
    bool withFrame = true;
    mutable KyTestOptionsFrame* lastFrame = nullptr;

    // Builds a new page without a parent on each call. The dialog takes it over and deletes it,
    // which the tests check through alive(). Null means that the class has no options page.
    KyFileIOFrame* getOptionsFrame() const override
    {
        if (!withFrame)
            return nullptr;
        lastFrame = new KyTestOptionsFrame;
        return lastFrame;
    }
    // These four keys also decide what is loaded and saved: a stored key that isn't set here is
    // not read into the options.
    void getDefaultOptions(KyFileIOSettings& options) const override
    {
        options.setFloatValue(QStringLiteral("Scale"), 1.0);
        options.setStringValue(QStringLiteral("Name"), QStringLiteral("x"));
        options.setIntValue(QStringLiteral("Count"), 3);
        options.setBoolValue(QStringLiteral("Flip"), false);
    }
    using KyFileIO::error;
    using KyFileIO::finishIO;
    using KyFileIO::getSavedOptions;
    using KyFileIO::info;
    using KyFileIO::saveOptions;
    using KyFileIO::startIO;
};

namespace {

// Reads the stored settings through the Python helper, not through the application's settings
// manager, and keeps the lines that begin with the prefix.
QStringList kyFileIOSettingsLines(const QString& prefix)
{
    QStringList out;
    for (const QString& line : KyAppTest::readSettingsWithPython()) {
        if (line.startsWith(prefix))
            out.append(line);
    }
    return out;
}

} // namespace

TEST(KyFileIOOptions, OnlyTheDefaultsKeysAreReadAndWritten)
{
    // The settings are written before the core exists, so that the application finds them when it
    // starts.
    KyAppTest::writeSettings({QStringLiteral("FileIOOptions/KyTestFileIO/Count=7"),
                              QStringLiteral("FileIOOptions/KyTestFileIO/Scale=2.5"),
                              QStringLiteral("FileIOOptions/KyTestFileIO/Extra=stored before")});
    {
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        KyTestFileIO io;
        KyFileIOSettings options;
        io.getSavedOptions(options);
        // Four is the number of defaults. The stored Extra would make it five if unknown keys were
        // taken in.
        EXPECT_EQ(options.getNumValues(), 4);
        EXPECT_EQ(options.getIntValue(QStringLiteral("Count")), 7);
        EXPECT_DOUBLE_EQ(options.getFloatValue(QStringLiteral("Scale")), 2.5);
        EXPECT_EQ(options.getStringValue(QStringLiteral("Name")).toStdString(), "x");
        // The fallback is the opposite of the expected value, so false can only come from a Flip
        // that is really present in the options.
        EXPECT_FALSE(options.getBoolValue(QStringLiteral("Flip"), true));
        EXPECT_EQ(options.getStringValue(QStringLiteral("Extra"), QStringLiteral("absent")).toStdString(), "absent");
        options.setIntValue(QStringLiteral("Count"), 8);
        options.setBoolValue(QStringLiteral("Flip"), true);
        io.saveOptions(options);
        EXPECT_TRUE(io.showOptions()) << "no switch stored: the dialog is shown";
    }
    // Read after the block above has destroyed the core, so the check sees what the application
    // left behind. The level below the first group is joined with a backslash in these lines,
    // unlike the slash used when writing them.
    const QStringList stored = kyFileIOSettingsLines(QStringLiteral("FileIOOptions/"));
    EXPECT_TRUE(stored.contains(QStringLiteral("FileIOOptions/KyTestFileIO\\Count=8"))) << stored.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("FileIOOptions/KyTestFileIO\\Flip=true")));
    // Name was never stored before; saving writes out defaults as well as changed values.
    EXPECT_TRUE(stored.contains(QStringLiteral("FileIOOptions/KyTestFileIO\\Name=x")));
    // Saving leaves keys it doesn't know alone instead of replacing the whole group.
    EXPECT_TRUE(stored.contains(QStringLiteral("FileIOOptions/KyTestFileIO\\Extra=stored before")));
}

// Goes through the four outcomes in one run of the application: cancelled, accepted, dialog
// switched off, and no options page. The order matters, because the cancelled part expects no
// stored Count and the third part expects the 42 saved by the second.
TEST(KyFileIOOptions, DialogShownCancelledAndAccepted)
{
    // The dialog size is kept under the class name of the page, whereas the option values are kept
    // under the class name of the file-IO object.
    KyAppTest::writeSettings({QStringLiteral("FileIOOptions/KyTestOptionsFrame/Width=333"),
                              QStringLiteral("FileIOOptions/KyTestOptionsFrame/Height=222")});
    KyAppTestCore core({}, true, false);
    // The checks sit in a callback, so without this flag the test would pass even if the callback
    // were never called.
    bool ran = false;
    core.run([&] {
        ran = true;
        // The real dialog, driven by the test.
        KyMessageService::setInteractive(true);
        KyTestFileIO io;
        // Cancelled: false, nothing saved, the page goes with the dialog.
        KyFileIOSettings cancelled;
        // Must be set up before getOptions(), because that call doesn't return until the modal
        // dialog is closed.
        kyIOTestWhenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        EXPECT_FALSE(io.getOptions(cancelled, io.showOptions()));
        EXPECT_EQ(KyTestOptionsFrame::alive(), 0);
        // The path is state of the shared settings manager, so each pushPath needs its popPath; a
        // missing one would shift all later lookups.
        kyApp->getAppSettingsMgr()->pushPath(QStringLiteral("FileIOOptions/KyTestFileIO"));
        // Starts as true, so that false can only have been set by the lookup.
        bool found = true;
        kyApp->getAppSettingsMgr()->getIntValue(QStringLiteral("Count"), 0, &found);
        kyApp->getAppSettingsMgr()->popPath();
        EXPECT_FALSE(found);

        // Accepted: the page's values, saved; the dialog keeps its size for the page's class.
        QSize shown;
        QString caption;
        QString objectName;
        // Size, title and object name are copied out while the dialog is open, since the dialog
        // and its page are gone once getOptions() returns.
        kyIOTestWhenModal([&](QWidget* dialog) {
            shown = dialog->size();
            caption = dialog->windowTitle();
            objectName = dialog->objectName();
            auto* page = dialog->findChild<KyTestOptionsFrame*>();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->spin->value(), 3) << "filled from the defaults";
            page->spin->setValue(42);
            // Resized to a size other than the stored 333 by 222, so that the 500 and 300 found
            // afterwards must come from this dialog's accept.
            dialog->resize(500, 300);
            static_cast<QDialog*>(dialog)->accept();
        });
        KyFileIOSettings accepted;
        EXPECT_TRUE(io.getOptions(accepted, true));
        EXPECT_EQ(accepted.getIntValue(QStringLiteral("Count")), 42);
        EXPECT_EQ(caption.toStdString(), "Test Options");
        EXPECT_EQ(objectName.toStdString(), "FileIOOptions");
        // A lower bound, not an exact match: the layout may need more room than the stored size
        // gives.
        EXPECT_GE(shown.width(), 333);
        EXPECT_GE(shown.height(), 222);
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        settings->pushPath(QStringLiteral("FileIOOptions/KyTestFileIO"));
        EXPECT_EQ(settings->getIntValue(QStringLiteral("Count"), 0), 42);
        settings->popPath();
        settings->pushPath(QStringLiteral("FileIOOptions"));
        settings->pushPath(QStringLiteral("KyTestOptionsFrame"));
        EXPECT_EQ(settings->getIntValue(QStringLiteral("Width"), 0), 500);
        EXPECT_EQ(settings->getIntValue(QStringLiteral("Height"), 0), 300);
        settings->popPath();
        settings->popPath();

        // With the class's dialog switched off, the saved values are used without a dialog.
        settings->pushPath(QStringLiteral("FileIODialog"));
        settings->setBoolValue(QStringLiteral("KyTestFileIO"), false);
        settings->popPath();
        // Taken as a difference, because the earlier dialogs of this run have already built pages.
        const int before = KyTestOptionsFrame::made();
        KyFileIOSettings quiet;
        EXPECT_FALSE(io.showOptions());
        EXPECT_TRUE(io.getOptions(quiet, io.showOptions()));
        EXPECT_EQ(KyTestOptionsFrame::made(), before) << "no page, no dialog";
        EXPECT_EQ(quiet.getIntValue(QStringLiteral("Count")), 42);

        // A class without a page never shows one.
        io.withFrame = false;
        EXPECT_TRUE(io.getOptions(quiet, true));
    });
    EXPECT_TRUE(ran);
}

// With the message service not interactive, the dialog is answered from the queue. Such an answer
// has to have the same effects as a user closing the dialog: accepting stores the size and applies
// the page, cancelling does neither.
TEST(KyFileIOOptions, AnAnsweredDialogAppliesItsPageAsTheAcceptButtonDoes)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    ASSERT_FALSE(KyMessageService::isInteractive());
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    // Returns the stored width for the page's class, or 0 when none has been stored.
    const auto storedWidth = [settings] {
        settings->pushPath(QStringLiteral("FileIOOptions"));
        settings->pushPath(QStringLiteral("KyTestOptionsFrame"));
        const int width = settings->getIntValue(QStringLiteral("Width"), 0);
        settings->popPath();
        settings->popPath();
        return width;
    };
    // The accepted case has to stay last: it stores a width that remains in the settings, and the
    // cases before it expect 0. An empty queue counts as a cancel.
    struct Case
    {
        const char* what;
        const char* answer;
        bool accepted;
    } const cases[] = {
        {"cancelled", "0", false},
        {"nothing queued", nullptr, false},
        {"accepted", "1", true},
    };
    KyTestFileIO io;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops any unused answer, so that the case with nothing queued really runs without one.
        KyMessageService::clearAnswers();
        if (c.answer)
            KyMessageService::queueTextAnswer(QString::fromLatin1(c.answer));
        const int before = KyTestOptionsFrame::appliedTotal();
        KyFileIOSettings options;
        EXPECT_EQ(io.getOptions(options, true), c.accepted);
        // The dialog's accept stores its size and applies its page; a cancel does neither.
        EXPECT_EQ(KyTestOptionsFrame::appliedTotal() - before, c.accepted ? 1 : 0);
        if (c.accepted)
            EXPECT_GT(storedWidth(), 0);
        else
            EXPECT_EQ(storedWidth(), 0);
        EXPECT_EQ(KyTestOptionsFrame::alive(), 0);
    }
}

// An operation lasts from startIO() to finishIO(). Its first error opens a box at once, later ones
// are only logged, and finishIO() adds one summary box if there was more than one. Three errors
// thus give two boxes.
TEST(KyFileIOErrors, OneBoxThenASummary)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyMessageService::clearRequests();
    KyTestFileIO io;
    io.startIO();
    io.error(QStringLiteral("first problem"));
    io.error(QStringLiteral("second problem"));
    io.error(QStringLiteral("third problem"));
    io.finishIO();
    const QList<KyMessageService::Request> boxes = KyMessageService::requests();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.at(0).caption.toStdString(), "Error");
    EXPECT_EQ(boxes.at(0).text.toStdString(), "first problem");
    EXPECT_EQ(boxes.at(1).caption.toStdString(), "Error");
    EXPECT_EQ(boxes.at(1).text.toStdString(),
              "Multiple errors encountered during operation.\nSee the log file for details");
    // After an operation with errors, one outside an operation opens no box until the next one.
    io.error(QStringLiteral("afterwards"));
    EXPECT_EQ(KyMessageService::requests().size(), 2);
    // Starting again resets the error state, so the next error opens a box. With a single error
    // finishIO() adds no summary, and the count goes from 2 to 3, not to 4.
    io.startIO();
    io.error(QStringLiteral("next operation"));
    io.finishIO();
    EXPECT_EQ(KyMessageService::requests().size(), 3);
    io.info(QStringLiteral("just so you know"));
    EXPECT_EQ(KyMessageService::requests().size(), 3);
    kyApp->flushLogBuffer();
    const QStringList log = KyAppTest::logLines();
    // Each text has to be in the log, including those that opened no box, since the summary sends
    // the user there.
    for (const char* text : {"first problem", "second problem", "third problem", "afterwards",
                             "just so you know"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(text))) << text;
}

// The limit on boxes doesn't apply to the status bar: each of the three errors replaces the
// message shown there, while just two boxes are opened.
TEST(KyFileIOErrors, EveryTextReachesTheStatusLine)
{
    kyIOTestWithWindow([](KyMainWindow* window) {
        KyMessageService::clearRequests();
        KyTestFileIO io;
        io.startIO();
        for (const char* text : {"first problem", "second problem", "third problem"}) {
            io.error(QString::fromLatin1(text));
            EXPECT_EQ(window->statusBar()->currentMessage().toStdString(), text);
        }
        io.finishIO();
        EXPECT_EQ(KyMessageService::requests().size(), 2) << "the first text, then the summary";
    });
}

// Without an interface the search fails at once: no request is made and the output name keeps its
// old value.
TEST(KyFileIOFind, WithoutAnInterfaceNothingIsAsked)
{
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyMessageService::clearRequests();
    QString found = QStringLiteral("unchanged");
    EXPECT_FALSE(KyFileIO::userFindFile(QStringLiteral("/gone/skin.jpg"), found));
    EXPECT_EQ(found.toStdString(), "unchanged");
    EXPECT_TRUE(KyMessageService::requests().isEmpty());
}

// Follows one list of remembered folders through finding, skipping, stopping and resetting. The
// steps build on each other, and the request count tells whether the user was asked.
TEST(KyFileIOFind, FoldersChosenOnceAreSearchedFirst)
{
    const QString folder = KyTestHome::path() + QStringLiteral("/textures");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(KyTestHome::writeFile(folder + QStringLiteral("/skin.jpeg"), "x"));
    ASSERT_TRUE(KyTestHome::writeFile(folder + QStringLiteral("/bump.png"), "x"));
    KyAppTestCore core({}, true, false);
    bool ran = false;
    core.run([&] {
        ran = true;
        // The remembered folders and the stop-asking choice belong to the class, not to an object,
        // so they have to be cleared before the first search.
        KyFileIO::resetUserFindFile();
        KyMessageService::clearRequests();
        KyMessageService::clearAnswers();
        // Answers are used up in the order of the questions. The number is the index of a button,
        // here 0 for Locate, and the text is the file picked in the dialog that follows.
        KyMessageService::queueAnswer(0);
        KyMessageService::queueTextAnswer(folder + QStringLiteral("/skin.jpeg"));
        QString found;
        EXPECT_TRUE(KyFileIO::userFindFile(QStringLiteral("/old/place/skin.jpeg"), found));
        EXPECT_EQ(found, folder + QStringLiteral("/skin.jpeg"));
        QList<KyMessageService::Request> asked = KyMessageService::requests();
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked.at(0).caption.toStdString(), "Unable to locate file");
        EXPECT_EQ(asked.at(0).text.toStdString(), "Could not find file: /old/place/skin.jpeg");
        EXPECT_EQ(asked.at(0).buttons, (QStringList{QStringLiteral("&Locate"), QStringLiteral("&Skip"),
                                                    QStringLiteral("Stop &Asking")}));
        EXPECT_EQ(asked.at(1).kind, KyMessageService::OpenFile);
        EXPECT_EQ(asked.at(1).caption.toStdString(), "Please locate the file: skin.jpeg");
        // The one filter is made from the extension of the missing file, so a wanted ".jpeg"
        // offers "*.jpeg" and not "*.jpg".
        EXPECT_EQ(asked.at(1).buttons, QStringList{QStringLiteral("JPEGFile (*.jpeg)")});

        // The next missing file in that folder is found without asking.
        EXPECT_TRUE(KyFileIO::userFindFile(QStringLiteral("/other/bump.png"), found));
        EXPECT_EQ(found, folder + QStringLiteral("/bump.png"));
        EXPECT_EQ(KyMessageService::requests().size(), 2);

        // Skip gives up on this file only.
        KyMessageService::queueAnswer(1);
        EXPECT_FALSE(KyFileIO::userFindFile(QStringLiteral("/x/none.tif"), found));
        // Stop asking gives up on every later file until the next reset.
        KyMessageService::queueAnswer(2);
        EXPECT_FALSE(KyFileIO::userFindFile(QStringLiteral("/x/none.tif"), found));
        const qsizetype before = KyMessageService::requests().size();
        // This file lies in the remembered folder and was found there earlier, yet the call fails:
        // the choice to stop comes before the folder search.
        EXPECT_FALSE(KyFileIO::userFindFile(QStringLiteral("/x/bump.png"), found));
        EXPECT_EQ(KyMessageService::requests().size(), before);
        KyFileIO::resetUserFindFile();
        // An answer is needed because the reset makes the search ask again. If the folder list had
        // survived, the file would be found with no question and this call would return true.
        KyMessageService::queueAnswer(1);
        EXPECT_FALSE(KyFileIO::userFindFile(QStringLiteral("/x/bump.png"), found)) << "the folder list went too";
        EXPECT_EQ(KyMessageService::requests().size(), before + 1);
        // A cancelled file dialog: false.
        KyMessageService::queueAnswer(0);
        KyMessageService::queueTextAnswer(QString());
        EXPECT_FALSE(KyFileIO::userFindFile(QStringLiteral("/x/noext"), found));
        EXPECT_TRUE(KyMessageService::requests().last().buttons.isEmpty()) << "no extension, no filter";
    });
    EXPECT_TRUE(ran);
}

TEST(KyFileFilters, LinesOfTheMainWindowsFileDialog)
{
    kyIOTestWithWindow([](KyMainWindow* window) {
        // The new filter is appended as index 1, and addExtension() adds to that latest one.
        // Making it the default lets the save cases below end in ".png".
        KyFileFilter filter(QStringLiteral("JPEG File"), QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg")});
        filter.newFilter(QStringLiteral("PNG File"));
        filter.addExtension(QStringLiteral("png"));
        filter.setDefaultFilter(1);
        KyMessageService::clearRequests();
        struct
        {
            bool open;
            QString answer;
            bool chosen;
            QString result;
        } const cases[] = {
            {false, QStringLiteral("C:\\pictures\\shot.bmp"), true, QStringLiteral("C:/pictures/shot.png")},
            {false, QStringLiteral("/tmp/noext"), true, QStringLiteral("/tmp/noext.png")},
            {true, QStringLiteral("/tmp/a.jpeg"), true, QStringLiteral("/tmp/a.jpeg")},
            {true, QString(), false, QString()},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.answer.toStdString());
            KyMessageService::clearRequests();
            KyMessageService::queueTextAnswer(c.answer);
            QString name = QStringLiteral("untouched");
            int selected = -1;
            EXPECT_EQ(window->doFileDialog(c.open, QStringLiteral("Pick"), QStringLiteral("/start"), filter, name,
                                           &selected),
                      c.chosen);
            // After a cancel the name is empty, not "untouched": the call overwrites it in that
            // case too.
            EXPECT_EQ(name, c.result);
            // value() yields a default request if the list is empty, so a missing dialog fails the
            // checks below instead of reading past the end.
            const KyMessageService::Request r = KyMessageService::requests().value(0);
            EXPECT_EQ(r.kind, c.open ? KyMessageService::OpenFile : KyMessageService::SaveFile);
            EXPECT_EQ(r.buttons, (QStringList{QStringLiteral("JPEG File (*.jpg; *.jpeg)"),
                                              QStringLiteral("PNG File (*.png)")}));
            EXPECT_EQ(r.defaultButton, 1) << "the default filter is preselected";
            EXPECT_EQ(r.defaultText.toStdString(), "/start");
            if (c.chosen)
                EXPECT_EQ(selected, 1);
        }

        // Overwriting asks first.
        const QString existing = KyTestHome::path() + QStringLiteral("/exists.kav");
        KyTestHome::writeFile(existing, "x");
        KyMessageService::clearRequests();
        // Button 1 refuses and gives false, button 0 agrees to overwrite and gives true.
        KyMessageService::queueAnswer(1);
        EXPECT_FALSE(window->checkExistingFile(existing));
        KyMessageService::queueAnswer(0);
        EXPECT_TRUE(window->checkExistingFile(existing));
        ASSERT_EQ(KyMessageService::requests().size(), 2);
        EXPECT_EQ(KyMessageService::requests().at(0).caption.toStdString(), "File already exists");
        // A name that doesn't exist yet is accepted without a question, so the count stays at 2.
        EXPECT_TRUE(window->checkExistingFile(existing + QStringLiteral(".new")));
        EXPECT_EQ(KyMessageService::requests().size(), 2);
        KyMessageCatcher catcher;
        // An empty name is rejected with a warning in the log, and no box is opened for it.
        EXPECT_FALSE(window->checkExistingFile(QString()));
        EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Empty name passed to KyMainWindow::checkExistingFile()")));
    });
}

// Pins down how the filter treats a bad index: getExtensions() throws, while setDefaultFilter()
// and getFilterDescription() log a warning and carry on.
TEST(KyFileFilters, IndexesOutOfRange)
{
    KyMessageCatcher catcher;
    KyFileFilter empty;
    EXPECT_EQ(empty.getNumFilters(), 0);
    EXPECT_EQ(empty.getDefaultFilter(), -1);
    // With no filter to add to, the extension is dropped and no filter is created for it.
    empty.addExtension(QStringLiteral("ignored"));
    EXPECT_EQ(empty.getNumFilters(), 0);

    KyFileFilter filter(QStringLiteral("JPEG File"), QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg")});
    EXPECT_EQ(filter.getNumFilters(), 1);
    EXPECT_EQ(filter.getExtensions(0), (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg")}));
    bool thrown = false;
    try {
        filter.getExtensions(5);
    } catch (const QString& text) {
        thrown = true;
        EXPECT_EQ(text.toStdString(), "Index out of range in KyFileFilter::getExtensions()");
    }
    EXPECT_TRUE(thrown);
    // Index 3 with a single filter is refused, and the default stays at -1, meaning none is set.
    filter.setDefaultFilter(3);
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyFileFilter::setDefaultFilter()")));
    EXPECT_EQ(filter.getDefaultFilter(), -1);
    EXPECT_TRUE(filter.getFilterDescription(-1).isEmpty());
    EXPECT_TRUE(catcher.hasWarning(QStringLiteral("Index out of range in KyFileFilter::getFilterDescription()")));
    // The constructor that takes one extension as a string gives the same result as a list with
    // one entry.
    KyFileFilter single(QStringLiteral("Scene"), QStringLiteral("kav"));
    EXPECT_EQ(single.getFilterDescription(0).toStdString(), "Scene");
    EXPECT_EQ(single.getExtensions(0), QStringList{QStringLiteral("kav")});
}

#include "test_kyfileiooptions.moc"
