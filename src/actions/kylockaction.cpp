#include "actions/kylockaction.h"

KyLockAction::KyLockAction(const QString& text, const QString& description)
    : KyInternalAction(text, description)
{
}

KyLockAction::~KyLockAction() = default;
