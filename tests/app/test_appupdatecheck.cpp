// The update check against a local stand-in for the update service.
#include "kyapptestcore.h"
#include "kyappupdateserver.h"
#include "kytesthome.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "interface/kymainwindow.h"
#include "interface/kyupdatecheck.h"

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

struct KyAppUpdateCase
{
    const char* name;
    const char* mode;
    const char* autoUpdate;   // null: absent
    int lastCheckDaysAgo;     // -1: absent; -2: unreadable text
    bool serverSet;
    bool requested;
    // The text of the update dialog; null: no dialog.
    const char* shown;
    bool dateStored;
    bool withPlugin = false;
};

void PrintTo(const KyAppUpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

QDialog* kyAppUpdateDialog()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    return window ? window->findChild<QDialog*>(QStringLiteral("UpdateDialog")) : nullptr;
}

} // namespace

class KyAppUpdate : public testing::TestWithParam<KyAppUpdateCase>
{
};

TEST_P(KyAppUpdate, CheckRunsWhenDueAndShowsOnlyAGoodAnswerAsPlainText)
{
    const KyAppUpdateCase& c = GetParam();
    KyAppUpdateServer server(QLatin1String(c.mode));
    ASSERT_GT(server.port(), 0);
    const QString old = c.lastCheckDaysAgo == -2 ? QStringLiteral("the day before yesterday")
                                                 : QDate::currentDate().addDays(-c.lastCheckDaysAgo).toString(Qt::TextDate);
    QStringList settings;
    if (c.serverSet)
        settings << QStringLiteral("UpdateServer=") + server.address();
    if (c.autoUpdate)
        settings << QStringLiteral("AutoUpdate=") + QLatin1String(c.autoUpdate);
    if (c.lastCheckDaysAgo != -1)
        settings << QStringLiteral("LastUpdateCheck=") + old;
    KyAppTest::writeSettings(settings);
    if (c.withPlugin)
        ASSERT_TRUE(KyTestHome::copyFile(KyTestHome::binaryDir() + QStringLiteral("/tests/app/plugin/updatetest.so"),
                                         KyAppTest::home() + QStringLiteral("/plugins/updatetest.so")));

    KyAppTestCore core({}, true, false);
    bool checkMade = true;
    QString shown;
    QString stored;
    QElapsedTimer quitting;
    EXPECT_TRUE(core.run(
        [&]() {
            checkMade = !core->findChildren<KyUpdateCheck*>().isEmpty();
            // Let the exchange run its course while the loop turns.
            QTimer::singleShot(0, &core.app(), [&]() {
                if (c.requested)
                    EXPECT_TRUE(KyAppTest::waitFor([&]() { return !server.requests().isEmpty(); }));
                if (std::string(c.mode) != "silent")
                    KyAppTest::waitFor([&]() { return core->findChildren<KyUpdateCheck*>().isEmpty(); });
                KyAppTest::waitFor([]() { return false; }, 300);
                if (QDialog* dialog = kyAppUpdateDialog())
                    shown = dialog->findChild<QPlainTextEdit*>()->toPlainText();
                stored = core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck"));
                quitting.start();
                core->quit();
            });
        },
        true));
    EXPECT_LT(quitting.elapsed(), 5000) << "quitting does not wait for the service";
    EXPECT_EQ(checkMade, c.requested || !c.serverSet);

    const QList<QJsonObject> requests = server.requests();
    if (!c.requested) {
        EXPECT_TRUE(requests.isEmpty());
    } else {
        // The toolkit sends the request again when the answer is not HTTP at all.
        if (std::string(c.mode) == "garbage")
            ASSERT_GE(requests.size(), 1);
        else
            ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        EXPECT_EQ(requests.first().value(QStringLiteral("path")).toString(),
                  QStringLiteral("/redirects/studio/update/update.php"));
        EXPECT_EQ(requests.first().value(QStringLiteral("type")).toString(),
                  QStringLiteral("application/x-www-form-urlencoded"));
        EXPECT_EQ(requests.first().value(QStringLiteral("body")).toString(),
                  QStringLiteral("versionNum=KAV Studio,33554448")
                      + (c.withPlugin ? QStringLiteral(";Update Test Plugin,16973825") : QString()));
    }
    EXPECT_EQ(shown, c.shown ? QString::fromLatin1(c.shown) : QString());
    const QString expectedDate = c.dateStored ? QDate::currentDate().toString(Qt::TextDate)
                                              : (c.lastCheckDaysAgo == -1 ? QString() : old);
    EXPECT_EQ(stored, expectedDate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KyAppUpdate,
    testing::Values(
        KyAppUpdateCase{"SixDaysOldWeekly", "text", "1", 6, true, false, nullptr, false},
        KyAppUpdateCase{"SevenDaysOldWeekly", "text", "1", 7, true, true, "KAV Studio 2.1 is available.\n", true},
        KyAppUpdateCase{"NeverCheckedWeeklyByDefault", "text", nullptr, -1, true, true,
                        "KAV Studio 2.1 is available.\n", true},
        KyAppUpdateCase{"UnreadableDate", "text", "1", -2, true, true, "KAV Studio 2.1 is available.\n", true},
        KyAppUpdateCase{"DailyOneDayOld", "text", "0", 1, true, true, "KAV Studio 2.1 is available.\n", true},
        KyAppUpdateCase{"MonthlyTwentyNineDaysOld", "text", "2", 29, true, false, nullptr, false},
        KyAppUpdateCase{"Never", "text", "5", 400, true, false, nullptr, false},
        KyAppUpdateCase{"NeverThree", "text", "3", -1, true, false, nullptr, false},
        KyAppUpdateCase{"NoServerAddress", "text", "1", 30, false, false, nullptr, false},
        KyAppUpdateCase{"HtmlShownAsText", "html", "1", 7, true, true,
                        "<html><body><b>New</b> version <script>alert(1)</script></body></html>", true},
        KyAppUpdateCase{"EmptyAnswerNoDialog", "empty", "1", 7, true, true, nullptr, true},
        KyAppUpdateCase{"ServerFails", "fail", "1", 7, true, true, nullptr, false},
        KyAppUpdateCase{"GarbageAnswer", "garbage", "1", 7, true, true, nullptr, false},
        KyAppUpdateCase{"NeverAnswers", "silent", "1", 7, true, true, nullptr, false},
        KyAppUpdateCase{"PluginVersionsSent", "text", "1", 7, true, true, "KAV Studio 2.1 is available.\n", true, true}),
    [](const testing::TestParamInfo<KyAppUpdateCase>& info) { return std::string(info.param.name); });

// The check the preferences make at once, on the stack: which answers mean updates, which are
// errors, and that nothing but a whole text answer of status 200 records the day.
TEST(KyAppUpdateSynchronous, OnlyAWholeTextAnswerOfStatus200CountsAndErrorsAreReported)
{
    const struct
    {
        const char* path;   // null: "UpdateServer" empty
        bool updates;
        bool error;
    } cases[] = {
        {"/type/text_plain/a", true, false},
        {"/type/text_html%3B%20charset=utf-8/a", true, false},
        {"/status/404/a", false, true},
        {"/status/500/a", false, true},
        {"/status/302/a", false, true},
        {"/type/application_octet-stream/a", false, true},
        {"/type/image_png/a", false, true},
        {"/big/a", false, true},
        {nullptr, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "no server");
        KyAppUpdateServer server(QStringLiteral("web"));
        KyAppTest::writeSettings(c.path ? QStringList{QStringLiteral("UpdateServer=") + server.address()} : QStringList{});
        KyAppTestCore core;
        ASSERT_TRUE(core.init());
        // The day an earlier case stored.
        core->getAppSettingsMgr()->setStringValue(QStringLiteral("LastUpdateCheck"), QString());
        KyUpdateCheck check;
        if (c.path)
            check.setPostPath(QLatin1String(c.path));
        QString error = QStringLiteral("untouched");
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(check.doSynchronousCheck(&error), c.updates);
        EXPECT_LT(timer.elapsed(), 20000);
        EXPECT_EQ(error.isEmpty(), !c.error) << error.toStdString();
        EXPECT_EQ(core->getAppSettingsMgr()->getStringValue(QStringLiteral("LastUpdateCheck")),
                  c.updates ? QDate::currentDate().toString(Qt::TextDate) : QString());
        const QList<QJsonObject> requests = server.requests();
        ASSERT_EQ(requests.size(), c.path ? 1 : 0);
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
    check.setPostPath(QStringLiteral("/silent/a"));
    ASSERT_TRUE(check.doAsynchronousCheck());
    QElapsedTimer timer;
    timer.start();
    QString error;
    EXPECT_FALSE(check.doSynchronousCheck(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(check.doAsynchronousCheck());
    EXPECT_LT(timer.elapsed(), 1000);
}
