#pragma once

#include "base/kybase.h"
#include "base/kyquat.h"
#include "base/kytsimplearray.h"
#include "base/kyvec3.h"

#include <QtCore/QMap>

Q_MOC_INCLUDE("elements/kynode.h")

class KyFloatProperty;
class KyNode;

// The transform and property values of one puppet node in one pose.
class KyPuppeteerNodeData : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerNodeData();
    KyPuppeteerNodeData(const KyVec3& pos, const KyVec3& scale, double generalScale, const KyQuat& rot);
    ~KyPuppeteerNodeData() override;

    KyVec3 getPos() const { return m_pos; }
    KyVec3 getScale() const { return m_scale; }
    double getGeneralScale() const { return m_generalScale; }
    KyQuat getRot() const { return m_rot; }
    // Ordered by the property, which is the order files hold them in.
    const QMap<KyFloatProperty*, double>& getPropertyValues() const { return m_values; }
    void setPropertyValue(KyFloatProperty* property, double value) { m_values.insert(property, value); }

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The damage the last read found in a count, once: 0x202 or 0x204.
    unsigned int finishLoad(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

public slots:
    void setPos(const KyVec3& pos);
    void setScale(const KyVec3& scale, double generalScale);
    void setRot(const KyQuat& rot);
    // Every puppet property of the node owned by something of that name, or itself of that name,
    // takes the value: a morph's channel by the morph's name, the node's own properties by the
    // node's name.
    void addPropVal(KyNode* node, const QString& name, double val);

private:
    KyVec3 m_pos;
    KyVec3 m_scale;
    double m_generalScale = 1.0;
    KyQuat m_rot;
    QMap<KyFloatProperty*, double> m_values;
    // The values of the property section until their properties are resolved.
    KyTSimpleArray<double> m_loadBuffer;
    unsigned int m_loadError = 0;
};
