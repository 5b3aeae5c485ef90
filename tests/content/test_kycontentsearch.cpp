// The first-run search for Poser runtimes: the drive search dialog driven as a user would, and
// what the content manager maps from it.
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "content/kycontentmgr.h"
#include "interface/kydrivesearchdialog.h"
#include "style/kystyle.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Matches the label exactly, mnemonic ampersand included, so "&OK" is found and "OK" is not.
// Returns null when no button matches; the tests use the result without a check, so a changed
// label shows up as a crash and not as a failed expectation.
QPushButton* button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Offers the given folders as the roots of the next dialog, in place of the machine's.
struct KyOfferedRoots
{
    // The roots are set through a static call, so the object has to exist before the dialog is
    // created and stay in scope while it is. The destructor hands back an empty list, so that a
    // later test sees the machine's own roots again.
    explicit KyOfferedRoots(const QStringList& roots) { KyDriveSearchDialog::setTestRoots(roots); }
    ~KyOfferedRoots() { KyDriveSearchDialog::setTestRoots({}); }
};

// Expects the list to hold exactly these roots, in this order and ticked from the start. The
// ASSERT lines return from this helper alone; the calling test carries on.
void offerDrives(QWidget* dialog, const QStringList& drives)
{
    auto* list = dialog->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), drives.size());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        EXPECT_EQ(list->topLevelItem(i)->text(0), drives.at(i));
        EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked);
    }
}

// Unticks every root, as a user who chose none.
void untickAll(QWidget* dialog)
{
    auto* list = dialog->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// Starts an application core and runs the body inside core.run(), so the body has a live content
// manager and kyApp. The core is local, so each call begins with a new one and tears it down on
// return.
void runSearch(const std::function<void(KyContentMgr*)>& body)
{
    KyAppTestCore core({}, false, false);
    // A core without an interface answers dialogs unseen; these tests drive the real one.
    KyMessageService::setInteractive(true);
    // Guards against an empty pass: if run() returned true without calling the lambda, none of the
    // body's expectations would have been checked.
    bool ran = false;
    EXPECT_TRUE(core.run([&]() {
        ran = true;
        body(core->getContentMgr());
    }));
    EXPECT_TRUE(ran);
}

} // namespace

// The tree mixes two folders that qualify with three that must be passed over: b has Runtime but
// no Libraries, .hidden is a dot folder, and link leads to a qualifying folder outside the drive.
TEST(KyContentSearch, FoldersHoldingRuntimeLibrariesAreFoundAndMappedAsPoserDirectories)
{
    const QString drive = KyAppTest::home() + QStringLiteral("/drive");
    for (const char* path : {"a/Runtime/Libraries", "a/inner/Runtime/Libraries", "b/Runtime", ".hidden/Runtime/Libraries"})
        QDir().mkpath(drive + QLatin1Char('/') + QLatin1String(path));
    QDir().mkpath(KyAppTest::home() + QStringLiteral("/elsewhere/Runtime/Libraries"));
    // An ASSERT, because without the link the test could no longer tell whether the walk follows
    // links.
    ASSERT_TRUE(QFile::link(KyAppTest::home() + QStringLiteral("/elsewhere"), drive + QStringLiteral("/link")));
    KyOfferedRoots offered({drive});
    runSearch([&](KyContentMgr* content) {
        // Later counts are compared with this one, so the test holds even if the manager already
        // has directories mapped.
        const int before = content->getNumPoserDirectories();
        QString shown;
        // The handler is set up first because doContentSearch() does not return until the dialog
        // closes. It acts while the dialog is open and leaves what it saw in the captured
        // variables.
        KyAppTest::whenModal([&](QWidget* modal) {
            ASSERT_NE(qobject_cast<KyDriveSearchDialog*>(modal), nullptr);
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Search for content directories"));
            EXPECT_EQ(button(modal, QStringLiteral("&OK"))->isVisible(), false);
            offerDrives(modal, {drive});
            // click() runs the search to its end before returning, so the next lines can read the
            // finished state without waiting.
            button(modal, QStringLiteral("Do &Search"))->click();
            QPushButton* ok = button(modal, QStringLiteral("&OK"));
            EXPECT_TRUE(ok->isEnabled());
            shown = modal->findChild<QTextEdit*>()->toPlainText();
            ok->click();
        });
        ASSERT_TRUE(content->doContentSearch());
        // A find is the folder that holds Runtime, not the Libraries folder itself. The search
        // goes on below a find, which is why a/inner is reported as well as a.
        const QStringList found{drive + QStringLiteral("/a"), drive + QStringLiteral("/a/inner")};
        // One line per find and no newline at the end: "Found .../a", then "Found .../a/inner".
        EXPECT_EQ(shown, QStringLiteral("Found ") + found.join(QStringLiteral("\nFound ")));
        ASSERT_EQ(content->getNumPoserDirectories(), before + 2);
        // New directories go after the existing ones, in the order found: a at index before,
        // a/inner at before + 1.
        EXPECT_EQ(content->getPoserDirectoryPath(before), found.at(0));
        EXPECT_EQ(content->getPoserDirectoryPath(before + 1), found.at(1));
        KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
        EXPECT_EQ(settings->getIntValue(QStringLiteral("/NumPoserDirs")), before + 2);
        // The numbered keys count from zero like the manager's indexes. With before at 0,
        // NumPoserDirs is 2 and PoserDir1 holds a/inner.
        EXPECT_EQ(settings->getStringValue(QStringLiteral("/PoserDir%1").arg(before + 1)), found.at(1));
        // The default is false, so this passes only if true was really stored.
        EXPECT_TRUE(settings->getBoolValue(QStringLiteral("/DidDirSearch"), false));
    });
}

TEST(KyContentSearch, CancellingOrFindingNothingMapsNothing)
{
    runSearch([&](KyContentMgr* content) {
        const int before = content->getNumPoserDirectories();
        // Neither QDialog::Accepted (1) nor QDialog::Rejected (0), so a handler that did not run
        // fails the check below.
        int result = -1;
        KyAppTest::whenModal([&](QWidget* modal) {
            button(modal, QStringLiteral("&Cancel"))->click();
            result = qobject_cast<QDialog*>(modal)->result();
        });
        EXPECT_FALSE(content->doContentSearch());
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(content->getNumPoserDirectories(), before);

        // No drive ticked: the search ends at once, and OK hands back no folder.
        QString shown;
        KyAppTest::whenModal([&](QWidget* modal) {
            // No roots are offered at this point, so the dialog lists the machine's own. Unticking
            // them keeps the search from walking the real home folder.
            untickAll(modal);
            button(modal, QStringLiteral("Do &Search"))->click();
            shown = modal->findChild<QTextEdit*>()->toPlainText();
            button(modal, QStringLiteral("&OK"))->click();
        });
        // The marker tells the two outcomes apart: an accepted search with no finds empties the
        // caller's list, while a cancelled one, further down, must leave it as it was.
        QStringList paths{QStringLiteral("kept")};
        EXPECT_TRUE(content->findPoserPaths(paths));
        EXPECT_TRUE(paths.isEmpty());
        EXPECT_EQ(shown, QStringLiteral("No Directories Found."));

        // After a finished search Cancel discards the finds.
        const QString drive = KyAppTest::home() + QStringLiteral("/found");
        QDir().mkpath(drive + QStringLiteral("/Runtime/Libraries"));
        KyOfferedRoots offered({drive});
        KyAppTest::whenModal([&](QWidget* modal) {
            offerDrives(modal, {drive});
            button(modal, QStringLiteral("Do &Search"))->click();
            // The search has already finished with one find by now, so this checks that accepting
            // the dialog, and not searching, is what hands the folders over.
            button(modal, QStringLiteral("&Cancel"))->click();
        });
        paths = QStringList{QStringLiteral("kept")};
        EXPECT_FALSE(content->findPoserPaths(paths));
        EXPECT_EQ(paths, QStringList{QStringLiteral("kept")});
    });
}

TEST(KyContentSearch, TenMappedDirectoriesWarnUntilTheUserDeclines)
{
    runSearch([&](KyContentMgr* content) {
        KyMessageService::clearRequests();
        // The limit applies to the three kinds of directory together. The loop tops the sum up to
        // nine, one below the limit, whatever the manager started with; from a sum of 0 it adds
        // /import/0 to /import/8.
        while (content->getNumContentDirectories() + content->getNumPoserDirectories() +
                   content->getNumImportDirectories() < 9)
            content->addImportDirectory(QStringLiteral("/import/%1").arg(content->getNumImportDirectories()));
        content->doDirNumCheck();
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
        content->addImportDirectory(QStringLiteral("/import/last"));
        // Has to be queued before the check that asks the question. Answer 1 is the index of
        // "&Don't warn me again" in the button list checked below.
        KyMessageService::queueAnswer(1);
        content->doDirNumCheck();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        const KyMessageService::Request box = KyMessageService::requests().first();
        EXPECT_EQ(box.caption, QStringLiteral("KAV Studio"));
        EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("&OK"), QStringLiteral("&Don't warn me again")}));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("You now have 10 or more 'Content Directories' mapped in KAV Studio.\n")));
        // Read with a default of true, so false means that the answer was stored.
        EXPECT_FALSE(kyApp->getAppSettingsMgr()->getBoolValue(QStringLiteral("WarnDirs"), true));
        // There are still ten directories, but the stored answer keeps the number of requests at
        // one.
        content->doDirNumCheck();
        EXPECT_EQ(KyMessageService::requests().size(), 1);
    });
}

// Does not use runSearch(), because the dialog opens during core.init(), before there is a running
// body to drive it from. The setting is therefore written before the core exists, and the handler
// is in place before init().
TEST(KyContentSearch, StartUpOffersTheSearchUntilItIsDone)
{
    KyAppTest::writeSettings({QStringLiteral("DidDirSearch=false")});
    KyAppTestCore core;
    KyMessageService::setInteractive(true);
    bool offered = false;
    KyAppTest::whenModal([&](QWidget* modal) {
        offered = qobject_cast<KyDriveSearchDialog*>(modal) != nullptr;
        button(modal, QStringLiteral("&Cancel"))->click();
    });
    ASSERT_TRUE(core.init());
    EXPECT_TRUE(offered);
    bool known = false;
    // The default is the opposite of the expected value and known reports whether the key exists,
    // so together they show a stored false. Cancelling here without searching leaves the flag at
    // the value that made this start offer the search.
    EXPECT_FALSE(core->getAppSettingsMgr()->getBoolValue(QStringLiteral("/DidDirSearch"), true, &known));
    EXPECT_TRUE(known);
}

TEST(KyContentSearch, TheRootsAreTheHomeFolderThenMountedVolumesAndNeverTheWholeDisk)
{
    runSearch([&](KyContentMgr*) {
        // Built directly and with no roots offered, so it lists the machine's real ones. It is not
        // run modally, which lets the test inspect it without a handler.
        KyDriveSearchDialog dialog(nullptr);
        auto* list = dialog.findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Drives"));
        EXPECT_EQ(list->topLevelItem(0)->text(0), QDir::homePath());
        // The mount table as the kernel gives it, read apart from the toolkit's volume list.
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        // This path exists on Linux; where it can't be opened the test stops here.
        ASSERT_TRUE(mounts.open(QIODevice::ReadOnly));
        QStringList mounted;
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            // A line holds the device, the mount point and further fields separated by spaces, so
            // the mount point is field 1. The empty piece after the last newline has a single
            // field and is skipped.
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() > 1)
                mounted << QString::fromUtf8(fields.at(1));
        }
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            EXPECT_EQ(item->checkState(0), Qt::Checked);
            EXPECT_NE(item->text(0), QStringLiteral("/"));
            // Row 0 is the home folder, which need not be a mount point. The rows after it must be
            // mounted and lie under one of the three folders where removable and extra volumes are
            // usually attached.
            if (i > 0) {
                EXPECT_TRUE(mounted.contains(item->text(0))) << item->text(0).toStdString();
                EXPECT_TRUE(item->text(0).startsWith(QStringLiteral("/media/")) ||
                            item->text(0).startsWith(QStringLiteral("/run/media/")) ||
                            item->text(0).startsWith(QStringLiteral("/mnt/")))
                    << item->text(0).toStdString();
            }
        }
        EXPECT_EQ(dialog.minimumSize(), QSize(350, 200));
        auto* info = dialog.findChild<QLabel*>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->text(), QStringLiteral("KAV Studio can search for directories that\n"
                                               "may contain content from other programs\n"
                                               "that KAV Studio can read. Please indicate\n"
                                               "which drives you want KAV Studio to search.\n"
                                               "NOTE: On large drives or network drives\n"
                                               "this operation can take several minutes."));
        EXPECT_EQ(info->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        dialog.resize(350, 200);
        dialog.show();
        // Lets the pending show and resize events through, so the geometry read below is the
        // laid-out one.
        QCoreApplication::processEvents();
        // Placed by hand from the style's margin and button height.
        const QStyle* style = QApplication::style();
        const int m = style->pixelMetric(QStyle::PixelMetric(KyStyle::GeneralMargin));
        const int bh = style->pixelMetric(QStyle::PixelMetric(KyStyle::ButtonHeight));
        const int iw = 350 - 2 * m;
        const int ih = 200 - 2 * m;
        // Integer division rounds down, and the right-hand widgets take what is left. With m = 4
        // and bh = 20: iw = 342, ih = 192, l = 676 / 3 = 225 and b = 338 / 3 = 112. The list then
        // starts at 225 + 8 = 233 and is 342 - 225 - 4 = 113 wide; Cancel starts at 224 + 8 = 232
        // and is 342 - 224 - 8 = 110 wide.
        const int l = (2 * (iw - m)) / 3;
        const int b = (iw - m) / 3;
        EXPECT_EQ(dialog.findChild<QLabel*>()->geometry(), QRect(m, m, l, ih - bh - m));
        EXPECT_EQ(list->geometry(), QRect(l + 2 * m, m, iw - l - m, ih - bh - m));
        EXPECT_EQ(button(&dialog, QStringLiteral("Do &Search"))->geometry(), QRect(m, ih - bh, b, bh));
        EXPECT_EQ(button(&dialog, QStringLiteral("&Cancel"))->geometry(), QRect(2 * b + 2 * m, ih - bh, iw - 2 * b - 2 * m, bh));
        // Fixed numbers check the formulas themselves, but they hold for these two metrics alone,
        // so another style skips them.
        if (m == 4 && bh == 20) {
            EXPECT_EQ(dialog.findChild<QLabel*>()->geometry(), QRect(4, 4, 225, 168));
            EXPECT_EQ(list->geometry(), QRect(233, 4, 113, 168));
        }
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The distance is the horizontal and vertical offsets added together. The 40 pixels leave
        // room for the window frame and rounding.
        EXPECT_LE((dialog.frameGeometry().center() - screen.center()).manhattanLength(), 40);
    });
}

TEST(KyContentSearch, TheWalkFindsWhatGnuFindFindsWithoutFollowingLinks)
{
    // Four folders qualify: a, a/Runtime/Libraries/deep, c/d/e and f. The second shows that the
    // walk also goes down into a Libraries folder it has already matched.
    const QString root = KyAppTest::home() + QStringLiteral("/tree");
    for (const char* path : {"a/Runtime/Libraries", "a/Runtime/Libraries/deep/Runtime/Libraries", "b/Runtime",
                             "c/d/e/Runtime/Libraries", "c/.dot/Runtime/Libraries", ".top/Runtime/Libraries",
                             "f/Runtime/Libraries/x", "g/h"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(path));
    // Followed, the two links would add second paths to the same folders, such as g/h/loop and
    // linkc/d/e, and the lists would differ.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/g/h/loop")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/c"), root + QStringLiteral("/linkc")));

    QProcess find;
    // By default find does not follow links. The first pattern prunes dot folders but is matched
    // against the whole path, so the test home must not lie below a dot folder, or the root itself
    // would be pruned.
    find.start(QStringLiteral("find"), {root, QStringLiteral("-path"), QStringLiteral("*/.*"), QStringLiteral("-prune"),
                                        QStringLiteral("-o"), QStringLiteral("-type"), QStringLiteral("d"),
                                        QStringLiteral("-path"), QStringLiteral("*/Runtime/Libraries"),
                                        QStringLiteral("-print")});
    ASSERT_TRUE(find.waitForFinished(20000));
    ASSERT_EQ(find.exitCode(), 0);
    QStringList expected;
    // Cuts the matched ending off to get the form the dialog returns: .../c/d/e/Runtime/Libraries
    // becomes .../c/d/e.
    for (const QString& line : QString::fromUtf8(find.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        expected << line.chopped(int(QStringLiteral("/Runtime/Libraries").size()));
    // Fixes the reference result first, so two empty lists can't count as agreement.
    ASSERT_EQ(expected.size(), 4);

    KyOfferedRoots offered({root});
    runSearch([&](KyContentMgr* content) {
        QStringList paths;
        QString status;
        KyAppTest::whenModal([&](QWidget* modal) {
            button(modal, QStringLiteral("Do &Search"))->click();
            // The status label is recognised by being visible once the search has ended. It is
            // read before OK, because closing the dialog hides its labels.
            for (QLabel* label : modal->findChildren<QLabel*>())
                if (label->isVisible())
                    status = label->text();
            button(modal, QStringLiteral("&OK"))->click();
        });
        ASSERT_TRUE(content->findPoserPaths(paths));
        // find and the dialog may list folders in different orders, so the sets are compared
        // sorted. The unsorted paths are kept for the order check below.
        QStringList sorted = paths;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected);
        // Outer before inner.
        EXPECT_LT(paths.indexOf(root + QStringLiteral("/a")),
                  paths.indexOf(root + QStringLiteral("/a/Runtime/Libraries/deep")));
        EXPECT_EQ(status, QStringLiteral("Finished Searching."));
        // Log lines are buffered, so they are flushed before the log is read back.
        kyApp->flushLogBuffer();
        const QStringList log = KyAppTest::logLines();
        EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("Searching for content directories on ") + root), 0);
        EXPECT_GE(KyAppTest::findLine(log, QStringLiteral("Search finished, 4 content directories found.")), 0);
    });
}

TEST(KyContentSearch, CancelOrEscapeDuringTheWalkStopsItAndRestoresTheCursor)
{
    const QString root = KyAppTest::home() + QStringLiteral("/wide");
    // Each of the 200 folders is a find, so the number of finds shows how far the walk got: a
    // complete one gives 200.
    for (int i = 0; i < 200; ++i)
        QDir().mkpath(root + QStringLiteral("/%1/Runtime/Libraries").arg(i));
    // Each way in, delivered by the walk's own event processing, as a user acting while it runs.
    const struct
    {
        const char* way;
        std::function<void(QWidget*)> act;
    } cases[] = {
        {"a click on Cancel", [](QWidget* modal) { button(modal, QStringLiteral("&Cancel"))->click(); }},
        {"Escape",
         [](QWidget* modal) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // sendEvent() calls the dialog's handler before it returns, so an event on the stack
             // is fine and the first press has been handled by the time the second is sent.
             QCoreApplication::sendEvent(modal, &press);
             // Escape again once the walk has seen the first.
             QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(modal, &again);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        KyOfferedRoots offered({root});
        runSearch([&](KyContentMgr* content) {
            // Cleared so that the true expected at the end can only come from this cancelled
            // search, and not from an earlier case.
            kyApp->getAppSettingsMgr()->setBoolValue(QStringLiteral("/DidDirSearch"), false);
            kyApp->flushLogBuffer();
            // This case's lines only: the log may hold those of the case before.
            const qsizetype start = KyAppTest::logLines().size();
            const int before = content->getNumPoserDirectories();
            // These three start at values the checks below reject, so a handler that did not run
            // can't pass.
            bool visibleAfter = true;
            int result = -1;
            int finds = -1;
            KyAppTest::whenModal([&](QWidget* modal) {
                // Queued before the click, which blocks until the walk is over. The timer can fire
                // in between only because the walk processes events; without that, the action
                // would come too late to stop anything.
                QTimer::singleShot(0, modal, [modal, &c] { c.act(modal); });
                button(modal, QStringLiteral("Do &Search"))->click();
                visibleAfter = modal->isVisible();
                result = qobject_cast<QDialog*>(modal)->result();
                const QString shown = modal->findChild<QTextEdit*>()->toPlainText();
                // Lines are joined by newlines with none at the end, so the finds are the newlines
                // plus one: two finds have one newline. Empty text has to be treated apart, or it
                // would count as one.
                finds = shown.isEmpty() ? 0 : int(shown.count(QLatin1Char('\n'))) + 1;
            });
            EXPECT_FALSE(content->doContentSearch());
            EXPECT_FALSE(visibleAfter);
            EXPECT_EQ(result, QDialog::Rejected);
            // Stopped at a folder along the way, not at the end.
            EXPECT_GE(finds, 0);
            EXPECT_LT(finds, 200);
            EXPECT_EQ(content->getNumPoserDirectories(), before);
            // A cursor left on the override stack would stay over the whole application after the
            // dialog has gone.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            // A search cancelled during the walk still counts as done, although it maps nothing.
            EXPECT_TRUE(kyApp->getAppSettingsMgr()->getBoolValue(QStringLiteral("/DidDirSearch"), false));
            kyApp->flushLogBuffer();
            const QStringList log = KyAppTest::logLines();
            const qsizetype searching =
                KyAppTest::findLine(log, QStringLiteral("Searching for content directories on ") + root, start);
            ASSERT_GE(searching, start);
            // Looks from the start message onwards, so the cancel line must come after it. A
            // negative result means that the line is absent, which is what the next check wants
            // for the completion message.
            EXPECT_GT(KyAppTest::findLine(log, QStringLiteral("User cancelled search."), searching), searching);
            EXPECT_LT(KyAppTest::findLine(log, QStringLiteral("Search finished, 200 content directories found."), start), 0);
        });
    }
}

// None of these folders holds a Runtime, so the run is purely about the status text. The tree is
// made large to give the walk time for several updates.
TEST(KyContentSearch, TheStatusCountsTheFoldersCheckedAtMostEveryFiftyMilliseconds)
{
    const QString root = KyAppTest::home() + QStringLiteral("/many");
    for (int a = 0; a < 20; ++a) {
        // mkdir() creates a single level and fails if the parent is missing, so the a folder is
        // made first.
        QDir dir(root + QStringLiteral("/a%1").arg(a));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        for (int b = 0; b < 400; ++b)
            dir.mkdir(QStringLiteral("b%1").arg(b));
    }
    // The root counts as a folder too: 1 + 20 + 8000 = 8021, the highest count the status may
    // show.
    const int folders = 1 + 20 + 20 * 400;
    KyOfferedRoots offered({root});
    runSearch([&](KyContentMgr* content) {
        QStringList shown;
        qint64 walked = 0;
        KyAppTest::whenModal([&](QWidget* modal) {
            QLabel* status = nullptr;
            // Before the search the status label is the hidden one. It has to be picked out now,
            // since the search makes it visible.
            for (QLabel* label : modal->findChildren<QLabel*>())
                if (label->isHidden())
                    status = label;
            ASSERT_NE(status, nullptr);
            // Looks at the label at every turn of the walk's event processing.
            QTimer watch;
            // Records a text only when it differs from the last one recorded, so the list holds
            // changes and not timer ticks.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                // Empty until the walk of the first root begins.
                if (!status->text().isEmpty() && (shown.isEmpty() || shown.last() != status->text()))
                    shown << status->text();
            });
            // A zero interval fires whenever events are processed. It must be running before the
            // click, which returns only after the walk.
            watch.start(0);
            QElapsedTimer clock;
            clock.start();
            button(modal, QStringLiteral("Do &Search"))->click();
            walked = clock.elapsed();
            // Stopped before the event loop goes on, so that the closing text is not recorded
            // among the progress texts, where the pattern below would reject it.
            watch.stop();
            EXPECT_EQ(status->text(), QStringLiteral("Finished Searching."));
            button(modal, QStringLiteral("&OK"))->click();
        });
        QStringList paths;
        ASSERT_TRUE(content->findPoserPaths(paths));
        ASSERT_FALSE(shown.isEmpty());
        // The first text names the root without a count; the counted form appears from the first
        // update on.
        EXPECT_EQ(shown.first(), QStringLiteral("Searching %1...").arg(root));
        const QRegularExpression counted(QStringLiteral("^Searching (.*)\\.\\.\\.   (\\d+) directories checked$"));
        int last = 0;
        int rewrites = 0;
        for (const QString& text : shown.mid(1)) {
            const QRegularExpressionMatch match = counted.match(text);
            ASSERT_TRUE(match.hasMatch()) << text.toStdString();
            EXPECT_EQ(match.captured(1), root);
            const int count = match.captured(2).toInt();
            // Recorded texts differ from their neighbours and the root stays the same, so the
            // count has to rise from one to the next.
            EXPECT_GT(count, last);
            EXPECT_LE(count, folders);
            last = count;
            ++rewrites;
        }
        // Whole intervals of 50 ms plus one: a walk of 240 ms allows 240 / 50 + 1 = 5 updates. The
        // bound scales with the measured time, so a slow machine does not fail it. The lower bound
        // below applies from 120 ms, more than two intervals, so a quick walk may finish without
        // an update.
        EXPECT_LE(rewrites, walked / 50 + 1) << walked << " ms";
        // A walk that lasts is seen to progress.
        if (walked >= 120)
            EXPECT_GE(rewrites, 1) << walked << " ms";
    });
}
