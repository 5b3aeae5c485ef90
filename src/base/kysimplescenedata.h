#pragma once

#include "base/kycoreexport.h"
#include "base/kyscenedata.h"
#include "base/kytsimpledata.h"

Q_MOC_INCLUDE("base/kysettings.h")

// Scene data that is a plain settings list, for scripts and for plug-ins that need nothing more.
class KYCORE_EXPORT KySimpleSceneData : public KyTSimpleData<KySceneData>
{
    Q_OBJECT
public:
    KySimpleSceneData(const char* name, bool persistent);
    ~KySimpleSceneData() override;

    using KyTSimpleData<KySceneData>::getSettings;

public slots:
    KySettings* getSettings();
};
