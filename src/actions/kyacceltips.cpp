/*
 * Rebuilds an action's tool tip and status tip around its current key. The suffix added last is
 * kept on the action as a dynamic property, so the next update can take exactly that text off
 * again.
 */
#include "actions/kyacceltips.h"

#include "actions/kyaction.h"
#include "base/kyapp.h"
#include "interface/kyhelpmgr.h"

namespace {

const char kyAccelTipsSuffix[] = "kyAccelTipsSuffix";

QString kyAccelTipsStrip(const QString& tip, const QString& suffix)
{
    return !suffix.isEmpty() && tip.endsWith(suffix) ? tip.left(tip.size() - suffix.size()) : tip;
}

} // namespace

void KyAccelTips::update(KyAction* action)
{
    // Empty on the first update, when the property is not set yet, and the tips then pass through
    // unchanged.
    const QString previous = action->property(kyAccelTipsSuffix).toString();
    action->setToolTip(kyAccelTipsStrip(action->toolTip(), previous));
    action->setStatusTip(kyAccelTipsStrip(action->statusTip(), previous));

    const QKeySequence key = action->shortcut();
    const QString suffix = key.isEmpty() ? QString()
                                         : QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText));
    // Must run between stripping and appending, since it may replace both tips.
    if (KyHelpMgr* help = kyApp ? kyApp->getHelpMgr() : nullptr)
        help->setOnlineHelp(action);
    action->setToolTip(QStringLiteral("%1%2").arg(action->toolTip(), suffix));
    action->setStatusTip(QStringLiteral("%1%2").arg(action->statusTip(), suffix));
    action->setProperty(kyAccelTipsSuffix, suffix);
}
