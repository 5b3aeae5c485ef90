#pragma once

#include <QtWidgets/QTabWidget>

class KyNode;
class KyPuppeteerLayer;
class KyPuppeteerPane;

// The layers of one node, one tab each, the page being the layer's canvas. It owns its layers.
class KyPuppeteerLayerGroup : public QTabWidget
{
    Q_OBJECT
public:
    KyPuppeteerLayerGroup(KyPuppeteerPane* pane, KyNode* node, QWidget* parent, const char* name);
    ~KyPuppeteerLayerGroup() override;

    KyNode* getNode() const { return m_node; }
    KyPuppeteerLayer* getLayer(int index) const;
    KyPuppeteerLayer* getCurrentLayer() const;

public slots:
    // An empty title takes the first free "Layer %1".
    KyPuppeteerLayer* addLayer(const QString& title);
    void addLayerTab(KyPuppeteerLayer* layer);
    void removeLayer(KyPuppeteerLayer* layer);
    void deleteCurrentLayer();
    void deleteAllLayers();
    // Drops the placeholder a new tab widget starts with, when it is still untouched.
    void deleteEmptyDefaultLayer();
    void renameCurrentLayer(const QString& title);
    QString makeLayerTitle() const;

private:
    KyPuppeteerPane* m_pane;
    KyNode* m_node;
};
