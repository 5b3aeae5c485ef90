// The help menu's commands: their texts, groups and keys, the addresses they hand to the desktop
// (recorded instead of opened), the about screen and the two report dialogs, and what's-this.
#include "kyactiontest.h"
#include "kyapptestcore.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmgr.h"
#include "actions/kyhelplinks.h"
#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "content/kyscancontentquestiondlg.h"
#include "interface/kyaboutscreen.h"
#include "interface/kymainwindow.h"
#include "interface/kysetupwizard.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWhatsThis>

#include <gtest/gtest.h>

namespace {

// One expected row per help command, compared field by field with what the action manager returns.
// The strings are literals, so the rows own nothing and need no clean-up.
struct KyHelpCommandRow
{
    // The name handed to findAction(), which is also streamed into each failure message so that
    // the failing row can be told apart.
    const char* className;
    // The full menu text, compared exactly, so the ampersand that marks the mnemonic letter and
    // the trailing dots count too.
    const char* text;
    const char* description;
    // The shortcut in Qt's portable notation. An empty string means the command must have no
    // shortcut, since an empty key sequence turns into an empty string.
    const char* key;
};

// A command whose text, description or key changes on purpose needs its row changed here as well.
const KyHelpCommandRow kyHelpCommandRows[] = {
    {"KyKavStudioHelpAction", "KAV Studio &Help...", "KAV Studio Help", "F1"},
    {"KyKavStudioOnlineHelpAction", "KAV Studio &Online Help...", "KAV Studio Online Help", "Ctrl+F1"},
    {"KyAboutKavStudioAction", "&About KAV Studio...", "Show the About KAV Studio Dialog", ""},
    {"KyAboutHardwareAction", "About Your &Video Card...", "Show the About Your Video Card Dialog", ""},
    {"KyAboutPluginsAction", "About Installed &Plugins...", "Show the About Installed Plugins Dialog", ""},
    {"KyReportABugAction", "&Report a Bug...", "Report A Bug", ""},
    {"KyKAVWebSiteAction", "KAV &Web Site...", "Go to KAV Web Site", ""},
    {"KyFrequentQuestionsAction", "Frequent &Questions...", "Go to FAQ", ""},
    {"KyKAVTutorialsAction", "KAV &Tutorials...", "Go to KAV Tutorials", ""},
    {"KyKAVForumsAction", "KAV &Forums...", "Go to KAV Forums", ""},
    {"KyKAVGalleriesAction", "KAV &Galleries...", "Go to KAV Galleries", ""},
    {"KyQuickStartAction", "KAV Studio &Quick Start...", "Launch the KAV Studio Quick Start Guide", ""},
    {"KyWhatsThisAction", "What's This? (Help)", "Activate the interactive 'What's This?' help tool", "Shift+F1"},
};

// The constructor and the destructor of the recorder both walk this list, so a scheme added here
// is both taken over and given back. An address of a scheme not listed, such as ftp, would not
// reach the recorder.
const char* const kySchemes[] = {"http", "https", "file"};

// Stands in for the desktop's browser and document viewer for as long as it lives.
class KyHelpUrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name through the meta-object system, so "open" must match an
    // invokable method or slot that takes a QUrl.
    KyHelpUrlRecorder()
    {
        for (const char* scheme : kySchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // URL handlers hold for the whole process, so they are removed here. Otherwise addresses
    // opened later would not go to the desktop again.
    ~KyHelpUrlRecorder() override
    {
        for (const char* scheme : kySchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // What triggering the action opened.
    QStringList opened(KyAction* action)
    {
        // Clearing first makes the result belong to this one trigger, so one recorder can serve
        // many actions in turn. The action is used without a check and must not be null.
        m_opened.clear();
        action->trigger();
        return m_opened;
    }
    // Must stay invokable, as it is found by name at run time. Addresses are appended rather than
    // replaced, so an action that opens two pages shows up as a list of two.
    Q_INVOKABLE void open(const QUrl& url) { m_opened << url.toString(); }

private:
    QStringList m_opened;
};

// Sets both addresses the web commands are built from. It goes through kyApp, so it can be called
// only while the application object exists, which here means inside a runInterface() callback. Two
// empty strings put the commands in the state where no site is set.
void kySetSites(const QString& documentation, const QString& web)
{
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    settings->setStringValue(QStringLiteral("DocumentationSite"), documentation);
    settings->setStringValue(QStringLiteral("WebSite"), web);
}

} // namespace

TEST(KyHelpActions, CommandsHaveTheirTextsGroupAndKeys)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        for (const KyHelpCommandRow& row : kyHelpCommandRows) {
            KyAction* action = mgr->findAction(QLatin1String(row.className));
            // ASSERT leaves only the callback, not the enclosing test, but that is enough to keep
            // a null action from being used below.
            ASSERT_NE(action, nullptr) << row.className;
            EXPECT_EQ(action->text(), QLatin1String(row.text)) << row.className;
            EXPECT_EQ(action->getDescription(), QLatin1String(row.description)) << row.className;
            EXPECT_EQ(action->getActionGroup(), QStringLiteral("Help")) << row.className;
            // PortableText gives the same string on each platform and in each language, where the
            // native form may differ, for example on macOS.
            EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QLatin1String(row.key)) << row.className;
            EXPECT_FALSE(action->isCheckable()) << row.className;
        }
    });
}

TEST(KyHelpActions, WebCommandsOpenTheSitesPagesAndNothingWhileNoSiteIsSet)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyHelpUrlRecorder recorder;
        const struct
        {
            const char* className;
            const char* opened;
        } cases[] = {
            {"KyKavStudioOnlineHelpAction", "https://docs.example.test/studio/"},
            {"KyReportABugAction", "http://www.example.test/redirects/bugs.php"},
            {"KyKAVWebSiteAction", "http://www.example.test"},
            {"KyFrequentQuestionsAction", "http://www.example.test/redirects/studio_faq.php"},
            {"KyKAVTutorialsAction", "http://www.example.test/redirects/studio_tutorial.php"},
            {"KyKAVForumsAction", "http://www.example.test/redirects/forum.php"},
            {"KyKAVGalleriesAction", "http://www.example.test/redirects/galleries.php"},
        };
        // A trailing slash of the setting does not double the page's.
        kySetSites(QStringLiteral("https://docs.example.test/"), QStringLiteral("http://www.example.test"));
        // Comparing whole lists also catches a command that opens its page twice or opens an extra
        // one.
        for (const auto& c : cases)
            EXPECT_EQ(recorder.opened(mgr->findAction(QLatin1String(c.className))), QStringList{QLatin1String(c.opened)})
                << c.className;
        // The same commands run again with both settings empty, and each must now leave the
        // recorder's list empty.
        kySetSites(QString(), QString());
        for (const auto& c : cases)
            EXPECT_EQ(recorder.opened(mgr->findAction(QLatin1String(c.className))), QStringList()) << c.className;
    });
}

TEST(KyHelpActions, ADescriptionLinkIsTheBareLabelWhileItsAddressIsEmptyAndItsAddressIsEscaped)
{
    // The last case holds every character that could break out of the link: in its address &
    // becomes &amp;, the quote &quot;, and the angle brackets &gt; and &lt;. An unescaped quote
    // would end the href attribute early and let the rest be read as markup.
    const struct
    {
        const char* address;
        const char* expected;
    } cases[] = {
        {"", "Product Page"},
        {"http://www.example.test/plugins/a", "<a href=\"http://www.example.test/plugins/a\">Product Page</a>"},
        {"http://x.test/?a=1&b=\"><b>", "<a href=\"http://x.test/?a=1&amp;b=&quot;&gt;&lt;b&gt;\">Product Page</a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyHelpLinks::linkOrLabel(QString::fromUtf8(c.address), QStringLiteral("Product Page")),
                  QString::fromUtf8(c.expected))
            << c.address;
}

TEST(KyHelpActions, AnAddressOfAnotherSchemeOpensNothingAndWarns)
{
    QStringList warnings;
    // Stays -1 if the callback never gets as far as the commands, so the check for 0 below cannot
    // pass without them having been reached.
    int opened = -1;
    KyActionTest::runInterface(
        [&](KyMainWindow*, KyActionMgr* mgr) {
            KyHelpUrlRecorder recorder;
            kySetSites(QStringLiteral("ftp://docs.example.test"), QStringLiteral("ftp://www.example.test"));
            const QString docs = kyApp->getDocumentationPath();
            // With no local index page the help command falls back on the online address, which is
            // why the same documentation warning is expected twice.
            QFile::remove(docs + QStringLiteral("/index.html"));
            opened = 0;
            // The order of these names is the order of the expected warnings below.
            for (const char* name : {"KyKavStudioHelpAction", "KyKavStudioOnlineHelpAction", "KyKAVWebSiteAction",
                                     "KyReportABugAction"})
                opened += int(recorder.opened(mgr->findAction(QLatin1String(name))).size());
            kySetSites(QString(), QString());
        },
        false, &warnings);
    EXPECT_EQ(opened, 0);
    // The recorder takes no ftp addresses, so a count of 0 alone would not prove a refusal. These
    // messages do: one for each of the four commands, carrying the complete address it had built.
    const QStringList expected{
        QStringLiteral("Unsupported address passed to KyApp::showURL(): ftp://docs.example.test/studio/"),
        QStringLiteral("Unsupported address passed to KyApp::showURL(): ftp://docs.example.test/studio/"),
        QStringLiteral("Unsupported address passed to KyApp::showURL(): ftp://www.example.test"),
        QStringLiteral("Unsupported address passed to KyApp::showURL(): ftp://www.example.test/redirects/bugs.php"),
    };
    // Running the interface may log other warnings, so only the refusals are compared. The failure
    // message still prints the full list.
    QStringList refused;
    for (const QString& line : warnings)
        if (line.startsWith(QLatin1String("Unsupported address")))
            refused << line;
    EXPECT_EQ(refused, expected) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST(KyHelpActions, LocalDocumentsOpenAsFilesWhileTheyExistElseTheOnlineHelp)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyHelpUrlRecorder recorder;
        kySetSites(QStringLiteral("https://docs.example.test"), QString());
        const QString online = QStringLiteral("https://docs.example.test/studio/");
        const QString docs = kyApp->getDocumentationPath();
        // Leftover files would make the first two checks open local documents. QFile::remove()
        // just returns false when there is no such file.
        for (const char* file : {"index.html", "QuickStart.pdf"})
            QFile::remove(docs + QLatin1Char('/') + QLatin1String(file));
        KyAction* help = mgr->findAction(QStringLiteral("KyKavStudioHelpAction"));
        KyAction* quickStart = mgr->findAction(QStringLiteral("KyQuickStartAction"));
        KyAction* onlineHelp = mgr->findAction(QStringLiteral("KyKavStudioOnlineHelpAction"));
        // With neither file present, both commands for local documents must land on the online
        // address.
        EXPECT_EQ(recorder.opened(help), QStringList{online});
        EXPECT_EQ(recorder.opened(quickStart), QStringList{online});

        // Only the presence of the files matters to these checks, so a few bytes of content are
        // enough.
        ASSERT_TRUE(KyTestHome::writeFile(docs + QStringLiteral("/index.html"), "<html></html>"));
        ASSERT_TRUE(KyTestHome::writeFile(docs + QStringLiteral("/QuickStart.pdf"), "%PDF"));
        const QStringList index = recorder.opened(help);
        // Guards the first() calls below, which must not be made on an empty list.
        ASSERT_EQ(index.size(), 1);
        EXPECT_TRUE(index.first().startsWith(QLatin1String("file://"))) << index.first().toStdString();
        // Compared as a local path, because the text of a file URL differs between platforms, for
        // example in the slashes before a Windows drive letter.
        EXPECT_EQ(QUrl(index.first()).toLocalFile(), docs + QStringLiteral("/index.html"));
        // value(0) yields an empty string when nothing was opened, so the check fails instead of
        // reading past the end of the list.
        EXPECT_EQ(QUrl(recorder.opened(quickStart).value(0)).toLocalFile(), docs + QStringLiteral("/QuickStart.pdf"));
        // The online help never looks for the local documents.
        EXPECT_EQ(recorder.opened(onlineHelp), QStringList{online});

        // Removing the page again shows that its presence is looked up at each trigger and not
        // remembered from the last one.
        QFile::remove(docs + QStringLiteral("/index.html"));
        EXPECT_EQ(recorder.opened(help), QStringList{online});
        QFile::remove(docs + QStringLiteral("/QuickStart.pdf"));
    });
}

TEST(KyHelpActions, AboutScreenIsNewEachTimeAndCentredOnTheDefaultScreen)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        // QRect::right() is left + width - 1, and bottom() likewise. A screen of 800 by 600 at the
        // origin thus gives (0 + 799) / 2 = 399 and (0 + 599) / 2 = 299.
        const QPoint centre((desktop.left() + desktop.right()) / 2, (desktop.top() + desktop.bottom()) / 2);
        // Wherever the main window stands.
        window->move(desktop.topLeft() + QPoint(7, 9));
        KyAction* about = mgr->findAction(QStringLiteral("KyAboutKavStudioAction"));
        // Collects the about screens now visible. They are searched among the top-level widgets
        // because triggering the action hands back no pointer.
        const auto screens = [] {
            QList<KyAboutScreen*> found;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* screen = qobject_cast<KyAboutScreen*>(widget); screen && screen->isVisible())
                    found << screen;
            return found;
        };
        // Screens already showing before the triggers are noted here and taken out of the result
        // later, so that only new ones are counted.
        const QList<KyAboutScreen*> before = screens();
        about->trigger();
        about->trigger();
        QList<KyAboutScreen*> made = screens();
        for (KyAboutScreen* screen : before)
            made.removeAll(screen);
        // Both screens must be up at once, so the second trigger may neither reuse nor close the
        // first.
        ASSERT_EQ(made.size(), 2);
        EXPECT_NE(made[0], made[1]);
        for (KyAboutScreen* screen : made) {
            const QRect shown = screen->geometry();
            // Uses the same whole-number halving as the centre above. For a centre of 399, a
            // screen 400 wide must start at 199, as 199 + 200 = 399.
            EXPECT_EQ(shown.x() + shown.width() / 2, centre.x()) << shown.x() << " " << shown.width();
            EXPECT_EQ(shown.y() + shown.height() / 2, centre.y()) << shown.y() << " " << shown.height();
            // The test disposes of the screens it had opened, so they do not stay on show for
            // later code.
            delete screen;
        }
    });
}

TEST(KyHelpActions, ReportCommandsRunTheirDialogsAndWhatsThisEntersItsMode)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        const struct
        {
            const char* className;
            const char* caption;
        } cases[] = {
            {"KyAboutHardwareAction", "Current Hardware Features"},
            {"KyAboutPluginsAction", "About Installed Plugins"},
        };
        for (const auto& c : cases) {
            // The requests pile up in one shared list, so it is emptied before each trigger. The
            // size of 1 then counts this command's dialog alone.
            KyMessageService::clearRequests();
            mgr->findAction(QLatin1String(c.className))->trigger();
            ASSERT_EQ(KyMessageService::requests().size(), 1) << c.className;
            EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::Dialog) << c.className;
            EXPECT_EQ(KyMessageService::requests().first().caption, QLatin1String(c.caption)) << c.className;
        }

        // What's-this mode is shared by the whole application. It must be off beforehand, or the
        // next check would prove nothing about the action.
        ASSERT_FALSE(QWhatsThis::inWhatsThisMode());
        mgr->findAction(QStringLiteral("KyWhatsThisAction"))->trigger();
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        QWhatsThis::leaveWhatsThisMode();
    });
}

TEST(KyHelpActions, TheSetupWizardsHiddenHelpButtonTakesTheWhatsThisKey)
{
    KyActionTest::runInterface([](KyMainWindow*, KyActionMgr* mgr) {
        KyAction* whatsThis = mgr->findAction(QStringLiteral("KyWhatsThisAction"));
        ASSERT_NE(whatsThis, nullptr);
        // The first pass covers the fallback key, the second a key set by the user, which must
        // reach the button unchanged.
        for (const QString& key : {QString(), QStringLiteral("Ctrl+F1")}) {
            // An empty key falls back on the action's default one.
            whatsThis->setShortcut(QKeySequence(key));
            // Built afresh in each pass and after the shortcut is set, so its button is checked
            // against the current key.
            KySetupWizard wizard;
            QAbstractButton* help = wizard.button(QWizard::HelpButton);
            EXPECT_EQ(help->shortcut(), QKeySequence(key.isEmpty() ? QStringLiteral("Shift+F1") : key));
            EXPECT_FALSE(help->isVisible());
            ASSERT_FALSE(QWhatsThis::inWhatsThisMode());
            // click() works on a button that is not shown, so the wizard need not be opened.
            help->click();
            EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << "the button runs the action";
            // Left before the next pass, whose assertion demands that the mode is off.
            QWhatsThis::leaveWhatsThisMode();
        }
    });
}

// The scan question's what's-this button, in a dialog of the content library, the same way.
TEST(KyHelpActions, TheScanQuestionsWhatsThisButtonTakesTheActionsKeyAndStartsIt)
{
    KyActionTest::runInterface([](KyMainWindow* window, KyActionMgr* mgr) {
        KyAction* action = mgr->findAction(QStringLiteral("KyWhatsThisAction"));
        ASSERT_NE(action, nullptr);
        for (const QString& key : {QString(), QStringLiteral("Ctrl+F1")}) {
            SCOPED_TRACE(key.toStdString());
            action->setShortcut(QKeySequence(key));
            // The expected fallback is asked of the action itself, so this test holds no copy of
            // the default key.
            const QKeySequence expected = key.isEmpty() ? action->getDefaultAccel() : QKeySequence(key);
            // Without a default key, a button with no shortcut at all would pass the comparison
            // below.
            ASSERT_FALSE(expected.isEmpty());
            KyScanContentQuestionDlg dialog(window, false);
            // The button is found by its object name, so renaming it in the dialog makes this
            // lookup return null.
            auto* button = dialog.findChild<QPushButton*>(QStringLiteral("whatsThisButton"));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->shortcut(), expected);
            EXPECT_EQ(button->height(), 20);
            ASSERT_FALSE(QWhatsThis::inWhatsThisMode());
            button->click();
            EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << "the button starts the action";
            // Ends the mode so that the second pass, and whatever runs after it, starts with it
            // off.
            QWhatsThis::leaveWhatsThisMode();
        }
    });
}

#include "test_kyhelpactions.moc"
