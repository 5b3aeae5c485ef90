/*
 * Loads a script from the application's scripts folder and executes it for the rotation limit
 * commands; without an application object it does nothing.
 */
#include "actions/kylimitsaction.h"

#include "base/kyapp.h"
#include "general/kyscript.h"

KyLimitsAction::KyLimitsAction(const QString& text, const QString& description)
    : KyPropertiesAction(text, description)
{
}

KyLimitsAction::~KyLimitsAction() = default;

void KyLimitsAction::runScript(const QString& fileName)
{
    if (!kyApp)
        return;
    KyScript script(nullptr);
    if (script.loadFromFile(kyApp->getScriptsPath() + fileName))
        script.execute();
}
