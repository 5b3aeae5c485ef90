#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <memory>

class KySkeleton;

// A node of a figure below its skeleton. Its rotations stay within a half turn either way and it
// keeps its own scale. When its figure follows another one, the bone follows that figure's bone of
// the same name: its world transform is derived from that bone, so a conforming figure moves with
// the figure it is fitted to.
class KYCORE_EXPORT KyBone : public KyNode
{
    Q_OBJECT
    friend class KySkeleton;

public:
    Q_INVOKABLE KyBone();
    ~KyBone() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    // The object's files go below the figure's own folder.
    void setStorablePaths(const QString& path) override;
    void save(KyOutFile* file) const override;

    QPixmap getIcon() const override;
    // Set once the bone has been called a head or a hand: such a bone corrects its follow by its
    // end points alone.
    bool isHeadOrHand() const;
    // Clear once an explicit end point has been read; only then is the end point saved.
    bool usesEndPoint() const;

    // Not a slot: scripts reach the base's script form, and through it this override.
    using KyNode::setName;
    void setName(const char* name) override;

public slots:
    // The bone of the followed figure this bone follows, or null.
    KyBone* getFollowBone() const;

signals:
    void followBoneChanged(KyBone* newFollowBone);

protected:
    void calcLocalTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const override;
    void calcWSTransform(KyTime t, KyVec3& pos, KyQuat& rot, KyMatrix3& scale) const override;
    void setNodeParent(KyNode* parent) override;

private slots:
    void removeFollowBone();

private:
    // The skeleton's way to fit its bones to the figure it follows.
    void setFollowBone(KyBone* bone);
    // Follows the bone's moves and removal, without telling anyone.
    void connectFollowBone(KyBone* bone);
    void disconnectFollowBone(KyBone* bone);
    // The follow bone when the derived transform applies: both bones have parents and the
    // evaluation is not caught in a loop of follows.
    const KyBone* activeFollowBone() const;
    void getWSRootNodeTransform(KyTime t, const KyNode* followParent, KyVec3& pos, KyQuat& rot,
                                KyMatrix3& scale) const;
    KyQuat getEndPointRotation(KyTime t, const KyVec3& pos, const KyQuat& rot, const KyMatrix3& scale) const;
    KyMatrix3 calcLocalScale(KyTime t) const;
    // The own part, with the local scale as its extra scale when withScale is set: the kept one at
    // the scene time, else computed into fresh.
    const OwnTransform& ownPart(KyTime t, bool withScale, OwnTransform& fresh) const;
    // A follow read from a file that leads back into this figure is cut, with a warning.
    void cutFollowLoop();

    struct Private;
    std::unique_ptr<Private> d;
};
