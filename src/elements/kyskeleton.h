#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <memory>

Q_MOC_INCLUDE("properties/kyskeletonproperty.h")

class KySkeletonProperty;

// The root node of a figure. Its "Fit to" property names the skeleton this figure follows, as a
// piece of clothing follows the body it is fitted to.
class KYCORE_EXPORT KySkeleton : public KyNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KySkeleton();
    ~KySkeleton() override;

public slots:
    KySkeletonProperty* getFollowControl() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
