#include "rigging/kymodifier.h"

KyModifier::KyModifier() = default;

KyModifier::~KyModifier() = default;
