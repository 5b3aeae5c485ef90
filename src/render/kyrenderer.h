#pragma once

#include "base/kycoreexport.h"
#include "base/kybase.h"

// Base of every renderer the system can drive; renderer plug-ins derive from it. The render
// manager receives every factory whose class derives from it.
class KYCORE_EXPORT KyRenderer : public KyBase
{
    Q_OBJECT
public:
    KyRenderer();
    ~KyRenderer() override;

signals:
    void aboutToRender(KyRenderer* renderer);
    void renderFinished(KyRenderer* renderer);
};
