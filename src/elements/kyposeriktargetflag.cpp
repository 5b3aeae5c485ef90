/*
 * Hands the marker's item name to KyElementData and adds nothing more.
 */
#include "elements/kyposeriktargetflag.h"

KyPoserIKTargetFlag::KyPoserIKTargetFlag() : KyElementData("PoserIKTarget", true) {}

KyPoserIKTargetFlag::~KyPoserIKTargetFlag() = default;
