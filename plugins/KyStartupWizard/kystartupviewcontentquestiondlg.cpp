/*
 * Asks whether to list the installed tutorials and, on Yes, runs KyStartupViewTutorialsDlg from
 * inside done. Both answers pass through there, so the check box is stored for either one before
 * the base class closes the question.
 */
#include "kystartupviewcontentquestiondlg.h"

#include "kystartupdialogparts.h"
#include "kystartupviewtutorialsdlg.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"

#include <QtWidgets/QCheckBox>

KyStartupViewContentQuestionDlg::KyStartupViewContentQuestionDlg(QWidget* parent)
    : QDialog(parent)
{
    m_dontShow = KyStartupDialogParts::buildQuestion(
        this, tr(" Would you like to view a listing of installed tutorials for KAV Studio?"));
}

KyStartupViewContentQuestionDlg::~KyStartupViewContentQuestionDlg() = default;

void KyStartupViewContentQuestionDlg::done(int r)
{
    // The list gets the main window as its parent, not this question, which is about to close and
    // be deleted.
    if (r == QDialog::Accepted)
        KyMessageService::execDialog(new KyStartupViewTutorialsDlg(kyApp ? kyApp->getInterface() : nullptr));
    // Without a settings manager the choice is not stored, but the dialog still closes.
    if (KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr) {
        settings->pushPath(QStringLiteral("Wizard"));
        settings->setBoolValue(QStringLiteral("DontShowStartupWizardDlg"), m_dontShow->isChecked());
        settings->popPath();
    }
    QDialog::done(r);
}
