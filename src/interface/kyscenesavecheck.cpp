/*
 * Lets the scene say whether a save is due and the main window ask the user; without a scene
 * nothing is due, without a window the check fails.
 */
#include "interface/kyscenesavecheck.h"

#include "elements/kyscene.h"
#include "interface/kymainwindow.h"

KySceneSaveCheck::KySceneSaveCheck() = default;

KySceneSaveCheck::~KySceneSaveCheck() = default;

bool KySceneSaveCheck::doCheck(KyMainWindow* window)
{
    return window && window->askSaveChanges(KyMainWindow::tr("Save changes before closing the scene?"));
}

bool KySceneSaveCheck::needsCheck()
{
    return kyScene && kyScene->needsSave();
}
