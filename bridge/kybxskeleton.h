/*
 * Declares the figure adapter, which pairs a pointer to the core skeleton with lists copied from
 * it at construction.
 */
#pragma once

#include "kybxadapter.h"

#include <QtCore/QList>
#include <QtCore/QString>

class KyBone;
class KySkeleton;

// A figure's root: its bones, its welds as indices into the all-bones list, its follow target.
class KyBxSkeleton : public KyBxAdapter<IKyBxSkeleton>
{
public:
    explicit KyBxSkeleton(KySkeleton* skeleton);

    bool isSame(IKyBxSkeleton* other) override;
    const unsigned short* getLabel() override;
    bool hasFollowTarget() override;
    IKyBxSkeleton* getFollowTarget() override;
    void getLocalTransform(float pos[3], float rot[4], float scale[9]) override;
    int getNumBones() override;
    IKyBxBone* getBone(int index) override;
    int getNumChildBones() override;
    IKyBxBone* getChildBone(int index) override;
    int getNumWelds() override;
    int getWeldBoneIndex(int weld) override;
    int getWeldTargetIndex(int weld) override;
    IKyBxPropertyGroup* getFirstPropertyGroup() override;
    int getNumProperties() override;
    IKyBxProperty* getProperty(int index) override;
    int getNumChildProps() override;
    IKyBxProp* getChildProp(int index) override;
    void getOrigin(float pos[3]) override;

private:
    KySkeleton* m_skeleton;
    QString m_label;
    // A bone's position here is its number for getBone and for the weld lists.
    QList<KyBone*> m_bones;
    // Numbered on its own, so an index into this list must not be used with getBone.
    QList<KyBone*> m_childBones;
    // Runs parallel to m_weldTargets, one entry per weld, each a position in m_bones or -1.
    QList<int> m_weldBones;
    QList<int> m_weldTargets;
    // Fixed at construction; serves as the upper bound in getProperty.
    int m_numProperties;
};
