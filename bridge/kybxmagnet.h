/*
 * Declares the adapter that shows a modifier, its field, its base and its zone as a single
 * IKyBxMagnet. Most questions come in three forms, one for each node, and the members follow the
 * same split. The node and spline pointers are borrowed from the core, and the text is the
 * adapter's own.
 */
#pragma once

#include "kybxadapter.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class KyNaturalSpline;
class KyNode;
class KyWarpField;
class KyWarpFieldModifier;

// A deformer of a bone's object, which the host knows as a magnet: the deformer node, its base
// and its zone with the zone's falloff spline.
class KyBxMagnet : public KyBxAdapter<IKyBxMagnet>
{
public:
    explicit KyBxMagnet(KyWarpFieldModifier* modifier);

    const unsigned short* getLabel() override;
    const char* getName() override;
    const unsigned short* getBaseLabel() override;
    const char* getBaseName() override;
    const unsigned short* getZoneLabel() override;
    const char* getZoneName() override;
    int getRotationOrder() override;
    int getBaseRotationOrder() override;
    int getZoneRotationOrder() override;
    void getOrientation(float rot[4]) override;
    void getBaseOrientation(float rot[4]) override;
    void getZoneOrientation(float rot[4]) override;
    void getOffset(float v[3]) override;
    void getBasePosition(float pos[3]) override;
    void getZonePosition(float pos[3]) override;
    void getLocalTransform(float pos[3], float rot[4], float scale[9]) override;
    void getBaseLocalTransform(float pos[3], float rot[4], float scale[9]) override;
    void getZoneLocalTransform(float pos[3], float rot[4], float scale[9]) override;
    float getScale() override;
    float getBaseScale() override;
    float getZoneScale() override;
    int getNumSplinePoints() override;
    void getSplinePoint(int index, float xy[2]) override;
    IKyBxProperty* getModifierProperty() override;
    int getNumProperties() override;
    IKyBxProperty* getProperty(int index) override;
    int getNumZoneProperties() override;
    IKyBxProperty* getZoneProperty(int index) override;

private:
    // Fills kept with the node's name and returns a pointer into it, or null without a node.
    const char* keepName(const KyNode* node, QByteArray& kept);

    KyWarpFieldModifier* m_modifier;
    // Must stay declared before m_base and m_zone: members are initialised in declaration order,
    // and those two read this one.
    KyWarpField* m_field;
    // Null when there is no field or the field has no base.
    KyNode* m_base;
    KyNode* m_zone;
    // Null unless the zone is a KyWarpFieldZone that has a spline.
    KyNaturalSpline* m_spline;
    int m_numSplinePoints;
    // The three labels are copied once, in the constructor, and stay empty for a missing node.
    QString m_label;
    QString m_baseLabel;
    QString m_zoneLabel;
    // Each name has its own buffer, so asking for the zone's name does not disturb a pointer
    // returned for the base's.
    QByteArray m_name;
    QByteArray m_baseName;
    QByteArray m_zoneName;
};
