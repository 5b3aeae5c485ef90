/*
 * Hands the primary selection to the shared kyCopyData, which keeps the copied settings for a
 * later paste.
 */
#include "actions/kycopyaction.h"

#include "actions/kycopydata.h"
#include "elements/kynode.h"
#include "elements/kyscene.h"

KyCopyAction::KyCopyAction()
    : KyInternalAction(tr("Copy Settings"), tr("Copy settings from the primary selection"))
{
    updateAccelTips();
}

KyCopyAction::~KyCopyAction() = default;

QString KyCopyAction::getActionGroup() const
{
    return tr("Edit");
}

QKeySequence KyCopyAction::getDefaultAccel() const
{
    return QKeySequence(QStringLiteral("Ctrl+C"), QKeySequence::PortableText);
}

void KyCopyAction::executeAction()
{
    // With no scene or no primary selection the earlier copy stays in place and can still be
    // pasted.
    if (KyNode* primary = kyScene ? kyScene->getPrimarySelection() : nullptr)
        kyCopyData.copyFrom(primary);
}
