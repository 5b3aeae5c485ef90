/*
 * Gives a view tool neutral defaults: presses and double clicks return false, the other event
 * handlers do nothing, and switching the tool on or off just emits a signal. The options menu is
 * made on first request and then kept.
 */
#include "opengl/kyviewtool.h"

#include "actions/kyactionmenu.h"

#include <QtCore/QString>

#include <new>

KyViewTool::KyViewTool(QObject* parent)
    : KyBase(parent)
{
}

KyViewTool::~KyViewTool()
{
    // The menu is created without a parent, so the tool deletes it; null is harmless.
    delete m_optionsMenu;
}

void KyViewTool::activate()
{
    emit activated();
}

void KyViewTool::deactivate()
{
    emit deactivated();
}

bool KyViewTool::mousePress(Ky3DViewport*, QMouseEvent*)
{
    return false;
}

bool KyViewTool::mouseDoubleClick(Ky3DViewport*, QMouseEvent*)
{
    return false;
}

void KyViewTool::mouseMove(Ky3DViewport*, QMouseEvent*) {}
void KyViewTool::mouseRelease(Ky3DViewport*, QMouseEvent*) {}
void KyViewTool::mouseOver(Ky3DViewport*, QMouseEvent*) {}
void KyViewTool::mouseLeave(Ky3DViewport*, QEvent*) {}
void KyViewTool::keyPress(Ky3DViewport*, QKeyEvent*) {}
void KyViewTool::keyRelease(Ky3DViewport*, QKeyEvent*) {}
void KyViewTool::contextMenu(Ky3DViewport*, KyMenu*, const QPoint&) {}

QString KyViewTool::whatsThisText() const
{
    return QString();
}

QWidget* KyViewTool::getPane(QWidget*) const
{
    return nullptr;
}

void KyViewTool::buildOptionsMenu(KyActionMenu*) const {}

int KyViewTool::getOptionsMenuVersion() const
{
    return 0;
}

void KyViewTool::added(KyViewportMgr*) {}

KyActionMenu* KyViewTool::getOptionsMenu()
{
    if (!m_optionsMenu) {
        m_optionsMenu = new (std::nothrow) KyActionMenu;
        if (!m_optionsMenu)
            throw QStringLiteral("Out of Memory");
        // The member is already set, so a nested getOptionsMenu() call gets this menu instead of
        // building another.
        buildOptionsMenu(m_optionsMenu);
    }
    return m_optionsMenu;
}
