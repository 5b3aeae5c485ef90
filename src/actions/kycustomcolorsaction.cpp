/*
 * Runs the interface colours dialog as a modal command and ties its own enabled state to the
 * application's current style, following each style change.
 */
#include "actions/kycustomcolorsaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "actions/kycustomizecolorsdlg.h"
#include "interface/kymainwindow.h"
#include "style/kystyle.h"

KyCustomColorsAction::KyCustomColorsAction()
    : KyInternalAction(tr("&Customize Colors..."), tr("Customize the interface colors"))
{
    // Its tips are first refreshed when the action manager gives it its key.
    if (kyApp) {
        connect(kyApp, &KyApp::styleChanged, this, &KyCustomColorsAction::updateStyle);
        // The signal reports only later changes, so the style already in use is read once here.
        updateStyle(kyApp->getStyle());
    } else {
        updateStyle(nullptr);
    }
}

KyCustomColorsAction::~KyCustomColorsAction() = default;

QString KyCustomColorsAction::getActionGroup() const
{
    return tr("Interface");
}

void KyCustomColorsAction::executeAction()
{
    KyCustomizeColorsDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}

void KyCustomColorsAction::updateStyle(KyStyle* style)
{
    // A null style or a count of 0 disables the command; one colour is enough to enable it.
    setEnabled(style && style->getNumInterfaceColors() >= 1);
}
