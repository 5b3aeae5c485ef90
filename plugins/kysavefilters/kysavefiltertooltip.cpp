/*
 * Sets the help first, then reads the tool tip back and appends the shortcut, so "Save" with
 * Ctrl+S becomes "Save (Ctrl+S)".
 */
#include "kysavefiltertooltip.h"

#include "actions/kyaction.h"
#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"

void KySaveFilterToolTip::refresh(KyAction* action)
{
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(action);
    const QString key = action->shortcut().toString(QKeySequence::NativeText);
    action->setToolTip(QStringLiteral("%1%2").arg(action->toolTip(),
                                                  key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key)));
}
