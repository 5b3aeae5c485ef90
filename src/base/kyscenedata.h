#pragma once

#include "base/kycoreexport.h"
#include "base/kycustomdata.h"

// Custom data of the scene as a whole.
class KYCORE_EXPORT KySceneData : public KyCustomData
{
    Q_OBJECT
public:
    KySceneData(const char* name, bool persistent);
    ~KySceneData() override;
};
