/*
 * Asks whether to view newly arrived tutorials and, on Yes, has KyStartupContentBrowser show their
 * folder. Both answers arrive in done, which stores the check box state before the base class
 * closes the dialog.
 */
#include "kystartupnewcontentquestiondlg.h"

#include "kystartupcontentbrowser.h"
#include "kystartupdialogparts.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"

#include <QtWidgets/QCheckBox>

KyStartupNewContentQuestionDlg::KyStartupNewContentQuestionDlg(QWidget* parent)
    : QDialog(parent)
{
    m_dontShow = KyStartupDialogParts::buildQuestion(
        this, tr("There are new Tutorials available for KAV Studio.\nDo you want to view the new listings?"));
}

KyStartupNewContentQuestionDlg::~KyStartupNewContentQuestionDlg() = default;

void KyStartupNewContentQuestionDlg::done(int r)
{
    KyAppSettingsMgr* settings = kyApp ? kyApp->getAppSettingsMgr() : nullptr;
    // Paired with popPath below under the same null test; the value must be written between the
    // two to land under "Wizard".
    if (settings)
        settings->pushPath(QStringLiteral("Wizard"));
    if (r == QDialog::Accepted) {
        KyStartupContentBrowser browser;
        browser.showTutorialsFolder();
    }
    if (settings) {
        settings->setBoolValue(QStringLiteral("DontShowNewContentDlg"), m_dontShow->isChecked());
        settings->popPath();
    }
    // Has to come last: it closes the dialog, which is set to be deleted on close.
    QDialog::done(r);
}
