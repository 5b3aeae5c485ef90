/*
 * Passes the import on to the main window; without an application object or a window the command
 * does nothing and reports no error.
 */
#include "actions/kyimportaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

KyImportAction::KyImportAction()
    : KyInternalAction(tr("&Import..."), tr("Import an existing file"))
{
    updateAccelTips();
}

KyImportAction::~KyImportAction() = default;

QString KyImportAction::getActionGroup() const
{
    return tr("File");
}

void KyImportAction::executeAction()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window)
        window->doFileImport(nullptr);
}
