// The application object's author record.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "interface/kysetupwizard.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWizardPage>

KyAuthor* KyApp::getCurrentAuthor() const
{
    KyScriptOwnership::keep(d->currentAuthor);
    return d->currentAuthor;
}

namespace {

// Runs the setup wizard with the pages asked for (at least one) and, on Finish, makes its author
// the current record in place of the old one and writes it.
bool kyDoSetupWizard(KyAuthor*& current, bool authorPage, bool categoryPage)
{
    // A title bar only: no close box, no minimise or maximise buttons.
    KySetupWizard wizard(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    wizard.setObjectName(QStringLiteral("KySetupWizardDlg"));
    wizard.setModal(false);
    if (!authorPage)
        wizard.removePage(wizard.getAuthorPageId());
    if (!categoryPage)
        wizard.removePage(wizard.getCategoryPageId());
    const int last = categoryPage ? wizard.getCategoryPageId() : wizard.getAuthorPageId();
    if (QWizardPage* page = wizard.page(last))
        page->setFinalPage(true);
    if (current)
        wizard.setAuthor(current);
    if (KyMessageService::execDialog(&wizard) == QDialog::Accepted) {
        delete current;
        current = wizard.getAuthor();
        writeAuthorData(current);
    }
    return true;
}

} // namespace

bool KyApp::editAuthorInformation(bool, bool, bool, bool)
{
    return kyDoSetupWizard(d->currentAuthor, true, false);
}
