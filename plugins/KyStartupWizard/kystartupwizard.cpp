/*
 * Waits for the application to report that its setup is complete, then shows at most one of two
 * questions. startup() only makes the connection; launchDialogs() does the work once the signal
 * arrives. It offers the tutorial list if there is one and the user has not switched the offer
 * off, and otherwise announces new content. Both switches are kept in one settings group, which is
 * pushed for each access and popped straight after.
 */
#include "kystartupwizard.h"

#include "kystartupcontentmgr.h"
#include "kystartupnewcontentquestiondlg.h"
#include "kystartuptutorialcontent.h"
#include "kystartupviewcontentquestiondlg.h"

#include "base/kyapp.h"
#include "base/kyappsettingsmgr.h"
#include "base/kymessageservice.h"
#include "interface/kymainwindow.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QMessageBox>

namespace {

const QString kyWizardGroup = QStringLiteral("Wizard");

// The fallback is false, so a dialog counts as wanted until its "DontShow" key has been set.
bool kyWizardSetting(KyAppSettingsMgr* settings, const char* key)
{
    settings->pushPath(kyWizardGroup);
    const bool value = settings->getBoolValue(QLatin1String(key), false);
    settings->popPath();
    return value;
}

} // namespace

KyStartupWizard::KyStartupWizard()
    : KyPlugin(QStringLiteral("KAV Studio Startup Wizard"), QString(), QString(), 0)
{
    setAuthor(QStringLiteral("KAV Studio"));
    setVersion(17304064);
    // The application object may be absent when the plug-in is constructed; the path is then
    // empty. It is escaped further down because it lands inside an HTML attribute.
    const QString documentation = kyApp ? kyApp->getDocumentationPath() : QString();
    setDescription(QStringLiteral("<a href=\"%1/KyStartupWizard/index.htm\">Documentation</a><br><br>This plug-in "
                                  "executes on startup and is used to allow the user to view selected tutorial "
                                  "content.")
                       .arg(documentation.toHtmlEscaped()));
}

KyStartupWizard::~KyStartupWizard() = default;

void KyStartupWizard::startup()
{
    if (kyApp)
        connect(kyApp, &KyApp::setupWizardComplete, this, &KyStartupWizard::launchDialogs);
}

void KyStartupWizard::launchDialogs()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (!window) {
        KyMessageService::ask(nullptr, KyMessageService::Warning, tr("Error"),
                              tr("The main window has not been created yet."), {QMessageBox::tr("&OK")});
        return;
    }
    KyAppSettingsMgr* settings = kyApp->getAppSettingsMgr();
    bool listShown = false;
    // The offer to list tutorials is made only when the list would hold one: an empty list after
    // a "Yes" tells the user nothing.
    KyStartupTutorialContent listing;
    QString path;
    QPixmap icon;
    QString description;
    // Reading one entry is enough to prove the list is not empty; the path, icon and description
    // are not used further.
    const bool tutorials = listing.loadTutorialList() && listing.nextTutorial(&path, &icon, &description);
    if (!tutorials)
        kyApp->log(tr("No tutorials are installed: the start offers none."));
    if (tutorials && !kyWizardSetting(settings, "DontShowStartupWizardDlg")) {
        KyMessageService::execDialog(new KyStartupViewContentQuestionDlg(window));
        listShown = true;
    }
    // The check runs with the wizard's group pushed, and the group is popped before
    // kyWizardSetting() pushes it again; otherwise the second push would come on top of the first.
    KyStartupContentMgr content;
    settings->pushPath(kyWizardGroup);
    const bool found = content.checkForNewContent();
    settings->popPath();
    if (!kyWizardSetting(settings, "DontShowNewContentDlg") && !listShown && found) {
        // Announced whatever the answer: the notice comes once for these files.
        content.saveCurrentContent();
        KyMessageService::execDialog(new KyStartupNewContentQuestionDlg(window));
    }
}
