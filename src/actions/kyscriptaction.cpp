/*
 * Runs the script that a subclass names, resolved against the home folder.
 */
#include "actions/kyscriptaction.h"

#include "base/kyapp.h"
#include "general/kyscript.h"

KyScriptAction::KyScriptAction(const QString& text, const QString& description, const QString& scriptPath)
    : KyInternalAction(text, description), m_scriptPath(scriptPath)
{
}

KyScriptAction::~KyScriptAction() = default;

void KyScriptAction::executeAction()
{
    if (!kyApp)
        return;
    KyScript script(nullptr);
    // The parts are joined without a separator; a script that fails to load is not executed.
    if (script.loadFromFile(kyApp->getHomePath() + m_scriptPath))
        script.execute();
}
