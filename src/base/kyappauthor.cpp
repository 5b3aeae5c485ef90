// The application object's author record.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "base/kyscriptownership.h"
#include "interface/kysetupwizard.h"


KyAuthor* KyApp::getCurrentAuthor() const
{
    KyScriptOwnership::keep(d->currentAuthor);
    return d->currentAuthor;
}

bool KyApp::editAuthorInformation(bool, bool, bool, bool)
{
    KySetupWizard wizard(activeWindow());
    wizard.reduceToAuthorPage();
    if (d->currentAuthor)
        wizard.setAuthor(d->currentAuthor);
    if (KyMessageService::execDialog(&wizard) == QDialog::Accepted) {
        delete d->currentAuthor;
        d->currentAuthor = wizard.getAuthor();
        writeAuthorData(d->currentAuthor);
    }
    return true;
}
