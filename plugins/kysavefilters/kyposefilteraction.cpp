#include "kyposefilteraction.h"

#include "kysavefiltertooltip.h"

KyPoseFilterAction::KyPoseFilterAction() : KySaveFilterAction("KyPoseFilter")
{
    KySaveFilterToolTip::refresh(this);
}

KyPoseFilterAction::~KyPoseFilterAction() = default;

void KyPoseFilterAction::setAccel(const QKeySequence& key)
{
    KySaveFilterAction::setAccel(key);
    KySaveFilterToolTip::refresh(this);
}
