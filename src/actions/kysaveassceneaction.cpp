/*
 * Hands the "save as" command to the main window, by default with Ctrl+Shift+S.
 */
#include "actions/kysaveassceneaction.h"

#include "base/kyapp.h"
#include "interface/kymainwindow.h"

KySaveAsSceneAction::KySaveAsSceneAction()
    : KyInternalAction(tr("Scene..."), tr("Save As a Scene"))
{
    updateAccelTips();
}

KySaveAsSceneAction::~KySaveAsSceneAction() = default;

QString KySaveAsSceneAction::getActionGroup() const
{
    return tr("File");
}

QKeySequence KySaveAsSceneAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+Shift+S"), QKeySequence::PortableText);
}

void KySaveAsSceneAction::executeAction()
{
    KyMainWindow* window = kyApp ? kyApp->getInterface() : nullptr;
    // The file name is passed empty because the user is to name the file. Without a main window
    // nothing is saved.
    if (window)
        window->doFileSaveAs(nullptr, QString());
}
