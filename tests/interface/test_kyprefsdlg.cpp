// The preferences dialog and its four pages in a core with an interface, driven through their
// controls as a user drives them; boxes and file dialogs are answered by the message service.
#include "kyapptestcore.h"
#include "kyappupdateserver.h"
#include "kytesthome.h"
#include "kyurlrecorder.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "general/kyscriptengine.h"
#include "content/kycontentmgr.h"
#include "interface/kyboolbutton.h"
#include "interface/kycontentframe.h"
#include "interface/kydiraction.h"
#include "interface/kydrivesearchdialog.h"
#include "interface/kyenumslider.h"
#include "interface/kygeneralframe.h"
#include "interface/kyinterfaceframe.h"
#include "interface/kyintslider.h"
#include "interface/kymainwindow.h"
#include "interface/kypanemgr.h"
#include "interface/kyprefsdlg.h"
#include "interface/kysceneframe.h"
#include "interface/kystaticbrowser.h"
#include "opengl/ky3dviewport.h"
#include "opengl/kyopengl.h"
#include "opengl/kypbuffer.h"
#include "opengl/kyviewport.h"
#include "opengl/kyviewportmgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtQml/QJSEngine>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Starts a core with an interface, runs body inside it with the main window, and tears the core
// down on return. Tests call it several times in a row for that reason: what one call stores must
// come back from the settings store in the next. An ASSERT inside body only leaves body, so the
// statements after the call still run.
void kyRunPrefs(const std::function<void(KyMainWindow*)>& body, const QStringList& arguments = {})
{
    // Stays false if the core never calls the function. Without it, a test whose whole body was
    // skipped would pass without checking anything.
    bool ran = false;
    KyAppTestCore core(arguments, true, false);
    EXPECT_TRUE(core.run([&] {
        ran = true;
        ASSERT_NE(core->getInterface(), nullptr);
        // Boxes and file dialogs are answered from the queue and recorded, never shown.
        KyMessageService::setInteractive(false);
        // The answer queue and the request record are reached through static calls, not through
        // the core, so an earlier run can leave entries in them. A leftover answer would be taken
        // by this run's first box, and counts such as requests().size() == 1 would start too high.
        KyMessageService::clearAnswers();
        KyMessageService::clearRequests();
        body(core->getInterface());
    }));
    EXPECT_TRUE(ran);
}

// Asks the running application each time. Every kyRunPrefs call builds a new core, so a pointer
// taken in one body must not be carried over into the next.
KyAppSettingsMgr* kySettings()
{
    return kyApp->getAppSettingsMgr();
}

// The page options of the settings file as python's configparser reads them.
QStringList kyPageOptions()
{
    // A line has the form General/AutoUpdate=3. The part before the equals sign has to end with a
    // slash and the key, so a longer key that merely ends in the same letters is not taken. The
    // keys hold no slash themselves, so a line can match at most one of them and is listed once.
    QStringList options;
    for (const QString& line : KyAppTest::readSettingsWithPython()) {
        for (const char* key : {"AutoUpdate", "DefaultLimitsAction", "CamOnNew", "IgnoreBGColor", "SaveBGColor",
                                "ToolTips", "QuickDraw", "StartupScene"})
            if (line.section(QLatin1Char('='), 0, 0).endsWith(QLatin1Char('/') + QLatin1String(key)))
                options << line;
    }
    return options;
}

// Activates a combo entry as the user's choice does.
void kyChoose(QComboBox* combo, int index)
{
    // Setting the index from code does not make Qt emit activated(), which is reserved for a
    // choice by the user, so it is emitted by hand. The index is set first because a slot on
    // activated() may read the combo's current entry.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// The tab order checked here is also the order in which Apply writes the pages, which a later test
// relies on. The labels and the page types are checked separately, since a right label could still
// sit on the wrong page.
TEST(KyPrefsDlg, FourPagesInOrderAtLeastItsSmallestSizeWithApplyShown)
{
    kyRunPrefs([](KyMainWindow* window) {
        // The dialog lives on the stack with the main window as its parent. It has to be destroyed
        // before the window is, which holds because the body returns while the core is still
        // running.
        KyPrefsDlg dialog(window);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preferences"));
        EXPECT_EQ(dialog.objectName(), QStringLiteral("Preferences"));
        QTabWidget* tabs = dialog.getPages();
        ASSERT_EQ(tabs->count(), 4);
        QStringList labels;
        for (int i = 0; i < tabs->count(); ++i)
            labels << tabs->tabText(i);
        EXPECT_EQ(labels, (QStringList{QStringLiteral("General"), QStringLiteral("Directories"),
                                       QStringLiteral("Interface"), QStringLiteral("Scene")}));
        // qobject_cast gives null for a widget of another class as well as for a missing one, so
        // each line proves both that the page exists and that it is at this index.
        EXPECT_NE(qobject_cast<KyGeneralFrame*>(tabs->widget(0)), nullptr);
        EXPECT_NE(qobject_cast<KyContentFrame*>(tabs->widget(1)), nullptr);
        EXPECT_NE(qobject_cast<KyInterfaceFrame*>(tabs->widget(2)), nullptr);
        EXPECT_NE(qobject_cast<KySceneFrame*>(tabs->widget(3)), nullptr);
        // The real size has two lower bounds: the fixed 400 x 260, and whatever the layout needs,
        // which can be larger with wide fonts. The size hint itself stays exactly 400 x 260.
        EXPECT_GE(dialog.width(), 400);
        EXPECT_GE(dialog.height(), 260);
        EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width());
        EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
        EXPECT_EQ(dialog.sizeHint(), QSize(400, 260));
        // A child of a hidden dialog reports isVisible() as false, so the dialog must be shown
        // before the Apply button is asked.
        dialog.show();
        QAbstractButton* apply = KyAppTest::findButton(&dialog, QStringLiteral("Apply"));
        ASSERT_NE(apply, nullptr);
        EXPECT_TRUE(apply->isVisible());
    });
}

// Three runs share one settings store. The first stores known values, the second edits controls
// and cancels, and the third applies and then accepts. The file is compared between the runs,
// after each core has gone, so a write made during shutdown would be noticed too.
TEST(KyPrefsDlg, EachShowReloadsThePagesApplyAndAcceptWriteThemAndCancelWritesNothing)
{
    kyRunPrefs([](KyMainWindow*) {
        KyAppSettingsMgr* settings = kySettings();
        settings->setIntValue(QStringLiteral("AutoUpdate"), 2);
        settings->setIntValue(QStringLiteral("DefaultLimitsAction"), 1);
        settings->setBoolValue(QStringLiteral("CamOnNew"), false);
        settings->setBoolValue(QStringLiteral("ToolTips"), true);
    });
    // The state the cancelled run has to leave untouched. At least four lines are demanded because
    // four options were just stored; an empty list would make the later comparison pass with
    // nothing in it.
    const QStringList before = kyPageOptions();
    ASSERT_GE(before.size(), 4) << before.join(QLatin1Char(' ')).toStdString();

    kyRunPrefs([](KyMainWindow* window) {
        KyAppSettingsMgr* settings = kySettings();
        KyPrefsDlg dialog(window);
        auto* limits = dialog.findChild<QComboBox*>(QStringLiteral("m_limitsCombo"));
        auto* camera = dialog.findChild<QCheckBox*>(QStringLiteral("OptiosCamOnNew"));
        auto* update = dialog.findChild<QComboBox*>(QStringLiteral("GenUpdateCheck"));
        auto* tips = dialog.findChild<QCheckBox*>(QStringLiteral("InterfaceToolTips"));
        ASSERT_TRUE(limits && camera && update && tips);
        // Read before the first show, so the update choice must already be filled in by the
        // dialog's construction. The limits and camera controls are only checked after show().
        EXPECT_EQ(update->currentIndex(), 2);
        dialog.show();
        EXPECT_EQ(limits->currentIndex(), 1);
        EXPECT_FALSE(camera->isChecked());
        // Changed behind the dialog: the next show shows it.
        settings->setBoolValue(QStringLiteral("CamOnNew"), true);
        dialog.hide();
        dialog.show();
        EXPECT_TRUE(camera->isChecked());
        // Put back to the value stored by the first run. Otherwise this test's own write, not the
        // dialog's, would make the file differ from the list taken before.
        settings->setBoolValue(QStringLiteral("CamOnNew"), false);
        dialog.hide();
        dialog.show();

        // Each control is moved away from what is stored: limits 1 to 2, camera off to on, update
        // 2 to 0, tool tips on to off. Had a value stayed the same, a Cancel that wrote it would
        // go unnoticed.
        limits->setCurrentIndex(2);
        camera->setChecked(true);
        update->setCurrentIndex(0);
        tips->setChecked(false);
        dialog.findChild<QComboBox*>(QStringLiteral("InterfaceOGL"))->setCurrentIndex(1);
        KyAppTest::findButton(&dialog, QStringLiteral("Cancel"))->click();
        EXPECT_FALSE(dialog.isVisible());
        // The box was unticked, yet the window's switch is still on: changing the control alone
        // has no effect on the application before the page is applied.
        EXPECT_TRUE(window->areToolTipsEnabled());
    });
    EXPECT_EQ(kyPageOptions(), before);

    kyRunPrefs([](KyMainWindow* window) {
        KyAppSettingsMgr* settings = kySettings();
        KyPrefsDlg dialog(window);
        dialog.show();
        // Two edits, one before Apply and one between Apply and Accept. The first must be stored
        // while the dialog stays open; the second shows that Accept writes the pages again and
        // does not merely close.
        dialog.findChild<QComboBox*>(QStringLiteral("m_limitsCombo"))->setCurrentIndex(2);
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(settings->getIntValue(QStringLiteral("DefaultLimitsAction")), 2);
        dialog.findChild<QComboBox*>(QStringLiteral("GenUpdateCheck"))->setCurrentIndex(3);
        KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settings->getIntValue(QStringLiteral("AutoUpdate")), 3);
    });
    const QStringList after = kyPageOptions();
    EXPECT_TRUE(after.contains(QStringLiteral("General/AutoUpdate=3"))) << after.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("General/DefaultLimitsAction=2")));
    // No draw style was picked in this run, so applying writes the options that were left alone as
    // well. It is 0 and not 1 because the 1 picked in the second run was cancelled.
    EXPECT_TRUE(after.contains(QStringLiteral("General/QuickDraw=0")));
}

// Each case takes two runs: one writes the author data and ends, the next opens the dialog and
// reads it back. The text shown, the markup behind it and the addresses that open are all checked.
TEST(KyGeneralFrame, AuthorInformationIsShownAsTextWithOnlySafeLinksOpening)
{
    // An empty email or address leaves out its line. An empty name drops the whole record, even
    // when the other two fields are filled. In the last case the fields contain markup characters,
    // which must come out as the characters themselves and not as formatting.
    const struct
    {
        const char* name;
        const char* email;
        const char* url;
        const char* shown;
    } cases[] = {
        {"Ann", "", "", "Author: Ann"},
        {"Ann", "a@b.c", "", "Author: Ann\nEmail: a@b.c"},
        {"Ann", "", "https://ann.example", "Author: Ann\nWebsite: https://ann.example"},
        {"", "a@b.c", "https://ann.example", "No Authorship Information Saved."},
        {"<b>A&B</b>", "m<x>@b.c", "javascript:alert(1)", "Author: <b>A&B</b>\nEmail: m<x>@b.c\nWebsite: javascript:alert(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kyRunPrefs([&](KyMainWindow*) {
            const KyAuthor author(QString::fromUtf8(c.name), QString::fromUtf8(c.email), QString::fromUtf8(c.url));
            ASSERT_TRUE(writeAuthorData(&author));
        });
        kyRunPrefs([&](KyMainWindow* window) {
            // Declared before the dialog so that it is destroyed after it and is in place for
            // every link activated below.
            KyUrlRecorder recorder;
            KyPrefsDlg dialog(window);
            dialog.show();
            auto* browser = dialog.findChild<KyStaticBrowser*>(QStringLiteral("GenAuthorInfo"));
            ASSERT_NE(browser, nullptr);
            QString plain = browser->toPlainText();
            // A rich text document can end in empty paragraphs, which turn into trailing line
            // breaks in the plain text. They are cut so that only the wording is compared.
            while (plain.endsWith(QLatin1Char('\n')))
                plain.chop(1);
            EXPECT_EQ(plain, QString::fromUtf8(c.shown));
            if (*c.name && *c.email) {
                // getText() is compared as markup. For the last case the name has to appear as
                // <b>&lt;b&gt;A&amp;B&lt;/b&gt;</b>: the outer pair is the page's own bold, the
                // inner pair is the escaped text of the name.
                EXPECT_TRUE(browser->getText().contains(QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(c.name).toHtmlEscaped())));
                // Emitting the signal stands in for a click on the link, with no need to find its
                // place on the screen.
                emit browser->anchorClicked(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(c.email)));
            }
            if (*c.name && *c.url)
                emit browser->anchorClicked(QUrl(QString::fromUtf8(c.url)));
            // Built by the rule the page must follow: with a name present, a mail link opens, and
            // a web address opens only if it starts with https. For the last case that leaves one
            // entry, the mail address; for the case without a name it leaves none.
            QStringList expected;
            // The address goes through QUrl here just as it did in the signal, because QUrl may
            // write characters such as < in another form than the source text.
            if (*c.name && *c.email)
                expected << QUrl(QStringLiteral("mailto:") + QString::fromUtf8(c.email)).toString();
            if (*c.name && QByteArray(c.url).startsWith("https"))
                expected << QString::fromUtf8(c.url);
            EXPECT_EQ(recorder.opened, expected);
        });
    }
}

// The server is told how to behave by its mode. Each case then checks three sides of the same
// click: the box the user gets, that the dialog stays open, and what reached the server.
TEST(KyGeneralFrame, CheckingNowReportsNoUpdatesAFailingServerAndAnOffService)
{
    // For the failures, text is only the beginning of the message; the reason that follows it is
    // not fixed here. named says whether the setting holds the server's address or an empty
    // string.
    const struct
    {
        const char* mode;
        bool named;
        int icon;
        const char* text;
    } cases[] = {
        {"empty", true, KyMessageService::Information, "No updates were found."},
        {"fail", true, KyMessageService::Critical, "Error while checking for updates: "},
        // A server runs, but the setting names none: the service is off.
        {"empty", false, KyMessageService::Critical, "Error while checking for updates: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.named ? "" : ", not named"));
        KyAppUpdateServer server{QLatin1String(c.mode)};
        kyRunPrefs([&](KyMainWindow* window) {
            // Set before the button is pressed, in a core started for this case alone. The address
            // is asked from the server object, which was created outside the run and outlives it.
            kySettings()->setStringValue(QStringLiteral("UpdateServer"), c.named ? server.address() : QString());
            KyPrefsDlg dialog(window);
            dialog.show();
            // Nothing waits between the click and the reading of the record, so the check has to
            // finish, box included, before click() returns.
            KyAppTest::findButton(&dialog, QStringLiteral("Check for &updates now"))->click();
            const QList<KyMessageService::Request> boxes = KyMessageService::requests();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes.first().caption, QStringLiteral("Check for updates"));
            EXPECT_EQ(int(boxes.first().icon), c.icon);
            EXPECT_TRUE(boxes.first().text.startsWith(QLatin1String(c.text))) << boxes.first().text.toStdString();
            // The expected beginning ends in a colon and a space. The message must be longer than
            // that, so a failure reported without any reason does not pass.
            if (c.icon == KyMessageService::Critical)
                EXPECT_GT(boxes.first().text.size(), qsizetype(qstrlen(c.text)));
            EXPECT_EQ(boxes.first().buttons, QStringList{QStringLiteral("&OK")});
            EXPECT_TRUE(dialog.isVisible());
        });
        EXPECT_EQ(server.requests().size(), c.named ? 1 : 0);
        // Counting requests alone would miss a connection that was opened and then sent nothing.
        // With no server named, not even a connection may be made.
        if (!c.named)
            EXPECT_EQ(server.connections(), 0);
    }
}

// Follows one combo through its states: the stored scene, a cancelled browse, a browse to a listed
// file, a browse to a new file, and None. The last entry is a command rather than a value, so it
// must never remain the current one.
TEST(KySceneFrame, TheStartupSceneChoiceAndTheOptionsItWrites)
{
    // Neither file is created here. The combo and the content manager are exercised with the paths
    // alone.
    const QString first = KyAppTest::home() + QStringLiteral("/first.kav");
    const QString second = KyAppTest::home() + QStringLiteral("/second.ks");
    kyRunPrefs([&](KyMainWindow* window) {
        KyContentMgr* content = kyApp->getContentMgr();
        // Stored before the dialog is shown, so the list has to pick it up as an entry between
        // None and the browse entry and make it current.
        content->setStartupScene(first);
        KyPrefsDlg dialog(window);
        dialog.show();
        auto* startup = dialog.findChild<QComboBox*>(QStringLiteral("OptionsStartupFile"));
        ASSERT_NE(startup, nullptr);
        EXPECT_FALSE(startup->isEditable());
        // Reads the combo afresh on each call, since the browse steps below insert an entry.
        const auto entries = [startup] {
            QStringList texts;
            for (int i = 0; i < startup->count(); ++i)
                texts << startup->itemText(i);
            return texts;
        };
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("None"), first, QStringLiteral("Browse for Scene...")}));
        EXPECT_EQ(startup->currentIndex(), 1);

        // A cancelled browse goes back to the entry chosen before.
        kyChoose(startup, 2);
        // No answer was queued, and the service then reports the file dialog as cancelled.
        // kyChoose had already moved the combo to the browse entry at 2, so the index 1 checked
        // below means the page moved it back.
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        const KyMessageService::Request browse = KyMessageService::requests().first();
        EXPECT_EQ(browse.kind, KyMessageService::OpenFile);
        EXPECT_EQ(browse.caption, QStringLiteral("Startup Scene"));
        EXPECT_EQ(browse.defaultText, content->getContentDirectoryPath(0));
        // For a file dialog the request keeps the name filters in its buttons list. They are
        // joined with the two semicolons Qt puts between filters, so that one search covers them
        // all.
        const QString filter = browse.buttons.join(QStringLiteral(";;"));
        EXPECT_TRUE(filter.startsWith(QStringLiteral("KAV files"))) << filter.toStdString();
        for (const char* ext : {"*.kav", "*.ks", "*.ksb"})
            EXPECT_TRUE(filter.contains(QLatin1String(ext))) << ext;
        EXPECT_EQ(startup->currentIndex(), 1);

        // A listed file is selected, not added again; a new one goes before the browse entry.
        kyChoose(startup, 0);
        KyMessageService::queueTextAnswer(first);
        kyChoose(startup, 2);
        // The combo stood at None before this browse, so index 1 can only come from finding the
        // listed path. The count of 3 shows that no second entry was made for it.
        EXPECT_EQ(startup->currentIndex(), 1);
        EXPECT_EQ(startup->count(), 3);
        KyMessageService::queueTextAnswer(second);
        kyChoose(startup, 2);
        // The new path takes index 2, where the browse entry stood, and pushes that one to 3. A
        // choice of 2 from here on would therefore pick the scene and no longer open the file
        // dialog.
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("None"), first, second, QStringLiteral("Browse for Scene...")}));
        EXPECT_EQ(startup->currentIndex(), 2);
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(content->getStartupScene(), second);

        // None is shown as a word but stored as an empty path, which is what the check after
        // Accept looks for.
        kyChoose(startup, 0);
        auto* limits = dialog.findChild<QComboBox*>(QStringLiteral("m_limitsCombo"));
        EXPECT_EQ(limits->count(), 3);
        limits->setCurrentIndex(2);
        dialog.findChild<QCheckBox*>(QStringLiteral("OptiosCamOnNew"))->setChecked(false);
        dialog.findChild<QCheckBox*>(QStringLiteral("OptionsOpenBGColor"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("OptionsSaveBGColor"))->setChecked(false);
        KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
        EXPECT_TRUE(content->getStartupScene().isEmpty());
        KyAppSettingsMgr* settings = kySettings();
        EXPECT_EQ(settings->getIntValue(QStringLiteral("DefaultLimitsAction")), 2);
        // The second argument is the value returned when nothing is stored. It is the opposite of
        // the expected one in each of these three lines, so an option that was never written fails
        // the check.
        EXPECT_FALSE(settings->getBoolValue(QStringLiteral("CamOnNew"), true));
        EXPECT_TRUE(settings->getBoolValue(QStringLiteral("IgnoreBGColor"), false));
        EXPECT_FALSE(settings->getBoolValue(QStringLiteral("SaveBGColor"), true));
    });
}

// sizeChoice() turns any stored size into one of three choices and choiceSize() turns a choice
// back into a size. The first part checks the two functions alone, the second the slider and the
// buffer in a running core.
TEST(KyInterfaceFrame, PixelBufferSizesShowAndStoreTheThreeChoices)
{
    // The values sit on both sides of the limits: above 1024 gives 2, from 513 to 1024 gives 1,
    // and 512 or less gives 0. So 1025 counts as large and 513 as medium.
    const struct
    {
        int stored;
        int choice;
    } shown[] = {{2048, 2}, {4096, 2}, {1025, 2}, {1024, 1}, {600, 1}, {513, 1}, {512, 0}, {256, 0}};
    for (const auto& c : shown)
        EXPECT_EQ(KyInterfaceFrame::sizeChoice(c.stored), c.choice) << c.stored;
    EXPECT_EQ(KyInterfaceFrame::choiceSize(0), 512);
    EXPECT_EQ(KyInterfaceFrame::choiceSize(1), 1024);
    EXPECT_EQ(KyInterfaceFrame::choiceSize(2), 2048);
    // A choice outside 0 to 2 falls back to the middle size.
    EXPECT_EQ(KyInterfaceFrame::choiceSize(7), 1024);

    kyRunPrefs([](KyMainWindow* window) {
        KyPBuffer* buffer = kyOGL ? kyOGL->getPBuffer() : nullptr;
        ASSERT_NE(buffer, nullptr);
        ASSERT_TRUE(KyPBuffer::isSupported());
        // The 600 case shows the rounding: it is displayed as 1k x 1k, choice 1, and applying that
        // same choice gives 1024, not 600. A size between the three choices does not survive an
        // Apply.
        const struct
        {
            int stored;
            const char* text;
            int choice;
            int applied;
        } cases[] = {{2048, "2k x 2k", 0, 512}, {1024, "1k x 1k", 2, 2048}, {600, "1k x 1k", 1, 1024},
                     {512, "512 x 512", 1, 1024}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.stored);
            // Stored before a new dialog is built for the case, so the text checked below comes
            // from this value and not from the size applied in the previous round.
            kySettings()->setIntValue(QStringLiteral("OpenGL/PBufferMaxSize"), c.stored);
            KyPrefsDlg dialog(window);
            dialog.show();
            auto* page = dialog.findChild<KyInterfaceFrame*>();
            auto* size = page->findChild<KyEnumSlider*>();
            ASSERT_NE(size, nullptr);
            EXPECT_EQ(size->getText(), QLatin1String(c.text));
            size->setValue(c.choice);
            KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
            // Asks the buffer itself, so the choice must have reached the live object and not only
            // the settings.
            EXPECT_EQ(buffer->getMaxSize(), c.applied);
        }
    });
}

TEST(KyInterfaceFrame, ApplyingSwitchesToolTipsQuickDrawAndTheOpenGLOptions)
{
    kyRunPrefs([](KyMainWindow* window) {
        KyViewportMgr* viewports = window->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        // Declared before context. Locals are destroyed in reverse order, so context goes first
        // and ends the connection before the list the lambda writes to disappears.
        QList<int> modes;
        QObject context;
        QObject::connect(viewports, &KyViewportMgr::quickDrawModeChanged, &context,
                         [&modes](KyViewportMgr::QDMode mode) { modes << int(mode); });
        KyPrefsDlg dialog(window);
        dialog.show();
        auto* page = dialog.findChild<KyInterfaceFrame*>();
        auto* tips = page->findChild<QCheckBox*>(QStringLiteral("InterfaceToolTips"));
        auto* drawStyle = page->findChild<QComboBox*>(QStringLiteral("InterfaceOGL"));
        ASSERT_TRUE(tips && drawStyle);
        EXPECT_TRUE(tips->isChecked());
        EXPECT_EQ(drawStyle->count(), 3);
        const QList<KyBoolButton*> buttons = page->findChildren<KyBoolButton*>();
        // Mesa offers multisampling, pixel buffers and buffer objects: three switches.
        ASSERT_EQ(buttons.size(), 3);
        // The caption of a switch has to agree with its state already before it is clicked.
        for (KyBoolButton* b : buttons)
            EXPECT_EQ(b->text(), b->getState() == KyBoolButton::BStOn ? QStringLiteral("On") : QStringLiteral("Off"));
        // The counterpart of the safe mode test, in which the same label takes the place of the
        // switches.
        for (QLabel* label : page->findChildren<QLabel*>())
            EXPECT_NE(label->text(), QStringLiteral("<Not supported by your OpenGL driver>"));

        tips->setChecked(false);
        drawStyle->setCurrentIndex(2);
        // The states before the clicks are kept because the defaults are not assumed. Each switch
        // is clicked once, so each option must afterwards be the opposite of what was noted here.
        const bool multisample = kyOGL->isMultisampleEnabled();
        const bool pixelBuffer = KyPBuffer::isEnabled();
        const bool optimisation = kyOGL->isDisplayOptimizationEnabled();
        for (KyBoolButton* b : buttons)
            b->click();
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        KyAppSettingsMgr* settings = kySettings();
        EXPECT_FALSE(settings->getBoolValue(QStringLiteral("ToolTips"), true));
        EXPECT_FALSE(window->areToolTipsEnabled());
        EXPECT_EQ(settings->getIntValue(QStringLiteral("QuickDraw")), 2);
        // Exactly one entry: the new draw style was announced once, with the value chosen, and
        // opening the dialog announced nothing.
        EXPECT_EQ(modes, QList<int>{2});
        EXPECT_NE(kyOGL->isMultisampleEnabled(), multisample);
        EXPECT_NE(KyPBuffer::isEnabled(), pixelBuffer);
        EXPECT_NE(kyOGL->isDisplayOptimizationEnabled(), optimisation);

        // A tool-tip event now shows nothing anywhere.
        QWidget target;
        // The target is a separate top-level widget without any tie to the main window, so the
        // check shows that the switch reaches beyond the window's own children.
        target.setToolTip(QStringLiteral("a tip"));
        target.show();
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), target.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&target, &help);
        EXPECT_FALSE(QToolTip::isVisible());

        // Reopening shows the application's switch, not only the stored value.
        settings->setBoolValue(QStringLiteral("ToolTips"), true);
        dialog.hide();
        dialog.show();
        // The store says on and the window's switch is off, and the box follows the switch. Accept
        // then turns the switch on, and the same event sent again brings up the tip.
        EXPECT_FALSE(tips->isChecked());
        tips->setChecked(true);
        KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
        EXPECT_TRUE(window->areToolTipsEnabled());
        QApplication::sendEvent(&target, &help);
        EXPECT_TRUE(QToolTip::isVisible());
        // Takes the tip down again, so that it does not outlast the widget it belongs to.
        QToolTip::hideText();
    });
}

TEST(KyInterfaceFrame, TheActivityImageIsChosenFromThePaneManagersListAndApplied)
{
    kyRunPrefs([](KyMainWindow* window) {
        KyPaneMgr* panes = window->getPaneMgr();
        ASSERT_NE(panes, nullptr);
        // The pictures are written into the application's own resources folder, as the pane
        // manager builds its list from there. The folder is removed at the end so that they do not
        // stay on disk.
        const QString folder = kyApp->getResourcesPath() + QStringLiteral("/images/backgrounds");
        ASSERT_TRUE(QDir().mkpath(folder));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        for (const char* name : {"Default.png", "Beach.png"})
            ASSERT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(name))) << name;

        KyPrefsDlg dialog(window);
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("ActivityImage"));
        ASSERT_NE(combo, nullptr);
        // Building the dialog leaves the combo empty; the list is filled when the dialog is shown.
        // That is why the loop below hides and shows it for every image.
        EXPECT_EQ(combo->count(), 0);
        const auto shownItems = [combo] {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            return items;
        };

        // The pane manager's image at each show is the current entry; one it does not list
        // leaves the first entry current.
        const struct
        {
            const char* image;
            int current;
        } shown[] = {{"Beach", 3}, {"Cycle", 1}, {"Default", 2}, {"Unlisted", 0}};
        for (const auto& c : shown) {
            SCOPED_TRACE(c.image);
            panes->setActivityBarImage(QLatin1String(c.image));
            // Confirms that the pane manager keeps the name as given, even one with no picture
            // behind it. Only then does index 0 in the last case say something about the page.
            ASSERT_EQ(panes->getActivityBarImage(), QLatin1String(c.image));
            dialog.hide();
            dialog.show();
            EXPECT_EQ(shownItems(), panes->getActivityBarImageList());
            EXPECT_EQ(combo->currentIndex(), c.current);
        }
        // The two fixed entries come first, then the pictures with Default ahead of Beach, so the
        // order is not alphabetical. The indexes in the table above depend on it.
        EXPECT_EQ(shownItems(), (QStringList{QStringLiteral("None"), QStringLiteral("Cycle"), QStringLiteral("Default"),
                                             QStringLiteral("Beach")}));

        // Apply hands over the chosen text, which the pane manager keeps and stores.
        kyChoose(combo, 3);
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(panes->getActivityBarImage(), QStringLiteral("Beach"));
        EXPECT_EQ(kySettings()->getStringValue(QStringLiteral("ActivityImage")), QStringLiteral("Beach"));

        // Each show refills the list rather than adding to it, so an image added since is offered once.
        ASSERT_TRUE(image.save(folder + QStringLiteral("/Cave.jpg")));
        dialog.hide();
        dialog.show();
        EXPECT_EQ(shownItems(), panes->getActivityBarImageList());
        // None, Cycle, Default, Beach and Cave. Had the show added to the four old entries, there
        // would be nine.
        EXPECT_EQ(combo->count(), 5);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Beach"));

        // Cancel hands over nothing; Accept hands over the choice.
        kyChoose(combo, combo->findText(QStringLiteral("Cave")));
        KyAppTest::findButton(&dialog, QStringLiteral("Cancel"))->click();
        EXPECT_EQ(panes->getActivityBarImage(), QStringLiteral("Beach"));
        // The same dialog is opened again after Cancel. Its choice is now index 0, so the None
        // checked below comes from this Accept and not from the cancelled Cave.
        dialog.show();
        kyChoose(combo, 0);
        KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
        EXPECT_EQ(panes->getActivityBarImage(), QStringLiteral("None"));
        EXPECT_EQ(kySettings()->getStringValue(QStringLiteral("ActivityImage")), QStringLiteral("None"));
        ASSERT_TRUE(QDir(folder).removeRecursively());
    });
}

// Started with -safe, the core reports the OpenGL capabilities as missing. The page must then
// offer no control for them, and accepting it must neither change what is stored nor switch
// anything.
TEST(KyInterfaceFrame, InSafeModeTheMissingCapabilitiesAreLabelledAndLeftAlone)
{
    kyRunPrefs(
        [](KyMainWindow* window) {
            ASSERT_FALSE(kyOGL->isMultisampleSupported());
            ASSERT_FALSE(kyOGL->isVBOSupported());
            // Values an earlier run with full OpenGL could have left. If the page wrote something
            // for a control it does not have, these two would change.
            kySettings()->setBoolValue(QStringLiteral("OpenGL/PixelBuffer"), true);
            kySettings()->setIntValue(QStringLiteral("OpenGL/PBufferMaxSize"), 2048);
            KyPrefsDlg dialog(window);
            dialog.show();
            auto* page = dialog.findChild<KyInterfaceFrame*>();
            EXPECT_TRUE(page->findChildren<KyBoolButton*>().isEmpty());
            EXPECT_EQ(page->findChild<KyEnumSlider*>(), nullptr);
            int labels = 0;
            // The comparison yields 0 or 1, so the sum is the number of labels with this text.
            // Three are expected, one for each missing switch; the absent size slider gets none of
            // its own.
            for (QLabel* label : page->findChildren<QLabel*>())
                labels += label->text() == QStringLiteral("<Not supported by your OpenGL driver>");
            EXPECT_EQ(labels, 3);
            const bool multisample = kyOGL->isMultisampleEnabled();
            const bool optimisation = kyOGL->isDisplayOptimizationEnabled();
            // Counts the change signals. Comparing only the states before and after would miss an
            // option that was switched and switched back.
            int switched = 0;
            QObject context;
            QObject::connect(kyOGL, &KyOpenGL::multisampleEnabled, &context, [&switched] { ++switched; });
            QObject::connect(kyOGL, &KyOpenGL::displayOptimizationEnabled, &context, [&switched] { ++switched; });
            KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
            EXPECT_TRUE(kySettings()->getBoolValue(QStringLiteral("OpenGL/PixelBuffer"), false));
            EXPECT_EQ(kySettings()->getIntValue(QStringLiteral("OpenGL/PBufferMaxSize")), 2048);
            EXPECT_EQ(kyOGL->isMultisampleEnabled(), multisample);
            EXPECT_EQ(kyOGL->isDisplayOptimizationEnabled(), optimisation);
            EXPECT_EQ(switched, 0);
        },
        {QStringLiteral("-safe")});
}

// Neither button waits for Apply. The first turns two stored flags off at once; the second asks
// first and, on yes, closes the dialog itself.
TEST(KyInterfaceFrame, TheTutorialAndFactoryResetButtonsActAtOnce)
{
    kyRunPrefs([](KyMainWindow* window) {
        KyAppSettingsMgr* settings = kySettings();
        // Both flags are set first so that the button has something to turn off. The reads after
        // the click pass true as the fallback, so a flag merely missing from the store would not
        // do either unless it reads as false.
        settings->setBoolValue(QStringLiteral("Wizard/DontShowStartupWizardDlg"), true);
        settings->setBoolValue(QStringLiteral("Wizard/DontShowNewContentDlg"), true);
        settings->setIntValue(QStringLiteral("AutoUpdate"), 3);
        KyPrefsDlg dialog(window);
        dialog.show();
        KyAppTest::findButton(&dialog, QStringLiteral("&Show the \"Tutorial Listing\" at Start-up"))->click();
        EXPECT_FALSE(settings->getBoolValue(QStringLiteral("Wizard/DontShowStartupWizardDlg"), true));
        EXPECT_FALSE(settings->getBoolValue(QStringLiteral("Wizard/DontShowNewContentDlg"), true));
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("View Tutorials for KAV Studio"));
        EXPECT_EQ(KyMessageService::requests().first().text,
                  QStringLiteral("The next time KAV Studio is started,\nit will display the \"View Tutorials\" message box."));

        // "&No" changes nothing and the dialog stays.
        KyMessageService::clearRequests();
        // An answer is the index of a button: 0 is Yes and 1 is No, the order checked below. It
        // has to be queued before the click, as the box is answered while the click is still
        // running.
        KyMessageService::queueAnswer(1);
        KyAppTest::findButton(&dialog, QStringLiteral("&Restore Factory Defaults"))->click();
        ASSERT_EQ(KyMessageService::requests().size(), 1);
        const KyMessageService::Request warning = KyMessageService::requests().first();
        EXPECT_EQ(warning.caption, QStringLiteral("Warning"));
        EXPECT_EQ(warning.text, QStringLiteral("If you continue, KAV Studio will be completely reset to it's default "
                                               "factory settings,\njust as it was when it was first installed. Are you "
                                               "sure you want to continue?"));
        EXPECT_EQ(warning.buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
        // Return therefore means Yes here, while Escape means No.
        EXPECT_EQ(warning.defaultButton, 0);
        EXPECT_EQ(warning.escapeButton, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(settings->getIntValue(QStringLiteral("AutoUpdate")), 3);

        // "&Yes" resets, says so and closes without applying the pages.
        dialog.findChild<QComboBox*>(QStringLiteral("GenUpdateCheck"))->setCurrentIndex(0);
        KyMessageService::clearRequests();
        // Only the warning gets an answer. The second box just reports the reset and needs none
        // queued.
        KyMessageService::queueAnswer(0);
        KyAppTest::findButton(&dialog, QStringLiteral("&Restore Factory Defaults"))->click();
        ASSERT_EQ(KyMessageService::requests().size(), 2);
        EXPECT_EQ(KyMessageService::requests().at(1).caption, QStringLiteral("Defaults Reset"));
        EXPECT_FALSE(dialog.isVisible());
        // The dialog ends as rejected, not accepted, so the update choice of 0 made just before is
        // not applied.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The store is cleared when the application ends; the pages wrote nothing over it.
        EXPECT_EQ(settings->getIntValue(QStringLiteral("AutoUpdate")), 3);
    });
    // Read after the core has gone. The value 3 was still there inside the run, so an empty list
    // here proves that the clearing happened at the end and that nothing was written after it.
    const QStringList options = kyPageOptions();
    EXPECT_TRUE(options.isEmpty()) << options.join(QLatin1Char(' ')).toStdString();
}

namespace {

QStringList kyListed(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// The page collects additions and removals and hands them to the content manager only on Apply.
// The test follows that queue across the three folder types: 0 is content, 1 is Poser and 2 is
// import.
TEST(KyContentFrame, EditsReplayInTheOrderMadeWithTheTypeShownWhenMade)
{
    const QString home = KyAppTest::home();
    // Two of the folders differ only in the case of one letter, which needs a file system that
    // tells them apart.
    for (const char* name : {"a/content", "a/Content", "p1", "p2", "i1"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(name));
    kyRunPrefs([&](KyMainWindow* window) {
        KyContentMgr* content = kyApp->getContentMgr();
        content->addContentDirectory(home + QStringLiteral("/a/content"));
        // Counts are compared with this start value, because the content manager may already have
        // folders of its own.
        const int contents = content->getNumContentDirectories();
        KyPrefsDlg dialog(window);
        dialog.show();
        auto* page = dialog.findChild<KyContentFrame*>();
        auto* type = page->findChild<QComboBox*>(QStringLiteral("DirContentType"));
        auto* list = page->findChild<QListWidget*>(QStringLiteral("DirMappedList"));
        auto* search = page->findChild<QPushButton*>(QStringLiteral("DirSearch"));
        ASSERT_TRUE(type && list && search);
        EXPECT_EQ(list->count(), contents);
        EXPECT_TRUE(kyListed(list).contains(home + QStringLiteral("/a/content")));
        // isHidden() tells whether the button itself was hidden. isVisible() would be false for
        // every control of a page whose tab is not in front, so it could not tell the types apart.
        EXPECT_TRUE(search->isHidden());

        // Another case is another folder; a listed folder is not added twice.
        KyMessageService::queueTextAnswer(home + QStringLiteral("/a/Content"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        KyMessageService::queueTextAnswer(home + QStringLiteral("/a/content/"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        ASSERT_EQ(KyMessageService::requests().size(), 2);
        EXPECT_EQ(KyMessageService::requests().first().caption, QStringLiteral("Choose a directory"));
        EXPECT_EQ(KyMessageService::requests().first().kind, KyMessageService::Directory);
        // Two folders were chosen but only one was added: the second is the already listed one,
        // written with a slash at its end.
        EXPECT_EQ(list->count(), contents + 1);

        kyChoose(type, 1);
        EXPECT_FALSE(search->isHidden());
        KyMessageService::queueTextAnswer(home + QStringLiteral("/p1"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        KyMessageService::queueTextAnswer(home + QStringLiteral("/p2"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        kyChoose(type, 2);
        EXPECT_TRUE(search->isHidden());
        KyMessageService::queueTextAnswer(home + QStringLiteral("/i1"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        kyChoose(type, 1);
        // Only the tail is compared, since the Poser list may begin with other folders. Both
        // additions are still there after a look at the import list, so changing the type does not
        // lose edits that are waiting.
        EXPECT_EQ(kyListed(list).mid(kyListed(list).size() - 2), (QStringList{home + QStringLiteral("/p1"), home + QStringLiteral("/p2")}));
        // Two selected entries: two removals, the lower first.
        list->item(list->count() - 2)->setSelected(true);
        list->item(list->count() - 1)->setSelected(true);
        // Taking the lower row first leaves the row number of the upper one as it was.
        KyAppTest::findButton(page, QStringLiteral("&Remove"))->click();

        // Each entry holds whether it is a removal, the type and the folder. Adding and then
        // removing the same folder does not cancel out: both steps stay in the queue, and the type
        // is the one shown when the edit was made, not the one shown at Apply.
        const QList<KyDirAction> expected{
            {false, 0, home + QStringLiteral("/a/Content")}, {false, 1, home + QStringLiteral("/p1")},
            {false, 1, home + QStringLiteral("/p2")},        {false, 2, home + QStringLiteral("/i1")},
            {true, 1, home + QStringLiteral("/p2")},         {true, 1, home + QStringLiteral("/p1")}};
        EXPECT_EQ(page->getPendingEdits(), expected);

        page->findChild<QCheckBox*>(QStringLiteral("DirAutoRefresh"))->setChecked(!content->isAutoRefreshOn());
        // Works out the expected state before Apply, because afterwards the content manager's own
        // value will have changed.
        const bool refresh = !content->isAutoRefreshOn();
        KyMessageService::clearRequests();
        const int posers = content->getNumPoserDirectories();
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(content->getNumContentDirectories(), contents + 1);
        EXPECT_EQ(content->getContentDirectoryPath(contents), home + QStringLiteral("/a/Content"));
        // Two additions and two removals of the same folders leave the Poser count where it
        // started. The content list grew by one, so its new last index equals the old count.
        EXPECT_EQ(content->getNumPoserDirectories(), posers);
        EXPECT_EQ(content->getImportDirectoryPath(content->getNumImportDirectories() - 1), home + QStringLiteral("/i1"));
        EXPECT_EQ(content->isAutoRefreshOn(), refresh);
        EXPECT_TRUE(page->getPendingEdits().isEmpty());

        // A second Apply replays nothing and writes only the refresh switch.
        page->findChild<QCheckBox*>(QStringLiteral("DirAutoRefresh"))->setChecked(!refresh);
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(content->getNumContentDirectories(), contents + 1);
        EXPECT_EQ(content->isAutoRefreshOn(), !refresh);

        // Search does nothing unless the Poser list is shown.
        kyChoose(type, 0);
        // The button is hidden for this type, so the slot is called by its name to reach the check
        // inside it.
        QMetaObject::invokeMethod(page, "doPoserDirSearch");
        EXPECT_TRUE(page->getPendingEdits().isEmpty());
        EXPECT_TRUE(KyMessageService::requests().isEmpty());
    });
}

// One folder is mapped already and one is not, and the search comes across both. The first must
// stay listed once and cause no edit; the second must be listed and queued like an addition made
// by hand.
TEST(KyContentFrame, ASearchKeepsTheMappedFoldersListedAndQueuesOnlyNewFinds)
{
    const QString home = KyAppTest::home();
    const QString drive = home + QStringLiteral("/drive");
    // The search recognises a folder by the Runtime/Libraries below it and reports the folder
    // above, here old and new.
    for (const char* name : {"old/Runtime/Libraries", "new/Runtime/Libraries"})
        QDir().mkpath(drive + QLatin1Char('/') + QLatin1String(name));
    // Keeps the search inside the test's own folder tree. The setting is static and would stay in
    // force for later tests, so it is emptied again at the end.
    KyDriveSearchDialog::setTestRoots({drive});
    kyRunPrefs([&](KyMainWindow* window) {
        KyContentMgr* content = kyApp->getContentMgr();
        content->addPoserDirectory(drive + QStringLiteral("/old"));
        const int before = content->getNumPoserDirectories();
        {
            // The inner block destroys this dialog before the second one is built, so the second
            // can only get its list from the content manager.
            KyPrefsDlg dialog(window);
            dialog.show();
            auto* page = dialog.findChild<KyContentFrame*>();
            auto* list = page->findChild<QListWidget*>(QStringLiteral("DirMappedList"));
            kyChoose(page->findChild<QComboBox*>(QStringLiteral("DirContentType")), 1);
            const QStringList shownBefore = kyListed(list);
            // The search dialog is driven as a real modal window, while the message service
            // otherwise answers without showing anything. Interactive mode is therefore on for
            // this click only.
            KyMessageService::setInteractive(true);
            // Has to be arranged before the click, as the click does not return until the modal
            // dialog has been closed.
            KyAppTest::whenModal([](QWidget* modal) {
                KyAppTest::findButton(modal, QStringLiteral("Do &Search"))->click();
                KyAppTest::findButton(modal, QStringLiteral("&OK"))->click();
            });
            KyAppTest::findButton(page, QStringLiteral("&Search..."))->click();
            KyMessageService::setInteractive(false);
            EXPECT_EQ(kyListed(list), shownBefore + QStringList{drive + QStringLiteral("/new")});
            EXPECT_EQ(page->getPendingEdits(), QList<KyDirAction>{KyDirAction(false, 1, drive + QStringLiteral("/new"))});
            KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
        }
        EXPECT_EQ(content->getNumPoserDirectories(), before + 1);
        KyPrefsDlg dialog(window);
        dialog.show();
        auto* page = dialog.findChild<KyContentFrame*>();
        kyChoose(page->findChild<QComboBox*>(QStringLiteral("DirContentType")), 1);
        const QStringList listed = kyListed(page->findChild<QListWidget*>(QStringLiteral("DirMappedList")));
        EXPECT_TRUE(listed.contains(drive + QStringLiteral("/old")));
        EXPECT_TRUE(listed.contains(drive + QStringLiteral("/new")));
    });
    KyDriveSearchDialog::setTestRoots({});
}

// Every page gets one change, and the signals sent during Apply look at what the other pages have
// already written. The second part reloads the dialog from a script.
TEST(KyPrefsDlg, ApplyWritesThePagesInTabOrderAndScriptsReloadThemThroughTheDialog)
{
    const QString folder = KyAppTest::home() + QStringLiteral("/ordered");
    QDir().mkpath(folder);
    kyRunPrefs([&](KyMainWindow* window) {
        KyAppSettingsMgr* settings = kySettings();
        KyContentMgr* content = kyApp->getContentMgr();
        KyPrefsDlg dialog(window);
        dialog.show();
        // Nothing has been stored, so the choice stands at 1. Moving it to 0 makes the value 0 a
        // sign that the general page has been applied.
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("GenUpdateCheck"))->currentIndex(), 1);
        dialog.findChild<QComboBox*>(QStringLiteral("GenUpdateCheck"))->setCurrentIndex(0);
        KyMessageService::queueTextAnswer(folder);
        KyAppTest::findButton(dialog.findChild<KyContentFrame*>(), QStringLiteral("A&dd..."))->click();
        dialog.findChild<QComboBox*>(QStringLiteral("InterfaceOGL"))->setCurrentIndex(1);
        auto* startup = dialog.findChild<QComboBox*>(QStringLiteral("OptionsStartupFile"));
        KyMessageService::queueTextAnswer(folder + QStringLiteral("/start.kav"));
        // The browse entry is the last one whatever the number of scenes listed, hence the count
        // less one.
        kyChoose(startup, startup->count() - 1);

        // What each page's apply finds already written tells the order.
        QStringList seen;
        QObject context;
        // Each lambda runs in the middle of Apply, at the moment its page makes its change, and
        // notes with 1 or 0 whether the page before it is done. Looking after Apply could not show
        // the order, as everything is written by then.
        QObject::connect(content, &KyContentMgr::contentDirectoryListChanged, &context, [&] {
            seen << QStringLiteral("directories after general: %1").arg(settings->getIntValue(QStringLiteral("AutoUpdate")) == 0);
        });
        QObject::connect(window->getViewportMgr(), &KyViewportMgr::quickDrawModeChanged, &context, [&] {
            seen << QStringLiteral("interface after directories: %1").arg(content->getNumContentDirectories() > 0 &&
                                                                       content->getContentDirectoryPath(content->getNumContentDirectories() - 1) == folder);
        });
        QObject::connect(content, &KyContentMgr::startupSceneChanged, &context, [&] {
            seen << QStringLiteral("scene after interface: %1").arg(settings->getIntValue(QStringLiteral("QuickDraw")) == 1);
        });
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        // Comparing the whole list also shows that each signal came exactly once.
        EXPECT_EQ(seen, (QStringList{QStringLiteral("directories after general: 1"), QStringLiteral("interface after directories: 1"),
                                     QStringLiteral("scene after interface: 1")}));

        // The dialog's reload is a slot of its script object.
        kyScriptEngine->addObject(&dialog);
        // Changed behind the open dialog, which goes on showing the old value until it is
        // reloaded.
        settings->setIntValue(QStringLiteral("DefaultLimitsAction"), 2);
        // The script finds the dialog under its object name, Preferences. The closing literal
        // becomes the result only if the call before it did not throw; an error would give its own
        // text instead.
        const QJSValue result = kyScriptEngine->getInterpreter()->evaluate(QStringLiteral("Preferences.resetOptions(); 'done'"));
        EXPECT_EQ(result.toString(), QStringLiteral("done"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("m_limitsCombo"))->currentIndex(), 2);
    });
}

// Two spellings of one folder must end as one entry and one edit, both under the resolved path.
// Otherwise the same folder could be mapped twice.
TEST(KyContentFrame, AFolderChosenThroughALinkIsListedAsTheFolderItself)
{
    const QString home = KyAppTest::home();
    QDir().mkpath(home + QStringLiteral("/real/folder"));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/real"), home + QStringLiteral("/alias")));
    kyRunPrefs([&](KyMainWindow* window) {
        KyPrefsDlg dialog(window);
        dialog.show();
        auto* page = dialog.findChild<KyContentFrame*>();
        auto* list = page->findChild<QListWidget*>(QStringLiteral("DirMappedList"));
        const int before = list->count();
        KyMessageService::queueTextAnswer(home + QStringLiteral("/alias/folder"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        // The same folder again, named without the link: nothing more is added.
        KyMessageService::queueTextAnswer(home + QStringLiteral("/real/./folder"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        ASSERT_EQ(list->count(), before + 1);
        // The expected path is resolved too and not just put together, because the home folder
        // itself may lie behind a link.
        const QString real = QFileInfo(home + QStringLiteral("/real/folder")).canonicalFilePath();
        EXPECT_EQ(list->item(before)->text(), real);
        EXPECT_EQ(page->getPendingEdits(), QList<KyDirAction>{KyDirAction(false, 0, real)});
        // Cancelling the chooser adds nothing.
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        EXPECT_EQ(list->count(), before + 1);
    });
}

namespace {

// Counts the paint events a widget receives.
class KyPaintCounter : public QObject
{
public:
    // Public so that a test can set it back to zero between two phases.
    int paints = 0;
    // Returns false so that the event still reaches the widget. Returning true would stop the
    // views from painting at all.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// Repainting is asynchronous, so the test first brings the four views to rest, then counts the
// paints caused by Apply. The second half steps through the four texture qualities.
TEST(KyInterfaceFrame, ApplyingSetsTheTextureQualityAndRedrawsEachOfTheFourViewports)
{
    kyRunPrefs([](KyMainWindow* window) {
        KyViewportMgr* viewports = window->getViewportMgr();
        ASSERT_NE(viewports, nullptr);
        viewports->setLayout(KyViewportMgr::FOUR_PANE);
        window->show();
        Ky3DViewport* views[4] = {};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(viewports->getViewport(i), nullptr) << i;
            views[i] = viewports->getViewport(i)->get3DViewport();
            ASSERT_NE(views[i], nullptr) << i;
        }
        // A view without a valid context would not paint, and the counts below would then say
        // nothing about Apply.
        ASSERT_TRUE(KyAppTest::waitFor([&] {
            return std::all_of(std::begin(views), std::end(views), [](Ky3DViewport* v) { return v->isVisible() && v->isValid(); });
        })) << "four shown viewports with their contexts";
        KyPaintCounter counters[4];
        for (int i = 0; i < 4; ++i)
            views[i]->installEventFilter(&counters[i]);
        // A window whose last frame is still on its way paints nothing at once: let the views'
        // first frames through before counting.
        const auto settle = [&] {
            // Zeroes the counts, asks each view for a frame and waits until each has painted at
            // least once. Then it lets the stragglers through and zeroes the counts again, so that
            // whatever is counted next was caused by the step under test.
            for (KyPaintCounter& counter : counters)
                counter.paints = 0;
            for (Ky3DViewport* view : views)
                view->update();
            EXPECT_TRUE(KyAppTest::waitFor([&] {
                return std::all_of(std::begin(counters), std::end(counters), [](const KyPaintCounter& c) { return c.paints > 0; });
            }));
            // The condition is never true, so this simply lets the event loop run for 300 ms. The
            // result is left unread because running out of time is what is wanted.
            KyAppTest::waitFor([] { return false; }, 300);
            for (KyPaintCounter& counter : counters)
                counter.paints = 0;
        };
        KyPrefsDlg dialog(window);
        QList<int> told;
        QObject context;
        QObject::connect(kyOGL, &KyOpenGL::textureQualityChanged, &context,
                         [&told](KyOpenGL::OGLTexQuality quality) { told << int(quality); });
        // The page holds more than one slider of this class, so the one wanted is found by its
        // range, 0 to 3, which covers the four qualities. Null if there is none.
        const auto textureSlider = [&dialog]() -> KyIntSlider* {
            for (KyIntSlider* slider : dialog.findChild<KyInterfaceFrame*>()->findChildren<KyIntSlider*>())
                if (slider->getMin() == 0 && slider->getMax() == 3)
                    return slider;
            return nullptr;
        };
        // Left alone, the views draw nothing more; an Apply that changes nothing still has each
        // of the four draw again with its OpenGL options.
        dialog.show();
        settle();
        KyAppTest::waitFor([] { return false; }, 300);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(counters[i].paints, 0) << "idle viewport " << i;
        // Brings the views to rest once more, so the paints counted after the click belong to
        // Apply and not to the idle check.
        settle();
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        KyAppTest::waitFor([] { return false; }, 300);
        for (int i = 0; i < 4; ++i)
            EXPECT_GE(counters[i].paints, 1) << "viewport " << i;
        // The quality was the same before and after, so applying it announces no change even
        // though the views are drawn again.
        EXPECT_TRUE(told.isEmpty());

        // Starts one past the quality in force, so each of the four steps is a real change. If it
        // is 3, the steps are 0, 1, 2 and 3, and the last one brings back the quality the test
        // began with.
        const int first = (int(kyOGL->getTextureQuality()) + 1) % 4;
        for (int step = 0; step < 4; ++step) {
            const int quality = (first + step) % 4;
            SCOPED_TRACE(quality);
            dialog.hide();
            dialog.show();
            KyIntSlider* slider = textureSlider();
            ASSERT_NE(slider, nullptr);
            // Each show reads the quality in force.
            EXPECT_EQ(slider->getValue(), int(kyOGL->getTextureQuality()));
            slider->setValue(quality);
            KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
            EXPECT_EQ(int(kyOGL->getTextureQuality()), quality);
        }
        // One signal for each step, in order. A quality set twice, or one passed through on the
        // way, would add an entry.
        EXPECT_EQ(told, (QList<int>{first, (first + 1) % 4, (first + 2) % 4, (first + 3) % 4}));
        // The filters are taken off while the counters still exist; the views live on with the
        // window after the counters have gone.
        for (int i = 0; i < 4; ++i)
            views[i]->removeEventFilter(&counters[i]);
    });
}

// The check for too many folders belongs to the replay of edits, not to Apply as such. The steps
// go from no edit, to an unrelated change, to an addition, to a removal, and back to no edit.
TEST(KyContentFrame, TheTenDirectoriesWarningComesOnlyAfterAnEditIsReplayed)
{
    const QString home = KyAppTest::home();
    QDir().mkpath(home + QStringLiteral("/more"));
    kyRunPrefs([&](KyMainWindow* window) {
        KyContentMgr* content = kyApp->getContentMgr();
        kySettings()->setBoolValue(QStringLiteral("WarnDirs"), true);
        // Fills up to ten over all three types together: with 3 mapped at the start, 7 are added.
        // The count in the path makes each one different, and the folders need not exist on disk.
        while (content->getNumContentDirectories() + content->getNumPoserDirectories() +
                   content->getNumImportDirectories() < 10)
            content->addImportDirectory(QStringLiteral("/import/%1").arg(content->getNumImportDirectories()));
        // Counts over the whole record, which is not cleared between the steps below, so the
        // expected numbers add up: 0, 0, 1, 2, 2.
        const auto warnings = [] {
            int n = 0;
            for (const KyMessageService::Request& request : KyMessageService::requests())
                n += request.text.startsWith(QStringLiteral("You now have 10 or more 'Content Directories'"));
            return n;
        };
        KyPrefsDlg dialog(window);
        dialog.show();
        auto* page = dialog.findChild<KyContentFrame*>();
        ASSERT_NE(page, nullptr);
        // Dropped so that the count starts from the dialog's own Apply and not from something
        // asked while the folders were being added.
        KyMessageService::clearRequests();
        // Nothing to replay: no check, though ten folders are mapped.
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(warnings(), 0);
        // Only the refresh switch changed: still nothing replayed.
        auto* refresh = page->findChild<QCheckBox*>(QStringLiteral("DirAutoRefresh"));
        refresh->setChecked(!refresh->isChecked());
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(warnings(), 0);
        // One addition replayed: the check runs and warns. "&OK" keeps the warning on.
        KyMessageService::queueTextAnswer(home + QStringLiteral("/more"));
        KyAppTest::findButton(page, QStringLiteral("A&dd..."))->click();
        // Queued after the folder was chosen, so the answers are taken in the right order: the
        // path by the chooser, the button by the warning.
        KyMessageService::queueAnswer(0);
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(warnings(), 1);
        // A removal replayed is a replay too.
        auto* list = page->findChild<QListWidget*>(QStringLiteral("DirMappedList"));
        // The last row is the folder just added. Taking it away leaves the ten or more that were
        // mapped before, so the limit is still reached and the warning comes again.
        list->item(list->count() - 1)->setSelected(true);
        KyAppTest::findButton(page, QStringLiteral("&Remove"))->click();
        KyMessageService::queueAnswer(0);
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(warnings(), 2);
        // And the Apply after it replays nothing again.
        KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
        EXPECT_EQ(warnings(), 2);
    });
}

// Goes through every choice of the combo, both as the value shown and as the value stored, plus
// the case in which nothing is stored.
TEST(KyGeneralFrame, TheUpdateCheckChoiceFollowsAutoUpdateWhichIsOneUnlessStored)
{
    // shown is the index expected on opening and chosen the one accepted. With nothing stored the
    // combo shows 1, the same as for a stored 1. The last case accepts the value it was opened
    // with, which must still be stored.
    const struct
    {
        int stored; // -1: never stored
        int shown;
        int chosen;
    } cases[] = {{-1, 1, 3}, {0, 0, 2}, {1, 1, 0}, {2, 2, 1}, {3, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        kyRunPrefs([&](KyMainWindow* window) {
            KyAppSettingsMgr* settings = kySettings();
            // Earlier cases and tests may have stored the option, so it is removed explicitly and
            // not assumed to be missing.
            if (c.stored < 0)
                settings->removeValue(QStringLiteral("AutoUpdate"));
            else
                settings->setIntValue(QStringLiteral("AutoUpdate"), c.stored);
            // No choice has the value -7, so getting it back proves that the fallback was used and
            // nothing is stored.
            if (c.stored < 0)
                ASSERT_EQ(settings->getIntValue(QStringLiteral("AutoUpdate"), -7), -7) << "nothing stored";
            KyPrefsDlg dialog(window);
            dialog.show();
            auto* update = dialog.findChild<QComboBox*>(QStringLiteral("GenUpdateCheck"));
            ASSERT_NE(update, nullptr);
            EXPECT_EQ(update->count(), 4);
            EXPECT_EQ(update->currentIndex(), c.shown);
            kyChoose(update, c.chosen);
            KyAppTest::findButton(&dialog, QStringLiteral("Accept"))->click();
            EXPECT_EQ(settings->getIntValue(QStringLiteral("AutoUpdate")), c.chosen);
        });
        // Read after the run has ended, so the choice has to be in the file and not just in the
        // settings object.
        EXPECT_TRUE(kyPageOptions().contains(QStringLiteral("General/AutoUpdate=%1").arg(c.chosen)))
            << kyPageOptions().join(QLatin1Char(' ')).toStdString();
    }
}

// Applies the interface page with every option changed and reads the order from inside the
// signals. Tool tips, the activity image and the pixel buffer have no signal of their own here, so
// they are looked at from the signal of a later step.
TEST(KyInterfaceFrame, ApplyingSetsTheOptionsInTheirOrder)
{
    kyRunPrefs([](KyMainWindow* window) {
        KyViewportMgr* viewports = window->getViewportMgr();
        KyPaneMgr* panes = window->getPaneMgr();
        ASSERT_TRUE(viewports && panes && kyOGL && kyOGL->getPBuffer());
        KyPrefsDlg dialog(window);
        dialog.show();
        auto* page = dialog.findChild<KyInterfaceFrame*>();
        auto* tips = page->findChild<QCheckBox*>(QStringLiteral("InterfaceToolTips"));
        auto* drawStyle = page->findChild<QComboBox*>(QStringLiteral("InterfaceOGL"));
        auto* activity = page->findChild<QComboBox*>(QStringLiteral("ActivityImage"));
        ASSERT_TRUE(tips && drawStyle && activity);
        // Multisampling, the pixel buffer and display optimisation, in the page's order.
        const QList<KyBoolButton*> buttons = page->findChildren<KyBoolButton*>();
        ASSERT_EQ(buttons.size(), 3);
        KyIntSlider* texture = nullptr;
        for (KyIntSlider* slider : page->findChildren<KyIntSlider*>())
            if (slider->getMin() == 0 && slider->getMax() == 3)
                texture = slider;
        ASSERT_NE(texture, nullptr);
        // With a single entry the step to the next one would end on the same entry, and the
        // activity image would not change.
        ASSERT_GE(activity->count(), 2);

        // Every option changed, so that each step is seen.
        const bool tipsOn = !tips->isChecked();
        tips->setChecked(tipsOn);
        // One further, back to 0 after 2, so the new style differs from the present one whichever
        // that is. The activity image and the texture quality are moved in the same way.
        const int mode = (drawStyle->currentIndex() + 1) % 3;
        drawStyle->setCurrentIndex(mode);
        kyChoose(activity, (activity->currentIndex() + 1) % activity->count());
        const QString image = activity->currentText();
        // These are the states expected after Apply. They are read before the clicks and turned
        // round, so no default is assumed.
        const bool multisample = !kyOGL->isMultisampleEnabled();
        const bool pixelBuffer = !KyPBuffer::isEnabled();
        const bool optimisation = !kyOGL->isDisplayOptimizationEnabled();
        for (KyBoolButton* b : buttons)
            b->click();
        const int quality = (int(kyOGL->getTextureQuality()) + 1) % 4;
        texture->setValue(quality);

        // What each step finds already done tells the order.
        QStringList seen;
        QObject context;
        QObject::connect(viewports, &KyViewportMgr::quickDrawModeChanged, &context, [&] {
            seen << QStringLiteral("draw style after tool tips: %1").arg(window->areToolTipsEnabled() == tipsOn);
        });
        // Both conditions must hold by the time multisampling is switched. Which of the draw style
        // and the activity image comes first is not settled by this.
        QObject::connect(kyOGL, &KyOpenGL::multisampleEnabled, &context, [&] {
            seen << QStringLiteral("multisampling after draw style and activity image: %1")
                        .arg(kySettings()->getIntValue(QStringLiteral("QuickDraw")) == mode &&
                             panes->getActivityBarImage() == image);
        });
        QObject::connect(kyOGL, &KyOpenGL::textureQualityChanged, &context, [&] {
            seen << QStringLiteral("texture quality after multisampling: %1").arg(kyOGL->isMultisampleEnabled() == multisample);
        });
        // As above, this places texture quality and pixel buffer before display optimisation but
        // says nothing of the order between those two.
        QObject::connect(kyOGL, &KyOpenGL::displayOptimizationEnabled, &context, [&] {
            seen << QStringLiteral("display optimisation after texture quality and pixel buffer: %1")
                        .arg(int(kyOGL->getTextureQuality()) == quality && KyPBuffer::isEnabled() == pixelBuffer);
        });
        KyAppTest::findButton(&dialog, QStringLiteral("Apply"))->click();
        EXPECT_EQ(seen, (QStringList{QStringLiteral("draw style after tool tips: 1"),
                                     QStringLiteral("multisampling after draw style and activity image: 1"),
                                     QStringLiteral("texture quality after multisampling: 1"),
                                     QStringLiteral("display optimisation after texture quality and pixel buffer: 1")}));
        // The last step has no later signal to look at it from, so its result is checked after
        // Apply.
        EXPECT_EQ(kyOGL->isDisplayOptimizationEnabled(), optimisation);
    });
}
