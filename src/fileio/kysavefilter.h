#pragma once

#include "base/kycoreexport.h"
#include "fileio/kyfileio.h"

// Base of every save filter: writes presets (poses, materials, lights ...) as scripts. The
// save-filter manager receives every factory whose class derives from it.
class KYCORE_EXPORT KySaveFilter : public KyFileIO
{
    Q_OBJECT
public:
    explicit KySaveFilter(QObject* parent = nullptr);
    ~KySaveFilter() override;
};
