#include "elements/kybackdrop.h"

KyBackdrop::KyBackdrop(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Backdrop"));
}

KyBackdrop::~KyBackdrop() = default;
