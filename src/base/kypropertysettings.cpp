/*
 * Defines the constructor and destructor, adding no state to KySettings.
 */
#include "base/kypropertysettings.h"

KyPropertySettings::KyPropertySettings() = default;

KyPropertySettings::~KyPropertySettings() = default;
