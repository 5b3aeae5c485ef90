#pragma once

#include "kyposefilter.h"

#include "base/kytclassfactory.h"

// Made without arguments only: a script that passes any gets no object.
class KyPoseFilterFactory : public KyTClassFactory<KyPoseFilter>
{
public:
    using KyTClassFactory<KyPoseFilter>::KyTClassFactory;
    using KyTClassFactory<KyPoseFilter>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
