/*
 * Declares the pane that connects scene events to the layer view in front. Its slots fall into
 * three groups: handlers for scene signals, lookups from a node or the visible page to a layer,
 * and commands that act on what those lookups find. The handlers and commands share m_groups and
 * m_stack, which must agree on the pages that exist.
 */
#pragma once

#include "base/kytime.h"
#include "interface/kypane.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

// These make moc's generated code include the full types, so the forward declarations below are
// enough for this header.
Q_MOC_INCLUDE("elements/kynode.h")
Q_MOC_INCLUDE("general/kyscript.h")
Q_MOC_INCLUDE("kypuppeteerlayer.h")
Q_MOC_INCLUDE("kypuppeteerlayergroup.h")
Q_MOC_INCLUDE("kypuppeteerlayerview.h")

class KyNode;
class KyNodeMenu;
class KyPuppeteerLayer;
class KyPuppeteerLayerGroup;
class KyPuppeteerLayerView;
class KyScript;
class QButtonGroup;
class QStackedWidget;

// "Puppeteer": a node chooser, the modes Edit, Preview and Record, and per non-bone node of the
// scene a tab widget of its layers, following the scene's selection, nodes, time and clearing.
class KyPuppeteerPane : public KyPane
{
    Q_OBJECT
public:
    Q_INVOKABLE KyPuppeteerPane();
    ~KyPuppeteerPane() override;

    void buildOptionsMenu(KyActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;

    // The main window's Puppeteer pane, or null without an interface.
    static KyPuppeteerPane* find();

public slots:
    void buildNodeList();
    void nodeAdded(KyNode* node);
    void nodeRemoved(KyNode* node);
    void primarySelectionChanged(KyNode* node);
    void timeChanged(KyTime time);
    KyPuppeteerLayerGroup* getLayerGroupByNode(KyNode* node) const;
    KyPuppeteerLayerGroup* getActiveLayerGroup() const;
    KyPuppeteerLayer* getActiveLayer() const;
    KyPuppeteerLayerView* getActiveLayerView() const;
    KyPuppeteerLayer* addLayer(KyNode* node, const QString& title);
    void addLayer();
    void renameLayer();
    void deleteLayer();
    void deleteAllLayers(KyNode* node);
    void deleteEmptyDefaultLayer(KyNode* node);
    void clearLayer();
    void clearLayerAnimation();
    bool playAudio() const { return m_playAudio; }
    void setPlayAudio(bool onOff);
    bool fillFrames() const { return m_fillFrames; }
    void setFillFrames(bool onOff);
    bool extendFrames() const { return m_extendFrames; }
    void setExtendFrames(bool onOff);
    // 0 is Edit, 1 Preview and 2 Record.
    int mode() const;
    void setMode(int mode);
    void saveStateScript(KyScript* script);
    void sceneCleared();

signals:
    void playAudioChanged(bool onOff);
    void fillFramesChanged(bool onOff);
    void extendFramesChanged(bool onOff);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void selectNode(KyNode* node);
    void restoreFigure();

private:
    KyNodeMenu* m_nodeMenu = nullptr;
    QButtonGroup* m_modes = nullptr;
    QStackedWidget* m_stack = nullptr;
    // Owns the groups: nodeRemoved deletes a single one and the destructor the rest. The null key
    // is the page for no node.
    QHash<KyNode*, KyPuppeteerLayerGroup*> m_groups;
    // Becomes null by itself if the node is destroyed, so it never dangles.
    QPointer<KyNode> m_currentNode;
    bool m_playAudio = true;
    bool m_fillFrames = true;
    bool m_extendFrames = true;
};
