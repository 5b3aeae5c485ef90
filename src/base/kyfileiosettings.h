#pragma once

#include "base/kysettings.h"

// The options handed to an importer or exporter.
class KYCORE_EXPORT KyFileIOSettings : public KySettings
{
    Q_OBJECT
public:
    Q_INVOKABLE KyFileIOSettings();
    ~KyFileIOSettings() override;
};
