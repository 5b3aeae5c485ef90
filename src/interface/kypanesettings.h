#pragma once

#include "base/kysettings.h"

// The state one pane keeps in an interface layout: what it writes in saveSettings and reads back
// in restoreSettings.
class KYCORE_EXPORT KyPaneSettings : public KySettings
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPaneSettings();
    ~KyPaneSettings() override;
};
