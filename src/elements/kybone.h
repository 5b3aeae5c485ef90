#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <memory>

class KySkeleton;

// A node of a figure below its skeleton. When its figure follows another one, the bone follows
// that figure's bone of the same name.
class KYCORE_EXPORT KyBone : public KyNode
{
    Q_OBJECT
    friend class KySkeleton;

public:
    Q_INVOKABLE KyBone();
    ~KyBone() override;

public slots:
    // The bone of the followed figure this bone follows, or null.
    KyBone* getFollowBone() const;

signals:
    void followBoneChanged(KyBone* newFollowBone);

private slots:
    void removeFollowBone();

private:
    // The skeleton's way to fit its bones to the figure it follows.
    void setFollowBone(KyBone* bone);

    struct Private;
    std::unique_ptr<Private> d;
};
