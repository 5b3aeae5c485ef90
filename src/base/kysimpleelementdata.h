#pragma once

#include "base/kycoreexport.h"
#include "base/kyelementdata.h"
#include "base/kytsimpledata.h"

Q_MOC_INCLUDE("base/kysettings.h")

// Element data that is a plain settings list, for scripts and for plug-ins that need nothing more.
class KYCORE_EXPORT KySimpleElementData : public KyTSimpleData<KyElementData>
{
    Q_OBJECT
public:
    KySimpleElementData(const char* name, bool persistent);
    ~KySimpleElementData() override;

    using KyTSimpleData<KyElementData>::getSettings;

public slots:
    KySettings* getSettings();
};
