#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <ostream>

class KyActionMenu;
class KyActionMgr;
class KyMainWindow;
class KyToolBar;
class QMenu;

// Texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace KyActionTest {
// The items of a menu as a short text: "A:class", "C:name", "S", "M:label[...]", joined by ",".
QString menuText(const KyActionMenu* menu);
// A toolbar's items the same way.
QString toolBarText(const KyToolBar* bar);
// Runs body in a core with an interface once it has started; the help file of the tests is in
// place first. The warning and debug lines of the run's log land in warnings, without their
// "WARNING: " and "DEBUG: ".
void runInterface(const std::function<void(KyMainWindow*, KyActionMgr*)>& body, bool slave = false,
                  QStringList* warnings = nullptr);
// Runs open, which pops a menu up; once it is up, act gets it and must close it. False when no
// menu came.
bool withPopup(const std::function<void()>& open, const std::function<void(QMenu*)>& act);
// Chooses the menu's entry of that text with the keys, as a user picks it; a failure without one.
void chooseEntry(QMenu* menu, const QString& entry);
// Every action's class and key, as "class=key" lines.
QStringList keys(const KyActionMgr* mgr);
} // namespace KyActionTest
