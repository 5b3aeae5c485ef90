#pragma once

#include "base/kycoreexport.h"
#include "base/kysimplescenedata.h"
#include "base/kytsimpledatafactory.h"

// Makes KySimpleSceneData items: from scripts with a name and an optional persistent flag.
class KYCORE_EXPORT KySimpleSceneDataFactory : public KyTSimpleDataFactory<KySimpleSceneData>
{
public:
    explicit KySimpleSceneDataFactory(const KyGUID& classId);
};
