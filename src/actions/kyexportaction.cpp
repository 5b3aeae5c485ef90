/*
 * Passes the export command on to the main window, which carries it out; without an application or
 * a window nothing happens.
 */
#include "actions/kyexportaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

KyExportAction::KyExportAction()
    : KyInternalAction(tr("&Export..."), tr("Export the current Scene"))
{
    updateAccelTips();
}

KyExportAction::~KyExportAction() = default;

QString KyExportAction::getActionGroup() const
{
    return tr("File");
}

void KyExportAction::executeAction()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    if (window)
        window->doFileExport(nullptr);
}
