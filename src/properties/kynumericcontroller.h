#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "properties/kycontroller.h"

// A controller of a numeric property's chain: it turns the incoming value at a time into its
// result, and back.
class KYCORE_EXPORT KyNumericController : public KyController
{
    Q_OBJECT
public:
    explicit KyNumericController(ControllerEffect effect);
    ~KyNumericController() override;

public slots:
    // The result for the incoming value at tm; local is set when the property's local value is
    // asked for rather than its value.
    virtual double apply(double val, KyTime tm, bool local) = 0;
    // The incoming value that would give val; the identity unless a controller knows better.
    virtual double applyInverse(double val, KyTime tm, bool local);
};
