#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <QtCore/QString>

#include <memory>

Q_MOC_INCLUDE("elements/kybone.h")
Q_MOC_INCLUDE("properties/kyskeletonproperty.h")

class KyBone;
class KySkeletonProperty;

// The root node of a figure. Its "Fit to" property names the skeleton this figure follows, as a
// piece of clothing follows the body it is fitted to: each of its bones then follows the followed
// figure's bone of the same name.
class KYCORE_EXPORT KySkeleton : public KyNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KySkeleton();
    ~KySkeleton() override;

public slots:
    KySkeletonProperty* getFollowControl() const;
    // The skeleton this one follows, or null.
    KySkeleton* getFollowTarget() const;
    // The first bone of that object name, searching each node's children from the last to the
    // first and a bone's own bones before its earlier siblings; null for an empty name.
    KyBone* findBone(const QString& name) const;

signals:
    void followTargetChanged(KySkeleton* newTarget);

private slots:
    void updateFollowControl();

private:
    void changeFollowTarget();

    struct Private;
    std::unique_ptr<Private> d;
};
