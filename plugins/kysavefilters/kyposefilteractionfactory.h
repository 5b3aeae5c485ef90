#pragma once

#include "kyposefilteraction.h"

#include "base/kytclassfactory.h"

// Made without arguments only: a script that passes any gets no object.
class KyPoseFilterActionFactory : public KyTClassFactory<KyPoseFilterAction>
{
public:
    using KyTClassFactory<KyPoseFilterAction>::KyTClassFactory;
    using KyTClassFactory<KyPoseFilterAction>::createInstance;
    QObject* createInstance(const QJSValueList& arguments) const override;
};
