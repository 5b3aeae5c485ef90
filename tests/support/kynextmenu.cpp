/*
 * An event filter on the whole application waits for a menu window to show, then posts the act to
 * that menu, so that it runs inside the loop exec() starts. The watch has to live until then, or
 * the act is dropped.
 */
#include "kynextmenu.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

KyNextMenu::KyNextMenu(std::function<void(QMenu*)> act, bool once) : m_act(std::move(act)), m_once(once)
{
    qApp->installEventFilter(this);
}

KyNextMenu::~KyNextMenu()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KyNextMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (m_seen || event->type() != QEvent::Show)
        return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    // A menu embedded in another widget is no popup and does not use up the watch.
    if (!menu || !menu->isWindow())
        return false;
    m_seen = true;
    qApp->removeEventFilter(this);
    QPointer<QMenu> shown(menu);
    // Weak pointers, since the menu or the watch may be gone before the queued call runs.
    QPointer<KyNextMenu> self(this);
    // Queued, so that it runs once the menu has finished showing: the first thing its loop does.
    QMetaObject::invokeMethod(
        menu, [shown, self]() {
            if (!self)
                return;
            if (shown)
                self->m_act(shown);
            // Needs a watch made with new; during() keeps its own on the stack and leaves once
            // false.
            if (self->m_once)
                self->deleteLater();
        },
        Qt::QueuedConnection);
    return false;
}

bool KyNextMenu::during(const std::function<void()>& open, const std::function<void(QMenu*)>& act)
{
    KyNextMenu watch(act);
    open();
    return watch.wasSeen();
}

bool KyNextMenu::choose(QMenu* menu, const QString& entry)
{
    if (!entry.isEmpty()) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->text() == entry) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return true;
            }
        }
    }
    QTest::keyClick(menu, Qt::Key_Escape);
    return false;
}
