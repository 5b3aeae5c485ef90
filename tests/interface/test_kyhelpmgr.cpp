// The help database read from the fixture help files of the resources folder, what widgets and
// actions take from it, the tool-tip group's announcements and what's-this links.
#include "interface/kyhelpmgr.h"
#include "interface/kytooltipgroup.h"
#include "interface/kywhatsthis.h"
#include "actions/kyaction.h"
#include "base/kyapp.h"

#include "kywidgettest.h"
#include "kymessagecatcher.h"
#include "kytesthome.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QEnterEvent>
#include <QtGui/QWhatsThisClickedEvent>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// An action with texts of its own, to show what a help entry leaves alone. Q_OBJECT is needed for
// more than signals: the help entry is looked up by class name, and without the macro the
// meta-object would report the base class.
class KyTestHelpAction : public KyAction
{
    Q_OBJECT
public:
    KyTestHelpAction()
        : KyAction(QStringLiteral("Help Test"), QStringLiteral("Own description"))
    {
        // Both texts are set before any help is applied, so the test can tell whether an entry
        // without tips overwrites them.
        setToolTip(QStringLiteral("own tip"));
        setStatusTip(QStringLiteral("own status"));
    }
};

// The counterpart of the class above: it sets no texts, so the tips checked later come from its
// help entry. Its Q_OBJECT serves the same lookup by class name.
class KyTestTippedAction : public KyAction
{
    Q_OBJECT
};

namespace {

QString kyResources()
{
    return KyTestHome::path() + QStringLiteral("/resources");
}

// This process can no longer read files it has no read permission for, also as root.
bool kyDropReadOverride()
{
    // Without root's override the file mode alone already keeps this process out, so nothing needs
    // to be dropped.
    if (geteuid() != 0)
        return true;
    // A pid of 0 means the calling thread. Version 3 of the interface has 64-bit capability sets
    // split over two 32-bit structures, which is why data has two elements; a single one would be
    // overrun by the call.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Both capabilities have numbers below 32, so their bits sit in the first element. Just the
    // effective set is changed, as that is the one the kernel consults when a file is opened.
    // Either capability left in place would still let root read the locked file.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    return syscall(SYS_capset, &header, data) == 0;
}

class KyHelpMgrTest : public KyWidgetTest
{
protected:
    // The folder has to be filled before the help manager reads it, so the fixtures go in here and
    // not in the tests.
    void prepareHome() override
    {
        const QDir fixtures(QString::fromLocal8Bit(qgetenv("KY_INTERFACE_FIXTURES")));
        ASSERT_TRUE(fixtures.exists());
        for (const QString& name : fixtures.entryList({QStringLiteral("*.ksh")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(fixtures.filePath(name), kyResources() + QLatin1Char('/') + name));
        // A help file this process may not read.
        const QString locked = kyResources() + QStringLiteral("/locked.ksh");
        // The content is a valid record on purpose: if the file were read after all, "Locked"
        // would have the tool tip "x", and the first test would notice.
        ASSERT_TRUE(KyTestHome::writeFile(locked, "<KavStudioHelpMgr><HelpText Name=\"Locked\"><ToolTip>x</ToolTip>"
                                                  "</HelpText></KavStudioHelpMgr>"));
        // The mode is taken away after the file is written. For root this alone would change
        // nothing, hence the call that follows. Nothing in these tests takes the capabilities
        // back.
        ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
        ASSERT_TRUE(kyDropReadOverride());
    }

    KyHelpMgr* help() const { return kyApp->getHelpMgr(); }
};

TEST_F(KyHelpMgrTest, FilesAreReadInCaseInsensitiveNameOrderAndLaterRecordsWin)
{
    // Warnings are written through at once, so the buffer may hold nothing more.
    kyApp->flushLogBuffer();
    QStringList reading;
    for (const QString& line : KyAppTest::logLines())
        if (line.startsWith(QStringLiteral("Reading help file ")))
            reading << line;
    QStringList expected;
    // The names are in the order expected without regard to case; a plain byte comparison would
    // put "B.ksh" before "a.ksh". "locked.ksh" would come between "broken.ksh" and "zlast.ksh" and
    // must have no line.
    for (const char* name : {"a.ksh", "B.ksh", "blocks.ksh", "broken.ksh", "zlast.ksh"})
        expected << QStringLiteral("Reading help file ") + kyResources() + QLatin1Char('/') + QLatin1String(name);
    EXPECT_EQ(reading, expected);
    // "B.ksh" is read after "a.ksh", so its text for the same name is the one that stays.
    EXPECT_EQ(help()->getToolTip(QStringLiteral("X")), QStringLiteral("from B"));
    EXPECT_EQ(help()->getDescription(QStringLiteral("X")), QStringLiteral("Title"));
    // The unreadable file is skipped without a word.
    EXPECT_EQ(help()->getToolTip(QStringLiteral("Locked")), QString());
}

TEST_F(KyHelpMgrTest, EveryTopLevelBlockCountsAndTheRecordsFollowTheReadingRules)
{
    // getTips hands out the texts as they were recorded: "Described" has a tool tip and an empty
    // status tip here, while setOnlineHelp fills the status from the tool tip. "BeforeFault" and
    // "Last" show that a fault in one file costs neither the records before it nor the files after
    // it.
    const struct {
        const char* name;
        const char* toolTip;
        const char* statusTip;
        const char* whatsThis;
    } cases[] = {
        {"First", "two", "", ""},
        {"Second", "", "", "Whole text content"},
        {"BeforeFault", "kept", "", ""},
        {"Last", "", "read after the broken file", ""},
        {"Described", "Moves the item", "", "See <a href=\"move.htm\">moving</a>."},
        {"WithStatus", "Scales", "Scales the selected item", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString toolTip;
        QString statusTip;
        ASSERT_TRUE(help()->getTips(QString::fromLatin1(c.name), toolTip, statusTip));
        EXPECT_EQ(toolTip, QString::fromLatin1(c.toolTip));
        EXPECT_EQ(statusTip, QString::fromLatin1(c.statusTip));
        EXPECT_EQ(help()->getHelpString(QString::fromLatin1(c.name)), QString::fromLatin1(c.whatsThis));
    }
    // For an unknown name getTips returns false and leaves both strings as they were, so a caller
    // can put defaults in them beforehand. "AfterFault" is unknown because reading its file ends
    // at the fault.
    for (const char* missing : {"AfterFault", "Outside", "Nothing", "", "Absent"}) {
        SCOPED_TRACE(missing);
        QString toolTip = QStringLiteral("untouched");
        QString statusTip = QStringLiteral("untouched");
        EXPECT_FALSE(help()->getTips(QString::fromLatin1(missing), toolTip, statusTip));
        EXPECT_EQ(toolTip, QStringLiteral("untouched"));
        EXPECT_EQ(statusTip, QStringLiteral("untouched"));
        EXPECT_EQ(help()->getToolTip(QString::fromLatin1(missing)), QString());
    }
    // Looking up left nothing behind.
    QString toolTip;
    QString statusTip;
    // The same name went through getToolTip in the loop above. A lookup that inserted an empty
    // record for an unknown name would make this call return true.
    EXPECT_FALSE(help()->getTips(QStringLiteral("Absent"), toolTip, statusTip));
}

TEST_F(KyHelpMgrTest, CollectionsAreCountedAndListedInNameOrder)
{
    ASSERT_EQ(help()->getNumHelpCollections(), 2);
    // With two collections the valid indexes are 0 and 1. The cases -1 and 2 lie just outside on
    // either side and have to give empty strings.
    const struct {
        int index;
        const char* name;
        const char* nav;
        const char* home;
    } cases[] = {
        {0, "Alpha", "alpha/nav.htm", "alpha/home.htm"},
        {1, "Zeta", "zeta/nav.htm", "zeta/home.htm"},
        {-1, "", "", ""},
        {2, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(help()->getHelpCollection(c.index), QString::fromLatin1(c.name));
        EXPECT_EQ(help()->getNavPage(c.index), QString::fromLatin1(c.nav));
        EXPECT_EQ(help()->getHomePage(c.index), QString::fromLatin1(c.home));
        // Unlike getTips, this overload overwrites its output strings even for an index out of
        // range: "old" has to be gone and both be empty.
        QString nav = QStringLiteral("old");
        QString home = QStringLiteral("old");
        EXPECT_EQ(help()->getHelpCollection(c.index, nav, home), QString::fromLatin1(c.name));
        EXPECT_EQ(nav, QString::fromLatin1(c.nav));
        EXPECT_EQ(home, QString::fromLatin1(c.home));
    }
    EXPECT_EQ(help()->getNavPage(QStringLiteral("Zeta")), QStringLiteral("zeta/nav.htm"));
    EXPECT_EQ(help()->getHomePage(QStringLiteral("Alpha")), QStringLiteral("alpha/home.htm"));
    EXPECT_EQ(help()->getHomePage(QStringLiteral("Missing")), QString());
}

TEST_F(KyHelpMgrTest, WidgetsTakeTheirTextsByObjectName)
{
    // The status tip is the description, a backslash and the status text, with the tool tip used
    // when there is no status text: "Described" gives "Move\Moves the item". Without a description
    // the backslash is left out too, as for "OnlyTip". A description with neither text, as in
    // "DescOnly", gives no status tip at all.
    const struct {
        const char* name;
        const char* toolTip;
        const char* status;
        bool whatsThis;
    } cases[] = {
        {"OnlyTip", "Tip only", "Tip only", false},
        {"Described", "Moves the item", "Move\\Moves the item", true},
        {"WithStatus", "Scales", "Scale\\Scales the selected item", false},
        {"DescOnly", "", "", false},
        {"Absent", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        widget.setObjectName(QString::fromLatin1(c.name));
        help()->setOnlineHelp(&widget);
        EXPECT_EQ(widget.toolTip(), QString::fromLatin1(c.toolTip));
        EXPECT_EQ(widget.statusTip(), QString::fromLatin1(c.status));
        // A what's-this object exists just for names with a help text, so a null result is the
        // expected answer for the other four.
        KyWhatsThis* whatsThis = KyWhatsThis::find(&widget);
        EXPECT_EQ(whatsThis != nullptr, c.whatsThis);
        if (whatsThis) {
            EXPECT_EQ(whatsThis->text(), help()->getHelpString(QString::fromLatin1(c.name)));
            EXPECT_EQ(widget.whatsThis(), whatsThis->text());
            // A second application keeps one what's-this object.
            help()->setOnlineHelp(&widget);
            EXPECT_EQ(widget.findChildren<KyWhatsThis*>().size(), 1);
        }
    }
}

TEST_F(KyHelpMgrTest, ActionsTakeTheirEntryByClassNameAndKeepTheirOwnTextsForEmptyOnes)
{
    KyTestHelpAction action;
    help()->setOnlineHelp(&action);
    // The entry has no tips for this class, and empty texts must not replace the action's own. The
    // what's-this text of the same entry is still taken.
    EXPECT_EQ(action.toolTip(), QStringLiteral("own tip"));
    EXPECT_EQ(action.statusTip(), QStringLiteral("own status"));
    EXPECT_EQ(action.whatsThis(), QStringLiteral("Does the test's thing."));

    KyTestTippedAction tipped;
    help()->setOnlineHelp(&tipped);
    EXPECT_EQ(tipped.toolTip(), QStringLiteral("Tipped"));
    // With no status text and no description in the result, the status tip is the tool tip alone.
    EXPECT_EQ(tipped.statusTip(), QStringLiteral("Tipped"));

    // The texts are passed directly here and no entry is looked up. The empty tool tip leaves
    // "Tipped" standing, while the title and status are joined to "Title\Status".
    help()->setOnlineHelp(&tipped, QStringLiteral("Title"), QString(), QString(), QStringLiteral("Status"));
    EXPECT_EQ(tipped.toolTip(), QStringLiteral("Tipped"));
    EXPECT_EQ(tipped.statusTip(), QStringLiteral("Title\\Status"));
}

TEST_F(KyHelpMgrTest, NullArgumentsWarn)
{
    KyMessageCatcher messages;
    // The casts pick the overload, since a bare nullptr would fit both. Each one has to warn and
    // return without touching the pointer; both use the same words, so the list holds that text
    // twice.
    help()->setOnlineHelp(static_cast<QWidget*>(nullptr));
    help()->setOnlineHelp(static_cast<KyAction*>(nullptr));
    EXPECT_EQ(messages.warnings(), QStringList(2, QStringLiteral("NULL pointer passed to KyHelpMgr::setOnlineHelp()")));
}

TEST_F(KyHelpMgrTest, TheToolTipGroupAnnouncesTheStatusTextOnEnterInEveryWindow)
{
    KyToolTipGroup* group = help()->toolTipGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->objectName(), QStringLiteral("KavStudioToolTipGroup"));
    EXPECT_EQ(group->parent(), help());
    // The signals are counted below without running the event loop, so the group has to announce
    // at once and not after a timer.
    EXPECT_FALSE(group->delay());
    QSignalSpy shown(group, &KyToolTipGroup::showTip);
    QSignalSpy removed(group, &KyToolTipGroup::removeTip);

    QWidget main;
    auto* docked = new QWidget(&main);
    // This window has no parent, so its widgets are not below the main one. A group that watched a
    // single window would miss them.
    QWidget floating(nullptr, Qt::Tool);
    auto* inFloating = new QWidget(&floating);
    // This widget gets no help text. It receives the same enter and leave events and must cause
    // neither signal, which is why three widgets give counts of two.
    auto* plain = new QWidget(&floating);
    help()->setOnlineHelp(docked, QStringLiteral("Move"), QStringLiteral("Moves"));
    help()->setOnlineHelp(inFloating, QString(), QStringLiteral("Scales"));
    for (QWidget* widget : {docked, inFloating, plain}) {
        // The events are sent straight to each widget, so no window has to be shown and the real
        // pointer plays no part.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(widget, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("Move\\Moves"));
    EXPECT_EQ(shown.at(1).at(0).toString(), QStringLiteral("Scales"));
    EXPECT_EQ(removed.count(), 2);
}

TEST_F(KyHelpMgrTest, WhatsThisLinksCloseTheWindowWithoutAPageOrAMainWindow)
{
    QWidget widget;
    widget.setObjectName(QStringLiteral("Described"));
    help()->setOnlineHelp(&widget);
    KyWhatsThis* whatsThis = KyWhatsThis::find(&widget);
    ASSERT_NE(whatsThis, nullptr);
    // An answer of true lets the what's-this window close. An empty link names no page, so there
    // is nothing to open first.
    EXPECT_TRUE(whatsThis->clicked(QString()));
    // This core has no main window.
    ASSERT_EQ(kyApp->getInterface(), nullptr);
    // Here a page is named, but there is no main window whose help pane could show it. The answer
    // has to be true all the same, without using the null interface.
    EXPECT_TRUE(whatsThis->clicked(QStringLiteral("move.htm")));
    QWhatsThisClickedEvent event(QStringLiteral("move.htm"));
    // The same link arrives as an event on the widget, which is how Qt reports a click in a
    // what's-this window. sendEvent passes back the handler's answer, so this covers the way from
    // the event to the what's-this object.
    EXPECT_TRUE(QApplication::sendEvent(&widget, &event));
}

} // namespace

#include "test_kyhelpmgr.moc"
