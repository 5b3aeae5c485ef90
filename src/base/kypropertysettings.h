#pragma once

#include "base/kysettings.h"

// The attributes of a property.
class KYCORE_EXPORT KyPropertySettings : public KySettings
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPropertySettings();
    ~KyPropertySettings() override;
};
