#pragma once

#include "base/kycoreexport.h"
#include "base/kysimpleelementdata.h"
#include "base/kytsimpledatafactory.h"

// Makes KySimpleElementData items: from scripts with a name and an optional persistent flag.
class KYCORE_EXPORT KySimpleElementDataFactory : public KyTSimpleDataFactory<KySimpleElementData>
{
public:
    explicit KySimpleElementDataFactory(const KyGUID& classId);
};
