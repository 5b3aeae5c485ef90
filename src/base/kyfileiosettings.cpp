/*
 * Adds no state or behaviour to KySettings, only a distinct type.
 */
#include "base/kyfileiosettings.h"

KyFileIOSettings::KyFileIOSettings() = default;

KyFileIOSettings::~KyFileIOSettings() = default;
