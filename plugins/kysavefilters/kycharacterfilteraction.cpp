/*
 * Passes the base action the class name of the character filter.
 */
#include "kycharacterfilteraction.h"

KyCharacterFilterAction::KyCharacterFilterAction() : KyPresetFilterAction("KyCharacterFilter")
{
}

KyCharacterFilterAction::~KyCharacterFilterAction() = default;
