/*
 * Supplies the script action with the symmetrize script's path below the home folder, and sets its
 * group and default key, Shift+Y.
 */
#include "actions/kysymmetryaction.h"

KySymmetryAction::KySymmetryAction()
    : KyScriptAction(tr("Symmetry..."), tr("Show the Symmetry Dialog"), QStringLiteral("/scripts/symmetrize.ksb"))
{
    updateAccelTips();
}

KySymmetryAction::~KySymmetryAction() = default;

QString KySymmetryAction::getActionGroup() const
{
    return tr("Parameters");
}

QKeySequence KySymmetryAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Shift+Y"), QKeySequence::PortableText);
}
