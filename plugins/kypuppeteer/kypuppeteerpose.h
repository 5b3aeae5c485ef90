#pragma once

#include "base/kybase.h"
#include "base/kyquat.h"
#include "base/kyvec3.h"

#include <QtCore/QPointer>
#include <QtCore/QVector>

Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("kypuppeteernodedata.h")

class KyNode;
class KyPuppeteerNodeData;

// One dot of a layer: its canvas position and one node data per puppet node of its node.
class KyPuppeteerPose : public KyBase
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerPose();
    // With capture the node's current values are stored, otherwise defaults for every puppet node.
    KyPuppeteerPose(float x, float y, KyNode* node, bool capture);
    ~KyPuppeteerPose() override;

    float getX() const { return m_x; }
    float getY() const { return m_y; }
    void setPosition(float x, float y);
    KyNode* getNode() const;
    bool isLegacy() const { return m_legacy; }
    int getNumNodeData() const { return int(m_nodeData.size()); }
    // Null for an index beyond the vector, with the vector's warning: the node's puppet nodes
    // changed since the pose was stored, and another node's data must not stand in.
    KyPuppeteerNodeData* getNodeData(int index) const;

    void captureFromNode();
    void applyToNode();
    // Data stored as a local transform (older files and presets) become control values, and the
    // node takes the pose on the way.
    void convertLegacyData();

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    // The damage the last read found in a count, once: 0x202 or 0x204.
    unsigned int finishLoad(const KyInFile* file) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

public slots:
    void setNodeData(const QString& nodeName, const KyVec3& pos, const KyVec3& scale, double genScale,
                     const KyQuat& rot);
    KyPuppeteerNodeData* findNodeData(const QString& nodeName) const;
    KyPuppeteerNodeData* findNodeData(const QString& nodeName, bool isTopLevel) const;

private:
    void clearNodeData();

    float m_x = 0.0f;
    float m_y = 0.0f;
    QPointer<KyNode> m_node;
    QVector<KyPuppeteerNodeData*> m_nodeData;
    bool m_legacy = true;
    unsigned int m_loadError = 0;
};
