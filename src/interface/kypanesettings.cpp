/*
 * Defines the constructor and destructor, both defaulted, with no behaviour beyond KySettings.
 */
#include "interface/kypanesettings.h"

KyPaneSettings::KyPaneSettings() = default;

KyPaneSettings::~KyPaneSettings() = default;
