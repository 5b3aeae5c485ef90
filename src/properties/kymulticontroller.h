#pragma once

#include "base/kybase.h"
#include "base/kycoreexport.h"
#include "base/kytime.h"

#include <QtCore/QString>

// Computes several related values at once (three rotation angles, say) and feeds each into a
// different property through a component controller in that property's chain.
class KYCORE_EXPORT KyMultiController : public KyBase
{
    Q_OBJECT
public:
    KyMultiController();
    ~KyMultiController() override;

public slots:
    virtual double getValue(int component, KyTime tm) = 0;
    virtual QString description() const = 0;

signals:
    void currentValueChanged();
};
