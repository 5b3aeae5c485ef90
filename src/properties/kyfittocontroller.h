#pragma once

#include "base/kycoreexport.h"
#include "base/kytime.h"
#include "properties/kymulticontroller.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("elements/kybone.h")

class KyBone;

// Attaches a bone of one figure to a bone of another through a controller group that holds
// rotation values for the bone (and, for a bone right below its skeleton, translation values),
// which component controllers feed into the bone's transform properties. The values are held, not
// computed: they stay 0.
class KYCORE_EXPORT KyFitToController : public KyMultiController
{
    Q_OBJECT
public:
    explicit KyFitToController(KyBone* bone);
    ~KyFitToController() override;

    KyBone* getBone() const;
    KyBone* getTarget() const;
    void setTarget(KyBone* target);

public slots:
    double getValue(int component, KyTime tm) override;
    QString description() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
