#pragma once

#include <QtCore/QObject>

#include <functional>

class QMenu;
class QString;

// Acts on the next popup menu to show, the way a user does, without racing the window system. A
// popup is closed again when the application is deactivated, which on an X server without a window
// manager happens a moment after the popup takes the keyboard; so the act runs the moment the
// menu's own event loop first runs, not on a timer's tick that may come too late.
class KyNextMenu : public QObject
{
public:
    // Watches from now on; act(menu) runs once, on the first menu shown. With once, the watch
    // deletes itself after it acted.
    explicit KyNextMenu(std::function<void(QMenu*)> act, bool once = false);
    ~KyNextMenu() override;

    bool wasSeen() const { return m_seen; }

    // Runs open() (which shows a menu, usually with exec()) and act(menu) on the first popup menu
    // shown meanwhile, from inside that menu's event loop. True when a menu was shown.
    static bool during(const std::function<void()>& open, const std::function<void(QMenu*)>& act);

    // Makes the entry of that text the active one and presses Return, as a user chooses it; a menu
    // without such an entry (or an empty text) is closed with Escape. False when none was chosen.
    static bool choose(QMenu* menu, const QString& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QMenu*)> m_act;
    bool m_once;
    bool m_seen = false;
};
