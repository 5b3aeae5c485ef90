/*
 * Opens the preferences dialog over the main window, from the Edit group or with F2.
 */
#include "actions/kypreferencesaction.h"

#include "base/kyapp.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"
#include "interface/kyprefsdlg.h"

KyPreferencesAction::KyPreferencesAction()
    : KyInternalAction(tr("&Preferences..."), tr("Show the Preferences Dialog"))
{
    updateAccelTips();
}

KyPreferencesAction::~KyPreferencesAction() = default;

QString KyPreferencesAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyPreferencesAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("F2"), QKeySequence::PortableText);
}

void KyPreferencesAction::executeAction()
{
    // The dialog lives on the stack and is destroyed when this method returns, so execDialog() has
    // to block until the user closes it. Without kyApp the dialog gets no parent.
    KyPrefsDlg dialog(kyApp ? kyApp->getInterface() : nullptr);
    KyMessageService::execDialog(&dialog);
}
