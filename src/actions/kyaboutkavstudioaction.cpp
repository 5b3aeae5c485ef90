/*
 * Puts a command in the Help group that opens the about screen at the middle of the primary
 * screen.
 */
#include "actions/kyaboutkavstudioaction.h"

#include "interface/kyaboutscreen.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

KyAboutKavStudioAction::KyAboutKavStudioAction()
    : KyInternalAction(tr("&About KAV Studio..."), tr("Show the About KAV Studio Dialog"))
{
    updateAccelTips();
}

KyAboutKavStudioAction::~KyAboutKavStudioAction() = default;

QString KyAboutKavStudioAction::getActionGroup() const
{
    return tr("Help");
}

void KyAboutKavStudioAction::executeAction()
{
    // Centred on the default screen wherever the main window stands.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen there is no centre to compute, so nothing is shown.
    if (!screen)
        return;
    // QRect's right() is left + width - 1, so a 1920x1080 screen at the origin gives the centre
    // (959, 539).
    const QRect desktop = screen->geometry();
    new KyAboutScreen((desktop.left() + desktop.right()) / 2, (desktop.top() + desktop.bottom()) / 2);
}
