/*
 * Turns action menus and toolbars into short texts that tests can compare as strings, and starts a
 * core with a main window for a test body to work in. runInterface() writes the help file, runs
 * the body inside the core and reads the log once that core has been destroyed. withPopup() and
 * chooseEntry() belong together: the first hands the open popup to a callback, and the second
 * picks an entry from it.
 */
#include "kyactiontest.h"

#include "kyapptestcore.h"
#include "kymessagecatcher.h"
#include "kynextmenu.h"
#include "kytesthome.h"

#include "actions/kyaction.h"
#include "actions/kyactionmenu.h"
#include "actions/kyactionmenuitem.h"
#include "actions/kyactionmgr.h"
#include "base/kyapp.h"
#include "interface/kymainwindow.h"
#include "interface/kytoolbar.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

QString KyActionTest::menuText(const KyActionMenu* menu)
{
    QStringList parts;
    for (const KyActionMenuItem* item : menu->itemListIterator()) {
        switch (item->type()) {
        case KyActionMenuItem::Separator:
            parts << QStringLiteral("S");
            break;
        case KyActionMenuItem::Action:
            parts << QStringLiteral("A:") + item->getAction();
            break;
        case KyActionMenuItem::CustomAction:
            parts << QStringLiteral("C:") + item->getAction();
            break;
        case KyActionMenuItem::SubMenu:
            // A sub-menu item may hold no menu. It then prints with empty brackets, so "M:Sub[]"
            // can mean a missing menu as well as an empty one. Nested menus recurse, as in
            // "M:Sub[A:One,M:In[S]]".
            parts << QStringLiteral("M:") + item->getSubMenuLabel() + QLatin1Char('[') +
                         (item->getSubMenu() ? menuText(item->getSubMenu()) : QString()) + QLatin1Char(']');
            break;
        }
    }
    return parts.join(QLatin1Char(','));
}

QString KyActionTest::toolBarText(const KyToolBar* bar)
{
    QStringList parts;
    for (const KyToolBarItem* item : bar->itemListIterator())
        parts << (item->type() == KyToolBarItem::Separator ? QStringLiteral("S") : item->getAction());
    return parts.join(QLatin1Char(','));
}

void KyActionTest::runInterface(const std::function<void(KyMainWindow*, KyActionMgr*)>& body, bool slave,
                                QStringList* warnings)
{
    // KyTestTips reads its tips in its constructor, so its help entry has to be on disk before the
    // core creates the actions.
    KyTestHome::writeFile(KyAppTest::home() + QStringLiteral("/resources/actiontests.ksh"),
                          "<KavStudioHelpMgr><HelpText Name=\"KyTestTips\"><ToolTip>T</ToolTip>"
                          "<StatusTip>S</StatusTip><WhatsThis>W</WhatsThis></HelpText></KavStudioHelpMgr>");
    bool ran = false;
    {
        KyAppTestCore core({}, true, slave);
        EXPECT_TRUE(core.run([&]() {
            ran = true;
            KyMainWindow* window = core->getInterface();
            // A failed ASSERT returns from this lambda alone: the body is skipped, but the checks
            // after run() still take place.
            ASSERT_NE(window, nullptr);
            ASSERT_NE(window->getActionMgr(), nullptr);
            body(window, window->getActionMgr());
        }));
    }
    EXPECT_TRUE(ran);
    // The block above has ended, so the core is gone and lines logged while it shut down are read
    // too.
    if (warnings) {
        warnings->clear();
        for (const QString& line : KyAppTest::logLines()) {
            if (line.startsWith(QLatin1String("WARNING: ")))
                *warnings << line.mid(9);
            else if (line.startsWith(QLatin1String("DEBUG: ")))
                *warnings << line.mid(7);
        }
    }
}

QStringList KyActionTest::keys(const KyActionMgr* mgr)
{
    QStringList lines;
    for (int i = 0; i < mgr->getNumActions(); ++i) {
        KyAction* action = mgr->getAction(i);
        // Lines follow the manager's index order, so two lists can be compared position by
        // position. An action without a key gives a line that ends in "=".
        lines << QString::fromLatin1(action->metaObject()->className()) + QLatin1Char('=') +
                     action->shortcut().toString(QKeySequence::PortableText);
    }
    return lines;
}

bool KyActionTest::withPopup(const std::function<void()>& open, const std::function<void(QMenu*)>& act)
{
    return KyNextMenu::during(open, act);
}

void KyActionTest::chooseEntry(QMenu* menu, const QString& entry)
{
    if (!KyNextMenu::choose(menu, entry))
        ADD_FAILURE() << "no entry " << entry.toStdString();
}
