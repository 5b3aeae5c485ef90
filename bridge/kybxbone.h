/*
 * Declares the adapter that presents one KyBone through the IKyBxBone interface, on top of the
 * KyBxPlacedNode base. Lists are offered to the host as a count getter paired with an indexed
 * getter, as for materials, child bones, morphs, magnets and properties. The object holds plain
 * pointers to the core's bone, shape and geometry beside its own text, and declares no destructor
 * to release them.
 */
#pragma once

#include "kybxplacednode.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

class KyBone;
class KyFloatProperty;
class KyGeometry;
class KyMorph;
class KyNode;
class KyShape;
class KyWarpFieldModifier;

// One bone of a figure: its mesh, channels, joint, morphs, deformers and properties.
class KyBxBone : public KyBxPlacedNode<IKyBxBone>
{
public:
    explicit KyBxBone(KyBone* bone);
    // The bones among the node's children, in child order.
    static QList<KyBone*> childBones(const KyNode* node);
    static IKyBxBone* make(KyBone* bone);

    bool isSame(IKyBxBone* other) override;
    const unsigned short* getLabel() override;
    const char* getName() override;
    bool isVisible() override;
    IKyBxPolyMesh* getPolyMesh() override;
    int getNumMaterials() override;
    IKyBxMaterial* getMaterial(int index) override;
    int getRotationOrder() override;
    void getEndPoint(float pos[3]) override;
    bool getXTranslateInfo(KyBxChannelInfo* info) override;
    bool getYTranslateInfo(KyBxChannelInfo* info) override;
    bool getZTranslateInfo(KyBxChannelInfo* info) override;
    bool getXRotateInfo(KyBxChannelInfo* info) override;
    bool getYRotateInfo(KyBxChannelInfo* info) override;
    bool getZRotateInfo(KyBxChannelInfo* info) override;
    bool getScaleInfo(KyBxChannelInfo* info) override;
    bool getXScaleInfo(KyBxChannelInfo* info) override;
    bool getYScaleInfo(KyBxChannelInfo* info) override;
    bool getZScaleInfo(KyBxChannelInfo* info) override;
    IKyBxPoserJoint* getPoserJoint() override;
    bool isDriverOf(IKyBxPoserJointParam* param) override;
    bool drivesParentParam(IKyBxPoserJointParam* param) override;
    int getNumChildBones() override;
    IKyBxBone* getChildBone(int index) override;
    IKyBxBone* getParentBone() override;
    int getNumMorphs() override;
    IKyBxMorph* getMorph(int index) override;
    int getNumMagnets() override;
    IKyBxMagnet* getMagnet(int index) override;
    IKyBxPropertyGroup* getFirstPropertyGroup() override;
    int getNumProperties() override;
    IKyBxProperty* getProperty(int index) override;
    bool isIKTarget() override;

private:
    // Takes a pointer to a const KyNode member function that returns a float property, so one body
    // can serve queries that differ only in the control they read.
    bool channel(KyFloatProperty* (KyNode::*control)() const, KyBxChannelInfo* info);

    // Held as a member because getLabel returns a bare pointer, which needs storage that outlives
    // the call.
    QString m_label;
    KyBone* m_bone;
    KyShape* m_shape;
    KyGeometry* m_geometry;
    // These lists hold pointers only, so destroying them leaves the bones, morphs and deformers
    // alone.
    QList<KyBone*> m_childBones;
    QList<KyMorph*> m_morphs;
    QList<KyWarpFieldModifier*> m_deformers;
    int m_numProperties;
    // Gives the bytes behind getName's bare pointer a home in the adapter.
    QByteArray m_name;
};
