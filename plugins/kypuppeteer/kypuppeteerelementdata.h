#pragma once

#include "base/kyelementdata.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

Q_MOC_INCLUDE("elements/kynode.h")

class KyNode;
class KyPuppeteerLayer;

// Carries a node's Puppeteer layers into the scene file and back.
class KyPuppeteerElementData : public KyElementData
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerElementData();
    ~KyPuppeteerElementData() override;

    KyNode* getNode() const;
    void setNode(KyNode* node);
    // The layers a file gave, in their order, until a pane takes them.
    QList<KyPuppeteerLayer*> getLoadedLayers() const;
    // Layers no tab shows are kept here so that a save without a pane still writes them.
    void setLoadedLayers(const QList<KyPuppeteerLayer*>& layers);

    void loadSection(KyInFile* file, short sectionId) override;
    void setPointer(const KyInFile* file, short sectionId, short pointerId, KyBase* target) override;
    void postLoadFile(const KyInFile* file) override;
    void save(KyOutFile* file) const override;

private:
    QList<KyPuppeteerLayer*> layersToSave() const;

    QPointer<KyNode> m_node;
    QList<QPointer<KyPuppeteerLayer>> m_loadedLayers;
};
