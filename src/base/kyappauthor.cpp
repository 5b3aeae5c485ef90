// The application object's author record.
#include "base/kyapp.h"

#include "base/kyapp_p.h"
#include "base/kyauthor.h"
#include "base/kymessageservice.h"
#include "interface/kysetupwizard.h"

#include <QtQml/QJSEngine>

KyAuthor* KyApp::getCurrentAuthor() const
{
    // A script that asks for the author must not take it over and collect it.
    if (d->currentAuthor)
        QJSEngine::setObjectOwnership(d->currentAuthor, QJSEngine::CppOwnership);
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
