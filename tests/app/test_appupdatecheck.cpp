// The update check against a local stand-in for the update service.
#include "kyapptestcore.h"
#include "kyappupdateserver.h"
#include "kyprivatexserver.h"
#include "kytesthome.h"
#include "kytestticker.h"
#include "kyxdotool.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kystaticbrowser.h"
#include "interface/kyupdatecheck.h"
#include "interface/kyupdatedlg.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

namespace {

struct KyAppUpdateCase
{
    // Also becomes the last part of the test's name, so it has to consist of characters GoogleTest
    // accepts there, such as letters and digits.
    const char* name;
    const char* mode;
    const char* autoUpdate;   // null: absent
    int lastCheckDaysAgo;     // -1: absent; -2: unreadable text
    // Whether the settings name a server at all.
    bool serverSet;
    // Whether the server should receive a request.
    bool requested;
    // The text of the update dialog; null: no dialog.
    const char* shown;
    // Whether today's date should replace the stored one. This is separate from the dialog: an
    // empty answer opens none but still records the day.
    bool dateStored;
    bool withPlugin = false;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const KyAppUpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives null when there is no application, no main window or no dialog, so it can be polled while
// waiting.
KyUpdateDlg* kyAppUpdateDialog()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->findChild<KyUpdateDlg*>(QStringLiteral("UpdateDlg")) : nullptr;
}

// What the update dialog's view shows, as the user reads it.
QString kyAppUpdateShown(const KyUpdateDlg* dialog)
{
    const auto* view = dialog->findChild<KyStaticBrowser*>(QStringLiteral("UpdateText"));
    // A visible text instead of an empty one, so a missing view shows up as itself in a failed
    // comparison.
    return view ? view->toPlainText() : QStringLiteral("no view");
}

} // namespace

// One run of the application for each row of the table further down.
class KyAppUpdate : public testing::TestWithParam<KyAppUpdateCase>
{
};

TEST_P(KyAppUpdate, CheckRunsWhenDueAndShowsOnlyAGoodAnswerAsPlainText)
{
    const KyAppUpdateCase& c = GetParam();
    // Comes before the settings, which need the address it listens on.
    KyAppUpdateServer server(QLatin1String(c.mode));
    ASSERT_GT(server.port(), 0);
    // For -1 the expression gives tomorrow's date, but that value is neither written to the
    // settings nor expected later.
    const QString old = c.lastCheckDaysAgo == -2 ? QStringLiteral("the day before yesterday")
                                                 : QDate::currentDate().addDays(-c.lastCheckDaysAgo).toString(Qt::TextDate);
    QStringList settings;
    if (c.serverSet)
        settings << QStringLiteral("UpdateServer=") + server.address();
    // A null pointer leaves the entry out, which tests the default and not some stored value.
    if (c.autoUpdate)
        settings << QStringLiteral("AutoUpdate=") + QLatin1String(c.autoUpdate);
    if (c.lastCheckDaysAgo != -1)
        settings << QStringLiteral("LastUpdateCheck=") + old;
    KyAppTest::writeSettings(settings);
    // The plug-ins have to be in their directory before the core starts, because the request lists
    // those that were loaded.
    if (c.withPlugin)
        for (const char* plugin : {"updatetest.so", "updatetest2.so"})
            ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::binaryDir() + QStringLiteral("/tests/app/plugin/") + QLatin1String(plugin),
                                             KyAppTest::home() + QStringLiteral("/plugins/") + QLatin1String(plugin)));

    KyAppTestCore core({}, true, false);
    // This and the next three variables are filled inside the event loop and compared after it,
    // when the core's dialog can no longer be asked.
    bool checkMade = true;
    QString shown;
    QString stored;
    QElapsedTimer quitting;
    EXPECT_TRUE(core.run(
        [&]() {
            // Taken before the timer's function runs, so it shows whether the start-up itself
            // created a check.
            checkMade = !core->findChildren<KyUpdateCheck*>().isEmpty();
            // Let the exchange run its course while the loop turns.
            QTimer::singleShot(0, &core.app(), [&]() {
                if (c.requested)
                    EXPECT_TRUE(KyAppTest::waitFor([&]() { return !server.requests().isEmpty(); }));
                // The check lives on after its answer: wait for what the case expects to be seen,
                // then a little longer for anything that should not come.
                const QString today = QDate::currentDate().toString(Qt::TextDate);
                // Each half holds at once when the case expects nothing of that kind. The result
                // is not tested here, because a wait that ran out shows up in the comparisons
                // after the run.
                KyAppTest::waitFor([&]() {
                    return (!c.shown || kyAppUpdateDialog())
                        && (!c.dateStored
                            || core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck")) == today);
                });
                KyAppTest::waitFor([]() { return false; }, 500);
                if (KyUpdateDlg* dialog = kyAppUpdateDialog())
                    shown = kyAppUpdateShown(dialog);
                stored = core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck"));
                // Started right before quit(), so it measures the shutdown alone. This matters
                // most for the service that stays silent, where the exchange is still open at this
                // point.
                quitting.start();
                core->quit();
            });
        },
        true));
    EXPECT_LT(quitting.elapsed(), 5000) << "quitting does not wait for the service";
    // A check object also exists when no server address is set, although it sends nothing. When an
    // address is set but the interval has not passed, there is no object at all.
    EXPECT_EQ(checkMade, c.requested || !c.serverSet);

    const QList<QJsonObject> requests = server.requests();
    if (!c.requested) {
        EXPECT_TRUE(requests.isEmpty());
        EXPECT_EQ(server.connections(), 0) << "not even a connection";
    } else {
        // The toolkit sends the request again when the answer is not HTTP at all.
        if (std::string(c.mode) == "garbage")
            ASSERT_GE(requests.size(), 1);
        else
            ASSERT_EQ(requests.size(), 1);
        // The size assertions above leave the test on failure, so first() is not reached with an
        // empty list.
        EXPECT_EQ(requests.first().value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        EXPECT_EQ(requests.first().value(QStringLiteral("path")).toString(),
                  QStringLiteral("/redirects/studio/update/update.php"));
        EXPECT_EQ(requests.first().value(QStringLiteral("type")).toString(),
                  QStringLiteral("application/x-www-form-urlencoded"));
        EXPECT_EQ(requests.first().value(QStringLiteral("body")).toString(),
                  QStringLiteral("versionNum=KAV Studio,33554448")
                      // Both plug-ins in load order, which is their files' name order.
                      + (c.withPlugin ? QStringLiteral(";Update Test Plugin,16973825;Another Update Test Plugin,33554435")
                                      : QString()));
    }
    EXPECT_EQ(shown, c.shown ? QString::fromLatin1(c.shown) : QString());
    // Three outcomes: today after a recorded check, nothing where nothing was stored, and
    // otherwise the old text unchanged. That includes the unreadable one, had it not been
    // replaced.
    const QString expectedDate = c.dateStored ? QDate::currentDate().toString(Qt::TextDate)
                                              : (c.lastCheckDaysAgo == -1 ? QString() : old);
    EXPECT_EQ(stored, expectedDate);
}

// AutoUpdate 0, 1 and 2 stand for daily, weekly and monthly. With 1, a check six days old is not
// yet due and one seven days old is; with 2, 29 days are too few. Values from 3 up and below 0
// turn the check off, even if no date is stored. A missing or unreadable date counts as due. A
// failed, garbled or absent answer keeps the old date, so the check stays due.
INSTANTIATE_TEST_SUITE_P(
    Cases, KyAppUpdate,
    testing::Values(
        KyAppUpdateCase{"SixDaysOldWeekly", "text", "1", 6, true, false, nullptr, false},
        KyAppUpdateCase{"SevenDaysOldWeekly", "text", "1", 7, true, true, "KAV Studio 2.1 is available.", true},
        KyAppUpdateCase{"NeverCheckedWeeklyByDefault", "text", nullptr, -1, true, true,
                        "KAV Studio 2.1 is available.", true},
        KyAppUpdateCase{"UnreadableDate", "text", "1", -2, true, true, "KAV Studio 2.1 is available.", true},
        KyAppUpdateCase{"DailyOneDayOld", "text", "0", 1, true, true, "KAV Studio 2.1 is available.", true},
        KyAppUpdateCase{"MonthlyTwentyNineDaysOld", "text", "2", 29, true, false, nullptr, false},
        KyAppUpdateCase{"Never", "text", "5", 400, true, false, nullptr, false},
        KyAppUpdateCase{"NeverThree", "text", "3", -1, true, false, nullptr, false},
        // Below the intervals as well: the dialog shows such a value as "Never".
        KyAppUpdateCase{"NegativeNeverChecks", "text", "-1", 400, true, false, nullptr, false},
        KyAppUpdateCase{"NoServerAddress", "text", "1", 30, false, false, nullptr, false},
        KyAppUpdateCase{"HtmlShownAsText", "html", "1", 7, true, true,
                        "<html><body><b>New</b> version <script>alert(1)</script></body></html>", true},
        KyAppUpdateCase{"EmptyAnswerNoDialog", "empty", "1", 7, true, true, nullptr, true},
        KyAppUpdateCase{"ServerFails", "fail", "1", 7, true, true, nullptr, false},
        KyAppUpdateCase{"GarbageAnswer", "garbage", "1", 7, true, true, nullptr, false},
        KyAppUpdateCase{"NeverAnswers", "silent", "1", 7, true, true, nullptr, false},
        KyAppUpdateCase{"PluginVersionsSent", "text", "1", 7, true, true, "KAV Studio 2.1 is available.", true, true}),
    [](const testing::TestParamInfo<KyAppUpdateCase>& info) { return std::string(info.param.name); });

// The check the preferences make at once, on the stack: which answers mean updates, which are
// errors, and that nothing but a whole text answer of status 200 records the day.
TEST(KyAppUpdateSynchronous, OnlyAWholeTextAnswerOfStatus200CountsAndErrorsAreReported)
{
    const struct
    {
        const char* path;   // null: "UpdateServer" empty
        // The expected return value of the check.
        bool updates;
        // Whether an error text is expected. It is not the opposite of updates: an answer of white
        // space gives neither.
        bool error;
        // Whether the day is recorded, which here goes together with the absence of an error.
        bool dated;
    } cases[] = {
        {"/type/text_plain/a", true, false, true},
        {"/type/text_html%3B%20charset=utf-8/a", true, false, true},
        // Only white space: no updates, but the service answered.
        {"/answer/%20%20%0A%20%0A%09%20", false, false, true},
        {"/status/404/a", false, true, false},
        {"/status/500/a", false, true, false},
        {"/status/302/a", false, true, false},
        {"/type/application_octet-stream/a", false, true, false},
        {"/type/image_png/a", false, true, false},
        {"/big/a", false, true, false},
        {nullptr, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "no server");
        // A new server for each case, so its counts of requests and connections start at zero.
        KyAppUpdateServer server(QStringLiteral("web"));
        KyAppTest::writeSettings(c.path ? QStringList{QStringLiteral("UpdateServer=") + server.address()} : QStringList{});
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        // The day an earlier case stored.
        core->getAppSettingsMgr()->setStringValue(QStringLiteral("LastUpdateCheck"), QString());
        KyUpdateCheck check;
        // Without a path the settings hold no server address either, and the check must fail
        // before it opens a connection.
        if (c.path)
            check.setPostPath(QLatin1String(c.path));
        // Preset to a text, so an empty string after a good check shows that the call cleared it.
        QString error = QStringLiteral("untouched");
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(check.doSynchronousCheck(&error), c.updates);
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(error.isEmpty(), !c.error) << error.toStdString();
        EXPECT_EQ(core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck")),
                  c.dated ? QDate::currentDate().toString(Qt::TextDate) : QString());
        // A copy taken before the second check below, whose request would otherwise be counted
        // too.
        const QList<QJsonObject> requests = server.requests();
        ASSERT_EQ(requests.size(), c.path ? 1 : 0);
        EXPECT_EQ(server.connections(), c.path ? 1 : 0);
        if (c.path) {
            EXPECT_EQ(requests[0].value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
            EXPECT_EQ(requests[0].value(QStringLiteral("body")).toString(), QString::fromUtf8(KyUpdateCheck::requestBody()));
        }
        // The object is still there to be asked again: a second check of the same object runs.
        if (c.path)
            EXPECT_EQ(check.doSynchronousCheck(nullptr), c.updates);
    }
}

TEST(KyAppUpdateSynchronous, ASecondCheckWhileOneRunsIsRefusedAtOnce)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    KyAppTest::writeSettings({QStringLiteral("UpdateServer=") + server.address()});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    KyUpdateCheck check;
    // The server accepts this request and does not answer it, so the first check is still running
    // when the next two calls come.
    check.setPostPath(QStringLiteral("/silent/a"));
    ASSERT_TRUE(check.doAsynchronousCheck());
    QElapsedTimer timer;
    timer.start();
    QString error;
    // Returns false with an error text instead of waiting for the running check to end.
    EXPECT_FALSE(check.doSynchronousCheck(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(check.doAsynchronousCheck());
    // One second covers both refused calls and is far below the time a wait for the silent service
    // would take.
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(KyAppUpdateSynchronous, ARefusedConnectionIsAnErrorWithoutDate)
{
    // A port that was free a moment ago and that nothing listens on now.
    QTcpServer probe;
    // With no port given, the system picks a free one.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Has to be read before close(), after which the server no longer reports a port.
    const quint16 port = probe.serverPort();
    probe.close();
    KyAppTest::writeSettings({QStringLiteral("UpdateServer=http://127.0.0.1:%1").arg(port)});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    // Emptied after the start-up so that the last check on the date sees just what this test's own
    // call did.
    core->getAppSettingsMgr()->setStringValue(QStringLiteral("LastUpdateCheck"), QString());
    KyUpdateCheck check;
    QString error;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(check.doSynchronousCheck(&error));
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck")).isEmpty());
    // The object stays usable after the failure.
    EXPECT_FALSE(check.doSynchronousCheck(&error));
    EXPECT_FALSE(error.isEmpty());
}

// A service that takes the request and never answers: the wait ends at the transfer limit, and
// the event loop turns all the while, so a timer of the interface keeps firing.
TEST(KyAppUpdateSynchronous, AServiceThatNeverAnswersEndsAsAnErrorWhileTheLoopTurns)
{
    KyAppUpdateServer server(QStringLiteral("web"));
    KyAppTest::writeSettings({QStringLiteral("UpdateServer=") + server.address()});
    KyAppTestCore core;
    ASSERT_TRUE(core.init());
    core->getAppSettingsMgr()->setStringValue(QStringLiteral("LastUpdateCheck"), QString());
    KyUpdateCheck check;
    check.setPostPath(QStringLiteral("/silent/a"));
    // Created right before the blocking call, so its elapsed time is that of the check.
    KyTestTicker ticker;
    QString error;
    EXPECT_FALSE(check.doSynchronousCheck(&error));
    const qint64 took = ticker.elapsed();
    EXPECT_FALSE(error.isEmpty());
    // The two bounds enclose the transfer limit: the check may neither give up early nor run on
    // long after it.
    EXPECT_GE(took, 29000) << "the limit, not an early give-up";
    EXPECT_LT(took, 36000);
    EXPECT_GT(ticker.ticks(), 200);
    // Complements the count above. Many ticks could still come in bursts around one long
    // standstill, and the longest gap would reveal that.
    EXPECT_LT(ticker.longestGap(), 1000) << "the interface froze";
    EXPECT_TRUE(core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck")).isEmpty());
    // Running into the limit must not make the check send its request a second time.
    EXPECT_EQ(server.requests().size(), 1);
}

// The answer of a check the user asked for, in the dialog as the user sees it: plain text, the
// frequency list at the stored value, and OK storing the choice.
TEST(KyAppUpdateDialog, ShowsTheAnswerAsPlainTextAndStoresTheChosenFrequency)
{
    const struct
    {
        const char* autoUpdate;   // null: absent
        // The position in the frequency list. A missing value shows as 1, Weekly, while 7 and -1
        // lie outside the list and show as 3, Never.
        int shownIndex;
    } cases[] = {{nullptr, 1}, {"0", 0}, {"2", 2}, {"3", 3}, {"7", 3}, {"-1", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoUpdate ? c.autoUpdate : "absent");
        KyAppUpdateServer server(QStringLiteral("web"));
        // Not due at start-up, so the only request is the test's own.
        QStringList settings{QStringLiteral("UpdateServer=") + server.address(),
                             QStringLiteral("LastUpdateCheck=") + QDate::currentDate().toString(Qt::TextDate)};
        if (c.autoUpdate)
            settings << QStringLiteral("AutoUpdate=") + QLatin1String(c.autoUpdate);
        KyAppTest::writeSettings(settings);
        KyAppTestCore core({}, true, false);
        // A failed ASSERT in here leaves this function, not the whole test, so the loop goes on to
        // the next case.
        EXPECT_TRUE(core.run([&]() {
            // The settings were written with today's date to keep the start-up quiet. It is
            // emptied now, so that finding today's date again proves the check stored it.
            core->getAppSettingsMgr()->setStringValue(QStringLiteral("LastUpdateCheck"), QString());
            const QString answer = QStringLiteral("Version 2.1 is out <a href=\"file:///etc/passwd\">here</a>");
            KyUpdateCheck check;
            // Percent-encoding keeps the slashes, quotes and angle brackets of the answer within
            // one part of the path. The line breaks and the space added at the end are expected to
            // be trimmed, since the dialog is compared with the bare answer.
            check.setPostPath(QStringLiteral("/answer/") + QString::fromLatin1(QUrl::toPercentEncoding(answer + QStringLiteral("\n \n"))));
            QString error = QStringLiteral("untouched");
            EXPECT_TRUE(check.doSynchronousCheck(&error));
            // Stricter than empty: a successful check resets the text to a null string.
            EXPECT_TRUE(error.isNull());
            EXPECT_EQ(core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck")),
                      QDate::currentDate().toString(Qt::TextDate));
            KyUpdateDlg* dialog = kyAppUpdateDialog();
            ASSERT_NE(dialog, nullptr);
            // Returns as soon as the dialog is visible. A wait that ran out is reported by the
            // next line.
            KyAppTest::waitFor([dialog]() { return dialog->isVisible(); });
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Updates are available for KAV Studio"));
            EXPECT_EQ(dialog->minimumSize(), QSize(500, 300));
            EXPECT_EQ(dialog->getText(), answer);
            // The link stays the characters it is: the view holds no anchor.
            EXPECT_EQ(kyAppUpdateShown(dialog), answer);
            const auto* view = dialog->findChild<KyStaticBrowser*>(QStringLiteral("UpdateText"));
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->anchorAt(view->cursorRect().center()).isEmpty());
            // In the HTML of plain text the angle bracket is written as an entity, so this
            // sequence could come only from a real link.
            EXPECT_FALSE(view->document()->toHtml().contains(QStringLiteral("<a href")));
            const auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("CancelDialog"));
            ASSERT_NE(cancel, nullptr);
            // The button exists but is hidden. The dialog itself is visible by now, so the result
            // is not due to an unopened window.
            EXPECT_FALSE(cancel->isVisible());
            bool labelled = false;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labelled |= label->text() == QStringLiteral("Automatically check for updates to KAV Studio");
            EXPECT_TRUE(labelled);
            auto* frequency = dialog->findChild<QComboBox*>(QStringLiteral("AutoUpdate"));
            ASSERT_NE(frequency, nullptr);
            QStringList items;
            for (int i = 0; i < frequency->count(); ++i)
                items << frequency->itemText(i);
            // The order matters as much as the words, because the position in the list is the
            // number stored as AutoUpdate.
            EXPECT_EQ(items, (QStringList{QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly"),
                                          QStringLiteral("Never")}));
            EXPECT_EQ(frequency->currentIndex(), c.shownIndex);
            frequency->setCurrentIndex(frequency->findText(QStringLiteral("Never")));
            // Becomes null when the dialog is deleted. After the click the plain pointer may
            // dangle, so the lines that follow use this one.
            QPointer<KyUpdateDlg> alive(dialog);
            auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("AcceptDialog"));
            ASSERT_NE(ok, nullptr);
            ok->click();
            EXPECT_EQ(core->getAppSettingsMgr()->getIntValue(QStringLiteral("AutoUpdate"), -1), 3);
            // The dialog need not be gone when click() returns, so its deletion is waited for.
            KyAppTest::waitFor([&alive]() { return alive.isNull(); });
            EXPECT_TRUE(alive.isNull()) << "the closed dialog goes";
            // Neither showing the dialog nor pressing OK may start another check.
            EXPECT_EQ(server.requests().size(), 1);
        }));
    }
}

// The dialog as the user works it, with the real pointer on a virtual X server of the case's own:
// a click opens the frequency list, a click on an entry chooses it, and a click on OK stores it
// and closes the dialog.
TEST(KyAppUpdateDialog, RealClicksChooseTheFrequencyAndOKStoresIt)
{
    // Has to run before the core is created, because QApplication connects to its display on
    // construction. Being declared first, it is also destroyed last and outlives the application.
    KyPrivateXServer display;
    ASSERT_TRUE(display.start());
    KyAppUpdateServer server(QStringLiteral("web"));
    // Not due at start-up, so the only requests are the test's own.
    KyAppTest::writeSettings({QStringLiteral("UpdateServer=") + server.address(),
                              QStringLiteral("LastUpdateCheck=") + QDate::currentDate().toString(Qt::TextDate)});
    KyAppTestCore core({}, true, false);
    EXPECT_TRUE(core.run([&]() {
        // Turns a point inside the widget into screen coordinates, which is what a real pointer
        // needs.
        const auto clickAt = [](const QWidget* widget, QPoint local) { return kyClickApart(widget->mapToGlobal(local)); };
        const struct
        {
            const char* choice;
            int stored;
        } cases[] = {{"Never", 3}, {"Daily", 0}, {"Monthly", 2}};
        // The order makes every choice a change: nothing is stored at first, then 3, 0 and 2
        // follow one another. The test that choosing alone stores nothing depends on this.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.choice);
            KyUpdateCheck check;
            check.setPostPath(QStringLiteral("/answer/Version%202.1%20is%20out"));
            ASSERT_TRUE(check.doSynchronousCheck(nullptr));
            // The dialog deletes itself after OK, and each round gets a new one, so it is held by
            // a pointer that notices the deletion.
            QPointer<KyUpdateDlg> dialog(kyAppUpdateDialog());
            ASSERT_FALSE(dialog.isNull());
            // A click sent before the window is on the screen would miss it.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
            EXPECT_EQ(kyAppUpdateShown(dialog), QStringLiteral("Version 2.1 is out"));
            auto* frequency = dialog->findChild<QComboBox*>(QStringLiteral("AutoUpdate"));
            auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("AcceptDialog"));
            ASSERT_TRUE(frequency && ok);

            ASSERT_TRUE(clickAt(frequency, frequency->rect().center()));
            QAbstractItemView* list = frequency->view();
            ASSERT_TRUE(KyAppTest::waitFor([list]() { return list->isVisible(); }, 5000)) << "the list did not open";
            const int row = frequency->findText(QLatin1String(c.choice));
            ASSERT_GE(row, 0);
            // The rectangle is relative to the list's viewport, so the click below is mapped
            // through the viewport and not through the list widget.
            const QRect item = list->visualRect(list->model()->index(row, 0));
            ASSERT_TRUE(clickAt(list->viewport(), item.center()));
            // Waits for the list to close as well, because a click while it is open would go to
            // the popup and not to the OK button.
            ASSERT_TRUE(KyAppTest::waitFor([&]() { return frequency->currentIndex() == row && !list->isVisible(); }, 5000));
            // Choosing alone stores nothing: only OK does.
            EXPECT_NE(core->getAppSettingsMgr()->getIntValue(QStringLiteral("AutoUpdate"), -1), c.stored);

            ASSERT_TRUE(clickAt(ok, ok->rect().center()));
            // The value is read after the dialog has gone, when the handling of OK is complete.
            EXPECT_TRUE(KyAppTest::waitFor([&]() { return dialog.isNull(); }, 5000)) << "the dialog stays open";
            EXPECT_EQ(core->getAppSettingsMgr()->getIntValue(QStringLiteral("AutoUpdate"), -1), c.stored);
        }
        // One request for each of the three rounds, so neither the clicks nor the stored choices
        // led to further checks.
        EXPECT_EQ(server.requests().size(), 3);
    }));
}
