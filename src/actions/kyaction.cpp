#include "actions/kyaction.h"

KyAction::KyAction(QObject* parent)
    : QAction(parent)
{
}

KyAction::~KyAction() = default;
