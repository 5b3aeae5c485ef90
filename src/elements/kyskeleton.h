#pragma once

#include "base/kycoreexport.h"
#include "elements/kynode.h"

#include <QtCore/QList>
#include <QtCore/QListIterator>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

Q_MOC_INCLUDE("elements/kybone.h")
Q_MOC_INCLUDE("properties/kyskeletonproperty.h")
Q_MOC_INCLUDE("rigging/kyweld.h")

class KyBone;
class KyERCLink;
class KySkeletonProperty;
class KyWeld;

// The root node of a figure. Its "Fit to" property names the skeleton this figure follows, as a
// piece of clothing follows the body it is fitted to: each of its bones then follows the followed
// figure's bone of the same name, and its scale adds the followed figure's. It also lists the
// figure's welds, which it brings up to date after itself, and hands its visibility and
// selectability on to its bones.
class KYCORE_EXPORT KySkeleton : public KyNode
{
    Q_OBJECT
public:
    Q_INVOKABLE KySkeleton();
    ~KySkeleton() override;

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

    QPixmap getIcon() const override;
    // The bones' world boxes in the skeleton's frame, with the geometry of the skeleton's own
    // object where it has any; empty without either.
    KyBox3 getLocalBoundingBox() override;
    KyOrientedBox3 getLocalOrientedBox() override;
    // The bones' world boxes together, with the geometry of the skeleton's own object where it
    // has any: a figure's box is its bones' whatever the figure node carries (often an object
    // without vertices from its file).
    KyBox3 getWSBoundingBox() override;

    // Every bone below the skeleton, children first to last, each bone followed by its own bones;
    // a child that is no bone is passed over with everything below it.
    void getAllBones(QList<KyBone*>& list) const;
    QListIterator<KyWeld*> weldListIterator() const;

    // Not a slot: scripts reach both of the node's forms, and through them this override.
    using KyNode::update;
    void update(bool isRender) override;

public slots:
    void setFollowTarget(KySkeleton* skeleton);
    // Not owned: the list only refers to them.
    void addWeld(KyWeld* weld);
    void removeWeld(KyWeld* weld);
    KySkeleton* getFollowTarget() const;
    KySkeletonProperty* getFollowControl() const;
    // The bones as a list of objects.
    QVariant getAllBones() const;
    // The first bone of that object name (or label), searching each node's children from the
    // last to the first and a bone's own bones before its earlier siblings; null for an empty
    // name.
    KyBone* findBone(const QString& name) const;
    KyBone* findBoneByLabel(const QString& label) const;
    int getNumWelds() const;
    KyWeld* getWeld(int i) const;

signals:
    void followTargetChanged(KySkeleton* newTarget);
    void weldListChanged();

private slots:
    void updateFollowControl();
    void changeFollowTarget();
    void stopFollowing();
    void setBoneVis();
    void setBoneSel();

private:
    struct FollowRecord;
    void setFollowControl(KySkeletonProperty* control);
    void startFollowing(KySkeleton* target, bool withLinks);
    void stopRecord();
    void setLink(int which, KyERCLink* link);
    // Whether following target would lead back here along the figures' follows.
    bool followLeadsBack(const KySkeleton* target) const;

    struct Private;
    std::unique_ptr<Private> d;
};
