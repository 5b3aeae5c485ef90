/*
 * Defines the world-space modifier base's constructor and destructor, both defaulted.
 */
#include "rigging/kywsmodifier.h"

KyWSModifier::KyWSModifier() = default;

KyWSModifier::~KyWSModifier() = default;
