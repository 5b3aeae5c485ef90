#include "elements/kybackdrop.h"

KyBackdrop::KyBackdrop(QObject* parent) : KyBase(parent)
{
    setObjectName(QStringLiteral("Backdrop"));
}

KyBackdrop::~KyBackdrop() = default;
