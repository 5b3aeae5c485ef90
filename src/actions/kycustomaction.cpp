/*
 * Runs a user script, held either as code or as a file name, when the action is triggered.
 * m_isFile decides how m_script is read, so setScript() replaces both together.
 */
#include "actions/kycustomaction.h"

#include "base/kyapp.h"
#include "general/kyscript.h"

KyCustomAction::KyCustomAction(const QString& name, const QString& text, const QString& description,
                               const QString& script, bool isFile, const QKeySequence& accel,
                               const QString& iconFile)
    : KyAction(text, description), m_script(script), m_isFile(isFile)
{
    setObjectName(name);
    setShortcut(accel);
    setIcon(iconFile);
}

KyCustomAction::~KyCustomAction() = default;

QString KyCustomAction::getScript() const
{
    return m_script;
}

bool KyCustomAction::isFile() const
{
    return m_isFile;
}

void KyCustomAction::setScript(const QString& script, bool isFile)
{
    m_script = script;
    m_isFile = isFile;
}

void KyCustomAction::executeAction()
{
    // A new script object for each trigger keeps no code from the run before.
    KyScript script;
    // The file is read at each trigger, so edits to it count from the next one. "tools/a.ks" is
    // tried as given first, then below the scripts folder.
    if (m_isFile) {
        // A relative path that is not found where the program runs is one below the scripts folder.
        if (!script.loadFromFile(m_script) && kyApp)
            script.loadFromFile(kyApp->getScriptsPath() + QLatin1Char('/') + m_script);
    } else {
        script.setCode(m_script);
    }
    script.execute();
}
